/*
 * Finds the parts of an xlsx package. The package's own relationships lead to the workbook part,
 * with a fallback to xl/workbook.xml. The workbook's relationships name the shared strings,
 * styles, calc chain and worksheet parts. The workbook XML gives the 1904 date flag and each
 * sheet's name, tied to its worksheet part through its relationship id. Path helpers derive where
 * a part's .rels lives and resolve relative targets.
 */
#include "XlsxPackage.h"

#include "ReadLimits.h"
#include "SheetXml.h"
#include "store/Error.h"

#include <algorithm>
#include <cstring>
#include <pugixml.hpp>
#include <vector>

namespace granwise::sheets {

using namespace Qt::StringLiterals;

namespace {

struct Relationship {
    std::string id;
    std::string type;
    std::string target; // resolved part path
};

// Relationship types are matched by suffix, so only the last segment of the type URI counts.
bool endsWith(const std::string &text, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

pugi::xml_document parsePart(const ZipReader &zip, const std::string &part)
{
    // The read is capped at the smaller of the zip's part budget and the fixed document-part
    // limit.
    const std::string bytes = zip.read(part, std::min(zip.partBudget(), limits::kMaxDocumentPartBytes));
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size());
    if (!result)
        throw Error(u"工作簿已损坏：%1（%2 不是正确的 XML：%3）"_s.arg(zip.path(), QString::fromStdString(part),
                                                                   xmlParseErrorText(result)));
    return doc;
}

std::vector<Relationship> readRelationships(const ZipReader &zip, const std::string &sourcePart)
{
    std::vector<Relationship> list;
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; an empty source part gives
    // "_rels/.rels", the package's own relationships.
    const std::string relsPart = relationshipsPartOf(sourcePart);
    // A part with no .rels simply has no relationships.
    if (!zip.contains(relsPart))
        return list;
    const pugi::xml_document doc = parsePart(zip, relsPart);
    for (pugi::xml_node n : doc.document_element().children()) {
        if (std::strcmp(localName(n.name()), "Relationship") != 0)
            continue;
        // External targets are not parts of the package.
        if (std::strcmp(n.attribute("TargetMode").value(), "External") == 0)
            continue;
        list.push_back({n.attribute("Id").value(), n.attribute("Type").value(),
                        resolvePartPath(sourcePart, n.attribute("Target").value())});
    }
    return list;
}

const char *relationshipId(pugi::xml_node sheet)
{
    for (pugi::xml_attribute a : sheet.attributes()) {
        const char *name = a.name();
        // The id must be prefixed (r:id, say); a plain id attribute is skipped.
        if (std::strchr(name, ':') && std::strcmp(localName(name), "id") == 0)
            return a.value();
    }
    return "";
}

pugi::xml_node childByLocalName(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node n : parent.children())
        if (std::strcmp(localName(n.name()), name) == 0)
            return n;
    return {};
}

bool isTrue(const char *value)
{
    // "0", "false" and a missing attribute are all false.
    return std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0;
}

} // namespace

const char *localName(const char *name)
{
    // Takes the text after the last colon, or the whole name when there is none.
    const char *colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

std::string relationshipsPartOf(const std::string &part)
{
    const size_t slash = part.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

std::string resolvePartPath(const std::string &sourcePart, const std::string &target)
{
    std::vector<std::string> segments;
    std::string path;
    // A leading slash makes the target absolute from the package root.
    if (!target.empty() && target.front() == '/') {
        path = target.substr(1);
    } else {
        const size_t slash = sourcePart.rfind('/');
        path = (slash == std::string::npos ? std::string() : sourcePart.substr(0, slash + 1)) + target;
    }
    size_t start = 0;
    // Using <= visits the segment after the last slash. "xl/../docProps/app.xml" becomes
    // "docProps/app.xml", and empty and "." segments are dropped.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." with nothing to remove is dropped, so the path never climbs above the package
            // root.
            if (!segments.empty())
                segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string &s : segments) {
        if (!out.empty())
            out += '/';
        out += s;
    }
    return out;
}

XlsxPackage::XlsxPackage(const ZipReader &zip)
{
    // If several officeDocument relationships exist, the last one wins.
    for (const Relationship &r : readRelationships(zip, std::string()))
        if (endsWith(r.type, "/officeDocument"))
            workbookPart = r.target;
    if (workbookPart.empty() && zip.contains("xl/workbook.xml"))
        workbookPart = "xl/workbook.xml";
    // Also throws when the relationship names a part that is absent from the zip.
    if (workbookPart.empty() || !zip.contains(workbookPart))
        throw Error(u"工作簿已损坏或不是 Excel 工作簿：%1（找不到工作簿部件）"_s.arg(zip.path()));
    workbookRelsPart = relationshipsPartOf(workbookPart);

    const std::vector<Relationship> rels = readRelationships(zip, workbookPart);
    // For each of these types, the last relationship listed wins.
    for (const Relationship &r : rels) {
        if (endsWith(r.type, "/sharedStrings"))
            sharedStringsPart = r.target;
        else if (endsWith(r.type, "/styles"))
            stylesPart = r.target;
        else if (endsWith(r.type, "/calcChain"))
            calcChainPart = r.target;
    }

    const pugi::xml_document doc = parsePart(zip, workbookPart);
    const pugi::xml_node workbook = doc.document_element();
    // A missing workbookPr is a null node whose attribute is empty, so date1904 stays false.
    date1904 = isTrue(childByLocalName(workbook, "workbookPr").attribute("date1904").value());
    for (pugi::xml_node sheet : childByLocalName(workbook, "sheets").children()) {
        if (std::strcmp(localName(sheet.name()), "sheet") != 0)
            continue;
        const std::string id = relationshipId(sheet);
        // A sheet whose id matches no worksheet relationship is left out; the others keep their
        // workbook order.
        for (const Relationship &r : rels) {
            if (r.id == id && endsWith(r.type, "/worksheet")) {
                worksheets.append({QString::fromUtf8(sheet.attribute("name").value()), r.target});
                break;
            }
        }
    }
}

const XlsxPackage::Sheet *XlsxPackage::findSheet(const QString &name) const
{
    // An exact name match comes first; only then is a case-insensitive match taken. Within each
    // pass, the first sheet in order wins.
    for (const Sheet &s : worksheets)
        if (s.name == name)
            return &s;
    for (const Sheet &s : worksheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QStringList XlsxPackage::sheetNames() const
{
    QStringList names;
    for (const Sheet &s : worksheets)
        names << s.name;
    return names;
}

} // namespace granwise::sheets

/*
 * Shared helpers for worksheet XML. ColumnStyles and rowStyle give the style a new cell takes from
 * the sheet's <cols> entries or from a row that carries its own format. childNamed finds children
 * by local name, whatever their prefix. loadSheetXml parses a sheet and, on failure, throws an
 * Error built from xmlParseErrorText's wording of pugixml's status. serialise writes a document
 * back to one compact UTF-8 string.
 */
#include "SheetXml.h"

#include "XlsxPackage.h"
#include "store/Error.h"

#include <QString>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace granwise::sheets {

using namespace Qt::StringLiterals;

ColumnStyles::ColumnStyles(pugi::xml_node worksheet)
{
    for (pugi::xml_node cols : worksheet.children()) {
        // Every <cols> child of the worksheet counts, whatever its prefix, and its ranges are kept
        // in document order.
        if (std::strcmp(localName(cols.name()), "cols") != 0)
            continue;
        for (pugi::xml_node col : cols.children()) {
            const char *style = col.attribute("style").value();
            // A missing style reads as pugixml's empty value. Both it and "0" mean the default
            // style, so no range is kept and styleOf falls through to m_none.
            if (*style == 0 || std::strcmp(style, "0") == 0)
                continue;
            m_ranges.push_back({col.attribute("min").as_int(), col.attribute("max").as_int(), style});
        }
    }
}

const std::string &ColumnStyles::styleOf(int column) const
{
    // A linear scan where the first range wins: with 1–3 styled "5" listed before 2–4 styled "7",
    // column 3 gets "5".
    for (const Range &r : m_ranges)
        if (column >= r.first && column <= r.last)
            return r.style;
    // A reference is returned, so the empty default is a member that lives as long as this object.
    return m_none;
}

std::string rowStyle(pugi::xml_node row)
{
    const char *custom = row.attribute("customFormat").value();
    // The row's s counts only when customFormat is "1" or "true"; otherwise an empty string is
    // returned.
    if (std::strcmp(custom, "1") == 0 || std::strcmp(custom, "true") == 0)
        return row.attribute("s").value();
    return {};
}

pugi::xml_node childNamed(pugi::xml_node parent, const char *name)
{
    for (pugi::xml_node n : parent.children())
        if (std::strcmp(localName(n.name()), name) == 0)
            return n;
    return {};
}

namespace {

// What pugixml found wrong, in our words; where, unless the fault is of the whole document.
struct XmlParseWords {
    pugi::xml_parse_status status;
    const char16_t *text;
    bool atByte;
};

// Entries with atByte false describe the whole document, so no byte position is added to their
// text.
constexpr XmlParseWords kXmlParseWords[] = {
    {pugi::status_out_of_memory, u"内存不足", false},
    {pugi::status_unrecognized_tag, u"无法识别的标记", true},
    {pugi::status_bad_pi, u"处理指令或声明不对", true},
    {pugi::status_bad_comment, u"注释不对", true},
    {pugi::status_bad_cdata, u"字符数据段不对", true},
    {pugi::status_bad_doctype, u"文档类型声明不对", true},
    {pugi::status_bad_pcdata, u"文字不对", true},
    {pugi::status_bad_start_element, u"开始标记不对", true},
    {pugi::status_bad_attribute, u"属性不对", true},
    {pugi::status_bad_end_element, u"结束标记不对", true},
    {pugi::status_end_element_mismatch, u"结束标记与开始标记不一致", true},
    {pugi::status_no_document_element, u"没有根元素", false},
};

} // namespace

QString xmlParseErrorText(const pugi::xml_parse_result &result)
{
    const auto found = std::find_if(std::begin(kXmlParseWords), std::end(kXmlParseWords),
                                    [&result](const XmlParseWords &w) { return w.status == result.status; });
    const bool known = found != std::end(kXmlParseWords);
    // A status not in the table gets a generic text and always its byte position.
    const QString what = known ? QString::fromUtf16(found->text) : u"无法解析"_s;
    if (known && !found->atByte)
        return what;
    // pugixml's offset counts from zero; adding one makes the first byte byte 1.
    return u"%1（第 %2 字节处）"_s.arg(what, QString::number(result.offset + 1));
}

void loadSheetXml(pugi::xml_document &doc, const std::string &bytes, const QString &workbookPath)
{
    // parse_declaration keeps the <?xml?> declaration for serialise. parse_ws_pcdata_single keeps
    // whitespace-only text that is an element's only child, so a cell whose text is spaces keeps
    // it.
    const unsigned options = pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), options);
    if (!result)
        throw Error(u"工作簿已损坏：%1（工作表不是正确的 XML：%2）"_s.arg(workbookPath,
                                                                       xmlParseErrorText(result)));
}

std::string serialise(const pugi::xml_document &doc)
{
    struct Writer : pugi::xml_writer {
        std::string out;
        void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
    } writer;
    // An empty indent and format_raw write no line breaks or indentation.
    doc.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
    return std::move(writer.out);
}

} // namespace granwise::sheets

// The scanner set beside expat, a conforming parser, on thousands of damaged documents: both
// must refuse the same ones and see the same elements, attributes and texts in the others.
#include "XmlTrace.h"
#include "sheets/XmlScanner.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace granwise::sheets;
using granwise::sheets::test::scanInPieces;
using granwise::sheets::test::Trace;

namespace {

// Well-formed documents of the shapes workbook parts take, and of the corners of XML.
const std::string kSeeds[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"http://x\"><sheetData>"
    "<row r=\"1\" spans=\"1:3\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is>"
    "<t xml:space=\"preserve\"> a&amp;b </t></is></c></row></sheetData></worksheet>",
    "<sst count=\"2\"><si><t>x</t></si><si><r><rPr><sz val=\"11\"/><rFont val=\"Noto Sans\"/></rPr>"
    "<t xml:space=\"preserve\">\xe4\xb8\xad</t></r><rPh sb=\"0\" eb=\"1\"><t>y</t></rPh></si></sst>",
    "<a x='1' y=\"&lt;&#65;&#x4e2d;\"><!-- c --><?pi d?><![CDATA[<&]]>t\r\nu</a>",
    "<x:a xmlns:x=\"u\"><x:b/>&quot;&apos;&gt;</x:a>  \n<!--e-->",
    "<?xml version='1.0'?><r><e a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\"/></r>",
    "<r><\xc3\xa9t\xc3\xa9 \xd1\x8f\xc2\xb7=\"1\" b=\"&#10;&#x9;\r\n\t\"><![CDATA[a\r\nb]]]]><?pi x?>"
    "<!-- \xe4\xb8\xad --></\xc3\xa9t\xc3\xa9><c a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" "
    "i=\"9\" j=\"10\"/></r>",
    "<row r=\"3\" customFormat=\"false\" ht=\"15\" hidden=\"false\" customHeight=\"false\" outlineLevel=\"0\" "
    "collapsed=\"false\"><c r=\"AA3\" s=\"0\" t=\"n\"><v>1.5</v></c><c r=\"B3\" s=\"2\"/><c r='A1' /><c  r=\"A2\"/></row>",
    // Cells whose tags go on alike after their reference, as a spreadsheet program writes them.
    "<row r=\"4\" ht=\"15\"><c r=\"A4\" s=\"0\" t=\"n\"><v>1</v></c><c r=\"B4\" s=\"0\" t=\"n\"><v>2</v></c>"
    "<c r=\"C4\" s=\"0\" t=\"n\"/><c r=\"D4\" s=\"0\" t=\"n\"/><c s=\"0\" r=\"E4\" t=\"n\"><v>3</v></c>"
    "<c r=\"F4\" s=\"0\" t=\"n\" ><v>4</v></c><c r=\"G4\" s=\"0\" t=\"s\"><v>5</v></c><c r=\"H4\" s=\"0\" "
    "t=\"s\"><v>6</v></c></row>",
};
// Cells as each writer writes them, read whole where they hold one child of text.
const std::string kCellSeeds[] = {
    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c><c><v>1.5</v></c><c>"
    "<v></v></c><c t=\"inlineStr\"><is><t>x</t></is></c><c r=\"B1\" s=\"2\"/><x:c><x:v>-2</x:v></x:c>"
    "<c><v>a > \"q\"</v></c></row></sheetData></worksheet>",
    "<row><c r=\"A4\" s=\"0\" t=\"n\"><v>1</v></c><c r=\"B4\" s=\"0\" t=\"n\"><v>2</v></c><c><f>A1</f><v>3</v>"
    "</c><c><v>4</v></c></row>",
    // Text of UTF-8, tabs and line feeds, and children with attributes, as a string table's items.
    "<sst><c><t xml:space=\"preserve\">\xE7\xB2\xAE\xE5\xBA\x93 \xC3\xA9\t1\n2</t></c><c><t a=\"1\" b=\"2\">"
    "\xF0\x9F\x8C\xBE</t></c><c><r><t>x</t></r></c><c><t xml:space=\"preserve\"></t></c></sst>",
};
const std::string kBytes = std::string("<>&;\"'=/!?-[] \t\r\nax:#019.\xC3\xA9\xE4\xB8\xAD\xFF\x01\x80\xED\xA0\xEF\xBF\xBE") +
                           std::string(1, '\0');
const std::string kTokens[] = {
    "<!--", "-->", "<![CDATA[", "]]>", "<?xml version=\"1.0\"?>", "<?xml", "?>", "&#", "&#x", "&amp;", "&foo;",
    "</a>", "<a>", "<a/>", "xmlns", "version", "encoding=\"UTF-8\"", "standalone=\"no\"", "&#0;", "&#xD800;",
    "&#x110000;", "\xef\xbb\xbf", " a=\"1\"", "='", "=\"", "\xc3\xa9", "\xe4\xb8\xad", "\xc3\x97", "\xe3\x80\x80",
    "\xcc\x80", "\xc2\xb7", "\xf0\x9f\x98\x80", "\xf4\x90\x80\x80", "\xed\xa0\x80", "\xc0\xaf", "\r\n", "\r",
    "<rPr>", "</rPr>", "<rPr/>",
};

std::string damaged(std::mt19937 &random, std::string d)
{
    const auto below = [&random](size_t n) { return size_t(random() % n); };
    const int edits = std::array{1, 1, 1, 2, 3}[below(5)];
    for (int e = 0; e < edits; ++e) {
        const size_t at = below(d.size() + 1);
        switch (below(5)) {
        case 0:
            if (at < d.size())
                d.erase(at, 1);
            break;
        case 1:
            d.insert(at, 1, kBytes[below(kBytes.size())]);
            break;
        case 2:
            if (at < d.size())
                d[at] = kBytes[below(kBytes.size())];
            break;
        case 3:
            d.insert(at, kTokens[below(std::size(kTokens))]);
            break;
        default:
            d.insert(at, d.substr(below(d.size() + 1), 1 + below(12)));
        }
    }
    return d;
}

// Texts of a string table whose runs' formatting repeats, alike or nearly, as a spreadsheet
// program writes it; and the same element empty, nested, prefixed, or holding text.
const std::string kRepeatSeeds[] = {
    "<sst><si><r><rPr><sz val=\"11\"/><rFont val=\"A\"/></rPr><t>a</t></r><r><rPr><sz val=\"11\"/>"
    "<rFont val=\"B\"/></rPr><t>b</t></r><r><rPr><sz val=\"11\"/><rFont val=\"A\"/></rPr><t>c</t></r></si>"
    "<si><r><rPr><sz val=\"11\"/><rFont val=\"B\"/></rPr><t>d</t></r><r><rPr><sz val=\"11\"/><rFont val=\"A\"/>"
    "</rPr><t>e</t></r><r><rPr><sz val=\"11\"/><rFont val=\"A\"/></rPr><t>f</t></r></si></sst>",
    "<x:sst xmlns:x=\"u\"><x:si><x:r><x:rPr><x:b/></x:rPr><x:t>a</x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t>b</x:t>"
    "</x:r><x:r><rPr><x:b/></rPr><x:t>c</x:t></x:r><x:r><x:rPr><x:b/></x:rPr><x:t>d</x:t></x:r></x:si></x:sst>",
    "<a><r><rPr/><x/></r><r><rPr>x</rPr></r><q><rPr/><x/></q><r><rPr>x</rPr></r><r><rPr><rPr>y</rPr></rPr></r>"
    "<r><rPr><rPr>y</rPr></rPr></r><r><rPr>x<!--c--></rPr><rPr>x<!--c--></rPr><rPr a=\"&lt;\">x</rPr>"
    "<rPr a=\"&lt;\">x</rPr></r><t>m<rPr>x</rPr>n<rPr>x</rPr>o</t></a>",
};

// Handed to the scanner in pieces of random sizes, so that constructs are cut anywhere. Its
// trace ends with "!" when it refuses the document.
std::string scanned(const std::string &document, std::mt19937 &random, const std::string &passOver,
                    const std::vector<std::string> &whole)
{
    return scanInPieces(
        document, [&random](size_t left) { return left > 1 && random() % 2 ? 1 + random() % left : left; }, 1 << 20,
        passOver, passOver, whole);
}

struct ExpatReading {
    std::string trace; // ends with "!" when refused
    qint64 refusedAt = -1; // the byte where it refused
};

ExpatReading parsedByExpat(const std::string &document, const std::string &blindTo)
{
    XML_Parser parser = XML_ParserCreate("UTF-8"); // the scanner reads every part as UTF-8
    Trace trace;
    trace.blindTo = blindTo;
    XML_SetUserData(parser, &trace);
    XML_SetElementHandler(parser, &Trace::start, &Trace::end);
    XML_SetCharacterDataHandler(parser, &Trace::characters);
    ExpatReading reading;
    const bool parsed = XML_Parse(parser, document.data(), int(document.size()), XML_TRUE) == XML_STATUS_OK;
    trace.flushText();
    reading.trace = trace.out;
    if (!parsed) {
        reading.trace += "!";
        reading.refusedAt = XML_GetCurrentByteIndex(parser);
    }
    XML_ParserFree(parser);
    return reading;
}

// Whether expat refused at a character that XML's fifth edition lets a name hold: expat still
// follows the older tables (U+FEFF, characters beyond U+FFFF), the scanner the fifth edition.
bool refusedAtANewerNameCharacter(const std::string &document, qint64 at)
{
    if (at < 0 || size_t(at) >= document.size())
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(document.data() + at);
    const size_t left = document.size() - size_t(at);
    quint32 c = 0;
    if (p[0] >= 0xE0 && p[0] < 0xF0 && left >= 3)
        c = (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    else if (p[0] >= 0xF0 && left >= 4)
        c = (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
    return (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// Damages `count` copies of the seeds and hands each to both: they must refuse the same ones
// and see the same in the others (with `passOver`, outside the elements of that name, which our
// scanner passes over when they repeat and both traces ignore).
template <size_t N>
void compareOnDamagedCopies(const std::string (&seeds)[N], int count, const std::string &passOver = {},
                            const std::vector<std::string> &whole = {})
{
    std::mt19937 random(20261214);
    int compared = 0, taken = 0;
    for (int i = 0; i < count; ++i) {
        const std::string document = damaged(random, seeds[random() % N]);
        if (document.find("<!DOCTYPE") != std::string::npos)
            continue; // refused by the scanner whatever it holds: no part may carry one
        const std::string ours = scanned(document, random, passOver, whole);
        const ExpatReading expat = parsedByExpat(document, passOver);
        const bool oursRefused = ours.ends_with("!"), expatRefused = expat.trace.ends_with("!");
        ++compared;
        taken += !oursRefused;
        if (!oursRefused && expatRefused && refusedAtANewerNameCharacter(document, expat.refusedAt))
            continue;
        if (oursRefused && !expatRefused &&
            (document.find("version=\"\"") != std::string::npos || document.find("version=''") != std::string::npos))
            continue; // an empty version, which XML does not allow and expat lets by
        ASSERT_EQ(oursRefused, expatRefused) << "document: " << document;
        if (!oursRefused) {
            ASSERT_EQ(ours, expat.trace) << "document: " << document;
        }
    }
    // The damage leaves enough documents whole for their reading to be compared too.
    EXPECT_GT(taken, compared / 20);
}

} // namespace

TEST(XmlScannerAgainstExpat, RefusesAndReadsDamagedDocumentsAsAConformingParserDoes)
{
    compareOnDamagedCopies(kSeeds, 20000);
}

TEST(XmlScannerAgainstExpat, PassingOverRepeatedElementsChangesNothingOutsideThem)
{
    compareOnDamagedCopies(kRepeatSeeds, 20000, "rPr");
}

TEST(XmlScannerAgainstExpat, CellsTakenWholeAreRefusedAndReadAsTheirTagsAre)
{
    compareOnDamagedCopies(kSeeds, 10000, {}, {"c"});
    compareOnDamagedCopies(kCellSeeds, 20000, {}, {"c"});
}

TEST(XmlScannerAgainstExpat, StringsAndRunsTakenWholeAfterARepeatAreRefusedAndReadAsTheirTagsAre)
{
    compareOnDamagedCopies(kRepeatSeeds, 20000, "rPr", {"si", "r"});
}

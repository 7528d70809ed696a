#include "XmlTrace.h"
#include "sheets/XmlScanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace granwise::sheets;
using granwise::sheets::test::scanInPieces;

namespace {

// The whole document in one piece.
const auto kAtOnce = [](size_t left) { return left; };

std::string scan(const std::string &document, size_t piece, qint64 maxMarkup = 1 << 20)
{
    return scanInPieces(document, [piece](size_t left) { return std::min(piece, left); }, maxMarkup);
}

// The same events whatever the pieces: every construct may be cut anywhere.
std::string scanAnyhow(const std::string &document)
{
    const std::string whole = scan(document, document.size() + 1);
    for (const size_t piece : {1, 2, 3, 5, 7, 64})
        EXPECT_EQ(scan(document, piece), whole) << "pieces of " << piece << " bytes: " << document;
    return whole;
}

TEST(XmlScanner, DeliversElementsAttributesAndTextsWherevertheBytesAreCut)
{
    const struct {
        std::string document;
        std::string trace;
    } cases[] = {
        {"<a/>", "<a></a>"},
        // Declarations in every form XML allows: blanks around "=", either quote, the optional parts.
        {"<?xml version = '1.10'\t?><a/>", "<a></a>"},
        {"<?xml version=\"1.0\" encoding='gb_2312-80.x' standalone = \"no\"\r\n?><a/>", "<a></a>"},
        {"<?xml version=\"1.0\" standalone='yes'?><a/>", "<a></a>"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<a x='1' y = \"2\"  >t</a >\n",
         "<a x=1 y=2>[t]</a>"},
        {"<x:row r=\"3\"><x:c r=\"A3\" t=\"s\"><x:v>17</x:v></x:c></x:row>",
         "<x:row r=3><x:c r=A3 t=s><x:v>[17]</x:v></x:c></x:row>"},
        // References, line ends and CDATA as a conforming parser gives them.
        {"<t>a&amp;b&lt;&gt;&quot;&apos;&#65;&#x4e2d;&#x1F600;</t>", "<t>[a&b<>\"'A中😀]</t>"},
        {"<t>one\r\ntwo\rthree\n</t>", "<t>[one\ntwo\nthree\n]</t>"},
        {"<t a=\"x\ty\r\nz&#10;\"/>", "<t a=x y z\n></t>"},
        // Values taken as they stand beside values that need decoding, the other quote inside.
        {"<c r=\"A1\" t='it\"s' s=\"it's\" u=\"&lt;&#x41;\" v=\"\xE4\xB8\xAD\" w=\"]\"/>",
         "<c r=A1 t=it\"s s=it's u=<A v=中 w=]></c>"},
        {"<t><![CDATA[<b>&amp;]]]]><![CDATA[>\r\n]]></t>", "<t>[<b>&amp;]]>\n]</t>"},
        {"<t>]] > ]></t>", "<t>[]] > ]>]</t>"},
        {"<!-- before --><?pi data?><t><!-- in - side --><?x?>中文</t><!--after-->  ",
         "<t>[中文]</t>"},
        {"<t>\xF0\x9F\x98\x80\xE4\xB8\xAD\xC3\xA9</t>", "<t>[😀中é]</t>"},
        // Tags inside the root as a spreadsheet program writes them, beside near shapes.
        {"<s><row r=\"3\" customFormat=\"false\" ht=\"15\" hidden=\"false\" customHeight=\"false\" "
         "outlineLevel=\"0\" collapsed=\"false\"><c r=\"AA3\" s=\"0\" t=\"n\"><v>1.5</v></c><c r=\"B3\" s=\"2\"/>"
         "</row></s>",
         "<s><row r=3 customFormat=false ht=15 hidden=false customHeight=false outlineLevel=0 collapsed=false>"
         "<c r=AA3 s=0 t=n><v>[1.5]</v></c><c r=B3 s=2></c></row></s>"},
        {"<s><t xml:space=\"preserve\"> a </t><x:c a-b.c=\"\" d=\"&amp;\" e=\"it's\"/>"
         "<c a=\"1\" b=\"2\" c=\"3\" d=\"4\" e=\"5\" f=\"6\" g=\"7\" h=\"8\" i=\"9\"/>"
         "<c  r=\"A1\"/><c r=\"A1\" /><c r='A1'/><\xE4\xB8\xAD r=\"\xE4\xB8\xAD\"/></s>",
         "<s><t xml:space=preserve>[ a ]</t><x:c a-b.c= d=& e=it's></x:c>"
         "<c a=1 b=2 c=3 d=4 e=5 f=6 g=7 h=8 i=9></c><c r=A1></c><c r=A1></c><c r=A1></c><中 r=中></中></s>"},
        // Names in other scripts: letters anywhere, a middle dot and combining marks after the first.
        {"<\xC3\xA9t\xC3\xA9 \xD1\x8F\xC2\xB7\xCC\x81=\"1\"><\xF0\x9F\x98\x80/><?\xE6\x96\x87 x?></\xC3\xA9t\xC3\xA9>",
         "<été я·\xCC\x81=1><😀></😀></été>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(scanAnyhow(c.document), c.trace) << c.document;
}

TEST(XmlScanner, RefusesWhatIsNoWellFormedXml)
{
    const char *malformed[] = {
        "",                                        // no root
        "   ",                                     //
        "<a>",                                     // never closed
        "<a></b>",                                 // mismatched
        "<a></a><b/>",                             // a second root
        "<a/>text",                                // text after the root
        "text<a/>",                                // text before it
        "<a></a></a>",                             // an end without a start
        "<a x=1/>",                                // unquoted value
        "<a x=\"1\"y=\"2\"/>",                      // no blank between attributes
        "<a x=\"1\" x=\"2\"/>",                     // an attribute twice
        "<a x=\"<\"/>",                             // '<' in a value
        "<a x=\"1\x01\"/>",                          // a control character in a value
        "<a x='\xC3\x28'/>",                         // malformed UTF-8 in a value
        "<a x=\"&bogus;\"/>",                       // an undefined entity in a value
        "<a x/>",                                  // no value
        "<1a/>",                                   // a name starting with a digit
        "<a>&nbsp;</a>",                           // an undefined entity
        "<a>&amp</a>",                             // an unfinished reference
        "<a>&#0;</a>",                             // no character XML carries
        "<a>&#xD800;</a>",                         //
        "<a>&#x110000;</a>",                       //
        "<a>&#X41;</a>",                           // 'X' is no hexadecimal mark
        "<a>\x01</a>",                             // a control character
        "<a>\xC3\x28</a>",                         // malformed UTF-8
        "<a>\xC0\xAF</a>",                         // overlong
        "<a>\xED\xA0\x80</a>",                     // a surrogate in UTF-8
        "<a>\xEF\xBF\xBF</a>",                     // U+FFFF
        "<a>]]></a>",                              // "]]>" in text
        "<a><!-- a -- b --></a>",                  // "--" in a comment
        "<a><![CDATA[x]]</a>",                     // an unfinished section
        "<![CDATA[x]]><a/>",                       // a section outside the root
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", // no document type declarations
        "<a/><?xml version=\"1.0\"?>",             // a declaration not at the start
        " <?xml version=\"1.0\"?><a/>",            //
        "<?XML version=\"1.0\"?><a/>",             //
        // Declarations out of shape: each part in its place, after a blank, quoted, well formed.
        "<?xml?><a/>",                              // no version
        "<?xml encoding=\"UTF-8\"?><a/>",           //
        "<?xml version=\"\"?><a/>",                 // an empty version
        "<?xml version=\"1.0 beta\"?><a/>",         // a blank in it
        "<?xml version=1.0?><a/>",                  // unquoted
        "<?xml version='1.0\"?><a/>",               // quotes that differ
        "<?xml version=\"1.0\"encoding=\"UTF-8\"?><a/>", // no blank between parts
        "<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>", // out of order
        "<?xml version=\"1.0\" version=\"1.0\"?><a/>",  // a part twice
        "<?xml version=\"1.0\" encoding=\"\"?><a/>",    // an empty encoding name
        "<?xml version=\"1.0\" encoding=\"-8\"?><a/>",  // one not starting with a letter
        "<?xml version=\"1.0\" standalone=\"yes!\"?><a/>", // standalone neither yes nor no
        "<?xml version=\"1.0\" foo=\"1\"?><a/>",       // a part XML does not know
        "<a><b></a></b>",                          // crossed
        "<a",                                      // cut inside a tag
        "<a/><!-- open",                           // cut inside a comment
        // The same faults inside the root, where the common tags are read another way.
        "<s><c r=\"A1\" r=\"A1\"/></s>",             // an attribute twice
        "<s><c r=\"A1\" s=\"1\" t=\"s\" r=\"B1\"></c></s>", //
        "<s><c r=\"A1\"s=\"1\"/></s>",                // no blank between attributes
        "<s><c r=\"A1\" s=1/></s>",                    // unquoted value
        "<s><c r=\"A1\" s=\"1\x01\"/></s>",           // a control character in a value
        "<s><c r=\"A1\" s=\"\xC3\x28\"/></s>",         // malformed UTF-8 in a value
        "<s><c r=\"A1\" 1s=\"1\"/></s>",              // an attribute name starting with a digit
        "<s><c r=\"A1\" s=\"1\"></d></s>",            // mismatched
        "<s><c r=\"A1\" s=\"1\" / ></s>",             // a blank inside "/>"
        "<s><c r=\"A1\"\x01/></s>",                    // a control character in a tag
        // Characters beyond ASCII that are no part of a name: signs, blanks, marks at the start.
        "<a\xC3\x97" "b/>",                         // U+00D7
        "<s><c \xC2\xA0=\"1\"/></s>",                // U+00A0 as an attribute name
        "<s><c r\xE3\x80\x80=\"1\"/></s>",           // U+3000 inside one
        "<\xCC\x81" "a/>",                          // a combining mark first
        "<\xC2\xB7" "a/>",                          // U+00B7 first
        "<a><?p\xC3\xB7 x?></a>",                    // U+00F7 in a target
    };
    for (const char *document : malformed) {
        const std::string trace = scanAnyhow(document);
        EXPECT_TRUE(trace.ends_with("!")) << "accepted: " << document << " as " << trace;
    }
}

TEST(XmlScanner, LongMarkupIsRefusedButLongTextIsNeverHeld)
{
    const std::string longTag = "<a x=\"" + std::string(5000, 'y') + "\"/>";
    EXPECT_EQ(scan(longTag, 256, 1024), "!long");
    const std::string longText = "<a>" + std::string(5000, 'y') + "&amp;</a>";
    EXPECT_EQ(scan(longText, 256, 1024), "<a>[" + std::string(5000, 'y') + "&]</a>");
}

// A tag may carry as many attributes as its markup holds (megabytes): those written twice are
// found among thousands as among three, and the first name written again is the one reported.
TEST(XmlScanner, AnAttributeWrittenTwiceIsFoundHoweverManyTheTagHas)
{
    const auto tag = [](const std::vector<std::string> &names) {
        std::string document = "<a";
        for (const std::string &name : names)
            document += " " + name + "=\"1\"";
        return document + "/>";
    };
    const auto numbered = [](int count) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back("n" + std::to_string(i));
        return names;
    };
    const auto with = [](std::vector<std::string> names, const std::vector<std::string> &more) {
        names.insert(names.end(), more.begin(), more.end());
        return names;
    };
    const struct {
        const char *what;
        std::vector<std::string> names;
        std::string doubled; // empty: accepted
    } cases[] = {
        {"three, none twice", {"r", "s", "t"}, ""},
        {"three, the last twice", {"r", "s", "r"}, "r"},
        {"two written twice, the later first again", {"p", "q", "r", "q", "p"}, "q"},
        {"200 000, none twice", numbered(200000), ""},
        {"200 000, the first again at the end", with(numbered(200000), {"n0"}), "n0"},
        {"40, two written twice", with(numbered(40), {"n39", "n2"}), "n39"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string document = tag(c.names);
        XmlScanner scanner(
            [&, at = size_t(0)](char *buffer, qint64 size) mutable {
                const size_t n = std::min(size_t(size), document.size() - at);
                std::memcpy(buffer, document.data() + at, n);
                at += n;
                return qint64(n);
            },
            qint64(64) << 20);
        size_t attributes = 0;
        scanner.setHandlers(
            &attributes,
            [](void *self, const char *, const char **atts) {
                for (int i = 0; atts[i]; i += 2)
                    ++*static_cast<size_t *>(self);
            },
            nullptr, nullptr);
        QString refusal;
        try {
            while (scanner.feed()) {
            }
        } catch (const XmlScanner::Malformed &malformed) {
            refusal = malformed.reason;
        }
        if (c.doubled.empty()) {
            EXPECT_EQ(refusal, QString());
            EXPECT_EQ(attributes, c.names.size());
        } else {
            EXPECT_EQ(refusal, QString::fromUtf8("属性“") + QString::fromStdString(c.doubled) +
                                   QString::fromUtf8("”出现了两次"));
        }
    }
}

TEST(XmlScanner, PassesOverAnElementThatRepeatsOneReadAndNothingElse)
{
    const auto passingOver = [](const std::string &document, size_t piece) {
        return scanInPieces(document, [piece](size_t left) { return std::min(piece, left); }, 1 << 20, "rPr");
    };
    struct Case {
        std::string document;
        std::string whole; // the trace when all of it comes at once
    };
    const Case cases[] = {
        // Each of the first two read, then passed over; a prefixed one is the same element.
        {"<a><rPr><b/></rPr><rPr><c/></rPr><rPr><b/></rPr><x:rPr>t</x:rPr><rPr><c/></rPr><x:rPr>t</x:rPr></a>",
         "<a><rPr><b></b></rPr><rPr><c></c></rPr><x:rPr>[t]</x:rPr></a>"},
        // Only where an element may begin: not as a second root, not in a comment.
        {"<rPr/><rPr/>", "<rPr></rPr>!"},
        {"<a><rPr>1</rPr><!--<rPr>1</rPr>--><rPr>1</rPr></a>", "<a><rPr>[1]</rPr></a>"},
        // An empty one has no end tag: the bytes up to the next element's are no element, and
        // passing them over elsewhere would let "</r>" close a "q".
        {"<a><r><rPr/></r><r><rPr>x</rPr></r><q><rPr/></r><r><rPr>x</rPr></q></a>",
         "<a><r><rPr></rPr></r><r><rPr>[x]</rPr></r><q><rPr></rPr>!"},
        // Nor is an outer element kept from the end tag of an inner one of its name (nor the
        // inner one, looked for only once the outer is closed).
        {"<a><rPr><rPr>y</rPr></rPr><b><rPr><rPr>y</rPr></b></a>", "<a><rPr><rPr>[y]</rPr></rPr><b><rPr><rPr>[y]</rPr>!"},
        // Malformed in it, refused the first time; a near repeat is read in full.
        {"<a><rPr><b></rPr></a>", "<a><rPr><b>!"},
        {"<a><rPr>&amp;</rPr><rPr>&amp</rPr></a>", "<a><rPr>[&]</rPr><rPr>!"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(passingOver(c.document, c.document.size() + 1), c.whole) << c.document;
        // In pieces an element is passed over only when all of it has come: more may be read,
        // never less, and the same documents are refused.
        for (const size_t piece : {1, 3, 7, 16})
            EXPECT_EQ(passingOver(c.document, piece).ends_with("!"), c.whole.ends_with("!"))
                << "pieces of " << piece << ": " << c.document;
    }
    // A long element is neither held nor passed over: it is read each time.
    const std::string text(5000, 'x');
    const std::string longElement = "<rPr>" + text + "</rPr>";
    EXPECT_EQ(passingOver("<a>" + longElement + longElement + "</a>", 1 << 20),
              "<a><rPr>[" + text + "]</rPr><rPr>[" + text + "]</rPr></a>");
}

TEST(XmlScanner, TakesACellWholeOnlyWhenItHoldsOneChildOfPlainText)
{
    const struct {
        std::string element;
        bool whole;
    } cases[] = {
        {"<c r=\"A1\" s=\"2\" t=\"s\"><v>17</v></c>", true},
        {"<c><v>0</v></c>", true},
        {"<x:c><x:v>-1.5E-3</x:v></x:c>", true},
        {"<c><v></v></c>", true},
        {"<c><v>a > \"it's\"</v></c>", true},
        // UTF-8, tabs and line feeds stand for themselves; a child's plain attributes are read
        // as the element's are (a string table's "<si><t xml:space=\"preserve\">").
        {"<c><v>\xE4\xB8\xAD \xC3\xA9\xF0\x9F\x8C\xBE\t1\n2</v></c>", true},
        {"<c><v a=\"1\" xml:space=\"preserve\">1</v></c>", true},
        {"<c><v>\xE1\x80\x80\xEC\xBF\xBF\xEE\x80\x80\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBD</v></c>", true},
        // Text to decode, check or normalise, a child of another shape, blanks in the tags, more
        // than one child, an attribute value to decode, an attribute written twice, bytes that
        // are no UTF-8 or no character of XML: read tag by tag (and the last refused alike).
        {"<c><v>a&amp;b</v></c>", false},
        {"<c><v>1\r\n2</v></c>", false},
        {"<c><v>]]</v></c>", false},
        {"<c><v/></c>", false},
        {"<c><v a=\"&lt;\">1</v></c>", false},
        {"<c><v a=\"1\" a=\"2\">1</v></c>", false},
        {"<c><v a='1'>1</v></c>", false},
        {"<c><v a=\"1\" >1</v></c>", false},
        {"<c><v>\xE4\xB8</v></c>", false},
        {"<c><v>\xC0\xAF</v></c>", false},
        {"<c><v>\xED\xA0\x80</v></c>", false},
        {"<c><v>\xEF\xBF\xBE</v></c>", false},
        {"<c><v>\xE4\xB8\x41</v></c>", false},
        {"<c><v>\xE0\x9F\xBF</v></c>", false},
        {"<c><v>\xF5\x80\x80\x80</v></c>", false},
        {"<c><v>\x01</v></c>", false},
        {"<c><v>1</v ></c>", false},
        {"<c ><v>1</v></c>", false},
        {"<c><v>1</v></c >", false},
        {"<c><v>1</v><v>2</v></c>", false},
        {"<c><is><t>x</t></is></c>", false},
        // Elements of other names are never taken whole.
        {"<v><v>1</v></v>", false},
        {"<cc><v>1</v></cc>", false},
        {"<x:cc><v>1</v></x:cc>", false},
        {"<x:c><v>1</v></x:c>", true},
        {"<c t=\"&lt;\"><v>1</v></c>", false},
    };
    for (const auto &c : cases) {
        const std::string document = "<row>" + c.element + "</row>";
        int whole = 0;
        const std::string trace = scanInPieces(document, kAtOnce, 1 << 20, {}, {}, {"c"}, &whole);
        EXPECT_EQ(whole, c.whole ? 1 : 0) << c.element;
        EXPECT_EQ(trace, scan(document, document.size())) << c.element;
    }
    // Nor one the buffer cuts: it is read tag by tag, alike.
    const std::string cells = "<row><c r=\"A1\" s=\"2\"><v>17</v></c><c><v>0</v></c></row>";
    for (const size_t piece : {1, 2, 3, 5, 7, 11})
        EXPECT_EQ(scanInPieces(cells, [piece](size_t left) { return std::min(piece, left); }, 1 << 20, {}, {}, {"c"}),
                  scan(cells, cells.size()));
}

TEST(XmlScanner, TakesARunWholeOverAFormattingPassedOver)
{
    // A string table's runs: the first formatting is read, the second passed over as a repeat and
    // its run taken whole; a run whose formatting is new, or with two texts, is read tag by tag.
    const std::string document = "<sst><si><r><rPr><b/><sz val=\"1\"/></rPr><t>a</t></r><r><rPr><b/><sz val=\"1\"/>"
                                 "</rPr><t xml:space=\"preserve\">\xE4\xB8\xAD </t></r><r><rPr><i/><sz val=\"1\"/></rPr>"
                                 "<t>c</t></r><r><rPr><b/><sz val=\"1\"/></rPr><t>d</t><t>e</t></r></si>"
                                 "<si><t>f</t></si></sst>";
    int whole = 0;
    const std::string trace = scanInPieces(document, kAtOnce, 1 << 20, "rPr", "rPr", {"si", "r"}, &whole);
    EXPECT_EQ(whole, 2);
    EXPECT_EQ(trace, "<sst><si><r><t>[a]</t></r><r><t xml:space=preserve>[\xE4\xB8\xAD ]</t></r><r><t>[c]</t></r>"
                         "<r><t>[d]</t><t>[e]</t></r></si><si><t>[f]</t></si></sst>");
}

TEST(XmlScanner, ASuspendedScanGoesOnWhereItStopped)
{
    const std::string document = "<a><b/><b/><b/></a>";
    size_t at = 0;
    XmlScanner scanner(
        [&](char *buffer, qint64 size) {
            const size_t n = std::min(size_t(size), document.size() - at);
            std::memcpy(buffer, document.data() + at, n);
            at += n;
            return qint64(n);
        },
        1024);
    struct Count {
        XmlScanner *scanner;
        int ends = 0;
    } count{&scanner};
    scanner.setHandlers(
        &count, [](void *, const char *, const char **) {},
        [](void *self, const char *name) {
            auto *c = static_cast<Count *>(self);
            if (std::strcmp(name, "b") == 0) {
                ++c->ends;
                c->scanner->suspend();
            }
        },
        nullptr);
    int feeds = 0;
    while (scanner.feed())
        ++feeds;
    EXPECT_EQ(count.ends, 3);
    EXPECT_GE(feeds, 3);
}

} // namespace

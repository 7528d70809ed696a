#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace granwise::sheets {

// Handlers of the elements and texts of a part. Names and attribute names and values are
// NUL-terminated, the attributes given as name, value, name, value, …, ending in a null.
// Names are as the part writes them, prefix included ("x:row").
using XmlStartHandler = void (*)(void *user, const char *name, const char **attributes);
using XmlEndHandler = void (*)(void *user, const char *name);
using XmlTextHandler = void (*)(void *user, const char *text, int length);
// An element read whole whose one child holds text alone, as a worksheet's cells are written
// ("<c r=\"B7\" t=\"s\"><v>12</v></c>") and a string table its strings
// ("<si><t xml:space=\"preserve\">粮库</t></si>"): the element's name and attributes, its
// child's name and attributes and the child's text, which needs no decoding (possibly empty).
// It stands for the start of the element, the start of the child, the text, the child's end
// and the element's end.
using XmlTextChildHandler = void (*)(void *user, const char *name, const char **attributes, const char *child,
                                     const char **childAttributes, const char *text, int length);

// Hands an element taken whole to the handlers of its tags and text, as they would have seen it
// read tag by tag: for a text-child handler that has nothing quicker to do.
inline void replayTextChild(void *user, XmlStartHandler start, XmlEndHandler end, XmlTextHandler text,
                            const char *name, const char **attributes, const char *child,
                            const char **childAttributes, const char *childText, int length)
{
    start(user, name, attributes);
    start(user, child, childAttributes);
    if (length > 0)
        text(user, childText, length);
    end(user, child);
    end(user, name);
}

// A strict, streaming reader of the XML of a workbook part, built for sheet XML: millions of
// small elements, read at several times the speed of a general parser. It takes any
// well-formed XML 1.0 document without a document type declaration (a workbook part may not
// carry one) and refuses everything else, as a conforming parser does: tags that do not match,
// a second root, attributes written twice or without quotes, undefined entities, character
// references to characters XML cannot carry, control characters, malformed UTF-8, "]]>" in
// text, "--" in comments, a misplaced XML declaration.
//
// Texts are delivered with line ends normalised (CR LF and CR become LF) and references
// undone, possibly in several pieces; attribute values with line ends and tabs as blanks. The
// bytes are read as UTF-8 whatever the declaration says. Markup (a tag, a comment) longer
// than `maxMarkupBytes` is refused rather than buffered; text is never buffered.
class XmlScanner {
public:
    // Reads up to `size` more bytes of the part into `buffer`; 0 at its end.
    using Source = std::function<qint64(char *buffer, qint64 size)>;
    XmlScanner(Source source, qint64 maxMarkupBytes);
    ~XmlScanner();
    XmlScanner(const XmlScanner &) = delete;
    XmlScanner &operator=(const XmlScanner &) = delete;

    void setHandlers(void *user, XmlStartHandler start, XmlEndHandler end, XmlTextHandler text);
    // Elements of these names (their part after any prefix) inside the root that hold one child
    // element of plain text and nothing else, but perhaps before it an element passed over as a
    // repeat (passOverRepeats()), go to `handler` whole rather than as four tags and a text.
    // Plain: both tags' attributes written ` name="value"` with values that need no decoding,
    // no other blank in the tags, and text that needs no decoding or normalising (no reference,
    // no CR, no ']'; UTF-8 is checked as always). Those of any other shape, and those cut by a
    // piece's end, go to the handlers above as always; what is read and refused is the same
    // either way. Only elements of those names: their handlers must not depend on the scan
    // stopping between the tags (a suspend() asked for in them takes effect after the whole
    // element).
    void setTextChildHandler(std::vector<std::string> localNames, XmlTextChildHandler handler);

    // Elements of this name (its part after any prefix) that repeat, byte for byte from start
    // tag to end tag, one of the last few of them read in full are passed over unseen by the
    // handlers: identical bytes inside the root are well-formed exactly when the first were.
    // For an element the handlers do nothing with, nor with anything in it (the formatting of
    // a run of text, which a spreadsheet program writes alike thousands of times).
    void passOverRepeats(std::string localName);

    // Reads and scans the next piece, or the rest of a suspended one; false once the whole part
    // is read. Throws Malformed for a part that is no well-formed XML, MarkupTooLong beyond the
    // limit, and Aborted after abort().
    bool feed();
    // From inside a handler: stop after the current element; feed() returns true and the next
    // feed() goes on where it stopped.
    void suspend() { m_suspendAsked = true; }
    // From inside a handler: stop for good.
    void abort() { m_aborted = true; }

    struct Malformed {
        QString reason;
        qint64 line; // counted from 1
    };
    struct MarkupTooLong {};
    struct Aborted {};

private:
    Source m_source;
    const qint64 m_maxMarkup;
    void *m_user = nullptr;
    XmlStartHandler m_start = nullptr;
    XmlEndHandler m_end = nullptr;
    XmlTextHandler m_text = nullptr;
    XmlTextChildHandler m_textChild = nullptr;
    std::string m_textChildName; // the first, compared before the others
    std::vector<std::string> m_moreTextChildNames;

    std::unique_ptr<char[]> m_buffer; // m_capacity bytes and a NUL after the filled ones
    qint64 m_capacity = 0;
    qint64 m_position = 0; // the first byte not yet scanned
    qint64 m_filled = 0;   // bytes the buffer holds
    qint64 m_linesBefore = 0; // line ends in the bytes already dropped from the buffer
    bool m_bomChecked = false;
    bool m_declarationAllowed = true; // nothing scanned yet
    bool m_sourceEnded = false;
    bool m_finished = false;
    bool m_suspendAsked = false;
    bool m_suspended = false;
    bool m_aborted = false;

    bool m_rootSeen = false;
    std::string m_open;              // the names of the open elements, one after another
    std::vector<quint32> m_openStart; // where each begins in m_open
    std::vector<const char *> m_attributes;
    struct Span {
        qint64 name, nameEnd, value, valueEnd;
        bool clean; // the value needs no decoding
    };
    std::vector<Span> m_spans;

    // Elements passed over when they repeat (passOverRepeats): the name, the last few such
    // elements read in full, and the one being read, with where it begins in the part and
    // how deep it opens. Its bytes are taken before reading, which cuts names in place.
    static constexpr size_t kRepeatsKept = 4;
    static constexpr qint64 kRepeatMostBytes = 4096; // longer elements are read each time
    std::string m_repeatName;
    std::vector<std::string> m_repeats; // each of eight bytes or more
    std::vector<quint64> m_repeatHeads;  // and its first eight
    size_t m_nextRepeat = 0;
    std::string m_endTag;      // "</name>" of the element looked for last
    qint64 m_searchedTo = -1; // and where the part holds none of it, counted from its start
    std::string m_candidate;
    qint64 m_candidateAt = -1;
    size_t m_candidateDepth = 0;
    qint64 m_dropped = 0; // bytes of the part already dropped from the buffer

    void refill();
    void scan();
    [[noreturn]] void malformed(const char *at, const QString &reason) const;

    // Each returns the bytes the construct takes from `p`, or 0 when the buffer ends first.
    qint64 markup(char *p, char *end);
    qint64 startTag(char *p, char *end);
    qint64 repeatableStartTag(char *p, char *end);
    bool noteCandidate(const char *p, const char *end);
    void keepCandidate(const char *tagEnd);
    qint64 plainStartTag(char *p, char *end, char *nameEnd);
    // The attributes of a tag, each written ` name="value"` with an ASCII name and a value that
    // needs no decoding, none written twice, cut out of the buffer as they are read: each name
    // ended at its '=', each value at its closing quote.
    struct PlainAttributes {
        static constexpr int kMost = 8;
        const char *list[2 * kMost + 1]; // name, value, …, null
        char *cuts[2 * kMost];           // where each name and each value was ended
        int count = 0;
        // Puts back the bytes the names and values were ended at, for a tag read again the long
        // way.
        void uncut()
        {
            for (int i = 0; i < count; ++i) {
                *cuts[2 * i] = '=';
                *cuts[2 * i + 1] = '"';
            }
            count = 0;
        }
    };
    // Reads such attributes from q; where the tag's '>' or '/' is, or nullptr (the bytes as they
    // were) for a tag of any other shape.
    static char *plainAttributes(char *q, PlainAttributes &into);
    static char *childAttributes(char *q, PlainAttributes &into);
    // A child's attributes up to its '>', or nullptr (see plainAttributes()); those of the child
    // before when their bytes are the same.
    char *childAttributesAt(char *q, const char *end, PlainAttributes &into) const;
    // The attributes of the last child taken whole that had any, as written (a string table's
    // ` xml:space="preserve"`), and where each name and value begins and ends in them: the
    // same bytes are the same attributes, cut in the same places.
    struct ChildAttributesSeen {
        static constexpr int kMostBytes = 32;
        char bytes[kMostBytes];
        int length = 0; // none kept
        int count = 0;
        quint8 places[4 * PlainAttributes::kMost];
    };
    mutable ChildAttributesSeen m_childSeen;
    // An element's one child of plain text, its end tag and the element's (`name`), when they
    // are all that follows its start tag, up to `content`: "<v>12</v></c>".
    struct TextChild {
        char *name, *nameEnd, *text, *textEnd;
        char *end; // after the element's end tag
        PlainAttributes attributes;
    };
    // Whether elements of this name are taken whole when they hold a text child.
    bool takenWhole(std::string_view name) const;
    // The bytes of a kept repeat that stands at p, or 0.
    qint64 repeatAt(const char *p, const char *end) const;
    bool textChildAfter(char *content, const char *end, const char *name, qint64 nameLength, TextChild &child) const;
    // Ends the names and the text and hands the element to the text-child handler.
    void deliverTextChild(char *name, char *nameEnd, const char **attributes, TextChild &child);
    // Ends the name of a start tag whose whole tag is read, opens the element (unless it is
    // empty, "<x/>") and hands it to the handlers.
    void deliverStart(char *name, qint64 nameLength, const char **attributes, bool empty);
    const Span *firstDoubledAttribute() const;
    qint64 endTag(char *p, char *end);
    qint64 comment(char *p, char *end);
    qint64 processingInstruction(char *p, char *end);
    void checkDeclaration(const char *p, const char *from, const char *close);
    qint64 characterData(char *p, char *end);
    void text(char *p, char *end);

    // Checks and decodes text in place; returns its new end.
    char *decode(char *p, char *end, bool attribute);
    // Checks that the bytes are characters XML may carry, in UTF-8.
    void checkCharacters(const char *p, const char *end);
    // Checks a name with bytes beyond ASCII: UTF-8, and only characters a name may hold.
    void checkName(const char *p, const char *end);
    const char *name(const char *p, const char *end) const;
};

} // namespace granwise::sheets

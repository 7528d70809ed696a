#include "XmlScanner.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_set>

namespace granwise::sheets {

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kChunk = 256 * 1024;

// Line ends between p and end: few in a worksheet, found by memchr rather than byte by byte.
qint64 countLines(const char *p, const char *end)
{
    qint64 lines = 0;
    while (p < end) {
        const auto *found = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        if (!found)
            break;
        ++lines;
        p = found + 1;
    }
    return lines;
}

enum ByteClass : unsigned char {
    Plain,     // copied as it is
    Control,   // no character XML carries
    Reference, // '&'
    Bracket,   // ']': "]]>" may not stand in text
    Return,    // CR: line ends are normalised
    Blank,     // tab or LF: a blank in an attribute value
    Less,      // '<': none in an attribute value
    Multibyte, // the start of a UTF-8 sequence (or a stray continuation byte)
};

constexpr std::array<unsigned char, 256> byteClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c)
        classes[size_t(c)] = c < 0x20 ? Control : c >= 0x80 ? Multibyte : Plain;
    classes['\t'] = Blank;
    classes['\n'] = Blank;
    classes['\r'] = Return;
    classes['&'] = Reference;
    classes[']'] = Bracket;
    classes['<'] = Less;
    return classes;
}
constexpr std::array<unsigned char, 256> kByteClass = byteClasses();

// The bytes of a text taken whole (textChildAfter): those that stand for themselves, those that
// begin a UTF-8 sequence, and those that end it or send the element the long way.
enum class WholeText : unsigned char { End, Itself, Sequence };
constexpr std::array<WholeText, 256> wholeTextBytes()
{
    std::array<WholeText, 256> bytes{};
    for (int c = 0; c < 256; ++c)
        bytes[size_t(c)] = kByteClass[size_t(c)] == Plain || kByteClass[size_t(c)] == Blank ? WholeText::Itself
                           : kByteClass[size_t(c)] == Multibyte                              ? WholeText::Sequence
                                                                                             : WholeText::End;
    return bytes;
}
constexpr std::array<WholeText, 256> kWholeTextByte = wholeTextBytes();

// Bytes an attribute value keeps as they stand: printable ASCII but the quotes, '&' and '<'.
// Nearly every value of a worksheet is made of them alone ("A17", "1", "s"): such a value is
// found and taken in one pass, without decoding.
constexpr std::array<bool, 256> cleanValueBytes()
{
    std::array<bool, 256> clean{};
    for (int c = 0x20; c < 0x80; ++c)
        clean[size_t(c)] = c != '"' && c != '\'' && c != '&' && c != '<';
    return clean;
}
constexpr std::array<bool, 256> kCleanValueByte = cleanValueBytes();

// Whether n bytes at a and b are the same: names are short, compared here rather than by a call.
bool sameBytes(const char *a, const char *b, size_t n)
{
    if (n > 16)
        return std::memcmp(a, b, n) == 0;
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Whether an element's name is `local` after any prefix ("x:rPr" and "rPr" are both "rPr").
bool hasLocalName(std::string_view name, std::string_view local)
{
    if (name.size() < local.size())
        return false;
    const size_t prefix = name.size() - local.size();
    return sameBytes(name.data() + prefix, local.data(), local.size()) && (prefix == 0 || name[prefix - 1] == ':');
}

// 1: may start a name, 2: may go on in one. Bytes from 0x80 are the UTF-8 of letters beyond
// ASCII; their encoding is checked separately.
constexpr std::array<unsigned char, 256> nameClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
        const bool inside = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        classes[size_t(c)] = start ? 3 : inside ? 2 : 0;
    }
    return classes;
}
constexpr std::array<unsigned char, 256> kNameClass = nameClasses();

// The same for names of ASCII alone: no byte from 0x80 is in one.
constexpr std::array<unsigned char, 256> asciiNameClasses()
{
    std::array<unsigned char, 256> classes = nameClasses();
    for (int c = 0x80; c < 256; ++c)
        classes[size_t(c)] = 0;
    return classes;
}
constexpr std::array<unsigned char, 256> kAsciiNameClass = asciiNameClasses();

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The length of the well-formed UTF-8 sequence at p of a character XML may carry, or 0.
int sequenceLength(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = p[0];
    const auto continuation = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF)
        return end - p >= 2 && continuation(p[1]) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (end - p < 3 || !continuation(p[1]) || !continuation(p[2]))
            return 0;
        if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0))
            return 0; // overlong, or a surrogate
        if (c == 0xEF && p[1] == 0xBF && p[2] >= 0xBE)
            return 0; // U+FFFE and U+FFFF are no characters
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
            return 0;
        if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
            return 0; // overlong, or beyond U+10FFFF
        return 4;
    }
    return 0;
}

bool isXmlCharacter(quint32 c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// Characters beyond ASCII a name may start with, and those it may hold further on (XML 1.0,
// fifth edition). Letters of every script are in; signs such as "×", blanks such as U+3000 and
// combining marks at the start are not.
bool isNameStart(quint32 c)
{
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
           (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
           (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
           (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameInside(quint32 c)
{
    return isNameStart(c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The character of a well-formed UTF-8 sequence of `length` bytes.
quint32 codePoint(const unsigned char *p, int length)
{
    quint32 c = p[0] & (0xFFu >> (length + 1));
    for (int i = 1; i < length; ++i)
        c = (c << 6) | (p[i] & 0x3Fu);
    return c;
}

char *appendUtf8(char *out, quint32 c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// Whether the first bytes at p could still become `prefix` once more bytes come.
bool couldStart(const char *p, const char *end, const char *prefix)
{
    const size_t n = std::min(size_t(end - p), std::strlen(prefix));
    return std::memcmp(p, prefix, n) == 0;
}

// The first occurrence of the two or three bytes of `pattern` in [p, end), or nullptr.
const char *find(const char *p, const char *end, const char *pattern)
{
    const size_t n = std::strlen(pattern);
    while (end - p >= qint64(n)) {
        const auto *hit = static_cast<const char *>(std::memchr(p, pattern[0], size_t(end - p - qint64(n) + 1)));
        if (!hit)
            return nullptr;
        if (std::memcmp(hit, pattern, n) == 0)
            return hit;
        p = hit + 1;
    }
    return nullptr;
}

} // namespace

XmlScanner::XmlScanner(Source source, qint64 maxMarkupBytes)
    : m_source(std::move(source)), m_maxMarkup(maxMarkupBytes)
{
}

XmlScanner::~XmlScanner() = default;

void XmlScanner::setHandlers(void *user, XmlStartHandler start, XmlEndHandler end, XmlTextHandler onText)
{
    m_user = user;
    m_start = start;
    m_end = end;
    m_text = onText;
}

void XmlScanner::setTextChildHandler(std::vector<std::string> localNames, XmlTextChildHandler handler)
{
    m_textChild = localNames.empty() ? nullptr : handler;
    m_textChildName = localNames.empty() ? std::string() : localNames.front();
    m_moreTextChildNames.assign(localNames.begin() + (localNames.empty() ? 0 : 1), localNames.end());
}

void XmlScanner::passOverRepeats(std::string localName)
{
    m_repeatName = std::move(localName);
    m_repeats.clear();
    m_repeatHeads.clear();
    m_candidateAt = -1;
    m_endTag.clear();
    m_searchedTo = -1;
}

bool XmlScanner::feed()
{
    if (m_finished)
        return false;
    if (m_aborted)
        throw Aborted{};
    if (!m_suspended)
        refill();
    m_suspended = false;
    scan();
    if (m_aborted)
        throw Aborted{};
    if (m_suspendAsked) {
        m_suspendAsked = false;
        m_suspended = true;
        return true;
    }
    if (!m_sourceEnded)
        return true;
    char *end = m_buffer.get() + m_filled;
    if (m_position < m_filled)
        malformed(m_buffer.get() + m_position, u"文件在标记中间结束"_s);
    if (!m_rootSeen)
        malformed(end, u"没有根元素"_s);
    if (!m_openStart.empty())
        malformed(end, u"元素“%1”没有结束"_s.arg(QString::fromUtf8(m_open.substr(m_openStart.back()))));
    m_finished = true;
    return false;
}

void XmlScanner::refill()
{
    char *buffer = m_buffer.get();
    if (m_position > 0) {
        m_linesBefore += countLines(buffer, buffer + m_position);
        m_dropped += m_position;
        std::memmove(buffer, buffer + m_position, size_t(m_filled - m_position));
        m_filled -= m_position;
        m_position = 0;
    }
    if (m_filled > m_maxMarkup)
        throw MarkupTooLong{};
    if (m_filled + kChunk > m_capacity) {
        // Doubling, but never past the longest markup taken and a piece.
        const qint64 capacity = std::min(std::max(m_filled + kChunk, 2 * m_capacity), m_maxMarkup + kChunk);
        auto grown = std::make_unique<char[]>(size_t(capacity) + 1); // and the NUL after the bytes
        if (m_filled > 0)
            std::memcpy(grown.get(), buffer, size_t(m_filled));
        m_buffer = std::move(grown);
        m_capacity = capacity;
    }
    const qint64 n = m_source(m_buffer.get() + m_filled, kChunk);
    if (n <= 0) {
        m_sourceEnded = true;
        m_buffer[size_t(m_filled)] = 0;
        return;
    }
    m_filled += n;
    if (!m_bomChecked) {
        // A byte order mark is told from the first three bytes, however few a piece holds.
        while (m_filled < 3) {
            const qint64 more = m_source(m_buffer.get() + m_filled, 3 - m_filled);
            if (more <= 0)
                break;
            m_filled += more;
        }
        m_bomChecked = true;
        if (m_filled >= 3 && std::memcmp(m_buffer.get(), "\xEF\xBB\xBF", 3) == 0)
            m_position = 3;
    }
    m_buffer[size_t(m_filled)] = 0;
}

void XmlScanner::malformed(const char *at, const QString &reason) const
{
    const qint64 line = m_linesBefore + countLines(m_buffer.get(), at) + 1;
    throw Malformed{reason, line};
}

void XmlScanner::scan()
{
    while (!m_suspendAsked && !m_aborted && m_position < m_filled) {
        char *p = m_buffer.get() + m_position;
        char *end = m_buffer.get() + m_filled;
        qint64 used = 0;
        if (*p == '<') {
            used = markup(p, end);
        } else {
            auto *less = static_cast<char *>(std::memchr(p, '<', size_t(end - p)));
            const bool whole = less || m_sourceEnded;
            char *textEnd = less ? less : end;
            if (!whole) {
                // The rest of a long text comes with the next piece: give what can be read
                // now, leaving an unfinished reference, line end, "]]" or character behind.
                auto *amp = static_cast<char *>(memrchr(p, '&', size_t(end - p)));
                if (amp && !std::memchr(amp, ';', size_t(end - amp)))
                    textEnd = amp;
                while (textEnd > p && (textEnd[-1] == ']' || textEnd[-1] == '\r'))
                    --textEnd;
                for (int back = 1; back <= 3 && textEnd - back >= p; ++back) {
                    const auto c = static_cast<unsigned char>(textEnd[-back]);
                    if (c < 0x80)
                        break;
                    if (c >= 0xC0) {
                        const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
                        if (length > back)
                            textEnd -= back;
                        break;
                    }
                }
            }
            text(p, textEnd);
            used = textEnd - p;
        }
        if (used == 0) {
            if (m_sourceEnded)
                malformed(p, u"文件在标记中间结束"_s);
            return; // the rest comes with the next piece
        }
        m_position += used;
        m_declarationAllowed = false;
    }
}

void XmlScanner::text(char *p, char *end)
{
    if (p == end)
        return;
    if (m_openStart.empty()) {
        for (const char *c = p; c < end; ++c)
            if (!isSpace(*c))
                malformed(c, m_rootSeen ? u"根元素之后不能有文字"_s : u"根元素之前不能有文字"_s);
        return;
    }
    char *decodedEnd = decode(p, end, false);
    if (m_text && decodedEnd > p)
        m_text(m_user, p, int(decodedEnd - p));
}

char *XmlScanner::decode(char *p, char *end, bool attribute)
{
    // Most texts change nowhere: they are only checked, up to the first byte that changes them.
    const char *in = p;
    while (in < end) {
        const auto c = static_cast<unsigned char>(*in);
        const unsigned char kind = kByteClass[c];
        if (kind == Plain || (kind == Blank && !attribute)) {
            ++in;
        } else if (kind == Multibyte) {
            const int length = sequenceLength(reinterpret_cast<const unsigned char *>(in),
                                              reinterpret_cast<const unsigned char *>(end));
            if (length == 0)
                malformed(in, u"有不是 UTF-8 的字节"_s);
            in += length;
        } else if (kind == Bracket) {
            if (!attribute && end - in >= 3 && in[1] == ']' && in[2] == '>')
                malformed(in, u"文字中不能有“]]>”"_s);
            ++in;
        } else {
            break;
        }
    }
    char *out = p + (in - p);
    while (in < end) {
        const auto c = static_cast<unsigned char>(*in);
        switch (kByteClass[c]) {
        case Plain:
            *out++ = char(c);
            ++in;
            break;
        case Blank:
            *out++ = attribute ? ' ' : char(c);
            ++in;
            break;
        case Return:
            *out++ = attribute ? ' ' : '\n';
            in += in + 1 < end && in[1] == '\n' ? 2 : 1;
            break;
        case Bracket:
            if (!attribute && end - in >= 3 && in[1] == ']' && in[2] == '>')
                malformed(in, u"文字中不能有“]]>”"_s);
            *out++ = ']';
            ++in;
            break;
        case Less:
            malformed(in, u"属性值中不能有“<”"_s);
        case Control:
            malformed(in, u"有 XML 不能包含的控制字符（%1）"_s.arg(int(c)));
        case Multibyte: {
            const int length = sequenceLength(reinterpret_cast<const unsigned char *>(in),
                                              reinterpret_cast<const unsigned char *>(end));
            if (length == 0)
                malformed(in, u"有不是 UTF-8 的字节"_s);
            for (int k = 0; k < length; ++k)
                *out++ = in[k];
            in += length;
            break;
        }
        case Reference: {
            const char *last = std::min<const char *>(end, in + 40);
            const auto *semicolon = static_cast<const char *>(std::memchr(in, ';', size_t(last - in)));
            if (!semicolon)
                malformed(in, u"“&”后没有完整的引用"_s);
            const std::string_view name(in + 1, size_t(semicolon - in - 1));
            if (name.size() >= 2 && name[0] == '#') {
                const bool hex = name[1] == 'x';
                const std::string_view digits = name.substr(hex ? 2 : 1);
                quint32 code = 0;
                bool valid = !digits.empty();
                for (const char d : digits) {
                    int value = -1;
                    if (d >= '0' && d <= '9')
                        value = d - '0';
                    else if (hex && d >= 'a' && d <= 'f')
                        value = d - 'a' + 10;
                    else if (hex && d >= 'A' && d <= 'F')
                        value = d - 'A' + 10;
                    if (value < 0 || code > 0x10FFFF) {
                        valid = false;
                        break;
                    }
                    code = code * (hex ? 16 : 10) + quint32(value);
                }
                if (!valid || !isXmlCharacter(code))
                    malformed(in, u"字符引用“%1”不是 XML 能包含的字符"_s.arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
                out = appendUtf8(out, code);
            } else if (name == "amp") {
                *out++ = '&';
            } else if (name == "lt") {
                *out++ = '<';
            } else if (name == "gt") {
                *out++ = '>';
            } else if (name == "quot") {
                *out++ = '"';
            } else if (name == "apos") {
                *out++ = '\'';
            } else {
                malformed(in, u"未定义的实体“%1”"_s.arg(QString::fromUtf8(name.data(), qsizetype(name.size()))));
            }
            in = semicolon + 1;
            break;
        }
        }
    }
    return out;
}

void XmlScanner::checkCharacters(const char *p, const char *end)
{
    while (p < end) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x80) {
            const int length = sequenceLength(reinterpret_cast<const unsigned char *>(p),
                                              reinterpret_cast<const unsigned char *>(end));
            if (length == 0)
                malformed(p, u"有不是 UTF-8 的字节"_s);
            p += length;
        } else {
            if (kByteClass[c] == Control)
                malformed(p, u"有 XML 不能包含的控制字符（%1）"_s.arg(int(c)));
            ++p;
        }
    }
}

// Checks the characters of a name beyond ASCII: UTF-8, and such as a name may hold. Its
// ASCII bytes were judged when it was found.
void XmlScanner::checkName(const char *p, const char *end)
{
    for (const char *first = p; p < end;) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x80) {
            ++p;
            continue;
        }
        const int length = sequenceLength(reinterpret_cast<const unsigned char *>(p),
                                          reinterpret_cast<const unsigned char *>(end));
        if (length == 0)
            malformed(p, u"有不是 UTF-8 的字节"_s);
        const quint32 character = codePoint(reinterpret_cast<const unsigned char *>(p), length);
        if (!(p == first ? isNameStart(character) : isNameInside(character)))
            malformed(p, u"名称“%1”中有不能用在名称里的字符（U+%2）"_s.arg(
                             QString::fromUtf8(first, end - first),
                             QString::number(character, 16).toUpper().rightJustified(4, u'0')));
        p += length;
    }
}

// The end of the name at p; nullptr when p holds no name, `end` when the buffer ends first.
inline const char *XmlScanner::name(const char *p, const char *end) const
{
    if (p == end)
        return end;
    if (!(kNameClass[static_cast<unsigned char>(*p)] & 1))
        return nullptr;
    ++p;
    while (p < end && kNameClass[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

qint64 XmlScanner::markup(char *p, char *end)
{
    if (end - p < 2)
        return 0;
    if (p[1] == '/')
        return endTag(p, end);
    if (p[1] == '?')
        return processingInstruction(p, end);
    if (p[1] != '!')
        return m_repeatName.empty() ? startTag(p, end) : repeatableStartTag(p, end);
    if (couldStart(p, end, "<!--"))
        return end - p < 4 ? 0 : comment(p, end);
    if (couldStart(p, end, "<![CDATA["))
        return end - p < 9 ? 0 : characterData(p, end);
    if (couldStart(p, end, "<!DOCTYPE"))
        return end - p < 9 ? 0 : (malformed(p, u"工作簿的部件不能有文档类型声明（DOCTYPE）"_s), 0);
    malformed(p, u"“<!”后的标记不对"_s);
}

// Every start tag ends here: inlined into its few callers.
[[gnu::always_inline]] inline void XmlScanner::deliverStart(char *name, qint64 nameLength, const char **attributes, bool empty)
{
    name[nameLength] = 0;
    if (!empty) {
        m_openStart.push_back(quint32(m_open.size()));
        m_open.append(name, size_t(nameLength));
    }
    if (m_start)
        m_start(m_user, name, attributes);
    if (empty && m_end && !m_aborted)
        m_end(m_user, name);
}

// Whether elements of this name are taken whole when they can be (setTextChildHandler).
[[gnu::always_inline]] inline bool XmlScanner::takenWhole(std::string_view name) const
{
    if (hasLocalName(name, m_textChildName))
        return true;
    for (const std::string &local : m_moreTextChildNames)
        if (hasLocalName(name, local))
            return true;
    return false;
}

qint64 XmlScanner::startTag(char *p, char *end)
{
    const char *nameEnd = name(p + 1, end);
    if (!nameEnd)
        malformed(p, u"“<”后不是元素名"_s);
    // Most tags of a worksheet are a short ASCII name inside the root and nothing else ("<v>").
    if (nameEnd != end && *nameEnd == '>' && !m_openStart.empty()) {
        bool ascii = true;
        for (const char *c = p + 1; c < nameEnd; ++c)
            ascii = ascii && static_cast<unsigned char>(*c) < 0x80;
        if (ascii) {
            static const char *noAttributes[] = {nullptr};
            char *tagEnd = const_cast<char *>(nameEnd);
            TextChild child;
            if (m_textChild && takenWhole({p + 1, size_t(nameEnd - (p + 1))}) &&
                textChildAfter(tagEnd + 1, end, p + 1, nameEnd - (p + 1), child)) {
                deliverTextChild(p + 1, tagEnd, noAttributes, child);
                return child.end - p;
            }
            deliverStart(p + 1, nameEnd - (p + 1), noAttributes, false);
            return nameEnd - p + 1;
        }
    }
    if (!m_openStart.empty()) {
        if (const qint64 taken = plainStartTag(p, end, const_cast<char *>(nameEnd)))
            return taken;
    }
    m_spans.clear();
    bool asciiNames = true;
    const auto noteName = [&asciiNames](const char *from, const char *to) {
        for (const char *c = from; c < to && asciiNames; ++c)
            asciiNames = static_cast<unsigned char>(*c) < 0x80;
    };
    noteName(p + 1, nameEnd);
    const char *q = nameEnd;
    bool empty = false;
    for (;;) {
        bool spaced = false;
        while (q < end && isSpace(*q)) {
            ++q;
            spaced = true;
        }
        if (q == end)
            return 0;
        if (*q == '>') {
            ++q;
            break;
        }
        if (*q == '/') {
            if (q + 1 == end)
                return 0;
            if (q[1] != '>')
                malformed(q, u"“/”后应是“>”"_s);
            q += 2;
            empty = true;
            break;
        }
        if (!spaced)
            malformed(q, u"属性前缺少空白"_s);
        const char *attributeName = q;
        q = name(q, end);
        if (!q)
            malformed(attributeName, u"属性名不对"_s);
        const char *attributeNameEnd = q;
        noteName(attributeName, attributeNameEnd);
        while (q < end && isSpace(*q))
            ++q;
        if (q == end)
            return 0;
        if (*q != '=')
            malformed(q, u"属性缺少“=”"_s);
        ++q;
        while (q < end && isSpace(*q))
            ++q;
        if (q == end)
            return 0;
        if (*q != '"' && *q != '\'')
            malformed(q, u"属性值缺少引号"_s);
        const char quote = *q++;
        const char *close = q;
        while (close < end && kCleanValueByte[static_cast<unsigned char>(*close)])
            ++close;
        if (close == end)
            return 0;
        const bool clean = *close == quote;
        if (!clean) {
            close = static_cast<const char *>(std::memchr(close, quote, size_t(end - close)));
            if (!close)
                return 0;
        }
        char *base = m_buffer.get();
        m_spans.push_back({attributeName - base, attributeNameEnd - base, q - base, close - base, clean});
        q = close + 1;
    }

    // The whole tag is in the buffer: check it, then cut its names and values in place.
    char *base = m_buffer.get();
    if (!asciiNames) {
        checkName(p + 1, nameEnd);
        for (const Span &s : m_spans)
            checkName(base + s.name, base + s.nameEnd);
    }
    if (const Span *doubled = firstDoubledAttribute())
        malformed(base + doubled->name,
                  u"属性“%1”出现了两次"_s.arg(QString::fromUtf8(base + doubled->name, doubled->nameEnd - doubled->name)));
    if (m_openStart.empty()) {
        if (m_rootSeen)
            malformed(p, u"根元素之后不能再有元素"_s);
        m_rootSeen = true;
    }
    m_attributes.clear();
    for (const Span &s : m_spans) {
        base[s.nameEnd] = 0;
        char *valueEnd = s.clean ? base + s.valueEnd : decode(base + s.value, base + s.valueEnd, true);
        *valueEnd = 0;
        m_attributes.push_back(base + s.name);
        m_attributes.push_back(base + s.value);
    }
    m_attributes.push_back(nullptr);
    deliverStart(p + 1, nameEnd - (p + 1), m_attributes.data(), empty);
    return q - p;
}


// As in plainStartTag() below, the NUL after the buffer's bytes stops every loop here.
[[gnu::always_inline]] inline char *XmlScanner::plainAttributes(char *q, PlainAttributes &into)
{
    // A bit for each name taken, from its first byte and length: a name is compared with those
    // before it only when its bit is set already (a row's "customFormat" and "customHeight").
    quint64 taken = 0;
    int count = 0;
    // A tag of another shape is left as it was.
    const auto refuse = [&into, &count] {
        into.count = count;
        into.uncut();
        return nullptr;
    };
    for (;;) {
        if (*q != ' ') {
            if (*q == '>' || *q == '/')
                break;
            return refuse();
        }
        if (count == PlainAttributes::kMost)
            return refuse();
        char *attributeName = ++q;
        if (!(kAsciiNameClass[static_cast<unsigned char>(*q)] & 1))
            return refuse();
        if (q[1] == '=') { // a cell's "r", "s" and "t"
            ++q;
        } else {
            do
                ++q;
            while (kAsciiNameClass[static_cast<unsigned char>(*q)]);
            if (q[0] != '=')
                return refuse();
        }
        if (q[1] != '"')
            return refuse();
        const qint64 length = q - attributeName;
        const quint64 bit = quint64(1) << ((static_cast<unsigned char>(*attributeName) + length) & 63);
        if (taken & bit) {
            for (int i = 0; i < count; ++i)
                if (into.cuts[2 * i] - into.list[2 * i] == length &&
                    sameBytes(into.list[2 * i], attributeName, size_t(length)))
                    return refuse();
        }
        taken |= bit;
        char *value = q + 2;
        char *close = value;
        while (kCleanValueByte[static_cast<unsigned char>(*close)])
            ++close;
        if (*close != '"')
            return refuse();
        *q = 0;
        *close = 0;
        into.list[2 * count] = attributeName;
        into.cuts[2 * count] = q;
        into.list[2 * count + 1] = value;
        into.cuts[2 * count + 1] = close;
        ++count;
        q = close + 1;
    }
    into.list[2 * count] = nullptr;
    into.count = count;
    return q;
}

// The tags of a spreadsheet program's worksheet are of one shape: an ASCII name inside the root
// and a few attributes, each written ` name="value"` with an ASCII name and a value that needs
// no decoding (`<c r="B7" s="3" t="s">`, a row's half a dozen). Such a tag is read here in one
// pass; the bytes taken, or 0 for a tag of any other shape (or cut by the buffer's end, or
// with an attribute written twice), which startTag() then reads and judges in full.
//
// The NUL after the buffer's bytes (at `end`) is no byte of a name or value, nor any of the
// bytes looked for: every loop and test here stops at it without comparing with `end`, and
// none reads past it.
qint64 XmlScanner::plainStartTag(char *p, char *end, char *nameEnd)
{
    Q_ASSERT(*end == 0);
    for (const char *c = p + 1; c < nameEnd; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80)
            return 0;
    PlainAttributes attributes;
    char *q = plainAttributes(nameEnd, attributes);
    if (!q)
        return 0;
    bool empty = false;
    if (*q == '/') {
        if (q[1] != '>') {
            attributes.uncut();
            return 0;
        }
        empty = true;
        ++q;
    }
    TextChild child;
    if (m_textChild && !empty && takenWhole({p + 1, size_t(nameEnd - (p + 1))}) &&
        textChildAfter(q + 1, end, p + 1, nameEnd - (p + 1), child)) {
        deliverTextChild(p + 1, nameEnd, attributes.list, child);
        return child.end - p;
    }
    // The whole tag is read and well-formed, its names and values cut in place.
    deliverStart(p + 1, nameEnd - (p + 1), attributes.list, empty);
    return q + 1 - p;
}

// A child's attributes, which few children taken whole have: out of line, so that the cells'
// path through textChildAfter() stays small.
[[gnu::noinline]] char *XmlScanner::childAttributes(char *q, PlainAttributes &into)
{
    return plainAttributes(q, into);
}

char *XmlScanner::childAttributesAt(char *q, const char *end, PlainAttributes &into) const
{
    ChildAttributesSeen &seen = m_childSeen;
    const int length = seen.length;
    if (length > 0 && end - q > length && q[length] == '>' && std::memcmp(q, seen.bytes, size_t(length)) == 0) {
        for (int i = 0; i < seen.count; ++i) {
            const quint8 *at = seen.places + 4 * i;
            into.list[2 * i] = q + at[0];
            into.cuts[2 * i] = q + at[1];
            into.list[2 * i + 1] = q + at[2];
            into.cuts[2 * i + 1] = q + at[3];
            *into.cuts[2 * i] = 0;
            *into.cuts[2 * i + 1] = 0;
        }
        into.list[2 * seen.count] = nullptr;
        into.count = seen.count;
        return q + length;
    }
    char *after = childAttributes(q, into);
    if (after && *after == '>' && after - q <= ChildAttributesSeen::kMostBytes) {
        seen.length = int(after - q);
        seen.count = into.count;
        std::memcpy(seen.bytes, q, size_t(seen.length));
        for (int i = 0; i < into.count; ++i) {
            quint8 *at = seen.places + 4 * i;
            at[0] = quint8(into.list[2 * i] - q);
            at[1] = quint8(into.cuts[2 * i] - q);
            at[2] = quint8(into.list[2 * i + 1] - q);
            at[3] = quint8(into.cuts[2 * i + 1] - q);
            seen.bytes[at[1]] = '='; // as written, before the cuts
            seen.bytes[at[3]] = '"';
        }
    }
    return after;
}

// The rest of an element taken whole, "<v>12</v></c>" or "<t xml:space="preserve">粮库</t></si>",
// checked in one pass: perhaps an element passed over as a repeat ("<rPr>…</rPr>" in a run of
// a string table), a child's ASCII name and plain attributes, text that stands for itself
// (printable ASCII but '<', '&' and ']', tabs, line feeds and well-formed UTF-8 of characters
// XML carries, so nothing to decode or normalise), the child's end tag and the element's, none
// with a blank. Such an element is as well-formed as its start tag; any other goes the long
// way, which also reports what is wrong in it. As in plainStartTag(), the NUL at `end` stops
// every loop; the end tags are compared only once the buffer is known to hold them.
bool XmlScanner::textChildAfter(char *content, const char *end, const char *name, qint64 nameLength,
                                TextChild &child) const
{
    if (m_candidateAt >= 0)
        return false;
    if (!m_repeats.empty())
        content += repeatAt(content, end); // passed over unseen, as it would be on the long way
    if (content[0] != '<' || !(kAsciiNameClass[static_cast<unsigned char>(content[1])] & 1))
        return false;
    char *q = content + 2;
    while (kAsciiNameClass[static_cast<unsigned char>(*q)])
        ++q;
    child.name = content + 1;
    child.nameEnd = q;
    child.attributes.list[0] = nullptr;
    if (*q != '>') {
        q = childAttributesAt(q, end, child.attributes);
        if (!q)
            return false;
    }
    // From here on, the child's attributes cut are put back when the rest is of another shape.
    const auto refuse = [&child] {
        child.attributes.uncut();
        return false;
    };
    if (*q != '>')
        return refuse();
    child.text = ++q;
    for (;;) {
        while (kWholeTextByte[static_cast<unsigned char>(*q)] == WholeText::Itself)
            ++q;
        if (kWholeTextByte[static_cast<unsigned char>(*q)] != WholeText::Sequence)
            break;
        const auto *u = reinterpret_cast<const unsigned char *>(q);
        // Most are three bytes of a letter of the basic plane (E1 to EC, EE: no overlong form,
        // surrogate or non-character among them); the NUL at `end` is no continuation byte.
        if (u[0] >= 0xE1 && u[0] <= 0xEE && u[0] != 0xED && (u[1] & 0xC0) == 0x80 && (u[2] & 0xC0) == 0x80) {
            q += 3;
            continue;
        }
        const int length = sequenceLength(u, reinterpret_cast<const unsigned char *>(end));
        if (length == 0)
            return refuse();
        q += length;
    }
    child.textEnd = q;
    const qint64 childLength = child.nameEnd - child.name;
    if (end - q < childLength + nameLength + 6 || child.textEnd - child.text > kChunk)
        return refuse();
    if (q[0] != '<' || q[1] != '/' || !sameBytes(q + 2, child.name, size_t(childLength)) || q[2 + childLength] != '>')
        return refuse();
    q += childLength + 3;
    if (q[0] != '<' || q[1] != '/' || !sameBytes(q + 2, name, size_t(nameLength)) || q[2 + nameLength] != '>')
        return refuse();
    child.end = q + nameLength + 3;
    return true;
}

void XmlScanner::deliverTextChild(char *name, char *nameEnd, const char **attributes, TextChild &child)
{
    *nameEnd = 0;
    *child.nameEnd = 0;
    *child.textEnd = 0;
    m_textChild(m_user, name, attributes, child.name, child.attributes.list, child.text,
                int(child.textEnd - child.text));
}

// The bytes of the kept element that repeats at p, or 0 when none does (passOverRepeats).
qint64 XmlScanner::repeatAt(const char *p, const char *end) const
{
    if (end - p < 8)
        return 0;
    // Their first eight bytes tell nearly every other tag from them without a call.
    quint64 head;
    std::memcpy(&head, p, sizeof head);
    for (size_t i = 0; i < m_repeats.size(); ++i) {
        const std::string &repeat = m_repeats[i];
        if (m_repeatHeads[i] == head && size_t(end - p) >= repeat.size() &&
            std::memcmp(p + 8, repeat.data() + 8, repeat.size() - 8) == 0)
            return qint64(repeat.size());
    }
    return 0;
}

// A start tag where elements that repeat are passed over: the bytes such an element takes when
// it repeats one kept, or else the tag read as any other.
qint64 XmlScanner::repeatableStartTag(char *p, char *end)
{
    if (!m_openStart.empty())
        if (const qint64 repeat = repeatAt(p, end))
            return repeat;
    const bool noted = noteCandidate(p, end);
    const qint64 taken = startTag(p, end);
    if (noted && taken > 0 && (size_t(taken) >= m_candidate.size() || m_candidate[size_t(taken) - 2] == '/'))
        m_candidateAt = -1; // an empty element: the end tag found belongs to another
    return taken;
}

// Takes the bytes of the element whose start tag is at p, up to the first end tag of its name,
// when it is one of those passed over, none is noted yet and all of it is in the buffer;
// whether it did.
//
// Only a short element is looked for, and no byte is searched twice for the same end tag: a
// part of nothing but start tags must not be searched through again at each.
bool XmlScanner::noteCandidate(const char *p, const char *end)
{
    if (m_openStart.empty() || m_candidateAt >= 0)
        return false;
    const char *nameEnd = name(p + 1, end);
    if (!nameEnd || nameEnd == end)
        return false;
    const std::string_view tagName(p + 1, size_t(nameEnd - p - 1));
    if (!hasLocalName(tagName, m_repeatName))
        return false;
    const qint64 at = m_dropped + (p - m_buffer.get());
    if (tagName.size() + 3 != m_endTag.size() || m_endTag.compare(2, tagName.size(), tagName) != 0) {
        m_endTag.assign("</").append(tagName).append(">");
        m_searchedTo = -1;
    }
    const char *window = p + std::min<qint64>(end - p, kRepeatMostBytes);
    const char *from = p;
    if (m_searchedTo > at) // none found before that, none to be found that begins before this
        from = p + std::max<qint64>(0, m_searchedTo - at - qint64(m_endTag.size() - 1));
    const size_t close = from < window ? std::string_view(from, size_t(window - from)).find(m_endTag)
                                       : std::string_view::npos;
    if (close == std::string_view::npos) {
        m_searchedTo = std::max(m_searchedTo, at + (window - p));
        return false;
    }
    m_candidate.assign(p, size_t(from - p) + close + m_endTag.size());
    m_candidateAt = at;
    m_candidateDepth = m_openStart.size();
    return true;
}

// At an end tag that closed an element at the depth of the one noted, ending at `tagEnd`:
// that element is kept to be passed over when it repeats if this end tag is the one found.
void XmlScanner::keepCandidate(const char *tagEnd)
{
    const qint64 at = m_dropped + (tagEnd - m_buffer.get());
    // One whose first eight bytes come again inside it is not kept: only then can it be compared
    // at no more places than its length allows (else each start tag of such a run could begin a
    // comparison through it).
    const std::string_view bytes(m_candidate);
    if (at == m_candidateAt + qint64(bytes.size()) && bytes.size() >= sizeof(quint64) &&
        bytes.find(bytes.substr(0, sizeof(quint64)), 1) == std::string_view::npos &&
        std::find(m_repeats.begin(), m_repeats.end(), m_candidate) == m_repeats.end()) {
        quint64 head;
        std::memcpy(&head, m_candidate.data(), sizeof head);
        if (m_repeats.size() < kRepeatsKept) {
            m_repeats.push_back(m_candidate);
            m_repeatHeads.push_back(head);
        } else {
            const size_t replaced = m_nextRepeat++ % kRepeatsKept;
            m_repeats[replaced] = m_candidate;
            m_repeatHeads[replaced] = head;
        }
    }
    m_candidateAt = -1;
}

// The first attribute of the tag (in m_spans) whose name an earlier one has, or null. A few
// are compared pair by pair; a tag of thousands of attributes (the markup may take megabytes)
// is checked through a set, so it costs no more than its bytes.
const XmlScanner::Span *XmlScanner::firstDoubledAttribute() const
{
    const char *base = m_buffer.get();
    const auto nameOf = [base](const Span &s) { return std::string_view(base + s.name, size_t(s.nameEnd - s.name)); };
    constexpr size_t kComparedInPairs = 16;
    if (m_spans.size() <= kComparedInPairs) {
        for (size_t i = 0; i < m_spans.size(); ++i)
            for (size_t j = 0; j < i; ++j)
                if (nameOf(m_spans[i]) == nameOf(m_spans[j]))
                    return &m_spans[i];
        return nullptr;
    }
    std::unordered_set<std::string_view> names;
    names.reserve(m_spans.size());
    for (const Span &s : m_spans)
        if (!names.insert(nameOf(s)).second)
            return &s;
    return nullptr;
}

qint64 XmlScanner::endTag(char *p, char *end)
{
    const char *nameEnd = name(p + 2, end);
    if (!nameEnd)
        malformed(p, u"“</”后不是元素名"_s);
    const char *q = nameEnd;
    while (q < end && isSpace(*q))
        ++q;
    if (q == end)
        return 0;
    if (*q != '>')
        malformed(q, u"结束标记应以“>”结束"_s);
    const qint64 length = nameEnd - (p + 2);
    if (m_openStart.empty())
        malformed(p, u"结束标记没有对应的开始标记"_s);
    const quint32 start = m_openStart.back();
    if (qint64(m_open.size() - start) != length || !sameBytes(m_open.data() + start, p + 2, size_t(length)))
        malformed(p, u"结束标记“%1”与开始标记“%2”不一致"_s.arg(QString::fromUtf8(p + 2, length),
                                                                 QString::fromUtf8(m_open.substr(start))));
    m_openStart.pop_back();
    m_open.resize(start);
    if (m_candidateAt >= 0 && m_openStart.size() == m_candidateDepth)
        keepCandidate(q + 1);
    char *elementName = p + 2;
    elementName[length] = 0;
    if (m_end)
        m_end(m_user, elementName);
    return q + 1 - p;
}

qint64 XmlScanner::comment(char *p, char *end)
{
    const char *dashes = find(p + 4, end, "--");
    if (!dashes || end - dashes < 3)
        return 0;
    if (dashes[2] != '>')
        malformed(dashes, u"注释中不能有“--”"_s);
    checkCharacters(p + 4, dashes);
    return dashes + 3 - p;
}

qint64 XmlScanner::processingInstruction(char *p, char *end)
{
    const char *targetEnd = name(p + 2, end);
    if (!targetEnd)
        malformed(p, u"处理指令没有名称"_s);
    if (targetEnd == end)
        return 0;
    const char *close = find(targetEnd, end, "?>");
    if (!close)
        return 0;
    if (close != targetEnd && !isSpace(*targetEnd))
        malformed(targetEnd, u"处理指令的名称后缺少空白"_s);
    checkCharacters(p + 2, close);
    checkName(p + 2, targetEnd);
    const std::string_view target(p + 2, size_t(targetEnd - p - 2));
    const bool reserved = target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' &&
                          (target[2] | 0x20) == 'l';
    if (reserved) {
        if (target != "xml" || !m_declarationAllowed)
            malformed(p, u"XML 声明只能在文件的开头"_s);
        checkDeclaration(p, targetEnd, close);
    }
    return close + 2 - p;
}

// An XML declaration is a version, then perhaps an encoding and then a standalone
// declaration, each after a blank and written `name = "value"`, and nothing else:
// `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>`. `p` is its "<?xml", `from` the
// end of that and `close` its "?>".
void XmlScanner::checkDeclaration(const char *p, const char *from, const char *close)
{
    const char *q = from;
    // The value of the part `name` at q, moving q past it; none when the next part is another
    // one, or when there is none.
    const auto take = [this, &q, close](std::string_view name) -> std::optional<std::string_view> {
        const char *at = q;
        while (at < close && isSpace(*at))
            ++at;
        if (at == q || size_t(close - at) < name.size() || std::string_view(at, name.size()) != name)
            return std::nullopt;
        at += name.size();
        while (at < close && isSpace(*at))
            ++at;
        if (at == close || *at != '=')
            return std::nullopt;
        ++at;
        while (at < close && isSpace(*at))
            ++at;
        if (at == close || (*at != '"' && *at != '\''))
            malformed(at, u"XML 声明中的值缺少引号"_s);
        const char *value = at + 1;
        const auto *end = static_cast<const char *>(std::memchr(value, *at, size_t(close - value)));
        if (!end)
            malformed(at, u"XML 声明中的值缺少引号"_s);
        q = end + 1;
        return std::string_view(value, size_t(end - value));
    };
    const auto all = [](std::string_view text, auto allowed) { return std::all_of(text.begin(), text.end(), allowed); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };

    const std::optional<std::string_view> version = take("version");
    if (!version)
        malformed(p, u"XML 声明缺少版本"_s);
    // An encoding name is made of these, a letter first. XML writes a version as "1." and
    // digits; it is taken here as widely as parsers always have, as any run of them.
    const auto tokenCharacter = [&](char c) { return letter(c) || digit(c) || c == '.' || c == '_' || c == '-'; };
    if (version->empty() || !all(*version, tokenCharacter))
        malformed(p, u"XML 声明中的版本“%1”不对"_s.arg(QString::fromUtf8(version->data(), qsizetype(version->size())).left(40)));
    if (const std::optional<std::string_view> encoding = take("encoding")) {
        if (encoding->empty() || !letter(encoding->front()) || !all(*encoding, tokenCharacter))
            malformed(p, u"XML 声明中的编码名称“%1”不对"_s.arg(
                                 QString::fromUtf8(encoding->data(), qsizetype(encoding->size())).left(40)));
    }
    if (const std::optional<std::string_view> standalone = take("standalone")) {
        if (*standalone != "yes" && *standalone != "no")
            malformed(p, u"XML 声明中的 standalone 只能是 yes 或 no"_s);
    }
    while (q < close && isSpace(*q))
        ++q;
    if (q != close)
        malformed(q, u"XML 声明中有多余的内容"_s);
}

qint64 XmlScanner::characterData(char *p, char *end)
{
    if (m_openStart.empty())
        malformed(p, u"CDATA 段只能在元素之中"_s);
    char *close = const_cast<char *>(find(p + 9, end, "]]>"));
    if (!close)
        return 0;
    // Only line ends change: the section's text is taken as it stands.
    checkCharacters(p + 9, close);
    char *out = p + 9;
    for (const char *in = p + 9; in < close;) {
        if (*in == '\r') {
            *out++ = '\n';
            in += in + 1 < close && in[1] == '\n' ? 2 : 1;
        } else {
            *out++ = *in++;
        }
    }
    if (m_text && out > p + 9)
        m_text(m_user, p + 9, int(out - (p + 9)));
    return close + 3 - p;
}

} // namespace granwise::sheets

#include "Utf8Row.h"

#include <cstring>

namespace granwise {

using Type = CellValue::Type;

QString Utf8Row::qtext(int i) const
{
    const Cell &c = at(i);
    if (c.type == Type::Text || c.type == Type::Error) {
        const std::string_view utf8 = text(i);
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    }
    return cellValue(i).toText();
}

CellValue Utf8Row::cellValue(int i) const
{
    const Cell &c = at(i);
    switch (c.type) {
    case Type::Text:
    case Type::Error:
        return {c.type, 0, qtext(i)};
    default:
        return {c.type, c.number, {}};
    }
}

QVariant Utf8Row::variant(int i) const
{
    switch (at(i).type) {
    case Type::Empty:
        return {};
    case Type::Text:
    case Type::Error:
        return qtext(i);
    default:
        return at(i).number;
    }
}

bool Utf8Row::isBlank(int i) const
{
    const Cell &c = at(i);
    if (c.type == Type::Empty)
        return true;
    if (c.type != Type::Text)
        return false;
    // Most texts have a letter in the ASCII range; only one without needs QString's view of
    // what a blank is (U+3000 and the like).
    bool ascii = true;
    for (const char ch : text(i)) {
        switch (ch) {
        case ' ':
        case '\t':
        case '\n':
        case '\v':
        case '\f':
        case '\r':
            continue;
        default:
            if (static_cast<unsigned char>(ch) < 0x80)
                return false;
            ascii = false;
        }
    }
    return ascii || qtext(i).trimmed().isEmpty();
}

bool Utf8Row::isBlank() const
{
    for (int i = 0; i < size(); ++i)
        if (!isBlank(i))
            return false;
    return true;
}

void Utf8Row::setText(int i, std::string_view utf8, CellValue::Type type)
{
    m_cells[size_t(i)] = {type, quint32(utf8.size()), quint64(m_texts.size()), 0};
    if (!utf8.empty())
        m_texts.append(utf8);
}

void Utf8Row::setText(int i, const QString &text, CellValue::Type type)
{
    const QByteArray utf8 = text.toUtf8();
    setText(i, std::string_view(utf8.constData(), size_t(utf8.size())), type);
}

void Utf8Row::setCell(int i, const CellValue &cell)
{
    if (cell.type == Type::Text || cell.type == Type::Error)
        setText(i, cell.text, cell.type);
    else
        m_cells[size_t(i)] = {cell.type, 0, 0, cell.number};
}

void Utf8Row::assign(const QVector<CellValue> &cells)
{
    clear();
    resize(int(cells.size()));
    for (int i = 0; i < cells.size(); ++i)
        setCell(i, cells.at(i));
}

void Utf8Row::toCells(QVector<CellValue> &cells) const
{
    cells.resize(size());
    for (int i = 0; i < size(); ++i)
        cells[i] = cellValue(i);
}

namespace {

// How many of eight bytes have their top bit set, where no other bit is: their ones added up in
// the top byte by one multiplication (no population count needed of the processor).
int bytesMarked(quint64 tops)
{
    return int(((tops >> 7) * 0x0101010101010101ULL) >> 56);
}

} // namespace

qsizetype utf16Length(std::string_view utf8)
{
    // A unit for each byte but continuation bytes (10xxxxxx), and a second for each lead of four
    // bytes (11110xxx); eight bytes at a time, each byte's top bit telling it, the bits below
    // shifted up to it (a shift of up to three never brings in a bit of another byte's top).
    constexpr quint64 tops = 0x8080808080808080ULL;
    const char *p = utf8.data();
    const char *const end = p + utf8.size();
    qsizetype length = 0;
    for (; end - p >= 8; p += 8) {
        quint64 w;
        std::memcpy(&w, p, sizeof w);
        const quint64 continuation = w & ~(w << 1) & tops;
        const quint64 fourByteLead = w & (w << 1) & (w << 2) & (w << 3) & tops;
        length += 8 - bytesMarked(continuation) + bytesMarked(fourByteLead);
    }
    for (; p < end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        length += (byte & 0xC0) != 0x80;
        length += byte >= 0xF0;
    }
    return length;
}

} // namespace granwise

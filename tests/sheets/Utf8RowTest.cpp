#include "sheets/Utf8Row.h"
#include "store/NumberFormat.h"

#include <limits>

#include <gtest/gtest.h>

using namespace granwise;
using namespace Qt::StringLiterals;

namespace {

using Type = CellValue::Type;

// Blank as CellValue counts it: QString::trimmed()'s blanks, ASCII or not.
TEST(Utf8RowTest, ABlankCellIsTheSameAsForACellValue)
{
    const CellValue cells[] = {
        {},
        CellValue::ofText({}),
        CellValue::ofText(u" \t\r\n\v\f"_s),
        CellValue::ofText(u"\u3000\u00A0\u2003"_s),
        CellValue::ofText(u" \u3000x"_s),
        CellValue::ofText(u"库"_s),
        CellValue::ofText(u" 0 "_s),
        CellValue::ofText(u"\u200B"_s), // a zero-width space is no blank
        CellValue::ofNumber(0),
        CellValue::ofBoolean(false),
        CellValue::ofError(u" "_s),
    };
    for (const CellValue &cell : cells) {
        SCOPED_TRACE(cell.toText().toStdString());
        Utf8Row row;
        row.assign({cell});
        EXPECT_EQ(row.isBlank(0), cell.isBlank());
    }
}

TEST(Utf8RowTest, CellsComeBackAsTheyWentIn)
{
    const QVector<CellValue> cells = {
        CellValue::ofText(u"粮库 𠀀"_s), {}, CellValue::ofNumber(-1.5), CellValue::ofText({}),
        CellValue::ofBoolean(true), CellValue::ofError(u"#N/A"_s),
        CellValue::ofDateTime(QDateTime(QDate(2013, 5, 9), QTime(9, 5), Qt::UTC)),
    };
    Utf8Row row;
    row.assign({CellValue::ofText(u"先前的一行"_s)}); // the room of a row is used again
    row.assign(cells);
    QVector<CellValue> back;
    row.toCells(back);
    ASSERT_EQ(back.size(), cells.size());
    for (int i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.at(i).type, cells.at(i).type);
        EXPECT_EQ(back.at(i).number, cells.at(i).number);
        EXPECT_EQ(back.at(i).text, cells.at(i).text);
        EXPECT_EQ(row.qtext(i), cells.at(i).toText());
    }
    EXPECT_EQ(row.text(0), std::string_view("粮库 𠀀"));
    EXPECT_EQ(row.variant(1), QVariant());
    EXPECT_EQ(row.variant(2), QVariant(-1.5));
    EXPECT_EQ(row.variant(3), QVariant(u""_s));
}

TEST(Utf8RowTest, Utf16LengthCountsSurrogatePairsTwice)
{
    EXPECT_EQ(utf16Length(""), 0);
    EXPECT_EQ(utf16Length("abc"), 3);
    EXPECT_EQ(utf16Length("粮库"), 2);
    EXPECT_EQ(utf16Length("𠀀a"), 3);
    // Every mix of one- to four-byte characters, each at every place of the eight bytes read at
    // once: as many units as Qt makes of it.
    const std::string characters[] = {"a", "\xC3\xA9", "粮", "\xF0\x9F\x8C\xBE", "\xF4\x8F\xBF\xBF", "\x7F"};
    for (const std::string &first : characters)
        for (const std::string &second : characters)
            for (int before = 0; before < 12; ++before) {
                const std::string text = std::string(size_t(before), 'x') + first + second + first + "yz" + second;
                EXPECT_EQ(utf16Length(text), QString::fromUtf8(text.data(), qsizetype(text.size())).size()) << text;
            }
}

} // namespace

// A date cell shows its date; one whose serial names no date (far beyond any calendar, or no
// number at all) shows its number rather than nothing, so that no value is lost as a blank.
TEST(Utf8RowTest, ADateSerialThatNamesNoDateKeepsItsNumber)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double serial;
        QString text;
    } cases[] = {
        {40688.5, u"2011-05-25 12:00:00"_s},
        {2958465, u"9999-12-31"_s},
        {1e15, formatNumber(1e15)},
        {-1e15, formatNumber(-1e15)},
        {1e308, formatNumber(1e308)},
        {inf, formatNumber(inf)},
        {nan, formatNumber(nan)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.serial);
        const CellValue cell{CellValue::Type::DateTime, c.serial, {}};
        EXPECT_EQ(cell.toText(), c.text);
        EXPECT_FALSE(cell.toText().isEmpty());
        Utf8Row row;
        row.assign({cell});
        EXPECT_EQ(row.qtext(0), c.text);
    }
}

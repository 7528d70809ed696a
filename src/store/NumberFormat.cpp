/*
 * Converts doubles to text at 15 significant digits and back. formatNumber writes plain decimals
 * for exponents from -5 to 14, E notation beyond them, and fixed words for infinities and NaN;
 * parseNonFinite accepts exactly those words. parseNumber accepts only a signed decimal or
 * exponent form with optional surrounding whitespace, and roundTo15Digits rounds a value through
 * the same 15-digit printing.
 */
#include "NumberFormat.h"

#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace granwise {

using namespace Qt::StringLiterals;

namespace {
struct Decimal {
    bool negative = false;
    QString digits; // significant digits without trailing zeros, at least one
    int exponent = 0; // power of ten of the first digit
};

Decimal toDecimal15(double value)
{
    char buffer[40];
    // One digit before the point and 14 after makes 15 significant digits, rounded; 0.1 + 0.2
    // prints "3.00000000000000e-01".
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const QString text = QString::fromLatin1(buffer);
    Decimal d;
    int i = 0;
    if (text.at(0) == u'-') {
        d.negative = true;
        i = 1;
    }
    const int e = int(text.indexOf(u'e'));
    for (int k = i; k < e; ++k)
        if (text.at(k).isDigit())
            d.digits.append(text.at(k));
    d.exponent = text.mid(e + 1).toInt();
    // Trailing zeros go, leaving digits "3" and exponent -1 in that example.
    while (d.digits.size() > 1 && d.digits.endsWith(u'0'))
        d.digits.chop(1);
    return d;
}
} // namespace

QString formatNumber(double value)
{
    if (std::isnan(value))
        return u"NAN"_s;
    if (std::isinf(value))
        return value > 0 ? u"INF"_s : u"-INF"_s;
    if (value == 0)
        return u"0"_s;
    const Decimal d = toDecimal15(value);
    QString out = d.negative ? u"-"_s : QString();
    if (d.exponent >= -5 && d.exponent <= 14) {
        if (d.exponent < 0) {
            // Digits "3", exponent -1 give "0.3"; 0.00012 (exponent -4) gives "0.00012".
            out += u"0."_s + QString(-d.exponent - 1, u'0') + d.digits;
        } else if (d.digits.size() <= d.exponent + 1) {
            // 1500 has digits "15" and exponent 3, so two zeros are appended: "1500".
            out += d.digits + QString(d.exponent + 1 - d.digits.size(), u'0');
        } else {
            // 123.45 has digits "12345" and exponent 2: "123" + "." + "45".
            out += d.digits.left(d.exponent + 1) + u'.' + d.digits.mid(d.exponent + 1);
        }
        return out;
    }
    // 1e15 gives "1E15" and 1.5e-7 gives "1.5E-7".
    out += d.digits.left(1);
    if (d.digits.size() > 1)
        out += u'.' + d.digits.mid(1);
    out += u'E' + QString::number(d.exponent);
    return out;
}

std::optional<double> parseNumber(const QString &text)
{
    // The pattern rules out words such as "inf" or "nan", hex forms and thousands separators
    // before strtod sees the text.
    static const QRegularExpression pattern(u"^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"_s);
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    const QByteArray latin = text.trimmed().toLatin1();
    const double value = std::strtod(latin.constData(), nullptr);
    // A form that overflows, such as "1e400", is refused rather than returned as infinity.
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double numberOrZero(const QString &text)
{
    return parseNumber(text).value_or(0.0);
}

std::optional<double> parseNonFinite(const QString &text)
{
    // Compares with formatNumber's own words, so only "INF", "-INF" and "NAN" match.
    for (const double value : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()})
        if (text == formatNumber(value))
            return value;
    return std::nullopt;
}

double roundTo15Digits(double value)
{
    // Zero and non-finite values pass through unchanged.
    if (value == 0 || !std::isfinite(value))
        return value;
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    return std::strtod(buffer, nullptr);
}

} // namespace granwise

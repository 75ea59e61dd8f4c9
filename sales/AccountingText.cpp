/*
 * Converts text to the single-byte Windows-1252 code page and sets it in the fixed-width fields of
 * the accounting files. byteOf is the one mapping: code points below 0x80 and from 0xA0 to 0xFF
 * are their own byte, the rest are looked up in the table of the 0x80–0x9F row, and -1 means the
 * code page lacks them. toWindows1252Characters uses it to keep, replace or reject characters, and
 * windows1252 uses it to turn the result into bytes.
 */
#include "AccountingText.h"

#include <QList>

#include <cmath>

namespace velmora::sales {

namespace {

// 0x80-0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int byteOf(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (high[i] != 0 && high[i] == c)
            return 0x80 + i;
    return -1;
}

}  // namespace

QString toWindows1252Characters(const QString& text)
{
    QString out;
    for (char32_t c : text.toUcs4()) {
        if (byteOf(c) >= 0) {
            out += QString::fromUcs4(&c, 1);
            continue;
        }
        // The base letter of a decomposable one, when the code page has it.
        const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
        const char32_t base = decomposed.isEmpty() ? 0 : decomposed.toUcs4().front();
        // A character with no decomposition, such as "ł", normalizes to itself, so base equals c
        // and it becomes "?".
        out += base != c && base != 0 && byteOf(base) >= 0 ? QString::fromUcs4(&base, 1) : QStringLiteral("?");
    }
    return out;
}

QByteArray windows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const int b = byteOf(c);
        out += char(b >= 0 ? b : '?');
    }
    return out;
}

QString leftBlanks(const QString& text, int width)
{
    return text.left(width).leftJustified(width, u' ');
}

QString rightBlanks(const QString& text, int width)
{
    return text.left(width).rightJustified(width, u' ');
}

QString rightZeros(const QString& text, int width)
{
    return text.left(width).rightJustified(width, u'0');
}

QString amountField(double value, int width)
{
    // Rounded to cents first: 2.5 gives 250/100 = 2.5 and the field "      2.50" at width 10,
    // while -0.004 rounds to -0, which the next step turns into 0.
    double cents = std::round(value * 100) / 100;
    if (cents == 0)
        cents = 0;  // never "-0.00"
    return rightBlanks(QString::asprintf("%.2f", cents), width);
}

}  // namespace velmora::sales

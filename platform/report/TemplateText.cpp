/*
 * Turns template file bytes into text, skipping a leading UTF-8 byte-order mark, taking each
 * well-formed UTF-8 sequence as its code point and reading every other byte alone through the
 * Windows-1252 table. utf8Sequence checks one sequence at a time, and decodeTemplateBytes falls
 * back to cp1252 for a single byte only, so a bad byte never swallows the bytes after it.
 */
#include "TemplateText.h"

namespace velmora::report {
namespace {

// Windows-1252 0x80..0x9F; the five unassigned codes keep their C1 value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes 0x80..0x9F go through the table; any other byte keeps its own value as a Latin-1 code
// point, so 0xE9 gives U+00E9.
char16_t cp1252(unsigned char b)
{
    return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b);
}

bool continuation(unsigned char b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at p (0 when it is not one) and its code point.
int utf8Sequence(const unsigned char* p, qsizetype left, char32_t& cp)
{
    const unsigned char b = p[0];
    int len = 0;
    char32_t min = 0;
    // Lead bytes 0xC0, 0xC1 and 0xF5..0xFF are refused at once, since they can only begin overlong
    // or out-of-range sequences.
    if (b >= 0xC2 && b <= 0xDF) { len = 2; cp = b & 0x1F; min = 0x80; }
    else if (b >= 0xE0 && b <= 0xEF) { len = 3; cp = b & 0x0F; min = 0x800; }
    else if (b >= 0xF0 && b <= 0xF4) { len = 4; cp = b & 0x07; min = 0x10000; }
    else return 0;
    if (left < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if (!continuation(p[i]))
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 gives 0, below the 0x800 minimum), values past U+10FFFF and
    // surrogate code points.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

}  // namespace

QString decodeTemplateBytes(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    qsizetype n = bytes.size();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
        p += 3;
        n -= 3;
    }
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        if (p[i] < 0x80) {
            out.append(QChar(p[i]));
            ++i;
            continue;
        }
        char32_t cp = 0;
        const int len = utf8Sequence(p + i, n - i, cp);
        if (len == 0) {
            out.append(QChar(cp1252(p[i])));
            ++i;
            continue;
        }
        out.append(QString::fromUcs4(&cp, 1));
        i += len;
    }
    return out;
}

}  // namespace velmora::report

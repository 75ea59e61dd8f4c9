/*
 * Gathers per-column content widths for a worksheet and measures cell text. measureText walks the
 * UTF-8 bytes once, counting each well-formed sequence as one character and any other byte as one,
 * and restarts the count at each newline. The fit methods keep a running maximum per column, and
 * width turns that maximum into the stored width, adding padding and capping it.
 */
#include "ColumnWidths.h"

#include <algorithm>
#include <charconv>

namespace velmora::common {

namespace {

// A number in the default format shows at most this many characters. fitNumber and fitInteger clip
// their digit count to it and stop measuring once a column is that wide.
constexpr int generalFormatCharacters = 11;
constexpr double boldFactor = 1.1;
constexpr double padding = 1.0;      // the cell's margins, about one character
constexpr double maximumWidth = 255;  // the widest column the format allows

// True for UTF-8 continuation bytes, whose top two bits are 10.
bool continuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

}  // namespace

TextMeasure measureText(std::string_view text)
{
    TextMeasure m;
    std::size_t line = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char c = *p;
        std::size_t length = 1;
        if (c < 0x80) {
            // A newline closes the line and is not counted itself: the line's count competes for
            // the widest, and the next line starts at zero.
            if (c == '\n') {
                m.widestLine = std::max(m.widestLine, line);
                line = 0;
                ++p;
                continue;
            }
        } else {
            // Well-formed sequences only: no overlong forms, surrogates or values past U+10FFFF.
            unsigned char low = 0x80;
            unsigned char high = 0xBF;
            if (c >= 0xC2 && c <= 0xDF)
                length = 2;
            else if (c >= 0xE0 && c <= 0xEF) {
                length = 3;
                // The second-byte range narrows after E0 (A0..BF, no overlong form), ED (80..9F,
                // no surrogates), F0 (90..BF) and F4 (80..8F, nothing past U+10FFFF).
                low = c == 0xE0 ? 0xA0 : 0x80;
                high = c == 0xED ? 0x9F : 0xBF;
            } else if (c >= 0xF0 && c <= 0xF4) {
                length = 4;
                low = c == 0xF0 ? 0x90 : 0x80;
                high = c == 0xF4 ? 0x8F : 0xBF;
            } else {
                // C0, C1, F5..FF and a stray continuation byte cannot start a sequence, so each
                // counts as one character and marks the text invalid.
                m.validUtf8 = false;
                length = 1;
            }
            if (length > 1) {
                // For a truncated sequence or a bad follow byte, only the lead byte is consumed as
                // one character and scanning resumes right after it. For example, E2 41 counts as
                // two characters.
                if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high ||
                    (length > 2 && !continuation(p[2])) || (length > 3 && !continuation(p[3]))) {
                    m.validUtf8 = false;
                    length = 1;
                }
            }
        }
        ++line;
        p += length;
    }
    // The last line has no newline after it, so it is compared here.
    m.widestLine = std::max(m.widestLine, line);
    return m;
}

// A negative column count gives an empty table.
ColumnWidths::ColumnWidths(int columns) : widest_(static_cast<std::size_t>(std::max(columns, 0)), 0.0) {}

void ColumnWidths::fitCharacters(int column, std::size_t characters, bool bold)
{
    // Bold text is counted wider. For example, 10 bold characters count as 11.
    const double w = static_cast<double>(characters) * (bold ? boldFactor : 1.0);
    // The column must lie from 0 to the constructor's count minus one.
    double& widest = widest_[static_cast<std::size_t>(column)];
    widest = std::max(widest, w);
}

void ColumnWidths::fitNumber(int column, double value)
{
    double& widest = widest_[static_cast<std::size_t>(column)];
    if (widest >= generalFormatCharacters)
        return;  // nothing a number shows can be wider
    char buffer[32];
    // Without a precision, to_chars writes the shortest form that reads back as value. For
    // example, 0.1 gives "0.1", which is 3 characters.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    const auto length = static_cast<double>(std::min<std::ptrdiff_t>(r.ptr - buffer, generalFormatCharacters));
    widest = std::max(widest, length);
}

void ColumnWidths::fitInteger(int column, long long value)
{
    double& widest = widest_[static_cast<std::size_t>(column)];
    if (widest >= generalFormatCharacters)
        return;
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    const auto length = static_cast<double>(std::min<std::ptrdiff_t>(r.ptr - buffer, generalFormatCharacters));
    widest = std::max(widest, length);
}

std::optional<double> ColumnWidths::width(int column) const
{
    // at() throws std::out_of_range for a column outside the constructor's count.
    const double widest = widest_.at(static_cast<std::size_t>(column));
    if (widest <= 0)
        return std::nullopt;
    // Examples: a widest value of 12 gives 13, and 300 gives 255.
    return std::min(widest + padding, maximumWidth);
}

}  // namespace velmora::common

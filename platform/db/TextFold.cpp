/*
 * Folds UTF-8 text byte by byte: ASCII capitals become lower case, and a two-byte character led by
 * 0xC3 is replaced by the single letter its table entry gives; every other byte is copied.
 */
#include "TextFold.h"

namespace velmora::db {

namespace {

// The base letter of U+00C0 .. U+00FF; 0 where the character has none (×, ÷) and is kept.
constexpr char latin1Base[64] = {
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // À..Ï
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   's',  // Ð..ß
    'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',  // à..ï
    'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 0,   'y',  // ð..ÿ
};

}  // namespace

std::string foldText(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c - 'A' + 'a');
        } else if (c == 0xC3 && i + 1 < s.size()) {
            // Indexed by the second byte minus 0x80; on a zero entry only the lead byte is copied
            // here and the second byte follows on the next step.
            const unsigned char next = static_cast<unsigned char>(s[i + 1]);
            if (next >= 0x80 && next <= 0xBF && latin1Base[next - 0x80]) {
                out += latin1Base[next - 0x80];
                ++i;
            } else {
                out += s[i];
            }
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace velmora::db

#pragma once

#include <string>
#include <string_view>

namespace velmora::db {

// Text as the server's utf8mb4_general_ci collation weighs it, so that comparing or ordering folded
// text gives the server's answer: case and the accents of Latin letters do not count ("Camión" =
// "CAMION", "ß" = "s"), nor does case in other scripts ("Ω" = "ω"); every character outside the
// basic plane weighs the same. Trailing blanks still count here: comparisons drop them
// (withoutTrailingBlanks), LIKE does not.
std::string foldText(std::string_view utf8);

// The collation pads with blanks: 'a ' = 'a' and sorts with it.
std::string_view withoutTrailingBlanks(std::string_view text);

}  // namespace velmora::db

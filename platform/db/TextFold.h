#pragma once

#include <string>
#include <string_view>

namespace velmora::db {

// Text as the server's general collation compares it: without regard to case or to the accents of
// Latin letters ("Camión" = "CAMION", "ñ" = "n"). Other characters are kept as they are.
std::string foldText(std::string_view utf8);

}  // namespace velmora::db

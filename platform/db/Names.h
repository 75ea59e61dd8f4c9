#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace velmora::db {

// Column names ignore case, as the server's do.
inline bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace velmora::db

#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::db {

// Column names ignore case, as the server's do.
inline bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// A list of field names as queries, links and pickers take them ("Idempresa;id"): split at the
// semicolons, blanks around each name dropped, empty names skipped.
std::vector<std::string> splitFieldList(std::string_view list);

}  // namespace velmora::db

#pragma once

#include <string>
#include <string_view>

namespace velmora::db {

// Adds a condition to a SELECT where the server expects it: AND-ed to a WHERE of the statement's
// own level, or as a new WHERE before GROUP BY / HAVING / ORDER BY / LIMIT. Quotes, comments and
// sub-queries in parentheses are stepped over.
std::string addCondition(std::string_view statement, std::string_view condition);

}  // namespace velmora::db

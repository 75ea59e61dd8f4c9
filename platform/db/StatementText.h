#pragma once

#include <string>
#include <string_view>

namespace velmora::db {

// Adds a condition to a SELECT where the server expects it: AND-ed to the WHERE of the statement's
// own level, or as a new WHERE before GROUP BY / HAVING / ORDER BY / LIMIT / FOR UPDATE, and before
// any trailing comment or semicolon. Quotes, comments and parenthesised sub-queries are stepped
// over. A UNION is wrapped as a derived table so the condition applies to all of it.
std::string addCondition(std::string_view statement, std::string_view condition);

}  // namespace velmora::db

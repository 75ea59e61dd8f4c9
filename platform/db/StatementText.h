#pragma once

#include <string>
#include <string_view>

namespace velmora::db {

// Adds a condition to a SELECT where the server expects it: AND-ed to the WHERE of the statement's
// own level, or as a new WHERE before GROUP BY / HAVING / ORDER BY / LIMIT / FOR UPDATE, and before
// any trailing comment or semicolon. Quotes, comments and parenthesised sub-queries are stepped
// over. A UNION is wrapped as a derived table so the condition applies to all of it.
std::string addCondition(std::string_view statement, std::string_view condition);

// The statement locks the rows it reads (FOR UPDATE, LOCK IN SHARE MODE): held until it ends.
bool locksRows(std::string_view statement);

// The statement ordered first by `term` ("3 desc"), then by its own ORDER BY, which then only
// decides among rows that tie. Empty when that would change which rows it returns (a LIMIT) or
// cannot be said at its end (a UNION).
std::string withLeadingOrder(std::string_view statement, std::string_view term);

}  // namespace velmora::db

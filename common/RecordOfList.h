#pragma once

#include <initializer_list>
#include <string_view>

namespace velmora::db {
class DataSource;
class Query;
}  // namespace velmora::db

namespace velmora::common {

// A record query that shows the current row of a list by a master link is detached from the list
// while its record is added or edited, so that moving in the list neither saves it half-typed nor
// shows another. Detached, it holds just the row it showed: the whole table read as far as that
// row, and every row read before a new one is appended, would be a wait on a long table.
void detachFromList(db::Query& record);

// Follows the list again: `statement` is the record's own, without the list's condition.
void followListAgain(db::Query& record, std::string_view statement, db::DataSource& list,
                     std::string_view masterFields, std::string_view detailFields);

// After `record` was saved: the list's current row is that record (the same values in `fields`,
// its key and what the list is ordered by, as the list read them before the save), so the record
// keeps its place and the list needs only that row read again (`refreshRecord`), not a re-read
// from its top that looks for the record row by row.
bool keepsItsPlace(const db::Query& list, const db::Query& record, std::initializer_list<const char*> fields);

}  // namespace velmora::common

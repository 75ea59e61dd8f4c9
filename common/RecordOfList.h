#pragma once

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

}  // namespace velmora::common

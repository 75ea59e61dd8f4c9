#pragma once

#include <optional>
#include <string_view>

namespace velmora::db {
class Query;
}

namespace velmora::common {

enum class NextIdStatement {
    MaxPlusOne,     // "select max(id)+1 from " table
    MaxOfIdPlusOne, // "select max(id+1) from " table " " (customers, companies)
};

// The largest id of the whole table (every company) plus one, read through qaux; an empty table
// gives no value (the master screens read it as 0). Proposed, not reserved: the table's key refuses
// a duplicate when the row is saved.
std::optional<long long> nextIdentifier(db::Query& qaux, std::string_view table,
                         NextIdStatement statement = NextIdStatement::MaxPlusOne);

}  // namespace velmora::common

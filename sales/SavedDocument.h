#pragma once

#include "platform/db/Value.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora::db {
class Query;
}

namespace velmora::sales {

// After a new or renumbered document is saved and its list read again, the document stays the
// current one: its lines are typed next. A list that leaves it out (a customer's documents, the
// listing's choice of dates or customer) is read again without that filter, from `unfiltered`,
// instead of showing another document in its place, where the lines would then go.
void keepSavedDocumentCurrent(db::Query& list, std::string_view keyFields, const std::vector<db::Value>& key,
                              const std::string& unfiltered);

}  // namespace velmora::sales

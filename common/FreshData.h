#pragma once

#include <vector>

namespace velmora::db {
class Query;
}

namespace velmora::common {

// A screen's FormShow: closes the queries, then opens them again in the order given, so every
// opening of a screen reads current data.
void freshData(const std::vector<db::Query*>& queries);

}  // namespace velmora::common

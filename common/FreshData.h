#pragma once

#include <initializer_list>

namespace velmora::db {
class Query;
}

namespace velmora::common {

// A screen's FormShow: closes the queries, then opens them again in the order given, so every
// opening of a screen reads current data.
void freshData(std::initializer_list<db::Query*> queries);

}  // namespace velmora::common

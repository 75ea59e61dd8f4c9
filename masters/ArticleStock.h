#pragma once

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::masters {

// Every article of every company gets as stock the sum of the remaining stock of its company's
// receipt lines that carry its code (no value when it has none). One statement the server runs.
void recomputeArticleStock(db::Connection& connection);
const std::string& articleStockStatement();

}  // namespace velmora::masters

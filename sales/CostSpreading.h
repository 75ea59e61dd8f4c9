#pragma once

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::sales {

// Spreads a delivery note's transport cost over its lines that carry a lot, in proportion to their
// quantity, and its commission percent over every line's total, into the lines' cost columns. The
// company's commission and transport lines get neither. A transport cost of 0, or no quantity
// with a lot, leaves the earlier transport shares in place; the commission is always rewritten.
void spreadNoteCosts(db::Connection& connection, long long company, const std::string& serie, long long note,
                     double transportCost, double commissionPercent);

}  // namespace velmora::sales

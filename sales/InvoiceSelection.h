#pragma once

#include "platform/db/Date.h"

#include <optional>
#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::sales {

// Which invoices the listing shows: both days included, optionally one tax id (every invoice that
// carries it, of any customer record) and one destination name.
struct InvoiceSelection {
    db::Date from;
    db::Date to;
    std::optional<std::string> nif;
    std::optional<std::string> destination;
    std::optional<long long> company;  // the listing shows every company's
};

// " where fecha>='2021/3/5' and fecha<='…'" and the conditions chosen, every value quoted.
std::string selectionClause(db::Connection& connection, const InvoiceSelection& selection);
// The listing's invoices, series descending and highest number first.
std::string invoiceListStatement(db::Connection& connection, const InvoiceSelection& selection);

}  // namespace velmora::sales

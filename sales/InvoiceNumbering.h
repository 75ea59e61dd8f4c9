#pragma once

#include <optional>
#include <string>

namespace velmora::db {
class Connection;
class Query;
}  // namespace velmora::db

namespace velmora::sales {

// The number the next invoice of a company's series takes (`num_factura`); nothing when the company
// has no such series.
std::optional<long long> nextInvoiceNumber(db::Connection& connection, long long company, const std::string& serie);

// Saves the invoice header being added or edited and sets its series counter to the highest
// invoice number of the company and series plus one, as one transaction under the series row's
// lock, so that two PCs saving at once never leave the counter behind. A new invoice still
// carrying the number its series proposed (`proposedNumber`) takes the counter's number as it is
// now, past any number an invoice already holds, so two PCs saving at once both succeed with
// numbers of their own. A number the user typed that another invoice already has is refused with a
// message saying so; the header then stays as typed.
void saveInvoiceHeader(db::Query& facturas, std::optional<long long> proposedNumber = std::nullopt);

}  // namespace velmora::sales

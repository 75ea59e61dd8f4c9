#pragma once

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::sales {

// Every change that delivery notes make to a stored invoice (adding one, taking one out) passes
// through here first, inside the change's transaction: the invoice's row is locked until the change
// commits, so a deletion or a renumbering by another PC waits for it, and an invoice that is gone
// is refused with a message instead of collecting lines without a header. Rules about which
// invoices may still change belong here too.
void lockInvoiceForChange(db::Connection& connection, long long company, const std::string& serie, long long invoice);

}  // namespace velmora::sales

#pragma once

#include "verifactu/Chain.h"

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu::sending {

// Corrects a record the agency rejected or accepted with errors the way its rules say: a new record
// of the same kind for the same invoice, marked as a correction ("subsanación", and whether the
// earlier one was rejected), joins the chain and goes out with the next message; the sent record
// stays as it was. An "alta" takes the customer's tax id and name as the customer's record has them
// now (the usual error). Answers the new record's id; refuses a record that needs no correction or
// was corrected already. One unit of work.
long long correctRecord(db::Connection& connection, long long registro, const Clock& clock = {});

}  // namespace velmora::verifactu::sending

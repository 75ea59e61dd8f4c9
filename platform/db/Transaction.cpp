#include "Transaction.h"

#include "Connection.h"

namespace velmora::db {

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    connection_.execute("start transaction");
}

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        connection_.execute("rollback");
    } catch (...) {
        // Already unwinding from the real error; a lost connection rolls back on its own.
    }
}

void Transaction::commit()
{
    connection_.execute("commit");
    open_ = false;
}

}  // namespace velmora::db

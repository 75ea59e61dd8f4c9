#include "Transaction.h"

#include "Connection.h"
#include "DbError.h"

namespace velmora::db {

Transaction::Transaction(Connection& connection) : connection_(connection)
{
    outermost_ = connection_.transactionDepth_ == 0;
    if (outermost_) {
        // "start transaction" inside an open one would silently commit it: nested guards join instead.
        connection_.execute("start transaction");
        connection_.transactionFailed_ = false;
    }
    generation_ = connection_.generation();
    ++connection_.transactionDepth_;
}

Transaction::~Transaction()
{
    if (!open_ || generation_ != connection_.generation())  // lost with its connection: nothing to undo
        return;
    --connection_.transactionDepth_;
    if (!outermost_) {
        connection_.transactionFailed_ = true;
        return;
    }
    try {
        connection_.execute("rollback");
    } catch (...) {
        // Already unwinding from the real error; a lost connection rolls back on its own.
    }
}

void Transaction::commit()
{
    if (!open_)
        return;
    if (generation_ != connection_.generation()) {
        open_ = false;
        throw DbError(0, notDoneMessage(), {}, DbErrorKind::NotDone);
    }
    if (!outermost_) {
        open_ = false;
        --connection_.transactionDepth_;
        return;
    }
    if (connection_.transactionFailed_) {
        open_ = false;
        --connection_.transactionDepth_;
        connection_.execute("rollback");
        throw DbError(0, "La operación no se ha guardado: uno de sus pasos falló y se ha deshecho todo");
    }
    open_ = false;
    try {
        connection_.execute("commit");
    } catch (...) {
        if (generation_ == connection_.generation())  // refused (a cluster conflict): rolled back
            --connection_.transactionDepth_;
        throw;
    }
    --connection_.transactionDepth_;
}

}  // namespace velmora::db

/*
 * Deletes a master record only after checking, in one transaction, that no referrer still names
 * it.
 */
#include "RemoveUnlessUsed.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace velmora::masters {

void removeUnlessUsed(db::Query& q, const std::vector<Referrer>& referrers, const std::vector<db::Value>& key,
                      const QString& what)
{
    // A closed, empty or unsaved record skips the check and the transaction: no stored row exists
    // to be named.
    if (!q.active() || q.isEmpty() || q.state() == db::DataSetState::Insert)
        return q.remove();
    db::Transaction transaction(q.connection());
    refuseWhileNamed(what, rowsNaming(q.connection(), referrers, key));
    q.remove();
    transaction.commit();
}

}  // namespace velmora::masters

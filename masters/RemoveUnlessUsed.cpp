#include "RemoveUnlessUsed.h"

#include "platform/ui/UserDialogs.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

namespace velmora::masters {

bool removeUnlessUsed(db::Query& q, const std::string& countSql, const QString& refusal)
{
    if (!q.active() || q.isEmpty() || q.state() == db::DataSetState::Insert) {
        q.remove();  // nothing stored to protect: an unsaved record is only discarded
        return true;
    }
    db::Transaction transaction(q.connection());
    const long long users = std::stoll(q.connection().scalar(countSql + " lock in share mode").value_or("0"));
    if (users > 0) {
        ui::UserDialogs::current().showMessage(refusal.arg(users));
        return false;
    }
    q.remove();
    transaction.commit();
    return true;
}

}  // namespace velmora::masters

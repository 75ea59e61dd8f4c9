/*
 * Gives the current company's id from the shared company query, opening it when closed and
 * answering 0 when it has no rows.
 */
#include "Session.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace velmora::common {

long long companyInUse(db::Query& qempresas)
{
    if (!qempresas.active())
        qempresas.open();
    if (qempresas.isEmpty())
        return 0;
    return qempresas.fieldByName("id").asInteger();
}

}  // namespace velmora::common

/*
 * Closes every query before reopening any, in list order; each pointer must be non-null.
 */
#include "FreshData.h"

#include "platform/db/Query.h"

namespace velmora::common {

void freshData(const std::vector<db::Query*>& queries)
{
    for (db::Query* q : queries)
        q->close();
    for (db::Query* q : queries)
        q->open();
}

}  // namespace velmora::common

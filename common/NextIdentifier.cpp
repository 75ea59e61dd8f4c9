/*
 * Reads a table's largest id plus one through the auxiliary query, which is closed and reopened
 * with one of two statement forms.
 */
#include "NextIdentifier.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <string>

namespace velmora::common {

std::optional<long long> nextIdentifier(db::Query& qaux, std::string_view table, NextIdStatement statement)
{
    qaux.close();
    const std::string name(table);
    qaux.setSql(statement == NextIdStatement::MaxPlusOne ? "select max(id)+1 from " + name
                                                         : "select max(id+1) from " + name + " ");
    qaux.open();
    const db::Field& next = qaux.field(0);
    // max over no rows is null, so an empty table yields no value rather than 1.
    if (next.isNull())
        return std::nullopt;
    return next.asInteger();
}

}  // namespace velmora::common

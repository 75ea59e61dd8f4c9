#pragma once

#include "InUse.h"

#include <QString>

#include <vector>

namespace velmora::db {
class Query;
}

namespace velmora::masters {

// Deletes the current record of `q` unless rows of `referrers` still name it by `key`; then the
// refusal ("No se puede borrar <what>: todavía tiene 2 familias.") is thrown and nothing is deleted.
// The count locks what it reads and the delete follows in the same transaction, so another PC
// cannot add a user of the record in between. A record being added is only discarded.
void removeUnlessUsed(db::Query& q, const std::vector<Referrer>& referrers, const std::vector<db::Value>& key,
                      const QString& what);

}  // namespace velmora::masters

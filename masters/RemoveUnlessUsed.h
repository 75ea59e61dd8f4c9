#pragma once

#include <QString>

#include <string>

namespace velmora::db {
class Query;
}

namespace velmora::masters {

// Deletes the current record of `q` unless `countSql` (a "select count(*) …" of the rows that still
// name it) finds any; then `refusal`, with %1 for the count, is shown and nothing is deleted. The
// count locks what it reads and the delete follows in the same transaction, so another PC cannot add
// a user of the record in between. Answers whether the record was deleted.
bool removeUnlessUsed(db::Query& q, const std::string& countSql, const QString& refusal);

}  // namespace velmora::masters

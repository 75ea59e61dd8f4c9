#pragma once

#include "platform/db/Value.h"

#include <string>
#include <vector>

namespace velmora::db {
class Query;
}

namespace velmora::sales {

// A document just saved, by the fields of the list that name it and their values.
struct SavedDocument {
    std::vector<std::string> fields;  // "idempresa", "serie", "id"
    std::vector<db::Value> values;
};

// After a new or renumbered document is saved and its list read again, the document stays the
// current one: its lines are typed next. A list whose statement leaves it out (the listing's choice,
// another series) is read from `statement` instead; a record filter that leaves it out (a
// customer's documents) is widened to take it in as well. Answers false when it is not found even
// so (another PC deleted it meanwhile).
bool keepSavedDocumentCurrent(db::Query& list, const SavedDocument& saved, const std::string& statement);

}  // namespace velmora::sales

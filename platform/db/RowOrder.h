#pragma once

#include "RowStore.h"

#include <string>
#include <vector>

namespace velmora::db {

// The key a row is sorted by in memory: a number for numeric fields, folded text otherwise.
struct SortKey {
    bool null = true;
    double number = 0;
    std::string text;
};

// Orders `rows` by `keys` (one per row, same order). NULL comes first ascending and last descending;
// rows with equal keys keep the order they had.
void orderRows(std::vector<RowStore::RowId>& rows, std::vector<SortKey> keys, bool numeric, bool ascending);

}  // namespace velmora::db

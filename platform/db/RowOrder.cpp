/*
 * Sorts a list of indices by the keys with a stable sort, then rebuilds rows in that order.
 * Descending swaps the arguments of less, which is why NULL, lowest ascending, ends last.
 */
#include "RowOrder.h"

#include <algorithm>
#include <numeric>

namespace velmora::db {

void orderRows(std::vector<RowStore::RowId>& rows, std::vector<SortKey> keys, bool numeric, bool ascending)
{
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    auto less = [&](const SortKey& a, const SortKey& b) {
        // Two NULLs compare equal and keep their order.
        if (a.null || b.null)
            return a.null && !b.null;
        return numeric ? a.number < b.number : a.text < b.text;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        return ascending ? less(keys[x], keys[y]) : less(keys[y], keys[x]);
    });
    std::vector<RowStore::RowId> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : order)
        sorted.push_back(rows[i]);
    rows = std::move(sorted);
}

}  // namespace velmora::db

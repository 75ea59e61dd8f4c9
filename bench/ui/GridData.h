#pragma once

#include "platform/db/ConnectionSettings.h"

#include <string>

namespace velmora::bench {

// The grid table: 200,000 invoice-like rows × 21 mixed columns, times VELMORA_BENCH_SCALE (default 1).
// Each scale has a table of its own, named by its row count.
struct GridScale {
    long rows;
    std::string table() const { return "grid_" + std::to_string(rows); }
};

GridScale gridScale();

// The environment's server with the bench database (VELMORA_BENCH_DB, default velmora_bench).
db::ConnectionSettings gridSettings();

// Makes the table unless an earlier finished run left it (the bench database's table of finished
// tables says so); INSERT … SELECT from the server's sequence tables.
void prepareGridData();

}  // namespace velmora::bench

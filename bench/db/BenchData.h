#pragma once

#include "platform/db/ConnectionSettings.h"

#include <string>

namespace velmora::bench {

// Sizes of the bench tables: the volumes the program must stay fast at, times VELMORA_BENCH_SCALE
// (default 1), so a quick run can use 0.1. Each scale has tables of its own, named by their row
// counts.
struct BenchScale {
    long wideRows;      // 200,000 × 40 mixed columns
    int masters;        // 1,000 masters …
    long detailRows;    // … over 1,000,000 detail rows
    std::string wideTable() const { return "wide_" + std::to_string(wideRows); }
    std::string masterTable() const { return "master_" + std::to_string(masters); }
    std::string detailTable() const { return "detail_" + std::to_string(detailRows); }
};

BenchScale benchScale();

// The environment's server with the bench database (VELMORA_BENCH_DB, default velmora_bench), never
// the application's own.
db::ConnectionSettings benchSettings();

// Creates the bench database and this scale's tables unless an earlier finished run left them (a
// table of finished tables and their row counts says so); generation is INSERT … SELECT from the
// server's sequence tables, a few seconds for a million rows.
void prepareBenchData();

}  // namespace velmora::bench

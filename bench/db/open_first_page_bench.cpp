// A 200,000 × 40 list opened and its first 50 rows read, as a screen shows it. The baseline reads
// the same statement's first 50 rows as they arrive and nothing more. Opening waits for the first
// page of the list, not for the whole of it.
#include "BenchData.h"
#include "RawMysql.h"
#include "Readers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace velmora::bench {

namespace {

constexpr int firstPage = 50;

void OpenFirstPage(benchmark::State& state)
{
    const BenchScale s = benchScale();
    db::Connection c(benchSettings());
    for (auto _ : state) {
        auto q = std::make_unique<db::Query>(c, "wide");
        q->setSql("select * from " + s.wideTable());
        q->open();
        Checksum sum;
        readRows(*q, 0, firstPage, sum);
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        q.reset();
        state.ResumeTiming();
    }
}

void OpenFirstPage_baseline(benchmark::State& state)
{
    const BenchScale s = benchScale();
    RawMysql m(benchSettings());
    for (auto _ : state) {
        readFirstRows(state, m, "select * from " + s.wideTable(), firstPage);
    }
}

}  // namespace

BENCHMARK(OpenFirstPage)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFirstPage_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace velmora::bench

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
        const std::vector<db::Field*>& fields = q->fields();
        for (int row = 0; row < firstPage && row < q->fetchedCount(); ++row) {
            db::Query::Peek at(*q, row);
            for (const db::Field* f : fields)
                readField(*f, sum);
        }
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
        MYSQL_RES* res = m.useResult("select * from " + s.wideTable());
        const unsigned int count = mysql_num_fields(res);
        const MYSQL_FIELD* fields = mysql_fetch_fields(res);
        std::vector<Kind> kinds;
        for (unsigned int i = 0; i < count; ++i)
            kinds.push_back(kindOf(fields[i]));
        Checksum sum;
        for (int row = 0; row < firstPage; ++row) {
            MYSQL_ROW r = mysql_fetch_row(res);
            if (!r)
                break;
            const unsigned long* lengths = mysql_fetch_lengths(res);
            for (unsigned int i = 0; i < count; ++i)
                if (r[i])
                    readRaw(kinds[i], r[i], lengths[i], sum);
        }
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        mysql_free_result(res);  // reads the rest: not part of showing the first page
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(OpenFirstPage)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenFirstPage_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace velmora::bench

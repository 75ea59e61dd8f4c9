// Open a 200,000 × 40 query and read every field of every row.
#include "BenchData.h"
#include "RawMysql.h"
#include "Readers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace velmora::bench {

namespace {

// Opens the wide query, then walks every row with first, eof and next, converting every field
// through readField. The check afterwards confirms the row count and the 40 columns that makeWide
// creates.
void OpenWalk200k(benchmark::State& state)
{
    const BenchScale s = benchScale();
    db::Connection c(benchSettings());
    for (auto _ : state) {
        db::Query q(c, "wide");
        q.setSql("select * from " + s.wideTable());
        q.open();
        Checksum sum;
        const std::vector<db::Field*>& fields = q.fields();
        for (q.first(); !q.eof(); q.next())
            for (const db::Field* f : fields)
                readField(*f, sum);
        benchmark::DoNotOptimize(sum);
        if (q.recordCount() != s.wideRows || fields.size() != 40)
            state.SkipWithError("the wide table is not what the generator makes");
    }
    // Set once after the loop, so it reports wideRows for the run.
    state.counters["rows"] = static_cast<double>(s.wideRows);
}

// Stores the whole result on the client, types its columns once, then converts every non-null
// value by that type. A null is skipped, so it adds nothing to the checksum.
void OpenWalk200k_baseline(benchmark::State& state)
{
    const BenchScale s = benchScale();
    RawMysql m(benchSettings());
    for (auto _ : state) {
        MYSQL_RES* res = m.storeResult("select * from " + s.wideTable());
        const unsigned int count = mysql_num_fields(res);
        const MYSQL_FIELD* fields = mysql_fetch_fields(res);
        // Column types are looked up once per result, not once per value.
        std::vector<Kind> kinds;
        for (unsigned int i = 0; i < count; ++i)
            kinds.push_back(kindOf(fields[i]));
        Checksum sum;
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* lengths = mysql_fetch_lengths(res);
            for (unsigned int i = 0; i < count; ++i)
                if (row[i])
                    readRaw(kinds[i], row[i], lengths[i], sum);
        }
        benchmark::DoNotOptimize(sum);
        mysql_free_result(res);
    }
    state.counters["rows"] = static_cast<double>(s.wideRows);
}

}  // namespace

BENCHMARK(OpenWalk200k)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(OpenWalk200k_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace velmora::bench

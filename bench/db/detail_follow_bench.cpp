// A detail query following 1,000 master moves over a 1,000,000-row detail table; every move must
// bring that master's rows and no others.
#include "BenchData.h"
#include "RawMysql.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>

#include <charconv>

namespace velmora::bench {

namespace {

// Links the detail query to the master through setMaster on id and idmaster, then moves the master
// a thousand times per iteration. After each move it sums the detail's total column and counts its
// rows.
void DetailFollow1000(benchmark::State& state)
{
    const BenchScale s = benchScale();
    db::Connection c(benchSettings());
    db::Query master(c, "master");
    master.setSql("select * from " + s.masterTable() + " order by id");
    db::DataSource dsmaster(&master);
    db::Query detail(c, "detail");
    detail.setSql("select * from " + s.detailTable() + " order by id");
    detail.setMaster(dsmaster, "id", "idmaster");
    master.open();
    detail.open();
    const db::Field& total = detail.fieldByName("total");
    for (auto _ : state) {
        long fetched = 0;
        double sum = 0;
        // One pass visits every master once, wrapping from the last record back to the first.
        for (int move = 0; move < s.masters; ++move) {
            master.setRecNo(master.recNo() % master.recordCount() + 1);  // 2, 3 … 1000, 1
            for (detail.first(); !detail.eof(); detail.next())
                sum += total.asFloat();
            fetched += detail.recordCount();
        }
        benchmark::DoNotOptimize(sum);
        // Each master owns exactly detailRows / masters rows, so the per-move counts add up to
        // detailRows only if the moves together brought the right number of rows.
        if (fetched != s.detailRows)
            state.SkipWithError("the detail did not hold exactly its master's rows");
    }
    state.counters["moves"] = s.masters;
}

// Does the same work by hand: one stored select per master id from 1 to masters, filtered by
// idmaster.
void DetailFollow1000_baseline(benchmark::State& state)
{
    const BenchScale s = benchScale();
    RawMysql m(benchSettings());
    for (auto _ : state) {
        long fetched = 0;
        double sum = 0;
        for (int id = 1; id <= s.masters; ++id) {
            MYSQL_RES* res = m.storeResult("select * from " + s.detailTable() + " where idmaster=" +
                                           std::to_string(id) + " order by id");
            const unsigned int count = mysql_num_fields(res);
            const MYSQL_FIELD* fields = mysql_fetch_fields(res);
            unsigned int column = 0;
            // Finds the index of the total column by name once for each result.
            while (column < count && std::string(fields[column].name) != "total")
                ++column;
            while (MYSQL_ROW row = mysql_fetch_row(res)) {
                const unsigned long* lengths = mysql_fetch_lengths(res);
                double v = 0;
                // A null total adds 0. If from_chars fails, v keeps its 0 as well.
                if (row[column])
                    std::from_chars(row[column], row[column] + lengths[column], v);
                sum += v;
            }
            fetched += static_cast<long>(mysql_num_rows(res));
            mysql_free_result(res);
        }
        benchmark::DoNotOptimize(sum);
        if (fetched != s.detailRows)
            state.SkipWithError("the per-master selects did not cover the detail table");
    }
    state.counters["moves"] = s.masters;
}

}  // namespace

BENCHMARK(DetailFollow1000)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(DetailFollow1000_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace velmora::bench

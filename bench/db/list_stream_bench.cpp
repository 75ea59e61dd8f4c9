// A 200,000 × 40 list read as far as each action needs: its last row (Ctrl+End), a title-click
// sort, and one record read again after a change (a document's totals after a line is posted),
// each against the bare C API doing the least the action needs.
#include "BenchData.h"
#include "RawMysql.h"
#include "Readers.h"

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace velmora::bench {

namespace {

constexpr int firstPage = 50;

// Ctrl+End: the list opened, then its last row read.
void ListLast(benchmark::State& state)
{
    const BenchScale s = benchScale();
    db::Connection c(benchSettings());
    for (auto _ : state) {
        auto q = std::make_unique<db::Query>(c, "wide");
        q->setSql("select * from " + s.wideTable());
        q->open();
        q->last();
        Checksum sum;
        readRows(*q, q->position() - firstPage + 1, firstPage, sum);
        benchmark::DoNotOptimize(sum);
        if (q->recNo() != s.wideRows)
            state.SkipWithError("not on the last row");
        state.PauseTiming();
        q.reset();
        state.ResumeTiming();
    }
}

// Fetching the whole list, reading the last page of it.
void ListLast_baseline(benchmark::State& state)
{
    const BenchScale s = benchScale();
    RawMysql m(benchSettings());
    for (auto _ : state) {
        MYSQL_RES* res = m.storeResult("select * from " + s.wideTable());
        mysql_data_seek(res, mysql_num_rows(res) - firstPage);
        Checksum sum;
        readRawRows(res, firstPage, sum);
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        mysql_free_result(res);
        state.ResumeTiming();
    }
}

// A title click on a text column of the open list, and the first rows in that order read.
void ListTitleSort(benchmark::State& state)
{
    const BenchScale s = benchScale();
    db::Connection c(benchSettings());
    bool descending = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto q = std::make_unique<db::Query>(c, "wide");
        q->setSql("select * from " + s.wideTable());
        q->open();
        state.ResumeTiming();
        q->sortBy("t3", descending);
        q->first();
        Checksum sum;
        readRows(*q, 0, firstPage, sum);
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        q.reset();
        descending = !descending;
        state.ResumeTiming();
    }
}

// The server's ORDER BY, first rows read.
void ListTitleSort_baseline(benchmark::State& state)
{
    const BenchScale s = benchScale();
    RawMysql m(benchSettings());
    bool descending = false;
    for (auto _ : state) {
        readFirstRows(state, m, "select * from " + s.wideTable() + " order by t3" + (descending ? " desc" : ""), firstPage);
        descending = !descending;
    }
}

// One record of the open list read again by its key, the list staying as it is.
void RecordRefresh(benchmark::State& state)
{
    const BenchScale s = benchScale();
    db::Connection c(benchSettings());
    db::Query q(c, "wide");
    q.setSql("select * from " + s.wideTable());
    q.open();
    q.setRecNo(100);
    for (auto _ : state) {
        q.refreshRecord();
        Checksum sum;
        readRows(q, q.position(), 1, sum);
        benchmark::DoNotOptimize(sum);
    }
}

void RecordRefresh_baseline(benchmark::State& state)
{
    const BenchScale s = benchScale();
    RawMysql m(benchSettings());
    for (auto _ : state) {
        MYSQL_RES* res = m.storeResult("select * from " + s.wideTable() + " where id=100");
        Checksum sum;
        readRawRows(res, 1, sum);
        benchmark::DoNotOptimize(sum);
        mysql_free_result(res);
    }
}

// The whole list read again on the same record (what a screen did after each change), to first
// rows shown; against the same statement's first rows.
void ListRefresh(benchmark::State& state)
{
    const BenchScale s = benchScale();
    db::Connection c(benchSettings());
    db::Query q(c, "wide");
    q.setSql("select * from " + s.wideTable());
    q.open();
    q.setRecNo(100);
    for (auto _ : state) {
        q.refresh();
        Checksum sum;
        readRows(q, 0, firstPage, sum);
        benchmark::DoNotOptimize(sum);
    }
}

void ListRefresh_baseline(benchmark::State& state)
{
    const BenchScale s = benchScale();
    RawMysql m(benchSettings());
    for (auto _ : state) {
        readFirstRows(state, m, "select * from " + s.wideTable(), firstPage);
    }
}

}  // namespace

BENCHMARK(ListLast)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListLast_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListTitleSort)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListTitleSort_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RecordRefresh)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RecordRefresh_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListRefresh)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListRefresh_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace velmora::bench

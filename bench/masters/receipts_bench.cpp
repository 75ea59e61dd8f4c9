// Opening the goods-receipt screen on the articles bench's receipts (100,000 at scale 1, each
// listed with its supplier's short name): timed against reading the same list on the bare C API.
#include "ArticleData.h"

#include "common/Session.h"
#include "purchasing/entradas.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include "bench/db/RawMysql.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace velmora::bench {

namespace {

// The screen made, shown (list, header, lines, pickers) and painted once, as the user waits for it.
void ReceiptsOpen(benchmark::State& state)
{
    timeOpening<purchasing::Tfentradas>(state, [](auto& screen) -> db::Query& { return screen.qentradas; });
    state.counters["receipts"] = static_cast<double>(articleScale().lines / 10);
}

// The least the same list needs: the joined statement read whole.
void ReceiptsOpen_baseline(benchmark::State& state)
{
    RawMysql m(articleSettings());
    for (auto _ : state) {
        MYSQL_RES* res = m.storeResult("select e.*,p.nombre_corto as nomproveedor from entradas e left join proveedores p"
                                       " on p.Idempresa=e.idempresa and p.id=e.idproveedor"
                                       " order by e.fecha desc,e.idproveedor");
        benchmark::DoNotOptimize(mysql_num_rows(res));
        mysql_free_result(res);
    }
    state.counters["receipts"] = static_cast<double>(articleScale().lines / 10);
}

}  // namespace

BENCHMARK(ReceiptsOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReceiptsOpen_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace velmora::bench

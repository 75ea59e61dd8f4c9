// Opening the articles screen recomputes every article's stock from the receipt lines before its
// list is read: timed against the recomputation as the bare statement on the bare C API.
#include "ArticleData.h"

#include "common/Session.h"
#include "masters/ArticleStock.h"
#include "masters/articulos.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include "bench/db/RawMysql.h"

#include <benchmark/benchmark.h>

#include <QApplication>

namespace velmora::bench {

namespace {

// The recomputation in its plainest form: one correlated sum per article.
const char* const bareStatement =
    "update articulosf af set stock=(select sum(stock) as stock from entradas_detalle"
    " where id_propio=af.codigo and idempresa=af.idempresa group by id_propio )";

void bareRecompute(RawMysql& m)
{
    m.execute(bareStatement);
}

void ArticleStock(benchmark::State& state)
{
    db::Connection c(articleSettings());
    for (auto _ : state)
        masters::recomputeArticleStock(c);
    state.counters["lines"] = static_cast<double>(articleScale().lines);
}

void ArticleStock_baseline(benchmark::State& state)
{
    RawMysql m(articleSettings());
    for (auto _ : state)
        bareRecompute(m);
    state.counters["lines"] = static_cast<double>(articleScale().lines);
}

// The whole opening as the user waits for it: the screen made, shown (stock, list, record,
// pickers, the article's suppliers and purchases) and painted once.
void ArticlesOpen(benchmark::State& state)
{
    timeOpening<masters::Tfarticulos>(state, [](auto& screen) -> db::Query& { return screen.qarticulosfinal; });
}

// The least the same opening needs: the bare statement, then the company's list read whole.
void ArticlesOpen_baseline(benchmark::State& state)
{
    RawMysql m(articleSettings());
    for (auto _ : state) {
        bareRecompute(m);
        MYSQL_RES* res = m.storeResult("select idempresa,id,codigo,descripcion,activo,preciocoste from articulosf"
                                       " where activo=1 and idempresa=2 order by descripcion");
        benchmark::DoNotOptimize(mysql_num_rows(res));
        mysql_free_result(res);
    }
}

}  // namespace

BENCHMARK(ArticleStock)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ArticleStock_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ArticlesOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ArticlesOpen_baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace velmora::bench

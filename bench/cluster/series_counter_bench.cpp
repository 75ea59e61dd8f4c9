// Two PCs saving new delivery notes in one series at once, as the screen saves them (the number
// taken under the counter's row lock inside the save's unit of work, re-run after a conflict): both
// on one node of a cluster, or on two nodes (where every collision is found at commit and retried),
// against the same two PCs on a single server. Each iteration is 2 × 50 saves, so the ratio of the
// times is the inverse ratio of saves per second. Registered only when scripts/bench --cluster gives
// the nodes (VELMORA_BENCH_CLUSTER=host:port,host:port).
#include "bench/BenchDatabase.h"
#include "sales/NoteNumbering.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velmora::bench {

namespace {

constexpr int savesPerPC = 50;
const char* const database = "velmora_bench_counter";

db::ConnectionSettings onNode(const std::string& node)
{
    db::ConnectionSettings s = db::ConnectionSettings::fromEnvironment();
    const auto colon = node.rfind(':');
    s.socket.clear();
    s.host = node.substr(0, colon);
    s.port = static_cast<unsigned>(std::stoul(node.substr(colon + 1)));
    s.database = database;
    return s;
}

db::ConnectionSettings singleServer()
{
    db::ConnectionSettings s = db::ConnectionSettings::fromEnvironment();
    s.database = database;
    return s;
}

std::vector<std::string> clusterNodes()
{
    std::vector<std::string> nodes;
    const char* list = std::getenv("VELMORA_BENCH_CLUSTER");
    std::string rest = list ? list : "";
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        nodes.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    return nodes;
}

// The schema, one company and its series, unless an earlier run left them.
void prepare(const db::ConnectionSettings& s)
{
    prepareSchemaDatabase(s, "[0-9]*.sql", [](const db::ConnectionSettings& s) {
        db::Connection c(s);
        c.execute("insert into empresas (id, nombre, verifactu) values (1,'Empresa',0)");
        c.execute("insert into clientes (id, Idempresa, nombre, nombre_corto, nif) values (1,1,'Cliente','CL','B1')");
        c.execute("insert into series_numericas (ide, id, num_albaran, activo) values (1,'A',1,1)");
    });
}

// One PC: its connection and its notes list, open before timing starts.
struct PC {
    explicit PC(const db::ConnectionSettings& s) : connection(s), albaranes(connection, "albaranes")
    {
        albaranes.setSql("select * from albaranes where idempresa=1 and serie='A' and id<0");
        albaranes.open();
    }
    void saveNote()
    {
        const long long proposed = sales::nextNoteNumber(connection, 1, "A").value();
        albaranes.append();
        albaranes.fieldByName("idempresa").setInteger(1);
        albaranes.fieldByName("serie").setString("A");
        albaranes.fieldByName("id").setInteger(proposed);
        albaranes.fieldByName("idcliente").setInteger(1);
        sales::postNewNote(albaranes, proposed);
    }
    db::Connection connection;
    db::Query albaranes;
};

void twoPCs(benchmark::State& state, const db::ConnectionSettings& first, const db::ConnectionSettings& second)
{
    std::unique_ptr<PC> pcs[2];
    try {
        prepare(first);
        pcs[0] = std::make_unique<PC>(first);
        pcs[1] = std::make_unique<PC>(second);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) {
        std::string failures[2];
        std::latch start(2);
        auto run = [&](int which) {
            start.arrive_and_wait();
            try {
                for (int i = 0; i < savesPerPC; ++i)
                    pcs[which]->saveNote();
            } catch (const std::exception& e) {
                failures[which] = e.what();
            }
        };
        std::thread a(run, 0), b(run, 1);
        a.join();
        b.join();
        for (const std::string& f : failures)
            if (!f.empty()) {
                state.SkipWithError(f.c_str());
                return;
            }
    }
    state.counters["saves_per_s"] =
        benchmark::Counter(double(2 * savesPerPC) * double(state.iterations()), benchmark::Counter::kIsRate);
}

[[maybe_unused]] const bool registered = [] {
    const std::vector<std::string> nodes = clusterNodes();
    if (nodes.size() < 2)
        return false;
    const auto single = [](benchmark::State& s) { twoPCs(s, singleServer(), singleServer()); };
    benchmark::RegisterBenchmark("SeriesCounterOneNode",
                                 [nodes](benchmark::State& s) { twoPCs(s, onNode(nodes[0]), onNode(nodes[0])); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SeriesCounterOneNode_baseline", single)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SeriesCounterTwoNodes",
                                 [nodes](benchmark::State& s) { twoPCs(s, onNode(nodes[0]), onNode(nodes[1])); })
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SeriesCounterTwoNodes_baseline", single)->UseRealTime()->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

}  // namespace velmora::bench

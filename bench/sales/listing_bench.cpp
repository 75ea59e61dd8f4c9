// The invoice listing on 200,000 invoices: "Filtrar" over a month and over a year, "Acumulados"
// over a year, each against the bare statement; and the accounting export of 10,000 invoices
// against writing the same bytes from memory.
#include "InvoiceData.h"

#include "bench/BenchProgram.h"
#include "bench/db/RawMysql.h"
#include "sales/AccountingExport.h"
#include "sales/InvoiceSelection.h"
#include "sales/facturas.h"

#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace velmora::bench {

namespace {

struct Program : BenchProgram {
    std::unique_ptr<sales::Tffacturas> screen;
    Program() : BenchProgram(invoiceSettings())
    {
        screen = std::make_unique<sales::Tffacturas>(session);
        // The screen is built, shown and switched to the listing tab in the constructor, which
        // runs before the timed loop.
        screen->resize(1400, 900);
        screen->show();
        screen->PageControl1->setCurrentWidget(screen->tablistado);
        // Pending show and layout events are handled here, so the first timed click does not pay
        // for them.
        QApplication::processEvents();
    }
    void paint() { bench::paint(*screen); }
};

// The generated invoices are dated from 2020-01-01, a hundred a day.
const QDate first(2020, 1, 1);
QDate lastOf(int days)
{
    // For example, lastOf(31) is 2020-01-31 and lastOf(366) is 2020-12-31, since 2020 has 366
    // days.
    return first.addDays(days - 1);
}

std::string between(int days)
{
    const QDate to = lastOf(days);
    // Both bounds are inclusive and use the same range as the screen's date fields; for example,
    // days=31 gives fecha<='2020/1/31'.
    return " where fecha>='2020/1/1' and fecha<='" + to.toString("yyyy/M/d").toStdString() + "'";
}

void filter(benchmark::State& state, int days)
{
    Program p;
    // The dates are set once; each iteration repeats the same filter click and paint.
    p.screen->fdesde->setDate(first);
    p.screen->fhasta->setDate(lastOf(days));
    for (auto _ : state) {
        p.screen->btfiltrarClick();
        p.paint();
    }
}

void filterBaseline(benchmark::State& state, int days)
{
    RawMysql m(invoiceSettings());
    // The same date range and order as the screen's listing; DoNotOptimize keeps the rows read.
    for (auto _ : state)
        benchmark::DoNotOptimize(m.readAll("select * from facturas " + between(days) + " order by serie desc,id desc"));
}

void ListingFilterMonth(benchmark::State& state) { filter(state, 31); }
void ListingFilterMonth_baseline(benchmark::State& state) { filterBaseline(state, 31); }
void ListingFilterYear(benchmark::State& state) { filter(state, 366); }
void ListingFilterYear_baseline(benchmark::State& state) { filterBaseline(state, 366); }

void ListingTotalsYear(benchmark::State& state)
{
    Program p;
    p.screen->fdesde->setDate(first);
    p.screen->fhasta->setDate(lastOf(366));
    for (auto _ : state) {
        // Only the click and the repaint are timed.
        p.screen->btacumuladosClick();
        p.paint();
    }
}

void ListingTotalsYear_baseline(benchmark::State& state)
{
    RawMysql m(invoiceSettings());
    for (auto _ : state)
        benchmark::DoNotOptimize(m.readAll("select idempresa,idcliente,nif,nomcliente,sum(total) from facturas " + between(366) +
                            " group by idempresa,idcliente order by nomcliente"));
}

// 10,000 invoices (100 days at the full scale), some 40,000 journal lines.
std::vector<sales::ExportedInvoice> exported(db::Connection& c)
{
    // The data has a hundred invoices a day at scale 1, spread over 2000 days, so invoices/2000 is
    // the invoices per day; it is at least 1 for small scales.
    const long perDay = std::max(1L, invoiceScale().invoices / 2000);
    // Days are rounded up to reach 10,000 invoices and capped at the 2000 generated days. For
    // example, 1,000,000 invoices give 500 a day and 20 days, ending 2020-01-20.
    const QDate to = lastOf(int(std::min(2000L, (10000 + perDay - 1) / perDay)));
    return sales::invoicesOf(c, sales::invoiceListStatement(c, {{2020, 1, 1}, {to.year(), to.month(), to.day()},
                                                                std::nullopt, std::nullopt, std::nullopt}));
}

void AccountingExport(benchmark::State& state)
{
    db::Connection c(invoiceSettings());
    QTemporaryDir dir;
    // The invoices are read before the loop, so only the export itself is timed.
    const auto invoices = exported(c);
    for (auto _ : state)
        sales::exportToAccounting(c, invoices, {[&](const QString& name) { return std::optional(dir.filePath(name)); }, {}});
    state.counters["invoices"] = double(invoices.size());
}

void AccountingExport_baseline(benchmark::State& state)
{
    db::Connection c(invoiceSettings());
    QTemporaryDir dir;
    const auto invoices = exported(c);
    // The lines are built before the loop, so the baseline times only writing the bytes.
    const auto subaccounts = sales::subaccountLines(c);
    const auto journal = sales::journalLines(c, invoices);
    for (auto _ : state)
        for (const auto& [name, lines] : {std::pair{"subcta.txt", &subaccounts}, {"diario.txt", &journal}}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            // Truncate makes each iteration rewrite the files rather than append to them.
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            for (const QByteArray& l : *lines) {
                f.write(l);
                // Each line ends in CR LF.
                f.write("\r\n", 2);
            }
        }
}

}  // namespace

// Real time is the measure because most of the work runs in the database server and the event
// loop, which the process CPU time does not count.
BENCHMARK(ListingFilterMonth)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListingFilterMonth_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListingFilterYear)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListingFilterYear_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListingTotalsYear)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ListingTotalsYear_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AccountingExport)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(AccountingExport_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace velmora::bench

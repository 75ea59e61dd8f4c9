// The invoice screen on 200,000 invoices and 1,000,000 lines: opening it, posting a line, moving to
// the next invoice. Each against the bare C API running the statements the action strictly needs.
#include "InvoiceData.h"

#include "bench/BenchProgram.h"
#include "bench/db/RawMysql.h"
#include "bench/db/Readers.h"
#include "sales/facturas.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace velmora::bench {

namespace {

// Builds the shared bench program on the invoice database.
struct Program : BenchProgram {
    Program() : BenchProgram(invoiceSettings()) {}
};

std::unique_ptr<sales::Tffacturas> openScreen(Program& p)
{
    auto screen = std::make_unique<sales::Tffacturas>(p.session);
    // A fixed size keeps each run painting the same area.
    screen->resize(1400, 900);
    screen->show();
    paint(*screen);
    return screen;
}

// The highest number of series A, first in the list.
std::string top()
{
    // Series A holds numbers 1 to invoices/2, so this is 100,000 at scale 1.
    return std::to_string(invoiceScale().invoices / 2);
}

// The first invoice shown: the list's first page, then its lines, VAT rows and customer.
void InvoicesOpen(benchmark::State& state)
{
    Program p;
    for (auto _ : state) {
        // The screen is destroyed at the end of each iteration, so its teardown is inside the
        // timing too.
        auto screen = openScreen(p);
        if (screen->facturas.isEmpty())
            state.SkipWithError("no invoices");
    }
}

void InvoicesOpen_baseline(benchmark::State& state)
{
    RawMysql m(invoiceSettings());
    for (auto _ : state) {
        // The list statement as the screen orders it, with 50 for the first page.
        readFirstRows(state, m, "select * from facturas force index for order by (facturas_lista) order by serie, id desc", 50);
        benchmark::DoNotOptimize(m.readAll("select * from facturas_detalles where idempresa=1 and serie='A' and idfactura=" + top()));
        benchmark::DoNotOptimize(m.readAll("select * from facturas_iva where ide=1 and serie='A' and idfactura=" + top() + " order by tipo"));
        // Invoice A top came from seq 2*top, so its customer is 1+(2*top)%2000. With top 100,000,
        // that is customer 1.
        benchmark::DoNotOptimize(m.readAll("select * from clientes where idempresa=1 and id=" + std::to_string(1 + (2 * invoiceScale().invoices / 2) % 2000)));
    }
}

// A line typed into the current invoice and saved: computed, stored, the totals and VAT rows shown.
void InvoiceLinePost(benchmark::State& state)
{
    Program p;
    auto screen = openScreen(p);
    db::Query& lines = screen->facturasdetalle;
    for (auto _ : state) {
        // The same line, article 7 with 3 at 1.25 and 21%, is appended on each iteration.
        lines.append();
        lines.fieldByName("idarticulo").setString("7");
        lines.fieldByName("cantidad").setFloat(3);
        lines.fieldByName("precio").setFloat(1.25);
        lines.fieldByName("tipoiva").setFloat(21);
        lines.post();
        paint(*screen);
        // Removing the line with timing paused brings the invoice back to five lines, so every
        // iteration posts onto the same state.
        state.PauseTiming();
        lines.remove();
        state.ResumeTiming();
    }
}

void InvoiceLinePost_baseline(benchmark::State& state)
{
    RawMysql m(invoiceSettings());
    // A Connection does the insert because its lastInsertId identifies the row to delete. The
    // reads go through the bare API.
    db::Connection c(invoiceSettings());
    for (auto _ : state) {
        // The values are precomputed: base 3*1.25=3.75 and VAT 3.75*0.21=0.7875, rounded to 0.79.
        c.execute("insert into facturas_detalles (idempresa, serie, idfactura, idarticulo, cantidad, precio, tipoiva,"
                  " descuento, base, totaldescuento, total, iva) values (1,'A'," + top() + ",'7',3,1.25,21,0,3.75,0,3.75,0.79)");
        benchmark::DoNotOptimize(m.readAll("select * from facturas where idempresa=1 and serie='A' and id=" + top()));
        benchmark::DoNotOptimize(m.readAll("select * from facturas_iva where ide=1 and serie='A' and idfactura=" + top() + " order by tipo"));
        state.PauseTiming();
        c.execute("delete from facturas_detalles where id=" + std::to_string(c.lastInsertId()));
        state.ResumeTiming();
    }
}

// "Anterior": the next invoice down the list with its lines, VAT rows, customer and destination.
void InvoiceNext(benchmark::State& state)
{
    Program p;
    auto screen = openScreen(p);
    for (auto _ : state) {
        screen->btfanteriorClick();
        paint(*screen);
        // After stepping past the list's end, it rewinds to the first invoice with timing paused,
        // so the walk can go on indefinitely.
        if (screen->facturas.eof()) {
            state.PauseTiming();
            screen->facturas.first();
            state.ResumeTiming();
        }
    }
}

void InvoiceNext_baseline(benchmark::State& state)
{
    RawMysql m(invoiceSettings());
    // Starts at series A's top number and walks down one invoice per iteration.
    const long first = invoiceScale().invoices / 2;
    long id = first;
    for (auto _ : state) {
        const std::string n = std::to_string(id);
        // Mirrors the fill: invoice A id was built from seq 2*id. For id 99,999 that is seq
        // 199,998, customer 1999.
        const std::string customer = std::to_string(1 + (2 * id) % 2000);
        benchmark::DoNotOptimize(m.readAll("select * from facturas_detalles where idempresa=1 and serie='A' and idfactura=" + n));
        benchmark::DoNotOptimize(m.readAll("select * from facturas_iva where ide=1 and serie='A' and idfactura=" + n + " order by tipo"));
        benchmark::DoNotOptimize(m.readAll("select * from clientes where idempresa=1 and id=" + customer));
        benchmark::DoNotOptimize(m.readAll("select * from clientes_destinos where idempresa=1 and idcliente=" + customer + " and codigo='D1'"));
        benchmark::DoNotOptimize(m.readAll("select * from albaranes where idfactura=" + n + " and serie='A' and idempresa=1"));
        // Steps down by one and returns to the top after reaching 2.
        id = id > 2 ? id - 1 : first;
    }
}

}  // namespace

// Timed by wall clock, since the work includes waiting on the database server.
BENCHMARK(InvoicesOpen)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InvoicesOpen_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InvoiceLinePost)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InvoiceLinePost_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InvoiceNext)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InvoiceNext_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace velmora::bench

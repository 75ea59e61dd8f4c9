// The delivery-note screen on a series of 200,000 notes (1,000,000 with --scale 5): opening it,
// posting a line, moving to the next note, a title-click sort of its list and Ctrl+End on it. Each
// against the bare C API running the statements the action strictly needs. Opening and sorting must
// not grow with the list; Ctrl+End may, as fetching the whole list does.
#include "NoteData.h"

#include "bench/BenchProgram.h"
#include "bench/db/RawMysql.h"
#include "bench/db/Readers.h"
#include "sales/albaranes.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include <memory>
#include <string>

namespace velmora::bench {

namespace {

constexpr int firstPage = 50;

struct Program : BenchProgram {
    Program() : BenchProgram(noteSettings()) {}
};

std::unique_ptr<sales::Tfalbaranes> openScreen(Program& p)
{
    auto screen = std::make_unique<sales::Tfalbaranes>(p.session);
    screen->resize(1400, 900);
    screen->show();
    paint(*screen);
    return screen;
}

// The screen with its list on view ("Listado"), outside the timing.
std::unique_ptr<sales::Tfalbaranes> openOnList(Program& p)
{
    auto screen = openScreen(p);
    screen->PageControl1->setCurrentWidget(screen->TabSheet2);
    screen->DBGrid3->setFocus();
    paint(*screen);
    return screen;
}

// The rest of the list, read in the background while the window is idle, all arrived: the moves
// and posts are timed as the user makes them most of the day, not during that read.
void settle(sales::Tfalbaranes& screen)
{
    while (!screen.albaranes.allFetched())
        QApplication::processEvents();
}

std::string top()
{
    return std::to_string(noteScale().notes);
}

// The first note shown: the list's first page, the note's lines, VAT rows and customer.
void NotesOpen(benchmark::State& state)
{
    Program p;
    for (auto _ : state) {
        auto screen = openScreen(p);
        if (screen->albaranes.isEmpty() || screen->albaranes.allFetched())
            state.SkipWithError("the list is empty or was read whole");
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
}

void NotesOpen_baseline(benchmark::State& state)
{
    RawMysql m(noteSettings());
    for (auto _ : state) {
        readFirstRows(state, m, noteListSql, firstPage);
    }
}

// A line typed into the first note and saved: computed, stored, the totals and VAT rows shown.
void NotesLinePost(benchmark::State& state)
{
    Program p;
    auto screen = openScreen(p);
    settle(*screen);
    db::Query& lines = screen->albaranesdetalle;
    for (auto _ : state) {
        lines.append();
        lines.fieldByName("idarticulo").setString("7");
        lines.fieldByName("cantidad").setFloat(3);
        lines.fieldByName("precio").setFloat(1.25);
        lines.fieldByName("tipoiva").setFloat(21);
        lines.post();
        paint(*screen);
        state.PauseTiming();
        lines.remove();
        state.ResumeTiming();
    }
}

void NotesLinePost_baseline(benchmark::State& state)
{
    RawMysql m(noteSettings());
    db::Connection c(noteSettings());
    for (auto _ : state) {
        c.execute("insert into albaranes_detalles (idempresa, serie, idalbaran, idarticulo, cantidad, precio, tipoiva,"
                  " descuento, base, totaldescuento, total, iva) values (1,'A'," + top() + ",'7',3,1.25,21,0,3.75,0,3.75,0.79)");
        benchmark::DoNotOptimize(m.readAll("select * from albaranes where idempresa=1 and serie='A' and id=" + top()));
        benchmark::DoNotOptimize(m.readAll("select * from albaranes_iva where ide=1 and serie='A' and idalbaran=" + top() + " order by tipo desc"));
        state.PauseTiming();
        c.execute("delete from albaranes_detalles where id=" + std::to_string(c.lastInsertId()));
        state.ResumeTiming();
    }
}

// The next note down the list with its lines, VAT rows, customer and destination.
void NotesNext(benchmark::State& state)
{
    Program p;
    auto screen = openScreen(p);
    settle(*screen);
    for (auto _ : state) {
        screen->btaanteriorClick();
        paint(*screen);
        if (screen->albaranes.eof()) {
            state.PauseTiming();
            screen->albaranes.first();
            state.ResumeTiming();
        }
    }
}

// The three reads by key: the note, its lines and its VAT rows.
void NotesNext_baseline(benchmark::State& state)
{
    RawMysql m(noteSettings());
    long id = noteScale().notes;
    for (auto _ : state) {
        const std::string n = std::to_string(id);
        benchmark::DoNotOptimize(m.readAll("select * from albaranes where idempresa=1 and serie='A' and id=" + n));
        benchmark::DoNotOptimize(m.readAll("select * from albaranes_detalles where idempresa=1 and serie='A' and idalbaran=" + n));
        benchmark::DoNotOptimize(m.readAll("select * from albaranes_iva where ide=1 and serie='A' and idalbaran=" + n + " order by tipo desc"));
        id = id > 2 ? id - 1 : noteScale().notes;
    }
}

// A click on the title "Cliente" of the list, alternating the direction, and the list painted.
void NotesTitleSort(benchmark::State& state)
{
    Program p;
    auto screen = openOnList(p);
    const int column = 5;
    for (auto _ : state) {
        Q_EMIT screen->DBGrid3->horizontalHeader()->sectionClicked(column);
        paint(*screen);
        if (screen->albaranes.allFetched())
            state.SkipWithError("the sort read the whole list");
    }
}

void NotesTitleSort_baseline(benchmark::State& state)
{
    RawMysql m(noteSettings());
    bool descending = false;
    for (auto _ : state) {
        const std::string sql = std::string("select * from albaranes where serie='A' order by nomcliente") +
                                (descending ? " desc" : "") + ", serie desc, id desc";
        readFirstRows(state, m, sql, firstPage);
        descending = !descending;
    }
}

// Ctrl+End in the list: to its last row painted (the rest of the list read on the way).
void NotesLast(benchmark::State& state)
{
    Program p;
    for (auto _ : state) {
        state.PauseTiming();
        auto screen = openOnList(p);
        state.ResumeTiming();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(screen->DBGrid3, &key);
        paint(*screen);
        if (screen->albaranes.recNo() != noteScale().notes)
            state.SkipWithError("not on the last note");
        state.PauseTiming();
        screen.reset();
        state.ResumeTiming();
    }
}

// The whole list fetched, its last page read.
void NotesLast_baseline(benchmark::State& state)
{
    RawMysql m(noteSettings());
    for (auto _ : state) {
        MYSQL_RES* res = m.storeResult(noteListSql);
        mysql_data_seek(res, mysql_num_rows(res) - firstPage);
        Checksum sum;
        readRawRows(res, firstPage, sum);
        benchmark::DoNotOptimize(sum);
        state.PauseTiming();
        mysql_free_result(res);
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(NotesOpen)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotesOpen_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotesLinePost)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotesLinePost_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotesNext)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotesNext_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotesTitleSort)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotesTitleSort_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotesLast)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(NotesLast_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace velmora::bench

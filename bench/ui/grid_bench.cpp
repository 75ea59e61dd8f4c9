// A 200,000-row × 20-column grid at a screen's size: open, paint, Ctrl+End and paint, sort by a
// title and paint. Against the stored C API result behind a raw-text model in a plain table view.
#include "GridData.h"
#include "RawTableModel.h"

#include "bench/db/RawMysql.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPixmap>
#include <QTableView>

#include <memory>

namespace velmora::bench {

namespace {

// The declaration of one grid column, with field, title, display format, width in pixels and
// whether it is right-aligned.
struct Column {
    const char* field;
    const char* title;
    const char* format;
    int width;
    bool right;
};

// An invoice list as a screen declares it: widths fixed, numbers right-aligned and formatted.
const Column columns[] = {
    {"serie", "Serie", "", 45, false},          {"numero", "Número", "", 70, true},
    {"fecha", "Fecha", "dd/mm/yyyy", 85, false}, {"nif", "NIF", "", 90, false},
    {"cliente", "Cliente", "", 180, false},     {"poblacion", "Población", "", 120, false},
    {"provincia", "Provincia", "", 90, false},  {"base", "Base", "#,##0.00", 90, true},
    {"iva", "IVA", "#,##0.00", 80, true},       {"total", "Total", "#,##0.00", 95, true},
    {"descuento", "Dto.", "#0.00", 55, true},   {"cantidad", "Cantidad", "#,##0.000", 80, true},
    {"bultos", "Bultos", "", 55, true},         {"estado", "Estado", "", 55, true},
    {"vencimiento", "Vencimiento", "dd/mm/yyyy", 85, false},
    {"creado", "Creado", "", 140, false},       {"observaciones", "Observaciones", "", 200, false},
    {"forma_pago", "Forma de pago", "", 120, false}, {"agente", "Agente", "", 90, false},
    {"referencia", "Referencia", "", 100, false},
};
// Index 9 of columns, a decimal field, so the baseline can sort it with sortNumeric.
constexpr int sortColumn = 9;  // Total
const QSize screenSize(1200, 800);

// What the user sees after each step: pending layouts done, then every visible cell painted.
void paint(QWidget& w)
{
    // Pending layout and show events are handled first, so grab() renders the settled widget.
    QApplication::processEvents();
    // grab() renders every visible cell into a pixmap, and DoNotOptimize keeps that work from
    // being discarded.
    benchmark::DoNotOptimize(w.grab());
}

// Milliseconds per step, averaged over the iterations, so a poor ratio shows which step it comes from.
class Steps {
public:
    // Steps adds each step's time into a counter named after the step.
    explicit Steps(benchmark::State& state) : state_(state) {}
    void start() { timer_.start(); }
    void lap(const char* step)
    {
        benchmark::Counter& c = state_.counters[step];
        // Each lap adds the milliseconds since the last start() or lap(); with kAvgIterations the
        // total is divided by the iteration count when reported. For example, open times of 10, 12
        // and 14 ms sum to 36 and report 12.
        c.value += static_cast<double>(timer_.nsecsElapsed()) / 1e6;
        c.flags = benchmark::Counter::kAvgIterations;
        // Restarting here makes the next lap measure only the following step.
        timer_.start();
    }

private:
    benchmark::State& state_;
    QElapsedTimer timer_;
};

void pressCtrlEnd(QWidget& w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    // sendEvent delivers the key synchronously to this widget, whatever has the focus, so the move
    // is done when it returns.
    QApplication::sendEvent(&w, &press);
}

void Grid200k(benchmark::State& state)
{
    const GridScale s = gridScale();
    db::Connection c(gridSettings());
    std::vector<ui::GridColumn> declared;
    // The declared columns are built once, outside the timed loop.
    for (const Column& col : columns) {
        ui::GridColumn g{QString::fromUtf8(col.field), QString::fromUtf8(col.title), QString::fromUtf8(col.format)};
        g.width = col.width;
        if (col.right)
            g.alignment = Qt::AlignRight | Qt::AlignVCenter;
        declared.push_back(g);
    }
    Steps steps(state);
    for (auto _ : state) {
        steps.start();
        // q, ds and grid are made fresh in each iteration, so opening is timed every time. Locals
        // are destroyed in reverse order, so the grid goes before its data source and query.
        db::Query q(c, "facturas");
        q.setSql("select * from " + s.table());
        db::DataSource ds(&q);
        auto grid = std::make_unique<ui::DBGrid>();
        grid->setColumns(declared);
        grid->setDataSource(&ds);
        grid->resize(screenSize);
        q.open();
        // The first lap covers building the grid and running the query.
        steps.lap("open_ms");
        grid->show();
        paint(*grid);
        steps.lap("paint_ms");
        pressCtrlEnd(*grid);
        paint(*grid);
        steps.lap("last_ms");
        // Read before sorting, because the sort and first() move the current record.
        const bool atLast = q.recNo() == q.recordCount();
        q.sortBy(columns[sortColumn].field, true);  // the title click's sort
        // Back to the top, so the painted page and the current row (checked as row 0 below) are
        // the sort's first rows.
        q.first();
        paint(*grid);
        steps.lap("sort_ms");
        // The check runs after all four steps, so a failed step still leaves its timings in the
        // counters.
        if (q.recordCount() != s.rows || !atLast || grid->currentIndex().row() != 0)
            state.SkipWithError("the grid did not show the table, reach its last row or sort it");
    }
    state.counters["rows"] = static_cast<double>(s.rows);
}

void Grid200k_baseline(benchmark::State& state)
{
    const GridScale s = gridScale();
    RawMysql m(gridSettings());
    Steps steps(state);
    for (auto _ : state) {
        steps.start();
        // The whole result is fetched to the client here, so the open step includes it.
        MYSQL_RES* res = m.storeResult("select * from " + s.table());
        const unsigned int count = mysql_num_fields(res);
        const MYSQL_FIELD* fields = mysql_fetch_fields(res);
        std::vector<unsigned int> shown;
        std::vector<bool> right;
        // Each declared column is mapped to its field index in the result by name, in the declared
        // order.
        for (const Column& col : columns) {
            unsigned int i = 0;
            while (i < count && std::string(fields[i].name) != col.field)
                ++i;
            shown.push_back(i);
            right.push_back(col.right);
        }
        // The model takes ownership of res and frees it when it goes out of scope at the end of
        // the iteration.
        RawTableModel model(res, shown, right);
        steps.lap("open_ms");
        auto view = std::make_unique<QTableView>();
        view->setModel(&model);
        view->setWordWrap(false);
        // The rows get one fixed height instead of sizes taken from their contents.
        view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
        for (int i = 0; i < static_cast<int>(std::size(columns)); ++i)
            view->setColumnWidth(i, columns[i].width);
        view->resize(screenSize);
        // A current index is set so Ctrl+End has a cell to move from.
        view->setCurrentIndex(model.index(0, 0));
        view->show();
        paint(*view);
        steps.lap("paint_ms");
        pressCtrlEnd(*view);
        paint(*view);
        steps.lap("last_ms");
        // Ctrl+End should leave the current index on the model's last row.
        const bool atLast = view->currentIndex().row() == model.rowCount() - 1;
        model.sortNumeric(sortColumn);
        // Current and scroll position return to the top, as q.first() does in Grid200k, so the
        // painted page is the first rows of the sort.
        view->setCurrentIndex(model.index(0, view->currentIndex().column()));
        view->scrollTo(view->currentIndex());
        paint(*view);
        steps.lap("sort_ms");
        if (model.rowCount() != s.rows || !atLast)
            state.SkipWithError("the view did not show the table or reach its last row");
        // The view is destroyed while the model it shows still exists.
        view.reset();
    }
    state.counters["rows"] = static_cast<double>(s.rows);
}

}  // namespace

BENCHMARK(Grid200k)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Grid200k_baseline)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace velmora::bench

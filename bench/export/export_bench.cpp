// Grid export to a workbook: the delivery-note export layout (22 columns) over 50,000 and 100,000
// records, against the same cells written with bare libxlsxwriter calls from memory.
//
// Data: table bench_export_lines of the bench database (ConnectionSettings::fromEnvironment()),
// made once and kept. Counter "export_peak_MB": how far the export raised the process's peak
// memory above what the data already took; flat in the row count when the writer streams.
#include "common/ExportaraExcel.h"
#include "common/SpreadsheetDate.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QString>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

using namespace velmora;

namespace {

// Size of the generated table. Smaller scenarios select a prefix of it through layoutSql's id
// limit.
constexpr int tableRows = 100000;

// Creates the database named by the environment through a connection with no database selected.
// That connection closes on return, and the full settings are returned.
db::ConnectionSettings benchDatabase()
{
    db::ConnectionSettings settings = db::ConnectionSettings::fromEnvironment();
    db::ConnectionSettings server = settings;
    server.database.clear();
    db::Connection c(server);
    c.execute("create database if not exists `" + settings.database + "` character set utf8mb4");
    return settings;
}

// The delivery-note lines joined with their headers, as one table: generated once.
void ensureTable(db::Connection& c)
{
    // Looks in information_schema for the table in the current database. The table is reused only
    // if it exists and holds exactly tableRows rows; otherwise it is dropped and generated again.
    const auto count = c.scalar("select count(*) from information_schema.tables where table_schema = database()"
                                " and table_name = 'bench_export_lines'");
    if (count && *count == "1" && c.scalar("select count(*) from bench_export_lines") == std::to_string(tableRows))
        return;
    c.execute("drop table if exists bench_export_lines");
    c.execute("create table bench_export_lines (id int primary key, serie varchar(10), fecha date, nif varchar(15),"
              " nomcliente varchar(60), nomdestino varchar(60), neto double, total double, bultos_albaran int,"
              " coste_transporte_albaran double, idarticulo varchar(20), descripcion varchar(100),"
              " cal varchar(20), lote varchar(20), parcela varchar(20), bultos int, cantidad double, precio double,"
              " descuento double, tipoiva int, iva double, total_linea double, coste_transporte double,"
              " coste_otros double)");
    c.execute("insert into bench_export_lines select seq, if(seq % 3 = 0, 'B', 'A'),"
              " date_add('2020-01-01', interval seq % 2000 day), concat('B', lpad(seq % 9973, 8, '0')),"
              " concat('Cliente número ', seq % 400), concat('Destino ', seq % 1200, ' Almacén'),"
              " round((seq % 5000) * 1.37, 2), round((seq % 5000) * 1.37 * 1.21, 2), seq % 50,"
              " (seq % 11) / 7, concat('ART', lpad(seq % 1500, 5, '0')),"
              " concat('Naranja navel calibre ', seq % 9, ' categoría I'), concat('C', seq % 9),"
              " concat('L', seq % 3000), if(seq % 7 = 0, null, concat('Parcela ', seq % 60)), seq % 40,"
              " (seq % 997) / 7, (seq % 313) / 17, if(seq % 5 = 0, 5, 0), 10 + (seq % 2) * 11,"
              " (seq % 997) / 7 * 0.21, (seq % 997) / 7 * 1.21, (seq % 13) / 100, if(seq % 4 = 0, null, 0.02)"
              " from seq_1_to_" + std::to_string(tableRows));
}

// Ends with "id <= " so callers append a row limit. The aliases give bultos, total and
// coste_transporte twice each, and the layout refers to the second occurrences as bultos_1,
// total_1 and coste_transporte_1. Of the 24 selected columns, the layout uses 22.
const char* const layoutSql =
    "select serie, id, fecha, nif, nomcliente, nomdestino, neto, total, bultos_albaran as bultos,"
    " coste_transporte_albaran as coste_transporte, idarticulo, descripcion, cal, lote, parcela, bultos, cantidad,"
    " precio, descuento, tipoiva, iva, total_linea as total, coste_transporte, coste_otros"
    " from bench_export_lines where id <= ";

std::vector<ui::GridColumn> deliveryNoteLayout()
{
    const std::pair<const char*, const char*> columns[] = {
        {"Serie", "serie"},        {"Albaran", "id"},          {"Fecha", "fecha"},
        {"NIF", "nif"},            {"Cliente", "nomcliente"},  {"Destino", "nomdestino"},
        {"Base", "neto"},          {"Total", "total"},         {"Referencia", "idarticulo"},
        {"Descripcion", "descripcion"}, {"Calibre-Calidad", "cal"}, {"Lote", "lote"},
        {"Parcela", "parcela"},    {"Bultos", "bultos_1"},     {"Cantidad", "cantidad"},
        {"Precio", "precio"},      {"Descuento", "descuento"}, {"Tipo iva", "tipoiva"},
        {"Iva", "iva"},            {"Total", "total_1"},       {"Coste Transporte/kg", "coste_transporte_1"},
        {"Otros Costes/kg", "coste_otros"},
    };
    std::vector<ui::GridColumn> out;
    for (const auto& [title, field] : columns) {
        ui::GridColumn c;
        c.title = QString::fromUtf8(title);
        c.fieldName = QString::fromUtf8(field);
        out.push_back(c);
    }
    return out;
}

// VmHWM in /proc/self/status is the process's peak resident size in kB. stod skips the spaces and
// stops at " kB", so "VmHWM:   204800 kB" gives 200 MB. Returns 0 if the line is absent.
double peakMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The directory includes the process id, so concurrent runs never write the same file.
std::string outputFile(const char* name)
{
    const auto dir = std::filesystem::temp_directory_path() / ("velmora_bench_export_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The file is removed first, because the directory can be removed only once it is empty.
void removeOutput(const std::string& file)
{
    std::filesystem::remove(file);
    std::filesystem::remove(std::filesystem::path(file).parent_path());
}

// The query is declared after the connection, so it is destroyed first. The connection sits behind
// a pointer, so its address stays the same when a Layout is moved, and the query keeps a reference
// to it.
struct Layout {
    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<db::Query> query;
};

Layout openLayout(int rows)
{
    Layout l;
    l.connection = std::make_unique<db::Connection>(benchDatabase());
    ensureTable(*l.connection);
    l.query = std::make_unique<db::Query>(*l.connection, "qalbaranesclientes");
    l.query->setSql(layoutSql + std::to_string(rows) + " order by id");
    l.query->open();
    return l;
}

// The peak is taken after the query is open, so the counter shows only what exporting added on top
// of the loaded data. Since VmHWM never falls, the counter reflects the largest iteration. Every
// iteration overwrites the same file.
void exportScenario(benchmark::State& state, int rows)
{
    Layout l = openLayout(rows);
    const auto grid = deliveryNoteLayout();
    const std::string file = outputFile("ALBARANES CLIENTES.xls");
    const QString fileName = QString::fromStdString(file);
    const double before = peakMegabytes();
    for (auto _ : state)
        common::ExportaraExcel(fileName, "ALBARANES", grid, *l.query, nullptr);
    state.counters["export_peak_MB"] = peakMegabytes() - before;
    state.counters["rows"] = l.query->recordCount();
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    removeOutput(file);
}

// The same cells held in memory, typed once: what the bare library needs to write them.
struct Column {
    // Number and Date cells go into numbers and Text cells into texts. Each vector holds one entry
    // per row.
    enum Kind { Number, Date, Text } kind;
    std::vector<double> numbers;
    std::vector<std::string> texts;
};

// Loads the layout's cells into memory before timing, so the baseline times only the writing. Each
// column's kind is chosen once from its field type: Integer or Float become Number, Date stays
// Date, anything else becomes Text.
std::vector<Column> loadCells(int rows)
{
    Layout l = openLayout(rows);
    const auto grid = deliveryNoteLayout();
    std::vector<Column> columns;
    std::vector<const db::Field*> fields;
    for (const auto& g : grid) {
        const db::Field& f = l.query->fieldByName(g.fieldName.toStdString());
        fields.push_back(&f);
        const auto type = f.type();
        columns.push_back({type == db::FieldType::Integer || type == db::FieldType::Float ? Column::Number
                           : type == db::FieldType::Date                                  ? Column::Date
                                                                                          : Column::Text,
                           {},
                           {}});
    }
    for (int r = 0; r < l.query->recordCount(); ++r) {
        // The peek result is held for the whole inner loop, while the fields are read for row r.
        const auto at = l.query->peek(r);
        for (std::size_t i = 0; i < fields.size(); ++i) {
            Column& c = columns[i];
            if (c.kind == Column::Number)
                c.numbers.push_back(fields[i]->asFloat());
            else if (c.kind == Column::Date)
                c.numbers.push_back(fields[i]->isNull() ? 0 : *common::serialOfDate(fields[i]->asString()));
            else
                c.texts.push_back(fields[i]->asString());
        }
    }
    return columns;
}

// The cells and titles are prepared before the timed loop. Each iteration builds a full workbook:
// a bold title row, then one row per record.
void baselineScenario(benchmark::State& state, int rows)
{
    const std::vector<Column> columns = loadCells(rows);
    const auto grid = deliveryNoteLayout();
    std::vector<std::string> titles;
    for (const auto& g : grid)
        titles.push_back(g.title.toStdString());
    const std::string file = outputFile("ALBARANES CLIENTES.xls");
    const double before = peakMegabytes();
    for (auto _ : state) {
        lxw_workbook_options options{};
        // In constant-memory mode libxlsxwriter flushes each row as it goes. This requires writing
        // rows in order, which the loop below does. zip64 lets the archive grow past the plain zip
        // limits.
        options.constant_memory = LXW_TRUE;
        options.use_zip64 = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(file.c_str(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "ALBARANES");
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "dd/mm/yyyy");
        for (std::size_t i = 0; i < titles.size(); ++i)
            worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(i), titles[i].c_str(), bold);
        for (int r = 0; r < rows; ++r)
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const Column& c = columns[i];
                const auto col = static_cast<lxw_col_t>(i);
                if (c.kind == Column::Text) {
                    // Empty text is not written, so the cell stays blank.
                    if (!c.texts[r].empty())
                        worksheet_write_string(sheet, static_cast<lxw_row_t>(r + 1), col, c.texts[r].c_str(), nullptr);
                } else {
                    // Dates are written as serial numbers with a day/month/year format, and a null
                    // date is written as 0.
                    worksheet_write_number(sheet, static_cast<lxw_row_t>(r + 1), col, c.numbers[r],
                                           c.kind == Column::Date ? date : nullptr);
                }
            }
        for (std::size_t i = 0; i < columns.size(); ++i)
            worksheet_set_column(sheet, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), 12, nullptr);
        // workbook_close writes the file and frees the workbook, so no separate cleanup is needed.
        if (workbook_close(book) != LXW_NO_ERROR)
            throw std::runtime_error("the baseline workbook could not be written");
    }
    state.counters["export_peak_MB"] = peakMegabytes() - before;
    state.counters["rows"] = rows;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / (1024.0 * 1024.0);
    removeOutput(file);
}

void Export100k(benchmark::State& state) { exportScenario(state, 100000); }
void Export100k_baseline(benchmark::State& state) { baselineScenario(state, 100000); }
void Export50k(benchmark::State& state) { exportScenario(state, 50000); }
void Export50k_baseline(benchmark::State& state) { baselineScenario(state, 50000); }

}  // namespace

// Each scenario runs exactly three iterations.
BENCHMARK(Export100k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Export100k_baseline)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Export50k)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Export50k_baseline)->Unit(benchmark::kMillisecond)->Iterations(3);

// This binary has its own main. Its table is made by openLayout when a scenario starts, not by a
// prepare step.
BENCHMARK_MAIN();

/*
 * Tests ExportaraExcel, which writes a dataset's records under a grid's columns into a workbook.
 * It covers cell kinds and formats by field type, header titles, column widths, replacing an
 * existing file, failing without touching the folder, numeric output under another locale, and
 * progress reporting. Each test opens a query on the ExportFixture tables and exports into the
 * fixture's folder through path(). It then reads the file back with WorkbookReader and the folder
 * listing with entries(). Several tests also check that the export leaves the query on its current
 * record.
 */
#include "ExportFixture.h"
#include "WorkbookReader.h"

#include "common/ExportaraExcel.h"
#include "common/WorkbookError.h"
#include "platform/db/DataSource.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrid.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace velmora;
using common::ExportaraExcel;
using test::column;
using test::WorkbookReader;

namespace {

// Adds nothing to ExportFixture; it only groups these tests under one name.
class ExportaraExcelTest : public test::ExportFixture {};

// The positions here are the column numbers used in the expected-cell table: id is 1, cantidad 2,
// through enorme at 11.
std::vector<ui::GridColumn> valueColumns()
{
    return {column("id", "Id"),           column("cantidad", "Cantidad"), column("precio", "Precio"),
            column("unidades", "Unidades"), column("grande", "Grande"),     column("fecha", "Fecha"),
            column("momento", "Momento"),   column("hora", "Hora"),         column("nombre", "Nombre"),
            column("crudo", "Crudo"),       column("enorme", "Enorme")};
}

// Compares the whole file byte for byte, to prove a failed export left an older file untouched.
void expectFile(const QString& file, const QByteArray& content)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_EQ(f.readAll(), content);
}

// Writes raw bytes that are not a workbook, so an export that replaced them would be detected.
void writeFile(const QString& file, const QByteArray& content)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

TEST_F(ExportaraExcelTest, CellsTakeTheKindOfTheirFieldAndEmptyValuesTheirZero)
{
    db::Query q(c, "valores");
    q.setSql("select * from ex_values order by id");
    q.open();
    const QString file = path("VALORES.xls");
    ExportaraExcel(file, "valores", valueColumns(), q, nullptr);

    const WorkbookReader book(file);
    // One header row plus the three ex_values records.
    ASSERT_EQ(book.rowCount(), 4);
    struct Expected {
        int row;
        int column;
        const char* type;  // "number", "date", "text" or nullptr for an empty cell
        QJsonValue value;
        // The number format the reader reports; plain values keep General.
        const char* format = "General";
    };
    // Sheet rows 2 to 4 are the three records in id order. A date-time is a serial day plus a
    // fraction, so 46027.25 is day 46027 at six hours. A time alone is 48615 / 86400 ≈ 0.5627 of a
    // day, and [h]:mm:ss shows 1.5 as 36 hours.
    const Expected cases[] = {
        // a full record: numbers at full precision, whatever a screen shows
        {2, 2, "number", 1234.56789012345},
        {2, 3, "number", 2.5},
        {2, 4, "number", 7},
        {2, 5, "text", "9007199254740993"},  // past 2^53 a number would lose its last digit
        {2, 6, "date", 46027, "dd/mm/yyyy"},
        {2, 7, "date", 46027.25, "dd/mm/yyyy hh:mm:ss"},
        {2, 8, "date", (13 * 3600 + 30 * 60 + 15) / 86400.0, "[h]:mm:ss"},
        {2, 9, "text", QStringLiteral("Ñandú \"5%\" \\ €\nsegunda línea")},
        {2, 10, "text", QStringLiteral("A\uFFFDB")},  // bytes that are no text cannot break the file
        {2, 11, "text", "18446744073709551615"},
        // every value empty: 0, the serial date 0, an empty cell
        {3, 2, "number", 0},
        {3, 3, "number", 0},
        {3, 4, "number", 0},
        {3, 5, "number", 0},
        {3, 6, "date", 0, "dd/mm/yyyy"},
        {3, 7, "date", 0, "dd/mm/yyyy hh:mm:ss"},
        {3, 8, "date", 0, "[h]:mm:ss"},
        {3, 9, nullptr, {}},
        {3, 10, nullptr, {}},
        {3, 11, "number", 0},
        // values at the edges of what a sheet shows
        {4, 2, "number", -0.1},
        {4, 4, "number", -3},
        {4, 6, "text", "1899-12-31"},  // before any spreadsheet date: kept as the server's text
        {4, 7, "date", 0, "dd/mm/yyyy hh:mm:ss"},  // the database's zero date
        {4, 8, "date", 1.5, "[h]:mm:ss"},
        {4, 9, nullptr, {}},
        {4, 10, "text", "ok"},
        {4, 11, "number", 5},
    };
    for (const Expected& e : cases) {
        SCOPED_TRACE(testing::Message() << "row " << e.row << ", column " << e.column);
        // A null type means the cell must be absent; on failure, the message shows what was found
        // there.
        if (!e.type) {
            EXPECT_TRUE(book.empty(e.row, e.column)) << book.value(e.row, e.column).toVariant().toString().toStdString();
            continue;
        }
        EXPECT_EQ(book.type(e.row, e.column), e.type);
        EXPECT_EQ(book.format(e.row, e.column), e.format);
        // Numbers compare within 1e-9, texts exactly.
        if (e.value.isDouble())
            EXPECT_NEAR(book.value(e.row, e.column).toDouble(), e.value.toDouble(), 1e-9);
        else
            EXPECT_EQ(book.value(e.row, e.column).toString(), e.value.toString());
        // Only header cells are bold.
        EXPECT_FALSE(book.bold(e.row, e.column));
    }
    // Tighter than the 1e-9 check above: the full double must survive.
    EXPECT_DOUBLE_EQ(book.value(2, 2).toDouble(), 1234.56789012345);
}

TEST_F(ExportaraExcelTest, HeaderAndColumnsAreTheGridsOwn)
{
    db::Query q(c, "lineas");
    q.setSql("select d.*, l.* from ex_docs d join ex_doclines l on l.iddoc = d.id order by l.id");
    q.open();
    // The join has two fields named total; the query reaches the second as total_1.
    ASSERT_NE(q.findField("total_1"), nullptr);
    // A hidden field and a relabelled one show that, without a grid title, the header comes from
    // the field.
    q.fieldByName("id").visible = false;
    q.fieldByName("bultos").displayLabel = "Bultos línea";
    const std::vector<ui::GridColumn> grid = {
        column("descripcion", "Descripcion"),
        column("serie"),           // no title: the field's name
        column("TOTAL", "Total"),  // the note's total, found whatever the case
        column("total_1", "Total"),  // the line's total, the second column of that name
        column("id", "Albaran"),   // a hidden field: values without a header
        column("bultos"),          // no title: the field's label
    };
    const QString file = path("ALBARANES CLIENTES.xls");
    ExportaraExcel(file, "ALBARANES", grid, q, nullptr);

    const WorkbookReader book(file);
    EXPECT_EQ(book.sheets(), QStringList{"ALBARANES"});
    // The empty entry is the hidden id column, which has no header cell at all.
    const QStringList headers = {"Descripcion", "serie", "Total", "Total", "", "Bultos línea"};
    for (int i = 0; i < headers.size(); ++i) {
        SCOPED_TRACE(i);
        if (headers[i].isEmpty()) {
            EXPECT_TRUE(book.empty(1, i + 1));
            continue;
        }
        EXPECT_EQ(book.value(1, i + 1).toString(), headers[i]);
        EXPECT_TRUE(book.bold(1, i + 1));
    }
    // The header plus the four joined lines.
    ASSERT_EQ(book.rowCount(), 5);
    // Records in the dataset's order, columns in the grid's.
    EXPECT_EQ(book.value(2, 1).toString(), "Naranjas");
    EXPECT_EQ(book.value(2, 3).toDouble(), 121);
    EXPECT_EQ(book.value(2, 4).toDouble(), 100);
    EXPECT_EQ(book.value(3, 4).toDouble(), 21);
    EXPECT_EQ(book.value(4, 2).toString(), "B");
    EXPECT_EQ(book.value(4, 5).toDouble(), 2);
    EXPECT_EQ(book.value(5, 1).toString(), "Limones");
    EXPECT_EQ(book.value(5, 4).toDouble(), 0);

    // An in-memory order and a record filter are the dataset's order and rows.
    q.sortBy("descripcion", true);
    // The filter uses the query's own total_1 name, and together with the sort it decides the
    // exported rows.
    q.setFilter("total_1 > 0");
    q.setFiltered(true);
    ExportaraExcel(file, "ALBARANES", grid, q, nullptr);
    const WorkbookReader sorted(file);
    // The header plus the three lines whose line total is positive, now ordered by descripcion.
    ASSERT_EQ(sorted.rowCount(), 4);
    EXPECT_EQ(sorted.value(2, 1).toString(), "Caja");
    EXPECT_EQ(sorted.value(3, 1).toString(), "Naranjas");
    EXPECT_EQ(sorted.value(4, 1).toString(), "Una descripción bastante larga de cuarenta");
}

TEST_F(ExportaraExcelTest, AnEmptyDatasetGivesTheHeaderOnly)
{
    db::Query q(c, "vacia");
    q.setSql("select * from ex_docs where id < 0");
    q.open();
    const QString file = path("FACTURAS CLIENTES.xls");
    ExportaraExcel(file, "facturas", {column("serie", "Serie"), column("id", "Factura"), column("total", "Total")}, q,
                   nullptr);
    const WorkbookReader book(file);
    EXPECT_EQ(book.sheets(), QStringList{"facturas"});
    EXPECT_EQ(book.rowCount(), 1);
    EXPECT_EQ(book.value(1, 2).toString(), "Factura");
    EXPECT_TRUE(book.bold(1, 3));
}

TEST_F(ExportaraExcelTest, ColumnsAreAsWideAsTheirContent)
{
    db::Query q(c, "lineas");
    q.setSql("select l.*, null as nada from ex_doclines l order by id");
    q.open();
    // nada is null in every row and hidden, so column D has neither a header nor values.
    q.fieldByName("nada").visible = false;
    ExportaraExcel(path("a.xls"), "x",
                   {column("descripcion", "Descripcion"), column("id", "Albaran"), column("bultos", "B"),
                    column("nada", "Nada")},
                   q, nullptr);
    const WorkbookReader book(path("a.xls"));
    // The longest descripcion is 42 characters, so column A must be at least 42 and under 54.6
    // wide.
    const double longest = QStringLiteral("Una descripción bastante larga de cuarenta").size();
    EXPECT_GE(book.width("A"), longest);
    EXPECT_LT(book.width("A"), longest * 1.3);
    EXPECT_GE(book.width("B"), 7.0);  // the bold title is the widest
    EXPECT_LT(book.width("B"), 11.0);
    EXPECT_GE(book.width("C"), 1.0);
    EXPECT_LT(book.width("C"), 4.0);
    EXPECT_EQ(book.width("D"), 0.0);  // nothing to show keeps the default width
}

TEST_F(ExportaraExcelTest, TheDatasetStaysOnItsRecordAndItsControlsHearNothing)
{
    db::Query q(c, "docs");
    // Record 3 carries a 40000-character text, used only by the second export below.
    q.setSql("select id, serie, if(id = 3, repeat('x', 40000), 'corto') as texto from ex_docs order by id");
    q.open();
    q.setRecNo(2);
    int events = 0;
    // Counts every change notification the query sends during both exports.
    const db::Subscription listening = q.changed().connect([&](db::DataEvent, db::Field*) { ++events; });

    const QString file = path("DOCS.xls");
    ExportaraExcel(file, "docs", {column("id", "Id"), column("serie", "Serie")}, q, nullptr);
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.fieldByName("id").asInteger(), 2);
    // Still four rows: the long text is not among the exported columns.
    EXPECT_EQ(WorkbookReader(file).rowCount(), 4);

    // Failing on the last record (a text longer than a cell holds) changes nothing either.
    try {
        ExportaraExcel(path("LARGO.xls"), "docs", {column("id", "Id"), column("texto", "Texto")}, q, nullptr);
        ADD_FAILURE() << "an over-long text was exported";
    } catch (const common::WorkbookError& e) {
        // Row 4 is the third record under the header, and column 2 is texto.
        EXPECT_NE(std::string(e.what()).find("fila 4, columna 2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(q.recNo(), 2);
    EXPECT_EQ(q.fieldByName("serie").asString(), "B");
    EXPECT_EQ(events, 0);
    // The failed export left no LARGO.xls nor any other file behind.
    EXPECT_EQ(entries(), QStringList{"DOCS.xls"});
}

TEST_F(ExportaraExcelTest, ASecondExportReplacesTheFirst)
{
    db::Query q(c, "docs");
    q.setSql("select * from ex_docs order by id");
    q.open();
    const QString file = path("ARTICULOS.xls");
    ExportaraExcel(file, "uno", {column("serie", "Serie"), column("total", "Total")}, q, nullptr);
    // Owner read-write plus group read, so the test can check that the replacement keeps them.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    q.setFilter("id=2");
    q.setFiltered(true);
    // A second export over the same file, with a new sheet, one column and one record.
    ExportaraExcel(file, "ARTICULOS", {column("id", "Id")}, q, nullptr);

    const WorkbookReader book(file);
    EXPECT_EQ(book.sheets(), QStringList{"ARTICULOS"});
    EXPECT_EQ(book.rowCount(), 2);
    EXPECT_EQ(book.value(1, 1).toString(), "Id");
    EXPECT_EQ(book.value(2, 1).toDouble(), 2);
    // Nothing of the first export's second column is left.
    EXPECT_TRUE(book.empty(1, 2));
    EXPECT_EQ(entries(), QStringList{"ARTICULOS.xls"});
    // The replaced file keeps the permissions the user gave it.
    EXPECT_EQ(QFile::permissions(file),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);

    // Through a link, the file it names is replaced and the link stays.
    ASSERT_TRUE(QFile::link(file, path("enlace.xls")));
    ExportaraExcel(path("enlace.xls"), "enlace", {column("id", "Id")}, q, nullptr);
    // The link itself is not replaced by a regular file.
    EXPECT_TRUE(QFileInfo(path("enlace.xls")).isSymLink());
    // The sheet name shows that the target file itself now holds the new workbook.
    EXPECT_EQ(WorkbookReader(file).sheets(), QStringList{"enlace"});
    EXPECT_EQ(entries(), (QStringList{"ARTICULOS.xls", "enlace.xls"}));
}

TEST_F(ExportaraExcelTest, AFailureThrowsAndLeavesTheFolderAsItWas)
{
    db::Query q(c, "docs");
    q.setSql("select * from ex_docs order by id");
    q.open();
    q.setRecNo(3);
    const std::vector<ui::GridColumn> grid = {column("serie", "Serie"), column("total", "Total")};

    // A folder named like a workbook, a read-only file and a writable file are each made before
    // the snapshot that the failures are compared with.
    QDir(folder.path()).mkdir("carpeta.xls");
    writeFile(path("solo lectura.xls"), "el libro de ayer");
    QFile::setPermissions(path("solo lectura.xls"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    writeFile(path("existente.xls"), "el libro de ayer");
    const QStringList before = entries();

    struct Case {
        const char* what;
        QString file;
        QString sheet;
        std::vector<ui::GridColumn> columns;
        const char* message;  // part of the error's text
    };
    // Each case fails at a different stage: the destination folder, the destination itself, a
    // field the query lacks, or the sheet name. The error text must contain the given part.
    const Case cases[] = {
        {"folder missing", path("no/existe/LIBRO.xls"), "hoja", grid, "no se puede crear en esa carpeta"},
        {"destination is a folder", path("carpeta.xls"), "hoja", grid, "es una carpeta"},
        {"read-only file", path("solo lectura.xls"), "hoja", grid, "sólo lectura"},
        {"field the query lacks", path("existente.xls"), "hoja", {column("serie"), column("nada")}, "nada"},
        {"sheet name the format refuses", path("existente.xls"), "a/b", grid, "a/b"},
        {"empty sheet name", path("existente.xls"), "", grid, "nombre de hoja"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        try {
            ExportaraExcel(k.file, k.sheet, k.columns, q, nullptr);
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QString::fromUtf8(k.message)), -1) << e.what();
        }
        // After every failure, the folder listing and the current record are as before.
        EXPECT_EQ(entries(), before);
        EXPECT_EQ(q.recNo(), 3);
    }
    expectFile(path("solo lectura.xls"), "el libro de ayer");
    expectFile(path("existente.xls"), "el libro de ayer");

    q.close();
    // A closed query fails too and keeps the old file.
    EXPECT_THROW(ExportaraExcel(path("existente.xls"), "hoja", grid, q, nullptr), common::WorkbookError);
    expectFile(path("existente.xls"), "el libro de ayer");
}

TEST_F(ExportaraExcelTest, AFullDiskIsAnErrorAndTheOldWorkbookStays)
{
    db::Query q(c, "lineas");
    // Every line repeated 2000 times with a five-fold description, enough to pass the 64 KB cap
    // below.
    q.setSql("select l.*, repeat(descripcion, 5) as larga from ex_doclines l, seq_1_to_2000 s");
    q.open();
    const std::vector<ui::GridColumn> grid = {column("id", "Id"), column("larga", "Larga")};
    const QString file = path("LIBRO.xls");
    writeFile(file, "el libro de ayer");

    // Files this process writes may not grow past 64 KB: as a disk that fills up under the export.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered; the hard limit stays, so setrlimit can raise it back
    // afterwards.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    try {
        ExportaraExcel(file, "hoja", grid, q, nullptr);
    } catch (const common::WorkbookError& e) {
        error = e.what();
    }
    // Restored before any check, so the rest of this process writes without the cap.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The error names the file.
    EXPECT_NE(error.find("LIBRO.xls"), std::string::npos) << "no error: " << error;
    expectFile(file, "el libro de ayer");
    // No partial or temporary file remains beside the old one.
    EXPECT_EQ(entries(), QStringList{"LIBRO.xls"});
}

TEST_F(ExportaraExcelTest, NumbersSurviveALocaleWithADecimalComma)
{
    // The application runs in the user's locale; a Spanish one writes 1,5 where the file needs 1.5.
    QProcess localedef;
    // Builds the es_ES locale into the test folder, skipping where localedef is missing or fails.
    localedef.start("localedef", {"-i", "es_ES", "-f", "UTF-8", path("es_ES.UTF-8")});
    if (!localedef.waitForFinished(60000) || localedef.exitCode() != 0)
        GTEST_SKIP() << "no Spanish locale can be built here";
    // LOCPATH makes setlocale look for locales in that folder.
    setenv("LOCPATH", folder.path().toLocal8Bit().constData(), 1);
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    char printed[16];
    // Proves the comma takes effect: 1.5 must print as 1,5 before the export runs.
    const bool comma = std::setlocale(LC_NUMERIC, "es_ES.UTF-8") &&
                       (std::snprintf(printed, sizeof printed, "%.1f", 1.5), std::string(printed) == "1,5");
    if (!comma) {
        std::setlocale(LC_NUMERIC, previous.c_str());
        unsetenv("LOCPATH");
        GTEST_SKIP() << "the Spanish locale does not take effect";
    }
    db::Query q(c, "valores");
    q.setSql("select * from ex_values order by id");
    q.open();
    const QString file = path("VALORES.xls");
    // Restores the numeric locale before rethrowing.
    try {
        ExportaraExcel(file, "valores", valueColumns(), q, nullptr);
    } catch (...) {
        std::setlocale(LC_NUMERIC, previous.c_str());
        throw;
    }
    // Still 1,5 afterwards: the export must not switch the process locale to get its dots.
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    EXPECT_EQ(std::string(printed), "1,5") << "the export changed the program's locale";
    std::setlocale(LC_NUMERIC, previous.c_str());
    unsetenv("LOCPATH");

    const WorkbookReader book(file);
    // These read back as numbers, so they were written with a decimal point.
    EXPECT_DOUBLE_EQ(book.value(2, 2).toDouble(), 1234.56789012345);
    EXPECT_DOUBLE_EQ(book.value(2, 7).toDouble(), 46027.25);
    EXPECT_DOUBLE_EQ(book.value(4, 2).toDouble(), -0.1);
}

TEST_F(ExportaraExcelTest, AGivenProgressBarCountsTheRecordsAndHidesAtTheEnd)
{
    db::Query q(c, "docs");
    q.setSql("select * from ex_docs order by id");
    q.open();
    QProgressBar bar;
    // Starting at 50 makes the export's reset to 0 visible as a value change.
    bar.setValue(50);
    std::vector<std::pair<int, bool>> seen;  // value, shown
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int v) { seen.emplace_back(v, !bar.isHidden()); });
    ExportaraExcel(path("a.xls"), "x", {column("id", "Id")}, q, &bar);
    EXPECT_EQ(bar.maximum(), 3);
    // Reset to 0 while hidden, then one step per record while shown; the maximum equals the three
    // records.
    const std::vector<std::pair<int, bool>> expected = {{0, false}, {1, true}, {2, true}, {3, true}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(bar.isHidden());

    // Hidden again when the export fails, too.
    EXPECT_THROW(ExportaraExcel(path("no/existe.xls"), "x", {column("id", "Id")}, q, &bar), common::WorkbookError);
    EXPECT_TRUE(bar.isHidden());
}

TEST_F(ExportaraExcelTest, AGridThatIsNeverShownExportsItsDeclaredColumns)
{
    db::Query q(c, "qalbaranesclientes");
    // The query is opened only after the grid is bound to its data source.
    q.setSql("select d.serie, l.descripcion, l.total from ex_docs d join ex_doclines l on l.iddoc = d.id order by l.id");
    db::DataSource ds(&q);
    ui::DBGrid gridalbaranesaexcel;
    gridalbaranesaexcel.setColumns({column("serie", "Serie"), column("descripcion", "Artículo"), column("total", "Neto")});
    gridalbaranesaexcel.setDataSource(&ds);
    q.open();
    const QString file = path("ALBARANES CLIENTES.xls");
    // The grid overload takes the columns and, through the grid's data source, the query's rows.
    ExportaraExcel(file, "ALBARANES", gridalbaranesaexcel);

    const WorkbookReader book(file);
    EXPECT_EQ(book.value(1, 2).toString(), "Artículo");
    ASSERT_EQ(book.rowCount(), 5);
    // Row 3 is the second line, showing its descripcion and total.
    EXPECT_EQ(book.value(3, 2).toString(), "Caja");
    EXPECT_EQ(book.value(3, 3).toDouble(), 21);

    ui::DBGrid unbound;
    // A grid with no data source throws.
    EXPECT_THROW(ExportaraExcel(file, "ALBARANES", unbound), common::WorkbookError);
}

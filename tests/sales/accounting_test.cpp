// The accounting files: byte for byte against checked-in files from a small fixture, the field
// rules, two exports at once, the listing's button and the command line.
#include "sales/AccountingExport.h"
#include "sales/AccountingText.h"
#include "sales/InvoiceSelection.h"
#include "sales/facturas.h"

#include "TestDatabase.h"
#include "tests/ui/UiTestSupport.h"

#include "common/Session.h"
#include "platform/ui/SystemLocale.h"

#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

using namespace velmora;
using namespace velmora::sales;

namespace {

QString goldenDir()
{
    // VELMORA_SOURCE_DIR is fixed at build time, so the golden files are read from and written to
    // the source tree rather than the build folder.
    return QStringLiteral(VELMORA_SOURCE_DIR "/tests/sales/golden");
}

QByteArray joined(const std::vector<QByteArray>& lines)
{
    // Every line, the last included, ends in CR LF: {"uno", "dos"} gives "uno\r\ndos\r\n", as
    // writeAccountingFile is expected to write.
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file yields a marker naming its path instead of empty bytes, so a failed
    // comparison shows which file was absent.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing " + path.toUtf8() + ")");
}

TEST(AccountingText, FieldsAreCutPaddedAndKeptToWindows1252)
{
    EXPECT_EQ(leftBlanks(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(leftBlanks(QStringLiteral("abcdef"), 4), QStringLiteral("abcd"));
    EXPECT_EQ(rightBlanks(QStringLiteral("7"), 8), QStringLiteral("       7"));
    EXPECT_EQ(rightZeros(QStringLiteral("7"), 10), QStringLiteral("0000000007"));
    // Too long a number keeps its leftmost digits: "123456789012" cut to 10 gives "1234567890".
    EXPECT_EQ(rightZeros(QStringLiteral("123456789012"), 10), QStringLiteral("1234567890"));
    // -0.001 rounds to 0.00 and shows no minus sign; 0.1 + 0.2 is not exactly 0.3 in binary yet
    // prints 0.30; 1234567.891 rounds to .89. Each amount is right-aligned in 16 characters.
    const struct {
        double value;
        const char* text;
    } amounts[] = {{352, "          352.00"}, {-50.5, "          -50.50"}, {-0.001, "            0.00"},
                   {0.1 + 0.2, "            0.30"}, {1234567.891, "      1234567.89"}};
    for (const auto& a : amounts)
        EXPECT_EQ(amountField(a.value, 16).toStdString(), a.text) << a.value;

    // Kept, without a mark, or "?"; one byte each.
    EXPECT_EQ(toWindows1252Characters(QStringLiteral("Ñandú €Œž")), QStringLiteral("Ñandú €Œž"));
    // Ł and 中 each become "?"; ó stays as it is; ź and ő lose their marks.
    EXPECT_EQ(toWindows1252Characters(QStringLiteral("Łódź Kő 中")), QStringLiteral("?ódz Ko ?"));
    EXPECT_EQ(windows1252(QStringLiteral("Ñ€ž")), QByteArray("\xD1\x80\x9E"));
}

// Customers: an account and a 40-character address; an exempt one; one without an account; the
// same number in company 2 with a name Windows-1252 cannot hold. Invoices: rates 10 and 21, rate 0
// (exempt), a base that rounds to 0, a credit, a rate outside the four, and company 2's A/7
// beside company 1's.
class Accounting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // conta_diario and conta_subcta are emptied as well, because exports write rows there and
        // a later test counts them.
        for (const char* table : {"facturas", "facturas_detalles", "facturas_iva", "clientes", "empresas",
                                  "conta_diario", "conta_subcta", "series_numericas"})
            c.execute(std::string("delete from ") + table);
        // Out of VERI*FACTU: nothing is issued and no QR is printed, as the screens always did.
        c.execute("insert into empresas (id, nombre, verifactu) values (1,'Alfa',0),(2,'Beta',0)");
        c.execute("insert into clientes (id, Idempresa, nombre, nombre_corto, nif, direccion, poblacion, provincia,"
                  " codpost, ccontable, exento_iva) values"
                  " (1,1,'Hortalizas Uno SL','UNO','B11111111','C/ Mayor 1','Lorca','Murcia','30800',4300001,0),"
                  " (2,1,'Exporta Canarias SL','CANARIAS','B22222222','Polígono Industrial Los Llanos, nave 12B',"
                  "  'Arrecife','Las Palmas','35500',4300002,1),"
                  " (3,1,'Sin Cuenta SA','SINCTA','A33333333',null,null,null,null,null,0),"
                  " (1,2,'Łódź Warzywa Sp. z o.o.','LODZ','PL5555555555','ul. Piotrkowska 1','Łódź','Łódzkie',"
                  "  '90-001',4300009,0)");
        // A/10 is dated April, so every March selection must leave it out. R/1 is the credit.
        c.execute("insert into facturas (idempresa, serie, id, fecha, idcliente, nomcliente, nif, nomdestino) values"
                  " (1,'A',7,'2021-03-05',1,'Hortalizas Uno SL','B11111111','Almacén'),"
                  " (1,'A',8,'2021-03-06',2,'Exporta Canarias SL','B22222222','Puerto'),"
                  " (1,'A',9,'2021-03-20',3,'Sin Cuenta SA','A33333333',''),"
                  " (1,'R',1,'2021-03-31',1,'Hortalizas Uno SL','B11111111','Almacén'),"
                  " (2,'A',7,'2021-03-05',1,'Łódź Warzywa Sp. z o.o.','PL5555555555',''),"
                  " (1,'A',10,'2021-04-01',1,'Hortalizas Uno SL','B11111111','Almacén')");
        // A/7 of company 1: 100 at 10 % gives 10 and 200 at 21 % gives 42, for 352 in all. R/1:
        // -50 with -5 of VAT gives -55. A/9's 0.4 at 10 % is the base that rounds to 0.
        c.execute("insert into facturas_detalles (idempresa, serie, idfactura, descripcion, cantidad, precio, tipoiva,"
                  " base, total, iva) values"
                  " (1,'A',7,'Tomate',50,2,10,100,100,10),(1,'A',7,'Caja',4,50,21,200,200,42),"
                  " (1,'A',8,'Tomate',50,2,0,100,100,0),"
                  " (1,'A',9,'Pimiento',1,0.4,10,0.4,0.4,0.04),(1,'A',9,'Caja',1,50,21,50,50,10.5),"
                  " (1,'R',1,'Abono tomate',-25,2,10,-50,-50,-5),"
                  " (2,'A',7,'Pimiento',100,1,7,100,100,7),"
                  " (1,'A',10,'Tomate',1,1,10,1,1,0.1)");
        qempresas.setSql("select * from empresas order by nombre");
        ui::setDecimalSeparatorSource([] { return QChar(','); });
    }
    void TearDown() override { ui::setDecimalSeparatorSource({}); }

    // March 2021, every company, in the listing's order (company 1 before 2 on equal numbers).
    std::vector<ExportedInvoice> march()
    {
        // Ordering serie desc puts R before A, and id desc gives 9, 8, 7. The two A/7 invoices are
        // then split by idempresa, so company 1's comes first and company 2's comes last.
        return invoicesOf(c, "select * from facturas " +
                                 selectionClause(c, {{2021, 3, 1}, {2021, 3, 31}, {}, {}, {}}) +
                                 " order by serie desc,id desc,idempresa");
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    test::RecordingDialogs dialogs;
};

// VELMORA_UPDATE_GOLDEN=1 writes the checked-in files afresh.
TEST_F(Accounting, FilesAsCheckedIn)
{
    const QByteArray subaccounts = joined(subaccountLines(c));
    const QByteArray journal = joined(journalLines(c, march()));
    // Splitting on LF leaves each line's CR in place, hence width + 1. The empty piece after the
    // final LF is skipped.
    for (const auto& [name, bytes, width] : {std::tuple{"subcta.txt", subaccounts, 160}, {"diario.txt", journal, 287}}) {
        for (const QByteArray& line : bytes.split('\n'))
            if (!line.isEmpty())
                EXPECT_EQ(line.size(), width + 1) << name << ": " << line.toStdString();  // with its CR
        const QString path = goldenDir() + u'/' + QLatin1String(name);
        // In update mode the files are written and the comparison is skipped, so such a run passes
        // whatever is produced.
        if (qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDEN")) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            continue;
        }
        EXPECT_EQ(bytes.toStdString(), readFile(path).toStdString()) << name;
    }
}

TEST_F(Accounting, JournalFieldsByRule)
{
    const std::vector<QByteArray> lines = journalLines(c, march());
    // R/1 (credit: its VAT line negative, so the entry balances), A/9 (no 10 % line: its base
    // rounds to 0), A/8 (rate 0), A/7 of company 1 (10 and 21), A/7 of company 2 (7 %).
    ASSERT_EQ(lines.size(), 3u + 3 + 3 + 4 + 3);
    const auto field = [&](std::size_t line, int from, int width) {
        return lines.at(line).mid(from - 1, width).toStdString();
    };
    EXPECT_EQ(field(0, 1, 6), "     1");
    // -55 is R/1's base of -50 plus its VAT of -5.
    EXPECT_EQ(field(0, 239, 16), "          -55.00");  // the credit's total on the customer's debit
    EXPECT_EQ(field(1, 255, 16), "          -50.00");
    EXPECT_EQ(field(2, 15, 12), "47700010    ");
    EXPECT_EQ(field(2, 255, 16), "           -5.00");
    EXPECT_EQ(field(2, 271, 16), "          -50.00");
    EXPECT_EQ(field(3, 1, 6), "     2");
    EXPECT_EQ(field(3, 15, 12), "            ") << "a customer without an account";
    EXPECT_EQ(field(3, 55, 25), "F.A/9 20-03              ");
    EXPECT_EQ(field(5, 15, 12), "47700021    ");
    EXPECT_EQ(field(5, 27, 12), "            ");
    EXPECT_EQ(field(8, 15, 12), "47701000    ");
    EXPECT_EQ(field(8, 120, 5), " 0.00");
    EXPECT_EQ(field(8, 215, 1), "I") << "exempt customer";
    EXPECT_EQ(field(9, 7, 8), "20210305");
    EXPECT_EQ(field(9, 55, 25), "F.A/7 05-03 4300001      ");
    EXPECT_EQ(field(9, 96, 8), "       7");
    EXPECT_EQ(field(9, 130, 10), "0000000007");
    EXPECT_EQ(field(9, 215, 2), "N ");
    EXPECT_EQ(field(10, 216, 1), "V");
    EXPECT_EQ(field(11, 15, 12), "47700010    ");
    EXPECT_EQ(field(11, 120, 5), "10.00");
    EXPECT_EQ(field(12, 15, 12), "47700021    ");
    EXPECT_EQ(field(12, 216, 1), "I");
    EXPECT_EQ(field(13, 55, 25), "F.A/7 05-03 4300009      ") << "company 2's own customer 1";
    EXPECT_EQ(field(15, 15, 12), "47700007    ") << "a rate outside the four";
}

// The second export waits for the first and then has exactly its own rows.
TEST_F(Accounting, TwoExportsAtOnceEachGetTheirOwnRows)
{
    // The expected lines come from an export run alone on the fixture's connection.
    const std::vector<QByteArray> alone = journalLines(c, march());
    db::Connection other(test::TestDatabase::settings());
    // This transaction replaces the journal's rows with one marked 999999 and stays open, so the
    // export started next must wait for it.
    other.execute("start transaction");
    other.execute("delete from conta_diario");
    other.execute("insert into conta_diario (asiento) values ('999999')");
    std::vector<QByteArray> mine;
    std::thread exporting([&] {
        db::Connection own(test::TestDatabase::settings());
        mine = journalLines(own, march());
    });
    // The pause lets the export reach the open transaction before it is committed.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.execute("commit");
    exporting.join();
    EXPECT_EQ(mine, alone);
    // The table ends with exactly the second export's rows: neither the committed 999999 row nor
    // the first run's rows remain.
    EXPECT_EQ(c.scalar("select count(*) from conta_diario"), std::to_string(alone.size()));
}

TEST_F(Accounting, FilesAreWrittenWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("diario.txt"));
    writeAccountingFile(path, {"uno", "dos"});
    EXPECT_EQ(readFile(path), QByteArray("uno\r\ndos\r\n"));
    // A folder that does not exist makes the write throw.
    EXPECT_ANY_THROW(writeAccountingFile(dir.filePath(QStringLiteral("no/hay/carpeta.txt")), {"x"}));
    // A read-only file makes the next write fail. Its old contents must survive and no temporary
    // file may stay beside it.
    QFile::setPermissions(path, QFile::ReadOwner);
    EXPECT_ANY_THROW(writeAccountingFile(path, {"tres"}));
    EXPECT_EQ(readFile(path), QByteArray("uno\r\ndos\r\n"));
    // Hidden is included so that a temporary file whose name starts with a dot is counted too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
}

// "--> Contabilidad" exports the list "Listado" shows, in its order, through the save dialog.
TEST_F(Accounting, ListingButtonExportsTheListShown)
{
    auto s = std::make_unique<Tffacturas>(session);
    test::showActive(*s);
    s->PageControl1->setCurrentWidget(s->tablistado);
    s->fdesde->setDate(QDate(2021, 3, 1));
    s->fhasta->setDate(QDate(2021, 3, 31));
    s->btfiltrar->click();
    // The date filter is applied first; the in-memory filter then hides company 2, and the cursor
    // is moved to the last record.
    s->facturas.setFilter("idempresa=1");
    s->facturas.setFiltered(true);
    s->facturas.last();

    QTemporaryDir dir;
    dialogs.file = dir.filePath(QStringLiteral("salida.txt"));
    // Both files are saved to the one path in dialogs.file, so the journal, proposed second, is
    // what remains in salida.txt.
    s->Button9->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.proposedFiles, QStringList({QStringLiteral("subcta.txt"), QStringLiteral("diario.txt")}));
    EXPECT_EQ(dialogs.messages.size(), 2);
    std::vector<ExportedInvoice> shown = march();
    // march() ends with company 2's A/7 because idempresa breaks the tie between the two A/7
    // invoices.
    shown.pop_back();  // company 2's A/7 is filtered out
    EXPECT_EQ(readFile(*dialogs.file).toStdString(), joined(journalLines(c, shown)).toStdString());
    // The export must bring the cursor back to the last record, where it was before the click.
    EXPECT_EQ(s->facturas.recNo(), s->facturas.recordCount()) << "the list stays where it was";

    // A cancelled dialog writes nothing and says nothing.
    dialogs.file.reset();
    dialogs.messages.clear();
    QFile::remove(dir.filePath(QStringLiteral("salida.txt")));
    s->Button9->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("salida.txt"))));
}

TEST_F(Accounting, CommandLineWritesTheSameFilesForOneCompany)
{
    QTemporaryDir dir;
    QProcess run;
    run.start(QStringLiteral(VELMORA_PROGRAM),
              {"--contabilidad", "--empresa", "1", "--desde", "01/03/2021", "--hasta", "31/03/2021", "--carpeta", dir.path()});
    // Each run is allowed 60 seconds; a hung program fails here instead of blocking the suite.
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // Standard output lists the written paths, one per line, subcta.txt first.
    EXPECT_EQ(QString::fromLocal8Bit(run.readAllStandardOutput()),
              dir.filePath(QStringLiteral("subcta.txt")) + u'\n' + dir.filePath(QStringLiteral("diario.txt")) + u'\n');
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("subcta.txt"))), joined(subaccountLines(c)));
    // Company 1 in March has A/7, A/8, A/9 and R/1; A/10 falls in April.
    const auto company1 = invoicesOf(c, invoiceListStatement(c, {{2021, 3, 1}, {2021, 3, 31}, {}, {}, 1}));
    EXPECT_EQ(company1.size(), 4u);
    EXPECT_EQ(readFile(dir.filePath(QStringLiteral("diario.txt"))).toStdString(),
              joined(journalLines(c, company1)).toStdString());

    const struct {
        QStringList args;
        const char* says;
    } refused[] = {
        {{"--contabilidad", "--empresa", "1", "--desde", "31/02/2021", "--hasta", "31/03/2021", "--carpeta", dir.path()},
         "--desde"},
        {{"--contabilidad", "--empresa", "1", "--desde", "01/03/2021", "--hasta", "31/03/2021"}, "--carpeta"},
        {{"--contabilidad", "--empresa", "uno", "--desde", "01/03/2021", "--hasta", "31/03/2021", "--carpeta", dir.path()},
         "empresa"},
        {{"--contabilidad", "--empresa", "1", "--desde", "01/03/2021", "--hasta", "31/03/2021", "--carpeta",
          dir.filePath(QStringLiteral("no-existe"))},
         "carpeta"},
    };
    for (const auto& r : refused) {
        QProcess bad;
        bad.start(QStringLiteral(VELMORA_PROGRAM), r.args);
        ASSERT_TRUE(bad.waitForFinished(60000));
        EXPECT_NE(bad.exitCode(), 0) << r.args.join(u' ').toStdString();
        EXPECT_TRUE(QString::fromLocal8Bit(bad.readAllStandardError()).contains(QLatin1String(r.says)))
            << r.args.join(u' ').toStdString();
    }

    // A database that cannot be reached: exit 1, the reason told, no file.
    QTemporaryDir empty;
    QProcess unreachable;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the database name is changed, so the program reaches a server but not the data it
    // needs.
    env.insert(QStringLiteral("VELMORA_DB_NAME"), QStringLiteral("no_existe_esta_base"));
    unreachable.setProcessEnvironment(env);
    unreachable.start(QStringLiteral(VELMORA_PROGRAM), {"--contabilidad", "--empresa", "1", "--desde", "01/03/2021",
                                                        "--hasta", "31/03/2021", "--carpeta", empty.path()});
    ASSERT_TRUE(unreachable.waitForFinished(60000));
    EXPECT_EQ(unreachable.exitCode(), 1);
    EXPECT_FALSE(unreachable.readAllStandardError().isEmpty());
    // Hidden is included here too, so a leftover temporary file would also fail the check.
    EXPECT_TRUE(QDir(empty.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    QProcess help;
    help.start(QStringLiteral(VELMORA_PROGRAM), {"--help"});
    ASSERT_TRUE(help.waitForFinished(60000));
    EXPECT_EQ(help.exitCode(), 0);
    EXPECT_TRUE(help.readAllStandardOutput().contains("--contabilidad --empresa N --desde DD/MM/AAAA"));
}

}  // namespace

/*
 * Tests the materials traceability window. SetUp seeds customers, destinations, orders, weighings
 * and the materials each weighing used. Each test opens the window through
 * purchasing::showTraceability, with either a received lot or a delivery note, and compares what
 * its grid listed. The listed helper queues a zero-delay timer before calling start. The timer
 * copies the grid through the global window pointer, runs an optional action and rejects the
 * window, so rows fill only if start runs an event loop in which that timer fires. Error, message
 * and file dialogs go to the fixture's dialogs record, which the tests then check.
 */
#include "PurchasingFixture.h"
#include "tests/common/WorkbookReader.h"

#include "purchasing/traza_materiales.h"

#include <QTemporaryDir>
#include <QTimer>

using namespace velmora;
using purchasing::DeliveryNote;
using purchasing::ReceivedLot;

namespace {

// Receipt 1 of company 1 brought lot CA-1 of article 1010 (id 1). Order 1 (destination CENTRAL)
// had weighings 10 and 11, weighing 10 using the lot twice; order 2's destination does not exist;
// weighing 13 of company 2 used lot CA-1 of company 2's article 1010 (id 3).
class TrazaTest : public test::PurchasingTest {
protected:
    void SetUp() override
    {
        PurchasingTest::SetUp();
        // Both customers have id 1 and differ only by company, so a customer name shown for
        // company 2 must be looked up by company as well as id.
        c.execute("insert into clientes (id,Idempresa,nombre) values (1,1,'FRUTAS GOMEZ'),(1,2,'TURIA SL')");
        c.execute("insert into clientes_destinos (idempresa,idcliente,codigo,descripcion) values"
                  " (1,1,'CENTRAL','ALMACEN CENTRAL'),(2,1,'COLON','MERCADO COLON')");
        // Order 2 of company 1 names a destination code that clientes_destinos lacks, so any
        // destination join that drops unmatched rows would also drop weighing 12.
        c.execute("insert into pedidos (ide,id,idcliente,iddestino,pedidocliente) values"
                  " (1,1,1,'CENTRAL','PC-1'),(1,2,1,'NO-EXISTE','PC-2'),(2,1,1,'COLON','SJ-1')");
        // Weighing 11 is inserted before 10, so the 10-then-11 order the tests expect comes from
        // the query's sorting, not from insertion.
        c.execute("insert into ea_pesadas (id,idempresa,fecha,parcela,lotes_detalle,idalbaran,pedidocliente) values"
                  " (11,1,'2026-03-06','P-9','L-11','A/1',1),(10,1,'2026-03-05','P-14','L-10','A/1',1),"
                  " (12,1,'2026-03-07','P-2','L-12','A/1',2),(13,2,'2026-03-08','ALZIRA','NV-1','A/1',1)");
        // Weighing 10 uses CA-1 twice (100 and 20) under the same article id, so listing one row
        // per weighing needs duplicates collapsed; 11 also uses ZZ-9 under article id 2, which no
        // receipt brought.
        c.execute("insert into ea_materiales (idea,lote,idaf,cantidad) values"
                  " (10,'CA-1',1,100),(10,'CA-1',1,20),(11,'CA-1',1,50),(11,'ZZ-9',2,5),(12,'CA-1',1,10),"
                  " (13,'CA-1',3,70)");
    }

    // A receipt of company 1 from supplier CARTONAJES with document FV-41; article and lot default
    // to 1010 and CA-1.
    ReceivedLot lot(std::string codigo = "1010", std::string lote = "CA-1")
    {
        return {1, "CARTONAJES", "FV-41", std::move(codigo), std::move(lote)};
    }

    // Opens the window as the program does and answers what it listed, column by column.
    template <class Start>
    std::vector<std::vector<std::string>> listed(const Start& start, const std::function<void()>& whileOpen = {})
    {
        std::vector<std::vector<std::string>> rows;
        QTimer::singleShot(0, [&] {
            // With no window open, the callback leaves rows empty and does not run whileOpen.
            purchasing::Tftraza_materiales* w = purchasing::ftraza_materiales;
            if (!w)
                return;
            for (int r = 0; r < w->DBGrid1->model()->rowCount(); ++r) {
                std::vector<std::string> row;
                for (int col = 0; col < w->DBGrid1->model()->columnCount(); ++col)
                    row.push_back(w->DBGrid1->model()->index(r, col).data().toString().toStdString());
                rows.push_back(row);
            }
            if (whileOpen)
                whileOpen();
            // Rejecting closes the window, which lets start return; without it the test would stay
            // inside the window.
            w->reject();
        });
        start();
        return rows;
    }
};

TEST_F(TrazaTest, AReceivedLotListsTheWeighingsThatUsedItOnceEachByWeighing)
{
    auto rows = listed([&] { purchasing::showTraceability(c, lot(), nullptr); });
    // Weighing 10 is listed once although it used CA-1 twice, and its stored date 2026-03-05 shows
    // as 05/03/26.
    ASSERT_EQ(rows.size(), 2u);  // not 12 (no such destination), not 13 (the other company's article)
    EXPECT_EQ(rows[0], (std::vector<std::string>{"CARTONAJES", "FV-41", "1010", "CA-1", "10", "05/03/26", "P-14", "L-10",
                                                 "PC-1", "FRUTAS GOMEZ", "ALMACEN CENTRAL", "A/1"}));
    // The second row is weighing 11, though weighing 11 was inserted first.
    EXPECT_EQ(rows[1][4], "11");
    EXPECT_EQ(rows[1][0], "CARTONAJES");
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(TrazaTest, QuotesEmptyValuesAndUnknownArticlesGiveEmptyLists)
{
    struct Case {
        ReceivedLot lot;
    } cases[] = {
        {{1, "O'NEIL", "D'1", "10'10", "CA'1"}},
        {{1, "CARTONAJES", "FV-41", "", "CA-1"}},
        {{1, "CARTONAJES", "FV-41", "1010", ""}},
        {{1, "CARTONAJES", "FV-41", "9999", "CA-1"}},
    };
    for (const Case& k : cases) {
        bool shown = false;
        auto rows = listed([&] { purchasing::showTraceability(c, k.lot, nullptr); }, [&] { shown = true; });
        EXPECT_TRUE(shown) << k.lot.codigo;
        EXPECT_TRUE(rows.empty()) << k.lot.codigo;
    }
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
}

TEST_F(TrazaTest, ADeliveryNoteListsTheReceivedLotsItsWeighingsUsed)
{
    // Company 1's weighings under this note are 10, 11 and 12; 10's two uses of CA-1 collapse, and
    // 11 gives two rows, one per lot.
    auto rows = listed([&] { purchasing::showTraceability(c, DeliveryNote{1, "A", 1}, nullptr); });
    ASSERT_EQ(rows.size(), 4u) << rows.size();
    // Weighing 10: lot CA-1 once, from receipt FV-41.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"CARTONAJES", "FV-41", "1010", "CA-1", "10", "05/03/26", "P-14", "L-10",
                                                 "PC-1", "FRUTAS GOMEZ", "ALMACEN CENTRAL", "A/1"}));
    // Weighing 11: the same lot, and a lot no receipt brought (no supplier, no document).
    EXPECT_EQ((std::vector<std::string>{rows[1][0], rows[1][3], rows[1][4]}),
              (std::vector<std::string>{"CARTONAJES", "CA-1", "11"}));
    // ZZ-9 matches no received lot, so its supplier and document columns come back empty while its
    // article code and weighing still show.
    EXPECT_EQ((std::vector<std::string>{rows[2][0], rows[2][1], rows[2][2], rows[2][3], rows[2][4]}),
              (std::vector<std::string>{"", "", "1011", "ZZ-9", "11"}));
    // Weighing 12 shows although its order names no existing destination; 13 is company 2's.
    EXPECT_EQ((std::vector<std::string>{rows[3][4], rows[3][8], rows[3][10]}),
              (std::vector<std::string>{"12", "PC-2", ""}));

    // Company 2's note lists only weighing 13; its supplier stays empty because only company 1
    // received CA-1.
    auto other = listed([&] { purchasing::showTraceability(c, DeliveryNote{2, "A", 1}, nullptr); });
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ((std::vector<std::string>{other[0][0], other[0][1], other[0][3], other[0][4]}),
              (std::vector<std::string>{"", "", "CA-1", "13"}));  // company 2 received no CA-1
}

TEST_F(TrazaTest, TheExportHeadsTheUntitledColumnsWithTheirFieldNames)
{
    // The dialogs stub answers the save dialog with a file in this temporary folder, which is
    // removed when folder goes out of scope.
    QTemporaryDir folder;
    dialogs.file = folder.filePath("TRAZA.xlsx");
    listed([&] { purchasing::showTraceability(c, lot(), nullptr); },
           [] { purchasing::ftraza_materiales->btexcel->click(); });
    // Exactly one save dialog was offered, proposing a name that starts with TRAZABILIDAD
    // MATERIALES.xls.
    ASSERT_EQ(dialogs.proposedFiles.size(), 1u);
    EXPECT_TRUE(dialogs.proposedFiles[0].startsWith("TRAZABILIDAD MATERIALES.xls"));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].startsWith("Los datos han sido exportados correctamente a "));
    test::WorkbookReader book(*dialogs.file);
    EXPECT_EQ(book.sheets(), QStringList{"PESADAS"});
    QStringList header;
    // Reads 13 columns of the header row; the expected empty 13th shows the sheet has exactly 12
    // columns.
    for (int col = 1; col <= 13; ++col)
        header << book.value(1, col).toString();
    EXPECT_EQ(header, (QStringList{"proveedor", "documento", "codigo", "lote", "id", "Fecha", "Parcela", "Lotes",
                                   "Pedido", "Cliente", "Destino", "Albaran", ""}));
    // Three rows: the header plus weighings 10 and 11 of the received lot; row 3 column 5 holds
    // 11.
    EXPECT_EQ(book.rowCount(), 3);
    EXPECT_EQ(book.value(2, 1).toString(), "CARTONAJES");
    EXPECT_EQ(book.value(3, 5).toInt(), 11);
}

}  // namespace

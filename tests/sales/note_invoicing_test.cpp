// Delivery notes into invoices: "Facturar" and the selection dialog's add and remove, at the level
// of the database, with two PCs where it matters.
#include "sales/NoteInvoicing.h"

#include "platform/db/Connection.h"
#include "platform/db/Date.h"
#include "platform/db/DbError.h"
#include "platform/db/Formatter.h"
#include "platform/db/Transaction.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

using namespace velmora;
using sales::NoteKey;

namespace {

// Company 1 with series A (invoice counter 15), "O'K" (counter 1) and B (counter 3, with B/3 and
// B/4 already taken); note A/10 with three lines whose amounts are not to the cent, note A/12 with
// one line of the same article as A/10's first, note "O'K"/1 and B/7 without lines.
class NoteInvoicingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        c.execute("drop trigger if exists test_fails_on_copy");
        for (const char* table : {"facturas_detalles", "facturas_iva", "facturas", "albaranes_detalles", "albaranes_iva",
                                  "albaranes", "series_numericas", "empresas"})
            c.execute(std::string("delete from ") + table);
        c.execute("insert into empresas (id,nombre,codcomision,codtransporte) values (1,'Alfa','COM','TTE')");
        c.execute("insert into series_numericas (ide,id,num_albaran,num_factura) values"
                  " (1,'A',20,15),(1,'O''K',2,1),(1,'B',8,3)");
        c.execute("insert into facturas (idempresa,serie,id,idcliente) values (1,'B',3,1),(1,'B',4,1)");
        c.execute("insert into albaranes (idempresa,serie,id,fecha,idcliente,iddestino,nif,direccion,poblacion,provincia,"
                  "codpost,referencia,telefono,nomcliente,paiscliente,nomdestino,direcciondestino,poblaciondestino,"
                  "codpostdestino,provinciadestino,paisdestino,observaciones,comision,coste_transporte,facturado) values"
                  " (1,'A',10,'2026-03-01',1,'D1','B111','Calle 1','Lugo','Lugo','27001','PED-9','600111222',"
                  "'Frutas Norte SL','España','Almacén Norte','Nave 3','Lugo','27002','Lugo','España','Fruta fresca',5,30,0),"
                  " (1,'A',12,'2026-03-05',1,'D1','B111','','','','','','','Frutas Norte SL','','','','','','','',"
                  "'Segunda',0,0,0),"
                  " (1,'O''K',1,'2026-04-02',1,'D1','B111','','','','','','','Frutas Norte SL','','','','','','','',"
                  "null,0,0,0),"
                  " (1,'B',7,'2026-05-06',1,'D1','B111','','','','','','','Frutas Norte SL','','','','','','','','',0,0,0)");
        c.execute("insert into albaranes_detalles (idempresa,serie,idalbaran,idarticulo,descripcion,cal,lote,bultos,"
                  "cantidad,precio,descuento,totaldescuento,base,tipoiva,iva,total,coste_comision) values"
                  " (1,'A',10,'A12','Zumo','I','L1',2,3,3.335,0,0,10.005,10,1.0005,10.005,9),"
                  " (1,'A',10,'B5','Agua 12','II','LX',1,20,10,10,20,200,21,37.8,180,9),"
                  " (1,'A',10,'B5','Agua 12',null,null,null,1,3,0,0,3,21,0.63,3,9),"
                  " (1,'A',12,'A12','Zumo','I','L2',1,1,4,0,0,4,10,0.4,4,null)");
    }
    void TearDown() override { c.execute("drop trigger if exists test_fails_on_copy"); }

    std::string value(const std::string& sql) { return c.scalar(sql).value_or("none"); }
    std::string counter(const std::string& serie)
    {
        return value("select num_factura from series_numericas where ide=1 and id=" + c.quote(serie));
    }
    // The note's invoice marks: idfactura|facturado|documento.
    std::string marks(const std::string& serie, int note)
    {
        return value("select concat_ws('|',ifnull(idfactura,'-'),facturado,ifnull(documento,'-')) from albaranes"
                     " where idempresa=1 and serie=" + c.quote(serie) + " and id=" + std::to_string(note));
    }
    // The invoice's lines in order: idalbaran|idarticulo|descripcion|cantidad|precio|base|total|iva|tipoiva|descuento.
    std::vector<std::string> lines(const std::string& serie, int invoice)
    {
        std::vector<std::string> out;
        db::Result r = c.select(
            "select concat_ws('|',ifnull(idalbaran,'-'),ifnull(idarticulo,'-'),descripcion,ifnull(cal,'-'),"
            "ifnull(lote,'-'),ifnull(cantidad,'-'),ifnull(precio,'-'),ifnull(base,'-'),ifnull(total,'-'),"
            "ifnull(iva,'-'),tipoiva,ifnull(descuento,'-'),ifnull(coste_comision,'-'))"
            " from facturas_detalles where idempresa=1 and serie=" + c.quote(serie) +
            " and idfactura=" + std::to_string(invoice) + " order by id");
        while (r.next())
            out.emplace_back(r.text(0));
        return out;
    }
    std::string counts()
    {
        return value("select concat((select count(*) from facturas),'/',(select count(*) from facturas_detalles),'/',"
                     "(select count(*) from albaranes where facturado=1))");
    }
    // Runs `action` and answers the message it was refused with; "" when it was not refused.
    template <class Action>
    static std::string refusal(Action action)
    {
        try {
            action();
        } catch (const db::DbError& e) {
            return e.serverMessage();
        }
        return {};
    }

    db::Connection c{test::TestDatabase::settings()};
};

TEST_F(NoteInvoicingTest, FacturarWritesTheInvoiceFromTheCounterWithTheHeadingThenTheCopiesAndMarksTheNote)
{
    const long long number = sales::invoiceNote(c, {1, "A", 10});
    EXPECT_EQ(number, 15);
    EXPECT_EQ(counter("A"), "16");
    EXPECT_EQ(marks("A", 10), "15|1|Factura Nº: 15");
    EXPECT_EQ(value("select concat_ws('|',fecha,idcliente,iddestino,nif,direccion,poblacion,provincia,codpost,referencia,"
                    "telefono,nomcliente,paiscliente,nomdestino,direcciondestino,poblaciondestino,codpostdestino,"
                    "provinciadestino,paisdestino,observaciones,comision,ifnull(coste_transporte,'-')) from facturas"
                    " where idempresa=1 and serie='A' and id=15"),
              db::Date::today().toSql() + "|1|D1|B111|Calle 1|Lugo|Lugo|27001|PED-9|600111222|Frutas Norte SL|España|"
                                          "Almacén Norte|Nave 3|Lugo|27002|Lugo|España|Fruta fresca|0|-");
    // The amounts as the note stored them, not rounded; the cost columns are not copied.
    EXPECT_EQ(lines("A", 15), (std::vector<std::string>{
                                  "-|-|Albaran 10 de fecha:01/03/2026|-|-|-|-|-|-|-|0|-|-",
                                  "10|A12|Zumo|I|L1|3|3.335|10.005|10.005|1.0005|10|0|-",
                                  "10|B5|Agua 12|II|LX|20|10|200|180|37.8|21|10|-",
                                  "10|B5|Agua 12|-|-|1|3|3|3|0.63|21|0|-",
                              }));
    EXPECT_EQ(value("select concat(neto,'|',totaliva) from facturas where serie='A' and id=15"), "193.005|39.4305");

    // Invoiced already: refused, and nothing of the second attempt stays.
    const std::string before = counts();
    EXPECT_NE(refusal([&] { sales::invoiceNote(c, {1, "A", 10}); }).find("ya está facturado en la factura A/15"),
              std::string::npos);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(counter("A"), "16");
}

// Series codes are quoted text; a counter set back by hand skips numbers already taken; a note
// without lines becomes an invoice with its heading line alone.
TEST_F(NoteInvoicingTest, FacturarNumbersEachSeriesFromItsOwnCounter)
{
    struct Case {
        std::string serie;
        int note;
        long long number;
        std::string counterAfter;
        std::size_t lineCount;
    };
    for (const Case& k : {Case{"O'K", 1, 1, "2", 1}, Case{"B", 7, 5, "6", 1}, Case{"A", 12, 15, "16", 2}}) {
        SCOPED_TRACE(k.serie);
        EXPECT_EQ(sales::invoiceNote(c, {1, k.serie, k.note}), k.number);
        EXPECT_EQ(counter(k.serie), k.counterAfter);
        EXPECT_EQ(marks(k.serie, k.note), std::to_string(k.number) + "|1|Factura Nº: " + std::to_string(k.number));
        EXPECT_EQ(lines(k.serie, k.number).size(), k.lineCount);
    }
    EXPECT_EQ(lines("O'K", 1).front(), "-|-|Albaran 1 de fecha:02/04/2026|-|-|-|-|-|-|-|0|-|-");
}

TEST_F(NoteInvoicingTest, AFailureAtAnyStepLeavesNoInvoiceNoCounterChangeAndTheNoteFree)
{
    // The copy of the note's second line is refused by the server.
    c.execute("create trigger test_fails_on_copy before insert on facturas_detalles for each row"
              " begin if new.idarticulo='B5' then signal sqlstate '45000' set message_text='copia rechazada'; end if; end");
    const std::string before = counts();
    EXPECT_EQ(refusal([&] { sales::invoiceNote(c, {1, "A", 10}); }), "copia rechazada");
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(counter("A"), "15");
    EXPECT_EQ(marks("A", 10), "-|0|-");

    // A series without a counter row gets no invoice numbered 0.
    c.execute("delete from series_numericas where id='A'");
    EXPECT_NE(refusal([&] { sales::invoiceNote(c, {1, "A", 10}); }).find("no tiene contador de facturas"),
              std::string::npos);
    EXPECT_EQ(counts(), before);

    // A note another PC deleted.
    EXPECT_NE(refusal([&] { sales::invoiceNote(c, {1, "B", 99}); }).find("ya no existe"), std::string::npos);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(counter("B"), "3");
}

// Two PCs press "Facturar" at once: the first holds the counter until it commits, the second then
// sees what the first did.
class TwoPcsInvoicing : public NoteInvoicingTest {
protected:
    // The first PC invoices `first` inside a transaction left open while the second tries
    // `second`; then the first commits. Answers the second's refusal ("" when it succeeded) and its number.
    std::pair<std::string, long long> race(const NoteKey& first, const NoteKey& second)
    {
        std::string refused;
        long long number = 0;
        db::Transaction open(c);
        EXPECT_EQ(sales::invoiceNote(c, first), 15);
        std::thread pc2([&] { refused = refusal([&] { number = sales::invoiceNote(other, second); }); });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the second waits on the counter
        open.commit();
        pc2.join();
        return {refused, number};
    }
    db::Connection other{test::TestDatabase::settings()};
};

TEST_F(TwoPcsInvoicing, TheSameNoteIsInvoicedOnce)
{
    const auto [refused, number] = race({1, "A", 10}, {1, "A", 10});
    EXPECT_NE(refused.find("ya está facturado en la factura A/15"), std::string::npos) << refused;
    EXPECT_EQ(value("select count(*) from facturas where serie='A'"), "1");
    EXPECT_EQ(lines("A", 15).size(), 4u);
    EXPECT_EQ(counter("A"), "16");
}

TEST_F(TwoPcsInvoicing, TwoNotesOfOneSeriesGetConsecutiveNumbers)
{
    const auto [refused, number] = race({1, "A", 10}, {1, "A", 12});
    EXPECT_EQ(refused, "");
    EXPECT_EQ(number, 16);
    EXPECT_EQ(counter("A"), "17");
    EXPECT_EQ(marks("A", 12), "16|1|Factura Nº: 16");
    EXPECT_EQ(lines("A", 16).size(), 2u);
}

// The dialog's add and remove on a stored invoice A/30 of the same customer.
class NotesInAnInvoice : public NoteInvoicingTest {
protected:
    void SetUp() override
    {
        NoteInvoicingTest::SetUp();
        c.execute("insert into facturas (idempresa,serie,id,idcliente,observaciones) values (1,'A',30,1,'Pedido 7')");
    }
    std::string observations() { return value("select observaciones from facturas where serie='A' and id=30"); }
};

TEST_F(NotesInAnInvoice, AddingAppendsTheNotesAndRemovingTakesOutOnlyWhatEachBrought)
{
    c.execute("update albaranes set observaciones=null where serie='A' and id=12");
    sales::addNoteToInvoice(c, {1, "A", 10}, 30);
    sales::addNoteToInvoice(c, {1, "A", 12}, 30);
    EXPECT_EQ(counter("A"), "15");  // not touched
    EXPECT_EQ(observations(), "Pedido 7 Fruta fresca");  // A/12 has none to add
    EXPECT_EQ(marks("A", 10), "30|1|Factura Nº: 30");
    EXPECT_EQ(marks("A", 12), "30|1|Factura Nº: 30");
    // The heading as the invoice's line computation leaves it: amounts 0.
    EXPECT_EQ(lines("A", 30), (std::vector<std::string>{
                                  "-|-|Albaran 10 de fecha:01/03/2026|-|-|-|-|0|0|0|0|0|-",
                                  "10|A12|Zumo|I|L1|3|3.335|10.005|10.005|1.0005|10|0|-",
                                  "10|B5|Agua 12|II|LX|20|10|200|180|37.8|21|10|-",
                                  "10|B5|Agua 12|-|-|1|3|3|3|0.63|21|0|-",
                                  "-|-|Albaran 12 de fecha:05/03/2026|-|-|-|-|0|0|0|0|0|-",
                                  "12|A12|Zumo|I|L2|1|4|4|4|0.4|10|0|-",
                              }));

    // A/12's line has A/10's first article: it stays when A/10 goes.
    sales::takeNoteOutOfInvoice(c, {1, "A", 10});
    EXPECT_EQ(lines("A", 30), (std::vector<std::string>{
                                  "-|-|Albaran 12 de fecha:05/03/2026|-|-|-|-|0|0|0|0|0|-",
                                  "12|A12|Zumo|I|L2|1|4|4|4|0.4|10|0|-",
                              }));
    EXPECT_EQ(marks("A", 10), "-|0|-");
    EXPECT_EQ(observations(), "Pedido 7");  // what adding appended goes with it
    EXPECT_EQ(value("select neto from facturas where serie='A' and id=30"), "4");

    // Added back, the text is there once; changed by the user since, it is theirs and stays.
    sales::addNoteToInvoice(c, {1, "A", 10}, 30);
    EXPECT_EQ(observations(), "Pedido 7 Fruta fresca");
    c.execute("update facturas set observaciones='Pedido 7 Fruta fresca, sin hielo' where serie='A' and id=30");
    sales::takeNoteOutOfInvoice(c, {1, "A", 10});
    EXPECT_EQ(observations(), "Pedido 7 Fruta fresca, sin hielo");

    // A note "Facturar" put into its own invoice comes out with its heading too.
    const long long own = sales::invoiceNote(c, {1, "A", 10});
    sales::takeNoteOutOfInvoice(c, {1, "A", 10});
    EXPECT_TRUE(lines("A", static_cast<int>(own)).empty());
}

TEST_F(NotesInAnInvoice, AddAndRemoveAreRefusedWholeWhenTheirStateChangedUnderThem)
{
    const auto refusedWith = [&](auto action, const char* words) {
        const std::string before = counts() + "|" + observations() + "|" + marks("A", 10) + "|" + marks("A", 12);
        const std::string refused = refusal(action);
        EXPECT_NE(refused.find(words), std::string::npos) << refused;
        EXPECT_EQ(counts() + "|" + observations() + "|" + marks("A", 10) + "|" + marks("A", 12), before);
    };
    // Observations that no longer fit the invoice's.
    c.execute("update albaranes set observaciones=repeat('x',500) where serie='A' and id=12");
    c.execute("update facturas set observaciones='Pedido 7, urgente' where serie='A' and id=30");
    refusedWith([&] { sales::addNoteToInvoice(c, {1, "A", 12}, 30); }, "no caben");
    // Invoiced by another PC since the list was read.
    sales::invoiceNote(c, {1, "A", 10});
    refusedWith([&] { sales::addNoteToInvoice(c, {1, "A", 10}, 30); }, "ya está facturado");
    // Taken out by another PC since.
    refusedWith([&] { sales::takeNoteOutOfInvoice(c, {1, "A", 12}); }, "no está en ninguna factura");
    // The invoice deleted by another PC.
    c.execute("delete from facturas where serie='A' and id=30");
    c.execute("update albaranes set observaciones='' where serie='A' and id=12");
    refusedWith([&] { sales::addNoteToInvoice(c, {1, "A", 12}, 30); }, "ya no existe");
}

}  // namespace

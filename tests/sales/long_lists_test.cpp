// The document screens on lists longer than a list's first page: what changes one document reads
// that document again, not the list of every document, and the pickers' customer list is not read
// as far as the document's customer when it is about to be replaced by that customer alone.
#include "NotesFixture.h"

#include "sales/facturas.h"

#include "platform/db/Field.h"

#include <functional>
#include <string>
#include <vector>

using namespace velmora;

namespace {

constexpr int longList = 5 * db::Query::firstPage;
constexpr long long middle = longList / 2;  // read as far as it, the list is still not read whole

using Watch = test::ListWatch;

// The notes of series A run from A/100+longList down; A/middle (beyond the first page) has a line.
// More customers than a page, every one listed before the notes' customer.
class LongNotesTest : public test::NotesTest {
protected:
    void SetUp() override
    {
        NotesTest::SetUp();
        const std::string n = std::to_string(longList);
        c.execute("insert into clientes (id,Idempresa,nombre,nombre_corto) select 100+seq,1,concat('AAA ',seq),"
                  "concat('A',seq) from seq_1_to_" + n);
        c.execute("insert into albaranes (idempresa,serie,id,fecha,idcliente,nomcliente,iddestino,facturado)"
                  " select 1,'A',100+seq,'2026-03-03',1,'Frutas Norte SL','D1',0 from seq_1_to_" + n);
        c.execute("insert into albaranes_detalles (idempresa,serie,idalbaran,idarticulo,descripcion,cantidad,precio,"
                  "base,total,tipoiva,iva) values (1,'A'," + std::to_string(middle) + ",'A12','Zumo',10,1,10,10,10,1)");
    }
};

TEST_F(LongNotesTest, ChangingOneNoteReadsThatNoteAndNeverTheWholeCustomerList)
{
    sales::Tfalbaranes s(session);
    Watch notes(s.albaranes), customers(s.qclientes);
    s.show();  // fresh data on show; the event loop does not run
    ASSERT_FALSE(s.albaranes.allFetched());
    EXPECT_EQ(s.albaranes.fieldByName("id").asInteger(), 100 + longList);
    EXPECT_EQ(customers.most, 1);  // only the note's own customer, as browsing shows it
    EXPECT_EQ(s.comboclientes->currentText(), "NORTE");

    ASSERT_TRUE(s.albaranes.locate("serie;id", {std::string("A"), middle}));
    const int position = s.albaranes.position();
    ASSERT_GT(position, db::Query::firstPage);

    struct Step {
        const char* name;
        std::function<void()> action;
        std::function<void()> shown;
    };
    const std::vector<Step> steps{
        {"Actualizar Precio",
         [&] {
             s.Edit1->setText("2");
             s.Button1->click();
         },
         [&] { EXPECT_DOUBLE_EQ(s.albaranes.fieldByName("total").asFloat(), 22); }},
        {"Guardar after Editar",
         [&] {
             s.albaranes.fieldByName("observaciones").setString("REVISADO");
             s.btAguardar->click();
         },
         [&] {
             EXPECT_EQ(value("select observaciones from albaranes where serie='A' and id=" + std::to_string(middle)),
                       "REVISADO");
             EXPECT_EQ(s.comboclientes->currentText(), "NORTE");
         }},
        {"Cancelar after Editar", [&] { s.btAcancelar->click(); },
         [&] { EXPECT_EQ(s.albaranes.fieldByName("observaciones").asString(), "REVISADO"); }},
        {"Facturar", [&] { s.btafacturar->click(); },
         [&] {
             EXPECT_EQ(s.albaranes.fieldByName("facturado").asInteger(), 1);
             EXPECT_FALSE(s.btafacturar->isEnabled());
             EXPECT_EQ(dialogs.messages.size(), 1);
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (std::string_view(step.name).ends_with("after Editar")) {
            s.btAmodificar->click();  // the whole customer list to choose from, as editing offers it
            ASSERT_TRUE(s.albaranes.editing());
        }
        notes.reset();
        customers.reset();
        step.action();
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
        EXPECT_EQ(notes.rereads, 0);
        EXPECT_LE(customers.most, 1);
        EXPECT_FALSE(s.albaranes.allFetched());
        EXPECT_EQ(s.albaranes.position(), position);
        EXPECT_EQ(s.albaranes.fieldByName("id").asInteger(), middle);
        step.shown();
    }
}

// Invoices of series A from A/1 to A/longList, of a company under VERI*FACTU.
class LongInvoicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* table : {"facturas", "facturas_detalles", "facturas_iva", "albaranes", "series_numericas",
                                  "clientes", "clientes_destinos", "empresas"})
            c.execute(std::string("delete from ") + table);
        c.execute("insert into empresas (id,nombre,cif,verifactu) values (1,'Alfa SL','B10000001',1)");
        c.execute("insert into series_numericas (ide,id,num_factura) values (1,'A'," + std::to_string(longList + 1) +
                  ")");
        c.execute("insert into clientes (id,Idempresa,nombre,nombre_corto,nif) values"
                  " (1,1,'Hortalizas Uno SL','UNO','B11111111')");
        c.execute("insert into facturas (idempresa,serie,id,fecha,idcliente,nomcliente,nif) select 1,'A',seq,"
                  "'2027-01-04',1,'Hortalizas Uno SL','B11111111' from seq_1_to_" + std::to_string(longList));
        c.execute("insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,cantidad,precio,"
                  "tipoiva,descuento,base,totaldescuento,total,iva) values (1,'A'," + std::to_string(middle) + ",'12','Tomate',10,2,10,0,20,0,20,2)");
        qempresas.setSql("select * from empresas order by nombre");
    }

    db::Connection c{test::TestDatabase::settings()};
    db::Query qempresas{c, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{c, qempresas, dsqempresas};
    test::RecordingDialogs dialogs;
};

TEST_F(LongInvoicesTest, SavingAndIssuingAnInvoiceReadOnlyThatInvoice)
{
    sales::Tffacturas s(session);
    Watch invoices(s.facturas);
    s.show();
    ASSERT_FALSE(s.facturas.allFetched());
    ASSERT_TRUE(s.facturas.locate("serie;id", {std::string("A"), middle}));
    const int position = s.facturas.position();
    ASSERT_GT(position, db::Query::firstPage);

    s.btfmodificar->click();
    s.facturas.fieldByName("observaciones").setString("PORTES PAGADOS");
    invoices.reset();
    s.btfguardar->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(c.scalar("select observaciones from facturas where serie='A' and id=" + std::to_string(middle)),
              "PORTES PAGADOS");
    EXPECT_EQ(invoices.rereads, 0);
    EXPECT_EQ(s.facturas.position(), position);
    EXPECT_DOUBLE_EQ(s.facturas.fieldByName("total").asFloat(), 22);

    invoices.reset();
    s.btfemitir->click();  // the recording dialogs answer yes
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(s.facturas.fieldByName("emitida").asInteger(), 1);
    EXPECT_EQ(invoices.rereads, 0);
    EXPECT_FALSE(s.facturas.allFetched());
    EXPECT_EQ(s.facturas.position(), position);
    EXPECT_EQ(s.facturas.fieldByName("id").asInteger(), middle);
}

// The list comes in the order of an index of its own, its first page at once; a database made
// before that index lists the invoices in the same order (series up, number down), sorted by the
// server. Its own company's invoices, whatever other tests left (an issued invoice stays). Not among
// the tests a prepared server's user runs: dropping an index is beyond that user.
TEST(InvoiceList, KeepsItsOrderWithOrWithoutItsIndex)
{
    db::Connection c{test::TestDatabase::settings()};
    c.execute("insert ignore into empresas (id,nombre) values (7,'Siete SL')");
    c.execute("insert ignore into facturas (idempresa,serie,id,idcliente) select 7,if(seq%3=0,'B','A'),seq,1"
              " from seq_1_to_" + std::to_string(longList));
    db::Query qempresas{c, "qempresas"};
    qempresas.setSql("select * from empresas order by nombre");
    db::DataSource dsqempresas{&qempresas};
    const common::Session session{c, qempresas, dsqempresas};
    test::RecordingDialogs dialogs;
    struct Restore {
        db::Connection& c;
        ~Restore() { c.execute("alter table facturas add key if not exists facturas_lista (serie, id desc)"); }
    } restore{c};
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "with the index" : "without it");
        if (!withIndex)
            c.execute("alter table facturas drop index facturas_lista");
        sales::Tffacturas s(session);
        s.show();
        EXPECT_FALSE(s.facturas.allFetched());
        std::string serie;
        long long id = 0;
        int own = 0;
        // Each row as the grid reads it: moving through them would read every invoice's lines.
        for (int row = 0; row < s.facturas.recordCount(); ++row) {
            const db::Query::Peek at(s.facturas, row);
            const std::string nextSerie = s.facturas.fieldByName("serie").asString();
            const long long nextId = s.facturas.fieldByName("id").asInteger();
            ASSERT_TRUE(nextSerie > serie || (nextSerie == serie && nextId <= id)) << nextSerie << "/" << nextId;
            serie = nextSerie;
            id = nextId;
            own += s.facturas.fieldByName("idempresa").asInteger() == 7;
        }
        EXPECT_EQ(own, longList);
    }
}

}  // namespace

/*
 * Tests of the delivery-note screen, driven through its widgets: the list it opens on, moving with
 * Anterior and Siguiente, switching series, numbering new notes from `series_numericas`, editing,
 * deleting and exporting. Each test builds a `Tfalbaranes` on the fixture's session and shows it
 * active, then clicks, picks or types. It checks the screen's datasets and, through `value()`,
 * what the database holds. The fixture gives series A notes 10 and 11 (11 invoiced, for the exempt
 * customer), series B note 4, and A's counter `num_albaran` at 12.
 */
#include "NotesFixture.h"

#include "WorkbookReader.h"

#include <QTemporaryDir>

using namespace velmora;
using sales::Tfalbaranes;
using test::press;
using test::type;

namespace {

using NotesTest = test::NotesTest;

// Enabled state of the nine toolbar buttons in a fixed order (new, modify, delete, save, cancel,
// previous, next, print, invoice), so one comparison checks the whole toolbar against `browsing`
// or `entering`.
std::vector<bool> buttons(const Tfalbaranes& s)
{
    return {s.btAnuevo->isEnabled(),     s.btAmodificar->isEnabled(), s.btAborrar->isEnabled(),
            s.btAguardar->isEnabled(),   s.btAcancelar->isEnabled(),  s.btaanterior->isEnabled(),
            s.btasiguiente->isEnabled(), s.btaimprimir->isEnabled(),  s.btafacturar->isEnabled()};
}
// While browsing a note that is not invoiced, only save and cancel are off.
const std::vector<bool> browsing{true, true, true, false, false, true, true, true, true};
// While a note is being entered or edited the toolbar is the exact opposite of `browsing`: only
// save and cancel are on.
const std::vector<bool> entering{false, false, false, true, true, false, false, false, false};

TEST_F(NotesTest, OpensOnTheNotesOfTheFirstSeriesHighestFirst)
{
    Tfalbaranes screen(session);
    EXPECT_EQ(screen.windowTitle(), "Albaranes");
    test::showActive(screen);
    EXPECT_EQ(sales::falbaranes, nullptr);  // only opening through the main window sets it
    EXPECT_EQ(screen.PageControl1->currentWidget(), screen.TabSheet1);
    EXPECT_EQ(screen.comboserie2->currentText(), "A");
    // The list grid's column 1 is the note number, in descending order, and the screen starts on
    // its first row.
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"11", "10"}));
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 11);
    EXPECT_FALSE(screen.btafacturar->isEnabled());  // 11 is invoiced
    EXPECT_EQ(screen.DBText1->text(), "Exenta SL");
    EXPECT_FALSE(screen.Panel3->isEnabled());

    screen.btaanterior->click();  // down the list: the next lower number
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 10);
    EXPECT_EQ(buttons(screen), browsing);
    EXPECT_EQ(screen.albaranesdetalle.recordCount(), 3);
    EXPECT_EQ(shown(*screen.DBGrid1, 1), (std::vector<std::string>{"21", "10"}));  // VAT rows, highest rate first
    EXPECT_EQ(screen.qclientes.recordCount(), 1);  // browsing: just the note's own customer
    EXPECT_EQ(screen.comboclientes->currentText(), "NORTE");
    EXPECT_EQ(screen.combodestinos->currentText(), "Almacén Norte");
    screen.btaanterior->click();  // at the end nothing happens
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 10);
    screen.btasiguiente->click();
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 11);

    // Another series on "Listado" re-reads the list of both pages.
    screen.PageControl1->setCurrentWidget(screen.TabSheet2);
    // Picking a series on "Listado" reopens the list, and the current note moves to that series'
    // first note.
    pick(*screen.comboserie2, "B");
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"4"}));
    EXPECT_EQ(screen.albaranes.fieldByName("serie").asString(), "B");
}

// As the customer screen opens one note: a record filter on top of the list of one series.
TEST_F(NotesTest, ANoteFilteredForAndNotInTheFirstSeriesIsNotShownUntilItsSeriesIsChosen)
{
    Tfalbaranes screen(session);
    // The filter names note B/4 while the list is read for series A, so nothing passes it until
    // series B is picked.
    screen.albaranes.setFilter("id=4and idempresa=1 and idcliente=1 and serie='B'");
    screen.albaranes.setFiltered(true);
    test::showActive(screen);
    EXPECT_TRUE(screen.albaranes.isEmpty());
    EXPECT_EQ(screen.DBText1->text(), "");
    screen.PageControl1->setCurrentWidget(screen.TabSheet2);
    pick(*screen.comboserie2, "B");
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"4"}));
    EXPECT_EQ(screen.DBText1->text(), "Frutas Norte SL");
}

TEST_F(NotesTest, TitleSortThenAnteriorAndSiguienteFollowTheSortedList)
{
    // The two extra notes have `fecha` values that put 13 first and 12 last when sorted by date
    // descending.
    c.execute("insert into albaranes (idempresa,serie,id,fecha,idcliente,nomcliente) values"
              " (1,'A',12,'2026-01-15',1,'Zeta'),(1,'A',13,'2026-05-01',1,'Beta')");
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.DBGrid3->onTitleClick(2);  // "Fecha": descending first
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"13", "11", "10", "12"}));
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 13);
    // Anterior steps one row down the sorted list, not to the next lower number: 13 goes to 11.
    screen.btaanterior->click();
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 11);
    screen.btaanterior->click();
    // Down to 10 and back up lands on 11 again, so both buttons follow the same sorted order.
    screen.btasiguiente->click();
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 11);
}

TEST_F(NotesTest, ANewNoteIsNumberedFromItsSeriesAndCopiesTheCustomerAndDestination)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.btAnuevo->click();
    EXPECT_EQ(buttons(screen), entering);
    EXPECT_TRUE(screen.Panel3->isEnabled());
    EXPECT_FALSE(screen.albaranesdetalle.active());  // no lines before the note is saved
    EXPECT_FALSE(screen.qalbaranesiva.active());
    EXPECT_EQ(test::focused(), screen.comboserie);
    // A new note's date defaults to today.
    EXPECT_EQ(screen.albaranes.fieldByName("fecha").asDate(), db::Date::today());

    pick(*screen.comboserie, "A");
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 12);
    EXPECT_EQ(test::focused(), screen.DBEdit2);
    // Choosing a customer copies its name, country, payment method and commission into the note.
    pick(*screen.comboclientes, "NORTE");
    EXPECT_EQ(screen.albaranes.fieldByName("nomcliente").asString(), "Frutas Norte SL");
    EXPECT_EQ(screen.albaranes.fieldByName("paiscliente").asString(), "España");
    EXPECT_EQ(screen.albaranes.fieldByName("idformapago").asInteger(), 2);
    EXPECT_EQ(screen.albaranes.fieldByName("comision").asFloat(), 5.0);
    pick(*screen.combodestinos, "Almacén Norte");  // the destinations of the customer chosen
    // The destinations combo lists only the chosen customer's destinations, here one.
    EXPECT_EQ(screen.combodestinos->count(), 1);
    EXPECT_EQ(screen.albaranes.fieldByName("direcciondestino").asString(), "Nave 3");
    pick(*screen.combocuenta, "Banco Uno");
    retype(*screen.DBMemo2, "Entregar 'antes' \\ 50%");
    retype(*screen.DBEdit6, "7");  // pallets: a new note is stored with none

    screen.btAguardar->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(buttons(screen), browsing);
    EXPECT_FALSE(screen.Panel3->isEnabled());
    // `concat_ws` joins the stored fields; `numpalets` is 0 although 7 was typed, and
    // `cccuentabancaria` holds the bank's name followed by its account.
    EXPECT_EQ(value("select concat_ws('|',idcliente,nomcliente,iddestino,nomdestino,numpalets,cccuentabancaria,"
                    "observaciones) from albaranes where serie='A' and id=12"),
              "1|Frutas Norte SL|D1|Almacén Norte|0|Banco Uno ES1200010002330123456789"
              "|ENTREGAR 'ANTES' \\ 50%");  // typed letters become capitals
    // A successful save moves the counter from 12 to 13.
    EXPECT_EQ(value("select num_albaran from series_numericas where id='A'"), "13");
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 12);
    // The lines and VAT datasets open only once the note exists in the database.
    EXPECT_TRUE(screen.albaranesdetalle.active());
    EXPECT_TRUE(screen.qalbaranesiva.active());
}

// The list holds one series: a note saved in another brings the list of its series, so the note
// stays on screen and the next line typed is its own (not the invoiced A/11's, shown before).
TEST_F(NotesTest, ANewNoteOfAnotherSeriesStaysOnScreenWithItsSeriesListed)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    ASSERT_EQ(screen.comboserie2->currentText(), "A");
    screen.btAnuevo->click();
    pick(*screen.comboserie, "B");
    pick(*screen.comboclientes, "NORTE");
    screen.btAguardar->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(screen.albaranes.fieldByName("serie").asString() + "/" + screen.albaranes.fieldByName("id").asString(),
              "B/5");
    // Saving in series B switched the "Listado" series too, and the list now holds B's notes 5 and
    // 4.
    EXPECT_EQ(screen.comboserie2->currentText(), "B");
    EXPECT_EQ(shown(*screen.DBGrid3, 1), (std::vector<std::string>{"5", "4"}));
    screen.DBGrid2->setFocus();
    // Column 0 is "Referencia"; typing a code there and pressing Down saves a line under B/5.
    screen.DBGrid2->setSelectedIndex(0);
    type("B5");
    press(Qt::Key_Down);
    EXPECT_EQ(value("select group_concat(idarticulo) from albaranes_detalles where serie='B' and idalbaran=5"), "B5");
    screen.btaanterior->click();  // the series' notes, as if chosen on "Listado"
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 4);
}

// A number typed over the proposal is used as it is. The counter still moves from 12 to 13, and no
// note 12 is created.
TEST_F(NotesTest, ANumberTypedOverTheProposalIsKeptAndTheCounterStillMovesByOne)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.btAnuevo->click();
    pick(*screen.comboserie, "A");
    retype(*screen.DBEdit1, "20");
    pick(*screen.comboclientes, "EXENTA");
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 20);
    screen.btAguardar->click();
    EXPECT_EQ(value("select nomcliente from albaranes where serie='A' and id=20"), "Exenta SL");
    EXPECT_EQ(value("select num_albaran from series_numericas where id='A'"), "13");
    EXPECT_EQ(value("select count(*) from albaranes where serie='A' and id=12"), "0");
}

TEST_F(NotesTest, ANoteSavedElsewhereMeanwhileMovesTheProposalOnInsteadOfColliding)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.btAnuevo->click();
    pick(*screen.comboserie, "A");
    pick(*screen.comboclientes, "NORTE");
    ASSERT_EQ(screen.albaranes.fieldByName("id").asInteger(), 12);
    // Another PC saves note 12 and moves the counter on; a note 13 was typed by hand before.
    db::Connection other(test::TestDatabase::settings());
    // After this, both 12 and 13 are taken and the counter reads 13.
    other.execute("insert into albaranes (idempresa,serie,id,idcliente) values (1,'A',12,2),(1,'A',13,2)");
    other.execute("update series_numericas set num_albaran=13 where id='A'");
    screen.btAguardar->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    // Worked numbers: the proposal 12 is taken, and the counter's 13 is taken too, so the note is
    // saved as 14 and the counter ends at 15.
    EXPECT_EQ(value("select nomcliente from albaranes where serie='A' and id=14"), "Frutas Norte SL");
    EXPECT_EQ(value("select num_albaran from series_numericas where id='A'"), "15");
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 14);
}

TEST_F(NotesTest, ARefusedSaveLeavesTheCounterAndTheNoteBeingEntered)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.btAnuevo->click();
    pick(*screen.comboserie, "A");  // no customer: the database refuses the note
    screen.btAguardar->click();
    // The database refuses a note without a customer; the error is shown once.
    EXPECT_EQ(dialogs.errors.size(), 1);
    // The counter is untouched by a failed save, and the note stays in Insert with what was typed.
    EXPECT_EQ(value("select num_albaran from series_numericas where id='A'"), "12");
    EXPECT_EQ(screen.albaranes.state(), db::DataSetState::Insert);
    pick(*screen.comboclientes, "NORTE");
    screen.btAguardar->click();
    // The retried save takes the same proposal, 12, and only then moves the counter.
    EXPECT_EQ(value("select num_albaran from series_numericas where id='A'"), "13");
    EXPECT_EQ(value("select count(*) from albaranes where serie='A' and id=12"), "1");
}

TEST_F(NotesTest, NuevoThenCancelarShowsThePreviousNoteWithItsLines)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.btaanterior->click();
    screen.btAnuevo->click();
    pick(*screen.comboserie, "A");
    screen.btAcancelar->click();
    EXPECT_EQ(buttons(screen), browsing);
    // Cancel returns to the note that was current before Nuevo, reloading its 3 lines and 2 VAT
    // rows.
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 10);
    EXPECT_EQ(screen.albaranesdetalle.recordCount(), 3);
    EXPECT_EQ(screen.qalbaranesiva.recordCount(), 2);
    EXPECT_EQ(screen.DBText1->text(), "Frutas Norte SL");
    // The proposal made when the series was picked did not consume a number.
    EXPECT_EQ(value("select num_albaran from series_numericas where id='A'"), "12");
}

TEST_F(NotesTest, EditingANoteSpreadsItsCostsAndRepickingTheSeriesRenumbersItWithoutMovingTheCounter)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.btaanterior->click();  // A/10
    // Calls the click handler directly; the state checked next shows it puts the note into Edit.
    screen.btAmodificarClick();
    EXPECT_EQ(screen.albaranes.state(), db::DataSetState::Edit);
    // Editing offers every customer, unlike browsing, where only the note's own customer is
    // loaded.
    EXPECT_GT(screen.qclientes.recordCount(), 1);  // every customer to choose from
    retype(*screen.costetrans, "30");
    retype(*screen.comision, "5");
    pick(*screen.comboserie, "A");
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 12);
    screen.btAguardar->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(value("select num_albaran from series_numericas where id='A'"), "12");
    // The note moved from 10 to 12 and took its lines with it.
    EXPECT_EQ(value("select count(*) from albaranes where serie='A' and id=10"), "0");
    // The lines went with their note; transport over the lines with a lot (10 and 20 units), the
    // commission over every line's total.
    EXPECT_EQ(value("select group_concat(concat_ws('/',lote,coste_transporte,cast(round(coste_comision,9) as double)) order by id)"
                    " from albaranes_detalles where serie='A' and idalbaran=12"),
              "L1/10/5,LX/20/10,0.15");
    // Worked numbers: transport 30 over lots L1 (10 units) and LX (20 units) gives 10 and 20.
    // Commission 5 % of each line's total gives 5, 10 and 0.15. The lot-less line prints only its
    // commission because `concat_ws` skips NULLs.
    EXPECT_EQ(screen.albaranes.fieldByName("id").asInteger(), 12);
    EXPECT_EQ(screen.albaranesdetalle.recordCount(), 3);
}

TEST_F(NotesTest, AnInvoicedNoteOnlyTakesTransportCostAndCommission)
{
    Tfalbaranes screen(session);
    test::showActive(screen);  // A/11, invoiced
    // On an invoiced note Modificar enables the panel but leaves the dataset in Browse until a
    // cost is typed.
    screen.btAmodificar->click();
    EXPECT_TRUE(screen.Panel3->isEnabled());
    EXPECT_EQ(screen.albaranes.state(), db::DataSetState::Browse);
    for (QWidget* w : {static_cast<QWidget*>(screen.comboserie), static_cast<QWidget*>(screen.comboclientes),
                       static_cast<QWidget*>(screen.combodestinos), static_cast<QWidget*>(screen.comboformapago),
                       static_cast<QWidget*>(screen.DBEdit1), static_cast<QWidget*>(screen.DBEdit2),
                       static_cast<QWidget*>(screen.DBMemo2)})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Focus goes straight to the transport cost, the first field still editable.
    EXPECT_EQ(test::focused(), screen.costetrans);
    type("12");
    // Typing into the cost field is what puts the note into Edit.
    EXPECT_EQ(screen.albaranes.state(), db::DataSetState::Edit);
    screen.btAguardar->click();
    EXPECT_EQ(value("select coste_transporte from albaranes where serie='A' and id=11"), "12");
}

TEST_F(NotesTest, AnInvoicedNoteIsNotDeleted)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.btAborrar->click();  // A/11 is invoiced
    // Deleting an invoiced note shows this message and deletes nothing.
    EXPECT_EQ(dialogs.messages, QStringList{"¡¡¡ ALBARAN FACTURADO NO SE PUEDE BORRAR ¡¡¡"});
    EXPECT_EQ(value("select count(*) from albaranes where serie='A' and id=11"), "1");

    screen.btaanterior->click();  // A/10: invoiced by another PC after this one read it
    // Marks A/10 invoiced only in the database, after the screen read it as not invoiced.
    c.execute("update albaranes set facturado=1,idfactura=4 where serie='A' and id=10");
    screen.btAborrar->click();
    // Delete re-reads the invoiced state from the database, so it shows the message again and
    // keeps all 3 lines.
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(value("select count(*) from albaranes_detalles where serie='A' and idalbaran=10"), "3");
    // The re-read also disables Facturar.
    EXPECT_FALSE(screen.btafacturar->isEnabled());

    c.execute("update albaranes set facturado=0,idfactura=null where serie='A' and id=10");
    // After the note is un-invoiced and refreshed, delete removes it without asking.
    screen.albaranes.refresh();
    screen.btAborrar->click();  // at once, no question
    EXPECT_TRUE(dialogs.questions.isEmpty());
    EXPECT_EQ(value("select count(*) from albaranes where serie='A' and id=10"), "0");
    // Only A/11 is left in the list, and the lines grid is empty.
    EXPECT_EQ(screen.albaranes.recordCount(), 1);
    EXPECT_EQ(screen.albaranesdetalle.recordCount(), 0);
}

TEST_F(NotesTest, ExportWritesEveryLineWithItsNoteAndLeavesOutLinesOfUnknownLots)
{
    Tfalbaranes screen(session);
    test::showActive(screen);
    screen.PageControl1->setCurrentWidget(screen.TabSheet2);

    // No file is set on the fixture's dialogs, so the file dialog counts as cancelled.
    screen.Button3->click();  // the dialog cancelled: nothing written, nothing said
    // The dialog was still asked once for a file name.
    EXPECT_EQ(dialogs.proposedFiles.size(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    QTemporaryDir dir;
    dialogs.file = dir.filePath("notas.xlsx");
    screen.Button3->click();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join("\n").toStdString();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages.front().startsWith("Los datos han sido exportados correctamente"));
    test::WorkbookReader book(dialogs.file.value());
    ASSERT_TRUE(book.error().isEmpty()) << book.error().toStdString();
    EXPECT_EQ(book.sheets(), QStringList{"ALBARANES"});
    QStringList headings;
    // Headings sit in row 1, columns 1 to 22.
    for (int col = 1; col <= 22; ++col)
        headings << book.value(1, col).toString();
    EXPECT_EQ(headings.join('|'),
              "Serie|Albaran|Fecha|NIF|Cliente|Destino|Base|Total|Referencia|Descripcion|Calibre-Calidad|Lote|"
              "Parcela|Bultos|Cantidad|Precio|Descuento|Tipo iva|Iva|Total|Coste Transporte/kg|Otros Costes/kg");
    // Row 1 is headings and rows 2 and 3 are lines, so one of the note's three lines is left out.
    ASSERT_EQ(book.rowCount(), 3);  // the line of lot LX has no lot row
    QStringList lots;
    // Each exported line is described by lot, parcel and line total (columns 12, 13 and 20). The
    // rows are sorted before comparing, so row order does not matter.
    for (int row = 2; row <= 3; ++row)
        lots << book.value(row, 12).toString() + "/" + book.value(row, 13).toString() + "/" +
                    QString::number(book.value(row, 20).toDouble());
    lots.sort();
    EXPECT_EQ(lots.join(','), "/ /3,L1/Parcela 7/100");
    // Column 8 holds the note's total, repeated on every line row.
    EXPECT_NEAR(book.value(2, 8).toDouble(), 355.63, 1e-9);  // the note's total beside the line's
}

}  // namespace

// The delivery-note screen: opening, the header and its buttons, browsing and states.
#include "albaranes.h"

#include "CostSpreading.h"
#include "NoteDeletion.h"
#include "NoteNumbering.h"
#include "SavedDocument.h"

#include "common/BoxClearsOnEntry.h"
#include "common/ListOpensOnEntry.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/UserDialogs.h"

#include "platform/db/Connection.h"
#include "platform/db/Date.h"
#include "platform/db/Field.h"
#include "platform/db/SqlNumber.h"

namespace velmora::sales {

Tfalbaranes::Tfalbaranes(const common::Session& s, QWidget* parent)
    : RecordScreen(s, parent),
      document_({CostDocument::Note, albaranes, dsalbaranes, dsalbaranesdetalle, qalbaranesiva, dsqalbaranesiva,
                 qclientes, dsqclientes, qdestinos, qarticulos, qtipos_iva, filtro})
{
    setupUi(this);
    declareControls();
    declare({
        .keyHandling = common::KeyHandling::Full,
        .gridEnterKey = true,
        // qseries2 opening reads the note list of its first series.
        .freshData = {&qseries, &qseries2, &qdestinos, &qclientes, &albaranes, &albaranesdetalle, &qalbaranesiva,
                      &qformaspago, &qarticulos, &qtipos_iva, &qcuentas},
        .records = {{.source = &dsalbaranes, .form = common::StateForm::A, .nuevo = btAnuevo, .borrar = btAborrar,
                     .editar = btAmodificar, .guardar = btAguardar, .cancelar = btAcancelar,
                     .whileBrowsing = {btaanterior, btasiguiente, btaimprimir, btafacturar, btatrazabilidad}}},
        .clicks = {btaanterior, btasiguiente, btafacturar, btaimprimir, btatrazabilidad, Button4, Button1, Button2,
                   Button5, Button3},
    });
    connectHandlers();  // after the declared state table, which "Facturar" then corrects
    dsalbaranesStateChange();
}

void Tfalbaranes::FormShow()
{
    PageControl1->setCurrentWidget(TabSheet1);
    btatrazabilidad->setVisible(bool(traceability));
    setWindowState(windowState() | Qt::WindowMaximized);
}

// ---- browsing and states -------------------------------------------------------------------------

void Tfalbaranes::dsalbaranesDataChange()
{
    if (albaranes.state() != db::DataSetState::Browse || albaranes.isEmpty())
        return;
    document_.showOwnCustomer();
    btafacturar->setEnabled(albaranes.fieldByName("facturado").asInteger() != 1);
    const bool account = !albaranes.fieldByName("ccid").isNull();
    for (QWidget* label : {DBTextcciban, DBTextccentidad, DBTextccoficina, DBTextccdc, DBTextcccc})
        label->setVisible(account);
}

// The state table is declared; the customer lists follow the state, and an invoiced note cannot
// be invoiced again.
void Tfalbaranes::dsalbaranesStateChange()
{
    if (!albaranes.active())
        return;
    document_.noteKeyAtEditing();
    document_.relinkCustomerLists();
    if (albaranes.state() == db::DataSetState::Browse && !albaranes.isEmpty())
        btafacturar->setEnabled(albaranes.fieldByName("facturado").asInteger() != 1);
}

void Tfalbaranes::setHeaderEditable(bool editable)
{
    for (QWidget* w : {static_cast<QWidget*>(comboserie), static_cast<QWidget*>(comboclientes),
                       static_cast<QWidget*>(combodestinos), static_cast<QWidget*>(comboformapago),
                       static_cast<QWidget*>(DBEdit1), static_cast<QWidget*>(DBMemo2), static_cast<QWidget*>(DBEdit2)})
        w->setEnabled(editable);
}

// ---- header buttons ------------------------------------------------------------------------------

void Tfalbaranes::btAnuevoClick()
{
    Panel3->setEnabled(true);
    setHeaderEditable(true);
    comboserie->setFocus();
    albaranes.append();  // the kit gives it the company in use
    document_.reloadCustomerLists(std::nullopt);
    // A new note has no lines and no VAT rows until it is saved.
    albaranesdetalle.close();
    qalbaranesiva.close();
    albaranes.fieldByName("fecha").setDate(db::Date::today());
    proposedNumber_.reset();
}

void Tfalbaranes::comboserieCloseUp()
{
    if (!albaranes.editing() || qseries.isEmpty())
        return;
    // The counter of the note's own company, as it is now; the list row only when the company
    // has no series of that code.
    const std::string serie = qseries.fieldByName("id").asString();
    const auto next = nextNoteNumber(session.connection, albaranes.fieldByName("idempresa").asInteger(), serie);
    const long long number = next ? *next : qseries.fieldByName("num_albaran").asInteger();
    albaranes.fieldByName("id").setInteger(number);
    proposedNumber_ = number;
    DBEdit2->setFocus();
}

void Tfalbaranes::comboclientesCloseUp()
{
    document_.copyCustomer();
}

void Tfalbaranes::combodestinosCloseUp()
{
    document_.copyDestination();
}

void Tfalbaranes::albaranesBeforePost()
{
    if (albaranes.state() == db::DataSetState::Insert)
        albaranes.fieldByName("numpalets").setInteger(0);
    document_.relinkCustomerLists();  // still adding or editing: linked
}

void Tfalbaranes::btAguardarClick()
{
    if (!albaranes.editing())
        return;
    const bool insertando = albaranes.state() == db::DataSetState::Insert;
    // An edited note that keeps its number keeps its place in the list: only its row is read again.
    const bool keepsItsPlace = !insertando && document_.keptItsKey();

    if (!qcuentas.isEmpty())
        albaranes.fieldByName("cccuentabancaria")
            .setString(qcuentas.fieldByName("banco").asString() + " " + qcuentas.fieldByName("cciban").asString() +
                       qcuentas.fieldByName("ccentidad").asString() + qcuentas.fieldByName("ccoficina").asString() +
                       qcuentas.fieldByName("ccdc").asString() + qcuentas.fieldByName("cccc").asString());
    if (insertando)
        postNewNote(albaranes, proposedNumber_);
    else
        postEditedNote(albaranes);
    proposedNumber_.reset();

    const long long company = albaranes.fieldByName("idempresa").asInteger();
    const std::string serie = albaranes.fieldByName("serie").asString();
    const long long id = albaranes.fieldByName("id").asInteger();

    albaranesdetalle.open();
    albaranesdetalle.refresh();
    albaranesdetalle.last();
    if (keepsItsPlace) {
        albaranes.refreshRecord();
    } else {
        albaranes.refresh();
        positionOn(company, serie, id);
    }
    qalbaranesiva.open();
    qalbaranesiva.refresh();
    Panel3->setEnabled(false);
}

// A note saved in another series than the list's (or one a customer's list leaves out) brings
// the list of its series, so that it stays the note on screen. The list holds the series of every
// company: the company tells two notes of one number apart.
void Tfalbaranes::positionOn(long long company, const std::string& serie, long long id)
{
    if (!keepSavedDocumentCurrent(albaranes, {{"idempresa", "serie", "id"}, {company, serie, id}},
                                  seriesStatement(serie)))
        ui::UserDialogs::current().showMessage(
            QStringLiteral("El albarán guardado ya no está: puede que otro puesto lo haya borrado."));
    if (serie != shownSeries_ && albaranes.fieldByName("serie").asString() == serie) {
        shownSeries_ = serie;
        comboserie2->setKeyValue(serie);
    }
}

void Tfalbaranes::btAmodificarClick()
{
    if (albaranes.isEmpty())
        return;
    Panel3->setEnabled(true);
    if (albaranes.fieldByName("facturado").asInteger() == 0) {
        albaranes.edit();
        document_.reloadCustomerLists(std::nullopt);
        setHeaderEditable(true);
        return;
    }
    // An invoiced note: only its transport cost and commission may change (typing starts editing).
    setHeaderEditable(false);
    costetrans->setEnabled(true);
    comision->setEnabled(true);
    costetrans->setFocus();
}

void Tfalbaranes::btAcancelarClick()
{
    albaranes.cancel();
    proposedNumber_.reset();
    Panel3->setEnabled(false);
    showLinesAgain();
    albaranes.refreshRecord();  // lines posted meanwhile changed the totals
}

void Tfalbaranes::showLinesAgain()
{
    albaranesdetalle.open();
    qalbaranesiva.open();
}

void Tfalbaranes::btAborrarClick()
{
    if (!albaranes.active() || albaranes.isEmpty())
        return;
    const auto invoiced = [this] {
        ui::UserDialogs::current().showMessage(QStringLiteral("¡¡¡ ALBARAN FACTURADO NO SE PUEDE BORRAR ¡¡¡"));
    };
    if (albaranes.fieldByName("facturado").asInteger() != 0)
        return invoiced();
    // Another PC may have invoiced the note since it was read.
    const NoteDeletion done = deleteNote(session.connection, {albaranes.fieldByName("idempresa").asInteger(),
                                                              albaranes.fieldByName("serie").asString(),
                                                              albaranes.fieldByName("id").asInteger()});
    albaranes.refreshRecord();  // a deleted note leaves the list; one invoiced meanwhile shows it
    if (done == NoteDeletion::Invoiced)
        return invoiced();
    albaranesdetalle.refresh();
    qalbaranesiva.refresh();
}

void Tfalbaranes::btasiguienteClick()
{
    albaranes.prior();  // the list runs from the highest number down
}

void Tfalbaranes::btaanteriorClick()
{
    albaranes.next();
}

void Tfalbaranes::btatrazabilidadClick()
{
    if (!traceability || !albaranes.active() || albaranes.isEmpty())
        return;
    traceability(albaranes.fieldByName("idempresa").asInteger(), albaranes.fieldByName("serie").asString(),
                 albaranes.fieldByName("id").asInteger());
}

// ---- wiring --------------------------------------------------------------------------------------

void Tfalbaranes::connectHandlers()
{
    comboserie->onCloseUp = [this] { comboserieCloseUp(); };
    comboclientes->onCloseUp = [this] { comboclientesCloseUp(); };
    combodestinos->onCloseUp = [this] { combodestinosCloseUp(); };
    comboserie2->onCloseUp = [this] { comboserie2CloseUp(); };
    common::listOpensOnEntry(*comboclientes);
    common::listOpensOnEntry(*combodestinos);
    common::listOpensOnEntry(*comboformapago);
    common::boxClearsOnEntry(*Edit1);
    DBGrid2->onColExit = [this] { DBGrid2ColExit(); };
    DBGrid2->onKeyDown = [this](ui::KeyDown& key) { DBGrid2KeyDown(key); };

    noteState_ = ui::onStateChange(dsalbaranes, [this] { dsalbaranesStateChange(); });
    noteData_ = ui::onDataChange(dsalbaranes, [this](db::Field* f) {
        if (!f)
            dsalbaranesDataChange();
    });
    seriesData_ = ui::onDataChange(dsqseries2, [this](db::Field* f) {
        if (!f)
            dsqseries2DataChange();
    });
    albaranes.beforePost = [this](db::Query&) { albaranesBeforePost(); };
    albaranesdetalle.beforePost = [this](db::Query&) { albaranesdetalleBeforePost(); };
    albaranesdetalle.afterPost = [this](db::Query&) { albaranesdetalleAfterPost(); };
    albaranesdetalle.afterDelete = [this](db::Query&) { albaranesdetalleAfterDelete(); };
    qarticulos.beforeOpen = [this](db::Query&) { qarticulosBeforeOpen(); };
    qtipos_iva.beforeOpen = [this](db::Query&) { qarticulosBeforeOpen(); };
}

}  // namespace velmora::sales

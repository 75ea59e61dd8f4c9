// The delivery-note screen: opening, the header and its buttons, browsing and states.
#include "albaranes.h"

#include "CostSpreading.h"
#include "NoteNumbering.h"

#include "common/BoxClearsOnEntry.h"
#include "common/FormKeyHandling.h"
#include "common/GridEnterKey.h"
#include "common/ListOpensOnEntry.h"
#include "common/StateDrivenControls.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/UserDialogs.h"

#include "platform/db/Connection.h"
#include "platform/db/Date.h"
#include "platform/db/Field.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/Transaction.h"

namespace velmora::sales {

Tfalbaranes::Tfalbaranes(common::Session s, QWidget* parent) : AlbaranesData(s), ui::Screen(parent)
{
    setupUi(this);
    declareControls();
    connectHandlers();
    dsalbaranesStateChange();
}

void Tfalbaranes::FormShow()
{
    common::companyInUse(session.qempresas);  // opens the shared company list
    db::Query* const order[] = {&qseries, &qseries2, &qdestinos, &qclientes, &albaranes, &albaranesdetalle,
                                &qalbaranesiva, &qformaspago, &qarticulos, &qtipos_iva, &qcuentas};
    for (db::Query* q : order)
        q->close();
    for (db::Query* q : order)  // qseries2 opening reads the note list of its first series
        q->open();
    PageControl1->setCurrentWidget(TabSheet1);
    btatrazabilidad->setVisible(bool(traceability));
    setWindowState(windowState() | Qt::WindowMaximized);
}

// ---- browsing and states -------------------------------------------------------------------------

namespace {
// Moving between notes of one customer need not ask the server for the same row again.
void reread(db::Query& list, const std::string& statement)
{
    if (list.active() && list.sqlText() == statement)
        return;
    list.close();
    list.setSql(statement);
    list.open();
}
}  // namespace

void Tfalbaranes::dsalbaranesDataChange()
{
    if (albaranes.state() != db::DataSetState::Browse || albaranes.isEmpty())
        return;
    // While browsing the customer and destination lists hold just the note's own.
    const std::string E = db::sqlNumber(albaranes.fieldByName("idempresa").asInteger());
    const std::string C = db::sqlNumber(albaranes.fieldByName("idcliente").asInteger());
    const std::string D = session.connection.quote(albaranes.fieldByName("iddestino").asString());
    reread(qclientes, "select * from clientes where idempresa=" + E + " and id=" + C);
    reread(qdestinos, "select * from clientes_destinos where idempresa=" + E + " and idcliente=" + C + " and codigo=" + D);
    btafacturar->setEnabled(albaranes.fieldByName("facturado").asInteger() != 1);
    const bool account = !albaranes.fieldByName("ccid").isNull();
    for (QWidget* label : {DBTextcciban, DBTextccentidad, DBTextccoficina, DBTextccdc, DBTextcccc})
        label->setVisible(account);
}

void Tfalbaranes::dsalbaranesStateChange()
{
    common::stateDrivenControls(albaranes.state(), common::StateForm::A,
                                {{btAguardar, btAcancelar},
                                 {btAnuevo, btAmodificar, btAborrar, btaanterior, btasiguiente, btaimprimir, btafacturar,
                                  btatrazabilidad}});
    if (!albaranes.active())
        return;
    relinkCustomerLists(albaranes.editing());
    if (albaranes.state() == db::DataSetState::Browse && !albaranes.isEmpty())
        btafacturar->setEnabled(albaranes.fieldByName("facturado").asInteger() != 1);
}

// While a note is entered the destinations are those of the customer chosen; while browsing they
// are not tied to the customer list.
void Tfalbaranes::relinkCustomerLists(bool linked)
{
    qdestinos.close();
    qclientes.close();
    if (linked)
        qdestinos.setMaster(dsqclientes, "Idempresa;id", "Idempresa;idcliente");
    else
        qdestinos.clearMaster();
    qclientes.open();
    qdestinos.open();
}

void Tfalbaranes::reloadCustomerLists()
{
    qclientes.close();
    qclientes.setSql("select * from clientes order by nombre");
    qclientes.open();
    qdestinos.close();
    qdestinos.setSql("select * from clientes_destinos order by descripcion");
    qdestinos.open();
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
    albaranes.append();
    albaranes.fieldByName("idempresa").setInteger(common::companyInUse(session.qempresas));
    reloadCustomerLists();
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
    if (!albaranes.editing() || qclientes.isEmpty())
        return;
    const std::pair<const char*, const char*> copied[] = {
        {"nombre", "nomcliente"},   {"nif", "nif"},           {"direccion", "direccion"},
        {"provincia", "provincia"}, {"poblacion", "poblacion"}, {"codpost", "codpost"},
        {"pais", "paiscliente"},    {"idformapago", "idformapago"}, {"comision", "comision"}};
    for (const auto& [from, to] : copied)
        albaranes.fieldByName(to).setValue(qclientes.fieldByName(from).value());
}

void Tfalbaranes::combodestinosCloseUp()
{
    if (!albaranes.editing() || qdestinos.isEmpty())
        return;
    const std::pair<const char*, const char*> copied[] = {
        {"descripcion", "nomdestino"},      {"direccion", "direcciondestino"}, {"provincia", "provinciadestino"},
        {"codpost", "codpostdestino"},      {"poblacion", "poblaciondestino"}, {"pais", "paisdestino"}};
    for (const auto& [from, to] : copied)
        albaranes.fieldByName(to).setValue(qdestinos.fieldByName(from).value());
}

void Tfalbaranes::albaranesBeforePost()
{
    if (albaranes.state() == db::DataSetState::Insert)
        albaranes.fieldByName("numpalets").setInteger(0);
    relinkCustomerLists(true);
}

void Tfalbaranes::btAguardarClick()
{
    if (!albaranes.editing())
        return;
    const bool insertando = albaranes.state() == db::DataSetState::Insert;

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

    const std::string serie = albaranes.fieldByName("serie").asString();
    const long long id = albaranes.fieldByName("id").asInteger();

    albaranesdetalle.open();
    albaranesdetalle.refresh();
    albaranesdetalle.last();
    albaranes.refresh();
    positionOn(serie, id);
    qalbaranesiva.open();
    qalbaranesiva.refresh();
    Panel3->setEnabled(false);
}

void Tfalbaranes::positionOn(const std::string& serie, long long id)
{
    albaranes.locate("serie;id", {serie, id});
}

void Tfalbaranes::btAmodificarClick()
{
    if (albaranes.isEmpty())
        return;
    Panel3->setEnabled(true);
    if (albaranes.fieldByName("facturado").asInteger() == 0) {
        albaranes.edit();
        reloadCustomerLists();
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
    // Another PC may have invoiced the note since it was read: ask the row itself, locked.
    db::Connection& c = session.connection;
    db::Transaction transaction(c);
    const auto nowInvoiced = c.scalar(
        "select facturado from albaranes where idempresa=" + db::sqlNumber(albaranes.fieldByName("idempresa").asInteger()) +
        " and serie=" + c.quote(albaranes.fieldByName("serie").asString()) +
        " and id=" + db::sqlNumber(albaranes.fieldByName("id").asInteger()) + " for update");
    if (nowInvoiced && *nowInvoiced != "0") {
        transaction.commit();
        albaranes.refreshRecord();
        return invoiced();
    }
    albaranes.remove();
    transaction.commit();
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

// ---- keys ----------------------------------------------------------------------------------------

void Tfalbaranes::FormKeyDown(ui::KeyDown& key)
{
    common::gridEnterKey(*this, key);
}

void Tfalbaranes::FormKeyPress(ui::KeyPress& key)
{
    common::formKeyHandling(*this, key, common::KeyHandling::Full);
}

// ---- wiring --------------------------------------------------------------------------------------

void Tfalbaranes::connectHandlers()
{
    ui::onClick(btAnuevo, [this] { btAnuevoClick(); });
    ui::onClick(btAborrar, [this] { btAborrarClick(); });
    ui::onClick(btAmodificar, [this] { btAmodificarClick(); });
    ui::onClick(btAguardar, [this] { btAguardarClick(); });
    ui::onClick(btAcancelar, [this] { btAcancelarClick(); });
    ui::onClick(btaanterior, [this] { btaanteriorClick(); });
    ui::onClick(btasiguiente, [this] { btasiguienteClick(); });
    ui::onClick(btafacturar, [this] { btafacturarClick(); });
    ui::onClick(btaimprimir, [this] { btaimprimirClick(); });
    ui::onClick(btatrazabilidad, [this] { btatrazabilidadClick(); });
    ui::onClick(Button4, [this] { Button4Click(); });
    ui::onClick(Button1, [this] { Button1Click(); });
    ui::onClick(Button2, [this] { Button2Click(); });
    ui::onClick(Button5, [this] { Button5Click(); });
    ui::onClick(Button3, [this] { Button3Click(); });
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

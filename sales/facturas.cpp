#include "facturas.h"

#include "ArticleLookup.h"
#include "InvoiceNumbering.h"
#include "LineAmounts.h"
#include "LinePricing.h"
#include "SavedDocument.h"

#include "common/ListOpensOnEntry.h"
#include "platform/ui/Handlers.h"
#include "platform/ui/UserDialogs.h"

#include "platform/db/Connection.h"
#include "platform/db/Date.h"
#include "platform/db/Field.h"
#include "platform/db/SqlNumber.h"

namespace velmora::sales {

namespace {
const QString money = QStringLiteral("#0.00");
}

Tffacturas::Tffacturas(const common::Session& s, QWidget* parent)
    : RecordScreen(s, parent),
      document_({CostDocument::Invoice, facturas, dsfacturas, dsfacturasdetalle, qfacturasiva, dsqfacturasiva,
                 qclientes, dsqclientes, qdestinos, qarticulos, qtipos_iva, filtro})
{
    setupUi(this);
    bindControls();
    declare({
        .keyHandling = common::KeyHandling::Full,
        .gridEnterKey = true,
        .freshData = {&qseries, &qdestinos, &qclientes, &qalbaranes, &qalbaranes2, &qalbaranesdetalle,
                      &qalbaranes2detalle, &facturas, &facturasdetalle, &qfacturasiva, &qformaspago, &qarticulos,
                      &qtipos_iva, &qcuentas},
        .records = {{.source = &dsfacturas, .form = common::StateForm::A, .nuevo = btfnuevo, .borrar = btfborrar,
                     .editar = btfmodificar, .guardar = btfguardar, .cancelar = btfcancelar,
                     .whileBrowsing = {btfanterior, btfsiguiente, btfimportar, btfimprimir}}},
        .clicks = {btfanterior, btfsiguiente, Button16, btfemitir, btfrectificar, btfimprimir, btfimportar, Button1,
                   Button2, Button5, btfiltrar, btacumulados, Button7, Button8, Button3, Button9},
    });
    // After the declared state table: an issued invoice then takes back what it refuses.
    wireHandlers();
    setUpListing();
    paneldatos->setEnabled(false);
    dsfacturasStateChange();
    setWindowState(Qt::WindowMaximized);
}

void Tffacturas::bindControls()
{
    const auto picker = [](ui::DBLookupComboBox* box, db::DataSource& source, const char* field,
                           db::DataSource& list, const char* key, const char* shown) {
        box->setDataSource(&source);
        box->setDataField(field);
        box->setListSource(&list);
        box->setKeyField(key);
        box->setListField(shown);
    };
    picker(comboseries, dsfacturas, "serie", dsqseries, "id", "id");
    picker(comboclientes, dsfacturas, "idcliente", dsqclientes, "id", "nombre_corto");
    picker(combodestinos, dsfacturas, "iddestino", dsqdestinos, "codigo", "descripcion");
    picker(comboformapago, dsfacturas, "idformapago", dsqformaspago, "id", "descripcion");
    picker(combocuenta, dsfacturas, "ccid", dsqcuentas, "id", "banco;cciban;ccentidad;ccoficina;ccdc;cccc");

    const auto edit = [this](ui::DBEdit* box, const char* field, const QString& format = {}) {
        box->setDataSource(&dsfacturas);
        box->setDataField(field);
        if (!format.isEmpty())
            box->setDisplayFormat(format);
    };
    edit(editid, "id");
    edit(editfecha, "fecha", QStringLiteral("dd/mm/yy"));
    editfecha->setEditMask(QStringLiteral("!99/99/00;1;_"));
    edit(editcostetransporte, "coste_transporte", money);
    edit(editcomision, "comision", money);

    memoobservaciones->setDataSource(&dsfacturas);
    memoobservaciones->setDataField("observaciones");
    checkcobrado->setDataSource(&dsfacturas);
    checkcobrado->setDataField("cobrado");
    checkcobrado->setValueChecked(QStringLiteral("0"));
    checkcobrado->setValueUnchecked(QStringLiteral("1"));

    for (ui::DBText* text : {txtnomcliente, txtnif, txtdireccion, txtpoblacion, txtcodpost, txtprovincia,
                             txtpaiscliente, txtnomdestino, txtdirecciondestino, txtpoblaciondestino,
                             txtcodpostdestino, txtpaisdestino}) {
        text->setDataSource(&dsfacturas);
        text->setDataField(text->objectName().mid(3).toStdString());
    }

    document_.arrange({.lines = DBGrid5, .vat = DBGridiva, .pesoBruto = editpesobruto, .kilos = editkilos,
                       .kilosVenta = editkilosventa, .numPalets = editnumpalets, .totalIva = edittotaliva,
                       .neto = editneto, .total = edittotal});
    PageControl1->setCurrentWidget(tabdetalles);
}

void Tffacturas::wireHandlers()
{
    common::listOpensOnEntry(*comboseries);
    common::listOpensOnEntry(*comboclientes);
    common::listOpensOnEntry(*combodestinos);
    comboseries->onCloseUp = [this] { comboseriesCloseUp(); };
    comboclientes->onCloseUp = [this] { comboclientesCloseUp(); };
    combodestinos->onCloseUp = [this] { combodestinosCloseUp(); };

    DBGrid5->onColExit = [this] { DBGrid5ColExit(); };
    DBGrid5->onKeyDown = [this](ui::KeyDown& key) { DBGrid5KeyDown(key); };

    facturasdetalle.beforePost = [this](db::Query&) { facturasdetalleBeforePost(); };
    facturasdetalle.afterPost = [this](db::Query&) { facturasdetalleAfterPost(); };
    facturasdetalle.afterDelete = [this](db::Query&) { facturasdetalleAfterPost(); };
    qarticulos.beforeOpen = [this](db::Query&) { qarticulosBeforeOpen(); };

    stateChange_ = ui::onStateChange(dsfacturas, [this] { dsfacturasStateChange(); });
    dataChange_ = ui::onDataChange(dsfacturas, [this](db::Field*) { dsfacturasDataChange(); });
    accountChange_ = dsqcuentas.changed().connect([this](db::DataEvent, db::Field*) { showAccount(); });
}

void Tffacturas::FormShow()
{
    PageControl1->setCurrentWidget(tabdetalles);
}

// While browsing, the pickers hold just the invoice's own customer and destination.
void Tffacturas::dsfacturasDataChange()
{
    if (facturas.state() != db::DataSetState::Browse || facturas.isEmpty())
        return;
    showIssuedState();
    db::Connection& c = facturas.connection();
    const std::string company = db::sqlNumber(facturas.fieldByName("idempresa").asInteger());

    qalbaranes2.close();
    qalbaranes2.clearSql();
    qalbaranes2.addSql("select * from albaranes where");
    qalbaranes2.addSql(" idfactura=" + db::sqlNumber(facturas.fieldByName("id").asInteger()) +
                       " and serie=" + c.quote(facturas.fieldByName("serie").asString()) + " and idempresa=" + company +
                       " order by serie desc, id desc");
    qalbaranes2.open();

    document_.showOwnCustomer();
}

// The state table is declared; an issued invoice takes back what it refuses, and the customer
// lists follow the state.
void Tffacturas::dsfacturasStateChange()
{
    document_.noteKeyAtEditing();
    showIssuedState();
    document_.relinkCustomerLists();
}

void Tffacturas::btfnuevoClick()
{
    limitHeaderToPayment(false);
    paneldatos->setEnabled(true);
    facturas.append();  // the kit gives it the company in use
    proposedNumber_.reset();
    // The customers the invoice may be for: its company's. Customers are numbered per company, so
    // one of another company would be stored as this company's customer of the same number.
    document_.reloadCustomerLists(facturas.fieldByName("idempresa").asInteger());
    // A new invoice has no lines until its header is saved.
    facturasdetalle.close();
    qfacturasiva.close();
    facturas.fieldByName("fecha").setDate(db::Date::today());
    // Unpaid, as the database stores a new invoice: "Pago Pendiente" shows it ticked from the start.
    facturas.fieldByName("cobrado").setInteger(0);
    comboseries->setFocus();
}

// Proposes the next number of the chosen series, also when the list is dismissed. The counter is
// the invoice's own company's, though every company's series are listed.
void Tffacturas::comboseriesCloseUp()
{
    if (!facturas.editing())
        return;
    std::optional<long long> next = nextInvoiceNumber(facturas.connection(), facturas.fieldByName("idempresa").asInteger(),
                                                      facturas.fieldByName("serie").asString());
    if (!next && qseries.active() && !qseries.isEmpty())
        next = qseries.fieldByName("num_factura").asInteger();
    if (next)
        facturas.fieldByName("id").setInteger(*next);
    proposedNumber_ = next;
}

void Tffacturas::comboclientesCloseUp()
{
    document_.copyCustomer();
}

void Tffacturas::combodestinosCloseUp()
{
    document_.copyDestination();
}

void Tffacturas::openLinesIfClosed()
{
    if (!facturasdetalle.active())
        facturasdetalle.open();
    if (!qfacturasiva.active())
        qfacturasiva.open();
}

// Every save of a header goes through here.
void Tffacturas::btfguardarClick()
{
    // An edited invoice that keeps its number keeps its place in the list: only its row is read
    // again. A new or renumbered one takes its place in the list's order.
    const bool keepsItsPlace = facturas.state() == db::DataSetState::Edit && document_.keptItsKey();
    if (currentIssued())
        facturas.post();  // its payment only: the numbering is not touched
    else
        saveInvoiceHeader(facturas, proposedNumber_);
    proposedNumber_.reset();
    openLinesIfClosed();
    if (keepsItsPlace) {
        facturas.refreshRecord();
    } else {
        const SavedDocument saved{{"idempresa", "serie", "id"},
                                  {facturas.fieldByName("idempresa").asInteger(), facturas.fieldByName("serie").asString(),
                                   facturas.fieldByName("id").asInteger()}};
        facturas.refresh();
        if (!keepSavedDocumentCurrent(facturas, saved, listStatement))
            ui::UserDialogs::current().showMessage(
                QStringLiteral("La factura guardada ya no está: puede que otro puesto la haya borrado."));
    }
    facturasdetalle.refresh();
    qfacturasiva.refresh();
    paneldatos->setEnabled(false);
}

void Tffacturas::btfmodificarClick()
{
    if (currentIssued())
        return editPaymentOfIssued();
    limitHeaderToPayment(false);
    paneldatos->setEnabled(true);
    facturas.edit();
    document_.reloadCustomerLists(facturas.fieldByName("idempresa").asInteger());
}

void Tffacturas::btfcancelarClick()
{
    facturas.cancel();
    paneldatos->setEnabled(false);
    openLinesIfClosed();
    facturas.refreshRecord();  // lines posted meanwhile changed the totals
}

void Tffacturas::rereadNotes()
{
    for (db::Query* q : {&qalbaranes, &qalbaranes2, &qalbaranesdetalle, &qalbaranes2detalle})
        if (q->active())
            q->refresh();
}

// Every deletion of an invoice goes through here. The database deletes its lines and VAT rows and
// releases its delivery notes; the lists then show that.
void Tffacturas::btfborrarClick()
{
    if (!facturasdetalle.active())
        facturasdetalle.open();
    if (facturas.isEmpty() || cancelInsteadOfDeleting())
        return;
    facturas.remove();
    facturasdetalle.refresh();
    rereadNotes();
    qfacturasiva.refresh();
}

void Tffacturas::btfanteriorClick()
{
    facturas.next();  // the list runs from the highest number down
}

void Tffacturas::btfsiguienteClick()
{
    facturas.prior();
}

void Tffacturas::facturasdetalleBeforePost()
{
    requireSavedDocument(facturas, CostDocument::Invoice);  // else the line would have no invoice to name
    computeLine(facturasdetalle, facturas.fieldByName("serie").asString(), LineRounding::Cents);
}

// The database recomputed the invoice's totals and VAT rows, also after a line deleted with the
// grid's own delete key.
void Tffacturas::facturasdetalleAfterPost()
{
    document_.showDatabaseTotals();
}

void Tffacturas::Button16Click()
{
    if (!facturasdetalle.active() || facturasdetalle.isEmpty() || refuseChangeOfIssued())
        return;
    facturasdetalle.remove();  // the totals follow through the line's AfterDelete
}

void Tffacturas::DBGrid5ColExit()
{
    document_.lookUpTypedArticle();
}

void Tffacturas::DBGrid5KeyDown(ui::KeyDown& key)
{
    document_.searchArticle(key, this);
}

void Tffacturas::qarticulosBeforeOpen()
{
    articleFilter(qarticulos, filtro);
}

void Tffacturas::showAccount()
{
    const bool shown = qcuentas.active() && !qcuentas.isEmpty();
    const auto show = [&](QLabel* label, const char* field) {
        label->setText(shown ? QString::fromStdString(qcuentas.fieldByName(field).asString()) : QString());
    };
    show(labeliban, "cciban");
    show(labelentidad, "ccentidad");
    show(labeloficina, "ccoficina");
    show(labeldc, "ccdc");
    show(labelcc, "cccc");
}

}  // namespace velmora::sales

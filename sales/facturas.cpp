#include "facturas.h"

#include "ArticleLookup.h"
#include "InvoiceNumbering.h"
#include "LineAmounts.h"

#include "common/FormKeyHandling.h"
#include "masters/buscararticulos.h"
#include "common/FreshData.h"
#include "common/GridEnterKey.h"
#include "common/ListOpensOnEntry.h"
#include "common/StateDrivenControls.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Connection.h"
#include "platform/db/Date.h"
#include "platform/db/Field.h"
#include "platform/db/SqlNumber.h"

namespace velmora::sales {

namespace {
const QString money = QStringLiteral("#0.00");
}

Tffacturas::Tffacturas(common::Session session, QWidget* parent) : FacturasData(session), ui::Screen(parent)
{
    setupUi(this);
    bindControls();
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

    const auto edit = [this](ui::DBEdit* box, const char* field, const QString& format = {}, bool readOnly = false) {
        box->setDataSource(&dsfacturas);
        box->setDataField(field);
        if (!format.isEmpty())
            box->setDisplayFormat(format);
        box->setReadOnly(readOnly);
    };
    edit(editid, "id");
    edit(editfecha, "fecha", QStringLiteral("dd/mm/yy"));
    editfecha->setEditMask(QStringLiteral("!99/99/00;1;_"));
    edit(editcostetransporte, "coste_transporte", money);
    edit(editcomision, "comision", money);
    // The weights as the delivery notes show them; the totals are the database's.
    edit(editpesobruto, "peso_bruto", money);
    edit(editkilos, "kilos", money);
    edit(editkilosventa, "kilosventa", money);
    edit(editnumpalets, "numpalets", money);
    edit(edittotaliva, "totaliva", money, true);
    edit(editneto, "neto", money, true);
    edit(edittotal, "total", money, true);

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

    const auto readOnly = [](ui::GridColumn c) {
        c.readOnly = true;
        return c;
    };
    DBGrid5->setColumns({
        {"idarticulo", QStringLiteral("Referencia")},
        {"descripcion", QStringLiteral("Descripción")},
        {"idalbaran", {}},
        {"cal", QStringLiteral("Cal.")},
        {"lote", {}},
        {"bultos", QStringLiteral("Bultos"), money, Qt::AlignRight | Qt::AlignVCenter},
        {"cantidad", QStringLiteral("Cantidad"), money, Qt::AlignRight | Qt::AlignVCenter},
        {"precio", QStringLiteral("Precio"), QStringLiteral("#0.0000"), Qt::AlignRight | Qt::AlignVCenter},
        {"tipoiva", QStringLiteral("% Iva"), money, Qt::AlignRight | Qt::AlignVCenter},
        {"descuento", QStringLiteral("% Desc."), money, Qt::AlignRight | Qt::AlignVCenter},
        readOnly({"base", QStringLiteral("Bruto"), money, Qt::AlignRight | Qt::AlignVCenter}),
        readOnly({"total", QStringLiteral("Neto"), money, Qt::AlignRight | Qt::AlignVCenter}),
        readOnly({"coste_comision", QStringLiteral("Comisión"), money, Qt::AlignRight | Qt::AlignVCenter}),
        readOnly({"coste_transporte", QStringLiteral("Cte. Tte."), money, Qt::AlignRight | Qt::AlignVCenter}),
        readOnly({"coste_otros", QStringLiteral("O. Cte./Kg"), money, Qt::AlignRight | Qt::AlignVCenter}),
    });
    DBGrid5->setDataSource(&dsfacturasdetalle);

    DBGridiva->setColumns({
        {"base", QStringLiteral("Base"), money, Qt::AlignRight | Qt::AlignVCenter},
        {"tipo", QStringLiteral("% IVA"), {}, Qt::AlignRight | Qt::AlignVCenter},
        {"iva", QStringLiteral("Total IVA"), money, Qt::AlignRight | Qt::AlignVCenter},
    });
    DBGridiva->setReadOnly(true);
    DBGridiva->setDataSource(&dsqfacturasiva);

    DBGrid5->setMultiSelect(true);
    PageControl1->setCurrentWidget(tabdetalles);
}

void Tffacturas::wireHandlers()
{
    ui::onClick(btfnuevo, [this] { btfnuevoClick(); });
    ui::onClick(btfborrar, [this] { btfborrarClick(); });
    ui::onClick(btfmodificar, [this] { btfmodificarClick(); });
    ui::onClick(btfguardar, [this] { btfguardarClick(); });
    ui::onClick(btfcancelar, [this] { btfcancelarClick(); });
    ui::onClick(btfanterior, [this] { btfanteriorClick(); });
    ui::onClick(btfsiguiente, [this] { btfsiguienteClick(); });
    ui::onClick(Button16, [this] { Button16Click(); });
    ui::onClick(btfemitir, [this] { btfemitirClick(); });
    ui::onClick(btfrectificar, [this] { btfrectificarClick(); });
    ui::onClick(btfimprimir, [this] { btfimprimirClick(); });
    ui::onClick(btfimportar, [this] { btfimportarClick(); });
    ui::onClick(Button1, [this] { Button1Click(); });
    ui::onClick(Button2, [this] { Button2Click(); });
    ui::onClick(Button5, [this] { Button5Click(); });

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
    qarticulos.beforeOpen = [this](db::Query&) { qarticulosBeforeOpen(); };

    stateChange_ = ui::onStateChange(dsfacturas, [this] { dsfacturasStateChange(); });
    dataChange_ = ui::onDataChange(dsfacturas, [this](db::Field*) { dsfacturasDataChange(); });
    accountChange_ = dsqcuentas.changed().connect([this](db::DataEvent, db::Field*) { showAccount(); });
}

void Tffacturas::FormShow()
{
    if (!session.qempresas.active())
        session.qempresas.open();
    common::freshData({&qseries, &qdestinos, &qclientes, &qalbaranes, &qalbaranes2, &qalbaranesdetalle,
                       &qalbaranes2detalle, &facturas, &facturasdetalle, &qfacturasiva, &qformaspago, &qarticulos,
                       &qtipos_iva, &qcuentas});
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
    const std::string customer = db::sqlNumber(facturas.fieldByName("idcliente").asInteger());

    qalbaranes2.close();
    qalbaranes2.clearSql();
    qalbaranes2.addSql("select * from albaranes where");
    qalbaranes2.addSql(" idfactura=" + db::sqlNumber(facturas.fieldByName("id").asInteger()) +
                       " and serie=" + c.quote(facturas.fieldByName("serie").asString()) + " and idempresa=" + company +
                       " order by serie desc, id desc");
    qalbaranes2.open();

    qclientes.close();
    qclientes.setSql("select * from clientes where idempresa=" + company + " and id=" + customer);
    qclientes.open();

    qdestinos.close();
    qdestinos.setSql("select * from clientes_destinos where idempresa=" + company + " and idcliente=" + customer +
                     " and codigo=" + c.quote(facturas.fieldByName("iddestino").asString()));
    qdestinos.open();
}

void Tffacturas::dsfacturasStateChange()
{
    const db::DataSetState state = facturas.state();
    common::stateDrivenControls(state, common::StateForm::A,
                                {{btfguardar, btfcancelar},
                                 {btfnuevo, btfmodificar, btfborrar, btfanterior, btfsiguiente, btfimportar,
                                  btfimprimir}});
    showIssuedState();
    if (state == db::DataSetState::Inactive)
        return;
    qdestinos.close();
    qclientes.close();
    if (facturas.editing())
        qdestinos.setMaster(dsqclientes, "Idempresa;id", "Idempresa;idcliente");
    else
        qdestinos.clearMaster();
    qclientes.open();
    qdestinos.open();
}

// The customers the invoice may be for: its company's. Customers are numbered per company, so
// one of another company would be stored as this company's customer of the same number.
void Tffacturas::reloadCustomerLists()
{
    const std::string company = db::sqlNumber(facturas.fieldByName("idempresa").asInteger());
    qclientes.close();
    qclientes.setSql("select * from clientes where Idempresa=" + company + " order by nombre");
    qdestinos.close();
    qdestinos.setSql("select * from clientes_destinos where idempresa=" + company + " order by descripcion");
    qclientes.open();
    qdestinos.open();
}

void Tffacturas::btfnuevoClick()
{
    paneldatos->setEnabled(true);
    facturas.append();
    proposedNumber_.reset();
    facturas.fieldByName("idempresa").setInteger(common::companyInUse(session.qempresas));
    reloadCustomerLists();
    // A new invoice has no lines until its header is saved.
    facturasdetalle.close();
    qfacturasiva.close();
    facturas.fieldByName("fecha").setDate(db::Date::today());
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
    if (!facturas.editing() || !qclientes.active() || qclientes.isEmpty())
        return;
    const auto copy = [this](const char* from, const char* to) {
        facturas.fieldByName(to).setValue(qclientes.fieldByName(from).value());
    };
    copy("nombre", "nomcliente");
    copy("nif", "nif");
    copy("direccion", "direccion");
    copy("provincia", "provincia");
    copy("poblacion", "poblacion");
    copy("codpost", "codpost");
    copy("pais", "paiscliente");
    copy("idformapago", "idformapago");
    copy("comision", "comision");
}

void Tffacturas::combodestinosCloseUp()
{
    if (!facturas.editing() || !qdestinos.active() || qdestinos.isEmpty())
        return;
    const auto copy = [this](const char* from, const char* to) {
        facturas.fieldByName(to).setValue(qdestinos.fieldByName(from).value());
    };
    copy("descripcion", "nomdestino");
    copy("direccion", "direcciondestino");
    copy("provincia", "provinciadestino");
    copy("poblacion", "poblaciondestino");
    copy("codpost", "codpostdestino");
    copy("pais", "paisdestino");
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
    saveInvoiceHeader(facturas, proposedNumber_);
    proposedNumber_.reset();
    openLinesIfClosed();
    facturas.refresh();
    facturasdetalle.refresh();
    qfacturasiva.refresh();
    paneldatos->setEnabled(false);
}

void Tffacturas::btfmodificarClick()
{
    if (refuseChangeOfIssued())
        return;
    paneldatos->setEnabled(true);
    facturas.edit();
    reloadCustomerLists();
}

void Tffacturas::btfcancelarClick()
{
    facturas.cancel();
    paneldatos->setEnabled(false);
    openLinesIfClosed();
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
    computeLine(facturasdetalle, facturas.fieldByName("serie").asString(), LineRounding::Cents);
}

void Tffacturas::facturasdetalleAfterPost()
{
    rereadTotals();
}

// A line was saved or deleted and the database recomputed the invoice's totals and VAT rows.
void Tffacturas::rereadTotals()
{
    qfacturasiva.refresh();
    const std::vector<db::Value> key{facturas.fieldByName("idempresa").value(), facturas.fieldByName("serie").value(),
                                     facturas.fieldByName("id").value()};
    facturas.refresh();
    facturas.locate("idempresa;serie;id", key);
}

void Tffacturas::Button16Click()
{
    if (!facturasdetalle.active() || facturasdetalle.isEmpty() || refuseChangeOfIssued())
        return;
    facturasdetalle.remove();
    rereadTotals();
}

bool Tffacturas::customerExempt()
{
    return qclientes.active() && !qclientes.isEmpty() && qclientes.fieldByName("exento_iva").asInteger() != 0;
}

void Tffacturas::DBGrid5ColExit()
{
    if (!facturasdetalle.editing() || DBGrid5->selectedIndex() != 0)
        return;
    filtro = facturasdetalle.fieldByName("idarticulo").asString();
    fillFromTypedArticle(facturasdetalle, qarticulos, qtipos_iva, customerExempt());
}

void Tffacturas::DBGrid5KeyDown(ui::KeyDown& key)
{
    if (key.key != Qt::Key_F4 || !facturasdetalle.active())
        return;
    key.key = 0;
    // The customer's exemption is not looked at here: leaving the first column applies it.
    masters::chooseArticleIntoLine(facturasdetalle.connection(), facturasdetalle, this);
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

void Tffacturas::FormKeyDown(ui::KeyDown& key)
{
    common::gridEnterKey(*this, key);
}

void Tffacturas::FormKeyPress(ui::KeyPress& key)
{
    common::formKeyHandling(*this, key, common::KeyHandling::Full);
}

}  // namespace velmora::sales

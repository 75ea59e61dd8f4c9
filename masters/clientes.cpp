/*
 * Maintains customers for the company in use: a searchable list, an editable record panel, each
 * customer's destinations and own article codes, and histories of orders, delivery notes and
 * invoices. Read-only lists are chained by master links: list to record, and customer list to
 * destinations and articles. Each `dt*` record is edited through `usualClick` with the buttons
 * declared for it, and `followList` ties it back to its list after a save or cancel. A delete or
 * code change is refused while documents name the row. `editedId_` and `editedDestination_` hold
 * the codes noted when editing began, so a before-post check can tell a changed code.
 */
#include "clientes.h"

#include "InUse.h"
#include "RemoveUnlessUsed.h"

#include "common/ExportGridToWorkbook.h"
#include "common/RecordOfList.h"
#include "common/TitleClickSort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"

#include <QValidator>

#include <stdexcept>
#include <tuple>

namespace velmora::masters {

namespace {

// The search box shows and searches capitals, as the customers' names are typed.
class Capitals : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // Every input is accepted after being upper-cased, so typed lower case shows and searches
        // as capitals.
        input = input.toUpper();
        return Acceptable;
    }
};

// Key fields shared by master links, `followListAgain` and `locate`. The customer table spells its
// company field `Idempresa`, and the other tables spell it `idempresa`.
constexpr const char* customerLink = "id;Idempresa";
constexpr const char* destinationLink = "idcliente;codigo;idempresa";
constexpr const char* articleLink = "idcliente;id;idempresa";
constexpr const char* customerRecord = "select * from clientes";
constexpr const char* destinationRecord = "select * from clientes_destinos";
constexpr const char* articleRecord = "select * from clientes_articulos";

// The record filter that keeps exactly the document current in a history list.
std::string oneDocument(const db::Query& list)
{
    std::string serie;
    // Single quotes in the series are doubled for the SQL literal; for example, a series `A'B`
    // becomes `A''B`.
    for (char c : list.fieldByName("serie").asString())
        serie += c == '\'' ? std::string("''") : std::string(1, c);
    return "id=" + std::to_string(list.fieldByName("id").asInteger()) +
           "and idempresa=" + std::to_string(list.fieldByName("idempresa").asInteger()) +
           " and idcliente=" + std::to_string(list.fieldByName("idcliente").asInteger()) + " and serie='" + serie +
           "'";
}

std::string activeOnly(const char* table, const char* order, bool all)
{
    // For example, `activeOnly("clientes_destinos", "descripcion", false)` gives `select * from
    // clientes_destinos where activo=1 order by descripcion asc`, while `true` drops the `where`
    // clause.
    return std::string("select * from ") + table + (all ? "" : " where activo=1") + " order by " + order + " asc";
}

}  // namespace

Tfclientes::Tfclientes(const common::Session& s, DocumentScreens documents, QWidget* parent)
    : RecordScreen(s, parent), documents_(std::move(documents))
{
    setupUi(this);
    setWindowState(Qt::WindowMaximized);
    // This SQL is replaced by `qclientesBeforeOpen` on every open. The list follows the company
    // list through `id` to `Idempresa`.
    qclientes.setSql(activeOnly("clientes", "nombre_corto", false));
    qclientes.setMaster(session.dsqempresas, "id", "Idempresa");
    dtclientes.setSql(customerRecord);
    dtclientes.setMaster(dsqclientes, customerLink, customerLink);
    qdestinos.setSql(activeOnly("clientes_destinos", "descripcion", false));
    // Destinations follow the customer list: the list's `id;Idempresa` meets the destination's
    // `idcliente;idempresa`.
    qdestinos.setMaster(dsqclientes, customerLink, "idcliente;idempresa");
    dtdestinos.setSql(destinationRecord);
    dtdestinos.setMaster(dsqdestinos, destinationLink, destinationLink);
    qarticulos.setSql(activeOnly("clientes_articulos", "desc_cliente", false));
    qarticulos.setMaster(dsqclientes, customerLink, "idcliente;idempresa");
    dtarticulos.setSql(articleRecord);
    dtarticulos.setMaster(dsqarticulos, articleLink, articleLink);

    // The customer and the destination are joined within the order's company: the same codes
    // exist in every company.
    qpedidos.setSql("select p.*,c.nombre,d.descripcion from pedidos p,clientes c,clientes_destinos d where \n"
                    "p.idcliente=c.id and p.iddestino=d.codigo and c.id=d.idcliente"
                    " and c.Idempresa=p.ide and d.idempresa=p.ide\n"
                    "order by fecha_pedido desc, id desc");
    // The histories hang on the customer record's source `dsclientes`, not on the list. The
    // orders' company field is `ide`.
    qpedidos.setMaster(dsclientes, "Idempresa;id", "p.ide;p.idcliente");
    qalbaranes.setSql("select * from albaranes order by serie, fecha desc, id desc");
    qalbaranes.setMaster(dsclientes, "Idempresa;id", "idempresa;idcliente");
    qfacturas.setSql("select * from facturas order by serie,fecha desc,id desc");
    qfacturas.setMaster(dsclientes, "Idempresa;id", "idempresa;idcliente");
    qformaspago.setSql("select * from formas_pago order by descripcion");
    qcuentas.setSql("select * from cuentas_bancarias order by banco");
    qtipos_iva.setSql("select * from tipos_iva");
    // Every list, including the export list, is read-only; edits go through the `dt*` record
    // queries.
    for (db::Query* list : {&qclientes, &qdestinos, &qarticulos, &qpedidos, &qalbaranes, &qfacturas, &qformaspago,
                            &qcuentas, &qtipos_iva, &qfacturasclientes})
        list->setReadOnly(true);

    bindControls();
    wireHandlers();
    // The edit panels and the save and cancel buttons start disabled.
    for (QWidget* w : std::initializer_list<QWidget*>{Panel14, Panel19, Panel22, BtCguardar, BtCcancelar, btDguardar,
                                                      btDcancelar, btAguardar, btAcancelar})
        w->setEnabled(false);
    // Declares three records, for customer, destination and article, each with its own buttons,
    // typing box and panel. A new customer's code comes from the largest `id` in `clientes` plus
    // one.
    declare({
        .keyHandling = common::KeyHandling::Full,
        .gridEnterKey = true,
        .freshData = {&qclientes, &qarticulos, &qdestinos, &qpedidos, &qalbaranes, &qfacturas, &dtclientes,
                      &dtdestinos, &dtarticulos, &qformaspago, &qcuentas, &qtipos_iva},
        .records = {{.source = &dsclientes, .form = common::StateForm::B, .nuevo = BtCNuevo, .borrar = BtCborrar,
                     .editar = btCmodificar, .guardar = BtCguardar, .cancelar = BtCcancelar, .typing = DBEditid,
                     .whileEditing = {Panel14}, .nextIdentifierOf = "clientes",
                     .nextIdentifierStatement = common::NextIdStatement::MaxOfIdPlusOne},
                    {.source = &dsdestinos, .form = common::StateForm::B, .nuevo = btDnuevo, .borrar = btDborrar,
                     .editar = btDmodificar, .guardar = btDguardar, .cancelar = btDcancelar,
                     .typing = DBEditDcodigo, .whileEditing = {Panel19}},
                    {.source = &dsarticulos, .form = common::StateForm::B, .nuevo = btAnuevo, .borrar = btAborrar,
                     .editar = btAmodificar, .guardar = btAguardar, .cancelar = btAcancelar, .typing = DBEditAid,
                     .whileEditing = {Panel22}}},
    });
}

void Tfclientes::bindControls()
{
    tbuscar->setValidator(new Capitals(tbuscar));
    DBGrid1->setColumns(
        {{"id", QStringLiteral("Id")}, {.fieldName = "nombre_corto", .title = QStringLiteral("Nombre"), .width = 200}});
    DBGrid1->setDataSource(&dsqclientes);

    using Case = ui::DBEdit::CharCase;
    // Each row binds a box to a source and field, with a maximum length and a letter case. The
    // e-mail box is lower-cased, and most other text boxes are upper-cased.
    const std::tuple<ui::DBEdit*, db::DataSource*, const char*, int, Case> boxes[] = {
        {DBEditid, &dsclientes, "id", 0, Case::Normal},
        {DBEditnif, &dsclientes, "nif", 18, Case::Upper},
        {DBEditnombre, &dsclientes, "nombre", 80, Case::Upper},
        {DBEditnombre_corto, &dsclientes, "nombre_corto", 20, Case::Upper},
        {DBEditdireccion, &dsclientes, "direccion", 80, Case::Upper},
        {DBEditpoblacion, &dsclientes, "poblacion", 80, Case::Upper},
        {DBEditcodpost, &dsclientes, "codpost", 10, Case::Upper},
        {DBEditprovincia, &dsclientes, "provincia", 60, Case::Upper},
        {DBEditpais, &dsclientes, "pais", 50, Case::Upper},
        {DBEdittelefono, &dsclientes, "telefono", 24, Case::Upper},
        {DBEdittelefono2, &dsclientes, "telefono2", 30, Case::Upper},
        {DBEditmovil, &dsclientes, "movil", 30, Case::Upper},
        {DBEditemail, &dsclientes, "email", 80, Case::Lower},
        {DBEditpersonacontacto, &dsclientes, "personacontacto", 80, Case::Upper},
        {DBEditccontable, &dsclientes, "ccontable", 0, Case::Normal},
        {DBEditcomision, &dsclientes, "comision", 0, Case::Normal},
        {DBEditDcodigo, &dsdestinos, "codigo", 40, Case::Upper},
        {DBEditDdescripcion, &dsdestinos, "descripcion", 80, Case::Upper},
        {DBEditDdireccion, &dsdestinos, "direccion", 50, Case::Upper},
        {DBEditDpoblacion, &dsdestinos, "poblacion", 50, Case::Upper},
        {DBEditDcodpost, &dsdestinos, "codpost", 10, Case::Upper},
        {DBEditDprovincia, &dsdestinos, "provincia", 50, Case::Upper},
        {DBEditDpais, &dsdestinos, "pais", 50, Case::Upper},
        {DBEditAid, &dsarticulos, "id", 30, Case::Normal},
        {DBEdit19, &dsarticulos, "desc_cliente", 50, Case::Normal},
        {DBEdit20, &dsarticulos, "precio", 0, Case::Normal},
    };
    for (const auto& [box, source, field, length, charCase] : boxes) {
        box->setDataSource(source);
        box->setDataField(field);
        box->setFieldMaxLength(length);
        box->setCharCase(charCase);
    }
    // The price of a customer article is shown but not typed here.
    DBEdit20->setReadOnly(true);
    DBMemoobservaciones->setDataSource(&dsclientes);
    DBMemoobservaciones->setDataField("observaciones");
    DBMemoobservaciones->setFieldMaxLength(500);
    for (auto [box, source] : {std::pair{DBCheckBoxactivo, &dsclientes}, std::pair{DBCheckBoxDactivo, &dsdestinos},
                               std::pair{DBCheckBoxAactivo, &dsarticulos}}) {
        box->setDataSource(source);
        box->setDataField("activo");
    }

    // Each picker stores the list row's `id` into the customer field and shows the listed fields.
    // The VAT type's id goes into `exento_iva`.
    const std::tuple<ui::DBLookupComboBox*, const char*, db::DataSource*, const char*> pickers[] = {
        {comboformapago, "idformapago", &dsqformaspago, "descripcion"},
        {combocuenta, "idcp", &dsqcuentas, "banco;cciban;ccentidad;ccoficina;ccdc;cccc"},
        {combotipoiva, "exento_iva", &dsqtipos_iva, "tipo"},
    };
    for (const auto& [picker, field, list, shown] : pickers) {
        picker->setDataSource(&dsclientes);
        picker->setDataField(field);
        picker->setListSource(list);
        picker->setKeyField("id");
        picker->setListField(shown);
    }

    DBGrid4->setColumns({{.fieldName = "codigo", .title = QStringLiteral("Código"), .width = 150}});
    DBGrid4->setDataSource(&dsqdestinos);
    DBGrid3->setColumns({{.fieldName = "id", .width = 150}});
    DBGrid3->setDataSource(&dsqarticulos);

    // Brace-initialised columns carry no width, so this helper builds a column and then sets its
    // width.
    const auto wide = [](const char* field, const QString& title, int width, const QString& format = {},
                         Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
        ui::GridColumn c{field, title, format, alignment};
        c.width = width;
        return c;
    };
    const QString date = QStringLiteral("dd/mm/yy");
    const QString amount = QStringLiteral("#0.00");
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    DBGrid5->setColumns({
        {"pedidocliente", QStringLiteral("Ref. Pedido Cliente")},
        wide("descripcion", QStringLiteral("Destino"), 220),
        {"fecha_pedido", QStringLiteral("Fecha Pedido"), date},
        {"fecha_carga", QStringLiteral("Fecha carga"), date},
        {"fecha_entrega", QStringLiteral("Fecha entrega"), date},
        {"hora_carga", QStringLiteral("Hora carga")},
    });
    DBGrid5->setDataSource(&dsqpedidos);
    DBGrid7->setColumns({
        {"serie", QStringLiteral("Serie")},
        {"id", QStringLiteral("Albaran"), {}, right},
        wide("nomdestino", QStringLiteral("Destino"), 220),
        wide("total", QStringLiteral("Total"), 90, amount, right),
        {"idfactura", QStringLiteral("Factura"), {}, right},
        wide("observaciones", QStringLiteral("Observaciones"), 260),
    });
    DBGrid7->setDataSource(&dsqalbaranes);
    DBGrid8->setColumns({
        {"serie", QStringLiteral("Serie")},
        {"id", QStringLiteral("Factura"), {}, right},
        wide("nomdestino", QStringLiteral("Destino"), 220),
        wide("total", QStringLiteral("Total"), 90, amount, right),
        wide("observaciones", QStringLiteral("Observaciones"), 260),
    });
    DBGrid8->setDataSource(&dsqfacturas);
    gridfacturasaexcel->setColumns({
        {"serie", QStringLiteral("Serie")},
        {"id", QStringLiteral("Factura")},
        {"nomdestino", QStringLiteral("Destino")},
        {"neto", QStringLiteral("Base")},
        {"total", QStringLiteral("Total")},
        {"observaciones", QStringLiteral("Observaciones")},
        {"tipo", QStringLiteral("% Iva")},
        {"base", QStringLiteral("Base Iva")},
        {"iva", QStringLiteral("Total Iva")},
    });
    gridfacturasaexcel->setDataSource(&dsqfacturasclientes);
    for (ui::DBGrid* list : {DBGrid1, DBGrid3, DBGrid4, DBGrid5, DBGrid7, DBGrid8, gridfacturasaexcel})
        list->setReadOnly(true);
}

void Tfclientes::wireHandlers()
{
    const std::pair<QAbstractButton*, void (Tfclientes::*)()> buttons[] = {
        {todosclientes, &Tfclientes::todosclientesClick},
        {todosdestinos, &Tfclientes::todosdestinosClick},
        {todosarticulos, &Tfclientes::todosarticulosClick},
        {Button1, &Tfclientes::Button1Click},
    };
    for (const auto& [button, handler] : buttons)
        ui::onClick(button, [this, handler = handler] { (this->*handler)(); });
    connect(tbuscar, &QLineEdit::textChanged, this, [this] { ui::runReportingErrors([this] { tbuscarChange(); }); });
    DBEdit19->onExit = [this] { DBEdit19Exit(); };
    // Leaving the price box runs the same save-on-exit as leaving the description box.
    DBEdit20->onExit = [this] { DBEdit19Exit(); };
    DBGrid7->onDblClick = [this] { DBGrid7DblClick(); };
    DBGrid8->onDblClick = [this] { DBGrid8DblClick(); };
    for (ui::DBGrid* grid : {DBGrid1, DBGrid5, DBGrid7, DBGrid8})
        grid->onTitleClick = [grid](int column) { common::titleClickSort(*grid, column); };

    qclientes.beforeOpen = [this](db::Query&) { qclientesBeforeOpen(); };
    dtclientes.beforePost = [this](db::Query&) { dtclientesBeforePost(); };
    // The state-change connection is kept in a member; it notes the customer code when editing
    // starts.
    clienteState_ = ui::onStateChange(dsclientes, [this] { dsclientesStateChange(); });
    // Inside the save's own transaction, with the typed code in the record.
    dtdestinos.beforePost = [this](db::Query& d) {
        // Only an edit whose `codigo` differs from the code noted when editing began is checked.
        // The old code is refused while documents name it.
        if (d.state() == db::DataSetState::Edit && d.fieldByName("codigo").asString() != editedDestination_)
            refuseWhileDestinationNamed(QStringLiteral("No se puede cambiar el código del destino ") +
                                            QString::fromStdString(editedDestination_),
                                        editedDestination_);
    };
    // The account parts are redrawn both when the customer's data changes and when the account
    // list moves.
    customerChange_ = ui::onDataChange(dsclientes, [this](db::Field*) { showAccount(); });
    accountListChange_ = dsqcuentas.changed().connect([this](db::DataEvent, db::Field*) { showAccount(); });
}

// The chosen account's parts, from the account list the picker keeps on it; none when the customer
// has no account (the list then stays where the previous customer left it).
void Tfclientes::showAccount()
{
    const db::Query* customer = dsclientes.dataSet();
    // The parts show only when the customer has an `idcp` equal to the account list's current
    // `id`. For example, an `idcp` of 3 against current `id` 3 shows them, and against `id` 5
    // shows blanks.
    const bool own = customer && customer->active() && !customer->isEmpty() &&
                     !customer->fieldByName("idcp").isNull() && qcuentas.active() && !qcuentas.isEmpty() &&
                     qcuentas.fieldByName("id").asInteger() == customer->fieldByName("idcp").asInteger();
    for (auto [text, field] : {std::pair{DBTextcciban, "cciban"}, std::pair{DBTextccentidad, "ccentidad"},
                               std::pair{DBTextccoficina, "ccoficina"}, std::pair{DBTextccdc, "ccdc"},
                               std::pair{DBTextcccc, "cccc"}})
        text->setText(own ? QString::fromStdString(qcuentas.fieldByName(field).asString()) : QString());
}

void Tfclientes::FormShow()
{
    Detallesclientes->setCurrentWidget(tspedidos);
    DatosClientes->setCurrentWidget(tsgenerales);
    common::companyInUse(session.qempresas);  // the list follows it; opened here when it was closed
}

// The list of the company in use: active customers unless "Ver Todos", those whose name, short
// name, tax id or code contains the search text.
void Tfclientes::qclientesBeforeOpen()
{
    std::vector<std::string> conditions;
    const std::string text = tbuscar->text().toStdString();
    // With text, the pattern is matched against name, short name, tax id and code.
    if (!text.empty()) {
        const std::string pattern = session.connection.quoteContaining(text);
        conditions.push_back("(nombre like " + pattern + " or nombre_corto like " + pattern + " or nif like " +
                             pattern + " or id like " + pattern + ")");
    }
    if (!todosclientes->isChecked())
        conditions.push_back("activo=1");
    std::string where;
    for (const std::string& c : conditions)
        where += (where.empty() ? " where " : " and ") + c;
    qclientes.setSql("select * from clientes" + where + customerOrder_);
}

void Tfclientes::tbuscarChange()
{
    qclientes.close();
    qclientes.open();
}

void Tfclientes::todosclientesClick()
{
    customerOrder_ = " order by nombre asc";  // from the first click on, by full name
    qclientes.close();
    qclientes.open();
}

void Tfclientes::todosdestinosClick()
{
    qdestinos.close();
    // The query is closed before its SQL changes and reopened with or without the `activo=1`
    // condition.
    qdestinos.setSql(activeOnly("clientes_destinos", "descripcion", todosdestinos->isChecked()));
    qdestinos.open();
}

void Tfclientes::todosarticulosClick()
{
    qarticulos.close();
    qarticulos.setSql(activeOnly("clientes_articulos", "desc_cliente", todosarticulos->isChecked()));
    qarticulos.open();
}

void Tfclientes::followList(db::Query& record)
{
    // Any record other than the customer and destination records is handled as the
    // customer-article record.
    if (&record == &dtclientes)
        common::followListAgain(dtclientes, customerRecord, dsqclientes, customerLink, customerLink);
    else if (&record == &dtdestinos)
        common::followListAgain(dtdestinos, destinationRecord, dsqdestinos, destinationLink, destinationLink);
    else
        common::followListAgain(dtarticulos, articleRecord, dsqarticulos, articleLink, articleLink);
}

// Destinations and articles are added to a stored customer only.
void Tfclientes::requireSavedCustomer() const
{
    // An unsaved new customer is refused with its own message before the general check.
    if (dtclientes.state() == db::DataSetState::Insert)
        throw std::runtime_error("Guarde primero el cliente nuevo.");
    if (!dtclientes.active() || dtclientes.isEmpty() || !qclientes.active() || qclientes.isEmpty())
        throw std::runtime_error("No hay ningún cliente elegido.");
}

void Tfclientes::BtCNuevoClick()
{
    common::detachFromList(dtclientes);
    usualClick(BtCNuevo);  // the code proposed is the largest of every company's plus one
}

void Tfclientes::btCmodificarClick()
{
    common::detachFromList(dtclientes);
    usualClick(btCmodificar);
}

void Tfclientes::BtCguardarClick()
{
    usualClick(BtCguardar);
    // The key is read after the save so that a typed or changed code is the one relocated.
    const db::Value id = dtclientes.fieldByName("id").value();
    const db::Value empresa = dtclientes.fieldByName("Idempresa").value();
    // When `keepsItsPlace` holds for these fields, only the current row is refreshed. Otherwise
    // the list is refreshed and the customer is found again by `id` and `Idempresa`, in the order
    // of `customerLink`.
    if (common::keepsItsPlace(qclientes, dtclientes, {"Idempresa", "id", "nombre", "nombre_corto"})) {
        qclientes.refreshRecord();  // one no longer active leaves the list
    } else {
        qclientes.refresh();
        qclientes.locate(customerLink, {id, empresa});  // a customer the list leaves out stays unlisted
    }
    followList(dtclientes);
}

void Tfclientes::BtCcancelarClick()
{
    usualClick(BtCcancelar);
    followList(dtclientes);
}

// A customer that documents name is kept; its destinations and own article codes go with it.
void Tfclientes::BtCborrarClick()
{
    // A new customer that was never saved is dropped by cancelling its insert.
    if (dtclientes.state() == db::DataSetState::Insert)
        return dtclientes.cancel();
    if (!dtclientes.active() || dtclientes.isEmpty())
        return;
    const long long empresa = dtclientes.fieldByName("Idempresa").asInteger();
    const long long id = dtclientes.fieldByName("id").asInteger();
    // The check, the deletion of destinations and article codes, and the deletion of the customer
    // share one transaction. A refusal throws before the commit, so nothing is committed.
    db::Transaction transaction(session.connection);
    refuseWhileNamed(QStringLiteral("No se puede borrar el cliente ") +
                         QString::fromStdString(dtclientes.fieldByName("nombre").asString()),
                     rowsNaming(session.connection, customerDocuments(), {empresa, id}));
    // Each part table loses the rows of this company and customer.
    for (const Referrer& part : customerParts())
        session.connection.execute("delete from " + part.table + " where idempresa=" + std::to_string(empresa) +
                                   " and idcliente=" + std::to_string(id));
    usualClick(BtCborrar);
    transaction.commit();
    // The destination and article lists are refreshed to drop the rows deleted with the customer.
    qdestinos.refresh();
    qarticulos.refresh();
}

// A new code for a customer that anything names would leave it behind.
void Tfclientes::dtclientesBeforePost()
{
    // Only an edit that changed the code from `editedId_` is checked; inserts and unchanged codes
    // pass.
    if (dtclientes.state() != db::DataSetState::Edit || dtclientes.fieldByName("id").asInteger() == editedId_)
        return;
    std::vector<Referrer> naming = customerDocuments();
    // Unlike a delete, which removes destinations and article codes, a code change is refused
    // while those parts name the old code too.
    naming.insert(naming.end(), customerParts().begin(), customerParts().end());
    refuseWhileNamed(QStringLiteral("No se puede cambiar el código del cliente ") + QString::number(editedId_),
                     rowsNaming(session.connection, naming,
                                {dtclientes.fieldByName("Idempresa").asInteger(), editedId_}));
}

void Tfclientes::btDnuevoClick()
{
    // A destination can be added only after the customer has been saved.
    requireSavedCustomer();
    common::detachFromList(dtdestinos);
    usualClick(btDnuevo);
}

void Tfclientes::btDmodificarClick()
{
    common::detachFromList(dtdestinos);
    usualClick(btDmodificar);
    // The code is noted after editing begins; the destination's before-post check compares against
    // it.
    editedDestination_ = dtdestinos.fieldByName("codigo").asString();
}

// Orders, notes and invoices name a destination by its code: one they name keeps it, and stays.
void Tfclientes::refuseWhileDestinationNamed(const QString& what, const std::string& code)
{
    // Documents are searched by company, customer and destination code, in that order.
    refuseWhileNamed(what, rowsNaming(session.connection, destinationDocuments(),
                                      {dtdestinos.fieldByName("idempresa").asInteger(),
                                       dtdestinos.fieldByName("idcliente").asInteger(), code}));
}

void Tfclientes::btDguardarClick()
{
    // The destination is tied to the current customer record before every save, whether new or
    // edited.
    dtdestinos.fieldByName("idcliente").setInteger(dtclientes.fieldByName("id").asInteger());
    dtdestinos.fieldByName("idempresa").setInteger(dtclientes.fieldByName("Idempresa").asInteger());
    usualClick(btDguardar);
    qdestinos.close();
    qdestinos.open();
    followList(dtdestinos);
}

void Tfclientes::btDcancelarClick()
{
    usualClick(btDcancelar);
    followList(dtdestinos);
}

void Tfclientes::btDborrarClick()
{
    // With no destination record, the code is empty.
    const std::string code = dtdestinos.active() && !dtdestinos.isEmpty() ? dtdestinos.fieldByName("codigo").asString()
                                                                           : std::string();
    removeUnlessUsed(dtdestinos, destinationDocuments(),
                     {dtdestinos.fieldByName("idempresa").asInteger(), dtdestinos.fieldByName("idcliente").asInteger(), code},
                     QStringLiteral("No se puede borrar el destino ") + QString::fromStdString(code));
    qdestinos.refresh();
}

void Tfclientes::btAnuevoClick()
{
    requireSavedCustomer();
    // The company and customer are read from the list before the record is detached and put into
    // insert.
    const long long empresa = qclientes.fieldByName("Idempresa").asInteger();
    const long long cliente = qclientes.fieldByName("id").asInteger();
    common::detachFromList(dtarticulos);
    usualClick(btAnuevo);
    // The keys are set after `usualClick`, once the new article row exists.
    dtarticulos.fieldByName("idempresa").setInteger(empresa);
    dtarticulos.fieldByName("idcliente").setInteger(cliente);
}

void Tfclientes::btAmodificarClick()
{
    common::detachFromList(dtarticulos);
    usualClick(btAmodificar);
}

void Tfclientes::btAguardarClick()
{
    usualClick(btAguardar);
    // The key is taken after the save, in the field order of `articleLink`, and used to find the
    // row again after the refresh.
    const std::vector<db::Value> key{dtarticulos.fieldByName("idcliente").value(), dtarticulos.fieldByName("id").value(),
                                     dtarticulos.fieldByName("idempresa").value()};
    qarticulos.refresh();
    qarticulos.locate(articleLink, key);
    followList(dtarticulos);
}

void Tfclientes::btAcancelarClick()
{
    usualClick(btAcancelar);
    followList(dtarticulos);
}

void Tfclientes::DBEdit19Exit()
{
    // Leaving the box saves only while an article is being edited or inserted; otherwise it does
    // nothing.
    if (dtarticulos.editing())
        btAguardarClick();
}

// The document opens on its own screen; what was changed there shows in the list afterwards.
void Tfclientes::DBGrid7DblClick()
{
    // Nothing happens with an empty history or when no delivery-note screen was given.
    if (!qalbaranes.active() || qalbaranes.isEmpty() || !documents_.albaran)
        return;
    // The screen receives a filter for the one note current in the history.
    documents_.albaran(oneDocument(qalbaranes));
    qalbaranes.refresh();
}

void Tfclientes::DBGrid8DblClick()
{
    if (!qfacturas.active() || qfacturas.isEmpty() || !documents_.factura)
        return;
    documents_.factura(oneDocument(qfacturas));
    qfacturas.refresh();
}

void Tfclientes::Button1Click()
{
    qfacturasclientes.close();
    // Builds one row per invoice and VAT rate by joining `facturas_iva` on company, series and
    // invoice id, for the customer in the record.
    qfacturasclientes.setSql(
        "select * from facturas f,facturas_iva fi where f.idcliente=" +
        std::to_string(dtclientes.fieldByName("id").asInteger()) +
        " and f.idempresa=" + std::to_string(dtclientes.fieldByName("Idempresa").asInteger()) +
        " and f.idempresa=fi.ide and f.serie=fi.serie and f.id=fi.idfactura order by f.serie,fecha desc,f.id desc");
    qfacturasclientes.open();
    common::exportGridToWorkbook(*gridfacturasaexcel,
                                 {QStringLiteral("FACTURAS CLIENTES.xls"), QStringLiteral("facturas"),
                                  QStringLiteral("Los datos han sido exportados correctamente")});
}

void Tfclientes::dsclientesStateChange()
{
    // When the record enters editing, its code is noted before any typing; `dtclientesBeforePost`
    // compares the saved code against it.
    if (dtclientes.state() == db::DataSetState::Edit)
        editedId_ = dtclientes.fieldByName("id").asInteger();
}

}  // namespace velmora::masters

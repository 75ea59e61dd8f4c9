#include "entradas.h"

#include "traza_materiales.h"

#include "masters/buscararticulosprov.h"

#include "common/InCellLookup.h"
#include "common/RecordOfList.h"
#include "common/TitleClickSort.h"
#include "common/UpperCaseBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"

#include <QSignalBlocker>
#include <QStyle>

namespace velmora::purchasing {

namespace {
// The supplier's short name comes with each receipt: one statement for the whole list.
const char* const listBase =
    "select e.*,p.nombre_corto as nomproveedor from entradas e left join proveedores p"
    " on p.Idempresa=e.idempresa and p.id=e.idproveedor";
const char* const listOrder = " order by e.fecha desc,e.idproveedor";
const char* const receiptStatement = "select * from entradas order by fecha desc,idproveedor";

std::string number(const db::Query& q, const char* field)
{
    return std::to_string(q.fieldByName(field).asInteger());
}
}  // namespace

Tfentradas::Tfentradas(const common::Session& s, QWidget* parent) : RecordScreen(s, parent)
{
    qentradas.setReadOnly(true);
    entradas.setSql(receiptStatement);
    entradas_detalle.setSql("select * from entradas_detalle");
    qproveedores.setSql("select * from proveedores order by nombre");
    qproveedores.setReadOnly(true);
    qarticulospropios.setSql("select codigo,descripcion,idempresa from articulosf where activo=1 order by descripcion");
    qarticulospropios.setReadOnly(true);
    qaux.setReadOnly(true);
    entradas.setMaster(dsqentradas, "idempresa;id", "idempresa;id");
    entradas_detalle.setMaster(dsentradas, "idempresa;id;idproveedor", "idempresa;identrada;idproveedor");

    setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);
    Button1->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Button2->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

    common::upperCaseBox(*tbuscar);
    DBGrid1->setColumns({
        {"fecha", QStringLiteral("Fecha"), QStringLiteral("dd/mm/yy")},
        {"documento", QStringLiteral("Nº Doc.")},
        {"nomproveedor", QStringLiteral("Proveedor")},
    });
    DBGrid1->setDataSource(&dsqentradas);
    DBGrid1->setReadOnly(true);
    DBGrid1->onTitleClick = [this](int column) { DBGrid1TitleClick(column); };

    for (ui::DBEdit* edit : {id, fecha, documento, base, totaliva, totalentrada}) {
        edit->setDataSource(&dsentradas);
        edit->setDataField(edit->objectName().toStdString());
    }
    id->setReadOnly(true);
    fecha->setEditMask(QStringLiteral("!99/99/00;1;_"));
    fecha->setDisplayFormat(QStringLiteral("dd/mm/yy"));
    documento->setCharCase(ui::DBEdit::CharCase::Upper);
    for (ui::DBEdit* total : {base, totaliva, totalentrada}) {
        total->setReadOnly(true);
        total->setDisplayFormat(QStringLiteral("#.000"));
    }
    idproveedor->setDataSource(&dsentradas);
    idproveedor->setDataField("idproveedor");
    idproveedor->setListSource(&dsqproveedores);
    idproveedor->setKeyField("id");
    idproveedor->setListField("nombre");

    const auto amount = [](const char* field, const char* title, bool readOnly) {
        ui::GridColumn c{field, QString::fromUtf8(title), QStringLiteral("#0.000"), Qt::AlignRight | Qt::AlignVCenter};
        c.readOnly = readOnly;
        return c;
    };
    ui::GridColumn stock{"stock", QStringLiteral("Stock"), {}, Qt::AlignRight | Qt::AlignVCenter};
    stock.readOnly = true;
    DBGrid2->setColumns({
        {"codigo", QStringLiteral("Código Prov")},
        {"descripcion", QStringLiteral("Descripcion Proveedor")},
        {"id_propio", QStringLiteral("Código artículo/componente")},
        {"cantidad", QStringLiteral("Cant."), {}, Qt::AlignRight | Qt::AlignVCenter},
        amount("precio", "Pr./Ud", false),
        {"tipo_iva", QStringLiteral("T.Iva"), {}, Qt::AlignRight | Qt::AlignVCenter},
        {"lote", QStringLiteral("Lote Prov.")},
        amount("base", "Base", true),
        amount("total", "Total", true),
        stock,
    });
    DBGrid2->setDataSource(&dsentradas_detalle);
    DBGrid2->onColExit = [this] { DBGrid2ColExit(); };
    DBGrid2->onKeyDown = [this](ui::KeyDown& key) { DBGrid2KeyDown(key); };
    DBLookupComboBox2->setListSource(&dsqarticulospropios);
    DBLookupComboBox2->setKeyField("codigo");
    DBLookupComboBox2->setListField("descripcion;codigo");
    // Tab leaves the cell here instead of going into the list.
    new common::InCellLookup(*DBGrid2, *DBLookupComboBox2, "id_propio", false);

    connect(tbuscar, &QLineEdit::textChanged, this, [this] { ui::runReportingErrors([this] { tbuscarChange(); }); });
    ui::onClick(Button1, [this] { Button1Click(); });
    ui::onClick(Button2, [this] { Button2Click(); });
    qentradas.beforeOpen = [this](db::Query&) { qentradasBeforeOpen(); };
    entradas_detalle.afterInsert = [this](db::Query&) {
        // A line belongs to its receipt's company, whichever company is in use: with another it
        // would fall out of its receipt.
        entradas_detalle.fieldByName("idempresa").setValue(entradas.fieldByName("idempresa").value());
    };
    entradas_detalle.beforePost = [this](db::Query&) { entradas_detalleBeforePost(); };
    entradas_detalle.afterPost = [this](db::Query&) { entradas_detalleAfterPost(); };
    declare({
        .keyHandling = common::KeyHandling::Full,
        .gridEnterKey = true,
        .freshData = {&qentradas, &entradas, &entradas_detalle, &qproveedores, &qarticulospropios},
        .records = {{.source = &dsentradas, .form = common::StateForm::B, .nuevo = BtENuevo, .borrar = BtEborrar,
                     .editar = btEmodificar, .guardar = BtEguardar, .cancelar = BtEcancelar, .typing = fecha,
                     .whileEditing = {Panel14}}},
    });
    entradasState_ = ui::onStateChange(dsentradas, [this] { dsentradasStateChange(); });
    entradasData_ = ui::onDataChange(dsentradas, [this](db::Field* f) {
        if (!f || f->name() == "idempresa")
            suppliersOfTheReceiptsCompany();
    });
}

void Tfentradas::FormShow()
{
    suppliersOfTheReceiptsCompany();
}

// Supplier numbers repeat across companies: the pick list offers, and names, the receipt's
// company's suppliers only.
void Tfentradas::suppliersOfTheReceiptsCompany()
{
    if (!qproveedores.active())
        return;
    const long long company = entradas.active() && !entradas.isEmpty()
                                   ? entradas.fieldByName("idempresa").asInteger()
                                   : common::companyInUse(session.qempresas);
    const std::string filter = "Idempresa=" + std::to_string(company);
    if (qproveedores.filtered() && qproveedores.filter() == filter)
        return;
    qproveedores.setFilter(filter);
    qproveedores.setFiltered(true);
}

void Tfentradas::qentradasBeforeOpen()
{
    std::string statement = listBase;
    if (searched_) {
        const std::string pattern = qentradas.connection().quoteContaining(typed_.toStdString());
        statement += " where p.nombre like(" + pattern + ") or e.documento like(" + pattern + ") or e.id like(" +
                     pattern + ")";
    }
    qentradas.setSql(statement + listOrder);
}

void Tfentradas::tbuscarChange()
{
    typed_ = tbuscar->text();
    searched_ = true;
    filtro = QStringLiteral("%") + typed_ + QStringLiteral("%");
    qentradas.close();
    qentradas.open();
}

// A new receipt is detached from the list while it is entered: moving in the list does not save it
// half-typed or show another.
void Tfentradas::BtENuevoClick()
{
    common::detachFromList(entradas);
    entradas.append();
    entradas.fieldByName("idempresa").setInteger(common::companyInUse(session.qempresas));
    focusDate();
}

// The date is typed over at once, from its first digit, whatever the box showed.
void Tfentradas::focusDate()
{
    fecha->setFocus();
    fecha->selectAll();
}

void Tfentradas::btEmodificarClick()
{
    entradas.edit();
    focusDate();
}

// The receipt's number is the one the database gave this insert (read back with the row), never
// the highest one, which another PC may have taken meanwhile.
void Tfentradas::BtEguardarClick()
{
    entradas.post();
    const db::Value company = entradas.fieldByName("idempresa").value();
    const db::Value receipt = entradas.fieldByName("id").value();
    qentradas.refresh();
    if (!qentradas.locate("idempresa;id", {company, receipt}) && searched_) {
        // The search leaves the saved receipt out: it is cleared, or the screen would show another
        // receipt, and the lines typed next would go there.
        const QSignalBlocker quiet(tbuscar);
        tbuscar->clear();
        typed_.clear();
        searched_ = false;
        qentradas.close();
        qentradas.open();
        qentradas.locate("idempresa;id", {company, receipt});
    }
    attachToList();
    entradas.refresh();
    // A receipt given another supplier: its lines followed it in the database after the lines had
    // been read for the supplier chosen, before the save.
    entradas_detalle.refresh();
}

void Tfentradas::BtEcancelarClick()
{
    entradas.cancel();
    attachToList();
}

void Tfentradas::attachToList()
{
    common::followListAgain(entradas, receiptStatement, dsqentradas, "idempresa;id", "idempresa;id");
}

void Tfentradas::BtEborrarClick()
{
    entradas.remove();
    qentradas.refreshRecord();  // the receipt leaves the list, which stays where it was
}

void Tfentradas::Button1Click()
{
    if (!entradas_detalle.active() || entradas_detalle.isEmpty())
        return;
    entradas_detalle.remove();
    entradas_detalle.refresh();
    entradas.refresh();
}

void Tfentradas::Button2Click()
{
    const auto text = [](const db::Query& q, const char* field) {
        return q.active() && !q.isEmpty() ? q.fieldByName(field).asString() : std::string();
    };
    ReceivedLot lot;
    lot.idempresa = entradas.active() && !entradas.isEmpty() ? entradas.fieldByName("idempresa").asInteger() : 0;
    lot.proveedor = text(qentradas, "nomproveedor");
    lot.documento = text(qentradas, "documento");
    lot.codigo = text(entradas_detalle, "id_propio");
    lot.lote = text(entradas_detalle, "lote");
    showTraceability(session.connection, lot, this);
}

// A line without the supplier's code is dropped instead of written.
void Tfentradas::entradas_detalleBeforePost()
{
    if (entradas_detalle.fieldByName("codigo").asString().empty())
        entradas_detalle.cancel();
}

// The database computed the line's amounts and stock and the receipt's totals: show them.
void Tfentradas::entradas_detalleAfterPost()
{
    const db::Value line = entradas_detalle.fieldByName("id").value();
    entradas.refresh();
    entradas_detalle.refresh();
    entradas_detalle.locate("id", {line});
}

void Tfentradas::DBGrid1TitleClick(int column)
{
    common::titleClickSort(*DBGrid1, column);
}

void Tfentradas::DBGrid2ColExit()
{
    const int column = DBGrid2->selectedIndex();
    if (column < 0 || column >= static_cast<int>(DBGrid2->columns().size()))
        return;
    const QString left = DBGrid2->columns()[column].fieldName;
    if (left == QLatin1String("id_propio"))
        DBLookupComboBox2->hide();
    else if (left == QLatin1String("codigo"))
        supplierArticleLookup();
}

// The supplier's code typed on a line brings the supplier's description, our article and the last
// price; an unknown code leaves the line as typed.
void Tfentradas::supplierArticleLookup()
{
    if (!entradas_detalle.editing() || entradas_detalle.fieldByName("codigo").asString().empty())
        return;
    const db::Connection& connection = qaux.connection();
    qaux.close();
    qaux.setSql("select id,id_propio,descripcion,ult_precio from proveedores_articulos where idempresa=" +
                number(entradas, "idempresa") + " and id=" +
                connection.quote(entradas_detalle.fieldByName("codigo").asString()) +
                " and idproveedor=" + number(entradas, "idproveedor"));
    qaux.open();
    if (qaux.isEmpty())
        return;
    entradas_detalle.fieldByName("descripcion").setValue(qaux.fieldByName("descripcion").value());
    entradas_detalle.fieldByName("id_propio").setValue(qaux.fieldByName("id_propio").value());
    entradas_detalle.fieldByName("precio").setValue(qaux.fieldByName("ult_precio").value());
}

// F4 searches the supplier's articles from the line's code. The line takes the supplier's code
// (the code the lines keep) and description, then our article and the last price, as if the code
// had been typed.
void Tfentradas::DBGrid2KeyDown(ui::KeyDown& key)
{
    if (key.key != Qt::Key_F4 || !entradas_detalle.active() || !entradas.active() || entradas.isEmpty())
        return;
    key.key = 0;
    masters::chooseSupplierArticleIntoLine(session.connection, entradas_detalle,
                                           entradas.fieldByName("idempresa").asInteger(),
                                           entradas.fieldByName("idproveedor").asInteger(), this);
    supplierArticleLookup();
}

void Tfentradas::dsentradasStateChange()
{
    const db::DataSetState state = entradas.state();
    // Lines are entered only for a saved receipt.
    if (entradas.editing()) {
        Panel7->hide();
        DBGrid2->hide();
        DBLookupComboBox2->hide();
    } else if (state == db::DataSetState::Browse) {
        Panel7->show();
        DBGrid2->show();
    }
}

}  // namespace velmora::purchasing

/*
 * Builds the suppliers screen: a searchable list (qproveedores) drives the full supplier record
 * (proveedores), which drives that supplier's article rows and its purchase lines from goods
 * receipts. The list's SQL is rebuilt from the search box before each open. While a supplier is
 * added or changed, the record is detached from the list; after save or cancel it is attached
 * again, and a save also refreshes the list and moves it to the saved supplier. Deletion is
 * refused when receipts refer to the supplier, and the receipt buttons call back to open the
 * receipt screen.
 */
#include "proveedores.h"

#include "RemoveUnlessUsed.h"

#include "common/InCellLookup.h"
#include "common/TitleClickSort.h"
#include "common/UpperCaseBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"

namespace velmora::masters {

namespace {
// The statement given to the search box: the select, the fields searched, and the ordering. The
// short name comes out as nombre, the only column the list grid shows.
const common::SearchStatement listStatement{
    "select idempresa,id,nombre_corto as nombre from proveedores ", {"nombre", "nombre_corto", "id"},
    " order by nombre_corto"};
}  // namespace

Tfproveedores::Tfproveedores(const common::Session& s, std::function<void()> openEntradas, QWidget* parent)
    : RecordScreen(s, parent), openEntradas_(std::move(openEntradas))
{
    // The list is only for choosing; the record itself is edited through proveedores.
    qproveedores.setReadOnly(true);
    // The whole supplier row, narrowed to the list's current supplier by the master link below.
    proveedores.setSql("select * from proveedores order by id");
    artproveedor.setSql("select * from proveedores_articulos");
    qarticulos_propios.setSql(
        "select idempresa,id,codigo,descripcion,ult_preciocompra from articulosf order by descripcion");
    qarticulos_propios.setReadOnly(true);
    qcompras.setSql(
        "SELECT e.idempresa,e.idproveedor,p.nombre,e.documento,e.fecha,ed.codigo,ed.descripcion,ed.id_propio,"
        "a.descripcion as desc_propia,ed.cantidad,ed.stock,ed.precio FROM entradas e,entradas_detalle ed,"
        "proveedores p,articulosf a WHERE e.idempresa=ed.idempresa and e.idempresa=p.idempresa and "
        "e.idempresa=a.idempresa and e.id=ed.identrada and ed.id_propio=a.codigo and e.idproveedor=p.id "
        "order by e.fecha desc");
    // All three links go by company and id: the record follows the list, and articles and
    // purchases follow the record.
    proveedores.setMaster(dsqproveedores, "idempresa;id", "Idempresa;id");
    artproveedor.setMaster(dsproveedores, "Idempresa;id", "idempresa;idproveedor");
    qcompras.setMaster(dsproveedores, "Idempresa;id", "e.idempresa;e.idproveedor");

    setupUi(this);
    setWindowState(windowState() | Qt::WindowMaximized);

    common::upperCaseBox(*tbuscar);
    DBGrid1->setColumns({{"nombre", QStringLiteral("Nombre")}});
    DBGrid1->setDataSource(&dsqproveedores);
    DBGrid1->setReadOnly(true);

    // Each edit is bound to the field named like its widget object, so widget names must equal
    // column names. All are upper-case except email, which is switched to lower-case next.
    for (ui::DBEdit* edit : {id, nif, nombre, nombre_corto, direccion, poblacion, codpost, provincia, telefono,
                             telefono2, movil, email, personacontacto, ccontable}) {
        edit->setDataSource(&dsproveedores);
        edit->setDataField(edit->objectName().toStdString());
        edit->setCharCase(ui::DBEdit::CharCase::Upper);
    }
    email->setCharCase(ui::DBEdit::CharCase::Lower);
    observaciones->setDataSource(&dsproveedores);
    observaciones->setDataField("observaciones");
    activo->setDataSource(&dsproveedores);
    activo->setDataField("activo");

    DBGrid3->setColumns({
        {"id", QStringLiteral("Código Proveedor")},
        {"descripcion", QStringLiteral("Descripción Proveedor")},
        {"id_propio", QStringLiteral("Artículo/componente")},
        {"ult_precio", QStringLiteral("Ultimo Precio")},
        {"activo", QStringLiteral("Activo")},
    });
    DBGrid3->setDataSource(&dsartproveedor);
    DBLookupComboBox2->setListSource(&dsqarticulos_propios);
    DBLookupComboBox2->setKeyField("codigo");
    DBLookupComboBox2->setListField("descripcion;codigo");
    DBLookupComboBox2->setMaxVisibleItems(8);
    // The combo edits id_propio inside the articles grid, listing our articles by description and
    // code and storing their codigo.
    new common::InCellLookup(*DBGrid3, *DBLookupComboBox2, "id_propio");

    DBGrid2->setColumns({
        {"nombre", QStringLiteral("Proveedor")},
        {"documento", QStringLiteral("Doc.")},
        {"fecha", QStringLiteral("Fecha")},
        {"codigo", QStringLiteral("Cod.Prov")},
        {"descripcion", QStringLiteral("Desc. Proveedor")},
        {"cantidad", QStringLiteral("Cant.")},
        {"stock", QStringLiteral("Stock")},
        {"precio", QStringLiteral("Precio")},
    });
    DBGrid2->setDataSource(&dsqcompras);
    DBGrid2->setReadOnly(true);
    // Clicking a purchases title sorts that grid by the column clicked.
    DBGrid2->onTitleClick = [this](int column) { DBGrid2TitleClick(column); };

    // Every keystroke filters again; errors thrown by the filter are reported instead of leaving
    // the signal.
    connect(tbuscar, &QLineEdit::textChanged, this, [this] { ui::runReportingErrors([this] { tbuscarChange(); }); });
    ui::onClick(btALnuevo, [this] { btALnuevoClick(); });
    ui::onClick(btALmodificar, [this] { btALmodificarClick(); });
    // Each time the list opens, its SQL is rebuilt from the filter's current state.
    qproveedores.beforeOpen = [this](db::Query&) { qproveedoresBeforeOpen(); };
    // A new supplier belongs to the company in use; a supplier article takes its supplier's company
    // and code through the link.
    declare({
        .keyHandling = common::KeyHandling::Full,
        .gridEnterKey = true,
        .freshData = {&qproveedores, &proveedores, &qarticulos_propios, &artproveedor, &qcompras},
        .records = {{.source = &dsproveedores, .form = common::StateForm::B, .nuevo = BtPNuevo,
                     .borrar = BtPborrar, .editar = btPmodificar, .guardar = BtPguardar, .cancelar = BtPcancelar,
                     .typing = id, .whileEditing = {Panel14}},
                    {.source = &dsartproveedor, .form = common::StateForm::B, .nuevo = btAnuevo,
                     .borrar = btAborrar, .editar = btAmodificar, .guardar = btAguardar, .cancelar = btAcancelar}},
    });
}

// Each time the screen is shown, both page sets go back to their first page.
void Tfproveedores::FormShow()
{
    DatosProveedores->setCurrentIndex(0);
    Detallesproveedores->setCurrentIndex(0);
}

void Tfproveedores::qproveedoresBeforeOpen()
{
    qproveedores.setSql(filtro.statement(qproveedores.connection(), listStatement));
}

void Tfproveedores::tbuscarChange()
{
    // The filter gets the search text, the all-suppliers check and the list query it rewrites.
    filtro.changed(tbuscar->text(), todosproveedores->isChecked(), qproveedores);
}

// While a supplier is entered or changed, moving in the list does not change the supplier shown.
void Tfproveedores::BtPNuevoClick()
{
    // Dropped before the usual click; save and cancel restore it through attachToList.
    proveedores.clearMaster();
    usualClick(BtPNuevo);
}

void Tfproveedores::btPmodificarClick()
{
    proveedores.clearMaster();
    usualClick(btPmodificar);
}

void Tfproveedores::BtPguardarClick()
{
    usualClick(BtPguardar);
    // Company and id are read right after the save and before the list refresh, so the saved
    // supplier can be found in the reread list.
    const db::Value company = proveedores.fieldByName("Idempresa").value();
    const db::Value supplier = proveedores.fieldByName("id").value();
    qproveedores.refresh();
    // The list shows the saved supplier when it lists it (an inactive one is not listed).
    qproveedores.locate("idempresa;id", {company, supplier});
    // Attached only after locating, so the record then follows the list's current row: the saved
    // supplier, or whatever row the list is on when it does not list it.
    attachToList();
}

void Tfproveedores::BtPcancelarClick()
{
    usualClick(BtPcancelar);
    attachToList();
}

void Tfproveedores::attachToList()
{
    proveedores.setMaster(dsqproveedores, "idempresa;id", "Idempresa;id");
}

void Tfproveedores::BtPborrarClick()
{
    // A closed or empty record has nothing to delete.
    if (!proveedores.active() || proveedores.isEmpty())
        return;
    // Receipts refer to a supplier through entradas (idempresa, idproveedor).
    static const std::vector<Referrer> receipts{{"entradas", {"idempresa", "idproveedor"},
                                                 QStringLiteral("entrada de mercancía"),
                                                 QStringLiteral("entradas de mercancía")}};
    removeUnlessUsed(proveedores, receipts,
                     {proveedores.fieldByName("Idempresa").asInteger(), proveedores.fieldByName("id").asInteger()},
                     QStringLiteral("No se puede borrar el proveedor"));
}

void Tfproveedores::btALnuevoClick()
{
    openReceipts();
}

void Tfproveedores::btALmodificarClick()
{
    // Modify does the same as new: both open the receipt screen.
    openReceipts();
}

// The purchases are read again afterwards, so a receipt entered there shows here at once.
void Tfproveedores::openReceipts()
{
    // With no callback nothing opens, but the purchases are still reread.
    if (openEntradas_)
        openEntradas_();
    // Only an open query is refreshed.
    if (qcompras.active())
        qcompras.refresh();
}

void Tfproveedores::DBGrid2TitleClick(int column)
{
    common::titleClickSort(*DBGrid2, column);
}

}  // namespace velmora::masters

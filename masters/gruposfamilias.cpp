/*
 * Runs a three-level master-detail screen: groups, then the families of the selected group, then
 * the read-only articles of the selected family, each query linked to its master by company and
 * id. Groups and families are edited through the record buttons given to declare, and each grid
 * can be typed into only from new or modify until save or cancel. Flag columns are drawn as check
 * boxes and flipped by one click through flagClicked. Deletion goes through removeUnlessUsed, and
 * familyActions keeps the family buttons disabled while a group is being edited.
 */
#include "gruposfamilias.h"

#include "RemoveUnlessUsed.h"

#include "common/ExportGridToWorkbook.h"
#include "common/StateDrivenControls.h"
#include "platform/ui/CellPaint.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Field.h"

namespace velmora::masters {

namespace {
// The family flag columns, in the order the grid shows them; familiaFlags_ draws all six as check
// boxes.
const std::vector<std::string> familyFlags{"COMUN", "ABONOS", "FITOSANITARIOS", "SUMINISTROS", "GENERADORES",
                                           "activo"};

// Reads a field of the current row as an integer, to build the (company, id) key whose use is
// checked before a delete.
long long number(const db::Query& q, const char* field)
{
    return q.fieldByName(field).asInteger();
}
}  // namespace

Tfgruposfamilias::Tfgruposfamilias(const common::Session& s, QWidget* parent) : RecordScreen(s, parent)
{
    setupUi(this);
    qgrupos.setSql("select * from grupos order by descripcion");
    qfamilias.setSql("select * from familias order by descripcion");
    // The usual supplier is the article's company's: a supplier number used by two companies must
    // not list the article twice.
    qarticulos.setSql(
        "select a.idempresa,a.familia, a.id,a.codigo,a.descripcion,a.preciocoste,a.ult_preciocompra,a.stock,"
        "a.activo,p.nombre_corto from articulosf a,proveedores p where a.provhab=p.id and p.Idempresa=a.idempresa"
        " order by descripcion");
    // The article list joins two tables and is only shown; the grid over it is made read-only as
    // well.
    qarticulos.setReadOnly(true);
    // Families follow the selected group: its idempresa and id fill the family's idempresa and
    // grupo. Articles follow the family the same way, with the a. prefix because their query joins
    // two tables.
    qfamilias.setMaster(dsgrupos, "idempresa;id", "idempresa;grupo");
    qarticulos.setMaster(dsfamilias, "idempresa;id", "a.idempresa;a.familia");

    DBGrid3->setColumns({
        {"id", QStringLiteral("Id")},
        {"descripcion", QStringLiteral("Descripción")},
        {"activo", QStringLiteral("Activo"), {}, Qt::AlignCenter},
    });
    DBGrid3->setDataSource(&dsgrupos);
    DBGrid1->setColumns({
        {"id", QStringLiteral("Id")},
        {"descripcion", QStringLiteral("Descripción")},
        {"COMUN", QStringLiteral("Común"), {}, Qt::AlignCenter},
        {"ABONOS", QStringLiteral("Abonos"), {}, Qt::AlignCenter},
        {"FITOSANITARIOS", QStringLiteral("Fitosanit."), {}, Qt::AlignCenter},
        {"SUMINISTROS", QStringLiteral("Suminist."), {}, Qt::AlignCenter},
        {"GENERADORES", QStringLiteral("Generad."), {}, Qt::AlignCenter},
        {"activo", QStringLiteral("Activo"), {}, Qt::AlignCenter},
    });
    DBGrid1->setDataSource(&dsfamilias);
    DBGrid2->setColumns({
        {"id", QStringLiteral("Id")},
        {"codigo", QStringLiteral("Código")},
        {"descripcion", QStringLiteral("Descripción")},
        {"nombre_corto", QStringLiteral("Proveed. habitual")},
        {"preciocoste", QStringLiteral("Precio/Unid."), {}, Qt::AlignCenter},
        {"stock", QStringLiteral("Stock"), {}, Qt::AlignCenter},
        {"ult_preciocompra", QStringLiteral("Ult.Prec.Compra"), {}, Qt::AlignCenter},
        {"activo", QStringLiteral("Activo"), {}, Qt::AlignCenter},
    });
    DBGrid2->setDataSource(&dsarticulos);
    DBGrid2->setReadOnly(true);

    // Flag cells are drawn as check boxes; the focused one shows its number.
    grupoFlags_ = new common::CheckBoxColumn(*DBGrid3, {"activo"});
    familiaFlags_ = new common::CheckBoxColumn(*DBGrid1, familyFlags);
    auto* articuloFlags = new common::CheckBoxColumn(*DBGrid2, {"activo"});
    for (common::CheckBoxColumn* flags : {grupoFlags_, familiaFlags_, articuloFlags})
        flags->setFocusedCheckBoxShown(false);
    DBGrid3->onDrawColumnCell = [this](ui::CellPaint& cell) { grupoFlags_->draw(cell); };
    DBGrid1->onDrawColumnCell = [this](ui::CellPaint& cell) { familiaFlags_->draw(cell); };
    // This column has no member, so the lambda captures the pointer itself instead of this.
    DBGrid2->onDrawColumnCell = [articuloFlags](ui::CellPaint& cell) { articuloFlags->draw(cell); };
    // Only the groups and families grids take clicks, so article flags are never flipped here.
    DBGrid3->onCellClick = [this](int column) { DBGrid3CellClick(column); };
    DBGrid1->onCellClick = [this](int column) { DBGrid1CellClick(column); };
    ui::onClick(btJexcel, [this] { btJexcelClick(); });

    // A new group belongs to the company in use; a family takes its group's company through the
    // link, so it stays under its group.
    declare({
        .keyHandling = common::KeyHandling::AlwaysOn,
        .gridEnterKey = true,
        .freshData = {&qgrupos, &qfamilias, &qarticulos},
        .enterAsTab = true,
        .records = {{.source = &dsgrupos, .form = common::StateForm::A, .nuevo = btGnuevo, .borrar = btGborrar,
                     .editar = btGmodificar, .guardar = btGguardar, .cancelar = btGcancelar, .typing = DBGrid3,
                     .nextIdentifierOf = "grupos"},
                    {.source = &dsfamilias, .form = common::StateForm::A, .nuevo = btFnuevo, .borrar = btFborrar,
                     .editar = btFmodificar, .guardar = btFguardar, .cancelar = btfcancelar, .typing = DBGrid1,
                     .nextIdentifierOf = "familias"}},
    });
    // A state change in either query sets the family buttons again; the two subscriptions are held
    // in members for the life of the screen.
    gruposState_ = ui::onStateChange(dsgrupos, [this] { familyActions(); });
    familiasState_ = ui::onStateChange(dsfamilias, [this] { familyActions(); });
    // Called once now so the buttons match the starting states before any state change arrives.
    familyActions();
}

void Tfgruposfamilias::btGnuevoClick()
{
    // The grid is opened for typing before the new record starts; only save or cancel lock it
    // again.
    DBGrid3->setReadOnly(false);
    usualClick(btGnuevo);
}

void Tfgruposfamilias::btGmodificarClick()
{
    DBGrid3->setReadOnly(false);
    usualClick(btGmodificar);
}

void Tfgruposfamilias::btGguardarClick()
{
    usualClick(btGguardar);
    // The grid is locked only after usualClick returns; the families grid follows the same order.
    DBGrid3->setReadOnly(true);
}

void Tfgruposfamilias::btGcancelarClick()
{
    usualClick(btGcancelar);
    DBGrid3->setReadOnly(true);
}

void Tfgruposfamilias::btGborrarClick()
{
    // A closed or empty list has no current group to delete.
    if (!qgrupos.active() || qgrupos.isEmpty())
        return;
    // Families refer to a group through (idempresa, grupo); the two texts are the singular and
    // plural names of the referring record.
    static const std::vector<Referrer> families{
        {"familias", {"idempresa", "grupo"}, QStringLiteral("familia"), QStringLiteral("familias")}};
    // The key pairs with the referring columns in order: company 1, group 7 is looked up as
    // familias with idempresa=1 and grupo=7.
    removeUnlessUsed(qgrupos, families, {number(qgrupos, "idempresa"), number(qgrupos, "id")},
                     QStringLiteral("No se puede borrar el grupo"));
}

void Tfgruposfamilias::btFnuevoClick()
{
    DBGrid1->setReadOnly(false);
    usualClick(btFnuevo);
}

void Tfgruposfamilias::btFmodificarClick()
{
    DBGrid1->setReadOnly(false);
    usualClick(btFmodificar);
}

void Tfgruposfamilias::btFguardarClick()
{
    usualClick(btFguardar);
    DBGrid1->setReadOnly(true);
}

void Tfgruposfamilias::btfcancelarClick()
{
    usualClick(btfcancelar);
    DBGrid1->setReadOnly(true);
}

void Tfgruposfamilias::btFborrarClick()
{
    if (!qfamilias.active() || qfamilias.isEmpty())
        return;
    // Articles (articulosf) refer to a family through idempresa and familia.
    static const std::vector<Referrer> articles{
        {"articulosf", {"idempresa", "familia"}, QStringLiteral("artículo"), QStringLiteral("artículos")}};
    removeUnlessUsed(qfamilias, articles, {number(qfamilias, "idempresa"), number(qfamilias, "id")},
                     QStringLiteral("No se puede borrar la familia"));
}

void Tfgruposfamilias::btJexcelClick()
{
    // Exports what the articles grid shows, that is, the articles of the selected family.
    common::exportGridToWorkbook(*DBGrid2, {QStringLiteral("ARTICULOS.xls"), QStringLiteral("ARTICULOS"),
                                            QStringLiteral("Los datos han sido exportados correctamente a "),
                                            true});
}

void Tfgruposfamilias::DBGrid3CellClick(int column)
{
    flagClicked(*DBGrid3, *grupoFlags_, qgrupos, column);
}

void Tfgruposfamilias::DBGrid1CellClick(int column)
{
    flagClicked(*DBGrid1, *familiaFlags_, qfamilias, column);
}

// The flag is written at once, whatever the buttons show; setting it also reads the list again.
void Tfgruposfamilias::flagClicked(ui::DBGrid& grid, common::CheckBoxColumn& flags, db::Query& q, int column)
{
    const std::optional<int> written = flags.toggle(column);
    // The optional equals 1 only when it holds 1, so an empty result or a written 0 leaves the
    // list unread.
    if (written == 1) {
        q.refresh();
        grid.setSelectedIndex(1);
    }
}

// No family action while a group is being entered or changed.
void Tfgruposfamilias::familyActions()
{
    // While a group is being edited, all five family buttons are disabled, cancel and save
    // included. Otherwise stateDrivenControls sets them from the family query's state in form A,
    // given as the pair cancel/save and the trio new/modify/delete.
    if (qgrupos.editing())
        for (QWidget* b : std::initializer_list<QWidget*>{btFnuevo, btFmodificar, btFborrar, btfcancelar, btFguardar})
            b->setEnabled(false);
    else
        common::stateDrivenControls(qfamilias.state(), common::StateForm::A,
                                    {{btfcancelar, btFguardar}, {btFnuevo, btFmodificar, btFborrar}});
}

}  // namespace velmora::masters

#include "gruposfamilias.h"

#include "RemoveUnlessUsed.h"

#include "common/EnterAsTabFilter.h"
#include "common/ExportGridToWorkbook.h"
#include "common/FormKeyHandling.h"
#include "common/FreshData.h"
#include "common/GridEnterKey.h"
#include "common/NextIdentifier.h"
#include "common/StateDrivenControls.h"
#include "platform/ui/CellPaint.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Field.h"

namespace velmora::masters {

namespace {
const std::vector<std::string> familyFlags{"COMUN", "ABONOS", "FITOSANITARIOS", "SUMINISTROS", "GENERADORES",
                                           "activo"};

long long number(const db::Query& q, const char* field)
{
    return q.fieldByName(field).asInteger();
}
}  // namespace

GruposfamiliasData::GruposfamiliasData(db::Connection& connection)
    : qgrupos(connection, "qgrupos"),
      dsgrupos(&qgrupos),
      qfamilias(connection, "qfamilias"),
      dsfamilias(&qfamilias),
      qarticulos(connection, "qarticulos"),
      dsarticulos(&qarticulos),
      qaux(connection, "qaux")
{
    qgrupos.setSql("select * from grupos order by descripcion");
    qfamilias.setSql("select * from familias order by descripcion");
    // The usual supplier is the article's company's: a supplier number used by two companies must
    // not list the article twice.
    qarticulos.setSql(
        "select a.idempresa,a.familia, a.id,a.codigo,a.descripcion,a.preciocoste,a.ult_preciocompra,a.stock,"
        "a.activo,p.nombre_corto from articulosf a,proveedores p where a.provhab=p.id and p.Idempresa=a.idempresa"
        " order by descripcion");
    qarticulos.setReadOnly(true);
    qfamilias.setMaster(dsgrupos, "idempresa;id", "idempresa;grupo");
    qarticulos.setMaster(dsfamilias, "idempresa;id", "a.idempresa;a.familia");
}

Tfgruposfamilias::Tfgruposfamilias(common::Session session, QWidget* parent)
    : GruposfamiliasData(session.connection), ui::Screen(parent), session_(session)
{
    setupUi(this);
    common::installEnterAsTabFilter();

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
    DBGrid2->onDrawColumnCell = [articuloFlags](ui::CellPaint& cell) { articuloFlags->draw(cell); };
    DBGrid3->onCellClick = [this](int column) { DBGrid3CellClick(column); };
    DBGrid1->onCellClick = [this](int column) { DBGrid1CellClick(column); };

    ui::onClick(btGnuevo, [this] { btGnuevoClick(); });
    ui::onClick(btGborrar, [this] { btGborrarClick(); });
    ui::onClick(btGmodificar, [this] { btGmodificarClick(); });
    ui::onClick(btGguardar, [this] { btGguardarClick(); });
    ui::onClick(btGcancelar, [this] { btGcancelarClick(); });
    ui::onClick(btFnuevo, [this] { btFnuevoClick(); });
    ui::onClick(btFborrar, [this] { btFborrarClick(); });
    ui::onClick(btFmodificar, [this] { btFmodificarClick(); });
    ui::onClick(btFguardar, [this] { btFguardarClick(); });
    ui::onClick(btfcancelar, [this] { btfcancelarClick(); });
    ui::onClick(btJexcel, [this] { btJexcelClick(); });
    qgrupos.afterInsert = [this](db::Query&) { qgruposAfterInsert(); };
    gruposState_ = ui::onStateChange(dsgrupos, [this] { dsgruposStateChange(); });
    familiasState_ = ui::onStateChange(dsfamilias, [this] { dsfamiliasStateChange(); });
    dsgruposStateChange();
    dsfamiliasStateChange();
}

Tfgruposfamilias::~Tfgruposfamilias() = default;

void Tfgruposfamilias::FormShow()
{
    common::freshData({&qgrupos, &qfamilias, &qarticulos});
}

// A group added here, by "Nuevo" or below the last row, belongs to the company in use. A family
// takes its group's company through the link, so it stays under its group.
void Tfgruposfamilias::qgruposAfterInsert()
{
    qgrupos.fieldByName("idempresa").setInteger(common::companyInUse(session_.qempresas));
}

void Tfgruposfamilias::btGnuevoClick()
{
    DBGrid3->setReadOnly(false);
    const std::optional<long long> id = common::nextIdentifier(qaux, "grupos");
    qgrupos.append();
    DBGrid3->setFocus();
    qgrupos.fieldByName("id").setInteger(id.value_or(0));  // the first of an empty table is 0
}

void Tfgruposfamilias::btGmodificarClick()
{
    DBGrid3->setReadOnly(false);
    qgrupos.edit();
}

void Tfgruposfamilias::btGguardarClick()
{
    qgrupos.post();
    DBGrid3->setReadOnly(true);
}

void Tfgruposfamilias::btGcancelarClick()
{
    qgrupos.cancel();
    DBGrid3->setReadOnly(true);
}

void Tfgruposfamilias::btGborrarClick()
{
    if (!qgrupos.active() || qgrupos.isEmpty())
        return;
    static const std::vector<Referrer> families{
        {"familias", {"idempresa", "grupo"}, QStringLiteral("familia"), QStringLiteral("familias")}};
    removeUnlessUsed(qgrupos, families, {number(qgrupos, "idempresa"), number(qgrupos, "id")},
                     QStringLiteral("No se puede borrar el grupo"));
}

void Tfgruposfamilias::btFnuevoClick()
{
    DBGrid1->setReadOnly(false);
    const std::optional<long long> id = common::nextIdentifier(qaux, "familias");
    qfamilias.append();
    DBGrid1->setFocus();
    qfamilias.fieldByName("id").setInteger(id.value_or(0));
}

void Tfgruposfamilias::btFmodificarClick()
{
    DBGrid1->setReadOnly(false);
    qfamilias.edit();
}

void Tfgruposfamilias::btFguardarClick()
{
    qfamilias.post();
    DBGrid1->setReadOnly(true);
}

void Tfgruposfamilias::btfcancelarClick()
{
    qfamilias.cancel();
    DBGrid1->setReadOnly(true);
}

void Tfgruposfamilias::btFborrarClick()
{
    if (!qfamilias.active() || qfamilias.isEmpty())
        return;
    static const std::vector<Referrer> articles{
        {"articulosf", {"idempresa", "familia"}, QStringLiteral("artículo"), QStringLiteral("artículos")}};
    removeUnlessUsed(qfamilias, articles, {number(qfamilias, "idempresa"), number(qfamilias, "id")},
                     QStringLiteral("No se puede borrar la familia"));
}

void Tfgruposfamilias::btJexcelClick()
{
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
    if (written == 1) {
        q.refresh();
        grid.setSelectedIndex(1);
    }
}

void Tfgruposfamilias::dsgruposStateChange()
{
    common::stateDrivenControls(qgrupos.state(), common::StateForm::A,
                                {{btGcancelar, btGguardar}, {btGnuevo, btGmodificar, btGborrar}});
    dsfamiliasStateChange();
}

void Tfgruposfamilias::dsfamiliasStateChange()
{
    common::stateDrivenControls(qfamilias.state(), common::StateForm::A,
                                {{btfcancelar, btFguardar}, {btFnuevo, btFmodificar, btFborrar}});
    // No family action while a group is being entered or changed.
    if (qgrupos.editing())
        for (QWidget* b : std::initializer_list<QWidget*>{btFnuevo, btFmodificar, btFborrar, btfcancelar, btFguardar})
            b->setEnabled(false);
}

void Tfgruposfamilias::FormKeyDown(ui::KeyDown& key)
{
    common::gridEnterKey(*this, key);
}

void Tfgruposfamilias::FormKeyPress(ui::KeyPress& key)
{
    common::formKeyHandling(*this, key, common::KeyHandling::AlwaysOn);
}

}  // namespace velmora::masters

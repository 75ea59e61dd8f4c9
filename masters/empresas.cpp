#include "empresas.h"

#include "InUse.h"

#include "common/FormKeyHandling.h"
#include "common/FreshData.h"
#include "common/GridEnterKey.h"
#include "common/NextIdentifier.h"
#include "common/StateDrivenControls.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Field.h"
#include "platform/db/Transaction.h"

#include <stdexcept>

namespace velmora::masters {

EmpresasData::EmpresasData(common::Session s)
    : session(s),
      qempresas(s.qempresas),
      dsqempresas(s.dsqempresas),
      tempresas(s.connection, "tempresas"),
      dsempresa(&tempresas),
      tseries(s.connection, "tseries"),
      dstseries(&tseries),
      qarticulocomision(s.connection, "qarticulocomision"),
      dsqarticulocomision(&qarticulocomision),
      qarticulotransporte(s.connection, "qarticulotransporte"),
      dsqarticulotransporte(&qarticulotransporte),
      qaux(s.connection, "qaux")
{
    tempresas.setSql("select * from empresas order by nombre");
    tseries.setSql("select * from series_numericas order by fechainicio desc");
    qarticulocomision.setSql("select * from articulosf order by descripcion");
    qarticulotransporte.setSql("select * from articulosf order by descripcion");
    tempresas.setMaster(dsqempresas, "id", "id");
    tseries.setMaster(dsempresa, "id", "ide");
}

Tfempresas::Tfempresas(common::Session s, QWidget* parent) : EmpresasData(s), ui::Screen(parent)
{
    setupUi(this);
    setWindowState(Qt::WindowMaximized);
    bindControls();

    ui::onClick(benuevo, [this] { benuevoClick(); });
    ui::onClick(beborrar, [this] { beborrarClick(); });
    ui::onClick(bemodificar, [this] { bemodificarClick(); });
    ui::onClick(beguardar, [this] { beguardarClick(); });
    ui::onClick(becancelar, [this] { becancelarClick(); });
    ui::onClick(btSNnuevo, [this] { btSNnuevoClick(); });
    ui::onClick(BTSNBORRAR, [this] { BTSNBORRARClick(); });
    ui::onClick(BTSNMODIFICAR, [this] { BTSNMODIFICARClick(); });
    ui::onClick(btSNguardar, [this] { btSNguardarClick(); });
    ui::onClick(BTSNCANCELAR, [this] { BTSNCANCELARClick(); });
    porDefecto_ = new common::CheckBoxColumn(*DBGrid56, {"activo"});
    DBGrid56->onDrawColumnCell = [this](ui::CellPaint& cell) { DBGrid56DrawColumnCell(cell); };
    DBGrid56->onCellClick = [this](int column) { DBGrid56CellClick(column); };
    tempresas.beforePost = [this](db::Query&) { tempresasBeforePost(); };
    empresaState_ = ui::onStateChange(dsempresa, [this] { dsempresaStateChange(); });
    seriesState_ = ui::onStateChange(dstseries, [this] { dstseriesStateChange(); });

    // Until the company is first read nothing may be saved or typed.
    Panel150->setEnabled(false);
    for (QWidget* w : {beguardar, becancelar, btSNguardar, BTSNCANCELAR})
        w->setEnabled(false);
    masters::fempresas = this;
}

Tfempresas::~Tfempresas()
{
    if (masters::fempresas == this)
        masters::fempresas = nullptr;
    destroyControls();
}

void Tfempresas::bindControls()
{
    DBGrid1->setColumns({{"id", QStringLiteral("Id")}, {"nombre", QStringLiteral("Nombre")}});
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&dsqempresas);

    const std::pair<ui::DBEdit*, const char*> boxes[] = {
        {DBEditid, "id"},
        {DBEditcif, "cif"},
        {DBEditnombre, "nombre"},
        {DBEditdireccion, "direccion"},
        {DBEditpoblacion, "poblacion"},
        {DBEditcodpost, "codpost"},
        {DBEditprovincia, "provincia"},
        {DBEditemail, "email"},
        {DBEdittelefono1, "telefono1"},
        {DBEdittelefono2, "telefono2"},
        {DBEditcontacto, "contacto"},
        {DBEditcc_iban, "cc_iban"},
        {DBEditcc_entidad, "cc_entidad"},
        {DBEditcc_oficina, "cc_oficina"},
        {DBEditcc_dc, "cc_dc"},
        {DBEditcc_cc, "cc_cc"},
    };
    for (const auto& [box, field] : boxes) {
        box->setDataSource(&dsempresa);
        box->setDataField(field);
        if (box != DBEditid)
            box->setCharCase(ui::DBEdit::CharCase::Upper);  // the e-mail address too
    }
    DBCheckBoxactive->setDataSource(&dsempresa);
    DBCheckBoxactive->setDataField("active");

    for (auto [picker, list, field] : {std::tuple{combocomision, &dsqarticulocomision, "codcomision"},
                                       std::tuple{combotransporte, &dsqarticulotransporte, "codtransporte"}}) {
        picker->setDataSource(&dsempresa);
        picker->setDataField(field);
        picker->setListSource(list);
        picker->setKeyField("codigo");
        picker->setListField("codigo;descripcion");
    }

    const auto documento = [](const char* field, const QString& title) {
        ui::GridColumn c{field, title};
        c.width = 160;
        return c;
    };
    ui::GridColumn inicio{"fechainicio", QStringLiteral("F.Inicio"), QStringLiteral("dd/mm/yy")};
    ui::GridColumn fin{"fechafin", QStringLiteral("f. Fin"), QStringLiteral("dd/mm/yy")};
    DBGrid56->setColumns({
        {"id", QStringLiteral("Serie")},
        inicio,
        fin,
        {"num_albaran", QStringLiteral("Sig. Alba."), {}, Qt::AlignRight | Qt::AlignVCenter},
        {"num_factura", QStringLiteral("Sig. Fact."), {}, Qt::AlignRight | Qt::AlignVCenter},
        documento("imp_albaran", QStringLiteral("Doc.Albaran")),
        documento("imp_factura", QStringLiteral("Doc.Factura")),
        {"activo", QStringLiteral("Por defecto"), {}, Qt::AlignCenter},
    });
    DBGrid56->setDataSource(&dstseries);
}

void Tfempresas::FormShow()
{
    Pagedatos->setCurrentWidget(tsgenerales);
    // Re-reading the shared list selects the first company by name as the company in use.
    common::freshData({&qempresas, &tempresas, &tseries, &qarticulocomision, &qarticulotransporte});
}

void Tfempresas::followCompanyList()
{
    if (!tempresas.hasMaster())
        tempresas.setMaster(dsqempresas, "id", "id");
}

void Tfempresas::followCompany()
{
    if (!tseries.hasMaster())
        tseries.setMaster(dsempresa, "id", "ide");
}

void Tfempresas::benuevoClick()
{
    Panel150->setEnabled(true);
    const long long id =
        common::nextIdentifier(qaux, "empresas", common::NextIdStatement::MaxOfIdPlusOne).value_or(0);
    tempresas.clearMaster();
    tempresas.append();
    tempresas.fieldByName("id").setInteger(id);
    DBEditid->setFocus();
}

void Tfempresas::bemodificarClick()
{
    tempresas.clearMaster();
    tempresas.edit();
    DBEditid->setFocus();
}

void Tfempresas::beguardarClick()
{
    tempresas.post();
    tempresas.refresh();
    followCompanyList();
}

void Tfempresas::becancelarClick()
{
    tempresas.cancel();
    followCompanyList();
}

// A company that anything still names is kept: its customers, articles, series and documents
// would otherwise belong to no company.
void Tfempresas::beborrarClick()
{
    if (!tempresas.active() || tempresas.isEmpty())
        return;
    db::Transaction transaction(session.connection);
    refuseWhileNamed(QStringLiteral("No se puede borrar la empresa ") +
                         QString::fromStdString(tempresas.fieldByName("nombre").asString()),
                     rowsNaming(session.connection, companyReferrers(), {tempresas.fieldByName("id").asInteger()}));
    tempresas.remove();
    transaction.commit();
}

// A new code for a company that is in use would leave everything that names it behind.
void Tfempresas::tempresasBeforePost()
{
    if (tempresas.state() != db::DataSetState::Edit || tempresas.fieldByName("id").asInteger() == editedId_)
        return;
    refuseWhileNamed(QStringLiteral("No se puede cambiar el código de la empresa ") + QString::number(editedId_),
                     rowsNaming(session.connection, companyReferrers(), {editedId_}));
}

void Tfempresas::btSNnuevoClick()
{
    if (tempresas.state() == db::DataSetState::Insert)
        throw std::runtime_error("Guarde primero la empresa nueva: sus series se añaden después.");
    if (!tempresas.active() || tempresas.isEmpty())
        throw std::runtime_error("No hay ninguna empresa a la que añadir la serie.");
    const long long company = tempresas.fieldByName("id").asInteger();
    tseries.clearMaster();  // while it is added, the grid shows the series of every company
    tseries.append();
    tseries.fieldByName("ide").setInteger(company);
    DBGrid56->setFocus();
    DBGrid56->setSelectedIndex(0);  // its code is typed first
}

void Tfempresas::BTSNMODIFICARClick()
{
    tseries.edit();
    DBGrid56->setFocus();
}

void Tfempresas::btSNguardarClick()
{
    tseries.post();
    followCompany();
}

void Tfempresas::BTSNCANCELARClick()
{
    tseries.cancel();
    followCompany();
}

void Tfempresas::BTSNBORRARClick()
{
    tseries.remove();
}

void Tfempresas::DBGrid56DrawColumnCell(ui::CellPaint& cell)
{
    porDefecto_->draw(cell);
}

void Tfempresas::DBGrid56CellClick(int column)
{
    porDefecto_->toggle(column);
}

void Tfempresas::dsempresaStateChange()
{
    const db::DataSetState state = tempresas.state();
    if (state == db::DataSetState::Edit)
        editedId_ = tempresas.fieldByName("id").asInteger();
    common::stateDrivenControls(state, common::StateForm::B,
                                {{Panel150, beguardar, becancelar}, {benuevo, beborrar, bemodificar}});
}

void Tfempresas::dstseriesStateChange()
{
    common::stateDrivenControls(tseries.state(), common::StateForm::B,
                                {{btSNguardar, BTSNCANCELAR}, {btSNnuevo, BTSNBORRAR, BTSNMODIFICAR}});
    // A new row saved by its "Por defecto" click is no longer being added: back to its company.
    if (tseries.state() == db::DataSetState::Browse)
        followCompany();
}

void Tfempresas::FormKeyDown(ui::KeyDown& key)
{
    common::gridEnterKey(*this, key);
}

void Tfempresas::FormKeyPress(ui::KeyPress& key)
{
    common::formKeyHandling(*this, key, common::KeyHandling::Full);
}

}  // namespace velmora::masters

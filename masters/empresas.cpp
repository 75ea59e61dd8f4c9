/*
 * Binds the company's fields, pickers and series grid to their queries, keeps the shown company
 * following the shared company list and its series following the shown company, and drops each
 * link while its record is added or edited so that the edited row stays put. Buttons go through
 * usualClick, and the two state handlers switch the controls by each query's state. Deleting a
 * company, or changing its code, is refused while other rows still name it. Saving or cancelling
 * puts the links back.
 */
#include "empresas.h"

#include "InUse.h"

#include "common/StateDrivenControls.h"
#include "platform/ui/Handlers.h"
#include "verifactu/screens/CertificateDialogs.h"

#include "platform/db/Field.h"
#include "platform/db/Transaction.h"

#include <stdexcept>
#include <utility>

namespace velmora::masters {

Tfempresas::Tfempresas(const common::Session& s, QWidget* parent) : RecordScreen(s, parent)
{
    setupUi(this);
    setWindowState(Qt::WindowMaximized);
    tempresas.setSql("select * from empresas order by nombre");
    tseries.setSql("select * from series_numericas order by fechainicio desc");
    qarticulocomision.setSql("select * from articulosf order by descripcion");
    qarticulotransporte.setSql("select * from articulosf order by descripcion");
    // The company matches the list row by id, and the series match the shown company through their
    // ide column.
    tempresas.setMaster(session.dsqempresas, "id", "id");
    tseries.setMaster(dsempresa, "id", "ide");
    bindControls();

    // Created with new and kept for the drawing and click handlers below, which only forward to
    // it.
    porDefecto_ = new common::CheckBoxColumn(*DBGrid56, {"activo"});
    DBGrid56->onDrawColumnCell = [this](ui::CellPaint& cell) { DBGrid56DrawColumnCell(cell); };
    DBGrid56->onCellClick = [this](int column) { DBGrid56CellClick(column); };
    tempresas.beforePost = [this](db::Query&) { tempresasBeforePost(); };
    empresaState_ = ui::onStateChange(dsempresa, [this] { dsempresaStateChange(); });
    seriesState_ = ui::onStateChange(dstseries, [this] { dstseriesStateChange(); });
    ui::onClick(btcertificado, [this] { btcertificadoClick(); });

    // Until the company is first read nothing may be saved or typed.
    Panel150->setEnabled(false);
    for (QWidget* w : {beguardar, becancelar, btSNguardar, BTSNCANCELAR})
        w->setEnabled(false);
    // Both records use StateForm::B, the same form the state handlers below pass to
    // stateDrivenControls, so the buttons are switched the same way by both.
    declare({
        .keyHandling = common::KeyHandling::Full,
        .gridEnterKey = true,
        // Re-reading the shared list selects the first company by name as the company in use.
        .freshData = {&session.qempresas, &tempresas, &tseries, &qarticulocomision, &qarticulotransporte},
        .records = {{.source = &dsempresa, .form = common::StateForm::B, .nuevo = benuevo, .borrar = beborrar,
                     .editar = bemodificar, .guardar = beguardar, .cancelar = becancelar, .typing = DBEditid,
                     .whileEditing = {Panel150}, .nextIdentifierOf = "empresas",
                     .nextIdentifierStatement = common::NextIdStatement::MaxOfIdPlusOne},
                    {.source = &dstseries, .form = common::StateForm::B, .nuevo = btSNnuevo, .borrar = BTSNBORRAR,
                     .editar = BTSNMODIFICAR, .guardar = btSNguardar, .cancelar = BTSNCANCELAR, .typing = DBGrid56}},
    });
}

void Tfempresas::bindControls()
{
    DBGrid1->setColumns(
        {{"id", QStringLiteral("Id")}, {.fieldName = "nombre", .title = QStringLiteral("Nombre"), .width = 240}});
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(&session.dsqempresas);

    // Each edit box is bound to its field of dsempresa; every one but the id box is then forced to
    // upper case.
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
    // A file name keeps its case.
    DBEditverifactu_certificado->setDataSource(&dsempresa);
    DBEditverifactu_certificado->setDataField("verifactu_certificado");
    for (auto [box, field] : {std::pair{DBCheckBoxactive, "active"}, std::pair{DBCheckBoxverifactu, "verifactu"},
                              std::pair{DBCheckBoxverifactu_pruebas, "verifactu_pruebas"}}) {
        box->setDataSource(&dsempresa);
        box->setDataField(field);
    }

    // Each picker stores the chosen article's codigo in the company's field and lists code and
    // description from its own query of articulosf.
    for (auto [picker, list, field] : {std::tuple{combocomision, &dsqarticulocomision, "codcomision"},
                                       std::tuple{combotransporte, &dsqarticulotransporte, "codtransporte"}}) {
        picker->setDataSource(&dsempresa);
        picker->setDataField(field);
        picker->setListSource(list);
        picker->setKeyField("codigo");
        picker->setListField("codigo;descripcion");
    }

    // Only the two document columns are widened, to 160.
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
}

// Relinks only when the master is cleared, so calling it when nothing was cleared, as after a
// cancel of the series, changes nothing.
void Tfempresas::followCompanyList()
{
    if (!tempresas.hasMaster())
        tempresas.setMaster(session.dsqempresas, "id", "id");
}

void Tfempresas::followCompany()
{
    if (!tseries.hasMaster())
        tseries.setMaster(dsempresa, "id", "ide");
}

// While it is added or edited the company does not follow the list.
void Tfempresas::benuevoClick()
{
    // With the master cleared, a move in the shared list no longer re-reads tempresas under the
    // row being added.
    tempresas.clearMaster();
    usualClick(benuevo);  // the code proposed is the largest of all plus one
}

void Tfempresas::bemodificarClick()
{
    tempresas.clearMaster();
    usualClick(bemodificar);
}

void Tfempresas::beguardarClick()
{
    usualClick(beguardar);
    // Re-reads the saved company before it follows the list again.
    tempresas.refresh();
    followCompanyList();
}

void Tfempresas::becancelarClick()
{
    usualClick(becancelar);
    followCompanyList();
}

// The certificate the company's records are sent with: its file, chosen while the company is edited.
void Tfempresas::btcertificadoClick()
{
    // The chosen file is written straight into the field, so the dialog is offered only while
    // tempresas is being edited.
    if (!tempresas.editing())
        return;
    verifactu::screens::CertificateField::choose(
        this, QString::fromStdString(tempresas.fieldByName("verifactu_certificado").asString()),
        [this](const QString& file) { tempresas.fieldByName("verifactu_certificado").setString(file.toStdString()); });
}

// A company that anything still names is kept: its customers, articles, series and documents
// would otherwise belong to no company.
void Tfempresas::beborrarClick()
{
    // A closed or empty query has no company to delete.
    if (!tempresas.active() || tempresas.isEmpty())
        return;
    db::Transaction transaction(session.connection);
    // The referrers are checked before usualClick deletes, and the check and the delete share one
    // transaction, committed only after both.
    refuseWhileNamed(QStringLiteral("No se puede borrar la empresa ") +
                         QString::fromStdString(tempresas.fieldByName("nombre").asString()),
                     rowsNaming(session.connection, companyReferrers(), {tempresas.fieldByName("id").asInteger()}));
    usualClick(beborrar);
    transaction.commit();
}

// A new code for a company that is in use would leave everything that names it behind.
void Tfempresas::tempresasBeforePost()
{
    // Only an edit that changed the code is checked. Example: editing company 3 and typing 5,
    // editedId_ still holds 3, 5 differs, so the rows naming 3 are looked up; new companies pass.
    if (tempresas.state() != db::DataSetState::Edit || tempresas.fieldByName("id").asInteger() == editedId_)
        return;
    refuseWhileNamed(QStringLiteral("No se puede cambiar el código de la empresa ") + QString::number(editedId_),
                     rowsNaming(session.connection, companyReferrers(), {editedId_}));
}

void Tfempresas::btSNnuevoClick()
{
    // A company still being inserted has no saved id for the series' ide to name.
    if (tempresas.state() == db::DataSetState::Insert)
        throw std::runtime_error("Guarde primero la empresa nueva: sus series se añaden después.");
    if (!tempresas.active() || tempresas.isEmpty())
        throw std::runtime_error("No hay ninguna empresa a la que añadir la serie.");
    // Read before the master is cleared, while tempresas still shows the chosen company.
    const long long company = tempresas.fieldByName("id").asInteger();
    tseries.clearMaster();  // while it is added, the grid shows the series of every company
    usualClick(btSNnuevo);
    // Set after usualClick has started the insert, so the new row belongs to that company even
    // though the grid is unlinked.
    tseries.fieldByName("ide").setInteger(company);
}

void Tfempresas::btSNguardarClick()
{
    usualClick(btSNguardar);
    followCompany();
}

void Tfempresas::BTSNCANCELARClick()
{
    usualClick(BTSNCANCELAR);
    followCompany();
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
    // Panel150 is grouped with save and cancel, as in the constructor, so the fields are switched
    // together with those buttons.
    common::stateDrivenControls(state, common::StateForm::B,
                                {{Panel150, beguardar, becancelar}, {benuevo, beborrar, bemodificar}});
}

void Tfempresas::dstseriesStateChange()
{
    // The series' own save and cancel form one group, and new, delete and modify the other.
    common::stateDrivenControls(tseries.state(), common::StateForm::B,
                                {{btSNguardar, BTSNCANCELAR}, {btSNnuevo, BTSNBORRAR, BTSNMODIFICAR}});
    // A new row saved by its "Por defecto" click is no longer being added: back to its company.
    if (tseries.state() == db::DataSetState::Browse)
        followCompany();
}

}  // namespace velmora::masters

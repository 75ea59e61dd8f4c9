#include "formaspago.h"

#include "MasterGridLayout.h"

#include "common/FormKeyHandling.h"
#include "common/FreshData.h"
#include "common/GridEnterKey.h"
#include "common/NextIdentifier.h"
#include "common/StateDrivenControls.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Field.h"

namespace velmora::masters {

Tfformaspago::Tfformaspago(common::Session session, QWidget* parent)
    : ui::Screen(parent),
      qformaspago(session.connection, "qformaspago"),
      dsqformaspago(&qformaspago),
      qaux(session.connection, "qaux"),
      session_(session)
{
    setWindowTitle(QStringLiteral("Formas de pago"));
    qformaspago.setSql("select * from formas_pago order by codigo");

    const MasterGridLayout layout(*this);
    btAnuevo = layout.btAnuevo;
    btAborrar = layout.btAborrar;
    btAmodificar = layout.btAmodificar;
    btAguardar = layout.btAguardar;
    btAcancelar = layout.btAcancelar;
    DBGrid3 = layout.grid;

    ui::GridColumn descripcion{"descripcion", QStringLiteral("Denominación")};
    descripcion.width = 260;
    descripcion.maxLength = 50;
    DBGrid3->setColumns({
        {"id", QStringLiteral("id")},
        {"codigo", QStringLiteral("Cod."), {}, Qt::AlignCenter},
        descripcion,
        {"dias", QStringLiteral("Días demora"), {}, Qt::AlignCenter},
    });
    DBGrid3->setDataSource(&dsqformaspago);

    ui::onClick(btAnuevo, [this] { btAnuevoClick(); });
    ui::onClick(btAborrar, [this] { btAborrarClick(); });
    ui::onClick(btAmodificar, [this] { btAmodificarClick(); });
    ui::onClick(btAguardar, [this] { btAguardarClick(); });
    ui::onClick(btAcancelar, [this] { btAcancelarClick(); });
    qformaspago.afterInsert = [this](db::Query&) { qformaspagoAfterInsert(); };
    stateChange_ = ui::onStateChange(dsqformaspago, [this] { dsqformaspagoStateChange(); });
    dsqformaspagoStateChange();
    fformaspago = this;
}

Tfformaspago::~Tfformaspago()
{
    if (fformaspago == this)
        fformaspago = nullptr;
    destroyControls();
}

void Tfformaspago::FormShow()
{
    common::freshData({&qformaspago});
}

void Tfformaspago::btAnuevoClick()
{
    const long long id = common::nextIdentifier(qaux, "formas_pago");
    qformaspago.append();  // qformaspagoAfterInsert stamps the company in use
    DBGrid3->setFocus();
    qformaspago.fieldByName("id").setInteger(id);
}

// A method added by moving below the last row, or by "Editar" on an empty list, belongs to the
// company in use just as one added by "Nuevo", not to the column's default company.
void Tfformaspago::qformaspagoAfterInsert()
{
    qformaspago.fieldByName("ide").setInteger(common::companyInUse(session_.qempresas));
}

void Tfformaspago::btAmodificarClick()
{
    qformaspago.edit();
}

void Tfformaspago::btAguardarClick()
{
    // A method saved here belongs to the company in use, whichever it belonged to before.
    qformaspago.fieldByName("ide").setInteger(common::companyInUse(session_.qempresas));
    qformaspago.post();
}

void Tfformaspago::btAcancelarClick()
{
    qformaspago.cancel();
}

void Tfformaspago::btAborrarClick()
{
    qformaspago.remove();
}

void Tfformaspago::dsqformaspagoStateChange()
{
    common::stateDrivenControls(dsqformaspago.state(), common::StateForm::A,
                                {{btAguardar, btAcancelar}, {btAnuevo, btAmodificar, btAborrar}});
}

void Tfformaspago::FormKeyDown(ui::KeyDown& key)
{
    common::gridEnterKey(*this, key);
}

void Tfformaspago::FormKeyPress(ui::KeyPress& key)
{
    common::formKeyHandling(*this, key, common::KeyHandling::GridCommaOnly);
}

}  // namespace velmora::masters

#include "tipos_impuestos.h"

#include "MasterGridLayout.h"

#include "common/FormKeyHandling.h"
#include "common/FreshData.h"
#include "common/GridEnterKey.h"
#include "common/NextIdentifier.h"
#include "common/StateDrivenControls.h"
#include "platform/ui/Handlers.h"

#include "platform/db/Field.h"

namespace velmora::masters {

Tftipos_impuestos::Tftipos_impuestos(common::Session session, QWidget* parent)
    : ui::Screen(parent),
      qimpuestos(session.connection, "qimpuestos"),
      dsqimpuestos(&qimpuestos),
      qaux(session.connection, "qaux")
{
    setWindowTitle(QStringLiteral("Tipos de Impuestos"));
    qimpuestos.setSql("select * from tipos_iva order by tipo desc");

    const MasterGridLayout layout(*this);
    btAnuevo = layout.btAnuevo;
    btAborrar = layout.btAborrar;
    btAmodificar = layout.btAmodificar;
    btAguardar = layout.btAguardar;
    btAcancelar = layout.btAcancelar;
    DBGrid3 = layout.grid;

    ui::GridColumn descripcion{"descripcion", QStringLiteral("Denominación")};
    descripcion.width = 240;
    descripcion.maxLength = 50;
    DBGrid3->setColumns({
        {"id", QStringLiteral("id")},
        descripcion,
        {"tipo", QStringLiteral("Iva"), {}, Qt::AlignCenter},
        {"tipo_req", QStringLiteral("Rec. Equivalencia"), {}, Qt::AlignCenter},
    });
    DBGrid3->setDataSource(&dsqimpuestos);

    ui::onClick(btAnuevo, [this] { btAnuevoClick(); });
    ui::onClick(btAborrar, [this] { btAborrarClick(); });
    ui::onClick(btAmodificar, [this] { btAmodificarClick(); });
    ui::onClick(btAguardar, [this] { btAguardarClick(); });
    ui::onClick(btAcancelar, [this] { btAcancelarClick(); });
    stateChange_ = ui::onStateChange(dsqimpuestos, [this] { dsqimpuestosStateChange(); });
    dsqimpuestosStateChange();
    ftipos_impuestos = this;
}

Tftipos_impuestos::~Tftipos_impuestos()
{
    if (ftipos_impuestos == this)
        ftipos_impuestos = nullptr;
    destroyControls();
}

void Tftipos_impuestos::FormShow()
{
    common::freshData({&qimpuestos});
}

void Tftipos_impuestos::btAnuevoClick()
{
    const long long id = common::nextIdentifier(qaux, "tipos_iva");
    qimpuestos.append();
    DBGrid3->setFocus();
    qimpuestos.fieldByName("id").setInteger(id);
}

void Tftipos_impuestos::btAmodificarClick()
{
    qimpuestos.edit();
}

void Tftipos_impuestos::btAguardarClick()
{
    qimpuestos.post();
}

void Tftipos_impuestos::btAcancelarClick()
{
    qimpuestos.cancel();
}

void Tftipos_impuestos::btAborrarClick()
{
    qimpuestos.remove();
}

void Tftipos_impuestos::dsqimpuestosStateChange()
{
    common::stateDrivenControls(dsqimpuestos.state(), common::StateForm::A,
                                {{btAguardar, btAcancelar}, {btAnuevo, btAmodificar, btAborrar}});
}

void Tftipos_impuestos::FormKeyDown(ui::KeyDown& key)
{
    common::gridEnterKey(*this, key);
}

void Tftipos_impuestos::FormKeyPress(ui::KeyPress& key)
{
    common::formKeyHandling(*this, key, common::KeyHandling::Full);
}

}  // namespace velmora::masters

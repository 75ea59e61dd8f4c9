/*
 * Sets up the payment-methods screen: one grid over formas_pago ordered by code, whose record
 * buttons, fresh-data query and next-identifier table are handed to declare. The only handler of
 * its own puts the company in use on the record and then runs the usual save.
 */
#include "formaspago.h"

#include "platform/db/Field.h"

namespace velmora::masters {

Tfformaspago::Tfformaspago(const common::Session& s, QWidget* parent) : RecordScreen(s, parent)
{
    setupUi(this);
    qformaspago.setSql("select * from formas_pago order by codigo");
    DBGrid3->setColumns({
        {"id", QStringLiteral("id")},
        {"codigo", QStringLiteral("Cod."), {}, Qt::AlignCenter},
        {.fieldName = "descripcion", .title = QStringLiteral("Denominación"), .width = 260, .maxLength = 50},
        {"dias", QStringLiteral("Días demora"), {}, Qt::AlignCenter},
    });
    DBGrid3->setDataSource(&dsqformaspago);
    declare({
        .keyHandling = common::KeyHandling::GridCommaOnly,
        .gridEnterKey = true,
        .freshData = {&qformaspago},
        .records = {{.source = &dsqformaspago, .nuevo = btAnuevo, .borrar = btAborrar, .editar = btAmodificar,
                     .guardar = btAguardar, .cancelar = btAcancelar, .typing = DBGrid3,
                     .nextIdentifierOf = "formas_pago"}},
    });
}

void Tfformaspago::btAguardarClick()
{
    // A method saved here belongs to the company in use, whichever it belonged to before.
    qformaspago.fieldByName("ide").setInteger(common::companyInUse(session.qempresas));
    // The company is written before usualClick, so whatever that call does with the record already
    // sees the new value.
    usualClick(btAguardar);
}

}  // namespace velmora::masters

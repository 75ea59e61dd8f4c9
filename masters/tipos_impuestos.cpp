/*
 * Sets up the VAT-types screen: one grid over tipos_iva, highest rate first, showing id, name,
 * rate and equivalence surcharge. The record buttons, fresh-data query and next-identifier table
 * go to declare. No handler of its own is added, so nothing is stamped on the record when it is
 * saved.
 */
#include "tipos_impuestos.h"

namespace velmora::masters {

Tftipos_impuestos::Tftipos_impuestos(const common::Session& s, QWidget* parent)
    : RecordScreen(s, parent)
{
    setupUi(this);
    qimpuestos.setSql("select * from tipos_iva order by tipo desc");
    DBGrid3->setColumns({
        {"id", QStringLiteral("id")},
        {.fieldName = "descripcion", .title = QStringLiteral("Denominación"), .width = 240, .maxLength = 50},
        {"tipo", QStringLiteral("Iva"), {}, Qt::AlignCenter},
        {"tipo_req", QStringLiteral("Rec. Equivalencia"), {}, Qt::AlignCenter},
    });
    DBGrid3->setDataSource(&dsqimpuestos);
    declare({
        .keyHandling = common::KeyHandling::Full,
        .gridEnterKey = true,
        .freshData = {&qimpuestos},
        .records = {{.source = &dsqimpuestos, .nuevo = btAnuevo, .borrar = btAborrar, .editar = btAmodificar,
                     .guardar = btAguardar, .cancelar = btAcancelar, .typing = DBGrid3,
                     .nextIdentifierOf = "tipos_iva"}},
    });
}

}  // namespace velmora::masters

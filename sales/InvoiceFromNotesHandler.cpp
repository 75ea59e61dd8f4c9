// The invoice screen: "Desde Albaranes".
#include "facturas.h"

#include "selectalbaranes.h"

#include "platform/db/Field.h"

#include <utility>

namespace velmora::sales {

void Tffacturas::btfimportarClick()
{
    if (!facturas.active() || facturas.isEmpty() || facturas.editing())
        return;
    const std::vector<db::Value> key{facturas.fieldByName("idempresa").value(), facturas.fieldByName("serie").value(),
                                     facturas.fieldByName("id").value()};
    {
        Tfseleccionaralbaranes dialog(*this, this);
        Tfseleccionaralbaranes* const previous = std::exchange(fseleccionaralbaranes, &dialog);
        struct Restore {
            Tfseleccionaralbaranes* previous;
            ~Restore() { fseleccionaralbaranes = previous; }
        } restore{previous};
        dialog.exec();
    }
    // The notes changed the invoice's lines, totals and observations in the database.
    facturas.refresh();
    facturas.locate("idempresa;serie;id", key);
    if (facturasdetalle.active())
        facturasdetalle.refresh();
    qfacturasiva.refresh();
}

}  // namespace velmora::sales

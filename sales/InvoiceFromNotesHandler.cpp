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
    {
        Tfseleccionaralbaranes dialog(*this, this);
        Tfseleccionaralbaranes* const previous = std::exchange(fseleccionaralbaranes, &dialog);
        struct Restore {
            Tfseleccionaralbaranes* previous;
            ~Restore() { fseleccionaralbaranes = previous; }
        } restore{previous};
        dialog.exec();
    }
    // The notes changed the invoice's lines, totals and observations in the database: its own row
    // is read again, not the whole list.
    facturas.refreshRecord();
    if (facturasdetalle.active())
        facturasdetalle.refresh();
    qfacturasiva.refresh();
}

}  // namespace velmora::sales

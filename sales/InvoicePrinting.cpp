// The invoice screen: "Imprimir".
#include "facturas.h"

#include "DocumentPrint.h"

#include "platform/db/Field.h"

namespace velmora::sales {

// The invoice is read afresh by its company, series and number, so the screen's own lists, record
// and filter stay as they are.
void Tffacturas::btfimprimirClick()
{
    if (!facturas.active() || facturas.isEmpty() || facturas.editing())
        return;
    if (facturasdetalle.editing())
        facturasdetalle.post();
    printInvoice(session.connection,
                 {facturas.fieldByName("idempresa").asInteger(), facturas.fieldByName("serie").asString(),
                  facturas.fieldByName("id").asInteger()},
                 printModeOfIndex(listaimpresion->currentIndex()), ToPreview{this});
    showLinesInEntryOrder(facturasdetalle, "facturas_detalles");
}

}  // namespace velmora::sales

// The delivery-note screen: "Imprimir".
#include "albaranes.h"

#include "DocumentPrint.h"
#include "LinePricing.h"

#include "platform/db/Field.h"

namespace velmora::sales {

// The note is read afresh by its company, series and number, so the screen's own lists, record
// and filter stay as they are.
void Tfalbaranes::btaimprimirClick()
{
    if (!albaranes.active() || albaranes.isEmpty() || albaranes.editing())
        return;
    settleLines(albaranesdetalle);
    printDeliveryNote(session.connection,
                      {albaranes.fieldByName("idempresa").asInteger(), albaranes.fieldByName("serie").asString(),
                       albaranes.fieldByName("id").asInteger()},
                      printModeOfIndex(listaimpresion->currentIndex()), ToPreview{this});
    showLinesInEntryOrder(albaranesdetalle, "albaranes_detalles");
}

}  // namespace velmora::sales

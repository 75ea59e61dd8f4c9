// The invoice screen: "Imprimir".
#include "facturas.h"

#include "DocumentPrint.h"
#include "LinePricing.h"

#include "platform/db/Field.h"
#include "platform/ui/UserDialogs.h"
#include "verifactu/Company.h"

namespace velmora::sales {

// The invoice is read afresh by its company, series and number, so the screen's own lists, record
// and filter stay as they are. Under VERI*FACTU printing a draft issues it, which cannot be undone:
// the user is asked first, as "Emitir" asks.
void Tffacturas::btfimprimirClick()
{
    if (!facturas.active() || facturas.isEmpty() || facturas.editing())
        return;
    settleLines(facturasdetalle);
    const bool issues =
        !currentIssued() && verifactu::companyMode(facturas.connection(), facturas.fieldByName("idempresa").asInteger());
    if (issues && !ui::UserDialogs::current().askYesNo(
                      QStringLiteral("La factura %1 no está emitida: para imprimirla hay que emitirla.\n\n¿Emitir "
                                     "e imprimir la factura %1? Una vez emitida no se podrá modificar ni borrar: solo "
                                     "anular o rectificar.")
                          .arg(currentInvoiceName())))
        return;
    // Issued also when the printing itself then fails (a missing template): the screen shows it.
    const auto showWhetherIssued = [&] {
        if (!issues)
            return;
        facturas.refreshRecord();  // of the list only this invoice's row changed
        showIssuedState();
    };
    try {
        printInvoice(session.connection,
                     {facturas.fieldByName("idempresa").asInteger(), facturas.fieldByName("serie").asString(),
                      facturas.fieldByName("id").asInteger()},
                     printModeOfIndex(listaimpresion->currentIndex()), ToPreview{this});
    } catch (...) {
        showWhetherIssued();
        throw;
    }
    showLinesInEntryOrder(facturasdetalle, "facturas_detalles");
    showWhetherIssued();
}

}  // namespace velmora::sales

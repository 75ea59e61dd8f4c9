// The delivery-note screen: "Facturar".
#include "albaranes.h"

#include "LinePricing.h"
#include "NoteInvoicing.h"

#include "platform/ui/UserDialogs.h"

#include "platform/db/Field.h"

namespace velmora::sales {

void Tfalbaranes::btafacturarClick()
{
    if (!albaranes.active() || albaranes.isEmpty() || albaranes.editing())
        return;
    // The invoice takes the note's lines as the database holds them: a line still being typed is
    // saved first, or the invoice would leave it out and it would join the note once invoiced.
    settleLines(albaranesdetalle);
    const NoteKey note{albaranes.fieldByName("idempresa").asInteger(), albaranes.fieldByName("serie").asString(),
                       albaranes.fieldByName("id").asInteger()};
    long long number = 0;
    try {
        number = invoiceNote(session.connection, note);
    } catch (...) {
        try {
            albaranes.refreshRecord();  // invoiced or deleted by another PC meanwhile: show it so
        } catch (...) {
            // The first error is the one to read.
        }
        throw;
    }
    ui::UserDialogs::current().showMessage(QStringLiteral("¡¡¡ FACTURA CREADA CORRECTAMENTE CON EL NUMERO: %1/%2 ¡¡¡¡")
                                               .arg(QString::fromStdString(note.serie))
                                               .arg(number));
    albaranes.refreshRecord();  // of the list only this note's row changed, now invoiced
}

}  // namespace velmora::sales

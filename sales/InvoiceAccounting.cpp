// The invoice screen: "--> Contabilidad" on "Listado", the invoices of the list to accounting.
#include "facturas.h"

#include "AccountingExport.h"

#include "platform/db/DbError.h"
#include "platform/ui/UserDialogs.h"
#include "verifactu/Formats.h"
#include "verifactu/Issuing.h"

#include <QStringList>

namespace velmora::sales {

namespace {

// Under VERI*FACTU only issued invoices reach the accounting package, so the export issues the
// drafts of the list, which cannot be undone: the user is told which and asked first.
bool draftsMayBeIssued(const std::vector<verifactu::InvoiceKey>& drafts)
{
    if (drafts.empty())
        return true;
    QStringList names;
    for (const verifactu::InvoiceKey& k : drafts) {
        if (names.size() == 10) {
            names << QStringLiteral("…");
            break;
        }
        names << QString::fromStdString(verifactu::numSerie(k.serie, k.id));
    }
    const QString which = drafts.size() == 1
                              ? QStringLiteral("La factura %1 de la lista no está emitida").arg(names.front())
                              : QStringLiteral("%1 facturas de la lista no están emitidas (%2)")
                                    .arg(drafts.size())
                                    .arg(names.join(QStringLiteral(", ")));
    return ui::UserDialogs::current().askYesNo(
        which + QStringLiteral(". A contabilidad solo pasan facturas emitidas: se emitirán ahora, y una vez emitidas "
                               "no se podrán modificar ni borrar, solo anular o rectificar.\n\n¿Emitirlas y exportar?"));
}

}  // namespace

void Tffacturas::Button9Click()
{
    ui::UserDialogs& dialogs = ui::UserDialogs::current();
    const std::vector<ExportedInvoice> invoices = invoicesOf(facturas);
    std::vector<verifactu::InvoiceKey> keys;
    keys.reserve(invoices.size());
    for (const ExportedInvoice& i : invoices)
        keys.push_back({i.company, i.series, i.number});
    const std::vector<verifactu::InvoiceKey> drafts = verifactu::notYetIssued(session.connection, keys);
    if (!draftsMayBeIssued(drafts))
        return;
    try {
        exportToAccounting(session.connection, invoices,
                           {[&dialogs](const QString& proposed) { return dialogs.saveFileName(proposed); },
                            [&dialogs](const QString&) {
                                dialogs.showMessage(QStringLiteral("Los datos han sido exportados correctamente"));
                            }});
    } catch (const db::DbError& e) {
        // A draft that cannot be issued (one without lines) stops the whole export, before any file.
        if (e.code() != 0 || drafts.empty())
            throw;
        throw db::DbError(0, "No se ha exportado nada a contabilidad. " + e.serverMessage(), e.statement(), e.kind());
    }
    if (!drafts.empty()) {
        facturas.refresh();  // the rows of those issued, which "Detalles" shows as drafts otherwise
        showIssuedState();
    }
}

}  // namespace velmora::sales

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
    if (drafts.size() == 1)
        return ui::UserDialogs::current().askYesNo(
            QStringLiteral("La factura %1 de la lista no está emitida. A contabilidad solo pasan facturas emitidas: "
                           "se emitirá ahora y, una vez emitida, no se podrá modificar ni borrar, solo anular o "
                           "rectificar.\n\n¿Emitirla y exportar?")
                .arg(names.front()));
    return ui::UserDialogs::current().askYesNo(
        QStringLiteral("%1 facturas de la lista no están emitidas (%2). A contabilidad solo pasan facturas emitidas: "
                       "se emitirán ahora y, una vez emitidas, no se podrán modificar ni borrar, solo anular o "
                       "rectificar.\n\n¿Emitirlas y exportar?")
            .arg(drafts.size())
            .arg(names.join(QStringLiteral(", "))));
}

}  // namespace

void Tffacturas::Button9Click()
{
    ui::UserDialogs& dialogs = ui::UserDialogs::current();
    const std::vector<ExportedInvoice> invoices = invoicesOf(facturas);
    const std::vector<verifactu::InvoiceKey> drafts = verifactu::notYetIssued(session.connection, invoiceKeys(invoices));
    if (!draftsMayBeIssued(drafts))
        return;
    try {
        exportToAccounting(session.connection, invoices,
                           {[&dialogs](const QString& proposed) { return dialogs.saveFileName(proposed); },
                            [&dialogs](const QString&) {
                                dialogs.showMessage(QStringLiteral("Los datos han sido exportados correctamente"));
                            }});
    } catch (const std::exception& e) {
        if (drafts.empty())
            throw;
        // Issuing is all or nothing: either none was issued and nothing was exported (a draft that
        // cannot be issued, one without lines), or all were and the list shows them so.
        const db::DbError* refusal = dynamic_cast<const db::DbError*>(&e);
        if (verifactu::notYetIssued(session.connection, drafts).size() == drafts.size() && refusal &&
            refusal->code() == 0 && refusal->kind() == db::DbErrorKind::General)
            throw db::DbError(0, "No se ha exportado nada a contabilidad. " + refusal->serverMessage());
        facturas.refresh();
        showIssuedState();
        throw;
    }
    if (!drafts.empty()) {
        facturas.refresh();  // the rows of those issued, which "Detalles" shows as drafts otherwise
        showIssuedState();
    }
}

}  // namespace velmora::sales

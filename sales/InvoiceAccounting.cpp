// The invoice screen: "--> Contabilidad" on "Listado", the invoices of the list to accounting.
#include "facturas.h"

#include "AccountingExport.h"

#include "platform/ui/UserDialogs.h"

namespace velmora::sales {

void Tffacturas::Button9Click()
{
    ui::UserDialogs& dialogs = ui::UserDialogs::current();
    exportToAccounting(session.connection, invoicesOf(facturas),
                       {[&dialogs](const QString& proposed) { return dialogs.saveFileName(proposed); },
                        [&dialogs](const QString&) {
                            dialogs.showMessage(QStringLiteral("Los datos han sido exportados correctamente"));
                        }});
}

}  // namespace velmora::sales

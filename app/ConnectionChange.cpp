/*
 * Opens the connection dialog for the next start, prefilled with the saved connection when it
 * loads. If the file fails to load, the error becomes the reason shown in the dialog; the
 * environment notice is checked afterwards and replaces that reason. Only an accepted dialog tells
 * the user and returns true.
 */
#include "ConnectionChange.h"

#include "conexion.h"

#include "platform/ui/UserDialogs.h"

#include <exception>

namespace velmora::app {

bool changeConnection(QWidget* parent, const ConnectionStore& store)
{
    std::optional<SavedConnection> current;
    QString reason;
    try {
        current = store.load();
    } catch (const std::exception& e) {
        reason = connectionErrorText(e);  // the dialog says what is wrong with the file, and replaces it
    }
    if (environmentGivesConnection())
        reason = QStringLiteral("El programa se ha abierto con las variables de entorno VELMORA_DB_…, que mandan "
                                "sobre la conexión guardada: lo que guarde aquí se usará cuando se abra sin ellas.");
    Tfconexion dialog(store, current, reason, parent);
    dialog.forNextStart();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    ui::UserDialogs::current().showMessage(
        QStringLiteral("Conexión guardada. Se usará la próxima vez que abra el programa; hasta entonces sigue "
                       "trabajando con la base de datos actual."));
    return true;
}

}  // namespace velmora::app

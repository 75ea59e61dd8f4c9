#pragma once

class QCoreApplication;

namespace velmora::ui {

// Qt's own dialogs and standard buttons in Spanish ("Guardar como", "Sí", "Cancelar"), from the
// Qt translations the system installs. False when they are not there; Qt then speaks English.
bool loadSpanishTranslations(QCoreApplication& app);

}  // namespace velmora::ui

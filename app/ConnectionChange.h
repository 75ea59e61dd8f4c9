#pragma once

#include "SavedConnection.h"

class QWidget;

namespace velmora::app {

// "Conexión con la base de datos" opened from the main window, to point this PC at another server
// or database later. What is saved is used from the next start: until then the program keeps the
// connection it opened with, because the screens open now hold records (perhaps with typed changes)
// read through it. The user is told so. True when something was saved.
bool changeConnection(QWidget* parent, const ConnectionStore& store = ConnectionStore());

}  // namespace velmora::app

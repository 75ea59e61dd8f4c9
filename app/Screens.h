#pragma once

#include "masters/clientes.h"

#include <functional>
#include <map>

namespace velmora::app {

// The screens the main window opens.
enum class Screen {
    Empresas,
    Gruposfamilias,
    Articulos,
    Clientes,
    Proveedores,
    Formaspago,
    TiposImpuestos,
    Albaranes,
    Facturas,
    Entradas,
    Registros,
};

// How each screen is opened. A screen the program does not have yet has no opener, and the
// entries and buttons that would open it stay disabled.
using ScreenOpeners = std::map<Screen, std::function<void()>>;

// The screens of this program, each opened with openScreen on the shared data module.
ScreenOpeners programScreens();

// The document screens the customers screen opens on one document, on the shared data module.
masters::DocumentScreens customerDocuments();

}  // namespace velmora::app

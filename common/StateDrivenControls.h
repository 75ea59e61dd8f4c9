#pragma once

#include "platform/db/Query.h"

#include <vector>

class QWidget;

namespace velmora::common {

enum class StateForm {
    A,  // editing set while adding or editing, browsing set in every other state (closed included)
    B,  // editing set while adding or editing, browsing set while browsing, nothing when closed
};

// The controls a screen enables by its record's state; each is disabled in the other set.
struct StateControls {
    std::vector<QWidget*> enabledWhileEditing;   // "Guardar", "Cancelar", the field panel …
    std::vector<QWidget*> enabledWhileBrowsing;  // "Nuevo", "Editar", "Borrar" …
};

// From a screen's state-change handler.
void stateDrivenControls(db::DataSetState state, StateForm form, const StateControls& controls);

}  // namespace velmora::common

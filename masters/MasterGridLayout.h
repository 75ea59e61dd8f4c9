#pragma once

#include <QPushButton>

namespace velmora::ui {
class DBGrid;
class Screen;
}  // namespace velmora::ui

namespace velmora::masters {

// The look of the small table screens: a bar of five buttons ("Nuevo", "Borrar", "Editar",
// "Guardar", "Cancelar", from the left) over one grid filling the rest.
struct MasterGridLayout {
    explicit MasterGridLayout(ui::Screen& screen);

    QPushButton* btAnuevo;
    QPushButton* btAborrar;
    QPushButton* btAmodificar;
    QPushButton* btAguardar;
    QPushButton* btAcancelar;
    ui::DBGrid* grid;
};

}  // namespace velmora::masters

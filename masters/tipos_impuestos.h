#pragma once

#include <QPushButton>

#include "common/Session.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

namespace velmora::masters {

// "Tipos de Impuestos": the VAT types, shared by every company, in one editable grid, highest rate
// first.
class Tftipos_impuestos : public ui::Screen {
    Q_OBJECT
public:
    explicit Tftipos_impuestos(common::Session session, QWidget* parent = nullptr);
    ~Tftipos_impuestos() override;

    db::Query qimpuestos;
    db::DataSource dsqimpuestos;
    db::Query qaux;

    QPushButton* btAnuevo;
    QPushButton* btAborrar;
    QPushButton* btAmodificar;
    QPushButton* btAguardar;
    QPushButton* btAcancelar;
    ui::DBGrid* DBGrid3;

    void btAnuevoClick();
    void btAborrarClick();
    void btAmodificarClick();
    void btAguardarClick();
    void btAcancelarClick();

protected:
    void FormShow() override;
    void FormKeyDown(ui::KeyDown& key) override;
    void FormKeyPress(ui::KeyPress& key) override;

private:
    void dsqimpuestosStateChange();

    db::Subscription stateChange_;
};

// The open screen, while it is open.
inline Tftipos_impuestos* ftipos_impuestos = nullptr;

}  // namespace velmora::masters

#pragma once

#include <QPushButton>

#include "common/Session.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

namespace velmora::masters {

// "Formas de pago": the payment methods of every company, in one editable grid. New and saved
// methods belong to the company in use.
class Tfformaspago : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfformaspago(common::Session session, QWidget* parent = nullptr);
    ~Tfformaspago() override;

    db::Query qformaspago;
    db::DataSource dsqformaspago;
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
    void dsqformaspagoStateChange();
    void qformaspagoAfterInsert();

    common::Session session_;
    db::Subscription stateChange_;
};

// The open screen, while it is open.
inline Tfformaspago* fformaspago = nullptr;

}  // namespace velmora::masters

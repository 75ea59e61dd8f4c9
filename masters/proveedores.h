#pragma once

#include "ui_proveedores.h"

#include "common/SearchBox.h"
#include "common/Session.h"
#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

#include <functional>

namespace velmora::masters {

// The queries of the suppliers screen: built before its controls, gone after them.
struct ProveedoresData {
    explicit ProveedoresData(db::Connection& connection);

    db::Query qproveedores;
    db::DataSource dsqproveedores;
    db::Query proveedores;
    db::DataSource dsproveedores;
    db::Query artproveedor;
    db::DataSource dsartproveedor;
    db::Query qarticulos_propios;
    db::DataSource dsqarticulos_propios;
    db::Query qcompras;
    db::DataSource dsqcompras;
};

// "Proveedores": the supplier list with its search, the shown supplier's data, its articles (our
// article each one is) and its purchases from the goods receipts.
class Tfproveedores : public ProveedoresData, public ui::Screen, public Ui::Tfproveedores {
public:
    // openEntradas opens the goods-receipt screen the way the main window does.
    Tfproveedores(common::Session session, std::function<void()> openEntradas, QWidget* parent = nullptr);
    ~Tfproveedores() override;

    void tbuscarChange();
    void BtPNuevoClick();
    void btPmodificarClick();
    void BtPguardarClick();
    void BtPcancelarClick();
    void BtPborrarClick();
    void btAnuevoClick();
    void btAmodificarClick();
    void btAguardarClick();
    void btAcancelarClick();
    void btAborrarClick();
    void btALnuevoClick();
    void btALmodificarClick();
    void DBGrid2TitleClick(int column);

    common::SearchBox filtro;

protected:
    void FormShow() override;
    void FormKeyDown(ui::KeyDown& key) override;
    void FormKeyPress(ui::KeyPress& key) override;

private:
    void qproveedoresBeforeOpen();
    void proveedoresAfterInsert();
    void dsproveedoresStateChange();
    void dsartproveedorStateChange();
    void attachToList();
    void openReceipts();

    common::Session session_;
    std::function<void()> openEntradas_;
    db::Subscription proveedoresState_;
    db::Subscription artproveedorState_;
};

// The open screen, while it is open.
inline Tfproveedores* fproveedores = nullptr;

}  // namespace velmora::masters

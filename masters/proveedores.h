#pragma once

#include "ui_proveedores.h"

#include "common/RecordScreen.h"
#include "common/SearchBox.h"
#include "common/Session.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

#include <functional>

namespace velmora::masters {

// The queries of the suppliers screen.
struct ProveedoresData {
    common::Session session;
    db::Query qproveedores{session.connection, "qproveedores"};
    db::DataSource dsqproveedores{&qproveedores};
    db::Query proveedores{session.connection, "proveedores"};
    db::DataSource dsproveedores{&proveedores};
    db::Query artproveedor{session.connection, "artproveedor"};
    db::DataSource dsartproveedor{&artproveedor};
    db::Query qarticulos_propios{session.connection, "qarticulos_propios"};
    db::DataSource dsqarticulos_propios{&qarticulos_propios};
    db::Query qcompras{session.connection, "qcompras"};
    db::DataSource dsqcompras{&qcompras};
};

// "Proveedores": the supplier list with its search, the shown supplier's data, its articles (our
// article each one is) and its purchases from the goods receipts.
class Tfproveedores : public common::RecordScreen<ProveedoresData>, public Ui::Tfproveedores {
    Q_OBJECT
public:
    // openEntradas opens the goods-receipt screen the way the main window does.
    Tfproveedores(const common::Session& s, std::function<void()> openEntradas, QWidget* parent = nullptr);

public Q_SLOTS:
    void BtPNuevoClick();
    void btPmodificarClick();
    void BtPguardarClick();
    void BtPcancelarClick();
    void BtPborrarClick();

public:
    void tbuscarChange();
    void btALnuevoClick();
    void btALmodificarClick();
    void DBGrid2TitleClick(int column);

    common::SearchBox filtro;

protected:
    void FormShow() override;

private:
    void qproveedoresBeforeOpen();
    void attachToList();
    void openReceipts();

    std::function<void()> openEntradas_;
};

// The open screen, while it is open.
inline Tfproveedores* fproveedores = nullptr;

}  // namespace velmora::masters

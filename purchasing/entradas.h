#pragma once

#include "ui_entradas.h"

#include "common/RecordScreen.h"
#include "common/Session.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

#include <QString>

namespace velmora::purchasing {

// The queries of the goods-receipt screen.
struct EntradasData {
    common::Session session;
    db::Query qentradas{session.connection, "qentradas"};
    db::DataSource dsqentradas{&qentradas};
    db::Query entradas{session.connection, "entradas"};
    db::DataSource dsentradas{&entradas};
    db::Query entradas_detalle{session.connection, "entradas_detalle"};
    db::DataSource dsentradas_detalle{&entradas_detalle};
    db::Query qproveedores{session.connection, "qproveedores"};
    db::DataSource dsqproveedores{&qproveedores};
    db::Query qarticulospropios{session.connection, "qarticulospropios"};
    db::DataSource dsqarticulospropios{&qarticulospropios};
    db::Query qaux{session.connection, "qaux"};
};

// "Entradas de materiales/artículos": the receipts of every company with their search, the shown
// receipt's header and its lines (supplier's article, our article, quantity, price, VAT, lot);
// the database keeps the amounts, totals and stock. A line's lot can be traced to where it went.
class Tfentradas : public common::RecordScreen<EntradasData>, public Ui::Tfentradas {
    Q_OBJECT
public:
    explicit Tfentradas(const common::Session& s, QWidget* parent = nullptr);

public Q_SLOTS:
    void BtENuevoClick();
    void btEmodificarClick();
    void BtEguardarClick();
    void BtEcancelarClick();
    void BtEborrarClick();

public:
    void tbuscarChange();
    void Button1Click();
    void Button2Click();
    void DBGrid1TitleClick(int column);
    void DBGrid2ColExit();
    void DBGrid2KeyDown(ui::KeyDown& key);

    // "%" + the search box's text + "%" once the box changed; empty before.
    QString filtro;

protected:
    void FormShow() override;

private:
    void qentradasBeforeOpen();
    void entradas_detalleBeforePost();
    void entradas_detalleAfterPost();
    void dsentradasStateChange();
    void attachToList();
    void focusDate();
    void suppliersOfTheReceiptsCompany();
    void supplierArticleLookup();

    QString typed_;
    bool searched_ = false;
    db::Subscription entradasState_;
    db::Subscription entradasData_;
};

// The open screen, while it is open.
inline Tfentradas* fentradas = nullptr;

}  // namespace velmora::purchasing

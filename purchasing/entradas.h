#pragma once

#include "ui_entradas.h"

#include "common/Session.h"
#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

#include <QString>

namespace velmora::purchasing {

// The queries of the goods-receipt screen: built before its controls, gone after them.
struct EntradasData {
    explicit EntradasData(db::Connection& connection);

    db::Query qentradas;
    db::DataSource dsqentradas;
    db::Query entradas;
    db::DataSource dsentradas;
    db::Query entradas_detalle;
    db::DataSource dsentradas_detalle;
    db::Query qproveedores;
    db::DataSource dsqproveedores;
    db::Query qarticulospropios;
    db::DataSource dsqarticulospropios;
    db::Query qaux;
};

// "Entradas de materiales/artículos": the receipts of every company with their search, the shown
// receipt's header and its lines (supplier's article, our article, quantity, price, VAT, lot);
// the database keeps the amounts, totals and stock. A line's lot can be traced to where it went.
class Tfentradas : public EntradasData, public ui::Screen, public Ui::Tfentradas {
public:
    explicit Tfentradas(common::Session session, QWidget* parent = nullptr);
    ~Tfentradas() override;

    void tbuscarChange();
    void BtENuevoClick();
    void btEmodificarClick();
    void BtEguardarClick();
    void BtEcancelarClick();
    void BtEborrarClick();
    void Button1Click();
    void Button2Click();
    void DBGrid1TitleClick(int column);
    void DBGrid2ColExit();
    void DBGrid2KeyDown(ui::KeyDown& key);

    // "%" + the search box's text + "%" once the box changed; empty before.
    QString filtro;

protected:
    void FormShow() override;
    void FormKeyDown(ui::KeyDown& key) override;
    void FormKeyPress(ui::KeyPress& key) override;

private:
    void qentradasBeforeOpen();
    void entradas_detalleBeforePost();
    void entradas_detalleAfterPost();
    void dsentradasStateChange();
    void attachToList();
    void focusDate();
    void suppliersOfTheReceiptsCompany();
    void supplierArticleLookup();

    common::Session session_;
    QString typed_;
    bool searched_ = false;
    db::Subscription entradasState_;
    db::Subscription entradasData_;
};

// The open screen, while it is open.
inline Tfentradas* fentradas = nullptr;

}  // namespace velmora::purchasing

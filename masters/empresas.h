#pragma once

#include "common/CheckBoxColumn.h"
#include "common/Session.h"
#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

#include "ui_empresas.h"

#include <memory>

namespace velmora::masters {

// The data of the companies screen, made before its controls and gone after them. The company list
// is the data module's: its current row is the company in use.
struct EmpresasData {
    explicit EmpresasData(common::Session session);

    common::Session session;
    db::Query& qempresas;
    db::DataSource& dsqempresas;
    db::Query tempresas;  // the company shown, following the list except while it is edited
    db::DataSource dsempresa;
    db::Query tseries;    // the series of the company shown, of every company while one is added
    db::DataSource dstseries;
    db::Query qarticulocomision;
    db::DataSource dsqarticulocomision;
    db::Query qarticulotransporte;
    db::DataSource dsqarticulotransporte;
    db::Query qaux;
};

// "Datos de empresas": the companies sharing the database, the choice of the company in use, and
// each company's numbering series.
class Tfempresas : public EmpresasData, public ui::Screen, public ::Ui::fempresas {
public:
    explicit Tfempresas(common::Session session, QWidget* parent = nullptr);
    ~Tfempresas() override;

    void benuevoClick();
    void beborrarClick();
    void bemodificarClick();
    void beguardarClick();
    void becancelarClick();
    void btSNnuevoClick();
    void BTSNBORRARClick();
    void BTSNMODIFICARClick();
    void btSNguardarClick();
    void BTSNCANCELARClick();
    void DBGrid56DrawColumnCell(ui::CellPaint& cell);
    void DBGrid56CellClick(int column);

protected:
    void FormShow() override;
    void FormKeyDown(ui::KeyDown& key) override;
    void FormKeyPress(ui::KeyPress& key) override;

private:
    void bindControls();
    void dsempresaStateChange();
    void dstseriesStateChange();
    void tempresasBeforePost();
    void followCompanyList();
    void followCompany();

    common::CheckBoxColumn* porDefecto_ = nullptr;
    long long editedId_ = 0;  // the company's code when its editing began
    db::Subscription empresaState_;
    db::Subscription seriesState_;
};

// The open screen, while it is open.
inline Tfempresas* fempresas = nullptr;

}  // namespace velmora::masters

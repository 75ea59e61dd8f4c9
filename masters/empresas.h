#pragma once

#include "ui_empresas.h"

#include "common/CheckBoxColumn.h"
#include "common/RecordScreen.h"

namespace velmora::masters {

// The companies screen's own queries; its company list is the data module's, whose current row is
// the company in use.
struct EmpresasData {
    common::Session session;
    db::Query tempresas{session.connection, "tempresas"};  // the company shown, following the list but while edited
    db::DataSource dsempresa{&tempresas};
    db::Query tseries{session.connection, "tseries"};  // its series; every company's while one is added
    db::DataSource dstseries{&tseries};
    db::Query qarticulocomision{session.connection, "qarticulocomision"};
    db::DataSource dsqarticulocomision{&qarticulocomision};
    db::Query qarticulotransporte{session.connection, "qarticulotransporte"};
    db::DataSource dsqarticulotransporte{&qarticulotransporte};
};

// "Datos de empresas": the companies sharing the database, the choice of the company in use, and
// each company's numbering series.
class Tfempresas : public common::RecordScreen<EmpresasData>, public Ui::Tfempresas {
    Q_OBJECT
public:
    explicit Tfempresas(const common::Session& s, QWidget* parent = nullptr);

    void DBGrid56DrawColumnCell(ui::CellPaint& cell);
    void DBGrid56CellClick(int column);

public Q_SLOTS:
    void benuevoClick();
    void beborrarClick();
    void bemodificarClick();
    void beguardarClick();
    void becancelarClick();
    void btcertificadoClick();
    void btSNnuevoClick();
    void btSNguardarClick();
    void BTSNCANCELARClick();

protected:
    void FormShow() override;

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

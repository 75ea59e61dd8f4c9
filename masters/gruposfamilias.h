#pragma once

#include "ui_gruposfamilias.h"

#include "common/CheckBoxColumn.h"
#include "common/Session.h"
#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

namespace velmora::masters {

// The queries of the groups-and-families screen: built before its controls, gone after them.
struct GruposfamiliasData {
    explicit GruposfamiliasData(db::Connection& connection);

    db::Query qgrupos;
    db::DataSource dsgrupos;
    db::Query qfamilias;
    db::DataSource dsfamilias;
    db::Query qarticulos;
    db::DataSource dsarticulos;
    db::Query qaux;
};

// "Grupos/Familias": the article groups of every company, the families of the selected group with
// their classification flags, and the articles of the selected family. Flags toggle with one click.
class Tfgruposfamilias : public GruposfamiliasData, public ui::Screen, public Ui::Tfgruposfamilias {
public:
    explicit Tfgruposfamilias(common::Session session, QWidget* parent = nullptr);
    ~Tfgruposfamilias() override;

    void btGnuevoClick();
    void btGborrarClick();
    void btGmodificarClick();
    void btGguardarClick();
    void btGcancelarClick();
    void btFnuevoClick();
    void btFborrarClick();
    void btFmodificarClick();
    void btFguardarClick();
    void btfcancelarClick();
    void btJexcelClick();
    void DBGrid3CellClick(int column);
    void DBGrid1CellClick(int column);

protected:
    void FormShow() override;
    void FormKeyDown(ui::KeyDown& key) override;
    void FormKeyPress(ui::KeyPress& key) override;

private:
    void dsgruposStateChange();
    void dsfamiliasStateChange();
    void qgruposAfterInsert();
    void flagClicked(ui::DBGrid& grid, common::CheckBoxColumn& flags, db::Query& q, int column);

    common::Session session_;
    common::CheckBoxColumn* grupoFlags_;
    common::CheckBoxColumn* familiaFlags_;
    db::Subscription gruposState_;
    db::Subscription familiasState_;
};

// The open screen, while it is open.
inline Tfgruposfamilias* fgruposfamilias = nullptr;

}  // namespace velmora::masters

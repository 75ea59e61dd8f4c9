#pragma once

#include "ui_gruposfamilias.h"

#include "common/CheckBoxColumn.h"
#include "common/RecordScreen.h"
#include "common/Session.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

namespace velmora::masters {

// The queries of the groups-and-families screen.
struct GruposfamiliasData {
    common::Session session;
    db::Query qgrupos{session.connection, "qgrupos"};
    db::DataSource dsgrupos{&qgrupos};
    db::Query qfamilias{session.connection, "qfamilias"};
    db::DataSource dsfamilias{&qfamilias};
    db::Query qarticulos{session.connection, "qarticulos"};
    db::DataSource dsarticulos{&qarticulos};
};

// "Grupos/Familias": the article groups of every company, the families of the selected group with
// their classification flags, and the articles of the selected family. Flags toggle with one click.
class Tfgruposfamilias : public common::RecordScreen<GruposfamiliasData>, public Ui::Tfgruposfamilias {
    Q_OBJECT
public:
    explicit Tfgruposfamilias(const common::Session& s, QWidget* parent = nullptr);

public Q_SLOTS:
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

public:
    void btJexcelClick();
    void DBGrid3CellClick(int column);
    void DBGrid1CellClick(int column);

private:
    void familyActions();
    void flagClicked(ui::DBGrid& grid, common::CheckBoxColumn& flags, db::Query& q, int column);

    common::CheckBoxColumn* grupoFlags_;
    common::CheckBoxColumn* familiaFlags_;
    db::Subscription gruposState_;
    db::Subscription familiasState_;
};

// The open screen, while it is open.
inline Tfgruposfamilias* fgruposfamilias = nullptr;

}  // namespace velmora::masters

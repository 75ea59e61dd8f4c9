#pragma once

#include "ui_articulos.h"

#include "common/RecordScreen.h"
#include "common/SearchBox.h"
#include "common/Session.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <optional>

namespace velmora::masters {

// The queries of the articles screen.
struct ArticulosData {
    common::Session session;
    db::Query qarticulosfinal{session.connection, "qarticulosfinal"};  // the list
    db::DataSource dsqarticulosfinal{&qarticulosfinal};
    db::Query dtarticulosfinal{session.connection, "dtarticulosfinal"};  // the record
    db::DataSource dsarticulosfinal{&dtarticulosfinal};
    db::Query qfamilias{session.connection, "qfamilias"};
    db::DataSource dsqfamilias{&qfamilias};
    db::Query qproveedores{session.connection, "qproveedores"};
    db::DataSource dsqproveedores{&qproveedores};
    db::Query qtipoivas{session.connection, "qtipoivas"};
    db::DataSource dsqtipoivas{&qtipoivas};
    db::Query qlistadoproveedores{session.connection, "qlistadoproveedores"};  // the suppliers of the article
    db::DataSource dsqlistadoproveedores{&qlistadoproveedores};
    db::Query qcompras{session.connection, "qcompras"};  // its purchase history
    db::DataSource dsqcompras{&qcompras};
};

// "Artículos/Componentes": the articles of the company in use, searched in a list, kept in a
// record panel whose sale price, margin and profit follow each other as one of them is typed, with
// the suppliers of the article and its purchases. Opening it recomputes every article's stock.
class Tfarticulos : public common::RecordScreen<ArticulosData>, public Ui::Tfarticulos {
    Q_OBJECT
public:
    explicit Tfarticulos(const common::Session& s, QWidget* parent = nullptr);

    // The search: "%" + the typed text + "%" once the box has changed, and "Ver Todos".
    QString filtro() const { return search_.filterText(); }
    int vertodos() const { return search_.showAll() ? 1 : 0; }

public Q_SLOTS:
    void btAnuevoClick();
    void btAmodificarClick();
    void btAguardarClick();
    void btAcancelarClick();
    void btAborrarClick();

public:
    void tbuscarChange();
    void todosarticulosClick();
    void DBEdit12Change();  // "Margen(%):"
    void DBEdit22Change();  // "Pr. Venta:"
    void DBEdit8Change();   // "Benefic.(€):"

protected:
    void FormShow() override;

private:
    void refuseTakenCode();
    void bindControls();
    void qarticulosfinalBeforeOpen();
    void qarticulosfinalAfterOpen();
    void refreshList();
    void refreshLookups();  // the record and the lists its pickers show
    void detachRecord();
    void attachRecord();
    // The typed number of a price box, when the computation applies to it now.
    std::optional<double> typedPrice(const QLineEdit* box) const;

    common::SearchBox search_;
};

// The open screen, while it is open.
inline Tfarticulos* farticulos = nullptr;

}  // namespace velmora::masters

#pragma once

// Qt headers first (see platform/ui).
#include <QString>

#include "common/SearchBox.h"
#include "common/Session.h"
#include "platform/ui/Screen.h"
#include "ui_articulos.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

#include <optional>

namespace velmora::masters {

// "Artículos/Componentes": the articles of the company in use, searched in a list, kept in a
// record panel whose sale price, margin and profit follow each other as one of them is typed, with
// the suppliers of the article and its purchases. Opening it recomputes every article's stock.
class Tfarticulos : public ui::Screen, public Ui::farticulos {
    Q_OBJECT
public:
    explicit Tfarticulos(common::Session session, QWidget* parent = nullptr);
    ~Tfarticulos() override;

    db::Query qarticulosfinal;  // the list
    db::DataSource dsqarticulosfinal;
    db::Query dtarticulosfinal;  // the record
    db::DataSource dsarticulosfinal;
    db::Query qfamilias;
    db::DataSource dsqfamilias;
    db::Query qproveedores;
    db::DataSource dsqproveedores;
    db::Query qtipoivas;
    db::DataSource dsqtipoivas;
    db::Query qlistadoproveedores;  // the suppliers of the article
    db::DataSource dsqlistadoproveedores;
    db::Query qcompras;  // its purchase history
    db::DataSource dsqcompras;
    db::Query qaux;

    // The search: "%" + the typed text + "%" once the box has changed, and "Ver Todos".
    QString filtro() const { return search_.filterText(); }
    int vertodos() const { return search_.showAll() ? 1 : 0; }

    void btAnuevoClick();
    void btAmodificarClick();
    void btAguardarClick();
    void btAcancelarClick();
    void btAborrarClick();
    void tbuscarChange();
    void todosarticulosClick();
    void DBEdit12Change();  // "Margen(%):"
    void DBEdit22Change();  // "Pr. Venta:"
    void DBEdit8Change();   // "Benefic.(€):"

protected:
    void FormShow() override;
    void FormKeyDown(ui::KeyDown& key) override;
    void FormKeyPress(ui::KeyPress& key) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void bindControls();
    void qarticulosfinalBeforeOpen();
    void qarticulosfinalAfterOpen();
    void dtarticulosfinalAfterInsert();
    void dsarticulosfinalStateChange();
    void FormClose();
    void refreshList();
    void detachRecord();
    void attachRecord();
    // The typed number of a price box, when the computation applies to it now.
    std::optional<double> typedPrice(const QLineEdit* box) const;

    common::Session session_;
    common::SearchBox search_;
    db::Subscription listState_;
    db::Subscription recordState_;
};

// The open screen, while it is open.
inline Tfarticulos* farticulos = nullptr;

}  // namespace velmora::masters

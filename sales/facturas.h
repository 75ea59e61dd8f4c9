#pragma once

#include "common/Session.h"
#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

#include <memory>
#include <string>

namespace Ui {
class ffacturas;
}

namespace velmora::sales {

// "Facturas": one invoice at a time on "Detalles" (header, lines, VAT rows and the totals the
// database keeps), the invoices of every company in the list's order. The delivery-note selection
// reaches its data sets through the unit variable.
class Tffacturas : public ui::Screen {
    Q_OBJECT
public:
    explicit Tffacturas(common::Session session, QWidget* parent = nullptr);
    ~Tffacturas() override;

    // The article text last typed into a line's first column; the article list is filtered by it.
    static inline std::string filtro;

    db::Query facturas;
    db::DataSource dsfacturas;
    db::Query facturasdetalle;
    db::DataSource dsfacturasdetalle;
    db::Query qfacturasiva;
    db::DataSource dsqfacturasiva;
    db::Query qseries;
    db::DataSource dsqseries;
    db::Query qclientes;
    db::DataSource dsqclientes;
    db::Query qdestinos;
    db::DataSource dsqdestinos;
    db::Query qformaspago;
    db::DataSource dsqformaspago;
    db::Query qcuentas;
    db::DataSource dsqcuentas;
    db::Query qarticulos;
    db::DataSource dsqarticulos;
    db::Query qtipos_iva;
    // Delivery notes of the invoice's customer and series without invoice, the notes of the
    // invoice, and the lines of each.
    db::Query qalbaranes;
    db::DataSource dsqalbaranes;
    db::Query qalbaranes2;
    db::DataSource dsqalbaranes2;
    db::Query qalbaranesdetalle;
    db::Query qalbaranes2detalle;
    db::Query qaux;

    std::unique_ptr<Ui::ffacturas> ui;

    void btfnuevoClick();
    void btfborrarClick();
    void btfmodificarClick();
    void btfguardarClick();
    void btfcancelarClick();
    void btfanteriorClick();
    void btfsiguienteClick();
    void Button16Click();
    void comboseriesCloseUp();
    void comboclientesCloseUp();
    void combodestinosCloseUp();
    void DBGrid5ColExit();
    void DBGrid5KeyDown(ui::KeyDown& key);

protected:
    void FormShow() override;
    void FormKeyDown(ui::KeyDown& key) override;
    void FormKeyPress(ui::KeyPress& key) override;

private:
    void declareData();
    void bindControls();
    void wireHandlers();

    void dsfacturasDataChange();
    void dsfacturasStateChange();
    void facturasdetalleBeforePost();
    void facturasdetalleAfterPost();
    void qarticulosBeforeOpen();
    void showAccount();
    void rereadTotals();

    void reloadCustomerLists();
    void openLinesIfClosed();
    void rereadNotes();
    bool customerExempt();

    common::Session session_;
    db::Subscription stateChange_;
    db::Subscription dataChange_;
    db::Subscription accountChange_;
};

// The open screen, while it is open.
inline Tffacturas* ffacturas = nullptr;

}  // namespace velmora::sales

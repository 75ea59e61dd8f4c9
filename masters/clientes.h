#pragma once

#include "common/Session.h"
#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

#include "ui_clientes.h"

#include <functional>
#include <string>

namespace velmora::masters {

// The data of the customer screen, made before its controls and gone after them.
struct ClientesData {
    explicit ClientesData(common::Session session);

    common::Session session;
    db::Query qclientes;    // the customers of the company in use
    db::DataSource dsqclientes;
    db::Query dtclientes;   // the customer shown, following the list except while it is edited
    db::DataSource dsclientes;
    db::Query qdestinos;    // the selected customer's destinations
    db::DataSource dsqdestinos;
    db::Query dtdestinos;
    db::DataSource dsdestinos;
    db::Query qarticulos;   // the selected customer's own article codes
    db::DataSource dsqarticulos;
    db::Query dtarticulos;
    db::DataSource dsarticulos;
    db::Query qpedidos;     // the history of the customer shown
    db::DataSource dsqpedidos;
    db::Query qalbaranes;
    db::DataSource dsqalbaranes;
    db::Query qfacturas;
    db::DataSource dsqfacturas;
    db::Query qformaspago;
    db::DataSource dsqformaspago;
    db::Query qcuentas;
    db::DataSource dsqcuentas;
    db::Query qtipos_iva;
    db::DataSource dsqtipos_iva;
    db::Query qfacturasclientes;  // the invoices export, one row per invoice and VAT rate
    db::DataSource dsqfacturasclientes;
    db::Query qaux;
};

// The document screens the customer's history opens, each restricted by its record filter to the
// one document chosen. The program supplies them: they live in another folder.
struct DocumentScreens {
    std::function<void(const std::string& filter)> albaran;  // the delivery-note screen
    std::function<void(const std::string& filter)> factura;  // the invoice screen
};

// "Clientes": the customers of the company in use with their delivery destinations and their own
// codes for articles, and below them the customer's orders, delivery notes and invoices.
class Tfclientes : public ClientesData, public ui::Screen, public ::Ui::fclientes {
public:
    explicit Tfclientes(common::Session session, DocumentScreens documents = {}, QWidget* parent = nullptr);
    ~Tfclientes() override;

    void BtCNuevoClick();
    void BtCborrarClick();
    void btCmodificarClick();
    void BtCguardarClick();
    void BtCcancelarClick();
    void btDnuevoClick();
    void btDborrarClick();
    void btDmodificarClick();
    void btDguardarClick();
    void btDcancelarClick();
    void btAnuevoClick();
    void btAborrarClick();
    void btAmodificarClick();
    void btAguardarClick();
    void btAcancelarClick();
    void DBEdit19Exit();
    void todosclientesClick();
    void tbuscarChange();
    void todosdestinosClick();
    void todosarticulosClick();
    void DBGrid7DblClick();
    void DBGrid8DblClick();
    void Button1Click();

protected:
    void FormShow() override;
    void FormKeyDown(ui::KeyDown& key) override;
    void FormKeyPress(ui::KeyPress& key) override;

private:
    void bindControls();
    void wireHandlers();
    void dsclientesStateChange();
    void dsdestinosStateChange();
    void dsarticulosStateChange();
    void dtclientesBeforePost();
    void qclientesBeforeOpen();
    void followList(db::Query& record);
    void requireSavedCustomer() const;

    DocumentScreens documents_;
    std::string customerOrder_ = " order by nombre_corto asc";
    long long editedId_ = 0;  // the customer's code when its editing began
    db::Subscription clienteState_;
    db::Subscription destinoState_;
    db::Subscription articuloState_;
};

// The open screen, while it is open.
inline Tfclientes* fclientes = nullptr;

}  // namespace velmora::masters

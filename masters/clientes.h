#pragma once

#include "ui_clientes.h"

#include "common/RecordScreen.h"

#include <functional>
#include <string>

namespace velmora::masters {

// The customer screen's queries.
struct ClientesData {
    common::Session session;
    db::Query qclientes{session.connection, "qclientes"};  // the customers of the company in use
    db::DataSource dsqclientes{&qclientes};
    db::Query dtclientes{session.connection, "dtclientes"};  // the one shown, following the list but while edited
    db::DataSource dsclientes{&dtclientes};
    db::Query qdestinos{session.connection, "qdestinos"};  // the selected customer's destinations
    db::DataSource dsqdestinos{&qdestinos};
    db::Query dtdestinos{session.connection, "dtdestinos"};
    db::DataSource dsdestinos{&dtdestinos};
    db::Query qarticulos{session.connection, "qarticulos"};  // the selected customer's own article codes
    db::DataSource dsqarticulos{&qarticulos};
    db::Query dtarticulos{session.connection, "dtarticulos"};
    db::DataSource dsarticulos{&dtarticulos};
    db::Query qpedidos{session.connection, "qpedidos"};  // the history of the customer shown
    db::DataSource dsqpedidos{&qpedidos};
    db::Query qalbaranes{session.connection, "qalbaranes"};
    db::DataSource dsqalbaranes{&qalbaranes};
    db::Query qfacturas{session.connection, "qfacturas"};
    db::DataSource dsqfacturas{&qfacturas};
    db::Query qformaspago{session.connection, "qformaspago"};
    db::DataSource dsqformaspago{&qformaspago};
    db::Query qcuentas{session.connection, "qcuentas"};
    db::DataSource dsqcuentas{&qcuentas};
    db::Query qtipos_iva{session.connection, "qtipos_iva"};
    db::DataSource dsqtipos_iva{&qtipos_iva};
    db::Query qfacturasclientes{session.connection, "qfacturasclientes"};  // the invoices export
    db::DataSource dsqfacturasclientes{&qfacturasclientes};
};

// The document screens the customer's history opens, each restricted by its record filter to the
// one document chosen. The program supplies them: they live in another folder.
struct DocumentScreens {
    std::function<void(const std::string& filter)> albaran;  // the delivery-note screen
    std::function<void(const std::string& filter)> factura;  // the invoice screen
};

// "Clientes": the customers of the company in use with their delivery destinations and their own
// codes for articles, and below them the customer's orders, delivery notes and invoices.
class Tfclientes : public common::RecordScreen<ClientesData>, public Ui::Tfclientes {
    Q_OBJECT
public:
    explicit Tfclientes(const common::Session& s, DocumentScreens documents = {}, QWidget* parent = nullptr);

    void DBEdit19Exit();
    void todosclientesClick();
    void tbuscarChange();
    void todosdestinosClick();
    void todosarticulosClick();
    void DBGrid7DblClick();
    void DBGrid8DblClick();
    void Button1Click();

public Q_SLOTS:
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
    void btAmodificarClick();
    void btAguardarClick();
    void btAcancelarClick();

protected:
    void FormShow() override;

private:
    void bindControls();
    void wireHandlers();
    void dsclientesStateChange();
    void showAccount();
    void dtclientesBeforePost();
    void qclientesBeforeOpen();
    void followList(db::Query& record);
    void requireSavedCustomer() const;

    DocumentScreens documents_;
    std::string customerOrder_ = " order by nombre_corto asc";
    long long editedId_ = 0;  // the customer's code when its editing began
    std::string editedDestination_;  // the destination's code when its editing began
    void refuseWhileDestinationNamed(const QString& what, const std::string& code);
    db::Subscription clienteState_;
    db::Subscription customerChange_;
    db::Subscription accountListChange_;
};

// The open screen, while it is open.
inline Tfclientes* fclientes = nullptr;

}  // namespace velmora::masters

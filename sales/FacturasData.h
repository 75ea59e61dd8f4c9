#pragma once

#include "common/Session.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace velmora::sales {

// The invoice screen's data: every query with its data source, its first statement and its links,
// built before the screen's controls and destroyed after them. None is restricted to the company
// in use; new invoices take it.
struct FacturasData {
    explicit FacturasData(common::Session session);

    common::Session session;

    // The whole list, as the screen opens on it; the listing and a customer's documents narrow it.
    const std::string listStatement;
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

    // "Listado": totals per customer, the invoices with their VAT rows for the workbook, and the
    // customer and destination choices.
    db::Query facturasacumuladas{session.connection, "facturasacumuladas"};
    db::DataSource dsfacturasacumuladas{&facturasacumuladas};
    db::Query qfacturasclientes{session.connection, "qfacturasclientes"};
    db::DataSource dsqfacturasclientes{&qfacturasclientes};
    db::Query listaclientes{session.connection, "listaclientes"};
    db::DataSource dslistaclientes{&listaclientes};
    db::Query listadestinos{session.connection, "listadestinos"};
    db::DataSource dslistadestinos{&listadestinos};

};

}  // namespace velmora::sales

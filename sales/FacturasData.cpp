/*
 * Builds the invoice screen's queries, their statements and their master-detail links; nothing
 * here opens a query. The invoice list is ordered by series, with the newest number first within
 * each. The lines and VAT rows follow the current invoice by company, series and number. The VAT
 * type follows the current article. Two note queries follow the invoice's company, customer and
 * series, and each has its own lines query.
 */
#include "FacturasData.h"

#include "platform/db/Connection.h"

#include <string>

namespace velmora::sales {

namespace {
// In the order of the index made for it, when the database has it (one made before it does not),
// so the first invoices arrive without the server sorting every invoice first.
std::string wholeList(db::Connection& c)
{
    // The server is asked each time this is built; a database without the index gets the same
    // order without the hint.
    const bool listIndex = c.scalar("show index from facturas where key_name='facturas_lista'").has_value();
    return std::string("select * from facturas ") + (listIndex ? "force index for order by (facturas_lista) " : "") +
           "order by serie, id desc";
}
}  // namespace

// Members are built in declaration order, so session exists before the listing queries' default
// initializers read session.connection.
FacturasData::FacturasData(common::Session s)
    : session(s),
      listStatement(wholeList(s.connection)),
      facturas(s.connection, "facturas"),
      dsfacturas(&facturas),
      facturasdetalle(s.connection, "facturasdetalle"),
      dsfacturasdetalle(&facturasdetalle),
      qfacturasiva(s.connection, "qfacturasiva"),
      dsqfacturasiva(&qfacturasiva),
      qseries(s.connection, "qseries"),
      dsqseries(&qseries),
      qclientes(s.connection, "qclientes"),
      dsqclientes(&qclientes),
      qdestinos(s.connection, "qdestinos"),
      dsqdestinos(&qdestinos),
      qformaspago(s.connection, "qformaspago"),
      dsqformaspago(&qformaspago),
      qcuentas(s.connection, "qcuentas"),
      dsqcuentas(&qcuentas),
      qarticulos(s.connection, "qarticulos"),
      dsqarticulos(&qarticulos),
      qtipos_iva(s.connection, "qtipos_iva"),
      qalbaranes(s.connection, "qalbaranes"),
      dsqalbaranes(&qalbaranes),
      qalbaranes2(s.connection, "qalbaranes2"),
      dsqalbaranes2(&qalbaranes2),
      qalbaranesdetalle(s.connection, "qalbaranesdetalle"),
      qalbaranes2detalle(s.connection, "qalbaranes2detalle"),
      qaux(s.connection, "qaux")
{
    facturas.setSql(listStatement);
    facturasdetalle.setSql("select * from facturas_detalles");
    // The invoice's master fields and the lines' matching columns are paired by position, so id
    // matches idfactura.
    facturasdetalle.setMaster(dsfacturas, "idempresa;serie;id", "idempresa;serie;idfactura");
    qfacturasiva.setSql("select * from facturas_iva order by tipo ");
    qfacturasiva.setMaster(dsfacturas, "idempresa;serie;id", "ide;serie;idfactura");
    qseries.setSql("select * from series_numericas order by id desc");
    qclientes.setSql("select * from clientes order by nombre");
    qdestinos.setSql("select * from clientes_destinos order by descripcion");
    qformaspago.setSql("select * from formas_pago order by descripcion");
    qcuentas.setSql("select * from cuentas_bancarias order by banco");
    qarticulos.setSql("select * from articulosf where activo=1 and facturable=1 order by descripcion");
    qtipos_iva.setSql("select * from tipos_iva");
    // tipos_iva follows the current article: the article's tipoiva picks the VAT type row by its
    // id.
    qtipos_iva.setMaster(dsqarticulos, "tipoiva", "id");

    // Notes still waiting for an invoice, newest first.
    qalbaranes.setSql("select * from albaranes where idfactura is null order by id desc");
    qalbaranes.setMaster(dsfacturas, "idempresa;idcliente;serie", "Idempresa;idcliente;serie");
    // Notes already invoiced; the idfactura test keeps them apart from the pending ones.
    qalbaranes2.setSql("select * from albaranes where idfactura is not null order by serie desc, id desc");
    qalbaranes2.setMaster(dsfacturas, "idempresa;idcliente;serie", "Idempresa;idcliente;serie");
    qalbaranesdetalle.setSql("select * from albaranes_detalles order by id");
    // Each note query has its own lines query, which follows that query's current note.
    qalbaranesdetalle.setMaster(dsqalbaranes, "idempresa;serie;id", "idempresa;serie;idalbaran");
    qalbaranes2detalle.setSql("select * from albaranes_detalles order by id");
    qalbaranes2detalle.setMaster(dsqalbaranes2, "idempresa;serie;id", "idempresa;serie;idalbaran");}

}  // namespace velmora::sales

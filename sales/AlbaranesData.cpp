/*
 * Builds the delivery-note screen's queries. Each gets its connection and table name, then its
 * starting statement, read-only flag and master link, and none is opened here. The details and the
 * VAT summary follow the current note through dsalbaranes, and the VAT types follow the current
 * article through dsqarticulos. The article statement is built from the shared filtro, so it
 * repeats the last text typed.
 */
#include "AlbaranesData.h"

#include "ArticleLookup.h"

#include "platform/db/Connection.h"

namespace velmora::sales {

AlbaranesData::AlbaranesData(common::Session s)
    : session(s),
      albaranes(s.connection, "albaranes"),
      albaranesdetalle(s.connection, "albaranesdetalle"),
      qalbaranesiva(s.connection, "qalbaranesiva"),
      qseries(s.connection, "qseries"),
      qseries2(s.connection, "qseries2"),
      qclientes(s.connection, "qclientes"),
      qdestinos(s.connection, "qdestinos"),
      qformaspago(s.connection, "qformaspago"),
      qcuentas(s.connection, "qcuentas"),
      qarticulos(s.connection, "qarticulos"),
      qtipos_iva(s.connection, "qtipos_iva"),
      qalbaranesclientes(s.connection, "qalbaranesclientes"),
      qaux(s.connection, "qaux")
{
    // Only sets the notes statement, from a default series; the query stays closed until the
    // screen opens it.
    readSeries({});
    albaranesdetalle.setSql("select * from albaranes_detalles");
    // A detail row belongs to a note when its idempresa, serie and idalbaran equal the note's
    // idempresa, serie and id.
    albaranesdetalle.setMaster(dsalbaranes, "idempresa;serie;id", "idempresa;serie;idalbaran");
    qalbaranesiva.setSql("select * from albaranes_iva order by tipo desc");
    qalbaranesiva.setMaster(dsalbaranes, "idempresa;id;serie", "ide;idalbaran;serie");
    qalbaranesiva.setReadOnly(true);
    qseries.setSql("select * from series_numericas order by activo desc,fechainicio desc,id ");
    qseries2.setSql("select * from series_numericas order by activo desc,fechainicio desc,id ");
    qclientes.setSql("select * from clientes order by nombre");
    qdestinos.setSql("select * from clientes_destinos order by descripcion");
    qformaspago.setSql("select * from formas_pago order by descripcion");
    qcuentas.setSql("select * from cuentas_bancarias order by banco");
    qcuentas.setReadOnly(true);
    buildArticleStatement();
    qtipos_iva.setSql("select * from tipos_iva");
    qtipos_iva.setReadOnly(true);
    qtipos_iva.setMaster(dsqarticulos, "tipoiva", "id");
    qalbaranesclientes.setReadOnly(true);
}

std::string AlbaranesData::seriesStatement(const std::string& serie) const
{
    // Without the hint the server sorts the whole series before the first note arrives: with the
    // series' index the list shows at once, however long it is.
    return "select * from albaranes force index for order by (albaranes_serie) where serie=" +
           session.connection.quote(serie) + " order by serie desc,id desc";
}

void AlbaranesData::readSeries(const std::string& serie)
{
    // Closed first so that the new statement applies at the next open; the query is left closed.
    albaranes.close();
    albaranes.setSql(seriesStatement(serie));
}

void AlbaranesData::buildArticleStatement()
{
    articleFilter(qarticulos, filtro);
}

}  // namespace velmora::sales

/*
 * Builds the SQL text behind the traceability window, for two directions. Forward, the caller
 * appends the head and then the where part to make one select of the weighings that used a
 * received lot, together with their order, customer and destination. The receipt's supplier,
 * document, code and lot come from the caller and go into the select as quoted literals. Backward,
 * a single statement starts from a delivery note's key and left-joins back to the receipts and
 * suppliers of the materials used. Every text value goes through connection.quote, and company ids
 * go in as numbers turned to text.
 */
#include "Traceability.h"

#include "platform/db/Connection.h"

namespace velmora::purchasing {

// The four receipt values are constants written into the select list, not columns read from a
// table. The comma-separated from list has no join conditions of its own: they are all in
// forwardStatementWhere, so the head is not a complete statement without it.
std::string forwardStatementHead(const db::Connection& connection, const ReceivedLot& lot)
{
    return "select " + connection.quote(lot.proveedor) + " as proveedor," + connection.quote(lot.documento) +
           " as documento," + connection.quote(lot.codigo) + " as codigo," + connection.quote(lot.lote) +
           " as lote,ea.id,ea.idea,ea.fecha,p.iddestino,ea.origen,ea.idorigen,ea.parcela,ea.lotes_detalle,"
           "ea.idalbaran,c.nombre,p.pedidocliente,cd.descripcion as destino  from ea_pesadas ea,pedidos p,clientes c,"
           "clientes_destinos cd";
}

std::string forwardStatementWhere(const db::Connection& connection, const ReceivedLot& lot)
{
    const std::string company = std::to_string(lot.idempresa);
    // These are inner joins, so a weighing whose order, customer or destination row is missing
    // drops out of the list. For example, lot 'L1', code 'A7' and company 3 keep the weighings
    // that have a material of lot 'L1' whose article is the active or inactive articulosf row
    // coded 'A7' in company 3.
    return " where c.idempresa=cd.idempresa and c.id=cd.idcliente and cd.codigo=p.iddestino and ea.idempresa=p.ide"
           " and ea.pedidocliente=p.id and p.idcliente=c.id and c.idempresa=ea.idempresa and ea.idempresa=" +
           company + " and ea.id in (select DISTINCT(idea) from ea_materiales where lote=" +
           connection.quote(lot.lote) + " and idaf in (select id from articulosf where codigo=" +
           connection.quote(lot.codigo) + " and idempresa=" + company + ")) order by ea.id";
}

// The delivery note is matched by the text key serie + "/" + id: serie "A" with id 15 gives
// ea.idalbaran='A/15'. The order by keeps each weighing's rows together, sorted by article code,
// lot and document.
std::string backwardStatement(const db::Connection& connection, const DeliveryNote& note)
{
    const std::string company = std::to_string(note.idempresa);
    // A lot received twice (two receipts, or two lines of one) gives a row for each receipt.
    return "select distinct coalesce(pr.nombre_corto,'') as proveedor,coalesce(e.documento,'') as documento,"
           "a.codigo,m.lote,ea.id,ea.idea,ea.fecha,p.iddestino,ea.origen,ea.idorigen,ea.parcela,ea.lotes_detalle,"
           "ea.idalbaran,c.nombre,p.pedidocliente,cd.descripcion as destino"
           " from ea_pesadas ea"
           " join ea_materiales m on m.idea=ea.id"
           " join articulosf a on a.idempresa=ea.idempresa and a.id=m.idaf"
           " left join entradas_detalle ed on ed.idempresa=ea.idempresa and ed.id_propio=a.codigo and ed.lote=m.lote"
           " left join entradas e on e.idempresa=ed.idempresa and e.id=ed.identrada"
           " left join proveedores pr on pr.Idempresa=e.idempresa and pr.id=e.idproveedor"
           " left join pedidos p on p.ide=ea.idempresa and p.id=ea.pedidocliente"
           " left join clientes c on c.idempresa=ea.idempresa and c.id=p.idcliente"
           " left join clientes_destinos cd on cd.idempresa=c.idempresa and cd.idcliente=c.id and cd.codigo=p.iddestino"
           " where ea.idempresa=" + company + " and ea.idalbaran=" +
           connection.quote(note.serie + "/" + std::to_string(note.id)) + " order by ea.id,a.codigo,m.lote,e.documento";
}

}  // namespace velmora::purchasing

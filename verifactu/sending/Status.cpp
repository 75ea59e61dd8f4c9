/*
 * Reports where an invoice stands with the agency, for the user. invoiceSending reads the
 * invoice's latest record and the latest message that answered it. answerText turns that into
 * Spanish text, using stateCaption for the sending state.
 */
#include "Status.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlNumber.h"

namespace velmora::verifactu::sending {

namespace {
std::string field(const db::Result& r, int column)
{
    return r.isNull(column) ? std::string() : std::string(r.text(column));
}
}  // namespace

InvoiceSending invoiceSending(db::Connection& c, const InvoiceKey& k)
{
    InvoiceSending s;
    // The join keeps only answered rows, then takes the newest record and its newest answering
    // message. A record never answered gives empty agency fields and envio 0.
    db::Result r = c.select(
        "select r.id, r.tipo_registro, r.estado_envio, a.estado_registro, a.codigo_error, a.descripcion_error, a.idenvio "
        "from registros_facturacion r left join verifactu_envios_registros a on a.idregistro=r.id "
        "and a.estado_registro is not null where r.idempresa=" + db::sqlNumber(k.empresa) + " and r.serie=" +
        c.quote(k.serie) + " and r.idfactura=" + db::sqlNumber(k.id) + " order by r.id desc, a.idenvio desc limit 1");
    // With no record, registro stays 0, and answerText reports that the invoice has none.
    if (!r.next())
        return s;
    s.registro = std::stoll(field(r, 0));
    s.tipoRegistro = field(r, 1);
    s.estado = field(r, 2);
    s.estadoAgencia = field(r, 3);
    if (!r.isNull(4))
        s.codigoError = std::stoi(field(r, 4));
    s.descripcionError = field(r, 5);
    s.envio = r.isNull(6) ? 0 : std::stoll(field(r, 6));
    return s;
}

std::string stateCaption(const std::string& estado)
{
    if (estado == "pendiente")
        return "Pendiente de envío";
    if (estado == "enviado")
        return "Enviado";
    if (estado == "errores")
        return "Aceptado con errores";
    if (estado == "rechazado")
        return "Rechazado";
    // Unknown states are shown unchanged.
    return estado;
}

std::string answerText(const InvoiceSending& s)
{
    if (s.registro == 0)
        return "La factura no tiene registro de facturación.";
    std::string text = stateCaption(s.estado);
    // For a pending record, the agency's fields are not shown.
    if (s.estado == "pendiente")
        return text + ": la Agencia Tributaria no ha respondido todavía.";
    if (!s.estadoAgencia.empty())
        text += " (respuesta de la Agencia Tributaria: " + s.estadoAgencia + ")";
    if (s.codigoError)
        text += "\nError " + std::to_string(*s.codigoError) + ": " + s.descripcionError;
    return text;
}

}  // namespace velmora::verifactu::sending

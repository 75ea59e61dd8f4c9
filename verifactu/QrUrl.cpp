/*
 * Builds the verification address printed as a QR code on an issued invoice. qrServiceAddress
 * picks the agency endpoint, and an environment variable can override it. qrUrl appends the four
 * query values, each percent-encoded by a local helper. invoiceQrUrl reads those values from the
 * invoice's newest alta record and its company's test flag, then feeds them through the other two.
 */
#include "QrUrl.h"

#include "Formats.h"
#include "Issuing.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlNumber.h"

#include <cstdio>
#include <cstdlib>

namespace velmora::verifactu {

namespace {

// Encodes byte by byte, so a UTF-8 character becomes one escape per byte: "A 1/é" gives
// "A%201%2F%C3%A9".
std::string percentEncoded(const std::string& value)
{
    std::string out;
    for (const unsigned char ch : value) {
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' ||
            ch == '_' || ch == '.' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            // Room for the percent sign, two uppercase hex digits and the terminating null.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            out += hex;
        }
    }
    return out;
}

}  // namespace

std::string qrServiceAddress(bool testEnvironment)
{
    const char* own = std::getenv(testEnvironment ? "VELMORA_VERIFACTU_QR_PRUEBAS" : "VELMORA_VERIFACTU_QR_PRODUCCION");
    // An unset or empty variable falls back to the built-in address.
    if (own && *own)
        return own;
    return testEnvironment ? "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR"
                           : "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR";
}

std::string qrUrl(const std::string& service, const std::string& nif, const std::string& numSerie,
                  const std::string& fecha, const std::string& importe)
{
    return service + "?nif=" + percentEncoded(nif) + "&numserie=" + percentEncoded(numSerie) +
           "&fecha=" + percentEncoded(fecha) + "&importe=" + percentEncoded(importe);
}

std::string invoiceQrUrl(db::Connection& c, const InvoiceKey& k)
{
    db::Result r = c.select(
        "select r.idemisor, r.numserie, r.fecha_expedicion, r.importe_total, e.verifactu_pruebas "
        "from registros_facturacion r join empresas e on e.id=r.idempresa where r.idempresa=" +
        db::sqlNumber(k.empresa) + " and r.serie=" + c.quote(k.serie) + " and r.idfactura=" + db::sqlNumber(k.id) +
        " and r.tipo_registro='alta' order by r.id desc limit 1");
    // Without an alta record the caller gets an empty address.
    if (!r.next())
        return {};
    // The stored date is rewritten by dateText; if it does not parse, fecha is sent empty.
    const auto fecha = db::Date::parse(r.text(2));
    // Any test flag other than "0" selects the test service.
    return qrUrl(qrServiceAddress(r.text(4) != "0"), std::string(r.text(0)), std::string(r.text(1)),
                 fecha ? dateText(*fecha) : std::string(), std::string(r.text(3)));
}

}  // namespace velmora::verifactu

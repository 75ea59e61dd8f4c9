#pragma once

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu {

struct InvoiceKey;

// Where the agency checks an invoice issued under VERI*FACTU: its production and its test
// service. VELMORA_VERIFACTU_QR_PRODUCCION and VELMORA_VERIFACTU_QR_PRUEBAS replace them (an
// address the agency moves, a local test server).
std::string qrServiceAddress(bool testEnvironment);

// The verification address the QR code carries: the service, then nif, numserie, fecha
// (dd-mm-aaaa) and importe, each value percent-encoded (UTF-8; only letters, digits and - _ . ~
// stay as they are).
std::string qrUrl(const std::string& serviceAddress, const std::string& nif, const std::string& numSerie,
                  const std::string& fecha, const std::string& importe);

// The address for an issued invoice, from its alta record (the company's test setting chooses the
// service); empty when the invoice has no alta record (not issued, or a company out of the mode).
std::string invoiceQrUrl(db::Connection& connection, const InvoiceKey& invoice);

}  // namespace velmora::verifactu

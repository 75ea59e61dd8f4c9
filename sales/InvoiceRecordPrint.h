#pragma once

// What VERI*FACTU adds to a printed invoice: the agency's QR with its legend, the "ANULADA" mark
// of a cancelled invoice and, on a rectifying invoice, the invoice it rectifies.

#include "DocumentPrint.h"

namespace velmora::report {
class Report;
}

namespace velmora::sales {

// Sets QRVERIFACTU, VERIFACTU, ANULADA and RECTIFICA; each is empty when it does not apply (an
// invoice not issued, a company out of the mode), so such an invoice prints as before.
void setInvoiceRecordVariables(report::Report& report, db::Connection& connection, const DocumentKey& key);

// The text of RECTIFICA: "Rectifica la factura A / 1 de 05/03/2026 (R1, por diferencias)".
QString rectifiedInvoiceText(const std::string& rectifiedNumber, const QString& rectifiedDate, const std::string& type,
                             const std::string& method);

}  // namespace velmora::sales

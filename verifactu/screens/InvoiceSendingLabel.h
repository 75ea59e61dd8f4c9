#pragma once

#include "verifactu/Issuing.h"

class QLabel;

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu::screens {

// Beside an issued invoice's state label, where it stands with the agency: "Envío: Pendiente de
// envío", "Enviado", "Aceptado con errores", "Rechazado"; clicking it shows the agency's answer.
// The label ("labelenvio") is made beside `anchor` the first time; hidden when `shown` is false.
void showInvoiceSending(QLabel* anchor, db::Connection& connection, const InvoiceKey& invoice, bool shown);

}  // namespace velmora::verifactu::screens

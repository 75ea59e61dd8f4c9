#pragma once

#include "verifactu/Issuing.h"

#include <optional>
#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::verifactu::sending {

// Where an invoice stands with the agency: its latest record and the agency's word on it.
struct InvoiceSending {
    long long registro = 0;  // 0: the invoice has no record
    std::string tipoRegistro;
    std::string estado;  // pendiente, enviado, errores, rechazado
    std::string estadoAgencia;  // Correcto, AceptadoConErrores, Incorrecto; empty before an answer
    std::optional<int> codigoError;
    std::string descripcionError;
    long long envio = 0;  // the message that carried it and got the answer
};

InvoiceSending invoiceSending(db::Connection& connection, const InvoiceKey& invoice);

// What the user reads for a sending state: "Pendiente de envío", "Enviado", "Aceptado con errores",
// "Rechazado".
std::string stateCaption(const std::string& estado);

// The agency's answer to the record in words: its state and, when there is one, its error code and
// text as the agency gave them.
std::string answerText(const InvoiceSending& sending);

}  // namespace velmora::verifactu::sending

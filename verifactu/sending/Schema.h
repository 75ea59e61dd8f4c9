#pragma once

#include <string>

namespace velmora::verifactu::sending {

// Checks a message against the agency's schemas (shipped inside the program) before it leaves.
// Takes the SOAP envelope or the bare RegFactuSistemaFacturacion document; answers an empty text
// when it conforms, or what libxml2 found wrong, line by line.
std::string schemaErrors(const std::string& message);

}  // namespace velmora::verifactu::sending

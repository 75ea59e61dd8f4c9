#pragma once

#include <string>

namespace velmora::verifactu {

// How a record names the invoice's recipient: a Spanish tax id (NIF), or another id (IDOtro) with
// its country and the agency's id type.
struct RecipientId {
    std::string nif;         // the Spanish tax id; empty when the recipient has another id
    std::string codigoPais;  // IDOtro: ISO 3166 country, when the id says it
    std::string idType;      // IDOtro: "02" NIF-IVA (an EU VAT number), "06" another document
    std::string id;          // IDOtro: the id, at most 20 characters
    bool empty() const { return nif.empty() && id.empty(); }
};

// The recipient's id as the customer's tax-id box holds it (blanks, dots and dashes are dropped,
// letters made capitals): nine characters are a Spanish tax id, also after "ES"; a number starting
// with another EU state's VAT prefix (FR, DE, EL…) is that state's VAT number; anything else is
// another document of an unknown country.
RecipientId recipientId(const std::string& taxId);

}  // namespace velmora::verifactu

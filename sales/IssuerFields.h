#pragma once

// The issuing company as a printed document shows it: its record's fields joined to the document
// row, so a template prints the letterhead of whichever company the document belongs to.

#include "DocumentPrint.h"

#include <string>

namespace velmora::sales {

// The statement of a document's report data set: every column of `table` (facturas, albaranes)
// for the one document, plus the company's nomempresa, cifempresa, direccionempresa,
// codpostempresa, poblacionempresa, provinciaempresa, telefonoempresa, faxempresa, emailempresa
// and rsanitarioempresa (empty texts when the company has none).
std::string documentWithIssuerStatement(db::Connection& connection, const std::string& table, const DocumentKey& key);

}  // namespace velmora::sales

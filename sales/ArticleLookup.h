#pragma once

#include <string>

namespace velmora::db {
class Query;
}

namespace velmora::sales {

// The statement of a document screen's article list (qarticulosBeforeOpen): the active, invoiceable
// articles whose description or code contains `filtro`, by description. The text is matched as
// typed, quotes and wildcards included.
void articleFilter(db::Query& qarticulos, const std::string& filtro);

// What a code typed into a line's first column fills in (its ColExit): `qarticulos`, whose
// BeforeOpen filters by the typed text, is opened again; the line gets the description of the
// first matching article and the rate of its VAT type (`qtipos_iva` follows `qarticulos`), 0 for a
// customer exempt from VAT. The code stays as typed. False, changing nothing, when none matches.
bool fillFromTypedArticle(db::Query& line, db::Query& qarticulos, db::Query& qtipos_iva, bool customerExempt);

}  // namespace velmora::sales

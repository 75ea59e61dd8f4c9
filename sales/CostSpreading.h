#pragma once

#include <string>

namespace velmora::db {
class Connection;
class Query;
}  // namespace velmora::db

namespace velmora::sales {

// Whose lines the costs are spread over.
enum class CostDocument { Note, Invoice };

// Spreads a document's transport cost over its lines that carry a lot, in proportion to their
// quantity, and its commission percent over every line's total, into the lines' cost columns. The
// commission and transport lines (the document company's articles for them) get neither, nor do
// lines without an article; a company without such an article simply excludes nothing. A
// transport cost of 0, or no quantity with a lot, leaves the earlier transport shares in place;
// the commission is always rewritten. One transaction (joining the caller's, if any).
void spreadCosts(db::Connection& connection, CostDocument document, long long company, const std::string& serie,
                 long long number, double transportCost, double commissionPercent);

inline void spreadNoteCosts(db::Connection& connection, long long company, const std::string& serie, long long note,
                            double transportCost, double commissionPercent)
{
    spreadCosts(connection, CostDocument::Note, company, serie, note, transportCost, commissionPercent);
}

// Saves the delivery note being edited and spreads its costs (as saved, under its key as saved) as
// one transaction. When the spreading fails the save is undone too and the note is read again.
void postEditedNote(db::Query& albaranes);

}  // namespace velmora::sales

#pragma once

#include <optional>
#include <string>

namespace velmora::db {
class Connection;
class Query;
}  // namespace velmora::db

namespace velmora::sales {

// The next delivery-note number of a company's series as the counter holds it now; nothing when
// the company has no such series.
std::optional<long long> nextNoteNumber(db::Connection& connection, long long company, const std::string& serie);

// Saves the note being added and advances its series counter as one step, holding the counter's
// row locked so two PCs saving at once take turns. A note still carrying the number its series
// proposed takes the counter's number as it is now, past any number a note already holds, so
// two PCs never get the same one; a number the user typed instead is kept. The counter ends one
// past the number taken, or one past what it held when the number was typed. A refused save
// leaves the counter and the note's record as they were.
void postNewNote(db::Query& albaranes, std::optional<long long> proposedNumber);

}  // namespace velmora::sales

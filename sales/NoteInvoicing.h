#pragma once

#include <string>

namespace velmora::db {
class Connection;
}

namespace velmora::sales {

// A delivery note as an invoice knows it: company, series and number.
struct NoteKey {
    long long company = 0;
    std::string serie;
    long long id = 0;
};

// "Facturar": the note becomes a new invoice of its company and series, numbered from the series
// counter, with today's date, the note's customer, destination and observations, one heading line
// and a copy of every line of the note (amounts as stored, with the note's number). One
// transaction under the counter's row lock: the counter advances past the number taken, a number
// another invoice already holds is skipped, and the note is marked only while it is not invoiced
// yet, so two PCs can neither number two invoices alike nor invoice one note twice; the second is
// told, and nothing of its attempt stays. Answers the new invoice's number.
long long invoiceNote(db::Connection& connection, const NoteKey& note);

// The dialog's add: the note (of the invoice's company and series, not invoiced yet) goes into the
// stored invoice `invoice`: its observations (if any) are appended to the invoice's after a blank, it gets a
// heading line and copies of its lines, and it is marked as invoiced by it. One transaction; the
// counter is not touched.
void addNoteToInvoice(db::Connection& connection, const NoteKey& note, long long invoice);

// The dialog's remove: the note leaves its invoice with the lines it brought (those carrying its
// number) and its heading line; other notes' lines stay whatever their article. The note is
// released, and the text its adding appended to the observations is taken off them when they
// still end with exactly that. One transaction.
void takeNoteOutOfInvoice(db::Connection& connection, const NoteKey& note);

// The text of the heading line a note gets in an invoice.
std::string noteHeading(long long note, const std::string& sqlDate);

}  // namespace velmora::sales

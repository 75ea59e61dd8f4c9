#pragma once

#include "NoteInvoicing.h"

namespace velmora::db {
class Connection;
}

namespace velmora::sales {

enum class NoteDeletion { Deleted, Invoiced, Gone };

// "Borrar" on a delivery note: deleted only while it is not invoiced, asked of its row under a
// lock, so a note another PC invoices meanwhile is never deleted (Invoiced; nothing changes) and
// one already deleted is told as Gone. One unit of work: a collision with another PC's write runs
// it again. The database deletes the note's lines and VAT rows with it.
NoteDeletion deleteNote(db::Connection& connection, const NoteKey& note);

}  // namespace velmora::sales

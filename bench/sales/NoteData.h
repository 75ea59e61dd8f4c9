#pragma once

#include "platform/db/ConnectionSettings.h"

#include <string>

namespace velmora::bench {

// A database of the program's schema with one series "A" of 200,000 delivery notes of five lines
// each (times VELMORA_BENCH_SCALE), with the totals and VAT rows the database keeps, of one company
// with 2,000 customers. Each scale has a database of its own.
struct NoteScale {
    long notes;
    std::string database() const;
};

NoteScale noteScale();
db::ConnectionSettings noteSettings();

// Makes the database unless an earlier finished run left it.
void prepareNoteData();

// The list the screen shows, as it states it.
inline const char* const noteListSql =
    "select * from albaranes force index for order by (albaranes_serie) where serie='A' order by serie desc,id desc";

}  // namespace velmora::bench

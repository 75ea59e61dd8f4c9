#pragma once

#include "FieldType.h"
#include "RowStore.h"
#include "Value.h"

namespace velmora::db {

struct LocateOptions {
    bool caseInsensitive = false;  // case and the accents of Latin letters ignored, as the server does
    bool partialKey = false;       // the field's text starts with the value's
};

// The typed value of a cell of a column of `type`: whole numbers, real numbers and dates as such;
// everything else (and a number the column cannot read) as text.
Value typedValue(FieldType type, const CellView& cell);

// Whether a cell holds a wanted value, compared by the column's type: numbers as numbers (text that
// reads as a number with either decimal mark too), dates as dates (typed "dd/mm/yyyy" too), text as
// text. NULL matches only NULL.
bool cellMatches(FieldType type, const CellView& cell, const Value& wanted, const LocateOptions& options);

}  // namespace velmora::db

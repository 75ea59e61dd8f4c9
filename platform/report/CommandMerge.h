#pragma once

#include "LaidOutDocument.h"

namespace velmora::report {

// Table-like templates draw each cell's frame: neighbouring cells and consecutive rows repeat
// the same border piece by piece, and a shaded row is a run of equal fills. Joins touching
// collinear lines with the same pen (drawn where the last piece was, so above every fill they
// crossed) and touching fills of one colour on one row (drawn where the first was, so under
// every text). The page looks the same; it is drawn and stored far faster.
void mergeCommands(LaidOutPage& page);

}  // namespace velmora::report

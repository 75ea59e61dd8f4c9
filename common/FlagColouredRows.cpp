#include "FlagColouredRows.h"

#include "platform/ui/CellPaint.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace velmora::common {

void flagColouredRow(ui::CellPaint& cell, std::string_view flagField)
{
    const db::Field* flag = cell.query.findField(flagField);
    if (!flag)
        return;
    // A flag never set (NULL) is "not yet": an unpaid invoice whose cobrado was left empty.
    const std::string text = flag->isNull() ? "0" : flag->asString();
    if (text == "0")
        cell.background = flagZeroColour;
    else if (text == "1")
        cell.background = flagOneColour;
}

}  // namespace velmora::common

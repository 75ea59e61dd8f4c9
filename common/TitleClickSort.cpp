/*
 * Sorts a grid's query by the clicked column, reversing the query's current direction, then goes
 * to the first row; a missing or closed query or an out-of-range column does nothing.
 */
#include "TitleClickSort.h"

#include "platform/ui/DBGrid.h"

#include "platform/db/Query.h"

namespace velmora::common {

void titleClickSort(ui::DBGrid& grid, int column)
{
    db::Query* q = grid.dataSet();
    if (!q || !q->active() || column < 0 || column >= static_cast<int>(grid.columns().size()))
        return;
    const bool wasAscending = q->sortAscending();
    q->sortBy(grid.columns()[column].fieldName.toStdString(), !wasAscending);
    q->first();
}

}  // namespace velmora::common

#pragma once

namespace velmora::ui {
class DBGrid;
}

namespace velmora::common {

// A grid's TitleClick: sorts the grid's query in memory by the clicked column, in the direction
// opposite to the query's current one (ascending when the screen opened), and goes to the first
// row. The direction alternates with every click on any title over that query.
void titleClickSort(ui::DBGrid& grid, int column);

}  // namespace velmora::common

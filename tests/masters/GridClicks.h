#pragma once

#include "platform/ui/DBGrid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>

namespace velmora::test {

// A click where the user clicks: on a cell of a grid row, or on a column title.
inline void clickCell(ui::DBGrid& grid, int row, int column)
{
    const QRect cell = grid.visualRect(grid.model()->index(row, column));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
}

inline void clickTitle(ui::DBGrid& grid, int column)
{
    QHeaderView* header = grid.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(column) + 5, 5));
    QCoreApplication::processEvents();
}

}  // namespace velmora::test

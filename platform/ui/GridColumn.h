#pragma once

#include <QString>
#include <Qt>

namespace velmora::ui {

// One declared column of a data grid, in the grid's own order. Grids that are never shown (the
// export layouts) are lists of these over a query too.
struct GridColumn {
    QString fieldName;
    QString title;             // empty: the column has no title of its own and shows the field name
    QString displayFormat;     // "#0.00", "dd/mm/yy" …; empty: the field's own
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool readOnly = false;
    bool visible = true;
    int width = 0;             // pixels, kept as declared; 0: fitted to the title and the first rows
    int maxLength = 0;         // characters a cell takes; 0: the field's declared size

    QString caption() const { return title.isEmpty() ? fieldName : title; }
};

}  // namespace velmora::ui

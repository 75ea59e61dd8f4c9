/*
 * Lets a DBGrid show flag fields as check boxes. draw() paints a check box frame in each unfocused
 * flag cell. A real QCheckBox on the grid's viewport sits over the focused flag cell when
 * setFocusedCheckBoxShown(true) was called. placeCheckBox re-places or hides it on each
 * currentCellChanged. A click on the box calls toggle(), which writes 0 or 1 into the current
 * record through edit() and post(). Cell state comes from the field's text through stateOf.
 */
#include "CheckBoxColumn.h"

#include "platform/ui/Application.h"
#include "platform/ui/CellPaint.h"
#include "platform/ui/DBGrid.h"

#include "platform/db/Field.h"
#include "platform/db/Names.h"
#include "platform/db/Query.h"

#include <QCheckBox>
#include <QPainter>
#include <QStyle>

namespace velmora::common {

namespace {
// NULL or a missing field reads as unchecked, "1" as checked, "0" as unchecked, and any other
// text, such as "2", as partly checked.
Qt::CheckState stateOf(const db::Field* f)
{
    if (!f || f->isNull())
        return Qt::Unchecked;
    const std::string v = f->asString();
    return v == "1" ? Qt::Checked : v == "0" ? Qt::Unchecked : Qt::PartiallyChecked;
}
}  // namespace

CheckBoxColumn::CheckBoxColumn(ui::DBGrid& grid, std::vector<std::string> flagFields)
    : QObject(&grid), grid_(grid), flags_(std::move(flagFields)), box_(new QCheckBox(grid.viewport()))
{
    // NoFocus leaves the focus with the grid when the box is clicked; placeCheckBox shows the box
    // only while the grid or its editor has the focus.
    box_->setFocusPolicy(Qt::NoFocus);
    box_->hide();
    connect(box_, &QCheckBox::clicked, this, [this] {
        ui::runReportingErrors([this] { toggle(grid_.selectedIndex()); });
    });
    // The grid tells of every move, scroll, focus change and re-read of its rows.
    connect(&grid_, &ui::DBGrid::currentCellChanged, this, [this] { placeCheckBox(); });
}

CheckBoxColumn::~CheckBoxColumn() = default;

bool CheckBoxColumn::isFlagColumn(int column) const
{
    // An out-of-range column, including -1, is never a flag column.
    if (column < 0 || column >= static_cast<int>(grid_.columns().size()))
        return false;
    const std::string name = grid_.columns()[column].fieldName.toStdString();
    for (const std::string& f : flags_)
        if (db::sameName(f, name))
            return true;
    return false;
}

bool CheckBoxColumn::draw(ui::CellPaint& cell) const
{
    // Returning false leaves non-flag cells to the grid's normal drawing.
    if (!isFlagColumn(cell.column))
        return false;
    // Returning true without clearing defaultDrawing lets the grid draw the value as text.
    if (cell.focused && !boxShown_)
        return true;  // the focused cell shows its number
    cell.painter.fillRect(cell.rect, cell.background.value_or(cell.gridBackground));
    // The focused cell gets only its background, since the real check box covers it.
    if (!cell.focused)
        ui::drawCheckBoxFrame(cell.painter, cell.rect.adjusted(1, 1, -1, -1), stateOf(cell.field), cell.widget);
    cell.defaultDrawing = false;
    return true;
}

std::optional<int> CheckBoxColumn::toggle(int column)
{
    db::Query* q = grid_.dataSet();
    db::Field* f = grid_.columnField(column);
    if (!isFlagColumn(column) || !q || !q->active() || q->isEmpty() || !f)
        return std::nullopt;
    // Any state other than checked becomes 1, so a partly checked "2" is set to 1.
    const int value = stateOf(f) == Qt::Checked ? 0 : 1;
    q->edit();
    f->setInteger(value);
    q->post();
    grid_.setSelectedIndex(1);
    return value;
}

void CheckBoxColumn::setFocusedCheckBoxShown(bool shown)
{
    boxShown_ = shown;
    // The box is shown or hidden at once rather than on the next cell change.
    placeCheckBox();
}

void CheckBoxColumn::placeCheckBox()
{
    if (!box_)
        return;
    const int column = grid_.selectedIndex();
    db::Query* q = grid_.dataSet();
    // An open editor counts as focus, so the box stays while the grid is editing.
    const bool focused = grid_.hasFocus() || grid_.editorOpen();
    if (!boxShown_ || !focused || !isFlagColumn(column) || !q || !q->active() || q->isEmpty() ||
        !grid_.currentIndex().isValid()) {
        box_->hide();
        return;
    }
    // Over the cell, its indicator where the frames of the other cells are drawn.
    const QRect cell = grid_.cellRect(column);
    const int indicator = box_->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box_);
    // The indicator is centred in the cell but never starts left of it. For example, a cell from
    // x=100 to 179 has centre 139; with a 16-pixel indicator, left is 131 and the box is 49 pixels
    // wide.
    const int left = std::max(cell.left(), cell.center().x() - indicator / 2);
    box_->setGeometry(QRect(left, cell.top(), cell.right() - left + 1, cell.height()));
    box_->setCheckState(stateOf(grid_.columnField(column)));
    box_->show();
    // Raised so it sits above the viewport's other child widgets.
    box_->raise();
}

}  // namespace velmora::common

#pragma once

#include <QObject>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

class QCheckBox;

namespace velmora::ui {
class DBGrid;
struct CellPaint;
}  // namespace velmora::ui

namespace velmora::common {

// Integer 0/1 columns of a grid shown as check boxes. Cells are drawn as check-box frames; the
// focused cell of such a column carries a real check box; a click toggles the row's value, saves
// the row at once and moves the grid to its second column.
class CheckBoxColumn : public QObject {
    Q_OBJECT
public:
    CheckBoxColumn(ui::DBGrid& grid, std::vector<std::string> flagFields);
    ~CheckBoxColumn() override;

    bool isFlagColumn(int column) const;
    // From the grid's DrawColumnCell: draws a flag cell; false for other columns.
    bool draw(ui::CellPaint& cell) const;
    // From the grid's CellClick: 1 becomes 0, anything else 1, posted at once, then column 1.
    // Answers the value written; nothing for other columns or an empty grid.
    std::optional<int> toggle(int column);
    // Off: the real check box stays out of sight and the focused cell shows its number.
    void setFocusedCheckBoxShown(bool shown);

private:
    void placeCheckBox();

    ui::DBGrid& grid_;
    std::vector<std::string> flags_;
    QPointer<QCheckBox> box_;
    bool boxShown_ = true;
};

}  // namespace velmora::common

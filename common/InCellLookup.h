#pragma once

#include <QObject>
#include <QPointer>

#include <string>

namespace velmora::ui {
class DBGrid;
class DBLookupComboBox;
}  // namespace velmora::ui

namespace velmora::common {

// A lookup picker edited inside a grid cell. The picker (its list, key and shown fields set by the
// screen) is bound here to the grid's query and one column; while that column is the grid's current
// one the picker lies over the cell, otherwise it is hidden; a character typed on the grid there
// moves the focus into the picker and goes on to it (Tab too, unless passTab is off).
class InCellLookup : public QObject {
    Q_OBJECT
public:
    InCellLookup(ui::DBGrid& grid, ui::DBLookupComboBox& picker, std::string fieldName, bool passTab = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool inColumn() const;
    void place();

    ui::DBGrid& grid_;
    QPointer<ui::DBLookupComboBox> picker_;
    std::string field_;
    bool passTab_;
};

}  // namespace velmora::common

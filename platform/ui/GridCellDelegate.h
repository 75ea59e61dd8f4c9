#pragma once

#include <QStyledItemDelegate>

namespace velmora::ui {

class DBGrid;

// Paints a grid's cells through the grid's cell-painting handler and edits them in a line edit that
// refuses characters the field cannot hold.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit GridCellDelegate(DBGrid& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DBGrid& grid_;
    mutable bool paintFailed_ = false;
};

}  // namespace velmora::ui

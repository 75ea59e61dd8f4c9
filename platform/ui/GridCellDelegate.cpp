#include "GridCellDelegate.h"

#include "Application.h"
#include "DBGrid.h"
#include "FieldText.h"
#include "QueryTableModel.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace velmora::ui {

namespace {

// The in-place editor: a line edit that refuses what the column's field cannot hold.
class CellEditor : public QLineEdit {
public:
    CellEditor(QWidget* parent, db::Field* field, QString title)
        : QLineEdit(parent), field_(field), title_(std::move(title))
    {
        setFrame(false);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QString text = event->text();
        if (field_ && !text.isEmpty() && !acceptsChar(*field_, text.front())) {
            tellRefusedChar(this, *field_, text.front(), title_);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    db::Field* field_;
    QString title_;
};

}  // namespace

GridCellDelegate::GridCellDelegate(DBGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    db::Field* field = grid_.columnField(index.column());
    auto* editor = new CellEditor(parent, field, grid_.columns()[index.column()].caption());
    int length = grid_.columns()[index.column()].maxLength;
    if (length <= 0 && field && field->type() == db::FieldType::Text && field->size() > 0)
        length = static_cast<int>(field->size());
    if (length > 0)
        editor->setMaxLength(length);
    connect(editor, &QLineEdit::textEdited, &grid_, [this] { grid_.cellTextEdited(); });
    grid_.editorCreated(editor);
    return editor;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = static_cast<QLineEdit*>(editor);
    // What the user typed stays while the row's state and values change around it.
    if (line->isModified())
        return;
    line->setText(index.data(Qt::EditRole).toString());
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = static_cast<QLineEdit*>(editor);
    if (!line->isModified())
        return;
    if (model->setData(index, line->text(), Qt::EditRole))
        line->setModified(false);
}

bool GridCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::FocusOut) {
        const QWidget* now = QApplication::focusWidget();
        if (!now || (now != editor && !editor->isAncestorOf(now))) {
            try {
                grid_.commitEditor();
            } catch (...) {
                // Focus leaving (to a button, to an error box) must not close the cell and lose what
                // was typed: the refused text stays to be put right, and saving the row says why.
                return false;
            }
        }
    }
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab goes to the grid itself below, where its handlers see it.
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab && grid_.editorKey(editor, key))
            return true;
        switch (key->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // The grid moves the way it does for Tab on a cell; a refused value keeps the editor.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                break;
            QCoreApplication::sendEvent(&grid_, event);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            try {
                grid_.commitEditor();
            } catch (...) {
                reportError(std::current_exception());
                return true;
            }
            Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
            return true;
        default:
            break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    db::Query* q = grid_.dataSet();
    if (!grid_.onDrawColumnCell || !q || !q->active() || index.row() >= q->fetchedCount()) {
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    const bool focused = index == grid_.currentIndex() && (grid_.hasFocus() || grid_.editorOpen());
    CellPaint cell{*painter,
                   opt.rect,
                   index.row(),
                   index.column(),
                   grid_.columns()[index.column()],
                   *q,
                   grid_.columnField(index.column()),
                   focused,
                   (opt.state & QStyle::State_Selected) != 0,
                   opt.palette.color(QPalette::Base),
                   &grid_};
    try {
        auto at = q->peek(index.row());
        painter->save();
        grid_.onDrawColumnCell(cell);
        painter->restore();
    } catch (...) {
        painter->restore();
        // A painting handler that fails would fail on every repaint: say so once.
        if (!paintFailed_) {
            paintFailed_ = true;
            reportErrorLater(&grid_, std::current_exception());
        }
        cell.background.reset();
        cell.defaultDrawing = true;
    }
    if (!cell.defaultDrawing)
        return;
    if (cell.background) {
        painter->fillRect(opt.rect, *cell.background);
        opt.backgroundBrush = QBrush(*cell.background);
        opt.state &= ~QStyle::State_Selected;
        opt.palette.setColor(QPalette::Base, *cell.background);
        // The style's text colour may be light (a dark style): keep the text readable on the row's colour.
        opt.palette.setColor(QPalette::Text, cell.background->lightness() > 128 ? QColor(Qt::black) : QColor(Qt::white));
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

}  // namespace velmora::ui

#include "Screen.h"

#include "Application.h"
#include "ColumnTitles.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBMemo.h"
#include "Focus.h"
#include "KeyRouter.h"
#include "UserDialogs.h"

#include "platform/db/Query.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QScreen>

#include <algorithm>
#include <QLayout>
#include <QMetaObject>
#include <QPushButton>

namespace velmora::ui {

Screen::Screen(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    installKeyRouter();
}

Screen::~Screen() = default;

QWidget* Screen::activeControl() const
{
    QWidget* focus = focusedControl();
    return focus && focus->window() == this ? focus : nullptr;
}

void Screen::selectNext(bool forward)
{
    QWidget* from = activeControl();
    focusNextControl(from ? from : const_cast<Screen*>(this), forward);
}

void Screen::destroyControls()
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    delete layout();
}

void Screen::showEvent(QShowEvent* event)
{
    // Enter belongs to the key handling of the screens, never to a default button.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (!placed_ && !event->spontaneous()) {
        placed_ = true;
        centreOverMainWindow();
    }
    QDialog::showEvent(event);
    // A screen whose data cannot be read is not left open half-empty: the error is shown and the
    // screen closes, as when showing it fails.
    if (!event->spontaneous() && !runReportingErrors([this] {
            declaredShow();
            FormShow();
        }))
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void Screen::centreOverMainWindow()
{
    if (parentWidget())
        return;  // a child dialog is placed by Qt over its parent already
    QWidget* over = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible()) {
            over = w;
            break;
        }
    if (!over)
        over = QApplication::activeWindow();
    if (!over || over == this)
        return;
    QRect target(QPoint(0, 0), frameGeometry().size());
    target.moveCenter(over->frameGeometry().center());
    // Never off the screen the main window is on, title bar first.
    if (QScreen* screen = over->screen()) {
        const QRect room = screen->availableGeometry();
        target.moveLeft(std::max(room.left(), std::min(target.left(), room.right() - target.width() + 1)));
        target.moveTop(std::max(room.top(), std::min(target.top(), room.bottom() - target.height() + 1)));
    }
    move(target.topLeft());
}

namespace {

// Typed text not yet in the field of `q` (nullptr: of any query).
bool pendingTyping(const QWidget* screen, const db::Query* q)
{
    auto over = [q](const db::DataSource* s) { return !q || (s && s->dataSet() == q); };
    for (const DBEdit* e : screen->findChildren<DBEdit*>())
        if (e->pendingText() && over(e->dataSource()))
            return true;
    for (const DBMemo* m : screen->findChildren<DBMemo*>())
        if (m->pendingText() && over(m->dataSource()))
            return true;
    for (const DBGrid* g : screen->findChildren<DBGrid*>())
        if (g->editorModified() && over(g->dataSource()))
            return true;
    return false;
}

bool changed(const QWidget* screen, const db::Query* q)
{
    return q->editing() && (q->modified() || pendingTyping(screen, q));
}

}  // namespace

std::vector<db::Query*> Screen::ownQueries() const
{
    // A dialog working on the data of the screen that opened it (a selection over its lists)
    // leaves that data to its screen.
    std::vector<db::Query*> own = boundQueries(this);
    for (QWidget* other : QApplication::topLevelWidgets()) {
        if (other == this || !other->isVisible())
            continue;
        for (db::Query* q : boundQueries(other))
            own.erase(std::remove(own.begin(), own.end(), q), own.end());
    }
    return own;
}

bool Screen::hasUnsavedChanges() const
{
    for (const db::Query* q : ownQueries())
        if (changed(this, q))
            return true;
    return false;
}

void Screen::closeEvent(QCloseEvent* event)
{
    if (!hasUnsavedChanges())
        return QDialog::closeEvent(event);
    const std::vector<db::Query*> queries = ownQueries();
    switch (UserDialogs::current().askYesNoCancel(QStringLiteral("¿Guardar los cambios?"))) {
    case UserDialogs::Answer::Yes:
        if (!runReportingErrors([&] {
                for (db::Query* q : queries)
                    if (changed(this, q))
                        q->post();
            })) {
            event->ignore();
            return;
        }
        break;
    case UserDialogs::Answer::No:
        break;
    case UserDialogs::Answer::Cancel:
        event->ignore();
        return;
    }
    // What is still being edited is dropped, so nothing posts it on the way out.
    for (db::Query* q : queries)
        if (q->editing())
            runReportingErrors([q] { q->cancel(); });
    QDialog::closeEvent(event);
}

void Screen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->ignore();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void Screen::previewKey(KeyDown& down, QChar& typed)
{
    const int original = down.key;
    if (!runReportingErrors([&] {
            declaredKeyDown(down);
            if (down.key != 0)
                FormKeyDown(down);
        })) {
        down.key = 0;
        return;
    }
    if (down.key == 0)
        return;
    if (down.key != original)
        typed = charForKey(down.key, original, typed);
    if (typed.isNull())
        return;
    KeyPress press{typed};
    if (!runReportingErrors([&] {
            declaredKeyPress(press);
            if (!press.key.isNull())
                FormKeyPress(press);
        })) {
        down.key = 0;
        return;
    }
    if (press.key.isNull()) {
        down.key = 0;
        return;
    }
    if (press.key != typed) {
        typed = press.key;
        down.key = keyForChar(typed, down.key);
    }
}

}  // namespace velmora::ui

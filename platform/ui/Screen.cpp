#include "Screen.h"

#include "Application.h"
#include "Focus.h"
#include "KeyRouter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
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
    QDialog::showEvent(event);
    // A screen whose data cannot be read is not left open half-empty: the error is shown and the
    // screen closes, as when showing it fails.
    if (!event->spontaneous() && !runReportingErrors([this] {
            declaredShow();
            FormShow();
        }))
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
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

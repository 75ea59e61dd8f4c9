/*
 * Binds a line edit to one field through a FieldLink, whose first callback redisplays the field
 * and whose second writes typed text with updateRecord. A key that changes text starts editing
 * before Qt applies it, and textEdited then reaches userEdited, which applies the case rule, keeps
 * the typed text and marks it pending. pending_ holds text not yet written to the field;
 * startingEdit_ stops the link's redisplay from overwriting the box while editing begins. Leaving
 * the box writes pending text through writeOnLeaving; focus switches between the edit form and the
 * display form of the value.
 */
#include "DBEdit.h"

#include "Application.h"
#include "ColumnTitles.h"
#include "EditMask.h"
#include "FieldText.h"

#include "platform/db/Field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>

namespace velmora::ui {

namespace {
bool changesText(const QKeyEvent* e)
{
    // Printable characters (code 32 and up), deletions and clipboard or undo commands count as
    // changing the text; arrows and modifier keys do not.
    return (!e->text().isEmpty() && e->text().front().unicode() >= 32) || e->key() == Qt::Key_Backspace ||
           e->key() == Qt::Key_Delete || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
           e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo);
}
}  // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), link_([this] { showField(); }, [this] { updateRecord(); })
{
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited(); });
}

void DBEdit::setEditMask(const QString& mask)
{
    editMask_ = mask;
    setInputMask(qtInputMask(mask));
    showField();
}

void DBEdit::setDisplayFormat(const QString& format)
{
    displayFormat_ = format;
    showField();
}

void DBEdit::setFieldMaxLength(int length)
{
    maxLength_ = length;
    showField();
}

QString DBEdit::fieldText() const
{
    const db::Field* f = field();
    if (!f)
        return {};
    // With focus the box shows the editable form of the value, without focus the display form
    // using displayFormat_.
    return hasFocus() ? ui::editText(*f, displayFormat_) : ui::displayText(*f, displayFormat_);
}

void DBEdit::showField()
{
    // The record's state change while editing starts would otherwise replace the text under the
    // user's cursor.
    if (startingEdit_)
        return;
    const db::Field* f = field();
    int length = maxLength_;
    // Without an explicit length, a text field of size 40 allows 40 characters; other types, or a
    // size of 0, allow 32767.
    if (length <= 0)
        length = f && f->type() == db::FieldType::Text && f->size() > 0 ? static_cast<int>(f->size()) : 32767;
    // An input mask sets its own length, so the maximum is applied only without one.
    if (inputMask().isEmpty())
        setMaxLength(length);
    setText(fieldText());
    // Showing the field's value drops any text still waiting to be written.
    pending_ = false;
    setModified(false);
}

void DBEdit::reset()
{
    showField();
    selectAll();
}

void DBEdit::updateRecord()
{
    if (!pending_)
        return;
    db::Field* f = field();
    if (!f)
        return;
    // A record not already in editing is put into editing first; if that is refused, the text
    // stays pending.
    if (!link_.editing() && !link_.edit())
        return;
    QString t = text();
    // A masked box holding only mask characters, such as "__/__/__", is stored as empty rather
    // than as an invalid value.
    if (!inputMask().isEmpty() && !hasAcceptableInput() &&
        !t.contains(QRegularExpression(QStringLiteral("[0-9A-Za-z]"))))
        t.clear();
    setFieldText(*f, t);
    // Cleared only after the write succeeds, so text the field refused with an exception stays
    // pending.
    pending_ = false;
}

void DBEdit::userEdited()
{
    if (charCase_ != CharCase::Normal) {
        const int cursor = cursorPosition();
        const QString t = charCase_ == CharCase::Upper ? text().toUpper() : text().toLower();
        if (t != text()) {
            setText(t);
            // Case conversion replaces the whole text, so the cursor is put back where the user
            // left it.
            setCursorPosition(cursor);
        }
    }
    if (!link_.editing()) {
        // Pasting or dropping text also starts editing; keep what the user put there.
        const QString typed = text();
        const int cursor = cursorPosition();
        if (!startEditing()) {
            showField();
            return;
        }
        // startEditing resets the box to the field's text when nothing is pending, so the captured
        // text and cursor are restored afterwards.
        setText(typed);
        setCursorPosition(cursor);
    }
    pending_ = true;
    if (onChange)
        runReportingErrors(onChange);
}

bool DBEdit::startEditing()
{
    if (link_.editing())
        return true;
    // The record's state change must not put the text back under the user's cursor.
    startingEdit_ = true;
    bool ok = false;
    runReportingErrors([&] { ok = link_.edit(); });
    startingEdit_ = false;
    // When entering editing changed the field's text and nothing has been typed yet, the box takes
    // the new value.
    if (ok && !pending_ && text() != fieldText())
        setText(fieldText());
    return ok;
}

void DBEdit::keyPressEvent(QKeyEvent* event)
{
    // Escape reverts only with pending text; otherwise it passes on to the line edit.
    if (event->key() == Qt::Key_Escape && pending_) {
        reset();
        event->accept();
        return;
    }
    if (!isReadOnly() && changesText(event)) {
        const db::Field* f = field();
        // A character the field cannot hold is refused before Qt sees it, and the message names
        // the field by the title the window gives it.
        if (f && !event->text().isEmpty() && !acceptsChar(*f, event->text().front())) {
            tellRefusedChar(this, *f, event->text().front(), columnTitle(window(), dataField()));
            event->accept();
            return;
        }
        // Editing starts before Qt applies the key, so the change lands on a record in editing, or
        // the key is dropped if editing is refused.
        if (!startEditing()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    // Gaining focus switches to the edit form unless typed text is pending.
    if (!pending_ && field()) {
        setText(fieldText());
        setModified(false);
    }
    QLineEdit::focusInEvent(event);
    if (onEnter)
        runReportingErrors(onEnter);
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // If writing on leaving does not succeed, the pending text stays and onExit is not run.
    if (pending_ && !writeOnLeaving(this, [this] { updateRecord(); }))
        return;
    // After a successful write, or with nothing pending, the box goes back to the display form.
    if (!pending_ && field())
        setText(fieldText());
    if (onExit)
        runReportingErrors(onExit);
}

}  // namespace velmora::ui

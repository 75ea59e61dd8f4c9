/*
 * A multi-line editor bound to one field through FieldLink, which is handed showField to reload
 * the text and updateRecord to write it. loading_ marks text set by the program so textChanged
 * ignores it, and pending_ marks typed text not yet written. The first key that changes text puts
 * the record in editing, and a refusal swallows the key. Text is cut to maxLength, and leaving the
 * editor writes the pending text.
 */
#include "DBMemo.h"

#include "Application.h"
#include "FieldText.h"

#include "platform/db/Field.h"

#include <QKeyEvent>
#include <QMimeData>

namespace velmora::ui {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), link_([this] { showField(); }, [this] { updateRecord(); })
{
    // Tab moves the focus instead of inserting a tab character.
    setTabChangesFocus(true);
    // textChanged also fires for setPlainText, so text loaded from the field is told apart from
    // typing by loading_.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_)
            userEdited();
    });
}

int DBMemo::maxLength() const
{
    if (maxLength_ > 0)
        return maxLength_;
    const db::Field* f = field();
    // Without an explicit limit a Text field's declared size is used; 0 means no limit.
    return f && f->type() == db::FieldType::Text && f->size() > 0 ? static_cast<int>(f->size()) : 0;
}

void DBMemo::showField()
{
    if (loading_)
        return;
    loading_ = true;
    const db::Field* f = field();
    setPlainText(f ? displayText(*f) : QString());
    loading_ = false;
    pending_ = false;
}

void DBMemo::reset()
{
    showField();
}

void DBMemo::updateRecord()
{
    if (!pending_)
        return;
    db::Field* f = field();
    if (!f)
        return;
    if (!link_.editing() && !link_.edit())
        return;
    setFieldText(*f, toPlainText());
    pending_ = false;
}

bool DBMemo::startEditing()
{
    if (link_.editing())
        return true;
    // Any reload edit() triggers returns early in showField, so the text just typed stays.
    loading_ = true;
    bool ok = false;
    runReportingErrors([&] { ok = link_.edit(); });
    loading_ = false;
    return ok;
}

void DBMemo::userEdited()
{
    if (!startEditing()) {
        showField();
        return;
    }
    const int limit = maxLength();
    // A paste past the limit is cut: with limit 10 and 15 characters, the first 10 stay and the
    // cursor is placed at most at 10.
    if (limit > 0 && toPlainText().size() > limit) {
        loading_ = true;
        QTextCursor c = textCursor();
        const int position = c.position();
        setPlainText(toPlainText().left(limit));
        c = textCursor();
        c.setPosition(std::min(position, limit));
        setTextCursor(c);
        loading_ = false;
    }
    pending_ = true;
}

void DBMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && pending_) {
        reset();
        event->accept();
        return;
    }
    // A key types when it yields a printable character (code 32 or above) or is Return or Enter.
    const bool typing = (!event->text().isEmpty() && event->text().front().unicode() >= 32) ||
                        event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const int limit = maxLength();
    // At the limit with no selection a typing key is dropped; with a selection it may replace it.
    if (!isReadOnly() && typing && limit > 0 && toPlainText().size() >= limit && !textCursor().hasSelection()) {
        event->accept();
        return;
    }
    if (!isReadOnly() && (typing || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                          event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))) {
        // When the record cannot enter editing, the key is swallowed so the text never differs
        // from the field.
        if (!startEditing()) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::insertFromMimeData(const QMimeData* source)
{
    if (startEditing())
        QPlainTextEdit::insertFromMimeData(source);
}

void DBMemo::focusInEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusInEvent(event);
    if (onEnter)
        runReportingErrors(onEnter);
}

void DBMemo::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
    // When writing on leaving fails, onExit is not called.
    if (pending_ && !writeOnLeaving(this, [this] { updateRecord(); }))
        return;
    if (onExit)
        runReportingErrors(onExit);
}

}  // namespace velmora::ui

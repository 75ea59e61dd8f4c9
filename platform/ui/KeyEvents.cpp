/*
 * Maps between keys and the characters they type, for handlers that change one or the other, and
 * re-sends a changed key as a new event. A process-wide stack records each event and its sender
 * while the event is being delivered, so a filter can recognise its own re-sent events even when
 * sends nest.
 */
#include "KeyEvents.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>
#include <vector>

namespace velmora::ui {

namespace {
std::vector<std::pair<const QKeyEvent*, const QObject*>>& inFlight()
{
    // A stack whose nested sends push and pop in order; each entry points at an event on the
    // sender's stack and is only valid during that send.
    static std::vector<std::pair<const QKeyEvent*, const QObject*>> events;
    return events;
}
}  // namespace

QChar charForKey(int key, int originalKey, QChar typed)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QChar('\t');
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QChar('\r');
    case Qt::Key_Escape:
        return QChar(0x1b);
    case Qt::Key_Backspace:
        return QChar('\b');
    default:
        // A key that was not changed keeps its typed character. A key changed to another ordinary
        // key gets none: 'a' turned into Key_B gives a null QChar.
        return key == originalKey ? typed : QChar();
    }
}

int keyForChar(QChar c, int originalKey)
{
    switch (c.unicode()) {
    case '\t':
        return Qt::Key_Tab;
    case '\r':
    case '\n':
        return Qt::Key_Return;
    case 0x1b:
        return Qt::Key_Escape;
    case '\b':
        return Qt::Key_Backspace;
    default:
        break;
    }
    // Qt names printable Latin-1 keys by their upper-case character.
    const QChar upper = c.toUpper();
    // For example, 'a' gives 'A' (0x41, which is Qt::Key_A); a character beyond Latin-1 keeps the
    // original key.
    if (c.unicode() >= 32 && upper.unicode() < 256)
        return upper.unicode();
    return originalKey;
}

void sendKey(QWidget* target, const QKeyEvent& original, int key, Qt::KeyboardModifiers modifiers,
             const QString& text, const QObject* sender)
{
    QKeyEvent changed(original.type(), key, modifiers, original.nativeScanCode(), original.nativeVirtualKey(),
                      original.nativeModifiers(), text, original.isAutoRepeat(), original.count());
    inFlight().emplace_back(&changed, sender);
    struct Pop {
        // Pops even when sendEvent throws, so no entry outlives the event it points at.
        ~Pop() { inFlight().pop_back(); }
    } pop;
    QCoreApplication::sendEvent(target, &changed);
}

bool isKeySentBy(const QKeyEvent* event, const QObject* sender)
{
    for (const auto& [e, s] : inFlight())
        if (e == event && s == sender)
            return true;
    return false;
}

bool isSentKey(const QKeyEvent* event)
{
    for (const auto& entry : inFlight())
        if (entry.first == event)
            return true;
    return false;
}

}  // namespace velmora::ui

#pragma once

#include <QChar>
#include <QString>
#include <Qt>

class QKeyEvent;
class QObject;
class QWidget;

namespace velmora::ui {

// A key going down, as screens and grids see it before the focused control: `key` is a Qt::Key and
// may be changed (Enter into Tab) or set to 0 to discard the key.
struct KeyDown {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
};

// A typed character, seen the same way: change it ('a' into 'A') or make it null to discard it.
struct KeyPress {
    QChar key;
};

// The character a key types when a handler changed the key: Tab, Enter, Escape and Backspace have
// one; other keys keep `typed` when they are still the key that typed it.
QChar charForKey(int key, int originalKey, QChar typed);
// The key that types a character, for a handler that changed the character.
int keyForChar(QChar c, int originalKey);

// Delivers a changed key to the control in place of the original. A filter that changed it can ask
// whether an event is one it sent itself, so it does not change it twice.
void sendKey(QWidget* target, const QKeyEvent& original, int key, Qt::KeyboardModifiers modifiers,
             const QString& text, const QObject* sender);
bool isKeySentBy(const QKeyEvent* event, const QObject* sender);
bool isSentKey(const QKeyEvent* event);

}  // namespace velmora::ui

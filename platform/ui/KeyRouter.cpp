/*
 * Installs one application-wide event filter that lets the application's hook, and then the
 * focused window's Screen, change each key before the focused control sees it. An unchanged key
 * goes on as the original event. A key the screen set to 0 is swallowed. Any other change is
 * rebuilt and sent through sendKey, which marks the new event so that this filter lets it pass.
 */
#include "KeyRouter.h"

#include "Application.h"
#include "Focus.h"
#include "Screen.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

namespace velmora::ui {

namespace {

ApplicationKeyHook& hook()
{
    static ApplicationKeyHook h;
    return h;
}

QPointer<KeyRouter>& router()
{
    static QPointer<KeyRouter> r;
    return r;
}

}  // namespace

void setApplicationKeyHook(ApplicationKeyHook h)
{
    installKeyRouter();
    hook() = std::move(h);
}

bool hasApplicationKeyHook()
{
    return static_cast<bool>(hook());
}

void installKeyRouter()
{
    // A second call installs no second filter; before qApp exists, nothing is installed.
    if (router() || !qApp)
        return;
    router() = new KeyRouter(qApp);
    qApp->installEventFilter(router());
}

bool KeyRouter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // Only the key as it reaches the focused control, once (not again as it travels to parents),
    // and never a key this router delivered itself.
    if (target != QApplication::focusWidget() || isKeySentBy(key, this))
        return false;

    KeyDown down{key->key(), key->modifiers()};
    QChar typed = key->text().size() == 1 ? key->text().front() : QChar();
    const QChar originalTyped = typed;

    if (hook()) {
        const int before = down.key;
        runReportingErrors([&] { hook()(target, down); });
        if (down.key == 0)
            down.key = before;  // the hook changes keys, it does not swallow them
        if (down.key != before)
            typed = charForKey(down.key, before, typed);
    }
    if (auto* screen = qobject_cast<Screen*>(target->window()))
        screen->previewKey(down, typed);
    if (down.key == 0)
        return true;

    // When nothing changed at all, Qt delivers the original event itself.
    if (down.key == key->key() && down.modifiers == key->modifiers() && typed == originalTyped)
        return false;
    const QString text = typed.isNull() ? QString() : QString(typed);
    sendKey(target, *key, down.key, down.modifiers, text, this);
    return true;
}

}  // namespace velmora::ui

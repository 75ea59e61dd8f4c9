#pragma once

#include <QObject>

#include "KeyEvents.h"

#include <functional>

class QWidget;

namespace velmora::ui {

// A hook that sees every key going down in any window before anything else does, with the focused
// control of the active window; it may change the key (it cannot swallow it).
using ApplicationKeyHook = std::function<void(QWidget* focused, KeyDown& key)>;
void setApplicationKeyHook(ApplicationKeyHook hook);
bool hasApplicationKeyHook();

// The one place keys are looked at before the focused control gets them: first the application's
// hook, then the key preview of the screen the control is on. A changed key is delivered once, in
// place of the original. Installed once on the application, never removed.
class KeyRouter : public QObject {
    Q_OBJECT
public:
    explicit KeyRouter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

void installKeyRouter();

}  // namespace velmora::ui

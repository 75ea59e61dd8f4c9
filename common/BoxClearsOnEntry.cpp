/*
 * Installs an event filter, owned by the box through its parent, that empties the box on every
 * FocusIn and returns false so the box still receives the event.
 */
#include "BoxClearsOnEntry.h"

#include <QEvent>
#include <QLineEdit>

namespace velmora::common {

namespace {
class ClearOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            static_cast<QLineEdit*>(watched)->clear();
        return false;
    }
};
}  // namespace

void boxClearsOnEntry(QLineEdit& box)
{
    box.installEventFilter(new ClearOnFocus(&box));
}

}  // namespace velmora::common

/*
 * Puts an event filter on a date edit. For the first key after focus arrives, the filter selects a
 * date section before a typed digit reaches the box, so the digit replaces that section. The
 * filter is a child of the box and is deleted with it.
 */
#include "DateBoxTyping.h"

#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace velmora::common {

namespace {
class SelectPartOnFirstDigit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Arms the filter for the next key only; the FocusIn event itself passes on.
            entered_ = true;
            return false;
        }
        if (event->type() != QEvent::KeyPress || !entered_)
            return false;
        entered_ = false;
        auto* box = static_cast<QDateEdit*>(watched);
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        const QLineEdit* line = box->findChild<QLineEdit*>();
        // Non-digits, a missing inner line edit, or text already selected leave the box untouched.
        // The filter never consumes an event, so the key always reaches the box.
        if (!line || typed.size() != 1 || !typed.front().isDigit() || line->hasSelectedText())
            return false;
        box->setSelectedSection(line->cursorPosition() >= line->text().size() ? box->sectionAt(0)
                                                                               : box->currentSection());
        return false;
    }

private:
    bool entered_ = false;
};
}  // namespace

void dateBoxTakesTypedDigits(QDateEdit& box)
{
    box.installEventFilter(new SelectPartOnFirstDigit(&box));
}

}  // namespace velmora::common

/*
 * Adjusts one typed key for a screen, judged by the screen's active control: first letter case and
 * the decimal point, then Enter.
 */
#include "FormKeyHandling.h"

#include "platform/ui/DBEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemLocale.h"

#include "platform/db/Field.h"

namespace velmora::common {

void formKeyHandling(ui::Screen& form, ui::KeyPress& key, KeyHandling variant)
{
    QWidget* active = form.activeControl();
    const bool grid = qobject_cast<ui::DBGrid*>(active) != nullptr;
    if (variant == KeyHandling::AlwaysOn || ui::systemDecimalSeparator() == ',') {
        // Only a to z: accented letters and ñ are left as typed.
        if (key.key >= 'a' && key.key <= 'z')
            key.key = QChar(key.key.unicode() - 'a' + 'A');
        if (key.key == '.') {
            if (grid) {
                key.key = ',';
            } else if (variant != KeyHandling::GridCommaOnly) {
                // Outside grids, only a DBEdit bound to a Float field gets the comma; other
                // controls keep the point.
                auto* edit = qobject_cast<ui::DBEdit*>(active);
                const db::Field* field = edit ? edit->field() : nullptr;
                if (field && field->type() == db::FieldType::Float)
                    key.key = ',';
            }
        }
    }
    // This conversion comes first so that a grid's Enter never moves focus.
    if (grid && key.key == '\r')
        key.key = '\t';
    if (key.key == '\r') {
        form.selectNext();
        // The empty QChar drops the key once focus has moved.
        key.key = QChar();
    }
}

}  // namespace velmora::common

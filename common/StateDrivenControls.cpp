/*
 * Enables one set of a screen's controls while its record is added or edited and the other set
 * otherwise; form B leaves every control as it is while the data set is inactive.
 */
#include "StateDrivenControls.h"

#include <QWidget>

namespace velmora::common {

void stateDrivenControls(db::DataSetState state, StateForm form, const StateControls& controls)
{
    const bool editing = state == db::DataSetState::Insert || state == db::DataSetState::Edit;
    if (form == StateForm::B && state == db::DataSetState::Inactive)
        return;
    for (QWidget* w : controls.enabledWhileEditing)
        w->setEnabled(editing);
    for (QWidget* w : controls.enabledWhileBrowsing)
        w->setEnabled(!editing);
}

}  // namespace velmora::common

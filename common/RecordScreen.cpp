/*
 * Wires a record screen from its declaration: the clicks of each record-button group, its controls
 * enabled by data state, and the filling of new rows. declare connects each button to clicked,
 * which runs a slot named after the button or falls back to usualClick. It also subscribes to each
 * source's state changes to update the controls. watchNewRows follows each group's source, plus
 * every freshData query not already behind a group, so that newRow can propose company and id
 * values. declaredShow, declaredKeyDown and declaredKeyPress apply the declaration's freshData,
 * grid-Enter and key handling.
 */
#include "RecordScreen.h"

#include "common/EnterAsTabFilter.h"
#include "common/FreshData.h"
#include "common/GridEnterKey.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"

#include "platform/db/Field.h"

#include <QMetaMethod>

#include <algorithm>

namespace velmora::common {

// Kept on the heap through unique_ptr, so the Group pointer captured by watchNewRows stays valid
// as groups_ grows.
struct RecordScreenBase::Group {
    RecordButtons buttons;
};

RecordScreenBase::RecordScreenBase(const Session& session, QWidget* parent)
    : ui::Screen(parent), session_(session), nextId_(session.connection, "qaux")
{
}

RecordScreenBase::~RecordScreenBase() = default;

void RecordScreenBase::declare(ScreenDeclaration declaration)
{
    declaration_ = std::move(declaration);
    if (declaration_.enterAsTab)
        installEnterAsTabFilter();

    for (const RecordButtons& buttons : declaration_.records) {
        // The captured button pointers and the group address come from this stored copy, not from
        // the declaration being iterated.
        auto& group = *groups_.emplace_back(std::make_unique<Group>(Group{buttons}));
        const RecordButtons& b = group.buttons;
        for (QAbstractButton* button : {b.nuevo, b.borrar, b.editar, b.guardar, b.cancelar})
            if (button)
                connect(button, &QAbstractButton::clicked, this,
                        [this, button] { ui::runReportingErrors([&] { clicked(button); }); });

        StateControls controls{b.whileEditing, b.whileBrowsing};
        // Save and Cancel join the editing-state controls, and New, Edit and Delete the
        // browsing-state ones, so each set follows the source's state.
        for (QWidget* w : {b.guardar, b.cancelar})
            if (w)
                controls.enabledWhileEditing.push_back(w);
        for (QWidget* w : {b.nuevo, b.editar, b.borrar})
            if (w)
                controls.enabledWhileBrowsing.push_back(w);
        // Every group needs a non-null source: it is dereferenced here and in watchNewRows without
        // a check.
        db::DataSource* source = b.source;
        const StateForm form = b.form;
        auto follow = [source, form, controls] { stateDrivenControls(source->state(), form, controls); };
        subscriptions_.push_back(source->changed().connect([follow](db::DataEvent e, db::Field*) {
            if (e == db::DataEvent::StateChanged)
                ui::runReportingErrors(follow);
        }));
        // Applied once now, so the controls match the source's current state before any change
        // arrives.
        follow();
        watchNewRows(*source, &group);
    }
    for (QAbstractButton* button : declaration_.clicks)
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { ui::runReportingErrors([&] { clicked(button); }); });
    for (db::Query* q : declaration_.freshData) {
        // A freshData query already behind a group's source is skipped, so its new rows are not
        // filled twice.
        const bool watched = std::any_of(groups_.begin(), groups_.end(),
                                         [q](const auto& g) { return g->buttons.source->dataSet() == q; });
        if (!watched)
            watchNewRows(*watched_.emplace_back(std::make_unique<db::DataSource>(q)), nullptr);
    }
}

// A new row is filled once the query has told everyone it is adding, before its afterInsert hook:
// the screen's hook sees the proposal and may change it.
void RecordScreenBase::watchNewRows(db::DataSource& source, Group* group)
{
    // Shared by the calls of this one subscription: an Insert state sets it, and the next record
    // change is taken as the new row and clears it.
    auto adding = std::make_shared<bool>(false);
    subscriptions_.push_back(source.changed().connect([this, &source, group, adding](db::DataEvent e, db::Field*) {
        db::Query* q = source.dataSet();
        if (!q)
            return;
        if (e == db::DataEvent::StateChanged)
            *adding = q->state() == db::DataSetState::Insert;
        else if (e == db::DataEvent::RecordChanged && *adding) {
            *adding = false;
            newRow(*q, group);
        }
    }));
}

void RecordScreenBase::newRow(db::Query& query, Group* group)
{
    query.propose([&] {
        // Checks idempresa, then ide; the first one present and still empty takes the company in
        // use, and a filled one is left as it is.
        for (const char* name : {"idempresa", "ide"})
            if (db::Field* company = query.findField(name); company && company->isNull()) {
                company->setInteger(companyInUse(session_.qempresas));
                break;
            }
        if (group && !group->buttons.nextIdentifierOf.empty())
            if (db::Field* id = query.findField("id"); id && id->isNull()) {
                std::optional<long long> next =
                    nextIdentifier(nextId_, group->buttons.nextIdentifierOf, group->buttons.nextIdentifierStatement);
                // An empty table gives no next id; idOfEmptyTable, 0 by default, takes its place,
                // and when that is empty too the id stays null.
                if (!next)
                    next = group->buttons.idOfEmptyTable;
                if (next)
                    id->setInteger(*next);
            }
    });
}

void RecordScreenBase::clicked(QAbstractButton* button)
{
    // A button named btAnuevo looks for "btAnuevoClick()"; indexOfMethod finds it only if it is a
    // slot or invokable with no arguments.
    const QByteArray handler = button->objectName().toLatin1() + "Click()";
    const int index = metaObject()->indexOfMethod(handler.constData());
    // A button with no object name would look for "Click()", so it always takes the usual action.
    if (index >= 0 && !button->objectName().isEmpty()) {
        // Invoked directly, so the handler runs now, inside the caller's runReportingErrors.
        metaObject()->method(index).invoke(this, Qt::DirectConnection);
        return;
    }
    usualClick(button);
}

namespace {

void focusTyping(QWidget* typing)
{
    if (!typing)
        return;
    // For a grid, the first column that is visible, not hidden and editable both as a column and
    // as a field is selected before focusing; with none, the column stays.
    if (auto* grid = qobject_cast<ui::DBGrid*>(typing)) {
        const auto& columns = grid->columns();
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            const db::Field* f = grid->columnField(c);
            if (columns[c].visible && !columns[c].readOnly && !grid->isColumnHidden(c) && f && !f->readOnly) {
                grid->setSelectedIndex(c);
                break;
            }
        }
    }
    typing->setFocus(Qt::OtherFocusReason);
}

}  // namespace

void RecordScreenBase::usualClick(QAbstractButton* button)
{
    // The first group holding the button acts and the search stops; a button in no group, or a
    // group without a query, does nothing.
    for (const auto& group : groups_) {
        const RecordButtons& b = group->buttons;
        db::Query* q = b.source->dataSet();
        if (!q || !button)
            continue;
        if (button == b.nuevo) {
            q->append();
            focusTyping(b.typing);
        } else if (button == b.editar) {
            q->edit();
            focusTyping(b.typing);
        } else if (button == b.guardar) {
            q->post();
        } else if (button == b.cancelar) {
            q->cancel();
        } else if (button == b.borrar) {
            q->remove();
        } else {
            continue;
        }
        return;
    }
}

void RecordScreenBase::declaredShow()
{
    freshData(declaration_.freshData);
}

void RecordScreenBase::declaredKeyDown(ui::KeyDown& key)
{
    if (declaration_.gridEnterKey)
        gridEnterKey(*this, key);
}

void RecordScreenBase::declaredKeyPress(ui::KeyPress& key)
{
    if (declaration_.keyHandling)
        formKeyHandling(*this, key, *declaration_.keyHandling);
}

}  // namespace velmora::common

#pragma once

#include <QAbstractButton>
#include <QPointer>

#include "common/FormKeyHandling.h"
#include "common/NextIdentifier.h"
#include "common/Session.h"
#include "common/StateDrivenControls.h"
#include "platform/ui/Screen.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Signal.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::common {

// One set of record buttons and the query they act on. Every button is optional. A click runs the
// screen's handler named after the button ("btAnuevo" runs btAnuevoClick, declared under
// `public Q_SLOTS:`) when the screen has one, and the usual action otherwise (see usualClick).
struct RecordButtons {
    db::DataSource* source = nullptr;
    StateForm form = StateForm::A;
    QAbstractButton* nuevo = nullptr;     // append
    QAbstractButton* borrar = nullptr;    // remove
    QAbstractButton* editar = nullptr;    // edit
    QAbstractButton* guardar = nullptr;   // post
    QAbstractButton* cancelar = nullptr;  // cancel
    // Where the user types after "Nuevo" and "Editar": a grid (its first editable column) or a box.
    QWidget* typing = nullptr;
    // More controls of the state table: enabled while adding or editing, and while browsing.
    std::vector<QWidget*> whileEditing;
    std::vector<QWidget*> whileBrowsing;
    // A new row, however it was added (a button, a grid moving below its last row), proposes the
    // table's next identifier in its `id` when this names the table.
    std::string nextIdentifierOf;
    NextIdStatement nextIdentifierStatement = NextIdStatement::MaxPlusOne;
    // What a new row proposes when the table is still empty; none leaves the box empty.
    std::optional<long long> idOfEmptyTable = 0;
};

// What a screen states once; the kit wires it.
struct ScreenDeclaration {
    std::optional<KeyHandling> keyHandling;  // form key handling, in this variant
    bool gridEnterKey = false;               // Enter on a grid moves to the next cell
    // Closed and opened again, in this order, every time the screen is shown.
    std::vector<db::Query*> freshData;
    bool enterAsTab = false;  // installs the program-wide Enter-as-Tab rule (for good)
    std::vector<RecordButtons> records;
    // Further buttons, each running the screen's slot named after it ("btafacturar" runs
    // btafacturarClick), errors shown to the user.
    std::vector<QAbstractButton*> clicks;
};

// The non-template part of RecordScreen.
class RecordScreenBase : public ui::Screen {
    Q_OBJECT
public:
    // The usual action of a declared record button: "Nuevo" appends and "Editar" edits, each then
    // putting the focus where the user types; "Guardar" posts, "Cancelar" cancels, "Borrar" removes.
    // A screen's own handler calls it to do the usual thing around its own.
    void usualClick(QAbstractButton* button);

protected:
    RecordScreenBase(const Session& session, QWidget* parent);
    ~RecordScreenBase() override;

    // Call once, after the layout is set up. New rows of every query it names (freshData and the
    // record buttons' sources) that have a company column (`idempresa` or `ide`) left empty take the
    // company in use.
    void declare(ScreenDeclaration declaration);

    void declaredShow() override;
    void declaredKeyDown(ui::KeyDown& key) override;
    void declaredKeyPress(ui::KeyPress& key) override;

private:
    struct Group;

    void clicked(QAbstractButton* button);
    void watchNewRows(db::DataSource& source, Group* group);
    void newRow(db::Query& query, Group* group);

    Session session_;
    ScreenDeclaration declaration_;
    std::vector<std::unique_ptr<Group>> groups_;
    std::vector<db::Subscription> subscriptions_;
    std::vector<std::unique_ptr<db::DataSource>> watched_;
    db::Query nextId_;
};

// A record screen over its data part `Data`: a struct holding the screen's queries and data sources
// (its first member the Session it is built from). As the first base it is built before the
// controls and destroyed after them, so no control outlives what it shows.
template <class Data>
class RecordScreen : public Data, public RecordScreenBase {
protected:
    explicit RecordScreen(const Session& s, QWidget* parent = nullptr)
        : Data{s}, RecordScreenBase(s, parent)
    {
    }
};

}  // namespace velmora::common

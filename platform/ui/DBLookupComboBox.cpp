#include "DBLookupComboBox.h"

#include "Application.h"
#include "QueryTableModel.h"

#include "platform/db/Field.h"
#include "platform/db/Names.h"
#include "platform/db/Query.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

namespace velmora::ui {

// The link is handed showKey to redraw when the bound field changes and a callback that does
// nothing, because choose writes the chosen key to the field itself.
DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent), link_([this] { showKey(); }, [] {}), listModel_(new QueryTableModel(this))
{
    listModel_->setReadOnly(true);
    setModel(listModel_);
    // The drop-down list is a table so every listed field shows side by side; rows have a fixed
    // height of the font's height plus 4, and no cell can be edited.
    auto* list = new QTableView(this);
    list->horizontalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    list->verticalHeader()->hide();
    list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setShowGrid(false);
    list->setWordWrap(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setView(list);
    // The list's window closes in more ways than hidePopup (a click elsewhere, the window losing
    // the focus): every one of them is a close-up.
    view()->window()->installEventFilter(this);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    setMaxVisibleItems(12);
    // activated comes only from a user's choice, so showKey's own setCurrentIndex never reaches
    // choose.
    connect(this, &QComboBox::activated, this, [this](int row) { choose(row); });
}

DBLookupComboBox::~DBLookupComboBox() = default;

void DBLookupComboBox::setListSource(db::DataSource* source)
{
    // Dropping the old subscription first stops the previous list query's events from reaching
    // listChanged.
    listSubscription_.reset();
    listSource_ = source;
    {
        // While the model is swapped, showKey and choose return at once; a single showKey at the
        // end matches the new list to the key.
        QScopedValueRollback<bool> guard(syncing_, true);
        listModel_->setDataSource(source);
    }
    if (listSource_)
        listSubscription_ = listSource_->changed().connect([this](db::DataEvent e, db::Field*) { listChanged(e); });
    showKey();
}

void DBLookupComboBox::setKeyField(const std::string& name)
{
    keyField_ = name;
    showKey();
}

void DBLookupComboBox::setListField(const std::string& names)
{
    listFields_ = names;
    std::vector<GridColumn> columns;
    for (const std::string& n : db::splitFieldList(names))
        columns.push_back(GridColumn{QString::fromStdString(n)});
    {
        QScopedValueRollback<bool> guard(syncing_, true);
        listModel_->setColumns(std::move(columns));
    }
    // The box shows the first listed field: for "descripcion;codigo" it shows descripcion.
    setModelColumn(0);
    showKey();
}

db::Value DBLookupComboBox::keyValue() const
{
    // Unbound means no data source or an empty field name; only then is the key the one held in
    // ownKey_.
    if (!link_.dataSource() || link_.fieldName().empty())
        return ownKey_;
    const db::Field* f = link_.field();
    // A bound field name the source does not have gives a null key.
    return f ? f->value() : db::Value{};
}

void DBLookupComboBox::setKeyValue(const db::Value& value)
{
    // ownKey_ is stored even while bound, but keyValue reads it only when unbound.
    ownKey_ = value;
    showKey();
}

void DBLookupComboBox::listChanged(db::DataEvent event)
{
    if (event == db::DataEvent::RowsChanged || event == db::DataEvent::StateChanged)
        showKey();
}

void DBLookupComboBox::showKey()
{
    if (syncing_)
        return;
    // locate moves the list query, and any change it signals back through listChanged returns at
    // the top instead of recursing.
    QScopedValueRollback<bool> guard(syncing_, true);
    db::Query* list = listSource_ ? listSource_->dataSet() : nullptr;
    const db::Value key = keyValue();
    // Row -1 leaves the box empty when the key is null, no key field is set, the list is inactive,
    // the key is missing from the list or the search throws.
    int row = -1;
    if (list && list->active() && !db::isNull(key) && !keyField_.empty() && list->findField(keyField_)) {
        try {
            if (list->locate(keyField_, {key}))
                row = list->position();
        } catch (...) {
            // The error is handed on for later display instead of being thrown out of a change
            // callback; the row stays -1.
            reportErrorLater(this, std::current_exception());
        }
    }
    if (currentIndex() != row)
        setCurrentIndex(row);
}

void DBLookupComboBox::choose(int row)
{
    if (syncing_)
        return;
    db::Query* list = listSource_ ? listSource_->dataSet() : nullptr;
    // Rows past the fetched count or a negative row do nothing but redraw.
    if (list && list->active() && row >= 0 && row < list->fetchedCount() && !keyField_.empty()) {
        runReportingErrors([&] {
            QScopedValueRollback<bool> guard(syncing_, true);
            // setRecNo counts from 1: combo row 0 is record 1, row 4 is record 5.
            list->setRecNo(row + 1);
            const db::Value key = list->fieldByName(keyField_).value();
            if (!link_.dataSource() || link_.fieldName().empty()) {
                ownKey_ = key;
                return;
            }
            // A record that cannot enter editing keeps its value; the showKey below then puts the
            // box back on the stored key.
            if (!link_.edit())
                return;
            link_.field()->setValue(key);
        });
    }
    // Run after every choice, so a refused or failed one shows the key actually stored.
    showKey();
}

void DBLookupComboBox::fitPopup()
{
    auto* list = static_cast<QTableView*>(view());
    // Widths come from at most the first 60 rows: each column fits its widest text plus 16,
    // between 40 and 360, so text 100 wide gives 116.
    const int sample = std::min(listModel_->rowCount(), 60);
    int total = 0;
    for (int c = 0; c < listModel_->columnCount(); ++c) {
        int width = 40;
        for (int r = 0; r < sample; ++r)
            width = std::max(width, fontMetrics().horizontalAdvance(listModel_->index(r, c).data().toString()) + 16);
        width = std::min(width, 360);
        list->setColumnWidth(c, width);
        total += width;
    }
    // The list is never narrower than the box itself, and leaves room for the vertical scroll bar
    // plus 4.
    list->setMinimumWidth(std::max(width(), total + list->verticalScrollBar()->sizeHint().width() + 4));
}

void DBLookupComboBox::dropDown()
{
    if (!popupOpen_)
        showPopup();
}

void DBLookupComboBox::showPopup()
{
    fitPopup();
    QComboBox::showPopup();
    // Taken from whether the list really became visible, not assumed from the call.
    popupOpen_ = view()->isVisible();
}

void DBLookupComboBox::hidePopup()
{
    // The base hide fires the window's Hide event, whose filter calls back in here while
    // popupOpen_ is still true; the inner call clears it, so onCloseUp is queued once and the
    // outer call returns here.
    QComboBox::hidePopup();
    if (!popupOpen_)
        return;
    popupOpen_ = false;
    // The chosen row is stored right after the list hides: tell the screen after that.
    QTimer::singleShot(0, this, [this] {
        if (onCloseUp)
            runReportingErrors(onCloseUp);
    });
}

bool DBLookupComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // Any hiding of the list's window while it is open goes through hidePopup, so each way of
    // closing is one close-up.
    if (event->type() == QEvent::Hide && watched == view()->window() && popupOpen_)
        hidePopup();
    return QComboBox::eventFilter(watched, event);
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    // Down on an open list is the list's own; the closed box does not move on it twice.
    if (popupOpen_ && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ignored keys go on to the parent widget, so Escape and Enter reach the window instead of
        // the picker.
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    // Scrolling the window over a picker must not change the record.
    event->ignore();
}

void DBLookupComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    // onEnter runs after the base handling, and its errors are reported instead of thrown.
    if (onEnter)
        runReportingErrors(onEnter);
}

void DBLookupComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    if (onExit)
        runReportingErrors(onExit);
}

}  // namespace velmora::ui

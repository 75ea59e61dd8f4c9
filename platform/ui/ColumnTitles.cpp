/*
 * Finds a window's data-aware controls and derives the name a user knows a field by. boundControls
 * collects every DBGrid, DBEdit, DBMemo, DBCheckBox, DBLookupComboBox and DBText child, each with
 * its data source and field, and the first matching cast in that chain decides the kind.
 * boundQueries reads the queries behind that list. columnTitle asks each control for a title
 * through titleIn, which takes a grid column's caption or, for a box, a label found by labelOf,
 * and falls back to a field's display label.
 */
#include "ColumnTitles.h"

#include "DBCheckBox.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBLookupComboBox.h"
#include "DBMemo.h"
#include "DBText.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <QLabel>

#include <algorithm>
#include <climits>

namespace velmora::ui {

namespace {

// One data-aware control and the source it reads; titleIn matches a grid by its columns, not by
// this entry's field.
struct Bound {
    QWidget* control;
    db::DataSource* source;
    std::string field;  // empty for a grid
};

std::vector<Bound> boundControls(const QWidget* window)
{
    std::vector<Bound> out;
    if (!window)
        return out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (auto* g = qobject_cast<DBGrid*>(w))
            out.push_back({g, g->dataSource(), {}});
        else if (auto* e = qobject_cast<DBEdit*>(w))
            out.push_back({e, e->dataSource(), e->dataField()});
        else if (auto* m = qobject_cast<DBMemo*>(w))
            out.push_back({m, m->dataSource(), m->dataField()});
        else if (auto* c = qobject_cast<DBCheckBox*>(w))
            out.push_back({c, c->dataSource(), c->dataField()});
        else if (auto* l = qobject_cast<DBLookupComboBox*>(w))
            out.push_back({l, l->dataSource(), l->dataField()});
        else if (auto* t = qobject_cast<DBText*>(w))
            out.push_back({t, t->dataSource(), t->dataField()});
    }
    return out;
}

// Field names match regardless of letter case through std::tolower, so "Cliente" equals "CLIENTE";
// names of different lengths never match.
bool sameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Example: "&Nombre: " loses the accelerator ampersand to give "Nombre: ", is trimmed to
// "Nombre:", then loses the trailing colon to give "Nombre". Any run of trailing colons and dots
// goes, so "Total..." becomes "Total".
QString cleaned(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.trimmed();
}

// The label a box is known by on its window.
QString labelOf(QWidget* control)
{
    if (auto* check = qobject_cast<QCheckBox*>(control); check && !check->text().isEmpty())
        return cleaned(check->text());
    QWidget* window = control->window();
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    // Explicit ties win over geometry: the first label in findChildren order named "lb" plus the
    // control's object name, or whose buddy is the control.
    for (QLabel* label : labels)
        if (label->objectName() == QLatin1String("lb") + control->objectName() || label->buddy() == control)
            return cleaned(label->text());
    // Otherwise the nearest label just left of the box on its line, or just above it.
    const QRect box(control->mapTo(window, QPoint(0, 0)), control->size());
    QLabel* best = nullptr;
    int bestDistance = INT_MAX;
    for (QLabel* label : labels) {
        // A DBText shows field data rather than a caption, so it is never taken as a box's label;
        // blank labels are skipped too.
        if (qobject_cast<DBText*>(label) || label->text().trimmed().isEmpty())
            continue;
        const QRect r(label->mapTo(window, QPoint(0, 0)), label->size());
        int distance = INT_MAX;
        // Left of the box means the label ends no more than 2 px past the box's left edge and
        // overlaps it vertically. A label overlapping by 1 or 2 px gets a distance of -1 or -2 and
        // beats every other candidate.
        if (r.right() <= box.left() + 2 && r.bottom() >= box.top() && r.top() <= box.bottom())
            distance = box.left() - r.right();
        else if (r.bottom() <= box.top() + 2 && r.right() >= box.left() && r.left() <= box.right())
            distance = (box.top() - r.bottom()) * 2;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = label;
        }
    }
    // A best distance of 200 or more, or no candidate at all, means the box has no label.
    return best && bestDistance < 200 ? cleaned(best->text()) : QString();
}

QString titleIn(const Bound& b, const std::string& field)
{
    // A grid yields the caption of its first column whose field name matches; an empty caption
    // reads as no title and the search moves to the next control.
    if (auto* grid = qobject_cast<DBGrid*>(b.control)) {
        for (const GridColumn& c : grid->columns())
            if (sameName(c.fieldName.toStdString(), field))
                return c.caption();
        return {};
    }
    return sameName(b.field, field) ? labelOf(b.control) : QString();
}

}  // namespace

std::vector<db::Query*> boundQueries(const QWidget* window)
{
    std::vector<db::Query*> out;
    for (const Bound& b : boundControls(window)) {
        // Controls without a source, or whose source has no data set, are skipped; the linear find
        // keeps each query once, at its first position.
        db::Query* q = b.source ? b.source->dataSet() : nullptr;
        if (q && std::find(out.begin(), out.end(), q) == out.end())
            out.push_back(q);
    }
    return out;
}

QString columnTitle(const QWidget* window, const std::string& field)
{
    const std::vector<Bound> controls = boundControls(window);
    QString any;
    for (const Bound& b : controls) {
        const db::Query* q = b.source ? b.source->dataSet() : nullptr;
        const QString title = titleIn(b, field);
        if (title.isEmpty())
            continue;
        // A control over a query in editing answers at once; otherwise the first title found is
        // kept and the loop goes on looking for one over a record being edited.
        if (q && q->editing())
            return title;
        if (any.isEmpty())
            any = title;
    }
    if (!any.isEmpty())
        return any;
    // Only when no control shows the field does the first bound query with a matching field and a
    // non-empty display label supply the name.
    for (const Bound& b : controls)
        if (db::Query* q = b.source ? b.source->dataSet() : nullptr)
            if (const db::Field* f = q->findField(field); f && !f->displayLabel.empty())
                return QString::fromStdString(f->displayLabel);
    return {};
}

}  // namespace velmora::ui

/*
 * Keeps a check box in step with one field through a FieldLink, whose first callback redraws the
 * box from the field. A click puts the record into editing and writes the checked or unchecked
 * value; the box then shows whatever the field holds.
 */
#include "DBCheckBox.h"

#include "Application.h"
#include "FieldText.h"

#include "platform/db/Field.h"
#include "platform/db/InputParser.h"

namespace velmora::ui {

namespace {
bool sameValue(const db::Field& f, const QString& value)
{
    // Numeric fields compare by parsed number, so "1" matches a stored 1.0; an unparsable value or
    // a null field never matches.
    if (f.isNumeric()) {
        const auto v = db::InputParser::number(value.toStdString());
        return v && !f.isNull() && f.asFloat() == *v;
    }
    return QString::fromStdString(f.asString()).compare(value, Qt::CaseInsensitive) == 0;
}
}  // namespace

DBCheckBox::DBCheckBox(QWidget* parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), link_([this] { showField(); }, [] {})
{
    setTristate(false);
}

void DBCheckBox::setValueChecked(const QString& value)
{
    checked_ = value;
    showField();
}

void DBCheckBox::setValueUnchecked(const QString& value)
{
    unchecked_ = value;
    showField();
}

void DBCheckBox::showField()
{
    const db::Field* f = field();
    // No field, or a null value, shows as clear rather than half-ticked.
    if (!f || f->isNull())
        setCheckState(Qt::Unchecked);
    else if (sameValue(*f, checked_))
        setCheckState(Qt::Checked);
    else if (sameValue(*f, unchecked_))
        setCheckState(Qt::Unchecked);
    else
        setCheckState(Qt::PartiallyChecked);
}

void DBCheckBox::nextCheckState()
{
    runReportingErrors([&] {
        if (!link_.edit())
            return;
        // Writes the opposite of what is shown, so a half-ticked box, like a clear one, receives
        // the checked value.
        setFieldText(*field(), checkState() == Qt::Checked ? unchecked_ : checked_);
    });
    // Qt's own toggle is not called, so the state changes only here; showing the field afterwards
    // leaves the box on the stored value even when edit refused or the write threw.
    showField();
}

}  // namespace velmora::ui

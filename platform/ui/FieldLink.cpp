/*
 * Keeps one control in step with a named field of a data source. Setting the source or the name
 * asks the control to show the field again, and the changed-signal subscription sends each data
 * event to one of the control's two handlers. The field is looked up by name on every call, so it
 * follows the query as it closes and reopens.
 */
#include "FieldLink.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace velmora::ui {

FieldLink::FieldLink(Handler showField, Handler writePending)
    : showField_(std::move(showField)), writePending_(std::move(writePending))
{
}

void FieldLink::setDataSource(db::DataSource* source)
{
    subscription_.reset();
    source_ = source;
    if (source_)
        subscription_ = source_->changed().connect([this](db::DataEvent e, db::Field* f) { changed(e, f); });
    showField_();
}

void FieldLink::setFieldName(std::string name)
{
    fieldName_ = std::move(name);
    showField_();
}

db::Query* FieldLink::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

db::Field* FieldLink::field() const
{
    db::Query* q = dataSet();
    // A closed query or an empty name gives nullptr without a lookup.
    if (!q || !q->active() || fieldName_.empty())
        return nullptr;
    return q->findField(fieldName_);
}

bool FieldLink::canModify() const
{
    db::Field* f = field();
    // dataSet() cannot be null here, because a field is only found through an open query.
    return f && !f->readOnly && !f->isCalculated() && !dataSet()->readOnly();
}

bool FieldLink::edit()
{
    if (!canModify())
        return false;
    db::Query* q = dataSet();
    if (!q->editing())
        q->edit();
    return q->editing();
}

bool FieldLink::editing() const
{
    db::Query* q = dataSet();
    return q && q->editing();
}

void FieldLink::changed(db::DataEvent event, db::Field* f)
{
    switch (event) {
    case db::DataEvent::UpdateRecord:
        writePending_();
        break;
    case db::DataEvent::FieldChanged:
        // With no field named, every link shows its field again; otherwise only the link bound to
        // that field does.
        if (!f || f == field())
            showField_();
        break;
    case db::DataEvent::RowsAppended:  // the record shown is as it was
        break;
    default:
        showField_();
    }
}

}  // namespace velmora::ui

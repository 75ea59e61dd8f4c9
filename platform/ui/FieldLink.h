#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Signal.h"

#include <functional>
#include <string>

namespace velmora::db {
class Field;
class Query;
}  // namespace velmora::db

namespace velmora::ui {

// What binds a control to one field of a data source: it tells the control when to show the
// field again and when to write what the user typed (just before the record is posted).
class FieldLink {
public:
    using Handler = std::function<void()>;
    FieldLink(Handler showField, Handler writePending);
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return source_; }
    void setFieldName(std::string name);
    const std::string& fieldName() const { return fieldName_; }

    db::Query* dataSet() const;
    // The field in the open query; nullptr when the query is closed or lacks it.
    db::Field* field() const;
    bool canModify() const;
    // Puts a browsed record into editing, as typing into a control does; false when it cannot be.
    bool edit();
    bool editing() const;

private:
    void changed(db::DataEvent event, db::Field* field);

    Handler showField_;
    Handler writePending_;
    db::DataSource* source_ = nullptr;
    std::string fieldName_;
    db::Subscription subscription_;
};

}  // namespace velmora::ui

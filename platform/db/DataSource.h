#pragma once

#include "Query.h"
#include "Signal.h"

namespace velmora::db {

// The named link between a query and whatever shows or follows it (controls, detail queries).
// Re-pointing it at another query re-points everyone bound to it. A query that is destroyed first
// leaves it pointing at none (silently: screens are being torn down then).
class DataSource {
public:
    explicit DataSource(Query* dataSet = nullptr);
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

    Query* dataSet() const { return dataSet_; }
    void setDataSet(Query* dataSet);
    DataSetState state() const { return dataSet_ ? dataSet_->state() : DataSetState::Inactive; }

    // The query's events; a change of query is told as StateChanged, RowsChanged and RecordChanged.
    Signal<DataEvent, Field*>& changed() { return changed_; }

private:
    Query* dataSet_ = nullptr;
    Subscription subscription_;
    Subscription destroyed_;
    Signal<DataEvent, Field*> changed_;
};

}  // namespace velmora::db

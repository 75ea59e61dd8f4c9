/*
 * Rebinds a DataSource to a query, forwarding the query's events and forgetting the query when it
 * is destroyed.
 */
#include "DataSource.h"

namespace velmora::db {

DataSource::DataSource(Query* dataSet)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(Query* dataSet)
{
    subscription_.reset();
    destroyed_.reset();
    dataSet_ = dataSet;
    if (dataSet_) {
        subscription_ = dataSet_->changed().connect([this](DataEvent e, Field* f) { changed_.send(e, f); });
        destroyed_ = dataSet_->destroyed_.connect([this] {
            dataSet_ = nullptr;
            subscription_.reset();
        });
    }
    // Sent on every call, even for the same query or for none, so listeners always see the new
    // state.
    changed_.send(DataEvent::StateChanged, nullptr);
    changed_.send(DataEvent::RowsChanged, nullptr);
    changed_.send(DataEvent::RecordChanged, nullptr);
}

}  // namespace velmora::db

#include "DataSource.h"

namespace velmora::db {

DataSource::DataSource(Query* dataSet)
{
    setDataSet(dataSet);
}

void DataSource::setDataSet(Query* dataSet)
{
    subscription_.reset();
    dataSet_ = dataSet;
    if (dataSet_)
        subscription_ = dataSet_->changed().connect([this](DataEvent e, Field* f) { changed_.send(e, f); });
    changed_.send(DataEvent::RowsChanged, nullptr);
    changed_.send(DataEvent::StateChanged, nullptr);
}

}  // namespace velmora::db

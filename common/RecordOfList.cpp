#include "RecordOfList.h"

#include "platform/db/Query.h"

namespace velmora::common {

void detachFromList(db::Query& record)
{
    if (!record.hasMaster())
        return;
    // The list's condition for the row shown, kept in the statement. A record being edited is
    // posted by the detaching and found again by its key among every row.
    if (record.state() != db::DataSetState::Edit && record.state() != db::DataSetState::Insert)
        record.setSql(record.effectiveSql());
    record.clearMaster();
}

void followListAgain(db::Query& record, std::string_view statement, db::DataSource& list,
                     std::string_view masterFields, std::string_view detailFields)
{
    if (record.hasMaster())
        return;
    record.setSql(statement);
    record.setMaster(list, masterFields, detailFields);
}

}  // namespace velmora::common

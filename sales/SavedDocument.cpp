#include "SavedDocument.h"

#include "platform/db/Query.h"

namespace velmora::sales {

void keepSavedDocumentCurrent(db::Query& list, std::string_view keyFields, const std::vector<db::Value>& key,
                              const std::string& unfiltered)
{
    if (list.locate(keyFields, key))
        return;
    list.close();
    list.setFiltered(false);
    list.setSql(unfiltered);
    list.open();
    list.locate(keyFields, key);
}

}  // namespace velmora::sales

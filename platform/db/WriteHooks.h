#pragma once

#include "Query.h"

#include <utility>

namespace velmora::db {

// Sets a query's beforeWrite and afterWrite hooks for one save and puts the previous ones back
// afterwards, however the save ends.
class WriteHooks {
public:
    WriteHooks(Query& query, Query::Hook before, Query::Hook after = {})
        : query_(query), before_(std::exchange(query.beforeWrite, std::move(before))),
          after_(std::exchange(query.afterWrite, std::move(after)))
    {
    }
    WriteHooks(const WriteHooks&) = delete;
    WriteHooks& operator=(const WriteHooks&) = delete;
    ~WriteHooks()
    {
        query_.beforeWrite = std::move(before_);
        query_.afterWrite = std::move(after_);
    }

private:
    Query& query_;
    Query::Hook before_, after_;
};

}  // namespace velmora::db

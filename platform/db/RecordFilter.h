#pragma once

#include "Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::db {

// A record filter expression evaluated on fetched rows: comparisons (= <> != < > <= >=, like,
// is [not] null), and/or/not, parentheses, field names, numbers and quoted text. A number may
// touch a keyword ("id=15and serie='A'"). Text compares without regard to case, as the server does.
class RecordFilter {
public:
    // Throws DbError with a clear message when the expression cannot be read.
    explicit RecordFilter(std::string_view expression);
    ~RecordFilter();

    // Resolves field names once; throws DbError naming a field the query lacks.
    void bind(const std::function<int(const std::string& name)>& fieldIndex);
    bool matches(const std::function<Value(int fieldIndex)>& fieldValue) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

}  // namespace velmora::db

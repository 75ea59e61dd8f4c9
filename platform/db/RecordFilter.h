#pragma once

#include "Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::db {

// A record filter expression evaluated on fetched rows: comparisons (= <> != < > <= >=, like,
// is [not] null), and/or/not, parentheses, field names (also [in brackets]), numbers and quoted text
// ('' inside quotes is one quote). A number may touch a keyword ("id=15and serie='A'").
// Comparisons follow the server: numbers as numbers when either side is a number, dates as dates,
// text without regard to case or accents; NULL satisfies no comparison. LIKE takes % (or *) and _.
class RecordFilter {
public:
    // Throws DbError with a clear message when the expression cannot be read.
    explicit RecordFilter(std::string_view expression);
    ~RecordFilter();

    // Resolves field names once; the callback throws (DbError) for a field the query lacks.
    void bind(const std::function<int(const std::string& name)>& fieldIndex);
    bool matches(const std::function<Value(int fieldIndex)>& fieldValue) const;

    // Text as a quoted literal of a filter expression: any text, quotes included, stays one value.
    static std::string quote(std::string_view text);

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

}  // namespace velmora::db

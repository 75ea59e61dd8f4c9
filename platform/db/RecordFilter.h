#pragma once

#include "FieldType.h"
#include "Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velmora::db {

// A record filter expression evaluated on fetched rows: comparisons (= <> != < > <= >=, like,
// is [not] null), and/or/not, parentheses, field names (also [in brackets]), numbers and quoted text
// ('' inside quotes is one quote). A number may touch a keyword ("id=15and serie='A'").
// It keeps exactly the rows the server keeps for the same WHERE: numbers as numbers when either side
// is a number (text by its leading number), dates as dates (a literal the server would not read as a
// date is refused), text by the server's collation (TextFold.h: case, Latin accents and trailing
// blanks do not count), NULL by three-valued logic (not (x='a') drops a NULL x). LIKE takes % (or *)
// and _.
class RecordFilter {
public:
    // Throws DbError with a clear message when the expression cannot be read.
    explicit RecordFilter(std::string_view expression);
    ~RecordFilter();

    // Resolves field names once; the callback throws (DbError) for a field the query lacks.
    // fieldType, when given, lets comparisons with a date field read the other side as a date (and
    // refuse a literal that is none, as a DbError).
    void bind(const std::function<int(const std::string& name)>& fieldIndex,
              const std::function<FieldType(int fieldIndex)>& fieldType = {});
    bool matches(const std::function<Value(int fieldIndex)>& fieldValue) const;

    // Text as a quoted literal of a filter expression: any text, quotes included, stays one value.
    static std::string quote(std::string_view text);

    struct Node;

private:
    std::string expression_;
    std::unique_ptr<Node> root_;
};

}  // namespace velmora::db

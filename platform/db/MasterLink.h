#pragma once

#include "Signal.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::db {

class DataSource;
class Field;
class Query;

// Keeps a detail query on the rows that belong to its master's current record: the condition goes
// into the statement the server runs, so a detail never fetches a whole table. The detail follows
// every change of the master's record or of its link fields (also while the master is being edited
// or added); before the master leaves its record the detail saves the record it is editing.
class MasterLink {
public:
    MasterLink(Query& detail, DataSource& master, std::string_view masterFields, std::string_view detailFields);

    // The statement's extra condition for the master's current values; "1=0" when the master has no
    // record or a link value is NULL (nothing belongs to it).
    std::string condition() const;
    // The detail now holds the rows of the master's current values.
    void followed();
    // Pre-fills the link fields of a record being added, converted to the detail fields' types.
    void fillDetail() const;

private:
    // The master's link values as the server would read them; nothing when no row can match.
    using Values = std::optional<std::vector<std::string>>;
    Values masterValues() const;
    Query* masterQuery() const;
    void watch();
    void masterChanged();

    Query& detail_;
    DataSource& master_;
    std::vector<std::string> masterFields_;
    std::vector<std::string> detailFields_;
    bool following_ = false;
    Values followed_;
    Query* watched_ = nullptr;
    Subscription changes_;
    Subscription leaving_;
};

}  // namespace velmora::db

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
// into the statement the server runs, so a detail never fetches a whole table.
class MasterLink {
public:
    MasterLink(Query& detail, DataSource& master, std::string_view masterFields, std::string_view detailFields);

    // The statement's extra condition for the master's current values ("1=0" without a record).
    std::string condition();
    // Pre-fills the link fields of a record being added.
    void fillDetail() const;

private:
    std::vector<std::optional<std::string>> masterValues() const;
    void masterChanged();

    Query& detail_;
    DataSource& master_;
    std::vector<std::string> masterFields_;
    std::vector<std::string> detailFields_;
    std::optional<std::vector<std::optional<std::string>>> followed_;
    Subscription subscription_;
};

std::vector<std::string> splitFieldList(std::string_view list);

}  // namespace velmora::db

#pragma once

#include "TemplateModel.h"

#include <vector>

namespace velmora::report {

// A data band with the bands that belong to it. Templates hold no links between bands (other
// than Child): headers, groups and footers belong to data bands by their vertical order.
struct DataNode {
    const Band* band = nullptr;
    const Band* header = nullptr;
    const Band* footer = nullptr;
    std::vector<const Band*> groupHeaders;  // outermost first
    std::vector<const Band*> groupFooters;  // paired with groupHeaders by index; may be null
    std::vector<DataNode> details;
};

struct PageBands {
    const Band* title = nullptr;
    const Band* summary = nullptr;
    const Band* pageHeader = nullptr;
    const Band* pageFooter = nullptr;
    const Band* columnHeader = nullptr;
    const Band* columnFooter = nullptr;
    const Band* overlay = nullptr;
    std::vector<DataNode> roots;

    const Band* byName(const QString& name) const;
    std::vector<const Band*> all;
};

PageBands arrangeBands(const ReportPage& page);

}  // namespace velmora::report

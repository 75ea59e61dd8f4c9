#pragma once

#include "BandLayout.h"
#include "CompiledReport.h"
#include "LaidOutDocument.h"

namespace velmora::report {

class Aggregates;
class DataBindings;
class ReportState;

// Prints a compiled template into pages: page headers and footers on every sheet, titles and
// summaries, data bands over their records with headers, groups, footers and details, child
// bands, and a new sheet whenever the next band does not fit.
class LayoutEngine {
public:
    LayoutEngine(CompiledReport& report, DataBindings& data, Aggregates& aggregates, ReportState& state);

    LaidOutDocument run();

private:
    LaidOutDocument pass();
    void printPage(CompiledPage& page);
    void printNode(CompiledPage& page, const DataNode& node);
    bool passesFilter(CompiledBand& band);
    bool anyDetailRecord(CompiledPage& page, const DataNode& node);
    void accumulate(const Band* band);

    enum class Role { Content, Header, Footer };
    void placeBand(CompiledPage& page, const Band* band, Role role, int depth = 0);
    void placeWithHeaders(CompiledPage& page, const Band* band);
    double heightOf(CompiledPage& page, const Band* band);
    void add(const CompiledPage& page, const Band& band, LaidOutBand& laid, double y);
    void startSheet(CompiledPage& page, bool firstOfPage);
    void finishSheet(bool last);
    void fillPageCount(LaidOutDocument& doc, int total);

    CompiledReport& report_;
    DataBindings& data_;
    Aggregates& aggregates_;
    ReportState& state_;
    BandLayout layout_;

    LaidOutDocument doc_;
    LaidOutPage sheet_;
    CompiledPage* sheetPage_ = nullptr;
    bool sheetOpen_ = false;
    bool fresh_ = true;
    double y_ = 0;
    double bottom_ = 0;
    int lineOverall_ = 0;
    std::vector<const Band*> reprint_;
    std::vector<const Band*> pendingHeaders_;  // data and group headers waiting for their first row
};

}  // namespace velmora::report

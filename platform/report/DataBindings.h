#pragma once

#include "ReportDataSet.h"
#include "TemplateModel.h"

#include <QHash>

#include <vector>

namespace velmora::report {

// The host's data sets as the template names them, and the fields expressions read.
// Each data set remembers the fields of the row a band last printed: footers print after the
// cursor has moved on (to the next group, document or past the end) and must show that row.
class DataBindings {
public:
    DataBindings(const ReportTemplate& tpl, std::vector<ReportDataSet*> dataSets);

    // Throws ReportError when the template names a data set or field the host does not provide.
    int dataSet(const QString& nameInTemplate);
    int field(const QString& dataSetName, const QString& fieldName);

    ReportDataSet& at(int binding) { return *bound_[binding].dataSet; }
    int bindingOfField(int slot) const { return slots_[slot].binding; }

    void first(int binding);
    void next(int binding);
    bool eof(int binding) const;
    // A band printed the current row of this data set.
    void printed(int binding);

    QVariant value(int slot, bool lastPrinted) const;
    void rewindAll();

private:
    struct Bound {
        ReportDataSet* dataSet;
        std::vector<int> fieldSlots;
        bool moved = false;
        bool hasPrinted = false;
    };
    struct Slot {
        int binding;
        int fieldIndex;
        QVariant printedValue;
    };

    const ReportTemplate& tpl_;
    std::vector<ReportDataSet*> hosts_;
    std::vector<Bound> bound_;
    std::vector<Slot> slots_;
    QHash<QString, int> byName_;
    QHash<QString, int> slotByName_;
};

}  // namespace velmora::report

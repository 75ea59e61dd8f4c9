/*
 * Maps template data-set names to host data sets and field names to slots, caching both so
 * repeated lookups return the same index. Each binding records whether its cursor has moved since
 * a band last printed. Each field slot keeps its value from that printed row, and value() chooses
 * between that copy and the live row.
 */
#include "DataBindings.h"

#include "ReportError.h"

namespace velmora::report {

DataBindings::DataBindings(const ReportTemplate& tpl, std::vector<ReportDataSet*> dataSets)
    : tpl_(tpl), hosts_(std::move(dataSets))
{
}

int DataBindings::dataSet(const QString& nameInTemplate)
{
    // Trimmed and lower-cased, so names differing only in case or surrounding spaces share one
    // binding.
    const QString key = nameInTemplate.trimmed().toLower();
    auto it = byName_.constFind(key);
    if (it != byName_.cend())
        return *it;
    // The name itself is tried first, then its alias/component pairings from the template in
    // either direction; an alias Customers on component tblCustomers also looks for a host set
    // named tblCustomers.
    QStringList names{nameInTemplate.trimmed()};
    for (const DataSetRef& ref : tpl_.dataSets) {
        if (ref.alias.compare(names[0], Qt::CaseInsensitive) == 0 && !ref.component.isEmpty())
            names << ref.component;
        if (ref.component.compare(names[0], Qt::CaseInsensitive) == 0)
            names << ref.alias;
    }
    for (const QString& name : names) {
        for (ReportDataSet* ds : hosts_) {
            if (ds->name().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // Two names of one data set share its binding.
            for (int b = 0; b < int(bound_.size()); ++b)
                if (bound_[b].dataSet == ds) {
                    byName_.insert(key, b);
                    return b;
                }
            bound_.push_back({ds, {}});
            byName_.insert(key, int(bound_.size()) - 1);
            return int(bound_.size()) - 1;
        }
    }
    throw ReportError(QStringLiteral("La plantilla usa el conjunto de datos «%1», que el programa no "
                                     "proporciona.").arg(nameInTemplate.trimmed()));
}

int DataBindings::field(const QString& dataSetName, const QString& fieldName)
{
    const int b = dataSet(dataSetName);
    // The key combines binding index and lower-cased field name, so equal field names in different
    // data sets get separate slots.
    const QString key = QString::number(b) + u'\x1F' + fieldName.toLower();
    auto it = slotByName_.constFind(key);
    if (it != slotByName_.cend())
        return *it;
    const int index = bound_[b].dataSet->fieldIndex(fieldName);
    if (index < 0)
        throw ReportError(QStringLiteral("El conjunto de datos «%1» no tiene el campo «%2».")
                              .arg(bound_[b].dataSet->name(), fieldName));
    // The printed value stays empty until printed() runs for this binding.
    slots_.push_back({b, index, {}});
    const int slot = int(slots_.size()) - 1;
    bound_[b].fieldSlots.push_back(slot);
    slotByName_.insert(key, slot);
    return slot;
}

void DataBindings::first(int binding)
{
    bound_[binding].dataSet->first();
    // Marks the cursor as ahead of the last printed row.
    bound_[binding].moved = true;
}

void DataBindings::next(int binding)
{
    bound_[binding].dataSet->next();
    bound_[binding].moved = true;
}

bool DataBindings::eof(int binding) const
{
    return bound_[binding].dataSet->eof();
}

void DataBindings::printed(int binding)
{
    Bound& b = bound_[binding];
    b.moved = false;
    b.hasPrinted = true;
    // Copies the current row into every slot of this binding.
    for (int s : b.fieldSlots)
        slots_[s].printedValue = b.dataSet->value(slots_[s].fieldIndex);
}

QVariant DataBindings::value(int slot, bool lastPrinted) const
{
    const Slot& s = slots_[slot];
    const Bound& b = bound_[s.binding];
    // A footer asking for the printed row after next() has moved to the next group gets the saved
    // value; without a printed row it falls through to the live row.
    if (lastPrinted && b.moved && b.hasPrinted)
        return s.printedValue;
    // Past the end, the last printed values remain visible; before anything has printed the value
    // is null.
    if (b.dataSet->eof())
        return b.hasPrinted ? s.printedValue : QVariant();
    return b.dataSet->value(s.fieldIndex);
}

void DataBindings::rewindAll()
{
    // Clears print state for a new pass; stale printed values are ignored until printed() runs
    // again.
    for (Bound& b : bound_) {
        b.dataSet->first();
        b.moved = false;
        b.hasPrinted = false;
    }
}

}  // namespace velmora::report

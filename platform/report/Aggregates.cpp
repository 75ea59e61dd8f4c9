/*
 * Keeps running sums, counts, minimums and maximums for report aggregate slots: add() registers a
 * slot and returns its index, targetsOf() picks the slots a data band feeds, accumulate() folds
 * each value in, and value() reads the result. Slots reset when their owner band prints or, with
 * flag 2, when their data band starts a new span.
 */
#include "Aggregates.h"

#include "ExpressionEvaluator.h"

namespace velmora::report {

int Aggregates::add(Function fn, const ExprNode* argument, const Band* dataBand, const Band* owner, int flags)
{
    items_.push_back({fn, argument, dataBand, owner, flags});
    return int(items_.size()) - 1;
}

// Flag 1 lets a slot collect even while its data band is hidden.
std::vector<int> Aggregates::targetsOf(const Band* dataBand, bool bandVisible) const
{
    std::vector<int> out;
    for (int i = 0; i < int(items_.size()); ++i)
        if (items_[i].dataBand == dataBand && (bandVisible || (items_[i].flags & 1)))
            out.push_back(i);
    return out;
}

void Aggregates::accumulate(int slot, const QVariant& value)
{
    Item& it = items_[slot];
    // The count grows for null values too, so Avg divides by every row: 2, null, 4 gives sum 6,
    // count 3, average 2.
    ++it.count;
    if (it.fn == Count || isNullValue(value))
        return;
    if (it.fn == Sum || it.fn == Avg) {
        it.sum += toNumber(value);
        return;
    }
    const bool numeric = isNumeric(value);
    // Ordering is numeric when the incoming value is numeric, otherwise by string.
    auto less = [&](const QVariant& a, const QVariant& b) {
        return numeric ? toNumber(a) < toNumber(b) : a.toString() < b.toString();
    };
    if (it.fn == Min && (isNullValue(it.min) || less(value, it.min)))
        it.min = value;
    if (it.fn == Max && (isNullValue(it.max) || less(it.max, value)))
        it.max = value;
}

QVariant Aggregates::value(int slot) const
{
    const Item& it = items_[slot];
    switch (it.fn) {
    case Sum: return it.sum;
    case Count: return it.count;
    case Min: return it.min;
    case Max: return it.max;
    case Avg: return it.count == 0 ? QVariant(0.0) : QVariant(it.sum / double(it.count));
    }
    return {};
}

void Aggregates::reset(Item& item)
{
    item.sum = 0;
    item.count = 0;
    item.min = QVariant();
    item.max = QVariant();
}

void Aggregates::bandPrinted(const Band* owner)
{
    for (Item& it : items_)
        if (it.owner == owner && !(it.flags & 2))
            reset(it);
}

void Aggregates::spanStarted(const Band* dataBand)
{
    for (Item& it : items_)
        if (it.dataBand == dataBand && (it.flags & 2))
            reset(it);
}

void Aggregates::resetAll()
{
    for (Item& it : items_)
        reset(it);
}

}  // namespace velmora::report

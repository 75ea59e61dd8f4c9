#pragma once

#include <QVariant>

#include <vector>

namespace velmora::report {

struct ExprNode;
struct Band;

// SUM, COUNT, MIN, MAX and AVG over the records a data band prints. Each call in a template is
// one accumulator, reset when the band that shows it has printed (per group, per document, per
// page…). A running total (flag 2) is not reset by its band; it restarts with the span of its
// data band, so a document's running total never carries the previous document's lines.
class Aggregates {
public:
    enum Function { Sum, Count, Min, Max, Avg };

    int add(Function fn, const ExprNode* argument, const Band* dataBand, const Band* owner, int flags);

    // The data band printed a record; `value` is the argument evaluated on it.
    std::vector<int> targetsOf(const Band* dataBand, bool bandVisible) const;
    const ExprNode* argument(int slot) const { return items_[slot].argument; }
    void accumulate(int slot, const QVariant& value);

    QVariant value(int slot) const;
    void bandPrinted(const Band* owner);
    void spanStarted(const Band* dataBand);
    void resetAll();

private:
    struct Item {
        Function fn;
        const ExprNode* argument;
        const Band* dataBand;
        const Band* owner;
        int flags;
        double sum = 0;
        qlonglong count = 0;
        QVariant min, max;
    };
    static void reset(Item& item);

    std::vector<Item> items_;
};

}  // namespace velmora::report

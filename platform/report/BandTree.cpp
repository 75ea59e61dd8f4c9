#include "BandTree.h"

#include <QSet>

#include <algorithm>

namespace velmora::report {
namespace {

bool isData(const Band* b)
{
    return b->kind == BandKind::Data;
}

// Where the node of a data band is while the tree is built.
struct Slot {
    const Band* band;
    DataNode* node = nullptr;
};

}  // namespace

const Band* PageBands::byName(const QString& name) const
{
    for (const Band* b : all)
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
    return nullptr;
}

PageBands arrangeBands(const ReportPage& page)
{
    PageBands out;
    QSet<QString> children;
    for (const Band& b : page.bands) {
        out.all.push_back(&b);
        if (!b.child.isEmpty())
            children.insert(b.child.toLower());
    }

    std::vector<const Band*> ordered;
    for (const Band& b : page.bands) {
        if (children.contains(b.name.toLower()))
            continue;
        switch (b.kind) {
        case BandKind::ReportTitle: if (!out.title) out.title = &b; break;
        case BandKind::ReportSummary: if (!out.summary) out.summary = &b; break;
        case BandKind::PageHeader: if (!out.pageHeader) out.pageHeader = &b; break;
        case BandKind::PageFooter: if (!out.pageFooter) out.pageFooter = &b; break;
        case BandKind::ColumnHeader: if (!out.columnHeader) out.columnHeader = &b; break;
        case BandKind::ColumnFooter: if (!out.columnFooter) out.columnFooter = &b; break;
        case BandKind::Overlay: if (!out.overlay) out.overlay = &b; break;
        case BandKind::Child: break;
        default: ordered.push_back(&b); break;
        }
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const Band* a, const Band* b) { return a->top < b->top; });

    // The data tree: a band of level n+1 hangs under the nearest data band of level n above it.
    // Nodes are first collected flat with parent indexes, then built bottom-up.
    struct Flat {
        const Band* band;
        int parent;
        DataNode node;
    };
    std::vector<Flat> flat;
    std::vector<int> indexOf(ordered.size(), -1);
    for (size_t i = 0; i < ordered.size(); ++i) {
        const Band* b = ordered[i];
        if (!isData(b))
            continue;
        int parent = -1;
        for (int k = int(flat.size()) - 1; k >= 0; --k)
            if (flat[k].band->level < b->level) {
                parent = flat[k].band->level == b->level - 1 ? k : -1;
                break;
            }
        indexOf[i] = int(flat.size());
        flat.push_back({b, parent, DataNode{b}});
    }

    // Headers and group headers belong to the first data band below them.
    for (size_t i = 0; i < ordered.size(); ++i) {
        const Band* b = ordered[i];
        if (b->kind != BandKind::Header && b->kind != BandKind::GroupHeader)
            continue;
        for (size_t j = i + 1; j < ordered.size(); ++j) {
            if (!isData(ordered[j]))
                continue;
            DataNode& n = flat[indexOf[j]].node;
            if (b->kind == BandKind::Header) {
                if (!n.header)
                    n.header = b;
            } else {
                n.groupHeaders.push_back(b);
            }
            break;
        }
    }

    // Footers: deepest bands first take the first unclaimed ones below them, skipping the bands
    // of their descendants and stopping at a data band of the same or a higher level.
    std::vector<size_t> dataPositions;
    for (size_t i = 0; i < ordered.size(); ++i)
        if (isData(ordered[i]))
            dataPositions.push_back(i);
    std::stable_sort(dataPositions.begin(), dataPositions.end(),
                     [&](size_t a, size_t b) { return ordered[a]->level > ordered[b]->level; });
    QSet<const Band*> claimed;
    for (size_t pos : dataPositions) {
        DataNode& n = flat[indexOf[pos]].node;
        const int level = ordered[pos]->level;
        std::vector<const Band*> groupFooters;
        for (size_t j = pos + 1; j < ordered.size(); ++j) {
            const Band* b = ordered[j];
            if (isData(b)) {
                if (b->level <= level)
                    break;
                continue;
            }
            if (claimed.contains(b))
                continue;
            if (b->kind == BandKind::Footer && !n.footer) {
                n.footer = b;
                claimed.insert(b);
            } else if (b->kind == BandKind::GroupFooter && groupFooters.size() < n.groupHeaders.size()) {
                groupFooters.push_back(b);
                claimed.insert(b);
            }
        }
        // The first footer below closes the innermost group.
        n.groupFooters.assign(n.groupHeaders.size(), nullptr);
        for (size_t k = 0; k < groupFooters.size(); ++k)
            n.groupFooters[n.groupHeaders.size() - 1 - k] = groupFooters[k];
    }

    // Build the tree bottom-up so that moving a node carries its finished children.
    for (int k = int(flat.size()) - 1; k >= 0; --k) {
        if (flat[k].parent >= 0) {
            auto& siblings = flat[flat[k].parent].node.details;
            siblings.insert(siblings.begin(), std::move(flat[k].node));
        }
    }
    for (Flat& f : flat)
        if (f.parent < 0)
            out.roots.push_back(std::move(f.node));
    return out;
}

}  // namespace velmora::report

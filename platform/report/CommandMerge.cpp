/*
 * Collapses runs of draw commands on a laid-out page into single commands. Axis-aligned lines and
 * fills become keyed pieces, which are sorted so pieces sharing a key sit together in order along
 * the run. A sweep then finds groups whose extents touch or overlap. Each group of two or more is
 * replaced by one command spanning from the first piece's start to the furthest end, and the
 * command list is rebuilt in a single pass.
 */
#include "CommandMerge.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace velmora::report {
namespace {

// Tolerance both for treating a line as vertical or horizontal and for treating a gap between
// pieces as touching.
constexpr double kTouch = 0.01;  // pixels

// Fixed-point key at hundredths of a pixel, so 10.004 and 10.001 both give 1000 and compare equal
// inside the tuple key.
qint64 rounded(double v)
{
    return std::llround(v * 100);
}

// One line or fill that might join others: same key, touching along the run.
struct Piece {
    // kind (0 vertical line, 1 horizontal line, 2 fill), position across the run, and what
    // must be equal (pen or colour, thickness)
    std::tuple<int, qint64, quint32, qint64, int, int> key;
    double from, to;
    size_t index;
};

}  // namespace

void mergeCommands(LaidOutPage& page)
{
    auto& commands = page.commands;
    std::vector<Piece> pieces;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (const auto* l = std::get_if<LineCommand>(&commands[i])) {
            const QLineF& ln = l->line;
            const QPen& p = l->pen;
            // Pen colour, width, style and cap must match; diagonal lines fit neither branch below
            // and stay untouched.
            const auto style = std::make_tuple(p.color().rgba(), rounded(p.widthF()), int(p.style()), int(p.capStyle()));
            if (std::abs(ln.x1() - ln.x2()) < kTouch)
                pieces.push_back({std::tuple_cat(std::make_tuple(0, rounded(ln.x1())), style), std::min(ln.y1(), ln.y2()),
                                  std::max(ln.y1(), ln.y2()), i});
            else if (std::abs(ln.y1() - ln.y2()) < kTouch)
                pieces.push_back({std::tuple_cat(std::make_tuple(1, rounded(ln.y1())), style), std::min(ln.x1(), ln.x2()),
                                  std::max(ln.x1(), ln.x2()), i});
        } else if (const auto* f = std::get_if<FillCommand>(&commands[i])) {
            // Fills key on row top and height, with colour in the pen slot and zero padding; kind
            // 2 sorts every fill after all lines.
            pieces.push_back({{2, rounded(f->rect.top()), f->color.rgba(), rounded(f->rect.height()), 0, 0},
                              f->rect.left(), f->rect.right(), i});
        }
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.key != b.key ? a.key < b.key : a.from < b.from;
    });

    std::vector<bool> removed(commands.size(), false);
    std::vector<std::pair<size_t, DrawCommand>> joined;  // where it is drawn, what
    size_t start = 0;
    // The loop runs one past the end so the last group is flushed by the same code as the others.
    double reach = pieces.empty() ? 0 : pieces[0].to;
    for (size_t i = 1; i <= pieces.size(); ++i) {
        // A piece joins the group when it has the same key and starts no further than kTouch past
        // the furthest end so far; pieces 0–10 and 10.005–20 join, reaching 20.
        if (i < pieces.size() && pieces[i].key == pieces[start].key && pieces[i].from <= reach + kTouch) {
            reach = std::max(reach, pieces[i].to);
            continue;
        }
        if (i - start > 1) {
            const bool fill = std::get<0>(pieces[start].key) == 2;
            size_t at = pieces[start].index;
            for (size_t k = start; k < i; ++k) {
                removed[pieces[k].index] = true;
                at = fill ? std::min(at, pieces[k].index) : std::max(at, pieces[k].index);
            }
            const double a = pieces[start].from;
            if (fill) {
                // The first piece's command supplies the pen or colour and the other coordinates;
                // only the extent along the run is replaced.
                FillCommand f = std::get<FillCommand>(commands[pieces[start].index]);
                f.rect.setLeft(a);
                f.rect.setRight(reach);
                joined.emplace_back(at, f);
            } else {
                LineCommand l = std::get<LineCommand>(commands[pieces[start].index]);
                const QLineF& ln = l.line;
                l.line = std::get<0>(pieces[start].key) == 0 ? QLineF(ln.x1(), a, ln.x1(), reach) : QLineF(a, ln.y1(), reach, ln.y1());
                joined.emplace_back(at, l);
            }
        }
        if (i < pieces.size()) {
            start = i;
            reach = pieces[i].to;
        }
    }
    if (joined.empty())
        return;

    // Ordered by target index so the rebuild walks commands and joined commands together; a joined
    // command goes right after the slot of the piece it replaces, which is itself dropped.
    std::sort(joined.begin(), joined.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DrawCommand> out;
    out.reserve(commands.size());
    size_t next = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (!removed[i])
            out.push_back(std::move(commands[i]));
        for (; next < joined.size() && joined[next].first == i; ++next)
            out.push_back(std::move(joined[next].second));
    }
    commands = std::move(out);
}

}  // namespace velmora::report

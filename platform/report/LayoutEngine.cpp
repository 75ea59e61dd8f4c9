/*
 * Lays a compiled report out into a LaidOutDocument. It walks the report's pages, their data-bound
 * records and their band trees, stacking bands down each sheet from the top margin to a bottom
 * limit that leaves room for the page and column footers. run makes one pass, and a second with
 * the total page count in the state when the report needs it; fillPageCount then writes the count
 * in place of the marker in text. startSheet opens each sheet with its title, headers, reprinted
 * group headers and page objects, and finishSheet closes it with the column and page footers, the
 * overlay beneath the content and the command merge. The members y_, bottom_, fresh_,
 * pendingHeaders_ and reprint_ carry the cursor, the sheet limit and header state between
 * printNode, placeWithHeaders and placeBand, and pass resets them together with the aggregates and
 * data cursors.
 */
#include "LayoutEngine.h"

#include "Aggregates.h"
#include "CommandMerge.h"
#include "DataBindings.h"
#include "ReportError.h"
#include "ReportState.h"

namespace velmora::report {
namespace {

// Far more than any document; reaching it means a template that cannot end.
constexpr int kMaxPages = 20000;

double px(double mm)
{
    return mm * kPixelsPerMm;
}

// A missing or invisible band never prints; on sheet 1 a band prints only when printOnFirstPage is
// set.
bool printsOn(const Band* b, int sheetNumber)
{
    return b && b->visible && (sheetNumber > 1 || b->printOnFirstPage);
}

}  // namespace

LayoutEngine::LayoutEngine(CompiledReport& report, DataBindings& data, Aggregates& aggregates, ReportState& state)
    : report_(report), data_(data), aggregates_(aggregates), state_(state), layout_(state)
{
}

// The first pass gives the page count. A report that shows the total is laid out again with that
// total in the state, since the text can change where breaks fall; fillPageCount then writes the
// final count either way.
LaidOutDocument LayoutEngine::run()
{
    LaidOutDocument doc = pass();
    if (report_.needsPageCount) {
        state_.setTotalPages(int(doc.pages.size()));
        doc = pass();
    }
    fillPageCount(doc, int(doc.pages.size()));
    return doc;
}

LaidOutDocument LayoutEngine::pass()
{
    // Everything a pass changes is reset here, so the second pass starts from the same state as
    // the first.
    doc_ = {};
    sheetOpen_ = false;
    reprint_.clear();
    pendingHeaders_.clear();
    lineOverall_ = 0;
    aggregates_.resetAll();
    data_.rewindAll();
    for (CompiledPage& page : report_.pages) {
        // A page without a binding prints once; a bound page prints once per record of its data
        // set, and each record opens its own sheet through printPage.
        if (page.binding < 0) {
            printPage(page);
            continue;
        }
        for (data_.first(page.binding); !data_.eof(page.binding); data_.next(page.binding)) {
            data_.printed(page.binding);
            printPage(page);
        }
    }
    // Only the final sheet is closed with last set to true, so that sheet alone applies
    // printOnLastPage to the page footer.
    if (sheetOpen_)
        finishSheet(true);
    return std::move(doc_);
}

void LayoutEngine::printPage(CompiledPage& page)
{
    // firstOfPage set to true closes any open sheet and places the title, so each printPage call
    // begins a new sheet.
    startSheet(page, true);
    for (const DataNode& node : page.bands.roots)
        printNode(page, node);
    // The summary is placed as a footer after every root band tree has printed.
    if (page.bands.summary)
        placeBand(page, page.bands.summary, Role::Footer);
}

bool LayoutEngine::passesFilter(CompiledBand& band)
{
    // An empty filter lets every row pass; otherwise the value of the filter expression, taken as
    // a boolean, decides.
    return band.filter.isEmpty() || toBoolean(state_.evaluate(band.filter, "Banda", band.band->name));
}

// True if any detail would print a row: an unbound detail with rowCount above 0, or a bound detail
// with a record that passes its filter. It moves the detail's data cursor, and printNode calls
// first() again before printing the detail.
bool LayoutEngine::anyDetailRecord(CompiledPage& page, const DataNode& node)
{
    for (const DataNode& d : node.details) {
        CompiledBand& cb = const_cast<CompiledBand&>(*page.of(d.band));
        if (cb.binding < 0) {
            if (d.band->rowCount > 0)
                return true;
            continue;
        }
        for (data_.first(cb.binding); !data_.eof(cb.binding); data_.next(cb.binding))
            if (passesFilter(cb))
                return true;
    }
    return false;
}

void LayoutEngine::accumulate(const Band* band)
{
    // Feeds every aggregate slot the band contributes to; a slot without an argument expression
    // accumulates a null value. Errors are thrown again with the band's name added.
    for (int slot : aggregates_.targetsOf(band, band->visible)) {
        const ExprNode* arg = aggregates_.argument(slot);
        try {
            aggregates_.accumulate(slot, arg ? evaluate(*arg, state_) : QVariant());
        } catch (const ReportError& e) {
            throw ReportError(QStringLiteral("Banda %1: agregado sobre sus registros: %2").arg(band->name, e.message()));
        }
    }
}

// Prints one band node for each of its rows, with any group headers and footers around those rows,
// its data header and footer, and the nested detail nodes under each row.
void LayoutEngine::printNode(CompiledPage& page, const DataNode& node)
{
    CompiledBand& cb = const_cast<CompiledBand&>(*page.of(node.band));
    const Band& band = *node.band;
    aggregates_.spanStarted(&band);

    const size_t groups = node.groupHeaders.size();
    std::vector<Expression*> conditions(groups);
    for (size_t i = 0; i < groups; ++i)
        conditions[i] = &const_cast<CompiledBand&>(*page.of(node.groupHeaders[i])).condition;
    std::vector<QVariant> groupValues(groups);
    bool groupsOpen = false;
    bool headerPrinted = false;
    // Headers this node adds to reprint_ are dropped when the node finishes, so they do not repeat
    // on sheets after it.
    const size_t reprintMark = reprint_.size();
    int line = 0;
    int record = 0;

    // Closes the groups innermost first, from the last group down to from, placing each group
    // footer and removing its header from reprint_.
    auto closeGroups = [&](size_t from) {
        for (size_t i = groups; i-- > from;) {
            if (node.groupFooters[i])
                placeBand(page, node.groupFooters[i], Role::Footer);
            auto it = std::find(reprint_.begin(), reprint_.end(), node.groupHeaders[i]);
            if (it != reprint_.end())
                reprint_.erase(it);
        }
    };

    const bool hasData = cb.binding >= 0;
    if (hasData)
        data_.first(cb.binding);
    // A bound band runs until its data set is at eof; an unbound band runs rowCount times.
    for (int row = 0; hasData ? !data_.eof(cb.binding) : row < band.rowCount; ++row) {
        auto advance = [&] {
            if (hasData)
                data_.next(cb.binding);
        };
        // A row is skipped if it fails the filter, or if it is a master row with no printable
        // detail and printIfDetailEmpty is off.
        if (!passesFilter(cb) || (!node.details.empty() && !band.printIfDetailEmpty && !anyDetailRecord(page, node))) {
            advance();
            continue;
        }
        // The data header prints with the first record: before the groups, or after those
        // designed above it.
        auto printHeader = [&] {
            if (headerPrinted)
                return;
            headerPrinted = true;
            if (node.header)
                pendingHeaders_.push_back(node.header);
        };
        // With no groups, no data header, or a first group header designed below the data header,
        // the data header is queued at once. Otherwise it waits for a group header below it, or
        // until all groups have opened.
        if (groups == 0 || !node.header || node.groupHeaders.front()->top > node.header->top)
            printHeader();
        if (groups > 0) {
            std::vector<QVariant> values(groups);
            for (size_t i = 0; i < groups; ++i)
                values[i] = state_.evaluate(*conditions[i], "Banda", node.groupHeaders[i]->name);
            size_t changed = 0;
            // Finds the outermost group whose value changed; changed equal to groups means none
            // changed. For groups Country and City, going from (ES, Bilbao) to (ES, Madrid) gives
            // changed 1, so only City's footer prints and City reopens.
            if (groupsOpen) {
                changed = groups;
                for (size_t i = 0; i < groups; ++i)
                    if (values[i] != groupValues[i]) {
                        changed = i;
                        break;
                    }
                if (changed < groups)
                    closeGroups(changed);
            }
            // On the first printed row changed stays 0, so every group opens.
            for (size_t i = changed; i < groups; ++i) {
                const Band* gh = node.groupHeaders[i];
                if (!headerPrinted && gh->top > node.header->top)
                    printHeader();
                // A group that starts a new page breaks only when the sheet already holds content.
                if (gh->startNewPage && !fresh_)
                    startSheet(page, false);
                pendingHeaders_.push_back(gh);
                groupValues[i] = values[i];
                // The line number restarts with each group that opens.
                line = 0;
            }
            groupsOpen = true;
            printHeader();
        }
        ++line;
        ++lineOverall_;
        // Set before placing so that band expressions see the current line numbers.
        state_.setLine(line, lineOverall_);
        // With startNewPage on the data band, each record after the first begins a sheet unless
        // the sheet is still fresh.
        if (band.startNewPage && record > 0 && !fresh_)
            startSheet(page, false);
        placeWithHeaders(page, &band);
        if (hasData)
            data_.printed(cb.binding);
        accumulate(&band);
        ++record;
        for (const DataNode& detail : node.details)
            printNode(page, detail);
        // Set again because the nested printNode calls for details set their own line numbers.
        state_.setLine(line, lineOverall_);
        advance();
    }
    if (groupsOpen)
        closeGroups(0);
    if (headerPrinted && node.footer)
        placeBand(page, node.footer, Role::Footer);
    reprint_.resize(std::min(reprint_.size(), reprintMark));
}

void LayoutEngine::add(const CompiledPage& page, const Band& band, LaidOutBand& laid, double y)
{
    // The band's commands are relative to its own top left corner; they are moved to the left
    // margin at y. The band spans the printable width between the margins.
    const double left = px(page.page->leftMargin);
    const double width = px(page.page->paperWidth - page.page->leftMargin - page.page->rightMargin);
    const QRectF area(left, y, width, laid.height);
    // The fill goes in first so it lies beneath the band's content, and the frame is added last so
    // it lies on top.
    if (band.fill.isValid())
        sheet_.commands.push_back(FillCommand{area, band.fill});
    const QPointF offset(left, y);
    for (DrawCommand& c : laid.commands) {
        translate(c, offset);
        sheet_.commands.push_back(std::move(c));
    }
    std::vector<DrawCommand> frame;
    emitFrame(band.frame, area, frame);
    for (DrawCommand& c : frame)
        sheet_.commands.push_back(std::move(c));
}

// Lays the band out only to measure it and discards the result; child bands are not counted.
double LayoutEngine::heightOf(CompiledPage& page, const Band* band)
{
    if (!band->visible)
        return 0;
    return layout_.layout(const_cast<CompiledBand&>(*page.of(band))).height;
}

// Data and group headers wait for their first row: a header alone at the foot of a sheet, with its
// rows on the next, reads as belonging to nothing.
void LayoutEngine::placeWithHeaders(CompiledPage& page, const Band* band)
{
    if (!pendingHeaders_.empty()) {
        // clear() makes sure pendingHeaders_ is empty after the move, because a moved-from
        // vector's contents are unspecified.
        const std::vector<const Band*> headers = std::move(pendingHeaders_);
        pendingHeaders_.clear();
        if (!fresh_) {
            // Unless the sheet is fresh, the queued headers and the row must fit together; if they
            // do not, a new sheet starts and they move over as one block. The 0.01 px allows for
            // rounding.
            double needed = heightOf(page, band);
            for (const Band* h : headers)
                needed += heightOf(page, h);
            if (y_ + needed > bottom_ + 0.01)
                startSheet(page, false);
        }
        for (const Band* h : headers) {
            placeBand(page, h, Role::Header);
            // Registered headers are placed again on each continuation sheet until their node or
            // group closes.
            if (h->reprintOnNewPage)
                reprint_.push_back(h);
        }
    }
    placeBand(page, band, Role::Content);
}

void LayoutEngine::placeBand(CompiledPage& page, const Band* band, Role role, int depth)
{
    // depth counts the links of the child-band chain; a chain longer than 32 is taken to be a
    // cycle and throws.
    if (depth > 32)
        throw ReportError(QStringLiteral("Banda %1: cadena de bandas hijas sin fin").arg(band->name));
    const Band* child = band->child.isEmpty() ? nullptr : page.bands.byName(band->child);
    // An invisible band prints nothing itself but can still pass on to its child when
    // printChildIfInvisible is set.
    if (!band->visible) {
        if (child && band->printChildIfInvisible)
            placeBand(page, child, role, depth + 1);
        return;
    }
    CompiledBand& cb = const_cast<CompiledBand&>(*page.of(band));
    // Footers are laid out with the state reading printed rows; the flag goes back to false before
    // anything else runs.
    state_.setReadingPrintedRows(role == Role::Footer);
    LaidOutBand laid = layout_.layout(cb);
    // A band that does not fit starts a new sheet, unless the sheet is fresh or the band is a
    // header. A band taller than a fresh sheet is therefore placed anyway, and headers never
    // break.
    if (y_ + laid.height > bottom_ + 0.01 && !fresh_ && role != Role::Header) {
        startSheet(page, false);
        // Laid out again: it may show the page number.
        state_.setReadingPrintedRows(role == Role::Footer);
        laid = layout_.layout(cb);
    }
    state_.setReadingPrintedRows(false);
    add(page, *band, laid, y_);
    y_ += laid.height;
    // Headers leave fresh_ unchanged, so a sheet holding only headers still counts as fresh and a
    // band that starts a new page does not add an empty sheet.
    if (role != Role::Header)
        fresh_ = false;
    if (role == Role::Footer)
        aggregates_.bandPrinted(band);
    if (child)
        placeBand(page, child, role, depth + 1);
}

void LayoutEngine::startSheet(CompiledPage& page, bool firstOfPage)
{
    if (sheetOpen_)
        finishSheet(false);
    // The limit is checked before each new sheet, so a template whose bands keep breaking ends
    // with an error rather than running on.
    if (doc_.pages.size() >= size_t(kMaxPages))
        throw ReportError(QStringLiteral("El informe pasa de %1 páginas; la plantilla no termina nunca.").arg(kMaxPages));
    const ReportPage& p = *page.page;
    sheet_ = {};
    sheet_.size = QSizeF(px(p.paperWidth), px(p.paperHeight));
    sheetPage_ = &page;
    sheetOpen_ = true;
    // The 1-based number of the sheet about to open, because the sheets already finished are in
    // doc_.pages.
    const int number = int(doc_.pages.size()) + 1;
    state_.setPage(number);
    y_ = px(p.topMargin);
    bottom_ = px(p.paperHeight - p.bottomMargin);
    const PageBands& bands = page.bands;
    // The bottom limit uses the designed heights of the page footer, when it prints on this sheet,
    // and of the column footer, not their laid-out heights.
    if (printsOn(bands.pageFooter, number))
        bottom_ -= bands.pageFooter->height;
    if (bands.columnFooter && bands.columnFooter->visible)
        bottom_ -= bands.columnFooter->height;
    fresh_ = true;

    // The title prints only on the first sheet of a page, before or after the page header as
    // titleBeforeHeader sets.
    const bool title = firstOfPage && bands.title;
    if (title && p.titleBeforeHeader)
        placeBand(page, bands.title, Role::Header);
    if (printsOn(bands.pageHeader, number))
        placeBand(page, bands.pageHeader, Role::Header);
    if (title && !p.titleBeforeHeader)
        placeBand(page, bands.title, Role::Header);
    if (bands.columnHeader)
        placeBand(page, bands.columnHeader, Role::Header);
    // Continuation sheets repeat the headers registered in reprint_, after the column header.
    if (!firstOfPage)
        for (const Band* b : std::vector<const Band*>(reprint_))
            placeBand(page, b, Role::Header);
    if (!page.objects.empty()) {
        // The page's own objects are laid out relative to the top-left margin corner and added
        // after the header bands.
        LaidOutBand laid = layout_.layoutObjects(page.objects, 0, false);
        const QPointF origin(px(p.leftMargin), px(p.topMargin));
        for (DrawCommand& c : laid.commands) {
            translate(c, origin);
            sheet_.commands.push_back(std::move(c));
        }
    }
}

void LayoutEngine::finishSheet(bool last)
{
    CompiledPage& page = *sheetPage_;
    const ReportPage& p = *page.page;
    const PageBands& bands = page.bands;
    // The same number startSheet gave, since this sheet has not yet been pushed to doc_.pages.
    const int number = int(doc_.pages.size()) + 1;
    state_.setPage(number);
    const double paperBottom = px(p.paperHeight - p.bottomMargin);
    // On the final sheet the page footer is left out unless printOnLastPage is set.
    const bool footer = printsOn(bands.pageFooter, number) && (!last || bands.pageFooter->printOnLastPage);
    if (bands.columnFooter && bands.columnFooter->visible) {
        state_.setReadingPrintedRows(true);
        LaidOutBand laid = layout_.layout(const_cast<CompiledBand&>(*page.of(bands.columnFooter)));
        const double reserve = printsOn(bands.pageFooter, number) ? bands.pageFooter->height : 0;
        // The column footer sits just above the space kept for the page footer, not right after
        // the content: with a paper bottom of 1000, a page footer of 40 and a column footer laid
        // out at 30, it goes at y 930.
        add(page, *bands.columnFooter, laid, paperBottom - reserve - laid.height);
        aggregates_.bandPrinted(bands.columnFooter);
    }
    if (footer) {
        state_.setReadingPrintedRows(true);
        LaidOutBand laid = layout_.layout(const_cast<CompiledBand&>(*page.of(bands.pageFooter)));
        add(page, *bands.pageFooter, laid, paperBottom - laid.height);
        aggregates_.bandPrinted(bands.pageFooter);
    }
    state_.setReadingPrintedRows(false);
    if (bands.overlay && bands.overlay->visible) {
        // The content is set aside so the overlay's commands come first and draw beneath it; the
        // overlay is placed at the top margin.
        std::vector<DrawCommand> content = std::move(sheet_.commands);
        sheet_.commands.clear();
        LaidOutBand laid = layout_.layout(const_cast<CompiledBand&>(*page.of(bands.overlay)));
        add(page, *bands.overlay, laid, px(p.topMargin));
        for (DrawCommand& c : content)
            sheet_.commands.push_back(std::move(c));
    }
    // Commands are merged per sheet before the sheet is stored; after that sheet_ is reset, ready
    // for the next startSheet.
    mergeCommands(sheet_);
    doc_.pages.push_back(std::move(sheet_));
    sheet_ = {};
    sheetOpen_ = false;
}

// Replaces the total-pages marker in every text line. Left and justified lines keep their origin,
// while right and centred lines are placed again from textLeft and textWidth with the new width.
// For a centred line, textLeft 100, textWidth 200 and a new width of 50 give an x of 100 + 75 =
// 175.
void LayoutEngine::fillPageCount(LaidOutDocument& doc, int total)
{
    const QString marker = ReportState::totalPagesMarker();
    const QString count = QString::number(total);
    for (LaidOutPage& page : doc.pages) {
        for (DrawCommand& c : page.commands) {
            auto* t = std::get_if<TextCommand>(&c);
            if (!t)
                continue;
            for (TextLine& l : t->lines) {
                if (!l.text.contains(marker))
                    continue;
                l.text.replace(marker, count);
                if (t->align == HAlign::Left || t->align == HAlign::Justify)
                    continue;
                const double w = QFontMetricsF(t->font).horizontalAdvance(l.text);
                l.origin.setX(t->align == HAlign::Right ? t->textLeft + t->textWidth - w
                                                        : t->textLeft + (t->textWidth - w) / 2);
            }
        }
    }
}

}  // namespace velmora::report

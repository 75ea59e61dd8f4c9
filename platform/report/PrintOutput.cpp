/*
 * Prints a laid-out document page by page. Each page gets its own paper size and orientation
 * before it is drawn, and an empty document, an empty range or a printer failure becomes a
 * ReportError.
 */
#include "PrintOutput.h"

#include "PageRenderer.h"
#include "ReportError.h"

#include <QPainter>
#include <QPrinter>

namespace velmora::report {
namespace {

QPageLayout layoutFor(const LaidOutPage& page)
{
    // Page sizes are in pixels; dividing by kPixelsPerMm gives millimetres.
    const double wMm = page.size.width() / kPixelsPerMm;
    const double hMm = page.size.height() / kPixelsPerMm;
    const bool landscape = wMm > hMm;
    // QPageSize takes the portrait dimensions and the orientation carries the turn, e.g. 297×210
    // mm becomes a 210×297 size in landscape; margins are zero because the layout already contains
    // them.
    const QPageSize size(landscape ? QSizeF(hMm, wMm) : QSizeF(wMm, hMm), QPageSize::Millimeter);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

}  // namespace

void printDocument(const LaidOutDocument& doc, QPrinter& printer)
{
    if (doc.pages.empty())
        throw ReportError(QStringLiteral("El informe no tiene páginas que imprimir."));
    int from = 1;
    int to = int(doc.pages.size());
    // Only an explicit page range narrows the pages. A toPage of 0 means to the end, and the end
    // is clamped, e.g. a range of 3–9 on 5 pages prints pages 3–5.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = qMax(1, printer.fromPage());
        to = qMin(to, printer.toPage() > 0 ? printer.toPage() : to);
    }
    if (from > to)
        throw ReportError(QStringLiteral("El intervalo de páginas elegido está vacío."));
    printer.setFullPage(true);
    // The first page's layout is set before begin; later pages set theirs before newPage.
    printer.setPageLayout(layoutFor(doc.pages[from - 1]));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("No se puede imprimir en «%1».").arg(printer.printerName()));
    // Layout units are 96 per inch, e.g. a 1200 dpi printer gives a scale of 12.5.
    const double scale = printer.resolution() / 96.0;
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            printer.setPageLayout(layoutFor(doc.pages[i - 1]));
            if (!printer.newPage())
                throw ReportError(QStringLiteral("La impresora ha rechazado la página %1.").arg(i));
        }
        paintPage(painter, doc.pages[i - 1], scale);
    }
    if (!painter.end())
        throw ReportError(QStringLiteral("La impresión no ha terminado bien."));
}

}  // namespace velmora::report

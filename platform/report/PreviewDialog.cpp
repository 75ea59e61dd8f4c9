/*
 * Runs the modal preview. The constructor builds a toolbar of navigation, zoom, print and export
 * controls above a scroll area that holds one PageView, and wires each control to a slot. Every
 * slot changes page_, zoom_ or fit_ and then calls refresh, which alone recomputes a fitted zoom,
 * hands the current page to the view and brings the page box and buttons up to date. Printing and
 * PDF export work on the dialog's own copy of the document, and a ReportError from them is shown
 * in the program's error dialog instead of escaping.
 */
#include "PreviewDialog.h"

#include "PageView.h"
#include "PrintOutput.h"
#include "ReportError.h"
#include "platform/ui/UserDialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmora::report {
namespace {

// Makes a text-only tool button owned by parent, with an object name so it can be looked up by
// name.
QToolButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

// Fixed zoom factors, in the order of the zoom box's first entries; the two fit entries come after
// them, so zoomChosen maps index 5 to fit width and index 6 to fit page.
const double kZooms[] = {0.5, 0.75, 1.0, 1.5, 2.0};

}  // namespace

PreviewDialog::PreviewDialog(LaidOutDocument doc, QWidget* parent)
    : QDialog(parent), doc_(std::move(doc))
{
    metadata_.title = doc_.title;
    setWindowTitle(QStringLiteral("Vista previa - %1").arg(doc_.title));
    setModal(true);

    auto* bar = new QHBoxLayout;
    first_ = button(QStringLiteral("|<"), QStringLiteral("btFirst"), this);
    prior_ = button(QStringLiteral("<"), QStringLiteral("btPrior"), this);
    pageBox_ = new QSpinBox(this);
    pageBox_->setObjectName(QStringLiteral("pageBox"));
    // The spin box keeps a range of at least 1 even for an empty document, where pageCount() is 0
    // and the label reads "de 0".
    pageBox_->setRange(1, qMax(1, pageCount()));
    pageLabel_ = new QLabel(QStringLiteral("de %1").arg(pageCount()), this);
    next_ = button(QStringLiteral(">"), QStringLiteral("btNext"), this);
    last_ = button(QStringLiteral(">|"), QStringLiteral("btLast"), this);
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("zoomBox"));
    for (double z : kZooms)
        zoomBox_->addItem(QStringLiteral("%1 %").arg(qRound(z * 100)));
    zoomBox_->addItem(QStringLiteral("Ancho de página"));
    zoomBox_->addItem(QStringLiteral("Página entera"));
    auto* printButton = button(QStringLiteral("Imprimir…"), QStringLiteral("btPrint"), this);
    auto* pdfButton = button(QStringLiteral("Exportar a PDF…"), QStringLiteral("btPdf"), this);
    auto* closeButton = button(QStringLiteral("Cerrar"), QStringLiteral("btClose"), this);
    for (QWidget* w : std::initializer_list<QWidget*>{first_, prior_, new QLabel(QStringLiteral("Página"), this), pageBox_,
                                                       pageLabel_, next_, last_, zoomBox_, printButton, pdfButton})
        bar->addWidget(w);
    bar->addStretch();
    bar->addWidget(closeButton);

    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_ = new PageView;
    scroll_->setWidget(view_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(scroll_, 1);
    resize(900, 1000);

    connect(first_, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(prior_, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    // refresh sets this box under a QSignalBlocker, so only the user's edits reach showPage here;
    // the box is 1-based and page_ is 0-based.
    connect(pageBox_, &QSpinBox::valueChanged, this, [this](int v) { showPage(v - 1); });
    connect(zoomBox_, &QComboBox::currentIndexChanged, this, &PreviewDialog::zoomChosen);
    connect(printButton, &QToolButton::clicked, this, &PreviewDialog::print);
    connect(pdfButton, &QToolButton::clicked, this, &PreviewDialog::exportPdf);
    connect(closeButton, &QToolButton::clicked, this, &QDialog::accept);

    // Starts at 100 %, the entry for kZooms[2].
    zoomBox_->setCurrentIndex(2);
    refresh();
}

void PreviewDialog::showPage(int page)
{
    // An empty document has no page to show, so navigation does nothing.
    if (pageCount() == 0)
        return;
    // Out-of-range requests are clamped, e.g. asking for index 7 of 5 pages shows index 4, and
    // "next" on the last page stays there.
    page = qBound(0, page, pageCount() - 1);
    // Skipping a repeat keeps the scroll position; before the dialog is visible, a repeat still
    // refreshes.
    if (page == page_ && view_->isVisible())
        return;
    page_ = page;
    refresh();
    // A newly shown page starts at its top.
    scroll_->verticalScrollBar()->setValue(0);
}

void PreviewDialog::setZoom(double zoom)
{
    fit_ = Fit::None;
    // Clamped to 0.1–8.0, e.g. 12 becomes 8.0; choosing a fixed zoom ends any fitting.
    zoom_ = qBound(0.1, zoom, 8.0);
    refresh();
}

void PreviewDialog::fitWidth()
{
    fit_ = Fit::Width;
    refresh();
}

void PreviewDialog::fitPage()
{
    fit_ = Fit::Page;
    refresh();
}

void PreviewDialog::zoomChosen(int index)
{
    // Indexes below the number of fixed zooms pick one of them, and the two indexes after them
    // pick fitting; any other index, such as -1, does nothing.
    const int fixed = int(std::size(kZooms));
    if (index >= 0 && index < fixed)
        setZoom(kZooms[index]);
    else if (index == fixed)
        fitWidth();
    else if (index == fixed + 1)
        fitPage();
}

void PreviewDialog::refresh()
{
    // With no pages, the view is given nullptr and the controls are left as they are.
    if (pageCount() == 0) {
        view_->show(nullptr, zoom_);
        return;
    }
    const LaidOutPage& page = doc_.pages[page_];
    // Leaves a 24-pixel allowance around the page inside the viewport when fitting.
    const QSize room = scroll_->viewport()->size() - QSize(24, 24);
    // While fitting, zoom_ is recomputed from the current page and the viewport on every refresh,
    // so pages of different sizes each fit; it never goes below 0.1, and a zero page dimension
    // keeps the previous zoom.
    if (fit_ == Fit::Width && page.size.width() > 0)
        zoom_ = qMax(0.1, room.width() / page.size.width());
    else if (fit_ == Fit::Page && page.size.width() > 0 && page.size.height() > 0)
        zoom_ = qMax(0.1, qMin(room.width() / page.size.width(), room.height() / page.size.height()));
    view_->show(&page, zoom_);
    // Blocks valueChanged so that setting the box does not call back into showPage.
    const QSignalBlocker block(pageBox_);
    pageBox_->setValue(page_ + 1);
    // Buttons are disabled at the ends; showPage also clamps, so the keys stop at the same limits.
    first_->setEnabled(page_ > 0);
    prior_->setEnabled(page_ > 0);
    next_->setEnabled(page_ < pageCount() - 1);
    last_->setEnabled(page_ < pageCount() - 1);
}

void PreviewDialog::print()
{
    try {
        // The setup dialog may change the range and copies; cancelling returns without printing.
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(doc_.title);
        if (!ui::UserDialogs::current().setUpPrinter(printer, pageCount()))
            return;
        printDocument(doc_, printer);
    } catch (const ReportError& e) {
        ui::UserDialogs::current().showError(e.message());
    }
}

void PreviewDialog::exportPdf()
{
    QString proposed = doc_.title;
    // Characters not allowed in file names become "_", e.g. the title "A/B" proposes "A_B.pdf".
    proposed.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const std::optional<QString> path = ui::UserDialogs::current().saveFileName(
        proposed + QStringLiteral(".pdf"), QStringLiteral("Documentos PDF (*.pdf)"));
    // No path, or an empty one, means the user cancelled.
    if (!path || path->isEmpty())
        return;
    try {
        writePdf(doc_, *path, metadata_);
    } catch (const ReportError& e) {
        ui::UserDialogs::current().showError(e.message());
    }
}

void PreviewDialog::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    // Page keys move one page. Home and End go to the ends only with Ctrl; without it, they and
    // every other key go on to QDialog, e.g. Escape.
    case Qt::Key_PageDown: showPage(page_ + 1); return;
    case Qt::Key_PageUp: showPage(page_ - 1); return;
    case Qt::Key_Home: if (event->modifiers() & Qt::ControlModifier) { showPage(0); return; } break;
    case Qt::Key_End: if (event->modifiers() & Qt::ControlModifier) { showPage(pageCount() - 1); return; } break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void PreviewDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A fixed zoom does not depend on the viewport, so only fitting needs a refresh on resize.
    if (fit_ != Fit::None)
        refresh();
}

void showPreview(LaidOutDocument doc, QWidget* parent)
{
    // exec blocks until the dialog is closed, and the dialog owns the document for that time.
    PreviewDialog dialog(std::move(doc), parent);
    dialog.exec();
}

}  // namespace velmora::report

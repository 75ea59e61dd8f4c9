#pragma once

#include "LaidOutDocument.h"
#include "PdfExport.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace velmora::report {

class PageView;

// The modal preview of a prepared report: page navigation, zoom, print and export to PDF. Its
// file, print and error dialogs are the program's own (ui::UserDialogs), so tests answer them.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit PreviewDialog(LaidOutDocument doc, QWidget* parent = nullptr);

    int pageCount() const { return int(doc_.pages.size()); }
    int currentPage() const { return page_; }  // from 0
    double zoom() const { return zoom_; }
    void setPdfMetadata(const PdfMetadata& metadata) { metadata_ = metadata; }

public Q_SLOTS:
    void showPage(int page);
    void setZoom(double zoom);
    void fitWidth();
    void fitPage();
    void print();
    void exportPdf();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Fit { None, Width, Page };
    void zoomChosen(int index);
    void refresh();

    LaidOutDocument doc_;
    PdfMetadata metadata_;
    int page_ = 0;
    double zoom_ = 1;
    Fit fit_ = Fit::None;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* prior_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
};

// Prepares nothing: shows an already laid-out report modally and returns when it is closed.
void showPreview(LaidOutDocument doc, QWidget* parent);

}  // namespace velmora::report

#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace velmora::report {

// The dialogs the preview opens, behind an interface so that tests can answer them.
class PreviewInteraction {
public:
    virtual ~PreviewInteraction() = default;
    // The file to export to, proposed as `proposedName`; empty when the user cancels.
    virtual QString pdfFileName(QWidget* parent, const QString& proposedName) = 0;
    // Lets the user choose printer, pages and copies; false when cancelled.
    virtual bool setUpPrinter(QWidget* parent, QPrinter& printer, int pageCount) = 0;
    virtual void showError(QWidget* parent, const QString& message) = 0;
};

// The real dialogs: file-save, print and message boxes.
class WidgetPreviewInteraction : public PreviewInteraction {
public:
    QString pdfFileName(QWidget* parent, const QString& proposedName) override;
    bool setUpPrinter(QWidget* parent, QPrinter& printer, int pageCount) override;
    void showError(QWidget* parent, const QString& message) override;
};

}  // namespace velmora::report

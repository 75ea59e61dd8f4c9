/*
 * Implements the preview's dialogs with the standard Qt file, print and message-box dialogs, each
 * opened over parent.
 */
#include "PreviewInteraction.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace velmora::report {

QString WidgetPreviewInteraction::pdfFileName(QWidget* parent, const QString& proposedName)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Exportar a PDF"), proposedName,
                                        QStringLiteral("Documentos PDF (*.pdf)"));
}

// Limits the page range to 1..pageCount and enables range selection; the user's choices stay in
// printer, where printDocument reads them.
bool WidgetPreviewInteraction::setUpPrinter(QWidget* parent, QPrinter& printer, int pageCount)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setMinMax(1, pageCount);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    return dialog.exec() == QDialog::Accepted;
}

void WidgetPreviewInteraction::showError(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, QStringLiteral("Velmora"), message);
}

}  // namespace velmora::report

#pragma once

#include "LaidOutDocument.h"

#include <QString>

class QIODevice;

namespace velmora::report {

struct PdfMetadata {
    QString title;
    QString author = QStringLiteral("Velmora");
    QString subject = QStringLiteral("Velmora PDF export");
    QString creator = QStringLiteral("Velmora");
};

// Writes the document as PDF: every page at its own paper size, text kept as text with the
// fonts embedded, and the metadata in the document information and in XMP. The file is written
// whole or not at all; a failure throws ReportError naming the file.
void writePdf(const LaidOutDocument& doc, const QString& path, const PdfMetadata& metadata);
QByteArray renderPdf(const LaidOutDocument& doc, const PdfMetadata& metadata);

}  // namespace velmora::report

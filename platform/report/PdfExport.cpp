/*
 * Renders a laid-out document to PDF bytes and can save them to a file. Each page is painted
 * through paintPage at 1200 dpi with its own page size. appendInfo then appends an incremental
 * update holding a full information dictionary. writePdf saves the result through QSaveFile.
 */
#include "PdfExport.h"

#include "PageRenderer.h"
#include "ReportError.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>

namespace velmora::report {
namespace {

constexpr int kResolution = 1200;

QPageLayout layoutFor(const LaidOutPage& page)
{
    const double wMm = page.size.width() / kPixelsPerMm;
    const double hMm = page.size.height() / kPixelsPerMm;
    // A wider page keeps a portrait size with its sides swapped and gets a landscape orientation,
    // so 297 by 210 mm becomes a 210 by 297 mm size in landscape. ExactMatch keeps the custom size
    // and does not snap it to a standard one.
    if (wMm > hMm)
        return QPageLayout(QPageSize(QSizeF(hMm, wMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Landscape, QMarginsF());
    return QPageLayout(QPageSize(QSizeF(wMm, hMm), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

QString xmlEscaped(const QString& s)
{
    return s.toHtmlEscaped();
}

QByteArray xmp(const PdfMetadata& m)
{
    const QString x = QStringLiteral(
        "<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        " <rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "  <rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
        " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n"
        "   <dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n"
        "   <dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>\n"
        "   <dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%3</rdf:li></rdf:Alt></dc:description>\n"
        "   <xmp:CreatorTool>%4</xmp:CreatorTool>\n"
        "   <pdf:Producer>%4</pdf:Producer>\n"
        "  </rdf:Description>\n"
        " </rdf:RDF>\n"
        "</x:xmpmeta>\n"
        "<?xpacket end=\"w\"?>")
                          .arg(xmlEscaped(m.title), xmlEscaped(m.author), xmlEscaped(m.subject), xmlEscaped(m.creator));
    return x.toUtf8();
}

// A PDF text string in UTF-16 with its byte-order mark, written in hex.
QByteArray pdfText(const QString& s)
{
    QByteArray out = "<FEFF";
    // Each UTF-16 code unit becomes four uppercase hex digits, so "A" gives <FEFF0041>. Characters
    // outside the basic plane come out as their two surrogate units.
    for (QChar c : s)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return out + '>';
}

// The writer's document information has no author or subject: an incremental update adds a
// complete information dictionary, which readers take from the last trailer.
void appendInfo(QByteArray& pdf, const PdfMetadata& m)
{
    const int trailer = pdf.lastIndexOf("trailer");
    const int startxref = pdf.lastIndexOf("startxref");
    // The update needs the last trailer to be followed by startxref, and any other layout throws.
    if (trailer < 0 || startxref < trailer)
        throw ReportError(QStringLiteral("El PDF generado no tiene el formato esperado."));
    const QString tail = QString::fromLatin1(pdf.mid(trailer, startxref - trailer));
    const auto size = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(tail);
    const auto root = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+)\\s+R")).match(tail);
    // The previous xref offset is read from the 40 bytes after the last startxref and becomes
    // /Prev.
    const auto prev = QRegularExpression(QStringLiteral("startxref\\s+(\\d+)"))
                          .match(QString::fromLatin1(pdf.mid(startxref, 40)));
    if (!size.hasMatch() || !root.hasMatch() || !prev.hasMatch())
        throw ReportError(QStringLiteral("El PDF generado no tiene el formato esperado."));
    // The old /Size is the first free object number, so the new dictionary takes it. With /Size 12
    // it becomes object 12, and the new trailer says /Size 13.
    const int object = size.captured(1).toInt();
    // The newline makes the object header start on its own line, and its offset is recorded after
    // it.
    if (!pdf.endsWith('\n'))
        pdf += '\n';
    const qsizetype objectOffset = pdf.size();
    const QByteArray date = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    pdf += QByteArray::number(object) + " 0 obj\n<<\n/Title " + pdfText(m.title) + "\n/Author " + pdfText(m.author)
         + "\n/Subject " + pdfText(m.subject) + "\n/Creator " + pdfText(m.creator) + "\n/Producer "
         + pdfText(m.creator) + "\n/CreationDate (D:" + date + ")\n>>\nendobj\n";
    const qsizetype xref = pdf.size();
    // The one-entry xref section uses the fixed 20-byte entry form: a ten-digit offset, generation
    // 00000 and "n \n". The trailer repeats /Root, points /Info at the new object and chains /Prev
    // to the earlier xref.
    pdf += "xref\n" + QByteArray::number(object) + " 1\n" + QByteArray::number(objectOffset).rightJustified(10, '0')
         + " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(object + 1) + "\n/Root " + root.captured(1).toLatin1()
         + " R\n/Info " + QByteArray::number(object) + " 0 R\n/Prev " + prev.captured(1).toLatin1()
         + "\n>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

}  // namespace

QByteArray renderPdf(const LaidOutDocument& doc, const PdfMetadata& metadata)
{
    QByteArray bytes;
    {
        // The block ends painter, writer and buffer before appendInfo appends to the bytes.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setTitle(metadata.title);
        writer.setCreator(metadata.creator);
        writer.setDocumentXmpMetadata(xmp(metadata));
        if (!doc.pages.empty())
            writer.setPageLayout(layoutFor(doc.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("No se puede preparar el PDF."));
        // Page pixels are 96 per inch, so each pixel is 1200 / 96 = 12.5 device units.
        const double scale = double(kResolution) / 96.0;
        for (size_t i = 0; i < doc.pages.size(); ++i) {
            if (i > 0) {
                // The layout is set before newPage so each page gets its own size and orientation.
                writer.setPageLayout(layoutFor(doc.pages[i]));
                writer.newPage();
            }
            paintPage(painter, doc.pages[i], scale);
        }
        painter.end();
    }
    appendInfo(bytes, metadata);
    return bytes;
}

void writePdf(const LaidOutDocument& doc, const QString& path, const PdfMetadata& metadata)
{
    const QByteArray bytes = renderPdf(doc, metadata);
    QSaveFile file(path);
    // Rendering finishes before the file is opened, and QSaveFile replaces the target only on
    // commit. A failed open or a short write therefore leaves any existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ReportError(QStringLiteral("No se puede guardar el PDF «%1»: %2").arg(path, file.errorString()));
}

}  // namespace velmora::report

/*
 * Helpers the report tests share. They give the source and fixture paths, build in-memory data
 * sets, and flatten a laid-out document into plain text or into a listing with one line per draw
 * command. They also read a PDF back through poppler's pdftotext and make a small PNG for picture
 * tests. run starts the external program, and pdfWords parses the boxed words it prints.
 */
#include "ReportTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

namespace velmora::report::test {

QString repoDir()
{
    // The path comes from the VELMORA_SOURCE_DIR macro, fixed when the tests are built.
    return QStringLiteral(VELMORA_SOURCE_DIR);
}

QString fixturesDir()
{
    return repoDir() + QStringLiteral("/tests/report/fixtures");
}

std::unique_ptr<MemoryDataSet> dataSet(const QString& name, const QStringList& fields,
                                       const std::vector<QVariantList>& rows)
{
    auto ds = std::make_unique<MemoryDataSet>(name, fields);
    for (const QVariantList& r : rows)
        ds->addRow(r);
    return ds;
}

QString allText(const LaidOutDocument& doc)
{
    QStringList out;
    for (int p = 0; p < int(doc.pages.size()); ++p)
        out << doc.pageTexts(p);
    return out.join(u'\n');
}

namespace {

QString at(QPointF p)
{
    // Two decimals keep listings steady against float noise: (12.3456, 7) gives "12.35 7.00".
    return QString::asprintf("%.2f %.2f", p.x(), p.y());
}

QString at(const QRectF& r)
{
    return QString::asprintf("%.2f %.2f %.2f %.2f", r.x(), r.y(), r.width(), r.height());
}

}  // namespace

QString pageListing(const LaidOutPage& page)
{
    QStringList out;
    for (const DrawCommand& c : page.commands) {
        if (const auto* t = std::get_if<TextCommand>(&c)) {
            // Writes one listing line per text line, each repeating the command's font and colour,
            // e.g. "text 10.00 20.00 Arial 12px bold #000000 | Total".
            for (const TextLine& l : t->lines)
                out << QStringLiteral("text %1 %2 %3px%4 %5 | %6")
                           .arg(at(l.origin), t->font.family())
                           .arg(t->font.pixelSize())
                           .arg(t->font.bold() ? QStringLiteral(" bold") : QString(), t->color.name(), l.text);
        } else if (const auto* l = std::get_if<LineCommand>(&c)) {
            out << QStringLiteral("line %1 %2 width %3 %4").arg(at(l->line.p1()), at(l->line.p2())).arg(l->pen.widthF()).arg(l->pen.color().name());
        } else if (const auto* f = std::get_if<FillCommand>(&c)) {
            out << QStringLiteral("fill %1 %2").arg(at(f->rect), f->color.name());
        } else if (const auto* s = std::get_if<ShapeCommand>(&c)) {
            // The shape's kind is printed as its integer enum value.
            out << QStringLiteral("shape %1 %2").arg(at(s->rect)).arg(int(s->kind));
        } else if (const auto* i = std::get_if<ImageCommand>(&c)) {
            out << QStringLiteral("image %1").arg(at(i->rect));
        }
    }
    // The result always ends with a newline, so a page with no commands gives just "\n".
    return out.join(u'\n') + u'\n';
}

QByteArray run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits up to 60 seconds; a timeout, crash or nonzero exit returns an empty array, which looks
    // the same as empty output.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return p.readAllStandardOutput();
}

std::vector<Word> pdfWords(const QString& pdfPath)
{
    std::vector<Word> out;
    // The "-" argument makes pdftotext write the bbox HTML to standard output.
    const QString html = QString::fromUtf8(run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")}));
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // Starts at -1 and counts each page tag, so words on the first page get page 0; each line is
    // matched once, so only one word per line is read.
    int page = -1;
    for (const QString& line : html.split(u'\n')) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const auto m = word.match(line);
        if (!m.hasMatch())
            continue;
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
        text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        out.push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toDouble(), page});
    }
    return out;
}

QByteArray tinyPng()
{
    // A solid 8 by 8 image, encoded as PNG into memory.
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

}  // namespace velmora::report::test

// Printing an invoice of 2,000 lines to PDF through the shipped template (load, lay out, write),
// against drawing the same strings at the same positions straight into a PDF with QPainter.
#include "platform/report/MemoryDataSet.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace velmora::report;

namespace {

// Also fixes the row values, so every iteration prints the same 2,000 lines.
constexpr int kLines = 2000;

QString templatePath()
{
    // The macro is a string literal glued to the relative path at compile time, so the template is
    // read from the source tree each time it is loaded.
    return QStringLiteral(VELMORA_SOURCE_DIR "/reports/imp_factura.fr3");
}

struct Invoice {
    // The row added at 276 must give its values in exactly this column order.
    MemoryDataSet document{QStringLiteral("inffactura"),
                           {QStringLiteral("serie"), QStringLiteral("id"), QStringLiteral("idcliente"), QStringLiteral("nif"),
                            QStringLiteral("direccion"), QStringLiteral("poblacion"), QStringLiteral("provincia"),
                            QStringLiteral("codpost"), QStringLiteral("fecha"), QStringLiteral("nomcliente"),
                            QStringLiteral("paiscliente"), QStringLiteral("neto"), QStringLiteral("total"),
                            QStringLiteral("descuento_lin"), QStringLiteral("descuento_com"), QStringLiteral("descuento_pp"),
                            QStringLiteral("descuento_total"), QStringLiteral("totaliva"), QStringLiteral("observaciones")}};
    MemoryDataSet lines{QStringLiteral("infdetallefactura"),
                        {QStringLiteral("bultos"), QStringLiteral("descripcion"), QStringLiteral("cantidad"),
                         QStringLiteral("precio"), QStringLiteral("total")}};
    MemoryDataSet vat{QStringLiteral("inffacturaivas"), {QStringLiteral("base"), QStringLiteral("tipo"), QStringLiteral("iva")}};

    // Builds the rows once. net accumulates the line totals, so the header and VAT rows agree with
    // the lines.
    Invoice()
    {
        double net = 0;
        for (int i = 1; i <= kLines; ++i) {
            // Quantity runs 10 to 46 and price runs 0.85 to 1.85. For i=12: qty 22, price 0.95,
            // line total 20.9.
            const double qty = 10 + i % 37, price = 0.85 + (i % 11) * 0.1;
            lines.addRow({double(i % 5), QStringLiteral("Artículo %1 pimiento california rojo").arg(i), qty, price, qty * price});
            net += qty * price;
        }
        // total is net*1.1 and totaliva is net*0.1, matching the single 10% VAT row added next.
        document.addRow({QStringLiteral("A"), 4711, 430, QStringLiteral("B73456789"), QStringLiteral("Avda. de la Estación, 12"),
                         QStringLiteral("Lorca"), QStringLiteral("Murcia"), QStringLiteral("30800"), QDate(2024, 3, 15),
                         QStringLiteral("Distribuciones Levante, S.A."), QStringLiteral("España"), net, net * 1.1, 0.0, 0.0, 0.0, 0.0,
                         net * 0.1, QString()});
        vat.addRow({net, 10, net * 0.1});
    }

    // Each call loads the template from disk again and lays it out again, so a timed iteration
    // covers load and layout, not just export.
    LaidOutDocument print()
    {
        Report r = Report::fromFile(templatePath());
        r.setDataSet(document);
        r.setDataSet(lines);
        r.setDataSet(vat);
        r.setTextVariable(QStringLiteral("FORMAPAGO"), QStringLiteral("FORMA DE PAGO: TRANSFERENCIA 30 DÍAS"));
        // This VAT breakdown text is fixed and does not come from the computed figures.
        r.setTextVariable(QStringLiteral("DESGIVAS"), QStringLiteral("10  12345,67  1234,57 "));
        return r.prepare();
    }
};

Invoice& invoice()
{
    // Built on the first call and shared by both benchmarks. The baseline calls it before its
    // loop, while InvoicePdf2000 first calls it inside its first timed iteration.
    static Invoice i;
    return i;
}

void InvoicePdf2000(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        const LaidOutDocument doc = invoice().print();
        const QByteArray pdf = renderPdf(doc, {doc.title});
        // Only the last iteration's size survives, and it is reported as a counter so both
        // benchmarks' output sizes can be compared.
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = double(bytes);
}

// The strings of the same invoice, laid out once outside the timing.
struct PlacedText {
    int page;
    QFont font;
    QColor color;
    QPointF at;
    QString text;
};

void InvoicePdf2000_baseline(benchmark::State& state)
{
    // Layout happens once here, outside the loop, so the baseline times only the painting and PDF
    // writing.
    const LaidOutDocument doc = invoice().print();
    std::vector<PlacedText> texts;
    // Flattens each page's text commands into one vector, in page order. Other draw commands are
    // dropped, so the baseline writes text only.
    for (int p = 0; p < int(doc.pages.size()); ++p)
        for (const DrawCommand& c : doc.pages[p].commands)
            if (const auto* t = std::get_if<TextCommand>(&c))
                for (const TextLine& l : t->lines)
                    texts.push_back({p, t->font, t->color, l.origin, l.text});
    // Zero margins put the painter's origin at the page corner, so positions are not shifted by a
    // margin.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF());
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        {
            // The inner block destroys painter, then writer, then buffer. Ending the painter
            // finishes the PDF into pdf, which must happen before its size is read below.
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(1200);
            writer.setPageLayout(a4);
            QPainter painter(&writer);
            // Scaling by 12.5 makes one painter unit 1/96 inch at 1200 dpi, so a point at (96,96)
            // lands one inch in from the corner.
            painter.scale(1200.0 / 96, 1200.0 / 96);
            int page = 0;
            for (const PlacedText& t : texts) {
                // Because texts are in page order, this loop emits one newPage per page step,
                // including pages that carry no text.
                while (page < t.page) {
                    writer.newPage();
                    ++page;
                }
                painter.setFont(t.font);
                painter.setPen(t.color);
                painter.drawText(t.at, t.text);
            }
        }
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["pdf_bytes"] = double(bytes);
}

// Without UseRealTime, these two are measured by the benchmark library's default CPU time, unlike
// the database benches.
BENCHMARK(InvoicePdf2000)->Unit(benchmark::kMillisecond);
BENCHMARK(InvoicePdf2000_baseline)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must run before QGuiApplication is built; it picks the offscreen platform so the bench runs
    // without a display, unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Unknown flags end the run with status 1 before any benchmark starts.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

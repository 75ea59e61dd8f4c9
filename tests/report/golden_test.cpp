// The shipped templates printed to PDF from a small document: texts checked by position as a
// PDF reader extracts them (pdftotext -bbox); first pages compared exactly, text by text and line
// by line, with the checked-in listings, and with the checked-in images as a guard on drawing.
#include "ReportTestSupport.h"
#include "ShippedFixtures.h"

#include "platform/report/PageRenderer.h"
#include "platform/report/PdfExport.h"
#include "platform/report/Report.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace velmora::report;
using namespace velmora::report::test;

namespace {

constexpr double kPt = 72.0 / 25.4;  // points per millimetre

// A column of the templates in points from the left edge of the paper (10 mm margin).
struct Column {
    double from, to;
    bool holds(const Word& w) const { return w.xMin >= (10 + from) * kPt - 1 && w.xMax <= (10 + to) * kPt + 1; }
};
const Column kPackages{0, 15}, kDescription{15, 95}, kNet{129, 149}, kPrice{149, 167}, kAmount{167, 190};
Column totalColumn(int i) { return {i * 190.0 / 8, (i + 1) * 190.0 / 8}; }

struct Printed {
    LaidOutDocument doc;
    std::vector<Word> words;
};

Printed print(bool invoice, const std::vector<LineSpec>& lines, const QString& pdfPath, const QString& notes = {})
{
    ShippedDocument d = shippedDocument(invoice, lines, notes);
    Report r = Report::fromFile(repoDir() + (invoice ? "/reports/imp_factura.fr3" : "/reports/imp_albaran.fr3"));
    r.setDataSet(*d.document);
    r.setDataSet(*d.lines);
    r.setDataSet(*d.vat);
    r.setTextVariable(QStringLiteral("FORMAPAGO"), d.paymentTerms);
    if (invoice)
        r.setTextVariable(QStringLiteral("DESGIVAS"), d.vatBreakdown);
    r.setTitle(invoice ? QStringLiteral("Factura A-1234") : QStringLiteral("Albarán A-1234"));
    Printed p{r.prepare(), {}};
    writePdf(p.doc, pdfPath, {p.doc.title});
    // For a look by eye: VELMORA_REPORT_OUT=dir keeps the PDFs.
    if (const QString out = qEnvironmentVariable("VELMORA_REPORT_OUT"); !out.isEmpty())
        QFile::copy(pdfPath, out + u'/' + QFileInfo(pdfPath).fileName());
    p.words = pdfWords(pdfPath);
    return p;
}

std::vector<Word> find(const std::vector<Word>& words, const QString& text, int page = -1)
{
    std::vector<Word> out;
    for (const Word& w : words)
        if (w.text == text && (page < 0 || w.page == page))
            out.push_back(w);
    return out;
}

// The words on the same baseline as `anchor` and right of `fromMm` (from the paper's edge).
QStringList rowOf(const std::vector<Word>& words, const Word& anchor, double fromMm = 0)
{
    QStringList out;
    for (const Word& w : words)
        if (w.page == anchor.page && std::abs(w.yMax - anchor.yMax) < 1.5 && w.xMin >= fromMm * kPt)
            out << w.text;
    return out;
}

bool wordIn(const std::vector<Word>& words, const QString& text, const Word& row, const Column& column)
{
    for (const Word& w : words)
        if (w.page == row.page && w.text == text && std::abs(w.yMax - row.yMax) < 1.5 && column.holds(w))
            return true;
    return false;
}

class ShippedTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/pdftotext"))) << "pdftotext (poppler-utils, scripts/install-deps) is missing";
        ASSERT_TRUE(dir_.isValid());
    }
    QString pdf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

TEST_F(ShippedTemplates, InvoiceWithThreeLinesAtTwoRates)
{
    const Printed p = print(true, threeLines(), pdf("invoice.pdf"));
    ASSERT_EQ(p.doc.pages.size(), 1u);

    // Page header at the top of the page.
    const auto company = find(p.words, QStringLiteral("EXPORTADOR"));
    ASSERT_EQ(company.size(), 1u);
    EXPECT_LT(company[0].yMax, (10 + 28.2) * kPt);

    // Customer block, and the document box on the right.
    ASSERT_EQ(find(p.words, QStringLiteral("Levante,")).size(), 1u);
    EXPECT_TRUE(rowOf(p.words, find(p.words, QStringLiteral("30800"))[0]).join(u' ').contains(QStringLiteral("30800 Lorca")));
    const auto number = find(p.words, QStringLiteral("nº"));
    ASSERT_EQ(number.size(), 1u);
    EXPECT_GT(number[0].xMin, 110 * kPt);
    EXPECT_EQ(rowOf(p.words, number[0], 105).join(u' '), QStringLiteral("Factura nº : A / 1234"));
    EXPECT_EQ(rowOf(p.words, find(p.words, QStringLiteral("Fecha"))[0], 105).join(u' '), QStringLiteral("Fecha : 15/03/2024"));
    EXPECT_FALSE(find(p.words, QStringLiteral("Albarán")).size() > 0);

    // Lines: each value under its heading; a zero number of packages is not printed.
    const auto tomato = find(p.words, QStringLiteral("Tomate"));
    ASSERT_EQ(tomato.size(), 1u);
    EXPECT_TRUE(kDescription.holds(tomato[0]));
    EXPECT_TRUE(wordIn(p.words, QStringLiteral("10"), tomato[0], kPackages));
    EXPECT_TRUE(wordIn(p.words, QStringLiteral("125,50"), tomato[0], kNet));
    EXPECT_TRUE(wordIn(p.words, QStringLiteral("1,20"), tomato[0], kPrice));
    EXPECT_TRUE(wordIn(p.words, QStringLiteral("150,60"), tomato[0], kAmount));
    const auto pepper = find(p.words, QStringLiteral("Pimiento"));
    ASSERT_EQ(pepper.size(), 1u);
    EXPECT_EQ(rowOf(p.words, pepper[0]), QStringList({QStringLiteral("Pimiento"), QStringLiteral("california"),
                                                      QStringLiteral("rojo"), QStringLiteral("80,00"), QStringLiteral("1,85"),
                                                      QStringLiteral("148,00")}));
    EXPECT_LT(tomato[0].yMax, pepper[0].yMax);

    // Totals row at the bottom of the page.
    const auto total = find(p.words, QStringLiteral("340,56"));
    ASSERT_EQ(total.size(), 1u);
    EXPECT_TRUE(totalColumn(7).holds(total[0]));
    EXPECT_GT(total[0].yMin, (297 - 10 - 98) * kPt);
    EXPECT_TRUE(wordIn(p.words, QStringLiteral("308,60"), total[0], totalColumn(4)));
    EXPECT_TRUE(wordIn(p.words, QStringLiteral("31,96"), total[0], totalColumn(5)));
    EXPECT_FALSE(find(p.words, QStringLiteral("FACTURA")).empty());

    // Sums over the lines, the VAT breakdown and the payment terms.
    EXPECT_EQ(rowOf(p.words, find(p.words, QStringLiteral("BULTOS:"))[0]).mid(0, 4),
              QStringList({QStringLiteral("BULTOS:"), QStringLiteral("15"), QStringLiteral("CANTIDAD:"), QStringLiteral("210,50")}));
    const auto vat10 = find(p.words, QStringLiteral("298,60"));
    ASSERT_EQ(vat10.size(), 1u);
    EXPECT_EQ(rowOf(p.words, vat10[0]).join(u' '), QStringLiteral("10 298,60 29,86 21 10,00 2,10"));
    const auto terms = find(p.words, QStringLiteral("VENCIMIENTO"));
    ASSERT_EQ(terms.size(), 1u);
    EXPECT_TRUE(rowOf(p.words, terms[0]).join(u' ').endsWith(QStringLiteral("EL 14/04/2024")));
    EXPECT_FALSE(find(p.words, QStringLiteral("CONDICIONES")).empty());
    EXPECT_EQ(rowOf(p.words, find(p.words, QStringLiteral("Página"))[0]).join(u' '), QStringLiteral("Página 1 de 1"));
}

TEST_F(ShippedTemplates, DeliveryNoteNamesItselfAndItsTotal)
{
    const Printed p = print(false, threeLines(), pdf("albaran.pdf"));
    ASSERT_EQ(p.doc.pages.size(), 1u);
    const auto number = find(p.words, QStringLiteral("nº"));
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(rowOf(p.words, number[0], 105).join(u' '), QStringLiteral("Albarán nº : A / 1234"));
    EXPECT_FALSE(find(p.words, QStringLiteral("ALBARÁN")).empty());
    EXPECT_TRUE(find(p.words, QStringLiteral("Factura")).empty());
    EXPECT_FALSE(find(p.words, QStringLiteral("340,56")).empty());
    EXPECT_FALSE(find(p.words, QStringLiteral("Tomate")).empty());
}

TEST_F(ShippedTemplates, LongInvoiceContinuesWithHeadingsFootersAndEveryLineOnce)
{
    const Printed p = print(true, manyLines(60), pdf("long.pdf"));
    const int pages = int(p.doc.pages.size());
    ASSERT_GE(pages, 2);
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(find(p.words, QStringLiteral("PRODUCTOR"), page).size(), 1u);        // page header
        EXPECT_EQ(find(p.words, QStringLiteral("Importe"), page).size(), 1u);          // heading row again
        EXPECT_EQ(find(p.words, QStringLiteral("BASE"), page).size(), 1u);             // page footer
        const auto of = find(p.words, QStringLiteral("Página"), page);
        ASSERT_EQ(of.size(), 1u);
        EXPECT_EQ(rowOf(p.words, of[0]).join(u' '), QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages));
    }
    // The customer's block only where the document starts.
    EXPECT_EQ(find(p.words, QStringLiteral("Levante,")).size(), 1u);
    // Every line exactly once, in order, never below the page footer's top.
    std::vector<Word> numbers;  // "Artículo NN lechuga iceberg": the NN of each printed line
    for (size_t k = 1; k < p.words.size(); ++k)
        if (p.words[k].text == u"lechuga")
            numbers.push_back(p.words[k - 1]);
    ASSERT_EQ(numbers.size(), 60u);
    double lastY = -1;
    int lastPage = 0;
    for (int i = 1; i <= 60; ++i) {
        const Word& w = numbers[i - 1];
        EXPECT_EQ(w.text, QString::number(i).rightJustified(2, u'0'));
        EXPECT_TRUE(w.page > lastPage || w.yMin > lastY) << i;
        EXPECT_LT(w.yMax, (297 - 10 - 98) * kPt) << i;
        lastPage = w.page;
        lastY = w.yMin;
    }
    EXPECT_EQ(lastPage, pages - 1);
    // The running sums reach the whole document on the last page: packages 1+2+3+0 … = 90.
    const auto sums = find(p.words, QStringLiteral("BULTOS:"), pages - 1);
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_EQ(rowOf(p.words, sums[0]).mid(0, 4),
              QStringList({QStringLiteral("BULTOS:"), QStringLiteral("90"), QStringLiteral("CANTIDAD:"), QStringLiteral("2.430,00")}));
}

// The longest texts the documents hold (a 100-character description, 500 characters of
// observations) wrap within their boxes and push what follows down instead of being cut.
TEST_F(ShippedTemplates, LongDescriptionsAndObservationsPrintWhole)
{
    const QString description = QStringLiteral("Tomate cherry pera rama ecológico categoría extra calibre 25-30 en bandeja de 250 g x 12 uds.");
    const QString notes = QStringLiteral("Entregar en el almacén de la calle del Puerto. ").repeated(10).trimmed();
    std::vector<LineSpec> lines = threeLines();
    lines.insert(lines.begin() + 1, {description, 7, 30, 2.10, 10});
    const Printed p = print(true, lines, pdf("long-texts.pdf"), notes);
    ASSERT_EQ(p.doc.pages.size(), 1u);

    auto printedOnce = [&](const QString& text, const Column& column) {
        std::vector<const Word*> words;
        for (const Word& w : p.words)
            words.push_back(&w);
        // The text's words in reading order somewhere on the page, each inside the column.
        const QStringList wanted = text.split(u' ', Qt::SkipEmptyParts);
        for (size_t start = 0; start + wanted.size() <= words.size(); ++start) {
            bool all = true;
            for (qsizetype k = 0; k < wanted.size() && all; ++k)
                all = words[start + k]->text == wanted[k] && column.holds(*words[start + k]);
            if (all)
                return std::make_pair(words[start], words[start + wanted.size() - 1]);
        }
        return std::make_pair<const Word*, const Word*>(nullptr, nullptr);
    };
    const auto [descFirst, descLast] = printedOnce(description, kDescription);
    ASSERT_TRUE(descFirst) << "description cut or outside its column";
    EXPECT_GT(descLast->yMin, descFirst->yMax) << "a long description wraps onto a second line";
    const auto amount = find(p.words, QStringLiteral("63,00"));  // centred on the row's height
    ASSERT_EQ(amount.size(), 1u);
    EXPECT_TRUE(kAmount.holds(amount[0]));
    EXPECT_GT(amount[0].yMin, descFirst->yMin);
    EXPECT_LT(amount[0].yMax, descLast->yMax);
    const auto pepper = find(p.words, QStringLiteral("Pimiento"));
    ASSERT_EQ(pepper.size(), 1u);
    EXPECT_GT(pepper[0].yMin, descLast->yMax) << "the next line starts below the wrapped one";

    const auto [notesFirst, notesLast] = printedOnce(notes, Column{0, 190});
    ASSERT_TRUE(notesFirst) << "observations cut";
    const auto heading = find(p.words, QStringLiteral("Importe"));
    ASSERT_EQ(heading.size(), 1u);
    EXPECT_GT(heading[0].yMin, notesLast->yMax + 3) << "the lines' heading row comes below the observations";
}

// The first page as people see it: its listing must match exactly; the picture of it may differ only
// by a few anti-aliased pixels. VELMORA_UPDATE_GOLDEN=1 rewrites the checked-in listings and images.
TEST_F(ShippedTemplates, FirstPagesLookAsCheckedIn)
{
    for (bool invoice : {true, false}) {
        const Printed p = print(invoice, threeLines(), pdf("page.pdf"));
        const LaidOutPage& page = p.doc.pages.front();
        const double scale = 100.0 / 96.0;  // 100 dpi
        QImage image((page.size * scale).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            paintPage(painter, page, scale);
        }
        const QString base = repoDir() + (invoice ? "/tests/report/golden/imp_factura" : "/tests/report/golden/imp_albaran");
        const QString golden = base + QStringLiteral(".png");
        QFile text(base + QStringLiteral(".txt"));
        if (qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDEN")) {
            QDir().mkpath(QFileInfo(golden).path());
            ASSERT_TRUE(image.save(golden));
            ASSERT_TRUE(text.open(QIODevice::WriteOnly | QIODevice::Truncate));
            text.write(pageListing(page).toUtf8());
            continue;
        }
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << text.fileName().toStdString();
        EXPECT_EQ(pageListing(page).toStdString(), QString::fromUtf8(text.readAll()).toStdString()) << text.fileName().toStdString();

        QImage expected(golden);
        ASSERT_FALSE(expected.isNull()) << golden.toStdString();
        expected = expected.convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(expected.size(), image.size());
        qint64 different = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* a = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            const auto* b = reinterpret_cast<const QRgb*>(expected.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (std::abs(qGray(a[x]) - qGray(b[x])) > 96)
                    ++different;
        }
        // A single lost digit of 9 px text changes some 30 pixels.
        EXPECT_LE(different, 20) << golden.toStdString();
    }
}

}  // namespace

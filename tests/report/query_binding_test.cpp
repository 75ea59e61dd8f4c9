// The shipped delivery-note template printed from the application's own queries over the demo
// data, the way the document screens bind them: the note, its lines and VAT rows linked to it.
#include "ReportTestSupport.h"
#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/PdfExport.h"
#include "platform/report/QueryReportDataSet.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace velmora;
using namespace velmora::report::test;

namespace {

// The issuing company's fields the shipped templates print, as the print joins them to the document.
const std::string issuerColumns =
    ", e.nombre as nomempresa, e.cif as cifempresa, e.direccion as direccionempresa, e.codpost as codpostempresa, "
    "e.poblacion as poblacionempresa, e.provincia as provinciaempresa, e.telefono1 as telefonoempresa, "
    "e.telefono2 as faxempresa, e.email as emailempresa, e.registro_sanitario as rsanitarioempresa";

class QueryBinding : public ::testing::Test {
protected:
    static void SetUpTestSuite() { velmora::test::TestDatabase::loadScript(velmora::test::TestDatabase::schemaDir() + "/demo.sql"); }

    db::Connection c{velmora::test::TestDatabase::settings()};
};

TEST_F(QueryBinding, FieldsArriveTypedAndNullStaysNull)
{
    db::Query q(c);
    q.setSql("select 7 as n, 2.5 as x, 'Níjar' as t, date '2026-03-01' as d, null as z");
    q.open();
    report::QueryReportDataSet ds("infprueba", q);
    ds.first();
    ASSERT_FALSE(ds.eof());
    EXPECT_EQ(ds.value(ds.fieldIndex("N")), QVariant::fromValue<qlonglong>(7));
    EXPECT_EQ(ds.value(ds.fieldIndex("x")).toDouble(), 2.5);
    EXPECT_EQ(ds.value(ds.fieldIndex("t")).toString(), QStringLiteral("Níjar"));
    EXPECT_EQ(ds.value(ds.fieldIndex("d")).toDate(), QDate(2026, 3, 1));
    EXPECT_FALSE(ds.value(ds.fieldIndex("z")).isValid());
    EXPECT_EQ(ds.fieldIndex("missing"), -1);
    ds.next();
    EXPECT_TRUE(ds.eof());
}

TEST_F(QueryBinding, DeliveryNotePrintsFromLinkedQueries)
{
    db::Query note(c, "albaranes");
    note.setSql("select albaranes.*" + issuerColumns + " from albaranes left join empresas e on e.id=albaranes.idempresa "
                "where (select count(*) from albaranes_detalles d where d.idempresa=albaranes.idempresa and "
                "d.serie=albaranes.serie and d.idalbaran=albaranes.id)>1 "
                "order by albaranes.idempresa, albaranes.serie, albaranes.id limit 1");
    db::DataSource dsnote(&note);
    db::Query lines(c, "albaranesdetalle");
    lines.setSql("select * from albaranes_detalles order by id");
    lines.setMaster(dsnote, "idempresa;serie;id", "idempresa;serie;idalbaran");
    db::Query vat(c, "qalbaranesiva");
    vat.setSql("select * from albaranes_iva order by tipo desc");
    vat.setMaster(dsnote, "idempresa;id;serie", "ide;idalbaran;serie");
    note.open();
    lines.open();
    vat.open();
    ASSERT_FALSE(note.isEmpty());
    ASSERT_GT(lines.recordCount(), 1);

    report::QueryReportDataSet infnote("infalbaran", note), inflines("infdetallealbaran", lines),
        infvat("infalbaranivas", vat);
    report::Report r = report::Report::fromFile(repoDir() + "/reports/imp_albaran.fr3");
    r.setDataSet(infnote);
    r.setDataSet(inflines);
    r.setDataSet(infvat);
    r.setTextVariable("FORMAPAGO", "Transferencia a 30 días");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("albaran.pdf");
    lines.setRecNo(1);
    report::writePdf(r.prepare(), pdf, {"Albarán"});
    // The report walked every line; the screen's lists are back where they were.
    EXPECT_EQ(lines.recNo(), 1);
    EXPECT_EQ(note.recNo(), 1);

    QString text;
    for (const Word& w : pdfWords(pdf))
        text += w.text + ' ';
    const QString customerWord = QString::fromStdString(note.fieldByName("nomcliente").asString()).section(' ', 0, 0);
    EXPECT_TRUE(text.contains(customerWord)) << text.toStdString();
    lines.first();
    for (; !lines.eof(); lines.next()) {
        const QString first = QString::fromStdString(lines.fieldByName("descripcion").asString()).section(' ', 0, 0);
        EXPECT_TRUE(text.contains(first)) << first.toStdString();
    }
}

// The two documents printed the way their screens do it: the document list filtered to one
// number, the lines query switched to the print statement (grouped or one per line) and still
// linked to the document, the VAT summary linked, and the payment terms and VAT breakdown built
// from the database.
struct Kind {
    bool invoice;
    std::string documents;  // the screen's document list, with its company's fields
    const char* grouped;    // the lines print statements, as two lines each
    const char* detailed;
    const char* lineKey;
    const char* vatTable;
    const char* vatKey;
    const char* vatOrder;
    const char* templateName;
};
const Kind kNote{false,
                 "select albaranes.*" + issuerColumns + " from albaranes left join empresas e on e.id=albaranes.idempresa "
                 "where serie='A' order by albaranes.serie desc,albaranes.id desc",
                 "select idempresa,idalbaran,sum(cantidad) as cantidad,precio,descuento,sum(base) as base,descripcion,cal,"
                 "sum(bultos) as bultos,tipoiva,sum(iva) as iva,sum(total) as total,id,'' as idarticulo,"
                 "sum(totaldescuento) as totaldescuento,'' as lote,serie,coste_transporte,coste_otros \n"
                 ",coste_comision from albaranes_detalles group by idempresa,idalbaran,descripcion,cal,precio order by id",
                 "select * from albaranes_detalles order by id",
                 "idalbaran",
                 "albaranes_iva",
                 "idalbaran",
                 "tipo desc",
                 "imp_albaran"};
const Kind kInvoice{true,
                    "select facturas.*" + issuerColumns + " from facturas left join empresas e on e.id=facturas.idempresa "
                    "order by facturas.serie, facturas.id desc",
                    "select idempresa,idfactura,sum(cantidad) as cantidad,precio,descuento,sum(base) as base,descripcion,cal,"
                    "sum(bultos) as bultos,tipoiva,sum(iva) as iva,sum(total) as total,id,'' as idarticulo,"
                    "sum(totaldescuento) as totaldescuento,'' as lote,serie,idalbaran \n"
                    ",coste_transporte,coste_otros,coste_comision from facturas_detalles group by idempresa,idfactura,descripcion,"
                    "cal,precio,idalbaran order by id",
                    "select * from facturas_detalles order by id",
                    "idfactura",
                    "facturas_iva",
                    "idfactura",
                    "tipo ",
                    "imp_factura"};

// "#,##0.00" with the Spanish separators.
QString amount(double v)
{
    QString s = QString::number(std::abs(v), 'f', 2).replace(u'.', u',');
    for (int i = s.indexOf(u',') - 3; i > 0; i -= 3)
        s.insert(i, u'.');
    return v < 0 ? u'-' + s : s;
}

QString text(const db::Field& f)
{
    return QString::fromStdString(f.asString());
}

// What one printed document must show, read from the database by plain statements.
struct Expected {
    QString company, customer, number, date, gross, commercial, promptPayment, discounts, net, vat, total;
    QStringList descriptions;
    QStringList vatRows;  // "rate % base vat", for delivery notes
    double packages = 0, quantity = 0;
};

struct ScreenPrint {
    db::Connection& c;

    struct Printed {
        int pages = 0;
        std::vector<Word> words;
        QString paymentTerms, vatBreakdown;
        QString customer;  // of the document the screen stands on
    };

    // As the screens' print buttons: `number` of series A, `grouped` the print mode.
    Printed print(const Kind& k, int number, bool grouped)
    {
        db::Query docs(c, k.invoice ? "facturas" : "albaranes");
        docs.setSql(k.documents);
        db::DataSource dsdocs(&docs);
        db::Query lines(c, k.invoice ? "facturasdetalle" : "albaranesdetalle");
        lines.setSql(grouped ? k.grouped : k.detailed);
        lines.setMaster(dsdocs, "idempresa;serie;id", std::string("idempresa;serie;") + k.lineKey);
        db::Query vat(c, k.invoice ? "qfacturasiva" : "qalbaranesiva");
        vat.setSql(std::string("select * from ") + k.vatTable + " order by " + k.vatOrder);
        vat.setMaster(dsdocs, "idempresa;serie;id", std::string("ide;serie;") + k.vatKey);
        db::Query methods(c, "qformaspago");
        methods.setSql("select * from formas_pago order by descripcion");
        docs.open();
        lines.open();
        vat.open();
        methods.open();
        docs.setFilter("id=" + std::to_string(number) + " and serie='A'");
        docs.setFiltered(true);
        EXPECT_FALSE(docs.isEmpty());

        Printed out;
        out.customer = text(docs.fieldByName("nomcliente"));
        // The payment terms: a method that is not found leaves the list where it was.
        methods.locate("id", {db::Value(docs.fieldByName("idformapago").asInteger())});
        const db::Date d = *docs.fieldByName("fecha").asDate();
        const QDate due = QDate(d.year, d.month, d.day).addDays(methods.fieldByName("dias").asInteger());
        out.paymentTerms = "FORMA DE PAGO: " + text(methods.fieldByName("descripcion")) + " FECHA DE VENCIMIENTO EL " +
                           due.toString(QStringLiteral("dd/MM/yyyy"));
        if (!k.invoice && !docs.fieldByName("ccid").isNull()) {
            db::Query account(c);
            account.setSql("SELECT concat(banco,' ',cciban,'-',ccentidad,'-',ccoficina,'-',ccdc,'-',cccc) FROM cuentas_bancarias "
                           "where ide=" + docs.fieldByName("idempresa").asString() + " and id=" + docs.fieldByName("ccid").asString());
            account.open();
            out.paymentTerms += "  " + (account.isEmpty() ? QString() : text(account.field(0)));
        }
        // The VAT breakdown: "%2d%10.2f%8.2f " per rate with a positive base.
        for (vat.first(); !vat.eof(); vat.next())
            if (vat.fieldByName("base").asFloat() > 0)
                out.vatBreakdown += QString::asprintf("%2d%10.2f%8.2f ", int(vat.fieldByName("tipo").asInteger()),
                                                      vat.fieldByName("base").asFloat(), vat.fieldByName("iva").asFloat())
                                        .replace(u'.', u',');

        report::QueryReportDataSet infdoc(k.invoice ? "inffactura" : "infalbaran", docs);
        report::QueryReportDataSet inflines(k.invoice ? "infdetallefactura" : "infdetallealbaran", lines);
        report::QueryReportDataSet infvat(k.invoice ? "inffacturaivas" : "infalbaranivas", vat);
        report::Report r = report::Report::fromFile(repoDir() + "/reports/" + k.templateName + ".fr3");
        r.setDataSet(infdoc);
        r.setDataSet(inflines);
        r.setDataSet(infvat);
        r.setTextVariable("FORMAPAGO", out.paymentTerms);
        if (k.invoice)
            r.setTextVariable("DESGIVAS", out.vatBreakdown);
        const report::LaidOutDocument doc = r.prepare();
        out.pages = int(doc.pages.size());
        QTemporaryDir dir;
        const QString name = QStringLiteral("%1-%2-%3.pdf").arg(k.templateName).arg(number).arg(grouped ? "agrupada" : "detallada");
        const QString pdf = dir.filePath(name);
        report::writePdf(doc, pdf, {name});
        // For a look by eye: VELMORA_REPORT_OUT=dir keeps the PDFs.
        if (const QString keep = qEnvironmentVariable("VELMORA_REPORT_OUT"); !keep.isEmpty())
            QFile::copy(pdf, keep + u'/' + name);
        out.words = pdfWords(pdf);
        return out;
    }

    // Each company's document with this number, read without the screens' queries.
    std::vector<Expected> expected(const Kind& k, int number, bool grouped)
    {
        const std::string table = k.invoice ? "facturas" : "albaranes";
        const std::string lineTable = k.invoice ? "facturas_detalles" : "albaranes_detalles";
        db::Query docs(c);
        docs.setSql("select * from " + table + " where serie='A' and id=" + std::to_string(number) + " order by idempresa");
        docs.open();
        std::vector<Expected> out;
        for (docs.first(); !docs.eof(); docs.next()) {
            Expected e;
            e.customer = text(docs.fieldByName("nomcliente"));
            e.company = QString::fromStdString(
                c.scalar("select nombre from empresas where id=" + docs.fieldByName("idempresa").asString()).value_or(""));
            e.number = QStringLiteral("A / %1").arg(number);
            const db::Date d = *docs.fieldByName("fecha").asDate();
            e.date = QDate(d.year, d.month, d.day).toString(QStringLiteral("dd/MM/yyyy"));
            e.total = amount(docs.fieldByName("total").asFloat());
            e.vat = amount(docs.fieldByName("totaliva").asFloat());
            e.net = amount(docs.fieldByName("neto").asFloat());
            e.commercial = amount(docs.fieldByName("descuento_com").asFloat());
            e.promptPayment = amount(docs.fieldByName("descuento_pp").asFloat());
            e.discounts = amount(docs.fieldByName("descuento_total").asFloat());
            double gross = 0;
            db::Query lines(c);
            lines.setSql("select descripcion, sum(bultos) b, sum(cantidad) q, sum(base) g from " + lineTable + " where idempresa=" +
                         docs.fieldByName("idempresa").asString() + " and serie='A' and " + k.lineKey + "=" +
                         std::to_string(number) + (grouped ? " group by descripcion, cal, precio" : " group by id") + " order by min(id)");
            lines.open();
            for (lines.first(); !lines.eof(); lines.next()) {
                e.descriptions << text(lines.fieldByName("descripcion"));
                e.packages += lines.fieldByName("b").asFloat();
                e.quantity += lines.fieldByName("q").asFloat();
                gross += lines.fieldByName("g").asFloat();
            }
            e.gross = amount(gross);
            db::Query vat(c);
            vat.setSql(std::string("select * from ") + k.vatTable + " where ide=" + docs.fieldByName("idempresa").asString() +
                       " and serie='A' and " + k.vatKey + "=" + std::to_string(number) + " and base>0 order by tipo desc");
            vat.open();
            for (vat.first(); !vat.eof(); vat.next())
                e.vatRows << QStringLiteral("%1 % %2 %3").arg(vat.fieldByName("tipo").asInteger())
                                 .arg(amount(vat.fieldByName("base").asFloat()), amount(vat.fieldByName("iva").asFloat()));
            out.push_back(e);
        }
        return out;
    }
};

constexpr double kPt = 72.0 / 25.4;  // points per millimetre

// The words of one page, joined by single blanks.
QString pageText(const std::vector<Word>& words, int page)
{
    QStringList out;
    for (const Word& w : words)
        if (w.page == page)
            out << w.text;
    return out.join(u' ');
}

// The words of `page` whose baselines lie within [top, bottom] points and that start right of
// `fromMm`, line by line and left to right, joined by single blanks.
QString area(const std::vector<Word>& words, int page, double top, double bottom, double fromMm = 0)
{
    std::vector<Word> in;
    for (const Word& w : words)
        if (w.page == page && w.yMax >= top && w.yMax <= bottom && w.xMin >= fromMm * kPt)
            in.push_back(w);
    std::sort(in.begin(), in.end(), [](const Word& a, const Word& b) {
        return std::abs(a.yMax - b.yMax) > 1.0 ? a.yMax < b.yMax : a.xMin < b.xMin;
    });
    QStringList out;
    for (const Word& w : in)
        out << w.text;
    return out.join(u' ');
}

// The line of `page` that holds the first word `anchor` right of `fromMm`.
QString lineOf(const std::vector<Word>& words, int page, const QString& anchor, double fromMm = 0)
{
    for (const Word& w : words)
        if (w.page == page && w.text == anchor && w.xMin >= fromMm * kPt)
            return area(words, page, w.yMax - 1.0, w.yMax + 1.0, fromMm);
    return QStringLiteral("<%1 missing>").arg(anchor);
}

// Some line of `page` holds `text`; with a final newline, that text and nothing else.
bool printed(const std::vector<Word>& words, int page, const QString& text)
{
    const bool whole = text.endsWith(u'\n');
    const QString wanted = whole ? text.chopped(1) : text;
    const QString first = wanted.section(u' ', 0, 0);
    for (const Word& w : words) {
        if (w.page != page || w.text != first)
            continue;
        const QString line = area(words, page, w.yMax - 1.0, w.yMax + 1.0);
        if (whole ? line == wanted : line.contains(wanted))
            return true;
    }
    return false;
}

const Word* firstWord(const std::vector<Word>& words, int page, const QString& text)
{
    for (const Word& w : words)
        if (w.page == page && w.text == text)
            return &w;
    return nullptr;
}

TEST_F(QueryBinding, EveryDocumentShowsItsHeaderLinesTotalsAndTerms)
{
    ScreenPrint screen{c};
    ASSERT_TRUE(QFile::exists(QStringLiteral("/usr/bin/pdftotext"))) << "pdftotext (poppler-utils, scripts/install-deps) is missing";
    struct Case {
        const Kind* kind;
        int number;
        bool grouped;
        int documents;  // the filter passes the same number of every company
    };
    for (const Case& t : {Case{&kNote, 3, true, 2}, Case{&kNote, 1, false, 2}, Case{&kInvoice, 2, true, 1},
                          Case{&kInvoice, 3, false, 1}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(t.kind->templateName).arg(t.number).arg(t.grouped ? "agrupada" : "detallada").toStdString());
        const ScreenPrint::Printed p = screen.print(*t.kind, t.number, t.grouped);
        const std::vector<Expected> docs = screen.expected(*t.kind, t.number, t.grouped);
        ASSERT_EQ(int(docs.size()), t.documents);
        ASSERT_EQ(p.pages, t.documents) << "each document on its own single page";
        std::vector<bool> seen(docs.size());
        for (int page = 0; page < p.pages; ++page) {
            const QString words = pageText(p.words, page);
            SCOPED_TRACE(words.toStdString());
            // The filter keeps no order between companies: find the document by its customer.
            int i = 0;
            while (i < int(docs.size()) && !words.contains(docs[i].customer))
                ++i;
            ASSERT_LT(i, int(docs.size()));
            seen[i] = true;
            const Expected& e = docs[i];
            // Each document under its own company's letterhead.
            EXPECT_EQ(lineOf(p.words, page, e.company.section(u' ', 0, 0)), e.company);
            EXPECT_EQ(lineOf(p.words, page, QStringLiteral("nº"), 105),
                      (t.kind->invoice ? QStringLiteral("Factura nº : ") : QStringLiteral("Albarán nº : ")) + e.number);
            EXPECT_EQ(lineOf(p.words, page, QStringLiteral("Fecha"), 105), QStringLiteral("Fecha : ") + e.date);
            for (const QString& line : e.descriptions) {
                EXPECT_TRUE(printed(p.words, page, line)) << line.toStdString();
                // An invoice's heading line for each delivery note has no numbers: none show as 0.
                if (line.startsWith(QStringLiteral("Albaran "))) {
                    EXPECT_TRUE(printed(p.words, page, line + u'\n')) << line.toStdString();
                }
            }
            // The totals row: gross, commercial, prompt-payment and total discounts, base, VAT,
            // nothing for RE, total; gross less the discounts is the base.
            EXPECT_EQ(lineOf(p.words, page, e.total), QStringList({e.gross, e.commercial, e.promptPayment, e.discounts, e.net,
                                                                  e.vat, e.total}).join(u' '));
            EXPECT_EQ(lineOf(p.words, page, QStringLiteral("BULTOS:")),
                      QStringLiteral("BULTOS: %1 CANTIDAD: %2").arg(QString::number(e.packages).replace(u'.', u','), amount(e.quantity)));
            const Word* terms = firstWord(p.words, page, QStringLiteral("FORMA"));
            ASSERT_TRUE(terms);
            // The terms are one report variable, built from the document the screen stands on; another
            // company's document with the same number passes the filter too and repeats them.
            if (e.customer == p.customer) {
                EXPECT_EQ(area(p.words, page, terms->yMin, terms->yMax + 20), p.paymentTerms.simplified());
            }
            const Word* vat = firstWord(p.words, page, QStringLiteral("Desg."));
            ASSERT_TRUE(vat);
            const QString heading = lineOf(p.words, page, QStringLiteral("%"));
            const QString breakdown = area(p.words, page, vat->yMax + 4, vat->yMax + 16, 15);
            if (!t.kind->invoice) {
                // A delivery note has no breakdown text: its VAT summary rows print as a table.
                EXPECT_EQ(area(p.words, page, vat->yMax + 4, vat->yMax + 4 + 16 * e.vatRows.size()), e.vatRows.join(u' '));
                EXPECT_FALSE(e.vatRows.isEmpty());
            } else {
                EXPECT_EQ(breakdown, p.vatBreakdown.simplified());
                EXPECT_EQ(heading.count(QStringLiteral("% Base Iva")), p.vatBreakdown.size() / 21) << heading.toStdString();
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), t.documents);
    }
}

}  // namespace

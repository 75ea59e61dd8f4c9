/*
 * Lays out a delivery note or an invoice from the database on the template its series names, then
 * sends it to a preview or to a PDF file. Two Kind tables hold each document's table names, key
 * columns, data set names and default template, so a single layOut serves both kinds. It reads the
 * header with its issuer, then the lines in the chosen mode and the VAT rows, and builds the
 * payment-terms text; for invoices it also builds the VAT breakdown and the record variables.
 * Printing an invoice issues it first, and a preview function set by tests replaces the preview
 * window until it is set empty.
 */
#include "DocumentPrint.h"
#include "InvoiceRecordPrint.h"
#include "IssuerFields.h"

#include "platform/report/PdfExport.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/QueryReportDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateLocator.h"
#include "platform/ui/SystemLocale.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlNumber.h"
#include "verifactu/Issuing.h"

#include <QDate>

#include <cmath>

namespace velmora::sales {

// Only index 1 prints every line; any other index, including a list with nothing chosen, groups.
PrintMode printModeOfIndex(int index)
{
    return index == 1 ? PrintMode::Detailed : PrintMode::Grouped;
}

QString paymentTermsText(const QString& method, const db::Date& date, int days)
{
    // The method's days are added to the document's date, so 0 days makes the document date the
    // due date.
    const QDate due = QDate(date.year, date.month, date.day).addDays(days);
    return QStringLiteral("FORMA DE PAGO: ") + method + QStringLiteral(" FECHA DE VENCIMIENTO EL ") +
           due.toString(QStringLiteral("dd/MM/yyyy"));
}

QString vatBreakdownText(const std::vector<VatRow>& rows, QChar decimalSeparator)
{
    QString out;
    for (const VatRow& r : rows) {
        // The base is rounded to cents, so a base of 0.004 is skipped and one of 0.005 is kept.
        if (std::llround(r.base * 100) == 0)  // a credit's negative rows are its breakdown too
            continue;
        // Rate 21, base 100 and VAT 21 give "21    100.00   21.00 ": 2, 10 and 8 columns plus a
        // space. The rate is rounded to a whole number, so 10.5 prints as 11. Only decimal points
        // are replaced, since no thousands grouping is printed.
        QString group = QString::asprintf("%2lld%10.2f%8.2f ", std::llround(r.rate), r.base, r.vat);
        out += group.replace(u'.', decimalSeparator);
    }
    return out;
}

namespace {

// One document kind's table, column and data set names; layOut reads everything about the kind
// through it.
struct Kind {
    const char* header;      // table of the document
    const char* lines;       // table of its lines
    const char* linesKey;    // the lines' column naming the document
    const char* vat;         // table of its VAT rows
    const char* vatKey;
    const char* vatOrder;    // as the screen lists them
    // The series column that names the template; its own text is also the template used when the
    // series names none.
    const char* templateColumn;
    const char* dataSet;     // the templates' data set names
    const char* linesDataSet;
    const char* vatDataSet;
    const char* noun;        // for titles and messages
};

const Kind invoice{"facturas", "facturas_detalles", "idfactura", "facturas_iva", "idfactura", "tipo",
                   "imp_factura", "inffactura", "infdetallefactura", "inffacturaivas", "factura"};
// Notes list their VAT rows by rate descending and invoices ascending; the template and the
// breakdown follow that order.
const Kind note{"albaranes", "albaranes_detalles", "idalbaran", "albaranes_iva", "idalbaran", "tipo desc",
                "imp_albaran", "infalbaran", "infdetallealbaran", "infalbaranivas", "albarán"};

std::string linesCondition(db::Connection& c, const Kind& k, const DocumentKey& key)
{
    // Company and number go in as numbers and the series goes in quoted by the connection; both
    // print modes use this same condition.
    return std::string(" where idempresa=") + db::sqlNumber(key.company) + " and serie=" + c.quote(key.series) +
           " and " + k.linesKey + "=" + db::sqlNumber(key.number);
}

QString documentName(const Kind& k, const DocumentKey& key)
{
    return QString::fromUtf8(k.noun) + u' ' + QString::fromStdString(key.series) + u'/' + QString::number(key.number);
}

// The series row of the document's own company names its template; an unnamed one prints on the
// standard template.
QString templateOf(db::Connection& c, const Kind& k, const DocumentKey& key)
{
    const auto name = c.scalar(std::string("select ") + k.templateColumn + " from series_numericas where ide=" +
                               db::sqlNumber(key.company) + " and id=" + c.quote(key.series));
    // A missing series row, a null name or a blank name all fall back to the kind's default,
    // "imp_factura" for invoices.
    QString t = name ? QString::fromStdString(*name).trimmed() : QString();
    return t.isEmpty() ? QString::fromUtf8(k.templateColumn) : t;
}

// The document's payment method, taken from its own company when that has one of the number (the
// pickers list every company's methods).
QString paymentTerms(db::Connection& c, const db::Query& doc)
{
    const db::Field& method = doc.fieldByName("idformapago");
    const auto date = doc.fieldByName("fecha").asDate();
    // Without a method or a real date there is no due date to print, so FORMAPAGO stays empty.
    if (method.isNull() || !date || date->isZero())
        return {};
    // ide<>company is false for the document's own company, so its row sorts first; failing that,
    // the method of the lowest company id is used.
    db::Result rows = c.select("select descripcion,dias from formas_pago where id=" + db::sqlNumber(method.asInteger()) +
                               " order by ide<>" + db::sqlNumber(doc.fieldByName("idempresa").asInteger()) +
                               ",ide limit 1");
    if (!rows.next())
        return {};
    // Days are read as text; a value that is not a whole number becomes 0, which makes the due
    // date the document date.
    return paymentTermsText(QString::fromUtf8(rows.text(0).data(), qsizetype(rows.text(0).size())), *date,
                            QString::fromUtf8(rows.text(1).data(), qsizetype(rows.text(1).size())).toInt());
}

QString bankAccount(db::Connection& c, const db::Query& doc)
{
    // When no account row matches, the text is empty, and a note still gets the two spaces
    // appended.
    const auto text = c.scalar(
        "SELECT concat(banco,' ',cciban,'-',ccentidad,'-',ccoficina,'-',ccdc,'-',cccc) FROM cuentas_bancarias where ide=" +
        db::sqlNumber(doc.fieldByName("idempresa").asInteger()) + " and id=" + db::sqlNumber(doc.fieldByName("ccid").asInteger()));
    return QString::fromStdString(text.value_or(std::string()));
}

report::FormatSettings regionalSettings()
{
    report::FormatSettings s = report::FormatSettings::spanish();
    s.decimalSeparator = ui::systemDecimalSeparator();
    // A comma decimal separator takes a dot for thousands; any other separator takes a comma.
    s.thousandSeparator = s.decimalSeparator == u',' ? u'.' : u',';
    return s;
}

report::LaidOutDocument layOut(db::Connection& c, const Kind& k, const DocumentKey& key,
                               const std::string& linesStatement)
{
    db::Query doc(c, k.dataSet);
    doc.setSql(documentWithIssuerStatement(c, k.header, key));
    doc.setReadOnly(true);
    doc.open();
    // This is checked before the lines and VAT rows are opened, so a header deleted from another
    // workstation stops here with a message naming the document and the company.
    if (doc.isEmpty())
        throw report::ReportError(QStringLiteral("No existe %1 de la empresa %2: puede que otro puesto la haya borrado.")
                                      .arg(documentName(k, key))
                                      .arg(key.company));
    db::Query lines(c, k.linesDataSet);
    lines.setSql(linesStatement);
    lines.setReadOnly(true);
    db::Query vat(c, k.vatDataSet);
    vat.setSql(std::string("select * from ") + k.vat + " where ide=" + db::sqlNumber(key.company) +
               " and serie=" + c.quote(key.series) + " and " + k.vatKey + "=" + db::sqlNumber(key.number) +
               " order by " + k.vatOrder);
    vat.setReadOnly(true);
    lines.open();
    vat.open();

    QString terms = paymentTerms(c, doc);
    // The kind is recognised by the address of the invoice table object, so a copy of it would be
    // laid out as a note.
    const bool isInvoice = &k == &invoice;
    // Only notes append the bank account, and only when the document has one set.
    if (!isInvoice && !doc.fieldByName("ccid").isNull())
        terms += QStringLiteral("  ") + bankAccount(c, doc);

    report::Report r = report::Report::fromFile(report::TemplateLocator::find(templateOf(c, k, key)));
    report::QueryReportDataSet docData(k.dataSet, doc), linesData(k.linesDataSet, lines), vatData(k.vatDataSet, vat);
    r.setDataSet(docData);
    r.setDataSet(linesData);
    r.setDataSet(vatData);
    r.setTextVariable(QStringLiteral("FORMAPAGO"), terms);
    if (isInvoice) {
        std::vector<VatRow> rows;
        // The rows come in vatOrder, so the breakdown lists the rates as the screen does.
        for (vat.first(); !vat.eof(); vat.next())
            rows.push_back({vat.fieldByName("tipo").asFloat(), vat.fieldByName("base").asFloat(),
                            vat.fieldByName("iva").asFloat()});
        r.setTextVariable(QStringLiteral("DESGIVAS"), vatBreakdownText(rows, ui::systemDecimalSeparator()));
        setInvoiceRecordVariables(r, c, key);
    }
    r.setFormatSettings(regionalSettings());
    QString title = documentName(k, key);
    // The noun is never empty, so the first character exists: "factura A/12" becomes "Factura
    // A/12".
    title[0] = title[0].toUpper();
    r.setTitle(title);
    return r.prepare();
}

PreviewFunction& previewFunction()
{
    // One instance for the whole program, empty until setPreviewFunction gives it a function.
    static PreviewFunction f;
    return f;
}

void deliver(report::LaidOutDocument doc, const PrintDestination& destination)
{
    if (const auto* pdf = std::get_if<ToPdfFile>(&destination)) {
        report::writePdf(doc, pdf->path, {doc.title});
        return;
    }
    // The variant has only two alternatives, so any destination that is not a PDF file is a
    // preview.
    QWidget* parent = std::get<ToPreview>(destination).parent;
    if (previewFunction()) {
        previewFunction()(std::move(doc), parent);
        return;
    }
    report::showPreview(std::move(doc), parent);
}

}  // namespace

std::string invoiceLinesStatement(db::Connection& c, const DocumentKey& key, PrintMode mode)
{
    const std::string where = linesCondition(c, invoice, key);
    // Detailed: every column, one row per line, in entry order.
    if (mode == PrintMode::Detailed)
        return "select * from facturas_detalles" + where + " order by id";
    // Grouped: lines with equal description, quality, price and note become one row, with
    // quantities, packages, bases, VAT, discounts and totals summed. Article and lot are blank
    // because they can differ within a group.
    return "select idempresa,idfactura,sum(cantidad) as cantidad,precio,descuento,sum(base) as base,descripcion,cal,"
           "sum(bultos) as bultos,tipoiva,sum(iva) as iva,sum(total) as total,id,'' as idarticulo,"
           "sum(totaldescuento) as totaldescuento,'' as lote,serie,idalbaran \n"
           ",coste_transporte,coste_otros,coste_comision from facturas_detalles" +
           where + " group by idempresa,idfactura,descripcion,cal,precio,idalbaran order by id";
}

std::string noteLinesStatement(db::Connection& c, const DocumentKey& key, PrintMode mode)
{
    const std::string where = linesCondition(c, note, key);
    if (mode == PrintMode::Detailed)
        return "select * from albaranes_detalles" + where + " order by id";
    // The same grouping for notes, without the note column in the group.
    return "select idempresa,idalbaran,sum(cantidad) as cantidad,precio,descuento,sum(base) as base,descripcion,cal,"
           "sum(bultos) as bultos,tipoiva,sum(iva) as iva,sum(total) as total,id,'' as idarticulo,"
           "sum(totaldescuento) as totaldescuento,'' as lote,serie,coste_transporte,coste_otros \n"
           ",coste_comision from albaranes_detalles" +
           where + " group by idempresa,idalbaran,descripcion,cal,precio order by id";
}

report::LaidOutDocument layOutInvoice(db::Connection& c, const DocumentKey& key, PrintMode mode)
{
    return layOut(c, invoice, key, invoiceLinesStatement(c, key, mode));
}

report::LaidOutDocument layOutDeliveryNote(db::Connection& c, const DocumentKey& key, PrintMode mode)
{
    return layOut(c, note, key, noteLinesStatement(c, key, mode));
}

void printInvoice(db::Connection& c, const DocumentKey& key, PrintMode mode, const PrintDestination& destination)
{
    // Under VERI*FACTU the first print issues the invoice: what is handed out is what the record says.
    verifactu::issueInvoice(c, {key.company, key.series, key.number});
    // If issuing throws, nothing is laid out or delivered.
    deliver(layOutInvoice(c, key, mode), destination);
}

void printDeliveryNote(db::Connection& c, const DocumentKey& key, PrintMode mode, const PrintDestination& destination)
{
    deliver(layOutDeliveryNote(c, key, mode), destination);
}

void setPreviewFunction(PreviewFunction preview)
{
    // An empty function makes deliver fall back to the preview window.
    previewFunction() = std::move(preview);
}

void showLinesInEntryOrder(db::Query& lines, const std::string& table)
{
    const std::string statement = "select * from " + table + " order by id";
    // When the grid already runs this statement, nothing is read again.
    if (lines.sqlText() == statement)
        return;
    lines.setSql(statement);
    // A closed query keeps the statement and uses it when it is next opened.
    if (lines.active())
        lines.refresh();
}

}  // namespace velmora::sales

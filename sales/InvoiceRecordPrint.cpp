/*
 * Fills the report variables that a printed invoice takes from its VERI*FACTU state: the QR URL
 * and its legend, the cancelled mark, and the rectification text. setInvoiceRecordVariables reads
 * the invoice with a left self-join to the invoice it rectifies, for that invoice's date, and
 * builds the sentence through rectifiedInvoiceText.
 */
#include "InvoiceRecordPrint.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlNumber.h"
#include "platform/report/Report.h"
#include "verifactu/Formats.h"
#include "verifactu/Issuing.h"
#include "verifactu/QrUrl.h"

namespace velmora::sales {

QString rectifiedInvoiceText(const std::string& rectifiedNumber, const QString& rectifiedDate, const std::string& type,
                             const std::string& method)
{
    QString text = QStringLiteral("Rectifica la factura ") + QString::fromStdString(rectifiedNumber);
    // With no date, the text goes straight to the type, as in "Rectifica la factura A / 1 (R1)".
    if (!rectifiedDate.isEmpty())
        text += QStringLiteral(" de ") + rectifiedDate;
    text += QStringLiteral(" (") + QString::fromStdString(type);
    // Only "S" and "I" add a phrase; any other method, empty included, leaves the type alone in
    // the brackets.
    if (method == "S")
        text += QStringLiteral(", por sustitución");
    else if (method == "I")
        text += QStringLiteral(", por diferencias");
    return text + u')';
}

void setInvoiceRecordVariables(report::Report& r, db::Connection& c, const DocumentKey& key)
{
    // The QR stays on a cancelled invoice: it names the invoice as its alta record did, and the
    // agency's service answers for that invoice with its cancellation once the record reaches it.
    const std::string url = verifactu::invoiceQrUrl(c, {key.company, key.series, key.number});
    r.setTextVariable(QStringLiteral("QRVERIFACTU"), QString::fromStdString(url));
    // The legend is printed only when there is a URL to print.
    r.setTextVariable(QStringLiteral("VERIFACTU"), url.empty() ? QString() : QStringLiteral("VERI*FACTU"));

    QString cancelled, rectifies;
    db::Result inv = c.select(
        "select f.anulada, f.tipo_factura, f.tipo_rectificativa, f.rect_serie, f.rect_id, "
        "date_format(o.fecha,'%d/%m/%Y') from facturas f left join facturas o on o.idempresa=f.idempresa "
        "and o.serie=f.rect_serie and o.id=f.rect_id where f.idempresa=" + db::sqlNumber(key.company) +
        " and f.serie=" + c.quote(key.series) + " and f.id=" + db::sqlNumber(key.number));
    if (inv.next()) {
        // A null anulada, or a stored "0", counts as not cancelled.
        if (!inv.isNull(0) && inv.text(0) != "0")
            cancelled = QStringLiteral("ANULADA");
        const std::string type = inv.isNull(1) ? std::string() : std::string(inv.text(1));
        // Only two-letter types beginning with R that carry both rect_serie and rect_id get the
        // text. The date stays empty when the left join found no rectified invoice.
        if (type.size() == 2 && type[0] == 'R' && !inv.isNull(3) && !inv.isNull(4))
            rectifies = rectifiedInvoiceText(
                verifactu::numSerie(std::string(inv.text(3)), std::stoll(std::string(inv.text(4)))),
                inv.isNull(5) ? QString() : QString::fromUtf8(inv.text(5).data(), qsizetype(inv.text(5).size())), type,
                inv.isNull(2) ? std::string() : std::string(inv.text(2)));
    }
    r.setTextVariable(QStringLiteral("ANULADA"), cancelled);
    r.setTextVariable(QStringLiteral("RECTIFICA"), rectifies);
}

}  // namespace velmora::sales

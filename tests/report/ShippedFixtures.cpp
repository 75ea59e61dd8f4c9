/*
 * Builds the data sets a delivery note or invoice report receives: the lines, one document row
 * with customer, destination and issuing company, and a VAT summary with one row per rate. It also
 * sets the prepared payment and VAT breakdown texts. Each line's base and VAT are rounded to cents
 * before they are summed, both per rate and overall, so the document's totals match its summary
 * rows. threeLines and manyLines supply the line specs.
 */
#include "ShippedFixtures.h"

#include <QDate>

#include <cmath>
#include <map>

namespace velmora::report::test {
namespace {

double cents(double v)
{
    // Rounds to two decimals, halves away from zero: 125.5 × 1.20 gives 150.6, and 10% of that
    // gives 15.06.
    return std::round(v * 100) / 100;
}

QString fixed(double v, int width)
{
    // A comma decimal, right-justified without truncating: fixed(298.6, 10) gives "    298,60".
    return QString::number(v, 'f', 2).replace(u'.', u',').rightJustified(width);
}

}  // namespace

std::vector<LineSpec> threeLines()
{
    // Two lines at 10% and one at 21%; their bases are 150.60, 148.00 and 10.00, so net is 308.60
    // and total VAT is 31.96.
    return {{QStringLiteral("Tomate rama categoría I"), 10, 125.5, 1.20, 10},
            {QStringLiteral("Pimiento california rojo"), 0, 80, 1.85, 10},
            {QStringLiteral("Cajas de cartón retornables"), 5, 5, 2.00, 21}};
}

std::vector<LineSpec> manyLines(int count)
{
    std::vector<LineSpec> out;
    // Numbers are zero-padded to two digits ("Artículo 07 …"); packages cycle 1, 2, 3, 0; quantity
    // is 10 + i; every third line is at 21%.
    for (int i = 1; i <= count; ++i)
        out.push_back({QStringLiteral("Artículo %1 lechuga iceberg").arg(i, 2, 10, QChar(u'0')), double(i % 4), 10.0 + i,
                       1.5, i % 3 == 0 ? 21 : 10});
    return out;
}

ShippedDocument shippedDocument(bool invoice, const std::vector<LineSpec>& specs, const QString& notes)
{
    // kind names the data sets: infdetallefactura, inffactura and inffacturaivas, or the same with
    // albaran.
    const QString kind = invoice ? QStringLiteral("factura") : QStringLiteral("albaran");
    const QString docKey = invoice ? QStringLiteral("idfactura") : QStringLiteral("idalbaran");
    ShippedDocument d;

    d.lines = std::make_unique<MemoryDataSet>(
        QStringLiteral("infdetalle") + kind,
        QStringList{QStringLiteral("idempresa"), QStringLiteral("serie"), docKey, QStringLiteral("cantidad"),
                    QStringLiteral("precio"), QStringLiteral("descuento"), QStringLiteral("base"), QStringLiteral("descripcion"),
                    QStringLiteral("cal"), QStringLiteral("bultos"), QStringLiteral("tipoiva"), QStringLiteral("iva"),
                    QStringLiteral("total"), QStringLiteral("id"), QStringLiteral("idarticulo"), QStringLiteral("totaldescuento"),
                    QStringLiteral("lote")});
    // An ordered map, so the VAT rows and the breakdown text list the rates in ascending order.
    std::map<int, std::pair<double, double>> byRate;
    int id = 0;
    for (const LineSpec& l : specs) {
        const double base = cents(l.quantity * l.price);
        const double vat = cents(base * l.vatRate / 100);
        byRate[l.vatRate].first += base;
        byRate[l.vatRate].second += vat;
        d.net += base;
        d.vatTotal += vat;
        // Every line belongs to company 1, series A, document 1234; ids count from 1, the article
        // becomes ART1, ART2 and so on, and base is repeated as the line total.
        d.lines->addRow({1, QStringLiteral("A"), 1234, l.quantity, l.price, 0, base, l.description, QStringLiteral("I"),
                         l.packages, l.vatRate, vat, base, ++id, QStringLiteral("ART%1").arg(id), 0.0, QString()});
    }
    // Sums of rounded values can still carry float error, so they are rounded again.
    d.net = cents(d.net);
    d.vatTotal = cents(d.vatTotal);

    d.document = std::make_unique<MemoryDataSet>(
        QStringLiteral("inf") + kind,
        QStringList{QStringLiteral("serie"), QStringLiteral("id"), QStringLiteral("idempresa"), QStringLiteral("idcliente"),
                    QStringLiteral("iddestino"), QStringLiteral("nif"), QStringLiteral("direccion"), QStringLiteral("poblacion"),
                    QStringLiteral("provincia"), QStringLiteral("codpost"), QStringLiteral("fecha"), QStringLiteral("referencia"),
                    QStringLiteral("telefono"), QStringLiteral("nomcliente"), QStringLiteral("paiscliente"),
                    QStringLiteral("nomdestino"), QStringLiteral("direcciondestino"), QStringLiteral("poblaciondestino"),
                    QStringLiteral("codpostdestino"), QStringLiteral("provinciadestino"), QStringLiteral("paisdestino"),
                    QStringLiteral("neto"), QStringLiteral("total"), QStringLiteral("facturado"), QStringLiteral("documento"),
                    QStringLiteral("descuento_lin"), QStringLiteral("descuento_com"), QStringLiteral("descuento_pp"),
                    QStringLiteral("descuento_total"), QStringLiteral("totaliva"), QStringLiteral("observaciones"),
                    // the issuing company, joined by the print
                    QStringLiteral("nomempresa"), QStringLiteral("cifempresa"), QStringLiteral("direccionempresa"),
                    QStringLiteral("codpostempresa"), QStringLiteral("poblacionempresa"), QStringLiteral("provinciaempresa"),
                    QStringLiteral("telefonoempresa"), QStringLiteral("faxempresa"), QStringLiteral("emailempresa"),
                    QStringLiteral("rsanitarioempresa")});
    // The document total is cents(net + vatTotal); empty notes fall back to a fixed delivery
    // instruction.
    d.document->addRow({QStringLiteral("A"), 1234, 1, 430, 1, QStringLiteral("B73456789"),
                        QStringLiteral("Avda. de la Estación, 12"), QStringLiteral("Lorca"), QStringLiteral("Murcia"),
                        QStringLiteral("30800"), QDate(2024, 3, 15), QStringLiteral("PED-88"), QStringLiteral("968 111 222"),
                        QStringLiteral("Distribuciones Levante, S.A."), QStringLiteral("España"), QStringLiteral("Almacén central"),
                        QStringLiteral("Pol. Ind. Saprelorca, nave 4"), QStringLiteral("Lorca"), QStringLiteral("30817"),
                        QStringLiteral("Murcia"), QStringLiteral("España"), d.net, cents(d.net + d.vatTotal), 0, QString(),
                        0.0, 0.0, 0.0, 0.0, d.vatTotal, notes.isEmpty() ? QStringLiteral("Descargar en muelle 3 antes de las 8:00.") : notes,
                        QStringLiteral("FRUTAS ALBARDÍN, S.L."), QStringLiteral("B30123456"),
                        QStringLiteral("Ctra. de Mazarrón, km 4,5"), QStringLiteral("30840"), QStringLiteral("Alhama de Murcia"),
                        QStringLiteral("Murcia"), QStringLiteral("968 630 000"), QStringLiteral("968 630 001"),
                        QStringLiteral("administracion@frutasalbardin.es"), QStringLiteral("21.000000/MU")});

    d.vat = std::make_unique<MemoryDataSet>(
        QStringLiteral("inf") + kind + QStringLiteral("ivas"),
        QStringList{docKey, QStringLiteral("ide"), QStringLiteral("base"), QStringLiteral("tipo"), QStringLiteral("iva"),
                    QStringLiteral("serie")});
    for (const auto& [rate, sums] : byRate) {
        d.vat->addRow({1234, 1, cents(sums.first), rate, cents(sums.second), QStringLiteral("A")});
        // As the invoice screen builds it: "%2d%10.2f%8.2f " per rate with a positive base.
        if (sums.first > 0)
            d.vatBreakdown += QString::number(rate).rightJustified(2) + fixed(sums.first, 10) + fixed(sums.second, 8) + u' ';
    }
    d.paymentTerms = QStringLiteral("FORMA DE PAGO: TRANSFERENCIA 30 DÍAS FECHA DE VENCIMIENTO EL 14/04/2024");
    return d;
}

}  // namespace velmora::report::test

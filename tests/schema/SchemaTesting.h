/*
 * Gives the schema tests plain readers over a db::Connection and a second, independent computation
 * of what a document's header and VAT rows should hold. rows turns any select into vectors of
 * optional strings, and toNumber, number and count turn that text into numbers without any locale.
 * keptFromLines sums a document's stored lines into a Kept, keptStored reads the header and VAT
 * rows into the same shape, and expectKeptInStep compares the two through expectSameKept, so a
 * test only names a DocKind and a DocRef. expectReceiptsInStep checks receipts the same way,
 * straight from quantities, prices and rates.
 */
#pragma once

// Small helpers for the schema tests: reading values back, and the kept values of a document
// recomputed here from its lines, independently of the triggers.

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::test::schema {

using Row = std::vector<std::optional<std::string>>;

// Reads the whole result into memory, one Row per record with one cell per result column. SQL NULL
// stays nullopt, so callers can tell it from an empty string; an empty result gives an empty
// vector.
inline std::vector<Row> rows(db::Connection& c, const std::string& sql)
{
    db::Result r = c.select(sql);
    std::vector<Row> out;
    while (r.next()) {
        Row row;
        for (int i = 0; i < static_cast<int>(r.columns().size()); ++i)
            row.push_back(r.isNull(i) ? std::nullopt : std::optional<std::string>(std::string(r.text(i))));
        out.push_back(std::move(row));
    }
    return out;
}

// Server text to a number; the C library's locale (set by Qt) never gets a say.
inline double toNumber(const std::optional<std::string>& text)
{
    // An absent value counts as zero, so NULL cells in the sums below add nothing instead of
    // failing.
    if (!text)
        return 0;
    double v = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), v);
    // The whole text must be consumed: "12abc", an empty string or a leading blank throws rather
    // than giving a partial number.
    if (ec != std::errc() || end != text->data() + text->size())
        throw std::runtime_error("not a number: " + *text);
    return v;
}

inline double number(db::Connection& c, const std::string& sql)
{
    // Unlike toNumber, a NULL or missing value throws here, since the statement must produce one
    // number.
    const std::optional<std::string> v = c.scalar(sql);
    if (!v)
        throw std::runtime_error("no value from: " + sql);
    return toNumber(v);
}

inline long long count(db::Connection& c, const std::string& sql)
{
    // The argument is the table plus any condition, e.g. "albaranes_detalles where serie='Z'" runs
    // "select count(*) from albaranes_detalles where serie='Z'".
    return static_cast<long long>(number(c, "select count(*) from " + sql));
}

// Absolute margin for every EXPECT_NEAR below, far smaller than a cent, so only floating rounding
// passes.
constexpr double kTolerance = 1e-9;

// Delivery notes and invoices share their shape; statements are written once with {H}, {L},
// {V}, {N} standing for the header, line and VAT tables and the lines' document column.
struct DocKind {
    std::string name;
    std::string header;
    std::string lines;
    std::string vat;
    // The column in the lines and VAT tables that names the document; the header table uses id
    // instead.
    std::string number;
};

// Apart from these table and column names, both kinds are read with the same statements, so every
// helper taking a DocKind serves both.
inline const DocKind kNote{"albaran", "albaranes", "albaranes_detalles", "albaranes_iva", "idalbaran"};
inline const DocKind kInvoice{"factura", "facturas", "facturas_detalles", "facturas_iva", "idfactura"};

// Lets gtest show a DocKind by its name in failure messages and parameterized test names.
inline void PrintTo(const DocKind& k, std::ostream* os)
{
    *os << k.name;
}

// Replaces every occurrence of each placeholder in turn, resuming the search after the inserted
// name. With kInvoice, "select * from {L} where {N}=1" becomes "select * from facturas_detalles
// where idfactura=1".
inline std::string expand(const DocKind& k, std::string text)
{
    const std::pair<std::string, std::string> names[] = {
        {"{H}", k.header}, {"{L}", k.lines}, {"{V}", k.vat}, {"{N}", k.number}};
    for (const auto& [from, to] : names)
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    return text;
}

struct DocRef {
    int empresa;
    std::string serie;
    int id;
};

// Company, series and number joined by slashes, e.g. "1/A/7", for failure messages.
inline std::string describe(const DocRef& d)
{
    return std::to_string(d.empresa) + "/" + d.serie + "/" + std::to_string(d.id);
}

struct VatRow {
    double tipo;
    double base;
    double iva;
};

// One document's totals and VAT breakdown, either as stored or as recomputed from its lines; both
// paths fill it the same way so expectSameKept can compare field by field.
struct Kept {
    double neto = 0;
    double totaliva = 0;
    double total = 0;
    double descuentoLin = 0;
    double descuentoTotal = 0;
    double bultos = 0;
    std::vector<VatRow> vat;  // by rate, ascending
};

// The company and number columns are passed in because they differ per table: idempresa and id in
// the header, idempresa and the kind's number in the lines, ide and the number in the VAT rows.
inline std::string docWhere(const DocRef& d, const std::string& company,
                            const std::string& number)
{
    return company + "=" + std::to_string(d.empresa) + " and serie='" + d.serie + "' and " + number +
           "=" + std::to_string(d.id);
}

// What the header and VAT rows must hold, summed here from the lines as stored.
inline Kept keptFromLines(db::Connection& c, const DocKind& k, const DocRef& d)
{
    Kept e;
    // Kept per rate in a std::map keyed by the rate, so iterating it yields rates ascending,
    // matching keptStored's "order by tipo".
    struct Rate {
        double base = 0, iva = 0;
        bool hasAmount = false;
    };
    std::map<double, Rate> rates;
    for (const Row& r : rows(c, "select total, iva, totaldescuento, tipoiva, bultos from " + k.lines +
                                    " where " + docWhere(d, "idempresa", k.number))) {
        const double total = toNumber(r[0]), iva = toNumber(r[1]);
        e.neto += total;
        e.totaliva += iva;
        e.descuentoLin += toNumber(r[2]);
        e.bultos += toNumber(r[4]);
        Rate& rate = rates[toNumber(r[3])];
        rate.base += total;
        rate.iva += iva;
        // A rate seen only on lines with zero or NULL total and VAT, such as description-only
        // lines, gets no VAT row.
        rate.hasAmount = rate.hasAmount || total != 0 || iva != 0;
    }
    e.total = e.neto + e.totaliva;
    // at(0) throws when the header is missing.
    const Row h = rows(c, "select descuento_com + descuento_pp from " + k.header + " where " +
                              docWhere(d, "idempresa", "id")).at(0);
    // The overall discount is the lines' discounts plus the header's descuento_com and
    // descuento_pp.
    e.descuentoTotal = e.descuentoLin + toNumber(h[0]);
    for (const auto& [tipo, rate] : rates)
        if (rate.hasAmount)
            e.vat.push_back({tipo, rate.base, rate.iva});
    return e;
}

inline Kept keptStored(db::Connection& c, const DocKind& k, const DocRef& d)
{
    const std::vector<Row> h = rows(c, "select neto, totaliva, total, descuento_lin, descuento_total, bultos from " +
                                           k.header + " where " + docWhere(d, "idempresa", "id"));
    // Exactly one header must match; none or several throw, naming the document.
    if (h.size() != 1)
        throw std::runtime_error("no header " + describe(d));
    // Positional, so the select's column order must follow Kept's field order.
    Kept s{toNumber(h[0][0]), toNumber(h[0][1]), toNumber(h[0][2]),
           toNumber(h[0][3]), toNumber(h[0][4]), toNumber(h[0][5]), {}};
    for (const Row& r : rows(c, "select tipo, base, iva from " + k.vat + " where " +
                                    docWhere(d, "ide", k.number) + " order by tipo"))
        s.vat.push_back({toNumber(r[0]), toNumber(r[1]), toNumber(r[2])});
    return s;
}

inline void expectSameKept(const Kept& actual, const Kept& expected, const std::string& what)
{
    // Tags every failure below with the kind and document being checked.
    SCOPED_TRACE(what);
    EXPECT_NEAR(actual.neto, expected.neto, kTolerance);
    EXPECT_NEAR(actual.totaliva, expected.totaliva, kTolerance);
    EXPECT_NEAR(actual.total, expected.total, kTolerance);
    EXPECT_NEAR(actual.descuentoLin, expected.descuentoLin, kTolerance);
    EXPECT_NEAR(actual.descuentoTotal, expected.descuentoTotal, kTolerance);
    EXPECT_NEAR(actual.bultos, expected.bultos, kTolerance);
    // Stops here on a different count so the loop never indexes past the shorter vector.
    ASSERT_EQ(actual.vat.size(), expected.vat.size()) << "VAT rows";
    for (std::size_t i = 0; i < actual.vat.size(); ++i) {
        EXPECT_NEAR(actual.vat[i].tipo, expected.vat[i].tipo, kTolerance) << "VAT row " << i;
        EXPECT_NEAR(actual.vat[i].base, expected.vat[i].base, kTolerance) << "VAT row " << i;
        EXPECT_NEAR(actual.vat[i].iva, expected.vat[i].iva, kTolerance) << "VAT row " << i;
    }
}

// The header and VAT rows of the document agree with its lines.
inline void expectKeptInStep(db::Connection& c, const DocKind& k, const DocRef& d)
{
    // Stored values are the actual side, the recomputation from lines the expected side.
    expectSameKept(keptStored(c, k, d), keptFromLines(c, k, d), k.name + " " + describe(d));
}

// Every receipt line's base and total, and every receipt's sums, recomputed here from the
// lines' quantities, prices and rates.
inline void expectReceiptsInStep(db::Connection& c)
{
    for (const Row& h : rows(c, "select idempresa,id,base,totaliva,totalentrada from entradas")) {
        double base = 0, total = 0;
        for (const Row& l : rows(c, "select cantidad,precio,tipo_iva,base,total from entradas_detalle "
                                    "where idempresa=" + *h[0] + " and identrada=" + *h[1])) {
            // E.g. cantidad 2, precio 10, tipo_iva 21 give base 20 and total 24.2.
            const double b = toNumber(l[0]) * toNumber(l[1]), t = b * (1 + toNumber(l[2]) / 100);
            EXPECT_NEAR(toNumber(l[3]), b, kTolerance) << "line base of receipt " << *h[1];
            EXPECT_NEAR(toNumber(l[4]), t, kTolerance) << "line total of receipt " << *h[1];
            base += b;
            total += t;
        }
        EXPECT_NEAR(toNumber(h[2]), base, kTolerance) << "base of receipt " << *h[1];
        // The header's VAT is checked as total minus base, not as a separate per-line sum.
        EXPECT_NEAR(toNumber(h[3]), total - base, kTolerance) << "VAT of receipt " << *h[1];
        EXPECT_NEAR(toNumber(h[4]), total, kTolerance) << "total of receipt " << *h[1];
    }
}

}  // namespace velmora::test::schema

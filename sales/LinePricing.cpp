#include "LinePricing.h"

#include "ArticleLookup.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/InputParser.h"
#include "platform/db/Query.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/Transaction.h"

#include <stdexcept>
#include <utility>

namespace velmora::sales {

namespace {

struct DocumentKey {
    long long company;
    std::string serie;
    long long id;
};

DocumentKey keyOf(const PricedDocument& d)
{
    return {d.header.fieldByName("idempresa").asInteger(), d.header.fieldByName("serie").asString(),
            d.header.fieldByName("id").asInteger()};
}

[[noreturn]] void refuseUnsaved(CostDocument kind)
{
    throw std::runtime_error(kind == CostDocument::Note
                                 ? "Guarde primero el albarán: sus líneas se escriben cuando ya está guardado."
                                 : "Guarde primero la factura: sus líneas se escriben cuando ya está guardada.");
}

void requireLines(const PricedDocument& d)
{
    if (!d.header.active() || d.header.isEmpty() || !d.lines.active())
        refuseUnsaved(d.kind);
}


// What the database holds now: after the panel's work, and after a failure rolled it back.
void showStored(PricedDocument& d, bool toLastLine)
{
    if (d.lines.editing())
        d.lines.cancel();
    // Only the header's own row changed: it is read again by its key, not the whole list (a header
    // being typed into keeps what was typed).
    d.header.refreshRecord();
    d.lines.refresh();
    if (toLastLine)
        d.lines.last();
    d.vat.refresh();
}

// The panel's work as one transaction; whatever happens, the screen then shows what is stored.
template <class Work>
void asOneStep(PricedDocument& d, bool toLastLine, Work work)
{
    const DocumentKey k = keyOf(d);
    try {
        db::Transaction transaction(d.lines.connection());
        work(k);
        transaction.commit();
    } catch (...) {
        try {
            showStored(d, toLastLine);
        } catch (...) {
            // The first error is the one the user needs to read.
        }
        throw;
    }
    showStored(d, toLastLine);
}

void setPrice(db::Query& lines, double price)
{
    lines.edit();
    lines.fieldByName("precio").setFloat(price);
    lines.post();
}

enum class CostLine { Commission, Transport };

void addCostLine(PricedDocument& d, CostLine which)
{
    requireLines(d);
    settleLines(d.lines);
    db::Connection& c = d.lines.connection();
    const DocumentKey k = keyOf(d);
    const bool commission = which == CostLine::Commission;
    // The document's own company: the spreading leaves out exactly that company's cost articles.
    const auto code = c.scalar(std::string("select ") + (commission ? "codcomision" : "codtransporte") +
                               " from empresas where id=" + db::sqlNumber(k.company));
    if (!code || code->find_first_not_of(' ') == std::string::npos)
        throw std::runtime_error(std::string("La empresa del documento no tiene artículo de ") +
                                 (commission ? "comisión" : "transporte") +
                                 ": indíquelo en Empresas. No se ha añadido ninguna línea.");
    const double percent = d.header.fieldByName("comision").asFloat();
    const double transport = d.header.fieldByName("coste_transporte").asFloat();

    asOneStep(d, true, [&](const DocumentKey&) {
        double price = transport;
        if (commission) {
            // The base as the database keeps it now, before this line lowers it.
            const std::string table = d.kind == CostDocument::Note ? "albaranes" : "facturas";
            const auto base = c.scalar("select neto from " + table + " where idempresa=" + db::sqlNumber(k.company) +
                                       " and serie=" + c.quote(k.serie) + " and id=" + db::sqlNumber(k.id));
            price = percent / 100 * (base ? std::stod(*base) : 0.0);
        }
        d.lines.append();
        d.lines.fieldByName("idarticulo").setString(*code);
        d.filtro = *code;
        fillFromTypedArticle(d.lines, d.qarticulos, d.qtipos_iva, d.customerExempt);
        d.lines.fieldByName("cantidad").setFloat(-1);
        d.lines.fieldByName("precio").setFloat(price);
        d.lines.post();
        spreadCosts(c, d.kind, k.company, k.serie, k.id, transport, percent);
    });
}

}  // namespace

void settleLines(db::Query& lines)
{
    if (lines.state() == db::DataSetState::Insert && !lines.modified())
        lines.cancel();
    else if (lines.editing())
        lines.post();
}

void requireSavedDocument(const db::Query& header, CostDocument kind)
{
    if (!header.active() || header.isEmpty() || header.state() == db::DataSetState::Insert)
        refuseUnsaved(kind);
}

void updatePrice(PricedDocument& d, const QString& boxText, const std::vector<int>& selectedRows)
{
    requireLines(d);
    const auto price = db::InputParser::number(boxText.toStdString());
    if (!price)
        throw std::runtime_error("El precio \"" + boxText.toStdString() +
                                 "\" no es un número. No se ha cambiado ninguna línea.");
    settleLines(d.lines);
    if (d.lines.isEmpty())
        return;
    // The lines by their key, chosen before saving one re-reads anything.
    std::vector<long long> chosen;
    const auto take = [&] { chosen.push_back(d.lines.fieldByName("id").asInteger()); };
    if (selectedRows.empty()) {
        for (int row = 0; row < d.lines.recordCount(); ++row) {
            auto line = d.lines.peek(row);
            if (d.lines.fieldByName("cantidad").asFloat() > 0)  // not the commission and transport lines
                take();
        }
    } else {
        for (int row : selectedRows) {
            auto line = d.lines.peek(row);
            take();
        }
    }
    // Each line is computed as it is saved; the totals and lists are read once at the end instead
    // of after every line (an invoice re-reads its whole list after a line).
    struct QuietAfterPost {
        db::Query& lines;
        db::Query::Hook saved;
        ~QuietAfterPost() { lines.afterPost = std::move(saved); }
    } quiet{d.lines, std::exchange(d.lines.afterPost, {})};
    asOneStep(d, false, [&](const DocumentKey&) {
        for (long long id : chosen)
            if (d.lines.locate("id", {id}))
                setPrice(d.lines, *price);
    });
}

void addCommissionLine(PricedDocument& d)
{
    addCostLine(d, CostLine::Commission);
}

void addTransportLine(PricedDocument& d)
{
    addCostLine(d, CostLine::Transport);
}

}  // namespace velmora::sales

/*
 * Issues and cancels invoices by turning rows of facturas and facturas_iva into billing records
 * appended through appendRecord. Each action runs inside db::runUnit, locks the invoice row and
 * checks its emitida and anulada flags. After the record is appended, it sets the flag in the same
 * unit, so the record and the flag commit together. lastAlta ties cancellations and rectifying
 * invoices to the record under which the original was issued. Companies not in the mode are passed
 * over before any record is made.
 */
#include "Issuing.h"

#include "Company.h"
#include "Formats.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/UnitOfWork.h"

#include <charconv>
#include <map>
#include <set>
#include <utility>

namespace velmora::verifactu {

namespace {

// Tables name their company and invoice columns differently, so the caller passes them:
// facturas_iva uses ide and idfactura, and registros_facturacion uses idempresa and idfactura.
std::string where(db::Connection& c, const InvoiceKey& k, const char* company = "idempresa",
                  const char* number = "id")
{
    return std::string(" where ") + company + "=" + db::sqlNumber(k.empresa) + " and serie=" + c.quote(k.serie) +
           " and " + number + "=" + db::sqlNumber(k.id);
}

std::string text(const db::Result& r, int column)
{
    return r.isNull(column) ? std::string() : std::string(r.text(column));
}

std::string trimmed(std::string s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::string invoiceName(const InvoiceKey& k)
{
    return numSerie(k.serie, k.id);
}

// Numbers as the server writes them, whatever the user's locale says about decimal commas.
double number(const db::Result& r, int column)
{
    const std::string t = text(r, column);
    double value = 0;
    // When the text does not parse, from_chars leaves value at 0, so an empty or NULL column
    // counts as zero.
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

[[noreturn]] void refuse(const std::string& message)
{
    throw db::DbError(0, message);
}

// The last "alta" record of an invoice: who issued it, under which number and date.
struct AltaOf {
    std::string idEmisor;
    std::string numSerie;
    db::Date fecha;
    long long cuotaTotal = 0;
    long long importeTotal = 0;
};

std::optional<AltaOf> lastAlta(db::Connection& c, const InvoiceKey& k)
{
    // Ordered by id descending, the most recent alta wins; the server rounds the amounts to cents,
    // turning 12.10 into 1210.
    db::Result r = c.select("select idemisor, numserie, fecha_expedicion, round(cuota_total*100), "
                            "round(importe_total*100) from registros_facturacion" + where(c, k, "idempresa", "idfactura") +
                            " and tipo_registro='alta' order by id desc limit 1");
    if (!r.next())
        return std::nullopt;
    return AltaOf{text(r, 0), text(r, 1), db::Date::parse(r.text(2)).value_or(db::Date{}), std::stoll(text(r, 3)),
                  std::stoll(text(r, 4))};
}

void issueIn(db::Connection& c, const InvoiceKey& k, const Clock& clock, IssueOutcome& outcome)
{
    if (!companyMode(c, k.empresa)) {
        outcome = IssueOutcome::ModeOff;
        return;
    }
    // for update holds the invoice row, so a second issue of the same invoice waits, then sees
    // emitida set and stops as AlreadyIssued.
    db::Result inv = c.select("select fecha, nif, nomcliente, emitida, tipo_factura, tipo_rectificativa, rect_serie, "
                              "rect_id from facturas" + where(c, k) + " for update");
    if (!inv.next())
        refuse("No existe la factura " + invoiceName(k) + " de la empresa " + std::to_string(k.empresa) + ".");
    if (text(inv, 3) != "0") {
        outcome = IssueOutcome::AlreadyIssued;
        return;
    }
    Registro r;
    r.tipoRegistro = altaRecord;
    r.idEmisor = companyTaxId(c, k.empresa);
    r.nombreEmisor = trimmed(c.scalar("select nombre from empresas where id=" + db::sqlNumber(k.empresa)).value_or(""));
    r.idempresa = k.empresa;
    r.serie = k.serie;
    r.idfactura = k.id;
    r.numSerie = invoiceName(k);
    // A missing or unreadable invoice date falls back to today.
    r.fechaExpedicion = db::Date::parse(inv.text(0)).value_or(db::Date::today());
    r.destinatarioNif = trimmed(text(inv, 1));
    r.destinatarioNombre = trimmed(text(inv, 2));
    // An empty type is taken as F1; any other type goes through the rectifying branch below.
    r.tipoFactura = text(inv, 4).empty() ? "F1" : text(inv, 4);
    r.descripcionOperacion = "Venta de mercancías";

    if (r.tipoFactura != "F1") {
        // A NULL rect_id becomes 0. With no series, or no alta for the rectified invoice, issuing
        // is refused, so the original must be issued first.
        const InvoiceKey rectified{k.empresa, text(inv, 6), inv.isNull(7) ? 0 : std::stoll(text(inv, 7))};
        const std::optional<AltaOf> original = lastAlta(c, rectified);
        if (rectified.serie.empty() || !original)
            refuse("La factura rectificativa " + r.numSerie + " rectifica la factura " + invoiceName(rectified) +
                   ", que no está emitida: emítala antes.");
        r.tipoRectificativa = text(inv, 5).empty() ? "I" : text(inv, 5);
        r.rectNumSerie = original->numSerie;
        r.rectFecha = original->fecha;
        // For type S the original's base and cuota are copied: importe 12100 and cuota 2100 cents
        // give a base of 10000. Other types leave both empty, and they are stored as NULL.
        if (r.tipoRectificativa == "S") {
            r.baseRectificada = original->importeTotal - original->cuotaTotal;
            r.cuotaRectificada = original->cuotaTotal;
        }
        r.descripcionOperacion = "Rectificación de la factura " + original->numSerie;
    }

    db::Result vat = c.select("select tipo, base, iva from facturas_iva" + where(c, k, "ide", "idfactura") +
                              " order by tipo");
    while (vat.next()) {
        // Each VAT row is rounded to cents and added to the totals: base 10.00 at 21 with iva 2.10
        // adds 210 to cuota and 1210 to importe.
        const Desglose d{cents(number(vat, 0)), cents(number(vat, 1)), cents(number(vat, 2))};
        r.desglose.push_back(d);
        r.cuotaTotal += d.cuota;
        r.importeTotal += d.base + d.cuota;
    }
    if (r.desglose.empty())
        refuse("La factura " + r.numSerie + " no tiene líneas con importe: no se puede emitir.");

    // The record is appended before emitida is set; both sit in the unit that issueInvoice opens.
    appendRecord(c, r, clock);
    c.execute("update facturas set emitida=1" + where(c, k));
    outcome = IssueOutcome::Issued;
}

}  // namespace

InvoiceState invoiceState(db::Connection& c, const InvoiceKey& k)
{
    db::Result r = c.select("select emitida, anulada from facturas" + where(c, k));
    // A missing invoice reads as the default state.
    if (!r.next())
        return {};
    return {text(r, 0) != "0", text(r, 1) != "0"};
}

IssueOutcome issueInvoice(db::Connection& c, const InvoiceKey& k, const Clock& clock)
{
    // Stays ModeOff unless issueIn sets another value.
    IssueOutcome outcome = IssueOutcome::ModeOff;
    db::runUnit(c, [&] { issueIn(c, k, clock, outcome); });
    return outcome;
}

std::vector<InvoiceKey> notYetIssued(db::Connection& c, const std::vector<InvoiceKey>& invoices)
{
    // One look-up per company: drafts are few, the list may be long.
    std::map<long long, std::set<std::pair<std::string, long long>>> drafts;
    for (const InvoiceKey& k : invoices) {
        // Each company is looked up once. Its entry is created before the mode check, so a company
        // not in the mode keeps an empty set and none of its invoices is returned.
        if (drafts.count(k.empresa))
            continue;
        auto& ofCompany = drafts[k.empresa];
        if (!companyMode(c, k.empresa))
            continue;
        db::Result r = c.select("select serie, id from facturas where emitida=0 and idempresa=" + db::sqlNumber(k.empresa));
        while (r.next())
            ofCompany.emplace(text(r, 0), std::stoll(text(r, 1)));
    }
    std::vector<InvoiceKey> out;
    for (const InvoiceKey& k : invoices)
        if (drafts[k.empresa].count({k.serie, k.id}))
            out.push_back(k);
    return out;
}

void issueInvoices(db::Connection& c, const std::vector<InvoiceKey>& invoices)
{
    // Modes are read once per company, before the unit starts; invoices of companies not in the
    // mode are passed over without error.
    std::map<long long, bool> mode;
    for (const InvoiceKey& k : invoices)
        if (!mode.count(k.empresa))
            mode[k.empresa] = companyMode(c, k.empresa);
    db::runUnit(c, [&] {
        // The whole list goes through one unit of work, each invoice through issueInvoice.
        for (const InvoiceKey& k : invoices)
            if (mode[k.empresa])
                issueInvoice(c, k);
    });
}

void cancelInvoice(db::Connection& c, const InvoiceKey& k, const Clock& clock)
{
    db::runUnit(c, [&] {
        db::Result inv = c.select("select emitida, anulada from facturas" + where(c, k) + " for update");
        if (!inv.next())
            refuse("No existe la factura " + invoiceName(k) + " de la empresa " + std::to_string(k.empresa) + ".");
        // Both the flag and an alta record are needed; an invoice marked as issued but without a
        // record is refused as well.
        const std::optional<AltaOf> alta = lastAlta(c, k);
        if (text(inv, 0) == "0" || !alta)
            refuse("La factura " + invoiceName(k) + " no está emitida: no hay nada que anular.");
        if (text(inv, 1) != "0")
            refuse("La factura " + invoiceName(k) + " ya está anulada.");
        Registro r;
        r.tipoRegistro = anulacionRecord;
        // Issuer, number and date come from the alta, not from the current company data, so the
        // anulación names the invoice as it was registered even if the company's tax id has
        // changed since.
        r.idEmisor = alta->idEmisor;
        r.nombreEmisor =
            trimmed(c.scalar("select nombre from empresas where id=" + db::sqlNumber(k.empresa)).value_or(""));
        r.idempresa = k.empresa;
        r.serie = k.serie;
        r.idfactura = k.id;
        r.numSerie = alta->numSerie;
        r.fechaExpedicion = alta->fecha;
        appendRecord(c, r, clock);
        c.execute("update facturas set anulada=1" + where(c, k));
        // Albaranes billed into the cancelled invoice are released: their invoice link and
        // documento are cleared and facturado is reset.
        c.execute("update albaranes set idfactura=NULL, facturado=0, documento=NULL" + where(c, k, "idempresa", "idfactura"));
    });
}

}  // namespace velmora::verifactu

/*
 * Checks the chains of billing records. checkRecord judges one record against its predecessor in a
 * fixed order (position, first-record flags, link fields, recomputed huella, VAT breakdown) and
 * reports only the first fault found. wholeChainCheck walks a chain read by readChain and stops at
 * the first faulty record, then compares the last record with the head stored for the issuer.
 * verifyChain and checkChainRecords both build on it, and checkChainRecords also grades every
 * record on its own.
 */
#include "Verification.h"

#include "Chain.h"
#include "Company.h"
#include "Formats.h"

#include "platform/db/Connection.h"

namespace velmora::verifactu {

namespace {

std::string describe(const Registro& r)
{
    return "El registro " + std::to_string(r.orden) + " (" + (r.tipoRegistro == anulacionRecord ? "anulación" : "alta") +
           " de la factura " + r.numSerie + ", id " + std::to_string(r.id) + ")";
}

}  // namespace

RecordCheck checkRecord(const Registro& r, const Registro* prev, long long expectedOrden)
{
    if (r.orden != expectedOrden)
        return {RecordFault::MissingBefore, describe(r) + " ocupa la posición " + std::to_string(r.orden) +
                                                " donde debía estar la " + std::to_string(expectedOrden) +
                                                ": falta un registro."};
    if (!prev) {
        // A first record must carry no trace of a predecessor: the flag set, no previous huella
        // and no previous id.
        if (!r.primerRegistro || !r.anteriorHuella.empty() || r.anteriorId != 0)
            return {RecordFault::FalseFirst, describe(r) + " es el primero de la cadena pero dice tener un registro anterior."};
    } else {
        if (r.primerRegistro)
            return {RecordFault::FalseFirst, describe(r) + " dice ser el primero de la cadena y no lo es."};
        // All five fields that name the previous record must match it exactly, date included.
        if (r.anteriorId != prev->id || r.anteriorHuella != prev->huella || r.anteriorNumSerie != prev->numSerie ||
            r.anteriorFecha != prev->fechaExpedicion || r.anteriorIdEmisor != prev->idEmisor)
            return {RecordFault::Unlinked,
                    describe(r) + " no enlaza con el registro anterior (" + std::to_string(prev->orden) + ")."};
    }
    if (computedHuella(r) != r.huella)
        return {RecordFault::Altered, describe(r) + " tiene una huella que no corresponde a sus datos: ha sido alterado."};
    // Cancellation records carry no breakdown, so the sum test applies to alta records only.
    if (r.tipoRegistro != anulacionRecord) {
        long long base = 0, cuota = 0;
        for (const Desglose& d : r.desglose) {
            base += d.base;
            cuota += d.cuota;
        }
        // Example: one rate with base 10000 and cuota 2100 requires cuotaTotal 2100 and
        // importeTotal 12100, all in cents.
        if (cuota != r.cuotaTotal || base + cuota != r.importeTotal)
            return {RecordFault::BreakdownSum, describe(r) + " tiene un desglose de IVA que no suma sus totales (" +
                                                  amountText(r.cuotaTotal) + ", " + amountText(r.importeTotal) + ")."};
    }
    return {};
}

const char* faultCaption(RecordFault fault)
{
    switch (fault) {
    case RecordFault::None: return "Correcto";
    case RecordFault::MissingBefore: return "Falta el registro anterior";
    case RecordFault::FalseFirst: return "Primer registro falso";
    case RecordFault::Unlinked: return "No enlaza con el anterior";
    case RecordFault::Altered: return "Huella alterada";
    case RecordFault::BreakdownSum: return "Desglose no suma";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

namespace {

ChainCheck wholeChainCheck(db::Connection& c, const std::string& idEmisor, const std::vector<Registro>& chain)
{
    ChainCheck check;
    const Registro* prev = nullptr;
    for (const Registro& r : chain) {
        ++check.checked;
        // Positions are expected to count up from 1 with the number of records read, so checked
        // also tells how far the walk got when it stops.
        if (RecordCheck rc = checkRecord(r, prev, check.checked); rc.fault != RecordFault::None) {
            check.broken = std::move(rc.text);
            return check;
        }
        prev = &r;
    }
    // No head row for the issuer counts as id 0, which matches only an empty chain.
    const auto head = c.scalar("select ultimo_id from registros_cadenas where idemisor=" + c.quote(idEmisor));
    const long long headId = head ? std::stoll(*head) : 0;
    if (headId != (prev ? prev->id : 0))
        check.broken = "La cadena de " + idEmisor + " termina en el registro id " + std::to_string(prev ? prev->id : 0) +
                       " pero su último registro anotado es el id " + std::to_string(headId) +
                       ": faltan registros al final.";
    return check;
}

}  // namespace

ChainCheck verifyChain(db::Connection& c, const std::string& idEmisor)
{
    return wholeChainCheck(c, idEmisor, readChain(c, idEmisor));
}

ChainRecordsCheck checkChainRecords(db::Connection& c, const std::string& idEmisor)
{
    ChainRecordsCheck out;
    const std::vector<Registro> chain = readChain(c, idEmisor);
    out.chain = wholeChainCheck(c, idEmisor, chain);
    const Registro* prev = nullptr;
    for (const Registro& r : chain) {
        // Each record is expected at its predecessor's position plus one, not at its count. With
        // record 3 missing, record 4 is flagged MissingBefore, but record 5 shows correct if it
        // links to 4.
        out.records[r.id] = checkRecord(r, prev, prev ? prev->orden + 1 : 1);
        prev = &r;
    }
    return out;
}

ChainCheck verifyCompanyChain(db::Connection& c, long long empresa)
{
    return verifyChain(c, companyTaxId(c, empresa));
}

}  // namespace velmora::verifactu

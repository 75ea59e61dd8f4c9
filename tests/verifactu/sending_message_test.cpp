// The message that carries the records to the agency: a known record field by field as the
// agency's record design names them, and the schema check that keeps a wrong message at home.
#include "verifactu/sending/Message.h"
#include "verifactu/sending/Schema.h"

#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

using namespace velmora;
using namespace velmora::verifactu;
using namespace velmora::verifactu::sending;

namespace {

// Every leaf of the message by its path of local names, the n-th record's as RegistroFactura[n]/…
std::multimap<std::string, std::string> leaves(const std::string& xml)
{
    // A multimap keeps repeated paths, such as one DetalleDesglose per VAT rate, and equal keys
    // are inserted at the end of their range, so equal_range later returns the values in document
    // order.
    std::multimap<std::string, std::string> out;
    QXmlStreamReader r(QString::fromStdString(xml));
    std::vector<std::string> path;
    // Counts RegistroFactura elements as they open, so the first record in the message becomes
    // RegistroFactura[0], the second [1], and so on.
    int record = 0;
    std::string text;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            std::string name = r.name().toString().toStdString();
            if (name == "RegistroFactura")
                name += "[" + std::to_string(record++) + "]";
            path.push_back(name);
            // Text is reset at every start and every end. An element with children therefore
            // collects only the whitespace after its last child, which trims to nothing and adds
            // no entry. Only leaves reach the map.
            text.clear();
        } else if (r.isCharacters()) {
            text += r.text().toString().toStdString();
        } else if (r.isEndElement()) {
            std::string joined;
            for (const std::string& p : path)
                joined += (joined.empty() ? "" : "/") + p;
            // Only spaces and newlines are trimmed; for example, "\n    50.00\n" is stored as
            // "50.00". Text made only of those characters is dropped.
            const auto first = text.find_first_not_of(" \n");
            if (first != std::string::npos)
                out.emplace(joined, text.substr(first, text.find_last_not_of(" \n") - first + 1));
            text.clear();
            path.pop_back();
        }
    }
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value. A parse error fails the test, and whatever was read so far is still
    // returned.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return out;
}

Registro chainedAlta()
{
    Registro r;
    r.idEmisor = "B12345674";
    r.nombreEmisor = "EMPRESA 1 SL";
    r.numSerie = "A / 2";
    r.fechaExpedicion = {2027, 1, 4};
    r.tipoFactura = "F1";
    r.descripcionOperacion = "Venta de mercancías";
    // Lower case with a hyphen on purpose: the message is expected to carry "A12345678", upper
    // case and without the hyphen.
    r.destinatarioNif = "a-12345678";
    r.destinatarioNombre = "FRUTAS DEL SUR SA";
    r.desglose = {{1000, 5000, 500}, {2100, 10050, 2111}};
    r.cuotaTotal = 2611;
    r.importeTotal = 17661;
    r.primerRegistro = false;
    r.anteriorIdEmisor = "B12345674";
    r.anteriorNumSerie = "A / 1";
    r.anteriorFecha = db::Date{2027, 1, 3};
    r.anteriorHuella = std::string(64, 'A');
    r.sistemaNombre = "Velmora";
    r.sistemaId = "VM";
    r.sistemaVersion = "2.0.2";
    r.sistemaInstalacion = "PC-OFICINA";
    r.fechaHoraHuso = "2027-01-04T10:00:00+01:00";
    r.huella = std::string(64, 'B');
    return r;
}

class Message : public ::testing::Test {
protected:
    // Set once for the whole suite, before any message is built, because the message reads it as
    // SistemaInformatico/NIF ("B00000034" below).
    static void SetUpTestSuite() { setenv("VELMORA_PRODUCTOR_NIF", "B00000034", 1); }
    // Supplies the Cabecera/ObligadoEmision name and NIF checked below.
    Header header{"EMPRESA 1 SL", "B12345674", false};
};

TEST_F(Message, KnownRecordsCarryTheirFieldsAsTheRecordDesignNamesThem)
{
    Outgoing alta{chainedAlta()};
    // The two extra flags come out as Subsanacion "S" and RechazoPrevio "S" in the second record.
    Outgoing rectifying{chainedAlta(), true, true};
    rectifying.registro.numSerie = "R / 1";
    rectifying.registro.tipoFactura = "R1";
    rectifying.registro.tipoRectificativa = "S";
    rectifying.registro.rectNumSerie = "A / 1";
    rectifying.registro.rectFecha = db::Date{2027, 1, 3};
    rectifying.registro.baseRectificada = 10000;
    rectifying.registro.cuotaRectificada = 2100;
    // A zero rate with zero tax is expected to appear as OperacionExenta "E1" instead of a rate.
    rectifying.registro.desglose = {{0, 3000, 0}};
    // A tax id with a country prefix is expected to go as IDOtro: CodigoPais "FR", IDType "02",
    // and the whole value as ID.
    rectifying.registro.destinatarioNif = "FR12345678901";
    Outgoing anulacion{chainedAlta()};
    // An annulment goes as RegistroAnulacion. It names the annulled invoice and, being marked
    // first in its chain, carries PrimerRegistro "S" instead of a previous record.
    anulacion.registro.tipoRegistro = anulacionRecord;
    anulacion.registro.primerRegistro = true;

    // The three records keep this order in the message, so leaves() numbers them [0] alta, [1]
    // rectifying, [2] annulment.
    const std::string xml = soapEnvelope(header, {alta, rectifying, anulacion});
    // An empty string from schemaErrors means the message passed the schema check.
    EXPECT_EQ(schemaErrors(xml), "");
    const auto f = leaves(xml);
    const std::string body = "Envelope/Body/RegFactuSistemaFacturacion/";
    const std::string a = body + "RegistroFactura[0]/RegistroAlta/";
    const std::map<std::string, std::string> expected = {
        {body + "Cabecera/ObligadoEmision/NombreRazon", "EMPRESA 1 SL"},
        {body + "Cabecera/ObligadoEmision/NIF", "B12345674"},
        {a + "IDVersion", "1.0"},
        {a + "IDFactura/IDEmisorFactura", "B12345674"},
        {a + "IDFactura/NumSerieFactura", "A / 2"},
        {a + "IDFactura/FechaExpedicionFactura", "04-01-2027"},
        {a + "NombreRazonEmisor", "EMPRESA 1 SL"},
        {a + "TipoFactura", "F1"},
        {a + "DescripcionOperacion", "Venta de mercancías"},
        {a + "Destinatarios/IDDestinatario/NombreRazon", "FRUTAS DEL SUR SA"},
        {a + "Destinatarios/IDDestinatario/NIF", "A12345678"},
        {a + "CuotaTotal", "26.11"},
        {a + "ImporteTotal", "176.61"},
        {a + "Encadenamiento/RegistroAnterior/IDEmisorFactura", "B12345674"},
        {a + "Encadenamiento/RegistroAnterior/NumSerieFactura", "A / 1"},
        {a + "Encadenamiento/RegistroAnterior/FechaExpedicionFactura", "03-01-2027"},
        {a + "Encadenamiento/RegistroAnterior/Huella", std::string(64, 'A')},
        {a + "SistemaInformatico/NIF", "B00000034"},
        {a + "SistemaInformatico/NombreSistemaInformatico", "Velmora"},
        {a + "SistemaInformatico/IdSistemaInformatico", "VM"},
        {a + "SistemaInformatico/Version", "2.0.2"},
        {a + "SistemaInformatico/NumeroInstalacion", "PC-OFICINA"},
        {a + "SistemaInformatico/TipoUsoPosibleSoloVerifactu", "S"},
        {a + "SistemaInformatico/IndicadorMultiplesOT", "N"},
        {a + "FechaHoraHusoGenRegistro", "2027-01-04T10:00:00+01:00"},
        {a + "TipoHuella", "01"},
        {a + "Huella", std::string(64, 'B')},
    };
    // Requiring exactly one match before find means find never returns end, and a duplicated leaf
    // fails here as well.
    for (const auto& [path, value] : expected) {
        ASSERT_EQ(f.count(path), 1u) << path;
        EXPECT_EQ(f.find(path)->second, value) << path;
    }
    // The breakdown, rate by rate, in order.
    std::vector<std::string> rates, bases, cuotas;
    // equal_range keeps insertion order, so the three lists line up entry by entry with the
    // record's desglose: 10% first, then 21%.
    for (auto [it, end] = f.equal_range(a + "Desglose/DetalleDesglose/TipoImpositivo"); it != end; ++it)
        rates.push_back(it->second);
    for (auto [it, end] = f.equal_range(a + "Desglose/DetalleDesglose/BaseImponibleOimporteNoSujeto"); it != end; ++it)
        bases.push_back(it->second);
    for (auto [it, end] = f.equal_range(a + "Desglose/DetalleDesglose/CuotaRepercutida"); it != end; ++it)
        cuotas.push_back(it->second);
    EXPECT_EQ(rates, (std::vector<std::string>{"10.00", "21.00"}));
    EXPECT_EQ(bases, (std::vector<std::string>{"50.00", "100.50"}));
    EXPECT_EQ(cuotas, (std::vector<std::string>{"5.00", "21.11"}));

    const std::string r = body + "RegistroFactura[1]/RegistroAlta/";
    for (const auto& [path, value] : std::map<std::string, std::string>{
             {r + "Subsanacion", "S"},
             {r + "RechazoPrevio", "S"},
             {r + "TipoFactura", "R1"},
             {r + "TipoRectificativa", "S"},
             {r + "FacturasRectificadas/IDFacturaRectificada/NumSerieFactura", "A / 1"},
             {r + "FacturasRectificadas/IDFacturaRectificada/FechaExpedicionFactura", "03-01-2027"},
             {r + "ImporteRectificacion/BaseRectificada", "100.00"},
             {r + "ImporteRectificacion/CuotaRectificada", "21.00"},
             {r + "Destinatarios/IDDestinatario/IDOtro/CodigoPais", "FR"},
             {r + "Destinatarios/IDDestinatario/IDOtro/IDType", "02"},
             {r + "Destinatarios/IDDestinatario/IDOtro/ID", "FR12345678901"},
             {r + "Desglose/DetalleDesglose/OperacionExenta", "E1"},
         }) {
        ASSERT_EQ(f.count(path), 1u) << path;
        EXPECT_EQ(f.find(path)->second, value) << path;
    }

    const std::string n = body + "RegistroFactura[2]/RegistroAnulacion/";
    // The annulled invoice's identity uses the "…Anulada" element names, taken from the alta
    // record it was copied from.
    EXPECT_EQ(f.find(n + "IDFactura/IDEmisorFacturaAnulada")->second, "B12345674");
    EXPECT_EQ(f.find(n + "IDFactura/NumSerieFacturaAnulada")->second, "A / 2");
    EXPECT_EQ(f.find(n + "IDFactura/FechaExpedicionFacturaAnulada")->second, "04-01-2027");
    EXPECT_EQ(f.find(n + "Encadenamiento/PrimerRegistro")->second, "S");
    // The annulment carries no invoice type at all.
    EXPECT_EQ(f.count(n + "TipoFactura"), 0u);
}

TEST_F(Message, SchemasRefuseWhatTheAgencyWouldRefuse)
{
    // Each case alters one thing in a copy of a valid record list, the way the agency's limits
    // would be broken.
    const struct {
        const char* what;
        void (*spoil)(std::vector<Outgoing>&);
    } cases[] = {
        {"an invoice number over 60 characters", [](std::vector<Outgoing>& v) { v[0].registro.numSerie = std::string(61, '9'); }},
        {"an issuer's tax id of 8 characters", [](std::vector<Outgoing>& v) { v[0].registro.idEmisor = "B1234567"; }},
        {"13 VAT rates", [](std::vector<Outgoing>& v) { v[0].registro.desglose.assign(13, {2100, 100, 21}); }},
        {"no VAT rate", [](std::vector<Outgoing>& v) { v[0].registro.desglose.clear(); }},
        {"an unknown invoice type", [](std::vector<Outgoing>& v) { v[0].registro.tipoFactura = "F9"; }},
        {"a generation time without its offset form", [](std::vector<Outgoing>& v) { v[0].registro.fechaHoraHuso = "04/01/2027 10:00"; }},
        {"1,001 records", [](std::vector<Outgoing>& v) { v.assign(1001, v[0]); }},
    };
    // Both documents built from the unspoiled list must pass first, so each later refusal can only
    // come from that case's spoil.
    std::vector<Outgoing> good{{chainedAlta()}};
    ASSERT_EQ(schemaErrors(soapEnvelope(header, good)), "");
    ASSERT_EQ(schemaErrors(registrationDocument(header, good)), "");
    for (const auto& c : cases) {
        // A fresh copy per case, so spoils never add up across cases.
        std::vector<Outgoing> records = good;
        c.spoil(records);
        EXPECT_NE(schemaErrors(soapEnvelope(header, records)), "") << c.what;
    }
    // Text that is not XML at all must also produce errors, not an empty string.
    EXPECT_NE(schemaErrors("<no es xml"), "");
}

}  // namespace

// The huella against the worked examples the tax agency publishes, and the value formats
// it is computed over.
#include "verifactu/Formats.h"
#include "verifactu/Huella.h"
#include "verifactu/QrUrl.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::verifactu;

namespace {

// The tax agency's three published examples: a first alta, a second alta chained to it, an anulación of
// the second chained to that.
const AltaHuella firstAlta{"89890001K", "12345678/G33", "01-01-2024", "F1", "12.35", "123.45", "",
                           "2024-01-01T19:20:30+01:00"};
const std::string firstHuella = "3C464DAF61ACB827C65FDA19F352A4E3BDC2C640E9E9FC4CC058073F38F12F60";
// Its previous-huella field is firstHuella, so this example only matches if the first one does.
const AltaHuella secondAlta{"89890001K", "12345679/G34", "01-01-2024", "F1", "12.35", "123.45", firstHuella,
                            "2024-01-01T19:20:35+01:00"};
const std::string secondHuella = "F7B94CFD8924EDFF273501B01EE5153E4CE8F259766F88CF6ACB8935802A2B97";
// Chained to secondHuella, and it names the invoice it cancels.
const AnulacionHuella anulacion{"89890001K", "12345679/G34", "01-01-2024", secondHuella, "2024-01-01T19:20:40+01:00"};

TEST(Huella, MatchesTheAgencysPublishedExamples)
{
    // The fields are joined as name=value pairs with & in a fixed order; an empty previous huella
    // is still written as "Huella=".
    EXPECT_EQ(huellaText(firstAlta),
              "IDEmisorFactura=89890001K&NumSerieFactura=12345678/G33&FechaExpedicionFactura=01-01-2024&"
              "TipoFactura=F1&CuotaTotal=12.35&ImporteTotal=123.45&Huella=&"
              "FechaHoraHusoGenRegistro=2024-01-01T19:20:30+01:00");
    EXPECT_EQ(huella(firstAlta), firstHuella);
    EXPECT_EQ(huella(secondAlta), secondHuella);
    EXPECT_EQ(huellaText(anulacion),
              "IDEmisorFacturaAnulada=89890001K&NumSerieFacturaAnulada=12345679/G34&"
              "FechaExpedicionFacturaAnulada=01-01-2024&Huella=" + secondHuella +
                  "&FechaHoraHusoGenRegistro=2024-01-01T19:20:40+01:00");
    EXPECT_EQ(huella(anulacion), "177547C0D57AC74748561D054A9CEC14B4C4EA23D1BEFD6F2E69E3A388F90C68");
}

TEST(Huella, ValuesAreTrimmedBeforeHashingAndAnyChangeShows)
{
    AltaHuella padded = firstAlta;
    // Leading and trailing spaces on both fields are removed, so the hash is unchanged.
    padded.idEmisorFactura = " 89890001K ";
    padded.numSerieFactura = "12345678/G33  ";
    EXPECT_EQ(huella(padded), firstHuella);

    AltaHuella changed = firstAlta;
    // A single cent of difference must change the huella.
    changed.importeTotal = "123.46";
    EXPECT_NE(huella(changed), firstHuella);
}

TEST(Formats, AmountsDatesAndTimesAsTheRecordHoldsThem)
{
    const struct {
        double amount;
        const char* text;
    } amounts[] = {{12.35, "12.35"}, {123.4, "123.40"}, {0, "0.00"}, {-5.5, "-5.50"}, {0.125, "0.13"},
                   {2.675, "2.68"},  {0.1 + 0.2, "0.30"}, {-0.005, "-0.01"}, {1234567.891, "1234567.89"}};
    for (const auto& a : amounts)
        EXPECT_EQ(amountText(cents(a.amount)), a.text) << a.amount;

    EXPECT_EQ(dateText(db::Date{2024, 1, 1}), "01-01-2024");
    // Trailing spaces are trimmed from the series, which is joined to the number with " / ".
    EXPECT_EQ(numSerie("A  ", 15), "A / 15");

    const QDate day(2024, 1, 1);
    const QTime time(19, 20, 30);
    EXPECT_EQ(timestampText(QDateTime(day, time, QTimeZone(3600))), "2024-01-01T19:20:30+01:00");
    // A negative half-hour offset is written with its sign and as hours:minutes.
    EXPECT_EQ(timestampText(QDateTime(day, time, QTimeZone(-(3 * 3600 + 1800)))),
              "2024-01-01T19:20:30-03:30");
}

}  // namespace

namespace {

// Only numserie is percent-encoded (& %26, space %20, / %2F, + %2B, Ñ as its UTF-8 bytes); the
// other values are copied as given.
TEST(QrUrl, AsTheAgencyWritesIt)
{
    // The agency's published example, on its test service.
    EXPECT_EQ(qrUrl(qrServiceAddress(true), "89890001K", "12345678&G33", "01-01-2024", "241.4"),
              "https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=89890001K&numserie=12345678%26G33&"
              "fecha=01-01-2024&importe=241.4");
    // false selects the production service address, true the test service.
    EXPECT_EQ(qrUrl(qrServiceAddress(false), "B12345674", "A 1/15+", "04-01-2027", "-22.00"),
              "https://www2.agenciatributaria.gob.es/wlpl/TIKE-CONT/ValidarQR?nif=B12345674&numserie=A%201%2F15%2B&"
              "fecha=04-01-2027&importe=-22.00");
    EXPECT_EQ(qrUrl("https://x/ValidarQR", "B1", "Ñ/1", "01-01-2027", "1.00"),
              "https://x/ValidarQR?nif=B1&numserie=%C3%91%2F1&fecha=01-01-2027&importe=1.00");
}

}  // namespace

// The recipient's id in a record: a Spanish tax id, or another id with its country and type.
#include "verifactu/Recipient.h"

#include <gtest/gtest.h>

using velmora::verifactu::recipientId;

namespace {

TEST(RecipientId, SpanishTaxIdOrAnotherIdWithItsCountry)
{
    const struct {
        const char* typed;
        const char* nif;
        const char* country;
        const char* type;
        const char* id;
    } cases[] = {
        {"B04123456", "B04123456", "", "", ""},
        {" b-04.123.456 ", "B04123456", "", "", ""},           // as people type it
        {"ESB04123456", "B04123456", "", "", ""},              // a Spanish VAT number
        {"FR45321987654", "", "FR", "02", "FR45321987654"},    // another state's VAT number
        {"DE 812 345 678", "", "DE", "02", "DE812345678"},
        {"EL123456789", "", "GR", "02", "EL123456789"},        // Greece's prefix is not its country code
        {"XI123456789", "", "GB", "02", "XI123456789"},
        {"US-98-7654321", "", "", "06", "US987654321"},        // no EU prefix: another document
        {"P1234567890123456789XYZ", "", "", "06", "P1234567890123456789"},  // cut to the field's 20
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto r = recipientId(c.typed);
        EXPECT_EQ(r.nif, c.nif);
        EXPECT_EQ(r.codigoPais, c.country);
        EXPECT_EQ(r.idType, c.type);
        EXPECT_EQ(r.id, c.id);
    }
    EXPECT_TRUE(recipientId(" ").empty());
}

}  // namespace

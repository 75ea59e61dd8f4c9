/*
 * Turns a customer's tax-id text into the way a billing record names the recipient. The text is
 * first cleaned, then classed as a Spanish NIF, an EU VAT number or another document by its length
 * and its first two letters.
 */
#include "Recipient.h"

#include <cctype>
#include <string_view>

namespace velmora::verifactu {

namespace {

// The VAT prefixes of the other EU states and the country each stands for (Greece writes EL,
// Northern Ireland XI).
struct VatPrefix {
    std::string_view prefix, country;
};
constexpr VatPrefix euVatPrefixes[] = {
    {"AT", "AT"}, {"BE", "BE"}, {"BG", "BG"}, {"CY", "CY"}, {"CZ", "CZ"}, {"DE", "DE"}, {"DK", "DK"},
    {"EE", "EE"}, {"EL", "GR"}, {"FI", "FI"}, {"FR", "FR"}, {"HR", "HR"}, {"HU", "HU"}, {"IE", "IE"},
    {"IT", "IT"}, {"LT", "LT"}, {"LU", "LU"}, {"LV", "LV"}, {"MT", "MT"}, {"NL", "NL"}, {"PL", "PL"},
    {"PT", "PT"}, {"RO", "RO"}, {"SE", "SE"}, {"SI", "SI"}, {"SK", "SK"}, {"XI", "GB"},
};

}  // namespace

RecipientId recipientId(const std::string& taxId)
{
    std::string t;
    for (char ch : taxId)
        if (ch != ' ' && ch != '.' && ch != '-')
            t += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    RecipientId r;
    if (t.empty())
        return r;
    // A Spanish id written with its VAT prefix: "ES-B12345678" is cleaned to 11 characters and
    // loses the "ES", leaving a nine-character NIF.
    if (t.size() == 11 && t.starts_with("ES"))
        t.erase(0, 2);
    if (t.size() == 9) {
        r.nif = t;
        return r;
    }
    // Any other length becomes an IDOtro cut to 20 characters. It stays type 06 with no country
    // unless its first two letters match a prefix and more follows, as "FR12345678901" gives FR
    // and type 02.
    r.id = t.substr(0, 20);
    r.idType = "06";
    for (const VatPrefix& p : euVatPrefixes)
        if (t.size() > 2 && std::string_view(t).substr(0, 2) == p.prefix) {
            r.codigoPais = p.country;
            r.idType = "02";
            break;
        }
    return r;
}

}  // namespace velmora::verifactu

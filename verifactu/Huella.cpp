/*
 * Builds the text that an alta or anulación record's huella covers and hashes it. The header's
 * huella() functions run both steps in turn.
 */
#include "Huella.h"

#include <QByteArray>
#include <QCryptographicHash>

#include <initializer_list>
#include <utility>

namespace velmora::verifactu {

namespace {

std::string_view trimmed(std::string_view v)
{
    // Only space, tab, CR and LF count as blanks; any other whitespace stays in the hashed text.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!v.empty() && blank(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && blank(v.back()))
        v.remove_suffix(1);
    return v;
}

std::string joined(std::initializer_list<std::pair<std::string_view, std::string_view>> pairs)
{
    std::string text;
    for (const auto& [name, value] : pairs) {
        // Pairs keep the order given, with '&' only between them. An empty value still writes its
        // name, so a first record's hash covers "Huella=" with nothing after it.
        if (!text.empty())
            text += '&';
        text += name;
        text += '=';
        text += trimmed(value);
    }
    return text;
}

}  // namespace

std::string huellaText(const AltaHuella& r)
{
    return joined({{"IDEmisorFactura", r.idEmisorFactura},
                   {"NumSerieFactura", r.numSerieFactura},
                   {"FechaExpedicionFactura", r.fechaExpedicionFactura},
                   {"TipoFactura", r.tipoFactura},
                   {"CuotaTotal", r.cuotaTotal},
                   {"ImporteTotal", r.importeTotal},
                   {"Huella", r.huellaAnterior},
                   {"FechaHoraHusoGenRegistro", r.fechaHoraHusoGenRegistro}});
}

std::string huellaText(const AnulacionHuella& r)
{
    return joined({{"IDEmisorFacturaAnulada", r.idEmisorFacturaAnulada},
                   {"NumSerieFacturaAnulada", r.numSerieFacturaAnulada},
                   {"FechaExpedicionFacturaAnulada", r.fechaExpedicionFacturaAnulada},
                   {"Huella", r.huellaAnterior},
                   {"FechaHoraHusoGenRegistro", r.fechaHoraHusoGenRegistro}});
}

std::string sha256Upper(std::string_view text)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Sha256);
    // toHex gives two lower-case digits per byte, 64 for SHA-256, upper-cased here.
    return digest.toHex().toUpper().toStdString();
}

}  // namespace velmora::verifactu

/*
 * Holds the lists of tables whose rows name a company, a customer or a customer's destination, and
 * turns a count over them into a refusal. rowsNaming builds a where clause for each referrer by
 * pairing its columns with the key values in order. It counts the matching rows and collects the
 * nonzero counts as Spanish phrases joined into one list. refuseWhileNamed throws that list as an
 * error, so a caller counts, calls it, and goes on only when nothing is thrown, inside the same
 * transaction as its change.
 */
#include "InUse.h"

#include <QStringList>

#include "platform/db/Connection.h"

#include <stdexcept>

namespace velmora::masters {

const std::vector<Referrer>& companyReferrers()
{
    // The company column is ide in some tables and idempresa or Idempresa in others; each entry
    // names it as written here, and one key value, the company, is enough for all of them.
    static const std::vector<Referrer> referrers{
        {"series_numericas", {"ide"}, QStringLiteral("serie numérica"), QStringLiteral("series numéricas")},
        {"clientes", {"Idempresa"}, QStringLiteral("cliente"), QStringLiteral("clientes")},
        {"clientes_destinos", {"idempresa"}, QStringLiteral("destino de cliente"), QStringLiteral("destinos de clientes")},
        {"clientes_articulos", {"idempresa"}, QStringLiteral("artículo de cliente"), QStringLiteral("artículos de clientes")},
        {"clientes_formatoarticulos", {"idempresa"}, QStringLiteral("formato de cliente"), QStringLiteral("formatos de clientes")},
        {"proveedores", {"Idempresa"}, QStringLiteral("proveedor"), QStringLiteral("proveedores")},
        {"proveedores_articulos", {"idempresa"}, QStringLiteral("artículo de proveedor"), QStringLiteral("artículos de proveedores")},
        {"articulosf", {"idempresa"}, QStringLiteral("artículo"), QStringLiteral("artículos")},
        {"grupos", {"idempresa"}, QStringLiteral("grupo"), QStringLiteral("grupos")},
        {"familias", {"idempresa"}, QStringLiteral("familia"), QStringLiteral("familias")},
        {"formas_pago", {"ide"}, QStringLiteral("forma de pago"), QStringLiteral("formas de pago")},
        {"cuentas_bancarias", {"ide"}, QStringLiteral("cuenta bancaria"), QStringLiteral("cuentas bancarias")},
        {"pedidos", {"ide"}, QStringLiteral("pedido"), QStringLiteral("pedidos")},
        {"albaranes", {"idempresa"}, QStringLiteral("albarán"), QStringLiteral("albaranes")},
        {"facturas", {"idempresa"}, QStringLiteral("factura"), QStringLiteral("facturas")},
        {"entradas", {"idempresa"}, QStringLiteral("entrada de mercancía"), QStringLiteral("entradas de mercancía")},
        {"lotes", {"idempresa"}, QStringLiteral("lote"), QStringLiteral("lotes")},
        {"ea_pesadas", {"idempresa"}, QStringLiteral("pesada"), QStringLiteral("pesadas")},
    };
    return referrers;
}

// Each entry pairs the company column with idcliente, so the key must hold the company first and
// the customer second.
const std::vector<Referrer>& customerDocuments()
{
    static const std::vector<Referrer> referrers{
        {"pedidos", {"ide", "idcliente"}, QStringLiteral("pedido"), QStringLiteral("pedidos")},
        {"albaranes", {"idempresa", "idcliente"}, QStringLiteral("albarán"), QStringLiteral("albaranes")},
        {"facturas", {"idempresa", "idcliente"}, QStringLiteral("factura"), QStringLiteral("facturas")},
    };
    return referrers;
}

const std::vector<Referrer>& customerParts()
{
    static const std::vector<Referrer> referrers{
        {"clientes_destinos", {"idempresa", "idcliente"}, QStringLiteral("destino"), QStringLiteral("destinos")},
        {"clientes_articulos", {"idempresa", "idcliente"}, QStringLiteral("artículo propio"), QStringLiteral("artículos propios")},
        {"clientes_formatoarticulos", {"idempresa", "idcliente"}, QStringLiteral("formato"), QStringLiteral("formatos")},
    };
    return referrers;
}

// Keys here hold three values in this order: company, customer, destination code.
const std::vector<Referrer>& destinationDocuments()
{
    static const std::vector<Referrer> referrers{
        {"pedidos", {"ide", "idcliente", "iddestino"}, QStringLiteral("pedido"), QStringLiteral("pedidos")},
        {"albaranes", {"idempresa", "idcliente", "iddestino"}, QStringLiteral("albarán"), QStringLiteral("albaranes")},
        {"facturas", {"idempresa", "idcliente", "iddestino"}, QStringLiteral("factura"), QStringLiteral("facturas")},
    };
    return referrers;
}

QString rowsNaming(db::Connection& connection, const std::vector<Referrer>& referrers,
                   const std::vector<db::Value>& key)
{
    // Integer key values go into the statement as digits; any other value is read as a string and
    // quoted by the connection, and std::get throws std::bad_variant_access if it is not one.
    const auto literal = [&](const db::Value& v) {
        if (const auto* n = std::get_if<long long>(&v))
            return std::to_string(*n);
        return connection.quote(std::get<std::string>(v));
    };
    QStringList parts;
    for (const Referrer& r : referrers) {
        std::string where;
        // Columns and key values pair by position up to the shorter list: the key {5, 12} against
        // a customerDocuments entry gives "ide=5 and idcliente=12".
        for (std::size_t i = 0; i < r.columns.size() && i < key.size(); ++i)
            where += (i ? " and " : "") + r.columns[i] + "=" + literal(key[i]);
        // A missing scalar result reads as "0"; std::stoll throws on any answer that does not
        // start with a number.
        const long long count =
            std::stoll(connection.scalar("select count(*) from " + r.table + " where " + where + " lock in share mode")
                           .value_or("0"));
        // Zero counts are left out; a count of 1 takes the singular wording ("1 cliente"), any
        // other the plural ("12 albaranes").
        if (count > 0)
            parts << QString::number(count) + QLatin1Char(' ') + (count == 1 ? r.one : r.many);
    }
    // No parts give an empty string, and one part is answered alone.
    if (parts.size() < 2)
        return parts.join(QString());
    // Parts a, b, c read "a, b y c"; two parts read "a y b".
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" y ") + last;
}

void refuseWhileNamed(const QString& what, const QString& naming)
{
    // An empty naming means nothing names the record and the call returns; otherwise it throws
    // std::runtime_error with "<what>: todavía tiene <naming>.".
    if (!naming.isEmpty())
        throw std::runtime_error((what + QStringLiteral(": todavía tiene ") + naming + QLatin1Char('.')).toStdString());
}

}  // namespace velmora::masters

/*
 * Two command-line actions over a company's chain of billing records. Each opens its own
 * connection and turns a verifactu::ChainCheck into the exit status: 1 when broken holds a text,
 * else 0. The verify action first looks up the company's tax id, because the chain is checked by
 * tax id. The demo action prepares the records of company 1 and then checks that company's chain.
 */
#include "RecordsCommand.h"

#include "platform/db/Connection.h"
#include "verifactu/Company.h"
#include "verifactu/Demo.h"
#include "verifactu/Verification.h"

#include <QTextStream>

namespace velmora::app {

CommandAction verifyRecordsAction()
{
    return {
        QStringLiteral("verificar-registros"),
        QStringLiteral("Comprueba la cadena de registros de facturación (VERI*FACTU) de la empresa: recalcula cada "
                       "huella y cada enlace y muestra el primer fallo (estado 1) o cuántos registros ha comprobado "
                       "(estado 0)."),
        {QCommandLineOption(QStringLiteral("empresa"), QStringLiteral("Número de la empresa."), QStringLiteral("N"))},
        [](CommandContext& c) {
            const long long company = c.number(QStringLiteral("empresa"));
            db::Connection connection(commandConnection());
            const std::string taxId = verifactu::companyTaxId(connection, company);
            const verifactu::ChainCheck check = verifactu::verifyChain(connection, taxId);
            const QString chain =
                QStringLiteral("Cadena de registros de facturación de %1").arg(QString::fromStdString(taxId));
            // broken is an optional text; when present it describes the first failure, and the
            // count is not printed.
            if (check.broken) {
                c.out << chain << QStringLiteral(" ROTA: ") << QString::fromStdString(*check.broken) << '\n' << Qt::flush;
                return 1;
            }
            // checked is the number of records recomputed before the chain was found correct.
            c.out << chain << QStringLiteral(" correcta: %1 registros comprobados.").arg(check.checked) << '\n'
                  << Qt::flush;
            return 0;
        },
    };
}

CommandAction demoRecordsAction()
{
    return {
        QStringLiteral("registros-demo"),
        QStringLiteral("En la base de datos de demostración, emite las facturas A/1 a A/3 de la empresa 1, anula la "
                       "A/2 y rectifica la A/1, con sus registros de facturación (VERI*FACTU). No hace nada si la "
                       "empresa 1 ya tiene registros."),
        {},
        [](CommandContext& c) {
            db::Connection connection(commandConnection());
            verifactu::prepareDemoRecords(connection);
            const verifactu::ChainCheck check = verifactu::verifyCompanyChain(connection, 1);
            c.out << QStringLiteral("Registros de facturación de la empresa 1: %1.").arg(check.checked) << '\n'
                  << Qt::flush;
            // The count is printed whether or not the chain broke, and the break's text is not
            // shown, so only the status tells the two cases apart.
            return check.broken ? 1 : 0;
        },
    };
}

}  // namespace velmora::app

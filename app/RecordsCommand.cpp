#include "RecordsCommand.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionSettings.h"
#include "platform/db/DbError.h"
#include "verifactu/Company.h"
#include "verifactu/Verification.h"

#include <QString>

#include <cstdio>
#include <exception>

namespace velmora::app {

namespace {

void say(std::FILE* to, const QString& text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), to);
}

}  // namespace

int verifyRecordsCommand(const QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--empresa"));
    bool numeric = false;
    const long long company = at >= 0 && at + 1 < args.size() ? args[at + 1].toLongLong(&numeric) : 0;
    if (!numeric) {
        say(stderr, QStringLiteral("velmora: uso: velmora --verificar-registros --empresa N"));
        return 2;
    }
    try {
        db::Connection connection(db::ConnectionSettings::fromEnvironment());
        const std::string taxId = verifactu::companyTaxId(connection, company);
        const verifactu::ChainCheck check = verifactu::verifyChain(connection, taxId);
        const QString chain = QStringLiteral("Cadena de registros de facturación de %1").arg(QString::fromStdString(taxId));
        if (check.broken) {
            say(stdout, chain + QStringLiteral(" ROTA: ") + QString::fromStdString(*check.broken));
            return 1;
        }
        say(stdout, chain + QStringLiteral(" correcta: %1 registros comprobados.").arg(check.checked));
        return 0;
    } catch (const db::DbError& e) {
        say(stderr, QStringLiteral("velmora: ") + QString::fromStdString(e.serverMessage()));
    } catch (const std::exception& e) {
        say(stderr, QStringLiteral("velmora: ") + QString::fromUtf8(e.what()));
    }
    return 2;
}

}  // namespace velmora::app

#include "CommandLine.h"

#include "sales/AccountingExport.h"
#include "sales/InvoiceSelection.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionSettings.h"
#include "platform/db/DbError.h"

#include <QDate>
#include <QDir>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <map>

namespace velmora::app {

namespace {

const char* const usage =
    "Uso: velmora [opción]\n"
    "Sin opciones abre el programa.\n"
    "\n"
    "  --help, -h    muestra esta ayuda\n"
    "  --contabilidad --empresa N --desde DD/MM/AAAA --hasta DD/MM/AAAA --carpeta DIR\n"
    "                escribe en DIR los archivos para contabilidad (subcta.txt y diario.txt) con\n"
    "                las facturas de la empresa N entre esas fechas, ambas incluidas, y muestra\n"
    "                las rutas escritas\n"
    "\n"
    "La base de datos se indica con las variables VELMORA_DB_HOST, VELMORA_DB_PORT, VELMORA_DB_SOCKET,\n"
    "VELMORA_DB_NAME, VELMORA_DB_USER y VELMORA_DB_PASSWORD.\n";

void say(std::FILE* to, const QString& text)
{
    std::fputs((text + u'\n').toLocal8Bit().constData(), to);
}

int refuse(const QString& why)
{
    say(stderr, QStringLiteral("velmora: ") + why);
    say(stderr, QStringLiteral("Pruebe «velmora --help»."));
    return 2;
}

int accounting(const QStringList& args)
{
    std::map<QString, QString> values;
    for (int i = 1; i < args.size(); i += 2) {
        const QString& name = args[i];
        if (name != u"--empresa" && name != u"--desde" && name != u"--hasta" && name != u"--carpeta")
            return refuse(QStringLiteral("opción desconocida: %1").arg(name));
        if (i + 1 >= args.size())
            return refuse(QStringLiteral("falta el valor de %1").arg(name));
        values[name] = args[i + 1];
    }
    for (const char* needed : {"--empresa", "--desde", "--hasta", "--carpeta"})
        if (!values.count(QString::fromLatin1(needed)))
            return refuse(QStringLiteral("falta %1").arg(QString::fromLatin1(needed)));
    bool numeric = false;
    const long long company = values[QStringLiteral("--empresa")].toLongLong(&numeric);
    if (!numeric)
        return refuse(QStringLiteral("la empresa debe ser un número: %1").arg(values[QStringLiteral("--empresa")]));
    const auto date = [&](const char* name) {
        return QDate::fromString(values[QString::fromLatin1(name)], QStringLiteral("dd/MM/yyyy"));
    };
    const QDate from = date("--desde"), to = date("--hasta");
    if (!from.isValid())
        return refuse(QStringLiteral("fecha no válida en --desde (DD/MM/AAAA): %1").arg(values[QStringLiteral("--desde")]));
    if (!to.isValid())
        return refuse(QStringLiteral("fecha no válida en --hasta (DD/MM/AAAA): %1").arg(values[QStringLiteral("--hasta")]));
    const QDir folder(values[QStringLiteral("--carpeta")]);
    if (!folder.exists())
        return refuse(QStringLiteral("no existe la carpeta %1").arg(folder.path()));

    try {
        db::Connection connection(db::ConnectionSettings::fromEnvironment());
        const sales::InvoiceSelection selection{{from.year(), from.month(), from.day()},
                                                {to.year(), to.month(), to.day()}, std::nullopt, std::nullopt, company};
        sales::exportToAccounting(
            connection, sales::invoicesOf(connection, sales::invoiceListStatement(connection, selection)),
            {[&folder](const QString& proposed) { return std::optional<QString>(folder.filePath(proposed)); },
             [](const QString& path) { say(stdout, path); }});
    } catch (const db::DbError& e) {
        QString text = QStringLiteral("velmora: ") + QString::fromStdString(e.serverMessage());
        if (!e.statement().empty())
            text += QStringLiteral("\n") + QString::fromStdString(e.statement());
        say(stderr, text);
        return 1;
    } catch (const std::exception& e) {
        say(stderr, QStringLiteral("velmora: ") + QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}

}  // namespace

std::optional<int> runCommandLine(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty())
        return std::nullopt;
    if (args[0] == u"--help" || args[0] == u"-h") {
        std::fputs(usage, stdout);
        return 0;
    }
    if (args[0] == u"--contabilidad")
        return accounting(args);
    return std::nullopt;
}

}  // namespace velmora::app

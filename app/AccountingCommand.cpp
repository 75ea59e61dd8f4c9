/*
 * Defines the --contabilidad action: it reads a company number, two dates and a folder that must
 * exist, then opens the command-line connection and selects that company's invoices between the
 * dates. The invoices go to the accounting export with two callbacks: one turns each file name it
 * proposes into a path inside the folder, the other prints each written path to out. Option
 * mistakes are thrown as CommandLineError, so CommandLine::run reports them with status 2;
 * failures in the export propagate as other exceptions.
 */
#include "AccountingCommand.h"

#include "sales/AccountingExport.h"
#include "sales/InvoiceSelection.h"

#include "platform/db/Connection.h"

#include <QDate>
#include <QDir>
#include <QTextStream>

namespace velmora::app {

namespace {

// Reads a required option as a day/month/year date. An impossible date such as 31/02/2024 fails
// isValid and is reported with the option name and the text typed.
QDate dateOption(CommandContext& c, const QString& name)
{
    const QString text = c.value(name);
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        throw CommandLineError(
            QStringLiteral("fecha no válida en --%1 (DD/MM/AAAA): %2").arg(name, text).toStdString());
    return date;
}

}  // namespace

CommandAction accountingAction()
{
    using O = QCommandLineOption;
    return {
        QStringLiteral("contabilidad"),
        QStringLiteral("Escribe en la carpeta los archivos para contabilidad (subcta.txt y diario.txt) con las "
                       "facturas de la empresa entre esas fechas, ambas incluidas, y muestra las rutas escritas. "
                       "Con VERI*FACTU, las facturas aún sin emitir se emiten antes."),
        {
            O(QStringLiteral("empresa"), QStringLiteral("Número de la empresa."), QStringLiteral("N")),
            O(QStringLiteral("desde"), QStringLiteral("Primera fecha de factura."), QStringLiteral("DD/MM/AAAA")),
            O(QStringLiteral("hasta"), QStringLiteral("Última fecha de factura."), QStringLiteral("DD/MM/AAAA")),
            O(QStringLiteral("carpeta"), QStringLiteral("Carpeta donde se escriben."), QStringLiteral("DIR")),
        },
        [](CommandContext& c) {
            const long long company = c.number(QStringLiteral("empresa"));
            const QDate from = dateOption(c, QStringLiteral("desde"));
            const QDate to = dateOption(c, QStringLiteral("hasta"));
            // The folder is checked before any connection is opened, so a wrong path fails without
            // touching the database.
            const QDir folder(c.value(QStringLiteral("carpeta")));
            if (!folder.exists())
                throw CommandLineError(QStringLiteral("no existe la carpeta %1").arg(folder.path()).toStdString());

            db::Connection connection(commandConnection());
            const sales::InvoiceSelection selection{{from.year(), from.month(), from.day()},
                                                    {to.year(), to.month(), to.day()}, std::nullopt, std::nullopt,
                                                    company};
            sales::exportToAccounting(
                connection, sales::invoicesOf(connection, sales::invoiceListStatement(connection, selection)),
                {[&folder](const QString& proposed) { return std::optional<QString>(folder.filePath(proposed)); },
                 [&c](const QString& path) { c.out << path << '\n' << Qt::flush; }});
            return 0;
        },
    };
}

}  // namespace velmora::app

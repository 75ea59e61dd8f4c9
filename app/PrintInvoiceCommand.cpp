/*
 * Builds the command-line action that writes one invoice to a PDF. The option values become a
 * document key, an absolute output path and a print mode, and sales::printInvoice prints over a
 * connection opened just for this command. The path is written to standard output, and the exit
 * status is 0, once printInvoice has returned.
 */
#include "PrintInvoiceCommand.h"

#include "sales/DocumentPrint.h"

#include "platform/db/Connection.h"

#include <QFileInfo>
#include <QTextStream>

namespace velmora::app {

CommandAction printInvoiceAction()
{
    using O = QCommandLineOption;
    return {
        QStringLiteral("imprimir-factura"),
        QStringLiteral("Imprime una factura en un archivo PDF tal como la muestra la vista previa (en una empresa "
                       "con VERI*FACTU la emite antes, si no lo estaba) y muestra la ruta escrita."),
        {
            O(QStringLiteral("empresa"), QStringLiteral("Número de la empresa."), QStringLiteral("N")),
            O(QStringLiteral("serie"), QStringLiteral("Serie de la factura."), QStringLiteral("S")),
            O(QStringLiteral("numero"), QStringLiteral("Número de la factura."), QStringLiteral("X")),
            O(QStringLiteral("pdf"), QStringLiteral("Archivo PDF que se escribe (se sustituye si existe)."),
              QStringLiteral("ARCHIVO")),
            O(QStringLiteral("detallada"), QStringLiteral("Una línea impresa por línea de factura, sin agrupar.")),
        },
        [](CommandContext& c) {
            const sales::DocumentKey key{c.number(QStringLiteral("empresa")), c.value(QStringLiteral("serie")).toStdString(),
                                         c.number(QStringLiteral("numero"))};
            // Made absolute so that the printed path names the written file whatever the working
            // directory: a relative "f.pdf" is printed with the working directory before it.
            const QString pdf = QFileInfo(c.value(QStringLiteral("pdf"))).absoluteFilePath();
            // Grouped unless --detallada is given.
            const sales::PrintMode mode =
                c.isSet(QStringLiteral("detallada")) ? sales::PrintMode::Detailed : sales::PrintMode::Grouped;
            db::Connection connection(commandConnection());
            sales::printInvoice(connection, key, mode, sales::ToPdfFile{pdf});
            // Printed only after printInvoice has returned, so a printed path follows a finished
            // print.
            c.out << pdf << '\n' << Qt::flush;
            return 0;
        },
        {QStringLiteral("detallada")},
    };
}

}  // namespace velmora::app

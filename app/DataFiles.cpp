/*
 * Finds the installed data folder and the paths inside it. The candidates are share/velmora beside
 * the executable's folder, then velmora in each system data location, with duplicates removed. The
 * first candidate holding a schema folder wins, and each call searches again. schemaFolder and
 * privateServerScript throw whenever dataFolder does.
 */
#include "DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <stdexcept>

namespace velmora::app {

namespace {

QStringList candidates()
{
    QStringList out{QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/velmora"))};
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        out << QDir::cleanPath(d + QStringLiteral("/velmora"));
    out.removeDuplicates();
    return out;
}

}  // namespace

QString dataFolder()
{
    const QStringList places = candidates();
    for (const QString& d : places)
        if (QFileInfo(d + QStringLiteral("/schema")).isDir())
            return d;
    throw std::runtime_error(QStringLiteral("No se encuentran los archivos del programa (el esquema de la base de "
                                            "datos). Se ha buscado en:\n%1\nVuelva a instalar el programa.")
                                 .arg(places.join(u'\n'))
                                 .toStdString());
}

QString schemaFolder()
{
    return dataFolder() + QStringLiteral("/schema");
}

QString privateServerScript()
{
    return dataFolder() + QStringLiteral("/dbserver");
}

}  // namespace velmora::app

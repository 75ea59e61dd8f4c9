/*
 * Lists the folders where templates are searched, in order, and finds a template in the first
 * folder that has the file. The folders are the program's reports folder, one level up, the
 * installed share folder, then each generic data location. Paths are cleaned and duplicates
 * dropped, so candidates that resolve to the same folder are searched only once.
 */
#include "TemplateLocator.h"

#include "ReportError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velmora::report {

QStringList TemplateLocator::folders()
{
    const QString app = QCoreApplication::applicationDirPath();
    QStringList out = {app + QStringLiteral("/reports"), app + QStringLiteral("/../reports"),
                       app + QStringLiteral("/../share/velmora/reports")};
    for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        out << d + QStringLiteral("/velmora/reports");
    for (QString& d : out)
        d = QDir::cleanPath(d);
    out.removeDuplicates();
    return out;
}

QString TemplateLocator::find(const QString& templateName)
{
    QString file = templateName.trimmed();
    // A missing extension is added: "imp_factura" becomes "imp_factura.fr3", and "x.FR3" is kept
    // as it is.
    if (!file.endsWith(QStringLiteral(".fr3"), Qt::CaseInsensitive))
        file += QStringLiteral(".fr3");
    const QStringList dirs = folders();
    // Blank names and names containing a path separator are never looked up, so they fall straight
    // through to the not-found error, which lists every folder.
    if (!templateName.trimmed().isEmpty() && !file.contains(u'/') && !file.contains(u'\\'))
        for (const QString& dir : dirs) {
            const QString path = dir + u'/' + file;
            if (QFileInfo(path).isFile())
                return path;
        }
    throw ReportError(QStringLiteral("No se encuentra la plantilla de informe «%1».\nSe ha buscado en:\n%2")
                          .arg(file, dirs.join(u'\n')));
}

}  // namespace velmora::report

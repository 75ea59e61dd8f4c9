#pragma once

#include <QStringList>

namespace velmora::report {

// Where the program's report templates are: a reports/ folder next to the program (or one level
// up, as in the build tree), else the installed data folder.
class TemplateLocator {
public:
    static QStringList folders();
    // "imp_factura" or "imp_factura.fr3"; throws ReportError naming the file and the folders
    // searched when there is none.
    static QString find(const QString& templateName);
};

}  // namespace velmora::report

#pragma once

#include "TemplateModel.h"

#include <QByteArray>
#include <QString>

namespace velmora::report {

// Reads .fr3 templates. Forgiving where real files are sloppy (code-page bytes, comma decimals,
// junk after the report), strict where a file is not a template or cannot be trusted: those are
// refused with a ReportError naming the file. Objects the engine does not draw are skipped.
class TemplateLoader {
public:
    static ReportTemplate loadFile(const QString& path);
    static ReportTemplate load(const QByteArray& bytes, const QString& sourceName);
};

}  // namespace velmora::report

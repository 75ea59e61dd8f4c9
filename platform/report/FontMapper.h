#pragma once

#include "TemplateModel.h"

#include <QFont>

namespace velmora::report {

// Templates name Windows fonts; these are drawn with installed TrueType fonts of the same metrics
// (Liberation for Arial, Arial Narrow, Times New Roman and Courier New, Carlito for Calibri) so
// text keeps the widths and line heights the template was designed for. Sizes are pixels at 96 dpi.
QString installedFamily(const QString& windowsFamily);
QFont fontFor(const FontSpec& spec);

}  // namespace velmora::report

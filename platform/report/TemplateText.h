#pragma once

#include <QByteArray>
#include <QString>

namespace velmora::report {

// Template files say UTF-8 but real ones carry Windows code-page bytes in places: decode UTF-8
// and read every byte that is not part of a valid sequence as Windows-1252.
QString decodeTemplateBytes(const QByteArray& bytes);

}  // namespace velmora::report

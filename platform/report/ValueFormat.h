#pragma once

#include "FormatSettings.h"
#include "TemplateModel.h"

#include "platform/db/Formatter.h"

#include <QDateTime>
#include <QVariant>
#include <QVariantList>

namespace velmora::report {

// How values print: the plain conversion of a value to text, display formats and the Delphi
// Format / FormatFloat / FormatDateTime mini-languages templates use. Number masks are the
// program's one formatter's, under the report's marks.
QString plainText(const QVariant& value, const FormatSettings& fs);
QString formatValue(const QVariant& value, const DisplayFormat& format, const FormatSettings& fs);

QString delphiFormat(const QString& format, const QVariantList& args, const FormatSettings& fs);
db::Formatter numberFormatter(const FormatSettings& fs);
QString formatDateTime(const QString& format, const QDateTime& value, const FormatSettings& fs);

// Values of date/time kind as one date-time (a bare time on 30/12/1899, as Delphi keeps it).
bool isTemporal(const QVariant& v);
QDateTime toDateTime(const QVariant& v);

}  // namespace velmora::report

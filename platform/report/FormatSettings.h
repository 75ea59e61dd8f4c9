#pragma once

#include <QChar>
#include <QString>

namespace velmora::report {

// The regional settings reports format with (Delphi-style format strings throughout).
struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longTimeFormat = QStringLiteral("hh:nn:ss");
    QString currencySymbol = QStringLiteral("€");
    bool currencyAfter = true;  // "1.234,56 €"

    static FormatSettings spanish() { return {}; }
};

}  // namespace velmora::report

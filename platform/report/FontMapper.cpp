#include "FontMapper.h"

#include <QHash>

namespace velmora::report {

QString installedFamily(const QString& windowsFamily)
{
    static const QHash<QString, QString> families = {
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial narrow"), QStringLiteral("Liberation Sans Narrow")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("times"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("courier"), QStringLiteral("Liberation Mono")},
        {QStringLiteral("calibri"), QStringLiteral("Carlito")},
        {QStringLiteral("tahoma"), QStringLiteral("DejaVu Sans Condensed")},
        {QStringLiteral("verdana"), QStringLiteral("DejaVu Sans")},
    };
    return families.value(windowsFamily.trimmed().toLower(), windowsFamily);
}

QFont fontFor(const FontSpec& spec)
{
    QFont f(installedFamily(spec.name));
    // A positive height is the cell height, which includes the internal leading (about a fifth).
    const int pixels = spec.height < 0 ? -spec.height : qRound(spec.height * 0.82);
    f.setPixelSize(qMax(1, pixels));
    f.setBold(spec.style & 1);
    f.setItalic(spec.style & 2);
    f.setUnderline(spec.style & 4);
    f.setStrikeOut(spec.style & 8);
    // Unhinted metrics are the same on screen, paper and PDF; without kerning a text is as wide
    // as its characters, as the templates' designer laid them out.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

}  // namespace velmora::report

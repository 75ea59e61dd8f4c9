#pragma once

#include <QFont>
#include <QFontMetricsF>

#include <array>

namespace velmora::report {

// Text widths for layout, from each character's advance: fonts are drawn without kerning, so
// the width of a text is the sum of its characters' advances and need not be shaped to be
// known. Characters outside Latin-1 are measured by the font metrics.
class TextMeasure {
public:
    explicit TextMeasure(const QFont& font);

    double width(QStringView text) const;
    const QFontMetricsF& metrics() const { return metrics_; }

private:
    QFontMetricsF metrics_;
    mutable std::array<float, 256> advances_;
};

}  // namespace velmora::report

#pragma once

#include "BandTree.h"
#include "MemoText.h"
#include "TextMeasure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <memory>
#include <unordered_map>
#include <variant>

namespace velmora::report {

class Aggregates;
class DataBindings;
class ReportState;

// A template made ready to print against one set of data: expressions parsed and bound to
// fields, variables and aggregates; fonts resolved.
struct CompiledText {
    const TextObject* object = nullptr;
    std::vector<MemoSegment> segments;
    Expression highlight;
    QFont font;
    QFont highlightFont;
    TextMeasure measure{QFont()};
    TextMeasure highlightMeasure{QFont()};
    bool usesPageCount = false;
};

struct CompiledPicture {
    const PictureObject* object = nullptr;
    int fieldSlot = -1;
    std::vector<MemoSegment> fileLink;
    std::vector<MemoSegment> qrText;
    // The last image read from data, reused while the bytes stay the same (a logo per page).
    QByteArray lastBytes;
    QImage lastImage;
};

using CompiledObject = std::variant<CompiledText, const LineObject*, const ShapeObject*, CompiledPicture>;

struct CompiledBand {
    const Band* band = nullptr;
    std::vector<CompiledObject> objects;
    Expression filter;
    Expression condition;
    int binding = -1;  // data set it iterates
    bool stretches = false;
};

struct CompiledPage {
    const ReportPage* page = nullptr;
    PageBands bands;
    std::unordered_map<const Band*, CompiledBand> compiled;
    std::vector<CompiledObject> objects;
    int binding = -1;

    const CompiledBand* of(const Band* band) const;
};

struct CompiledReport {
    std::vector<CompiledPage> pages;
    bool needsPageCount = false;  // an expression uses TotalPages: lay out twice
};

// Variables: the template's, then the host's (expressions) over them.
CompiledReport compileReport(const ReportTemplate& tpl, const QHash<QString, QString>& hostVariables,
                             DataBindings& data, Aggregates& aggregates, ReportState& state);

}  // namespace velmora::report

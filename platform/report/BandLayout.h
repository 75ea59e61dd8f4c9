#pragma once

#include "CompiledReport.h"
#include "LaidOutDocument.h"

namespace velmora::report {

class ReportState;

struct LaidOutBand {
    double height = 0;
    std::vector<DrawCommand> commands;  // relative to the band's top-left corner
};

// Turns the objects of one band into drawing commands for the current data: evaluates texts
// and highlights, wraps, stretches objects and the band, shifts what lies below a grown object.
class BandLayout {
public:
    explicit BandLayout(ReportState& state) : state_(state) {}

    LaidOutBand layout(CompiledBand& band);
    LaidOutBand layoutObjects(std::vector<CompiledObject>& objects, double designHeight, bool stretched);

private:
    struct Plan;
    void planText(CompiledText& t, Plan& plan);
    void emitText(const Plan& plan, std::vector<DrawCommand>& out);
    void emitPicture(CompiledPicture& p, const QRectF& rect, std::vector<DrawCommand>& out);
    QString evaluateText(CompiledText& t);
    QImage imageOf(CompiledPicture& p);
    QString qrTextOf(CompiledPicture& p);

    ReportState& state_;
};

// Frame sides, lines and shapes as commands; shared with anything that draws frames.
void emitFrame(const FrameSpec& frame, const QRectF& rect, std::vector<DrawCommand>& out);
QPen penFor(const FrameLine& line);

}  // namespace velmora::report

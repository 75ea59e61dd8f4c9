#pragma once

#include "LaidOutDocument.h"

class QPainter;

namespace velmora::report {

// The one routine that draws a laid-out page, whatever the device (screen, printer, PDF).
// `scale` maps the page's 96-dpi pixels to the painter's current coordinates.
void paintPage(QPainter& painter, const LaidOutPage& page, double scale);

}  // namespace velmora::report

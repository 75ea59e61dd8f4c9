#pragma once

#include "LaidOutDocument.h"

class QPrinter;

namespace velmora::report {

// Sends the pages to a printer set up by the caller (page range and copies from its dialog),
// each page at its own paper size, the template's margins already in the layout.
void printDocument(const LaidOutDocument& doc, QPrinter& printer);

}  // namespace velmora::report

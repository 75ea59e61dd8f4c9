#pragma once

#include "CommandLine.h"

namespace velmora::app {

// velmora --imprimir-factura: one invoice to a PDF file exactly as the preview shows it (issuing
// it first, for a company under VERI*FACTU).
CommandAction printInvoiceAction();

}  // namespace velmora::app

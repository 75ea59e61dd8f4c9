#pragma once

#include "CommandLine.h"

namespace velmora::app {

// velmora --verificar-registros: recomputes every huella and link of a company's chain of billing
// records and prints the count checked (status 0) or the first break (status 1).
CommandAction verifyRecordsAction();

}  // namespace velmora::app

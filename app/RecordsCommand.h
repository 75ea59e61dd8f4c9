#pragma once

#include "CommandLine.h"

namespace velmora::app {

// velmora --verificar-registros: recomputes every huella and link of a company's chain of billing
// records and prints the count checked (status 0) or the first break (status 1).
CommandAction verifyRecordsAction();

// velmora --registros-demo: the demo database's billing records, made as the program makes them.
CommandAction demoRecordsAction();

}  // namespace velmora::app

#pragma once

#include "CommandLine.h"

namespace velmora::app {

// velmora --contabilidad: the accounting files for one company's invoices between two dates.
CommandAction accountingAction();

}  // namespace velmora::app

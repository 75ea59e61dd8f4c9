#pragma once

#include "platform/ui/Application.h"

#include <memory>
#include <utility>

namespace velmora::masters {

// Runs a search dialog as a line grid does: made into its unit variable, prepared, shown modally,
// read however it was closed (also after an error while it was shown), then destroyed.
template <class Dialog, class Prepare, class Read>
auto runSearchDialog(Dialog*& unitVariable, std::unique_ptr<Dialog> dialog, Prepare prepare, Read read)
{
    struct Restore {
        Dialog*& variable;
        Dialog* previous;
        ~Restore() { variable = previous; }
    } restore{unitVariable, std::exchange(unitVariable, dialog.get())};

    ui::runReportingErrors([&] { prepare(*dialog); });
    ui::runReportingErrors([&] { dialog->exec(); });
    return read(std::as_const(*dialog));
}

}  // namespace velmora::masters

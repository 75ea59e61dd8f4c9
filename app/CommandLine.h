#pragma once

#include <optional>

namespace velmora::app {

// What the program does without its window, for scripts: "--help" and "--contabilidad …". Answers
// the exit status when the arguments asked for one of these, nothing when the window should open.
// Messages go to the standard output and error; nothing needs a display.
std::optional<int> runCommandLine(int argc, char** argv);

}  // namespace velmora::app

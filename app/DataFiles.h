#pragma once

#include <QString>

namespace velmora::app {

// The program's data folder: share/velmora beside the program's folder (the package puts it in
// /usr/share/velmora, the build tree mirrors it), else velmora in the system's data folders.
// Throws std::runtime_error naming the places searched when there is none.
QString dataFolder();
// The schema scripts folder inside it (the numbered scripts and demo.sql).
QString schemaFolder();
// The script that runs the private server.
QString privateServerScript();

}  // namespace velmora::app

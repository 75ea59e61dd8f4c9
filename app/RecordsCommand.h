#pragma once

#include <QStringList>

namespace velmora::app {

// "--verificar-registros --empresa N": recomputes every huella and link of the company's chain of
// billing records and prints the count checked (status 0) or the first break (status 1); status 2
// when the arguments or the database refuse.
int verifyRecordsCommand(const QStringList& args);

}  // namespace velmora::app

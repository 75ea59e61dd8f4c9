#include "CommandLine.h"

#include "RecordsCommand.h"

#include <QString>
#include <QStringList>

namespace velmora::app {

std::optional<int> runCommandLine(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty())
        return std::nullopt;
    if (args[0] == u"--verificar-registros")
        return verifyRecordsCommand(args);
    return std::nullopt;
}

}  // namespace velmora::app

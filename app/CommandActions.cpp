#include "CommandLine.h"
#include "PrepareServer.h"

namespace velmora::app {

QList<CommandAction> commandActions()
{
    return {
        prepareServerAction(),
    };
}

}  // namespace velmora::app

#include "AccountingCommand.h"
#include "CommandLine.h"
#include "PrepareServer.h"
#include "RecordsCommand.h"

namespace velmora::app {

QList<CommandAction> commandActions()
{
    return {
        accountingAction(),
        prepareServerAction(),
        verifyRecordsAction(),
    };
}

}  // namespace velmora::app

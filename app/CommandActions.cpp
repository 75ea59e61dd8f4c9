/*
 * Gathers every action; this order is the one --help lists and the index CommandRequest::action
 * refers to.
 */
#include "AccountingCommand.h"
#include "CommandLine.h"
#include "PrepareServer.h"

namespace velmora::app {

QList<CommandAction> commandActions()
{
    return {
        accountingAction(),
        prepareServerAction(),
    };
}

}  // namespace velmora::app

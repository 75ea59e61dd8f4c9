#include "AccountingCommand.h"
#include "CommandLine.h"
#include "PrepareServer.h"
#include "PrintInvoiceCommand.h"
#include "RecordsCommand.h"

namespace velmora::app {

QList<CommandAction> commandActions()
{
    return {
        accountingAction(),
        prepareServerAction(),
        printInvoiceAction(),
        verifyRecordsAction(),
        demoRecordsAction(),
    };
}

}  // namespace velmora::app

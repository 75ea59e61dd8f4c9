#include "CommandLine.h"
#include "Startup.h"

#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    if (const auto status = velmora::app::runCommandLine(argc, argv))
        return *status;
    velmora::ui::Application app(argc, argv);
    return velmora::app::run(app);
}

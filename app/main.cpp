#include "Startup.h"

#include "platform/ui/Application.h"

int main(int argc, char** argv)
{
    velmora::ui::Application app(argc, argv);
    return velmora::app::run(app);
}

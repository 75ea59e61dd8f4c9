#include "Screens.h"

namespace velmora::app {

// A screen joins the menu and the buttons here, with one entry of the form
//     {Screen::Formaspago, [] { openScreen(fformaspago, dm->DBvelmora, dm->qempresas); }},
// whose arguments are whatever the screen's constructor takes from the data module.
ScreenOpeners programScreens()
{
    return {};
}

}  // namespace velmora::app

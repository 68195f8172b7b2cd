#include "Modes/ModeSettingsMenu.h"

#include "Interface/ItfNames.h"
#include "Modes/ModeManager.h"

#include <cstring>

int CModeSettingsMenu::Init()
{
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    SetDefaultCursor();
    return 0;
}

void CModeSettingsMenu::ProcessMessage(TNodeMsg& msg)
{
    const int32_t command = ItfCommand(msg);
    if (command >= 0 && std::strcmp(ItfCommandName(command), "BACK") == 0)
        m_manager.ChangeMode(MODE_MAIN_MENU);
}

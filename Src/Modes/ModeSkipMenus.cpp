#include "Modes/ModeSkipMenus.h"

#include "Modes/ModeManager.h"
#include "Net/NetClient.h"

int CModeSkipMenus::Init()
{
    if (g_pNetClient && !g_pNetClient->Started() && g_pNetClient->StartLocal() != 0)
        return 1;
    m_manager.SetGameType(0);
    m_manager.ChangeMode(MODE_GAME);
    return 0;
}

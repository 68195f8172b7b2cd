#include "Modes/ModeSplash.h"

#include "Base/NameKey.h"
#include "Modes/ModeManager.h"
#include "Sound/SoundMgr.h"

int CModeSplash::Init()
{
    m_endTime = m_manager.TotalMilliseconds() + kShowMilliseconds;
    return 0;
}

void CModeSplash::Update()
{
    if (m_manager.TotalMilliseconds() > m_endTime)
        m_manager.ChangeMode(MODE_MAIN_MENU);
}

int CModeMainMenu::Init()
{
    if (g_pSoundMgr && g_pMusicState && g_pMusicState->index < 0)
        g_pSoundMgr->PlayMusic(MakeNameKey("WAR"), *g_pMusicState);
    return 0;
}

#include "Modes/ModeGame.h"

#include "Game/Game.h"
#include "Modes/ModeManager.h"

namespace
{
std::string g_pendingLoad;
} // namespace

void SetPendingLoad(const std::string& name)
{
    g_pendingLoad = name;
}

const std::string& PendingLoad()
{
    return g_pendingLoad;
}

void ClearPendingLoad()
{
    g_pendingLoad.clear();
}

int32_t PrepareSavedGameLoad(const std::string& name)
{
    const int32_t result = CModeGame::CheckSavedGame(name.c_str());
    if (result == 0)
        SetPendingLoad(name);
    return result;
}

CModeGame::CModeGame(CModeManager& manager, CTurnLink* link) : m_manager(manager), m_link(link)
{
}

CModeGame::~CModeGame() = default;

int CModeGame::Init()
{
    return 0;
}

void CModeGame::ProcessMessage(TNodeMsg& msg)
{
    (void)msg;
}

void CModeGame::Update()
{
}

void CModeGame::PreRender()
{
}

void CModeGame::Render()
{
}

void CModeGame::PostRender()
{
}

void CModeGame::OnCameraUpdate()
{
}

bool CModeGame::CanQuickSave()
{
    return m_popupState == GAMEPOPUP_NONE;
}

void CModeGame::QuickLoad()
{
}

bool CModeGame::RequestQuickSave()
{
    return false;
}

void CModeGame::RequestSave(const std::string& name)
{
    (void)name;
}

void CModeGame::RequestLoad(const std::string& name)
{
    (void)name;
}

bool CModeGame::HasBattle() const
{
    return m_game && m_game->Started();
}

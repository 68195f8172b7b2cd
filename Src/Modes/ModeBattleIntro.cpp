#include "Modes/ModeBattleIntro.h"

#include "Base/Setup.h"

CModeBattleIntro::CModeBattleIntro(CModeManager& manager) : m_manager(manager) {}

CModeBattleIntro::~CModeBattleIntro() = default;

int CModeBattleIntro::Init()
{
    if (g_pSetup)
        m_map = std::make_unique<CBriefingMap>(m_data, *g_pSetup);
    return 0;
}

void CModeBattleIntro::ProcessMessage(TNodeMsg& msg)
{
    (void)msg;
}

void CModeBattleIntro::Update() {}

#include "BattleView.h"

#include "Base/Checksum.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Graphics/World/GRWorld.h"
#include "Net/NetClient.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr float kSecondsPerHour = 3600.0f;
// The speed control's increase mode.
constexpr uint32_t kSpeedIncrease = 1;
} // namespace

uint32_t BattleView::EntitiesChecksum()
{
    TChecksum acc;
    if (g_pGameWorld)
        for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
            entity->SyncChecksum(acc);
    return acc.sum;
}

CBattleView::CBattleView(BattleView::TBattleAsked asked) : m_asked(std::move(asked))
{
}

CBattleView::~CBattleView()
{
    Exit();
}

int CBattleView::Init()
{
    if (!g_pSetup)
        return 1;
    std::snprintf(g_pSetup->dev.battleFile, sizeof g_pSetup->dev.battleFile, "%s", m_asked.battle.c_str());
    if (!m_asked.particles)
        g_pSetup->profile.particles = 0;
    m_link = std::make_unique<CNetClient>();
    if (m_link->StartLocal() != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the local session does not start\n");
        return 1;
    }
    m_game = std::make_unique<CGame>(*g_pSetup, *m_link);
    if (m_game->Start() != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the battle %s does not start: %s\n", m_asked.battle.c_str(),
                     m_game->StartError().c_str());
        return 1;
    }
    // The ticks run back to back at the highest speed the control offers.
    for (int32_t level = 0; level < CGameSpeedPlaceholder::kLevelCount; ++level)
        m_game->Speed()->ChangeZoom(kSpeedIncrease);
    DumpEntityCounts(stdout);
    const CGameWorld& world = *m_game->GameWorld();
    std::printf("garrisons Allies %u Axis %u, bridge guardians %u, paratroopers Allies %u Axis %u\n",
                world.garrisons[0], world.garrisons[1], world.bridgeGuardians, world.paratroopers[0],
                world.paratroopers[1]);
    RunHours(m_asked.gameHours);
    std::fflush(stdout);
    return 0;
}

void CBattleView::RunHours(float hours)
{
    const float end = m_game->GameTime() + hours * kSecondsPerHour;
    float nextHour = m_game->GameTime() + kSecondsPerHour;
    float now = 0.0f;
    while (m_game->GameTime() < end)
    {
        now += CGame::kTickSeconds;
        m_game->Tick(now);
        if (m_game->GameTime() >= nextHour)
        {
            PrintHour();
            nextHour += kSecondsPerHour;
        }
    }
}

void CBattleView::PrintHour() const
{
    const TDate& date = m_game->Date();
    const size_t count = g_pGameWorld ? g_pGameWorld->entities.size() : 0;
    std::printf("hour tick %u date %04u/%02u/%02u %02u:%02u checksum %08x entities %zu", m_game->TickCount(),
                static_cast<unsigned>(date.year), static_cast<unsigned>(date.month), static_cast<unsigned>(date.day),
                static_cast<unsigned>(date.hour), static_cast<unsigned>(date.minute), BattleView::EntitiesChecksum(),
                count);
    // The battles open and ended, and the cells each side holds.
    const CBattleGrid* battles = g_pGameWorld ? g_pGameWorld->battleGrid.get() : nullptr;
    if (battles)
        std::printf(" battles %zu ended %zu", battles->ActiveBattles().size(), battles->EndedBattles().size());
    const CDominationGrid* domination = g_pGameWorld ? g_pGameWorld->dominationGrid.get() : nullptr;
    if (domination)
        std::printf(" cells allies %d axis %d", domination->CellsOfSide(SIDE_ALLIES),
                    domination->CellsOfSide(SIDE_AXIS));
    std::printf("\n");
}

void CBattleView::Render()
{
    if (m_game && m_game->GRWorld())
        m_game->GRWorld()->Render();
}

void CBattleView::Exit()
{
    if (m_game)
        m_game->Stop();
    m_game.reset();
    m_link.reset();
}

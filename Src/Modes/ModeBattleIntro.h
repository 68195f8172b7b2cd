// The briefing (mode 5): the screen "Game_BattleIntro" shows the chosen battle before play (its
// name and introduction, start date, deadline and target score, weather, game speed, air
// strength, the enemy's strength in rough numbers, the player's forces) beside the battle map,
// where the player deploys. CONTINUE confirms: in a local game the deployment changes go into the
// set-up and the game starts; online each change and the player's readiness go to the server,
// and the game starts when every player is ready. BACK returns to the battle selection (online
// after a question); a lost connection shows its window.
#pragma once

#include "Modes/BriefingData.h"
#include "Modes/BriefingMap.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <memory>

class CModeManager;

// The briefing's states; a requested state takes effect at the next Update.
enum EBriefingState : int32_t
{
    BRIEFING_BRIEFING = 0,
    BRIEFING_AWAITING_OPPONENT = 1,
    BRIEFING_CONFIRM_LEAVE = 2,
    BRIEFING_CONNECTION_LOST = 4,
};

class CModeBattleIntro final : public CMode
{
public:
    explicit CModeBattleIntro(CModeManager& manager);
    ~CModeBattleIntro() override;
    int Init() override;
    void ProcessMessage(TNodeMsg& msg) override;
    void Update() override;

    static constexpr const char* kScreenName = "Game_BattleIntro";
    static constexpr float kDeployCountdown = 180.0f;

    int32_t State() const { return m_state; }
    const CBriefingData& Data() const { return m_data; }
    CBriefingData& Data() { return m_data; }
    CBriefingMap* Map() const { return m_map.get(); }

private:
    [[maybe_unused]] CModeManager& m_manager;
    int32_t m_state = BRIEFING_BRIEFING;
    CBriefingData m_data;
    std::unique_ptr<CBriefingMap> m_map;
};

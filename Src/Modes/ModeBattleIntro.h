// The briefing (mode 5): the screen "Game_BattleIntro" shows the chosen battle before play (its
// name and introduction, start date, deadline and target score, weather, game speed, air
// strength, the enemy's strength in rough numbers, the player's forces) beside the battle map,
// where the player deploys. CONTINUE confirms: in a local game the deployment changes go into the
// set-up and the game starts; online each change and the player's readiness go to the server,
// and the game starts when every player is ready. BACK returns to the battle selection (online
// after a question); a lost connection shows its window. The map takes the player's drags, drops
// and clicks only while planning (before the confirm, with no question open). Changes received
// from the server are checked before they join the set-up: a change of this player's side that it
// did not send, or one the other side's briefing could not have made, is refused and logged with
// its reason. What the other player said before this briefing opened (its readiness and changes,
// sent while this battle was still loading) is heard when it opens, in order, under the same
// checks.
#pragma once

#include "Base/Setup.h"
#include "Graphics/DrawBlocks.h"
#include "Modes/BriefingData.h"
#include "Modes/BriefingMap.h"
#include "Modes/DeployChangeRules.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CGoalsMgr;
class CItfElem;
class CModeManager;
class CTerrainAttrMap;
class CTerrainMap;
struct TItfMsgData;

// The briefing's states; a requested state takes effect at the next Update.
enum EBriefingState : int32_t
{
    BRIEFING_BRIEFING = 0,
    BRIEFING_AWAITING_OPPONENT = 1,
    BRIEFING_CONFIRM_LEAVE = 2,
    BRIEFING_CONNECTION_LOST = 4,
};

// One line of the forces list: a country's battalions of one arm.
struct TForcesEntry
{
    int32_t side = -1, country = -1, arm = -1, count = 0;
    std::string bigIcon, natoIcon; // "ICON_BIG_<ARM>_<COUNTRY>", "ICON_NATO_<ARM>_<COUNTRY>"
    std::string text;              // the count and BATTALION or BATTALIONS
    int32_t x = 0, y = 0;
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
    // The world's width in world units; its height is the terrain map's (the same by default).
    static constexpr float kMapWidth = 400000.0f;

    int32_t State() const { return m_state; }
    int32_t RequestedState() const { return m_requested; }
    const CBriefingData& Data() const { return m_data; }
    CBriefingData& Data() { return m_data; }
    CBriefingMap* Map() const { return m_map.get(); }
    float Countdown() const { return m_countdown; }
    int32_t Weather() const { return m_weather; }
    int32_t LocalSideShown() const { return m_data.localSide; }
    bool OpponentReady() const { return m_opponentReady != 0; }
    const std::vector<uint8_t>& ReadyBytes() const { return m_ready; }
    const std::vector<TForcesEntry>& Forces() const { return m_forces; }
    const CGoalsMgr* Goals() const { return m_goals.get(); }
    float Pulse() const;

    // The changes a confirm hands on, in order: moved units, placed garrisons, dropped
    // paratroopers.
    std::vector<TDeployChange> DeployChanges() const;

private:
    bool NetworkGame() const;
    void ReadBattle();
    void SetUpScreenItems();
    void BuildForcesList();
    void ShowStateWindow(int32_t state);
    void AnswerData(TItfMsgData& data);
    void OnCommand(const TItfMsgData& data);
    void OnNetEvent(const TNodeMsg& msg);
    void Leave();
    void AskToLeave();
    void Confirm();
    void AllReadyCheck();
    void TogglePlacement(bool garrison);
    void SetAnswerText(TItfMsgData& data, std::string text);

    CModeManager& m_manager;
    int32_t m_state = BRIEFING_BRIEFING;
    int32_t m_previous = BRIEFING_BRIEFING;
    int32_t m_requested = BRIEFING_BRIEFING;
    int32_t m_timestamp = 0;
    CBriefingData m_data;
    std::unique_ptr<CBriefingMap> m_map;
    // Judges the changes the server hands back; made once the battle is read.
    std::unique_ptr<CDeployChangeRules> m_deployRules;
    float m_mapHeight = kMapWidth;
    float m_countdown = kDeployCountdown;
    uint8_t m_confirmed = 0;
    uint8_t m_allReadySent = 0;
    std::vector<uint8_t> m_ready;
    int32_t m_weather = 6;
    std::string m_startDate, m_deadline, m_targetScore;
    std::unique_ptr<CGoalsMgr> m_goals;
    std::unique_ptr<CTerrainAttrMap> m_attributes;
    // The terrain map gives the map's height; its tiles are not loaded.
    std::unique_ptr<CTerrainMap> m_terrain;
    CItfElem* m_offensiveText = nullptr;
    CItfElem* m_garrisonBox = nullptr;
    CItfElem* m_paratrooperBox = nullptr;
    CItfElem* m_opponentText = nullptr;
    int32_t m_pulseMs = 0;
    uint8_t m_pulseRising = 1;
    uint8_t m_opponentReady = 0;
    std::vector<TForcesEntry> m_forces;
    std::vector<TVisual2DPtr<CVisual2D>> m_forcesVisuals;
    // The texts handed to the screen's values, by data id; they live as long as the mode.
    std::map<int32_t, std::string> m_answers;
};

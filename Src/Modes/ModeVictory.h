// The victory screen (mode 12): the screen "Game_Victory" shows how the battle ended (a caption
// and a text chosen from the result, the winner's background, the offensive side's caption and
// the scores) and plays the winner's or the loser's sound; a click after 3 s, on release, or 60 s
// without one, returns to the main menu. The game mode creates it and gives it the result and a
// copy of the score figures before the switch, since the world is gone when this screen runs:
// the mode reads nothing of the battle afterwards.
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"
#include "Modes/ScoreAnswers.h"

#include <cstdint>
#include <string>

class CModeManager;

// The string keys a result shows: the caption and the text under it (null: none).
struct TVictoryKeys
{
    const char* caption = nullptr;
    const char* text = nullptr;
};

// The keys of `result` (the grades -3..3, 4 surrender, 5 connection lost, 6 opponent
// disconnected, 7 game terminated) won by `winner` (0 allies, 1 axis, 2 tie) as `localSide` sees
// it. A grade that does not fit the winner leaves the text null.
TVictoryKeys VictoryKeys(int32_t result, int32_t winner, int32_t localSide);

// The last view of the battle: the camera's three position vectors and its orientation, and
// three ids of what it looked at.
struct TVictoryFinalView
{
    TVec3 positions[3] = {};
    float orientation[3][4] = {};
    int32_t ids[3] = {-1, -1, -1};
};

class CModeVictory final : public CMode
{
public:
    static constexpr const char* kScreenName = "Game_Victory";
    // Seconds after entering before a click counts, and before the main menu comes back alone.
    static constexpr float kClickDelaySeconds = 3.0f;
    static constexpr float kAutoReturnSeconds = 60.0f;
    // The items of the screen the mode addresses.
    static constexpr const char* kCaptionItem = "_MAIN_VICTORY_TEXT";
    static constexpr const char* kTextItem = "_MAIN_VICTORY_SUBTEXT";
    static constexpr const char* kAlliesCaption = "___OFFENSIVE_CAPTION_ALLIES";
    static constexpr const char* kAxisCaption = "___OFFENSIVE_CAPTION_AXIS";
    static constexpr const char* kWinSound = "CITY_CONQUERED";
    static constexpr const char* kLoseSound = "CITY_LOST";

    explicit CModeVictory(CModeManager& manager) : m_manager(manager) {}

    // Chooses the caption and the text of `result` won by `winner` for the set-up's local side,
    // then takes the screen (hidden until Init). 0, or 1 when the screen does not load.
    int32_t SetResult(int32_t result, int32_t winner);
    // Keeps the score figures the screen's score items are answered from.
    void SetScore(const TScoreFigures& figures);
    // Keeps the battle's last view for the screen's background.
    void SetFinalView(const TVictoryFinalView& view);

    // Shows the screen with only the winner's background and the attacker's caption, starts the
    // two timers, plays the winner's or the loser's sound and writes the result and its caption's
    // key to the mode log ("result: 4 SURRENDER"); 1 when no result was set or the screen does
    // not load.
    int Init() override;
    // The automatic return after 60 s; after 3 s, a mouse button pressed and released.
    void Update() override;
    // Answers the screen's data requests: the caption, the text and the score items.
    void ProcessMessage(TNodeMsg& msg) override;

    int32_t Result() const { return m_result; }
    int32_t Winner() const { return m_winner; }
    const TVictoryKeys& Keys() const { return m_keys; }
    const std::string& Caption() const { return m_caption; }
    const std::string& Text() const { return m_text; }
    float AutoReturnTime() const { return m_autoReturnTime; }
    float ClickEnableTime() const { return m_clickEnableTime; }
    bool ViewReady() const { return m_viewReady != 0; }
    const TVictoryFinalView& FinalView() const { return m_finalView; }
    const CItfScreenRef& VictoryScreen() const { return m_screen; }
    // The global sound Init played ("" before Init).
    const char* PlayedSound() const { return m_playedSound; }

private:
    // Answers a request of the caption or text item; false for any other sender.
    bool AnswerTextItem(int32_t sender, TItfMsgData& data) const;
    int32_t LocalSide() const;

    CModeManager& m_manager;
    CItfScreenRef m_screen;
    int32_t m_result = 0;
    int32_t m_winner = SIDE_NEUTRAL;
    bool m_resultSet = false;
    TVictoryKeys m_keys;
    std::string m_caption;
    std::string m_text;
    float m_autoReturnTime = 0.0f;
    float m_clickEnableTime = 0.0f;
    uint8_t m_viewReady = 0;
    TVictoryFinalView m_finalView;
    TScoreFigures m_figures;
    bool m_scoreSet = false;
    CScoreAnswers m_scoreAnswers;
    // A mouse button was seen down after the click delay; its release returns to the menu. Kept
    // per screen, so a button held when an earlier victory screen went cannot end this one.
    uint8_t m_buttonSeen = 0;
    const char* m_playedSound = "";
};

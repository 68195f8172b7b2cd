// The pre-game room (mode 8), the lobby of an online game: both players see the game, its
// battle, each player's name, side and ping; either may ask to swap sides; the creator alone sets
// the order delay (1 to 7 turns reach the session; other values stay on screen only) and starts
// the game once every place is taken. The room pings the server every second, so each ping label
// (the player's own one its own round trip) stays current. The server's game start leads to the
// briefing; a lost connection or a terminated game leaves a window whose OK returns to the main
// menu. The mode
// owns its screen "Game_PreGameRoom" and the text visuals of the player lines; it reads the
// current session (g_pNetSession) afresh each time, since a dropped connection deletes it.
#pragma once

#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <string>
#include <vector>

class CItfElem;
class CModeManager;
struct TItfMsgData;

class CModePreGameRoom final : public CMode
{
public:
    enum ERoomState : int32_t
    {
        ROOM_WAITING = 0,
        ROOM_START_SENT = 1,
        ROOM_CONNECTION_LOST = 2,
        ROOM_GAME_TERMINATED = 3,
    };
    static constexpr const char* kScreenName = "Game_PreGameRoom";
    static constexpr const char* kStartButton = "___BUTTON_START";
    // The creator's delay controls, switched off for the joining player.
    static constexpr const char* kDelayItems[3] = {"___DELAY_LABEL", "___DELAY_VALUE", "___DELAY_SLIDER"};
    static constexpr int32_t kDefaultOrderDelay = 4;
    static constexpr int32_t kMinOrderDelay = 1;
    static constexpr int32_t kMaxOrderDelay = 7;
    // The player lines: names from kNameLeft, pings ending at kPingRight, a line every kLineStep
    // pixels from kLinesTop.
    static constexpr const char* kPingFormat = "%d ms";
    static constexpr int32_t kNameLeft = 215;
    static constexpr int32_t kPingRight = 605;
    static constexpr int32_t kLinesTop = 325;
    static constexpr int32_t kLineStep = 20;
    static constexpr int32_t kLineFont = 13; // FNT_MONO14
    static constexpr int32_t kLineLayer = 100;
    static constexpr uint32_t kLineColour = 0xFFE4E8ECu;
    // How often the ping labels are read again from the session.
    static constexpr float kPingRefreshSeconds = 1.0f;
    // The session's start countdown as the game starts.
    static constexpr float kStartTimerSeconds = 5.0f;

    explicit CModePreGameRoom(CModeManager& manager) : m_manager(manager) {}
    // Stops hearing the session.
    ~CModePreGameRoom() override;
    // The screen, the player lines, the joiner's delay controls off, the start button found;
    // 1 when the screen lacks the start button, the screen's error code when it cannot be shown.
    int Init() override;
    // Network events, the screen's commands and its data requests.
    void ProcessMessage(TNodeMsg& msg) override;
    // The first ping, the start button and the ping labels.
    void Update() override;

    int32_t RoomState() const { return m_roomState; }
    bool AllPlayersIn() const { return m_allPlayersIn != 0; }
    int32_t OrderDelay() const { return m_orderDelay; }
    size_t LineCount() const { return m_lines.size(); }
    const CV2D_Text* PlayerText(size_t line) const { return m_lines[line].player.get(); }
    const CV2D_Text* PingText(size_t line) const { return m_lines[line].ping.get(); }
    // The text of a player line: the name and the side ("<INVALID>" for a side other than 0 and 1).
    static std::string PlayerLineText(const char* name, int32_t side);

private:
    struct TPlayerLine
    {
        TVisual2DPtr<CV2D_Text> player;
        TVisual2DPtr<CV2D_Text> ping;
    };

    void HandleCommand(int32_t command, const TItfMsgData& data);
    // Answers GAME_NAME, BATTLE_FILE, PING, PLAYERS_LEFT and DELAY.
    void AnswerData(TItfMsgData& data) const;
    // One line per player of the session, pings filled at the next Update.
    void BuildPlayerLines();
    // Whether the room still waits and every place the game needs is taken.
    void CountPlayers();
    void ShowStartButton(bool show);
    void RefreshPings();
    void SetOrderDelay(int32_t turns);
    void SwapSides() const;
    void StartGame();
    TVisual2DPtr<CV2D_Text> NewText() const;

    CModeManager& m_manager;
    int32_t m_roomState = ROOM_WAITING;
    uint8_t m_allPlayersIn = 0;
    std::vector<TPlayerLine> m_lines;
    int32_t m_orderDelay = kDefaultOrderDelay;
    CItfElem* m_startButton = nullptr;
    uint8_t m_startShown = 1;
    uint8_t m_pingSent = 0;
    float m_pingRefreshAt = 0.0f;
};

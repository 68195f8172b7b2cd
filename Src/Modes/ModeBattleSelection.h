// The battle selection (mode 4): the screen "Game_BattleSelection" lists the battles in five
// linked columns (name, size, favourite mark, online, author) that sort by their headings, and
// shows the options of the game type (0 single player, 1 creating a network game, 2 joining one,
// where the list starts with the two any-battle entries). The options go straight into the
// set-up; the favourite marks are read from Favourites.DAT on entry and written back when the
// mode ends. CONTINUE starts the chosen battle: the briefing for a single player, else the
// connection to the game server, whose events lead on to the pre-game room (creator) or the games
// list (joiner), or to an error window whose OK returns to the main menu.
#pragma once

#include "Modes/BattleList.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <string>

class CIE_List;
class CModeManager;
struct TItfMsgData;

enum EBattleSelectionState : int32_t
{
    BATTLESEL_IDLE = 0,
    BATTLESEL_CONNECTING = 1,
    BATTLESEL_CREATING = 2,
    BATTLESEL_ERROR = 3,
};

// The scroll buttons' pulse: a ramp of kRamp milliseconds up to kTop, then one back down, and so
// on; a step longer than what is left of a ramp carries the rest into the next ones.
struct TScrollPulse
{
    static constexpr uint32_t kRamp = 250;
    static constexpr float kTop = 0.5f;

    uint32_t phase = 0; // milliseconds into the current ramp
    uint8_t falling = 0;

    void Advance(uint32_t ms);
    // 0 .. kTop.
    float Value() const;
};

class CModeBattleSelection final : public CMode
{
public:
    explicit CModeBattleSelection(CModeManager& manager) : m_manager(manager) {}
    // Writes the favourites when Exit did not, and stops being the session's listener.
    ~CModeBattleSelection() override;
    // The screen, its blocks for the game type, the battle list, the favourites and the columns;
    // the screen's error code when it cannot be shown.
    int Init() override;
    // Interface commands, the widgets' data requests and the network events.
    void ProcessMessage(TNodeMsg& msg) override;
    // The scroll buttons' pulse.
    void Update() override;
    // Writes the favourites.
    void Exit() override;

    // Lists the battles into the mode's list (headers read into a scratch set-up); the files left
    // out are named on stderr.
    void BuildBattleList();
    // Empties the five columns and fills them from the list.
    void FillBattleColumns();
    // Sorts by a column (0..4), rows moving in all five columns.
    void SortBattleList(int32_t column);
    // Marks the listed battles named in Favourites.DAT.
    void ReadFavourites();
    // Writes the marked battles to Favourites.DAT.
    void WriteFavourites();
    // Starts the selected battle: the briefing of a local game, or the connection to the server.
    void StartSelectedBattle();

    static constexpr const char* kScreenName = "Game_BattleSelection";
    // The name of a created game when neither the player nor the profile gave one.
    static constexpr const char* kDefaultGameName = "Game";
    static constexpr const char* kColumnLists[BATTLECOL_COUNT] = {"___BATTLE_NAME_LIST", "___BATTLE_SIZE_LIST",
                                                                  "___BATTLE_FAVOURITE_LIST", "___BATTLE_ONLINE_LIST",
                                                                  "___BATTLE_AUTHOR_LIST"};
    // The favourite column's pictures (indexes into its IMAGES).
    static constexpr int32_t kImageUnmarked = 0;
    static constexpr int32_t kImageMarked = 1;
    static constexpr int32_t kImageNone = 2;

    const CBattleList& Battles() const { return m_battles; }
    CBattleList& Battles() { return m_battles; }
    int32_t State() const { return m_state; }
    int32_t ErrorKind() const { return m_errorKind; }
    const std::string& SelectedBattle() const { return m_selected; }
    const std::string& GamePassword() const { return m_password; }
    const std::string& GameName() const { return m_gameName; }
    const TScrollPulse& Pulse() const { return m_pulse; }
    // A column's list widget, or null.
    CIE_List* ColumnList(int32_t column) const;

private:
    bool Joining() const;
    // Shows the option blocks of the current game type and hides the others.
    void ShowBlocksForGameType();
    void ShowItem(const char* name, bool show);
    void OnCommand(TItfMsgData& data);
    // A click on a row: selects its battle; in the favourite column it also toggles the mark.
    void OnListClick(const TItfMsgData& data, bool twice);
    // The set-up options, the servers, the password and the game name; false for other commands.
    bool ApplyOption(const char* command, const TItfMsgData& data);
    void AnswerData(TItfMsgData& data) const;
    void OnNetEvent(const TNodeMsg& msg);
    void OnConnected();
    // The server-not-found window when the online client cannot even start.
    void ShowStartFailure();
    const TBattleEntry* SelectedEntry() const;

    CModeManager& m_manager;
    CBattleList m_battles;
    std::string m_selected;
    std::string m_password;
    std::string m_gameName;
    int32_t m_state = BATTLESEL_IDLE;
    int32_t m_errorKind = -1;
    TScrollPulse m_pulse;
    uint8_t m_listBuilt = 0;
    uint8_t m_favouritesWritten = 0;
};

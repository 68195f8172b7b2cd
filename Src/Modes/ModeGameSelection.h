// The online game selection (mode 7): the joining player's list of the games open on the
// server, refreshed every four seconds for the battle chosen in the battle selection (or any
// battle). A game is joined only when the local copy of its battle file has the game's checksum
// and, for a game with a password, when the typed password equals it exactly; a battle name from
// the server that is not a plain file name is refused before any file is opened. Network errors
// show their window and end on the main menu. The mode owns its two screens ("Game_GameSelection"
// and the "PasswordWindow", hidden until asked for) and the list of games it was sent.
#pragma once

#include "Interface/ItfScreenRef.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <string>
#include <vector>

class CIE_EditText;
class CIE_List;
class CModeManager;
class TNM_GamesList;
struct TItfMsgData;

// One open game of the server's list.
struct TListedGame
{
    std::string name, password, battle, creator;
    uint32_t players = 0;  // in the game now
    uint32_t places = 0;   // the game needs
    uint32_t id = 0;       // asked for by the join request
    uint32_t checksum = 0; // of the creator's battle file
};

// The list line of a game: "Game: <name>    BattleFile: <battle>    PlayerCreator: <creator>
// NumPlayers: <players> / <places>".
std::string FormatGameLine(const TListedGame& game);

class CModeGameSelection final : public CMode
{
public:
    enum EState : int32_t
    {
        STATE_RETRIEVING = 0,
        STATE_LIST = 1,
        STATE_JOINING = 2,
        STATE_PASSWORD = 3,
        STATE_MESSAGE = 4,
    };
    // The return state that leaves for the main menu once the message window is closed.
    static constexpr int32_t kReturnToMainMenu = -1;
    static constexpr int32_t kRefreshMs = 4000;
    static constexpr const char* kScreenName = "Game_GameSelection";
    static constexpr const char* kPasswordScreenName = "PasswordWindow";
    static constexpr const char* kGamesListItem = "___GAMES_LIST";
    static constexpr const char* kPasswordEditItem = "___PASSWORD_EDITTEXT";
    static constexpr const char* kBackButton = "___BUTTON_BACK";
    static constexpr const char* kContinueButton = "___BUTTON_CONTINUE";

    explicit CModeGameSelection(CModeManager& manager) : m_manager(manager) {}
    // Gives the password window back first (a focused password field reports as it hides) and
    // stops hearing the session.
    ~CModeGameSelection() override;
    // Both screens, the first games request with the retrieving window; 1 when a screen lacks
    // the list or the password field, the screen's error code when it cannot be shown.
    int Init() override;
    // Network events and the screens' commands.
    void ProcessMessage(TNodeMsg& msg) override;
    // While the list is shown: the games list is asked for again every four seconds.
    void Update() override;

    // Shows or hides the games list with its back and join buttons.
    void ShowGameListButtons(bool show);
    // Whether the selected game's battle is a plain file name whose local copy exists and has
    // the game's checksum; false without a selection.
    bool IsGameBattleFileValid() const;
    // Hides the list, shows the password window and gives its emptied field the keys.
    void OpenPasswordWindow();
    // Takes the selected game's battle and name into the set-up and asks the server to join it.
    void JoinSelectedGame();

    int32_t State() const { return m_state; }
    int32_t ReturnState() const { return m_returnState; }
    int32_t Selected() const { return m_selected; }
    const std::vector<TListedGame>& Games() const { return m_games; }
    const std::string& TypedPassword() const { return m_password; }
    int32_t RefreshCountdown() const { return m_refreshMs; }
    const CItfScreenRef& PasswordScreen() const { return m_passwordScreen; }

private:
    void HandleCommand(int32_t command, const TItfMsgData& data);
    // Replaces the games and the list's lines with the server's list.
    void FillGameList(const TNM_GamesList& list);
    // CONTINUE or a double click: the password window, the join, or the refusal of the battle.
    void TryJoinSelected();
    // The typed password: the join when it is the game's, else the refusal.
    void SubmitPassword(const char* text);
    void ClosePasswordWindow();
    // An information window with OK: state 4, then `returnState` once it is closed.
    void ShowMessage(const char* key, int32_t returnState);
    // Asks for the games of the set-up's battle and makes this mode the session's listener.
    void RequestGames();
    const TListedGame* SelectedGame() const;

    CModeManager& m_manager;
    CItfScreenRef m_passwordScreen;
    std::vector<TListedGame> m_games;
    int32_t m_selected = -1;
    int32_t m_state = STATE_RETRIEVING;
    int32_t m_returnState = kReturnToMainMenu;
    std::string m_password;
    int32_t m_refreshMs = kRefreshMs;
    CIE_List* m_list = nullptr;
    CIE_EditText* m_passwordEdit = nullptr;
};

// The game mode (mode 2): the running battle. Entering it builds the running game (a new battle
// from the set-up, or the saved game the main menu asked to load) and publishes it as g_pGame;
// each frame it drives the game, its graphic world and the interface over the map; saves and
// loads run after the frame is presented, with a message window on screen during the frame that
// does the work. It asks the quit and surrender questions, shows the network events of the
// session, and hosts the two in-game pop-up screens (save/load and score detail). A start or
// load that leaves no battle never ticks: the player is told and OK leads back to the main menu.
#pragma once

#include "Game/Hud/HudModeActions.h"
#include "Interface/ItfScreenRef.h"
#include "Modes/Mode.h"
#include "Modes/ScoreAnswers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGame;
class CGoalsMgr;
class CModeManager;
class CNetClient;
class CTurnLink;

// Question states of the game mode.
enum EGameQuestion : int32_t
{
    GAMEQ_NONE = 0,
    GAMEQ_QUIT = 1,       // the quit question
    GAMEQ_SURRENDER = 2,  // the surrender question, and the end windows after the opponent left
    GAMEQ_CONNECTION = 3, // a lost connection or a terminated game
    GAMEQ_LOAD_ERROR = 4, // a saved game could not be loaded; the battle goes on
    GAMEQ_NO_BATTLE = 5,  // the battle could not start or load: OK returns to the main menu
};

// Pop-up states of the game mode.
enum EGamePopup : int32_t
{
    GAMEPOPUP_NONE = 0,
    GAMEPOPUP_SAVELOAD = 1,
    GAMEPOPUP_SCORE = 2,
};

// One row of the save/load screen's list: the saved game's name and the line shown for it.
struct TSavedGameEntry
{
    std::string name; // the file name in SAVED_GAMES/, with ".DAT"
    std::string line; // the list's text
};

class CModeGame final : public CMode, public IHudModeActions
{
public:
    // The quick save's file name in SAVED_GAMES/.
    static constexpr const char* kQuickSaveName = "QUICKSAVEGAME.DAT";
    // How long the quick-saving window stays up after the save, in the manager's seconds.
    static constexpr float kQuickSaveSeconds = 3.0f;
    // Seconds between the pings of an online battle.
    static constexpr float kPingSeconds = 5.0f;
    // The font of the progress windows (saving, loading).
    static constexpr int32_t kProgressFont = 27;
    static constexpr const char* kSaveLoadScreen = "InGame_SaveLoad";
    static constexpr const char* kScoreScreen = "InGame_ScoreDetail";

    // `link` is the turn link the game runs on; without one the program's network client is used.
    explicit CModeGame(CModeManager& manager, CTurnLink* link = nullptr);
    // Clears the session's listener, deletes the game and clears g_pGame, releases the pop-ups.
    ~CModeGame() override;

    // Builds the battle or loads the pending saved game; 0, or the start's error when a new
    // battle fails in a game started through the skip-menus mode (the program then ends).
    int Init() override;
    // Interface commands and the session's network events.
    void ProcessMessage(TNodeMsg& msg) override;
    // Pop-ups hidden, desync window, timed message, one game frame, the world's overlays, then the
    // end's report to the server and the victory screen once they are due.
    void Update() override;
    // The request windows, then the graphic world's update.
    void PreRender() override;
    // The graphic world's passes (the interface is drawn over them by the manager).
    void Render() override;
    // The requested quick save, save or load, after the frame is presented.
    void PostRender() override;
    // The world's, the visualisation's and the interface's camera-dependent updates.
    void OnCameraUpdate() override;
    // False while a pop-up screen is shown.
    bool CanQuickSave() override;

    // Opens the save/load screen (refused online, under a message window or another pop-up).
    void OpenSaveLoadWindow() override;
    // Opens the score detail screen (refused under a message window or another pop-up).
    void OpenScoreDetail() override;
    // Schedules the load of the quick save, or shows the load error when it cannot be loaded;
    // nothing while a pop-up is open or in a network game.
    void QuickLoad() override;
    // Schedules a quick save ("QUICKSAVEGAME.DAT") for the end of this frame; false without a
    // battle, in a network game or when CanQuickSave refuses.
    bool RequestQuickSave() override;
    // The HUD's questions: CanQuickSave; the quit command as the in-game menu sends it; a save or
    // quick save scheduled; the save/load screen open.
    bool MayQuickSaveNow() override { return CanQuickSave(); }
    void AskQuit() override;
    bool SavePending() const override { return m_saveRequested != 0 || m_quickSaveRequested != 0; }
    bool InSaveLoadWindow() const override { return m_popupState == GAMEPOPUP_SAVELOAD; }
    // Whether this is a network game (game type 1 or 2).
    bool NetworkGame() const override;
    // Schedules a save as SAVED_GAMES/`name` for the end of this frame.
    void RequestSave(const std::string& name);
    // Schedules the load of SAVED_GAMES/`name` for the end of this frame.
    void RequestLoad(const std::string& name);
    // Reports the end of a network battle to the server: 0 the opponent disconnected, 2 the
    // opponent surrendered (as the events come), and the local side's win as the battle ends
    // (1 annihilation, 3 points, 6 surrender).
    void SendEndBattleInfo(int32_t result);
    // 0 when SAVED_GAMES/`name` can be loaded: its header reads and its battle file exists.
    static int32_t CheckSavedGame(const char* name);

    CGame* Game() const { return m_game.get(); }
    int32_t PopupState() const { return m_popupState; }
    int32_t QuestionState() const { return m_questionState; }
    int32_t LastNetEvent() const { return m_lastNetEvent; }
    bool KeysEnabled() const override { return m_keysEnabled != 0; }
    bool Updated() const { return m_updated != 0; }
    bool DesyncShown() const { return m_desyncShown != 0; }
    bool SaveRequested() const { return m_saveRequested != 0; }
    bool QuickSaveRequested() const { return m_quickSaveRequested != 0; }
    bool LoadRequested() const { return m_loadRequested != 0; }
    bool TimedMessagePending() const { return m_timedMessagePending != 0; }
    float TimedMessageDeadline() const { return m_timedMessageDeadline; }
    const std::string& SaveLoadName() const { return m_saveLoadName; }
    bool PausedBeforePopup() const { return m_pausedBeforePopup != 0; }
    // Whether a battle runs: false after a start or load that left none.
    bool HasBattle() const;

private:
    // The commands of the quit, surrender and network windows.
    void HandleQuestion(int32_t command);
    // The save/load screen's commands (pop-up state 1).
    void HandleSaveLoadMessage(TNodeMsg& msg);
    // The score detail screen's commands and data requests (pop-up state 2).
    void HandleScoreDetailMessage(TNodeMsg& msg);
    // The network events 26, 27, 34 and 36; other kinds are ignored.
    void HandleNetEvent(int32_t kind);
    // Close the message window, keys enabled, the pause image when the game is paused.
    void CloseAndResume();
    // Shows the pause image when the game is paused and the set-up asks for it.
    void ShowPauseImageWhenPaused();
    // OK of a message window, by the question state.
    void HandleOk();
    // The battle ends by the last network event, or else as a surrender of `side`, unless the
    // program started through the skip-menus mode, which then ends instead.
    void EndBattle(bool byNetEvent, int32_t side);
    // Sends the local player's surrender (message 33) through the session.
    static void SendSurrender();
    // The running battle's goals manager, or null.
    CGoalsMgr* Goals() const;
    // Creates the victory screen, gives it the result, the score figures and the last view of
    // the battle, and switches to it (once).
    void OpenVictoryScreen(const CGoalsMgr& goals);
    // The set-up's local side.
    static int32_t LocalSide();
    // Whether the set-up's start mode is the skip-menus mode.
    static bool SkipMenusStart();
    // Whether the program went into the battle without menus (skip-menus or game start mode):
    // a battle that does not start then ends the program.
    static bool StartsWithoutMenus();
    // A failed start or a load that left no battle: the game stops and the window says so.
    void ReportNoBattle(const char* key);
    // Saves the battle as the request's file name; 0, else 1 and the failure's window is shown.
    int32_t SaveBattle();
    // Loads the request's file name into the running game; a refused load keeps the battle.
    void LoadBattle();
    // The message window, shown with one line or two.
    static void ShowWindow(const char* key, int32_t kind, int32_t font);
    static void ShowWindow(const char* key1, const char* key2, int32_t kind, int32_t font);
    static void CloseWindow();
    static bool WindowShown();

    CModeManager& m_manager;
    CTurnLink* m_link = nullptr;
    std::unique_ptr<CGame> m_game;
    uint8_t m_battleRunning = 0; // the last start or load built a battle
    int32_t m_popupState = GAMEPOPUP_NONE;
    uint8_t m_updated = 0;
    uint8_t m_desyncShown = 0;
    uint8_t m_saveRequested = 0;
    uint8_t m_quickSaveRequested = 0;
    uint8_t m_loadRequested = 0;
    uint8_t m_timedMessagePending = 0;
    float m_timedMessageDeadline = 0.0f;
    int32_t m_questionState = GAMEQ_NONE;
    int32_t m_lastNetEvent = 0;
    uint8_t m_keysEnabled = 1;
    std::string m_saveLoadName;
    char m_nameBuffer[256] = {};
    CItfScreenRef m_saveLoadScreen;
    CItfScreenRef m_scoreScreen;
    std::vector<std::unique_ptr<TSavedGameEntry>> m_savedGames;
    int32_t m_selectedGame = -1;
    uint8_t m_textEntryActive = 0;
    uint8_t m_pausedBeforePopup = 0;
    uint8_t m_listShown = 0;
    // The score detail's answers, whose texts the screen's widgets read after asking.
    CScoreAnswers m_scoreAnswers;
};

// The load-pending saved game: set by the main menu's quick start or the load-game screen, read
// and cleared by the game mode's Init.
void SetPendingLoad(const std::string& name);
const std::string& PendingLoad();
void ClearPendingLoad();
// Checks SAVED_GAMES/`name` and, when it can be loaded, makes it the pending load; 0, else the
// check's result (nothing pending then).
int32_t PrepareSavedGameLoad(const std::string& name);
// A menu's load of saved game `name`: prepared, then the game mode loads it on a local session;
// when it cannot be loaded the load-error window shows and the menu stays.
void StartSavedGame(CModeManager& manager, const std::string& name);

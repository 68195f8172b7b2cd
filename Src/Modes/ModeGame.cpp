/*
 * Runs a battle as one mode: Init builds the game from the set-up or a pending saved game, and
 * Update ticks it and watches for its end. Interface commands and network events drive a small
 * state machine, where m_questionState tells what the answer to the open window means. Save and
 * load requests are only noted when made; PreRender puts up their window and PostRender does the
 * work. Ending a battle goes through the goals manager, whose result Update picks up to open the
 * victory screen.
 */
#include "Modes/ModeGame.h"

#include "Base/Setup.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/GoalsMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"
#include "Modes/ModeVictory.h"
#include "Net/NetClient.h"
#include "Net/NetSession.h"
#include "Sound/SoundMgr.h"

#include <cstdio>

namespace
{
// Hands the name of a saved game over to the next CModeGame::Init, which takes it and clears it.
// Empty means that the battle starts from the set-up.
std::string g_pendingLoad;

// The window of a network event, the question state it leaves and the end-of-battle result
// reported to the server (-1: none).
struct TNetEventWindow
{
    int32_t kind;
    const char* key1;
    const char* key2;
    // Decides what OK does later in HandleOk: GAMEQ_CONNECTION ends the battle by the network
    // event, GAMEQ_SURRENDER counts it as given up by the other side.
    int32_t question;
    int32_t endResult;
};

constexpr TNetEventWindow kNetEventWindows[] = {
    {MSG_NEV_CONNECTION_LOST, "MSGWIN_CONNECTION_LOST", nullptr, GAMEQ_CONNECTION, -1},
    {MSG_NEV_GAME_TERMINATED, "MSGWIN_GAME_TERMINATED", nullptr, GAMEQ_CONNECTION, -1},
    {MSG_NEV_PLAYER_SURRENDERED, "MSGWIN_OPPONENT_SURRENDERED", nullptr, GAMEQ_SURRENDER, 2},
    {MSG_NEV_OPPONENT_DISCONNECTED, "MSGWIN_OPPONENT_DISCONECTED", "MSG_VICTORY_NORMAL", GAMEQ_SURRENDER, 0},
};

// The camera's last view: its position, look-at point and requested position, and its forward,
// right and up axes as the rows of the orientation.
TVictoryFinalView FinalViewOf(const CCamera& camera)
{
    TVictoryFinalView view;
    view.positions[0] = camera.Position();
    view.positions[1] = camera.LookAt();
    view.positions[2] = camera.RequestedPosition();
    const TVec3 axes[3] = {camera.Forward(), camera.Right(), camera.Up()};
    for (int row = 0; row < 3; ++row)
    {
        view.orientation[row][0] = axes[row].x;
        view.orientation[row][1] = axes[row].y;
        view.orientation[row][2] = axes[row].z;
    }
    return view;
}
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

// Returns 0 and stores the name only when the check passes; on an error an earlier pending name
// stays as it was.
int32_t PrepareSavedGameLoad(const std::string& name)
{
    const int32_t result = CModeGame::CheckSavedGame(name.c_str());
    if (result == 0)
        SetPendingLoad(name);
    return result;
}

// The file is checked first, so a local session is not started for a save that cannot be loaded. A
// client that has already started is used as it is, and a missing client does not stop the mode
// change.
void StartSavedGame(CModeManager& manager, const std::string& name)
{
    if (PrepareSavedGameLoad(name) == 0 &&
        (!g_pNetClient || g_pNetClient->Started() || g_pNetClient->StartLocal() == 0))
    {
        // Set before the mode changes, because NetworkGame reads the type from the manager, and
        // type 0 is what permits quick saves and quick loads.
        manager.SetGameType(0);
        manager.ChangeMode(MODE_GAME);
        return;
    }
    // The name may already be stored when StartLocal fails. Left there, it would make the next
    // battle load this save instead of starting from the set-up.
    ClearPendingLoad();
    if (g_pMsgPanel)
        g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_SAVEFILE_LOAD_ERROR", MSGPANEL_INFORMATION);
}

// The link may be null; Init then falls back to the net client.
CModeGame::CModeGame(CModeManager& manager, CTurnLink* link) : m_manager(manager), m_link(link)
{
    g_pHudModeActions = this;
}

CModeGame::~CModeGame()
{
    // Another mode may have become the listener since Init, so only this mode's own registration
    // is withdrawn.
    if (g_pNetSession && g_pNetSession->Listener() == Id())
        g_pNetSession->SetListener(-1);
    // Freed here rather than with the members, so that the world is torn down while
    // g_pHudModeActions and the pop-up screens still exist.
    m_game.reset();
    if (g_pHudModeActions == this)
        g_pHudModeActions = nullptr;
    m_saveLoadScreen.Release();
    m_scoreScreen.Release();
    m_savedGames.clear();
}

// Returns an error when there is no set-up, no link or, in a start without menus, no battle. With
// menus a failed battle still returns 0, since the mode must live on to show the error window and
// take its OK.
int CModeGame::Init()
{
    if (g_pSoundMgr && g_pMusicState && g_pMusicState->index >= 0)
        g_pSoundMgr->StopMusic(*g_pMusicState);
    // Every entity id of an earlier battle goes; modes and widgets live in the second range.
    if (g_pNodeRegistry)
        g_pNodeRegistry->Clear();
    if (!g_pSetup)
        return 1;
    if (!m_link && g_pNetClient)
    {
        // A battle entered without a session (straight from the command line) plays locally.
        if (!g_pNetClient->Started() && g_pNetClient->StartLocal() != 0)
            return 1;
        m_link = g_pNetClient;
    }
    if (!m_link)
        return 1;
    if (g_pNetSession)
    {
        g_pNetSession->SetListener(Id());
        // A server that stops answering ends the battle within the time-out and one interval.
        g_pNetSession->SetPeriodicPing(true, kPingSeconds);
    }

    // This has to be a copy: PendingLoad returns a reference to the very string that the next line
    // empties. Clearing at once also keeps a failed load from being tried again by the next
    // battle.
    const std::string load = PendingLoad();
    ClearPendingLoad();
    CLoadingScreen& loading = m_manager.LoadingScreen();
    // Only a fresh start opens the loading screen here, with 1 for local side 1 and 0 for any
    // other side. The matching Finish is in the start branch below and is reached on failure too.
    if (load.empty())
        loading.Start(g_pSetup->profile.localSide == 1 ? 1 : 0);
    m_game = std::make_unique<CGame>(*g_pSetup, *m_link, &loading);
    // The battle is played through its HUD.
    m_game->SetHud(true);
    int32_t result = 0;
    if (!load.empty())
    {
        result = m_game->Load(load.c_str());
        m_battleRunning = result == 0 ? 1 : 0;
    }
    else
    {
        result = m_game->Start();
        m_battleRunning = result == 0 ? 1 : 0;
        // The start names most of its failures on stderr itself; the others get a line here.
        if (!m_battleRunning && m_game->StartError().empty())
            std::fprintf(stderr, "The battle %s could not start (error %d)\n", g_pSetup->dev.battleFile,
                         static_cast<int>(result));
        loading.Finish();
    }

    ListenToKeys();
    m_updated = 0;
    SetDefaultCursor();
    m_keysEnabled = 1;
    if (m_battleRunning)
        return 0;
    // Without menus to go back to, a battle that does not start ends the program.
    if (StartsWithoutMenus())
        return result != 0 ? result : 1;
    ReportNoBattle(load.empty() ? "MSGWIN_LOAD_BATTLE_ERR" : "MSGWIN_SAVEFILE_LOAD_ERROR");
    return 0;
}

void CModeGame::ProcessMessage(TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE)
    {
        HandleNetEvent(msg.kind);
        return;
    }
    // Commands and data requests go to the pop-up screen that is open, else to the questions.
    if (m_popupState == GAMEPOPUP_SAVELOAD)
        HandleSaveLoadMessage(msg);
    else if (m_popupState == GAMEPOPUP_SCORE)
        HandleScoreDetailMessage(msg);
    else
        HandleQuestion(ItfCommand(msg));
}

void CModeGame::AskQuit()
{
    // As the in-game menu's QUIT: only while no pop-up screen takes the commands.
    if (m_popupState == GAMEPOPUP_NONE)
        HandleQuestion(ITFCMD_QUIT);
}

void CModeGame::HandleNetEvent(int32_t kind)
{
    // Kinds without a window (every other node message) are ignored.
    const TNetEventWindow* row = nullptr;
    for (const TNetEventWindow& entry : kNetEventWindows)
        if (entry.kind == kind)
            row = &entry;
    if (!row)
        return;
    // Kept for EndBattle, which passes it to the goals manager only when the player presses OK,
    // possibly many frames later.
    m_lastNetEvent = kind;
    // The result of the opponent's surrender or departure stays on screen.
    if (kind == MSG_NEV_GAME_TERMINATED && m_questionState == GAMEQ_SURRENDER)
        return;
    // Sent when the event arrives, not when the window is answered. For example, the opponent's
    // surrender reports 2 and a disconnection 0, while the two rows with -1 send nothing.
    if (row->endResult >= 0)
        SendEndBattleInfo(row->endResult);
    if (row->key2)
        ShowWindow(row->key1, row->key2, MSGPANEL_INFORMATION, CMsgPanel::kFont);
    else
        ShowWindow(row->key1, MSGPANEL_INFORMATION, CMsgPanel::kFont);
    m_questionState = row->question;
    m_keysEnabled = 0;
}

// Answers a command according to m_questionState. The states for a lost connection, a failed load
// and a missing battle belong to information windows, so YES and NO leave them alone and only OK
// moves them on.
void CModeGame::HandleQuestion(int32_t command)
{
    switch (command)
    {
    case ITFCMD_QUIT:
        // A second QUIT takes the question back, but only in a local game. In a network game the
        // state is GAMEQ_SURRENDER, so QUIT just shows the surrender question again.
        if (m_questionState == GAMEQ_QUIT)
        {
            m_questionState = GAMEQ_NONE;
            CloseAndResume();
            return;
        }
        if (NetworkGame())
        {
            ShowWindow("MSGWIN_SURRENDER", MSGPANEL_QUESTION, CMsgPanel::kFont);
            m_questionState = GAMEQ_SURRENDER;
        }
        else
        {
            ShowWindow("MSGWIN_QUIT_GAME", MSGPANEL_QUESTION, CMsgPanel::kFont);
            m_questionState = GAMEQ_QUIT;
        }
        m_keysEnabled = 0;
        return;
    case ITFCMD_YES:
        if (m_questionState == GAMEQ_NONE)
            CloseAndResume();
        else if (m_questionState == GAMEQ_QUIT || m_questionState == GAMEQ_SURRENDER)
        {
            // The peer is told before the battle ends here. YES means that the local side gives
            // up, unlike OK in the same state, which follows the opponent's surrender.
            if (m_questionState == GAMEQ_SURRENDER)
                SendSurrender();
            // The keys stay off from here on, as the battle is about to give way to its result.
            m_keysEnabled = 0;
            EndBattle(false, LocalSide());
        }
        return;
    case ITFCMD_NO:
        if (m_questionState == GAMEQ_NONE || m_questionState == GAMEQ_QUIT || m_questionState == GAMEQ_SURRENDER)
        {
            m_questionState = GAMEQ_NONE;
            CloseAndResume();
        }
        return;
    case ITFCMD_OK:
        HandleOk();
        return;
    default:
        // CANCEL and every other command change nothing here.
        return;
    }
}

// The window closes first because some branches show another one, such as the pause image, which
// would otherwise be closed again.
void CModeGame::HandleOk()
{
    CloseWindow();
    switch (m_questionState)
    {
    case GAMEQ_NONE:
        CloseAndResume();
        break;
    case GAMEQ_SURRENDER:
        // Reached from the information window about the opponent's surrender or disconnection, so
        // the side that gives up is the other one.
        EndBattle(false, GetOtherSide(LocalSide()));
        break;
    case GAMEQ_CONNECTION:
        // The side is not used here: EndBattle hands only the stored event to the goals manager.
        EndBattle(true, -1);
        break;
    case GAMEQ_LOAD_ERROR:
        // Restored before CloseAndResume, which asks Paused() to decide whether the pause image
        // comes back.
        if (m_game)
            m_game->SetPaused(m_pausedBeforePopup != 0);
        m_questionState = GAMEQ_NONE;
        CloseAndResume();
        break;
    case GAMEQ_NO_BATTLE:
        m_manager.ChangeMode(MODE_MAIN_MENU);
        break;
    default:
        break;
    }
}

void CModeGame::Update()
{
    if (m_popupState == GAMEPOPUP_NONE)
    {
        // The screens are hidden here, so setting m_popupState to GAMEPOPUP_NONE is enough to
        // close a pop-up on the next update.
        if (m_saveLoadScreen.Get())
            m_saveLoadScreen.Hide();
        if (m_scoreScreen.Get())
            m_scoreScreen.Hide();
    }
    // m_desyncShown lets the window appear once; without it the window would be shown anew in
    // every frame in which the session reports the loss.
    if (!m_desyncShown && g_pNetSession && g_pNetSession->SyncLost())
    {
        ShowWindow("MSGWIN_DESYNC", MSGPANEL_INFORMATION, CMsgPanel::kFont);
        m_desyncShown = 1;
        if (m_game)
            m_game->SetPaused(true);
    }
    // Ends the quick-saving window after its time. The paused state must be restored before the
    // pause image is considered, since that depends on Paused().
    if (m_timedMessagePending && m_timedMessageDeadline <= m_manager.TotalSeconds())
    {
        CloseWindow();
        m_timedMessagePending = 0;
        if (m_game)
            m_game->SetPaused(m_pausedBeforePopup != 0);
        ShowPauseImageWhenPaused();
        m_keysEnabled = 1;
    }
    m_updated = 1;
    // A start or load that left no battle never ticks.
    if (!HasBattle())
        return;
    TGameFrameTime clock;
    clock.now = m_manager.TotalSeconds();
    clock.frameMs = static_cast<uint32_t>(m_manager.FrameMilliseconds());
    m_game->Frame(clock);
    // Asked for after the frame, so that a result reached in this tick is acted on in the same
    // update.
    CGoalsMgr* goals = Goals();
    if (!goals)
        return;
    // The local side won: the server hears how, once, before the world goes with this mode.
    if (const int32_t report = goals->TakePeerReport(); report >= 0)
        SendEndBattleInfo(report);
    // The battle has ended and its result is due: the victory screen takes over.
    if (goals->Result().victoryDue)
        OpenVictoryScreen(*goals);
}

void CModeGame::OpenVictoryScreen(const CGoalsMgr& goals)
{
    // The goals may still report the result while the mode change is pending; this keeps the
    // screen from being filled a second time.
    if (m_manager.NextModeId() == MODE_VICTORY)
        return;
    // The world goes with this mode: the victory screen gets its own copy of the end record.
    CMode* mode = m_manager.Mode(MODE_VICTORY);
    // The mode has to exist before the change, because the figures, the view and the result are
    // handed to the object itself.
    if (!mode)
        mode = m_manager.CreateMode(MODE_VICTORY);
    if (auto* victory = dynamic_cast<CModeVictory*>(mode))
    {
        const TBattleResult& result = goals.Result();
        const int32_t offensiveSide = g_pSetup ? g_pSetup->battle.offensiveSide : SIDE_NEUTRAL;
        TScoreFigures figures = ScoreFiguresOf(goals, offensiveSide, LocalSide(), NetworkGame());
        // The score comes from the battle's result and replaces whatever ScoreFiguresOf put there.
        figures.score = result.score;
        victory->SetScore(figures);
        if (const CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr)
            victory->SetFinalView(FinalViewOf(*camera));
        // A screen that does not load fails the mode's start, which the manager reports.
        victory->SetResult(result.result, result.winner);
    }
    m_manager.ChangeMode(MODE_VICTORY);
}

void CModeGame::PreRender()
{
    // The flags are not cleared here: the window is put up first so that it can be drawn in this
    // frame, and PostRender then does the slow work. Only one window fits, so a save comes before
    // a quick save and a load comes last.
    if (m_saveRequested || m_quickSaveRequested || m_loadRequested)
    {
        if (m_saveRequested)
            ShowWindow("MSGWIN_SAVING", MSGPANEL_PROGRESS, kProgressFont);
        else if (m_quickSaveRequested)
            ShowWindow("MSGWIN_QUICKSAVING_ADVICE", "MSGWIN_QUICKSAVING", MSGPANEL_PROGRESS, kProgressFont);
        else
            ShowWindow("MSGWIN_LOADING", MSGPANEL_PROGRESS, kProgressFont);
        m_questionState = GAMEQ_NONE;
        m_keysEnabled = 0;
    }
    if (HasBattle() && m_game->GRWorld())
        m_game->GRWorld()->Update();
}

void CModeGame::Render()
{
    if (HasBattle() && m_game->GRWorld())
        m_game->GRWorld()->Render();
}

void CModeGame::PostRender()
{
    if (m_quickSaveRequested)
    {
        m_quickSaveRequested = 0;
        m_timedMessagePending = 1;
        // The deadline is armed before saving and disarmed on failure. Otherwise Update would
        // close the error window of SaveBattle and resume the battle before the player had
        // answered.
        m_timedMessageDeadline = m_manager.TotalSeconds() + kQuickSaveSeconds;
        if (SaveBattle() != 0)
            m_timedMessagePending = 0;
    }
    if (m_saveRequested)
    {
        m_saveRequested = 0;
        // Closed before saving, so that an error window opened by SaveBattle stays up. On failure
        // the pause and the keys are left to HandleOk.
        CloseWindow();
        if (SaveBattle() == 0)
        {
            if (m_game)
                m_game->SetPaused(m_pausedBeforePopup != 0);
            m_keysEnabled = 1;
            ShowPauseImageWhenPaused();
        }
    }
    if (m_loadRequested)
    {
        m_loadRequested = 0;
        LoadBattle();
    }
}

int32_t CModeGame::SaveBattle()
{
    if (HasBattle() && m_game->Save(m_saveLoadName.c_str()) == 0)
        return 0;
    // The player learns that nothing was saved; OK brings the paused state of before back.
    std::fprintf(stderr, "The game could not be saved as %s\n", m_saveLoadName.c_str());
    ShowWindow("MSGWIN_SAVE_BATTLE_ERR_1", MSGPANEL_INFORMATION, CMsgPanel::kFont);
    // The load error state serves a failed save as well, since its OK does what is needed: it
    // restores the earlier paused state and resumes.
    m_questionState = GAMEQ_LOAD_ERROR;
    m_keysEnabled = 0;
    return 1;
}

// Has three outcomes: the loaded battle runs, the old battle goes on after an error window, or no
// battle is left and OK leads to the main menu.
void CModeGame::LoadBattle()
{
    m_saveLoadScreen.Release();
    m_scoreScreen.Release();
    m_popupState = GAMEPOPUP_NONE;
    CloseWindow();
    if (!m_game)
        return;
    if (m_game->Load(m_saveLoadName.c_str()) == 0)
    {
        m_battleRunning = 1;
        // A loaded battle starts running, whatever the paused state was when the load was asked
        // for.
        m_game->SetPaused(false);
        m_keysEnabled = 1;
        return;
    }
    // A load refused before the running battle was torn down leaves it running.
    if (m_battleRunning && m_game->GameWorld())
    {
        ShowWindow("MSGWIN_SAVEFILE_LOAD_ERROR", MSGPANEL_INFORMATION, CMsgPanel::kFont);
        m_questionState = GAMEQ_LOAD_ERROR;
        m_keysEnabled = 0;
        return;
    }
    ReportNoBattle("MSGWIN_SAVEFILE_LOAD_ERROR");
}

void CModeGame::OnCameraUpdate()
{
    if (!HasBattle())
        return;
    // A missing camera skips only the visualization step; the interface and the rivers are still
    // updated.
    CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
    if (CVisualizationMgr* vis = m_game->Visualization(); vis && camera)
        vis->OnCameraUpdate(*camera);
    if (g_pItfManager)
        g_pItfManager->Render();
    if (CGRWorld* world = m_game->GRWorld())
        world->UpdateRiverVisibility();
}

// What counts is whether a screen is shown, not whether it is loaded: a pop-up that was opened
// before and is now hidden does not prevent a quick save.
bool CModeGame::CanQuickSave()
{
    const CGraphicItf* saveLoad = m_saveLoadScreen.Get();
    const CGraphicItf* score = m_scoreScreen.Get();
    return !(saveLoad && saveLoad->IsShown()) && !(score && score->IsShown());
}

void CModeGame::QuickLoad()
{
    // A network game is never loaded: the peers would run different battles.
    if (m_popupState != GAMEPOPUP_NONE || NetworkGame())
        return;
    // The file is checked before anything is requested, so a missing or unusable quick save leaves
    // the running battle untouched.
    if (CheckSavedGame(kQuickSaveName) == 0)
    {
        RequestLoad(kQuickSaveName);
        return;
    }
    // With no question pending, OK simply closes the window and resumes.
    m_questionState = GAMEQ_NONE;
    ShowWindow("MSGWIN_SAVEFILE_LOAD_ERROR", MSGPANEL_INFORMATION, CMsgPanel::kFont);
}

// Returns false when nothing was requested: without a battle, in a network game or under a shown
// pop-up screen.
bool CModeGame::RequestQuickSave()
{
    if (!HasBattle() || NetworkGame() || !CanQuickSave())
        return false;
    // The battle waits under the quick-saving window; its paused state comes back after it.
    m_pausedBeforePopup = m_game->Paused() ? 1 : 0;
    // Must come after the paused state is stored, or the battle would always be found paused and
    // would stay so after the save.
    m_game->SetPaused(true);
    m_saveLoadName = kQuickSaveName;
    m_quickSaveRequested = 1;
    return true;
}

// Does not store the paused state. PostRender restores m_pausedBeforePopup after the save, so that
// has to be set before the request is carried out.
void CModeGame::RequestSave(const std::string& name)
{
    m_saveLoadName = name;
    m_saveRequested = 1;
}

void CModeGame::RequestLoad(const std::string& name)
{
    // Saves, quick saves and loads share this one name, so a new request also changes the file of
    // one still waiting.
    m_saveLoadName = name;
    m_loadRequested = 1;
}

// The game object outlives a failed start or load, so the pointer alone proves nothing; the flag
// and the world must be there too. Ticking, rendering, saving and the goals all depend on this
// check.
bool CModeGame::HasBattle() const
{
    return m_battleRunning && m_game && m_game->GameWorld();
}

// Gives the keys back but does not unpause: a battle that was paused stays paused and gets its
// pause image again. The question state is left to the caller.
void CModeGame::CloseAndResume()
{
    CloseWindow();
    m_keysEnabled = 1;
    ShowPauseImageWhenPaused();
}

void CModeGame::ShowPauseImageWhenPaused()
{
    if (m_game && m_game->Paused() && g_pSetup && g_pSetup->dev.showPauseImage)
        ShowWindow("", MSGPANEL_PAUSE, CMsgPanel::kFont);
}

// Does not change the mode itself, except that a start without menus quits the program. Otherwise
// the goals manager is told, and Update opens the victory screen once the result is due. The side
// is the one that gives up.
void CModeGame::EndBattle(bool byNetEvent, int32_t side)
{
    if (SkipMenusStart())
    {
        m_manager.RequestQuit();
        return;
    }
    CGoalsMgr* goals = Goals();
    if (goals && byNetEvent)
        goals->OnNetworkEnd(m_lastNetEvent);
    else if (goals)
        goals->Surrender(side);
}

void CModeGame::SendSurrender()
{
    if (!g_pNetSession)
        return;
    auto msg = std::make_unique<TNM_OpponentSurrendered>();
    msg->value = static_cast<uint32_t>(g_pNetSession->LocalPlayer());
    g_pNetSession->SendMsg(std::move(msg));
}

// Null without a battle. The world owns the manager, so the pointer should be fetched anew after a
// load rather than kept.
CGoalsMgr* CModeGame::Goals() const
{
    return HasBattle() ? m_game->GameWorld()->goals.get() : nullptr;
}

int32_t CModeGame::LocalSide()
{
    return g_pSetup ? g_pSetup->profile.localSide : -1;
}

bool CModeGame::SkipMenusStart()
{
    return g_pSetup && g_pSetup->dev.startMode == MODE_SKIP_MENUS;
}

// Wider than SkipMenusStart: with startMode MODE_GAME a battle that fails to start also ends the
// program, but one that was played to its end still goes to the victory screen.
bool CModeGame::StartsWithoutMenus()
{
    return g_pSetup && (g_pSetup->dev.startMode == MODE_SKIP_MENUS || g_pSetup->dev.startMode == MODE_GAME);
}

bool CModeGame::NetworkGame() const
{
    return m_manager.GameType() == 1 || m_manager.GameType() == 2;
}

void CModeGame::ReportNoBattle(const char* key)
{
    // Cleared first, so HasBattle is false and nothing ticks or draws the stopped game while the
    // window waits for OK.
    m_battleRunning = 0;
    if (m_game)
        m_game->Stop();
    ShowWindow(key, MSGPANEL_INFORMATION, CMsgPanel::kFont);
    m_questionState = GAMEQ_NO_BATTLE;
    m_keysEnabled = 0;
}

// Without a message panel nothing appears, yet the callers still set their question state and
// switch the keys off.
void CModeGame::ShowWindow(const char* key, int32_t kind, int32_t font)
{
    if (g_pMsgPanel)
        g_pMsgPanel->Show(font, key, kind);
}

void CModeGame::ShowWindow(const char* key1, const char* key2, int32_t kind, int32_t font)
{
    if (g_pMsgPanel)
        g_pMsgPanel->ShowTwoLines(key1, key2, kind, font);
}

void CModeGame::CloseWindow()
{
    if (g_pMsgPanel)
        g_pMsgPanel->Close();
}

bool CModeGame::WindowShown()
{
    return g_pMsgPanel && g_pMsgPanel->IsOpen();
}

/*
 * Runs the program one mode at a time. ChangeMode builds the target mode and notes it in m_next;
 * the next Tick leaves and destroys the current mode, enters the new one, then updates, draws and
 * presents a frame. Start has to succeed before the first Tick, because it supplies the current
 * mode and the first clock reading. The m_modes slots own the mode objects, while
 * m_messageWindowOwner merely points at one. Quit requests and failed switches both set m_quit,
 * which Tick returns to the main loop.
 */
#include "Modes/ModeManager.h"

#include "Base/Application.h"
#include "Base/HiResClock.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "DevTools/PerfMeters.h"
#include "Game/Game.h"
#include "Interface/MsgPanel.h"
#include "Modes/DataChecksum.h"
#include "Modes/ModeBattleEditor.h"
#include "Modes/ModeBattleIntro.h"
#include "Modes/ModeBattleSelection.h"
#include "Modes/ModeCredits.h"
#include "Modes/ModeGame.h"
#include "Modes/ModeGameSelection.h"
#include "Modes/ModeInputPlayerName.h"
#include "Modes/ModeLoadGame.h"
#include "Modes/ModeMainMenu.h"
#include "Modes/ModePreGameRoom.h"
#include "Modes/ModeSettingsMenu.h"
#include "Modes/ModeSkipMenus.h"
#include "Modes/ModeSplash.h"
#include "Modes/ModeVictory.h"
#include "Net/NetClient.h"
#include "Platform/ProgramFile.h"

#include <string>

CModeManager* g_pModeMgr = nullptr;

namespace
{
bool IsModeId(int32_t id)
{
    return id >= 0 && id < kModeCount;
}
} // namespace

std::unique_ptr<CMode> CreateTableMode(int32_t id, CModeManager& manager)
{
    switch (id)
    {
    case MODE_SPLASH:
        return std::make_unique<CModeSplash>(manager);
    case MODE_MAIN_MENU:
        return std::make_unique<CModeMainMenu>(manager);
    case MODE_CREDITS:
        return std::make_unique<CModeCredits>(manager);
    case MODE_GAME:
        return std::make_unique<CModeGame>(manager);
    case MODE_SKIP_MENUS:
        return std::make_unique<CModeSkipMenus>(manager);
    case MODE_SETTINGS_MENU:
        return std::make_unique<CModeSettingsMenu>(manager);
    case MODE_BATTLESELECTION:
        return std::make_unique<CModeBattleSelection>(manager);
    case MODE_GAME_SELECTION:
        return std::make_unique<CModeGameSelection>(manager);
    case MODE_PREGAME_ROOM:
        return std::make_unique<CModePreGameRoom>(manager);
    case MODE_LOADGAME:
        return std::make_unique<CModeLoadGame>(manager);
    case MODE_INPUTPLAYERNAME:
        return std::make_unique<CModeInputPlayerName>(manager);
    case MODE_BATTLEINTRO:
        return std::make_unique<CModeBattleIntro>(manager);
    case MODE_VICTORY:
        return std::make_unique<CModeVictory>(manager);
    case MODE_BATTLE_EDITOR:
        return std::make_unique<CModeBattleEditor>(manager);
    // CreateMode stores this null in the slot, and a later attempt to enter it counts as error 1.
    default:
        return nullptr;
    }
}

// The default factory captures this manager by address, which stays valid because the manager
// cannot be copied and owns the factory itself.
CModeManager::CModeManager(const THiResClock& clock, TModeFactory factory, std::unique_ptr<CFrameServices> services)
    : m_clock(clock),
      m_factory(factory ? std::move(factory) : TModeFactory([this](int32_t id) { return CreateTableMode(id, *this); })),
      m_services(services ? std::move(services) : std::make_unique<CProgramFrameServices>())
{
    // A new manager counts its frames and time from zero.
    g_frameClock = TFrameClock{};
}

// Modes still in their slots are destroyed without Exit. They go before the frame services and the
// loading screen, which are declared ahead of m_modes.
CModeManager::~CModeManager() = default;

int CModeManager::Start(const CSetup& setup, std::string& reason)
{
    // Computed before the start mode is built, so its constructor and Init can already read the
    // checksum and the build number.
    m_dataChecksum = ComputeDataChecksum(setup);
    // The server compares the players' data only when versions are checked.
    if (g_pNetClient)
        g_pNetClient->settings.dataChecksum = setup.net.checkVersion ? m_dataChecksum : 0;
    m_buildNumber = ComputeBuildNumber(Platform::ProgramFilePath());

    const int32_t id = setup.dev.startMode;
    m_current = id;
    // A slot that is already filled is reused, because CreateMode expects an empty one.
    CMode* mode = IsModeId(id) ? (m_modes[id] ? m_modes[id].get() : CreateMode(id)) : nullptr;
    if (!mode)
    {
        reason = "the first screen (mode " + std::to_string(id) + ") does not exist";
        return 1;
    }
    // Done before entering, so the message window already answers this mode while its Init runs.
    GiveMessageWindow(mode);
    if (const int result = EnterMode(*mode); result != 0)
    {
        reason = ModeFailure(id, result);
        return 1;
    }
    // Read after the start mode's Init, so its loading time is not counted in the first frame.
    m_lastReading = m_clock.ReadCounter();
    return 0;
}

int CModeManager::Tick()
{
    MeasureFrameTime();
    // The clock was read before this switch, so the time a new mode's Init takes falls into the
    // next frame's measurement. A failed switch skips the rest of the frame.
    if (m_next != MODE_NONE && !SwitchToNextMode())
        return m_quit;

    CFrameServices& services = *m_services;
    // Fetched after the switch and good for the whole frame: a ChangeMode call from the mode only
    // sets m_next, and the object is destroyed in a later Tick.
    CMode* mode = CurrentMode();
    {
        // The nested blocks set how long each meter lives, so moving a call across a brace charges
        // it to another meter. PostRender counts towards the frame but not towards the three inner
        // phases.
        const TPerfScope frameMeter(PERF_FRAME);
        {
            const TPerfScope updates(PERF_UPDATES);
            services.UpdateSound(g_frameClock.totalSeconds, g_frameClock.frameNumber);
            // The cursor takes the mouse's position before the input devices' poll; the interface
            // input manager dispatches what the poll read, then the interface manager, the network
            // client and the trace pages, switched by the keys of this frame.
            services.UpdateCursor();
            services.PollInput();
            services.UpdateInterfaceInput();
            services.UpdateInterface();
            services.UpdateNetwork(g_frameClock.totalSeconds);
            services.UpdateTraces();
            mode->Update();
            mode->PreRender();
            // Every mode's 2D visuals: rebuilt before the scene, drawn after the mode's 3D world.
            services.FlushDrawBlocks();
        }
        {
            const TPerfScope scene(PERF_SCENE);
            services.BeginScene();
            mode->Render();
            services.RenderDrawBlocks();
            services.DrawDebugScreen();
            services.DrawCursor();
        }
        {
            const TPerfScope present(PERF_PRESENT);
            services.EndScene();
        }
        mode->PostRender();
    }
    services.UpdatePerfMeters(g_frameClock.frameNumber);
    services.EndFrame();

    m_focusGained = 0;
    m_focusLost = 0;
    // Frames count from 1, so a limit of 3 quits at the end of the third Tick; the >= also catches
    // a limit set after that frame has passed.
    if (m_quitAfterFrames != 0 && g_frameClock.frameNumber >= m_quitAfterFrames)
        m_quit = 1;
    if (m_quit && m_modeLog)
    {
        std::fprintf(m_modeLog, "quit: frame %u\n", g_frameClock.frameNumber);
        // A battle in play says how far its world ran.
        if (g_pGame)
            std::fprintf(m_modeLog, "quit: tick %u\n", g_pGame->TickCount());
        std::fflush(m_modeLog);
    }
    return m_quit;
}

void CModeManager::ChangeMode(int32_t id)
{
    if (!IsModeId(id))
        return;
    if (id != m_current)
    {
        // Built now, not at the switch, because the message window needs the object below. If mode
        // 10 and then mode 0 are asked for in one frame, both are built but only 0 is entered; 10
        // waits in its slot for a later request.
        if (!m_modes[id])
            CreateMode(id);
        m_next = id;
    }
    GiveMessageWindow(m_modes[id].get());
}

void CModeManager::LogLine(const char* what, const std::string& text)
{
    if (!m_modeLog)
        return;
    std::fprintf(m_modeLog, "%s: %s\n", what, text.c_str());
    std::fflush(m_modeLog);
}

int CModeManager::EnterMode(CMode& mode)
{
    // Logged and flushed before Enter, so the log names the mode even when its Init fails.
    if (m_modeLog)
    {
        const char* name = ModeName(mode.ModeId());
        std::fprintf(m_modeLog, "mode: %s\n", name ? name : "?");
        std::fflush(m_modeLog);
    }
    return mode.Enter();
}

void CModeManager::GiveMessageWindow(CMode* mode)
{
    m_messageWindowOwner = mode;
    if (mode && g_pMsgPanel)
        g_pMsgPanel->SetOwner(*mode);
}

CMode* CModeManager::CreateMode(int32_t id)
{
    if (!IsModeId(id))
        return nullptr;
    // Modes are nodes of the second id range: the mode's constructor registers it there.
    if (g_pNodeRegistry)
        g_pNodeRegistry->SetNextInSecondRange();
    m_modes[id] = m_factory(id);
    // A factory that made nothing must not send the next node of the program there.
    if (g_pNodeRegistry)
        g_pNodeRegistry->ClearNextInSecondRange();
    // The id is set only after the constructor has finished; EnterMode reads it for the log.
    if (m_modes[id])
        m_modes[id]->SetModeId(id);
    return m_modes[id].get();
}

CMode* CModeManager::CurrentMode() const
{
    return Mode(m_current);
}

CMode* CModeManager::Mode(int32_t id) const
{
    // The range check guards the array: -1 or 14 gives null instead of indexing outside m_modes.
    return IsModeId(id) ? m_modes[id].get() : nullptr;
}

bool CModeManager::SwitchToNextMode()
{
    if (CMode* leaving = CurrentMode())
    {
        leaving->Exit();
        // ChangeMode has usually moved the window on already; this clears the pointer if it still
        // names the object about to be destroyed.
        if (m_messageWindowOwner == leaving)
            m_messageWindowOwner = nullptr;
        // The old mode is destroyed after the next one's constructor, which ran in ChangeMode, but
        // before its Init. So the player-name mode has saved the profile by the time the main menu
        // starts.
        m_modes[m_current].reset();
    }
    m_current = m_next;
    // Cleared before entering, so a switch that the new mode's Init asks for is kept.
    m_next = MODE_NONE;
    CMode* entering = CurrentMode();
    // An empty slot, left by a factory that made nothing, is handled like a failed Init.
    const int result = entering ? EnterMode(*entering) : 1;
    if (result == 0)
        return true;
    // A screen that failed to build is never run: the program ends unsuccessfully.
    ReportAppFailure(ModeFailure(m_current, result));
    m_quit = 1;
    return false;
}

std::string CModeManager::ModeFailure(int32_t id, int result)
{
    const char* name = ModeName(id);
    return std::string("the screen ") + (name ? name : "?") + " could not start (error " + std::to_string(result) + ")";
}

void CModeManager::MeasureFrameTime()
{
    const uint64_t reading = m_clock.ReadCounter();
    // The readings are subtracted as 64-bit integers before the cast, since a large counter would
    // lose its low digits as a float. At 10,000,000 counts a second, a difference of 160,000 gives
    // 0.016 seconds; a frequency of zero gives 0, and the frame is still counted.
    const float seconds =
        m_clock.frequencyF > 0.0f ? static_cast<float>(reading - m_lastReading) / m_clock.frequencyF : 0.0f;
    m_lastReading = reading;
    g_frameClock.Advance(seconds);
}

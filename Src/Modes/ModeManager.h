// The mode manager: owns the mode objects (created by id, at most one per id, each a node of the
// registry's second id range) and the loading screen, keeps exactly one current mode, switches at
// the start of a frame to the mode last asked for, advances the frame clock and runs one
// frame for the main loop, reaching the program-wide per-frame work through its frame services.
// Created last at start-up, deleted first at shutdown. A mode whose Init fails is reported and
// never run: the program ends unsuccessfully.
#pragma once

#include "Base/FrameClock.h"
#include "Graphics/LoadingScreen.h"
#include "Modes/FrameServices.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

struct THiResClock;
class CSetup;

class CModeManager
{
public:
    // Builds the mode object of an id, or null for an id it does not know.
    using TModeFactory = std::function<std::unique_ptr<CMode>(int32_t id)>;

    // The manager reads time from `clock`, which must outlive it. Without a factory, the modes
    // of the table are made; without frame services, the program's global managers are run.
    explicit CModeManager(const THiResClock& clock, TModeFactory factory = {},
                          std::unique_ptr<CFrameServices> services = {});
    ~CModeManager();
    CModeManager(const CModeManager&) = delete;
    CModeManager& operator=(const CModeManager&) = delete;

    // Computes the identity values, then creates and enters the set-up's start mode; 0, or
    // non-zero with a reason when that mode cannot be made or its Init fails.
    int Start(const CSetup& setup, std::string& reason);
    // One frame; returns the quit flag (non-zero ends the main loop).
    int Tick();
    // Asks for a switch to mode `id` at the start of the next frame; the last request of a frame
    // wins. Also hands the message window to that mode. Ids outside 0..13 are ignored.
    void ChangeMode(int32_t id);
    // Constructs the mode of `id` into its table slot (which must be empty), registered in the
    // node registry's second id range; null outside 0..13.
    CMode* CreateMode(int32_t id);

    // Ends the program after the current frame.
    void RequestQuit() { m_quit = 1; }
    // Sets the quit flag at the end of frame `frames` (0: never).
    void SetQuitAfterFrames(uint32_t frames) { m_quitAfterFrames = frames; }
    // Writes a line ("mode: MODE_SPLASH") for every mode entered and one ("quit: frame N") when
    // the loop ends (null: none).
    void SetModeLog(FILE* file) { m_modeLog = file; }
    // Writes "<what>: <text>" to the mode log, when there is one: how a mode tells a scripted run
    // what it started.
    void LogLine(const char* what, const std::string& text);
    // Window focus, seen by the modes during the next frame and cleared at its end.
    void SetFocusGained() { m_focusGained = 1; }
    void SetFocusLost() { m_focusLost = 1; }

    CMode* CurrentMode() const;
    int32_t CurrentModeId() const { return m_current; }
    int32_t NextModeId() const { return m_next; }
    // The mode object of an id, or null.
    CMode* Mode(int32_t id) const;
    // The mode the message window answers to.
    CMode* MessageWindowOwner() const { return m_messageWindowOwner; }
    // 0 single player, 1 network game as the creating player, 2 as the joining one; -1 unset.
    int32_t GameType() const { return m_gameType; }
    void SetGameType(int32_t type) { m_gameType = type; }
    uint8_t QuitFlag() const { return m_quit; }
    uint8_t FocusGained() const { return m_focusGained; }
    uint8_t FocusLost() const { return m_focusLost; }

    // The frame clock this manager advances (g_frameClock): the number of the current frame,
    // counted from 1, and real time since start, the sum of all frame times.
    uint32_t FrameCounter() const { return g_frameClock.frameNumber; }
    float TotalSeconds() const { return g_frameClock.totalSeconds; }
    int32_t TotalMilliseconds() const { return g_frameClock.totalMilliseconds; }
    float FrameSeconds() const { return g_frameClock.frameSeconds; }
    int32_t FrameMilliseconds() const { return g_frameClock.frameMilliseconds; }

    // The one loading screen, shown while a battle is built or a game loaded.
    CLoadingScreen& LoadingScreen() { return m_loadingScreen; }

    uint32_t DataChecksum() const { return m_dataChecksum; }
    uint32_t BuildNumber() const { return m_buildNumber; }

private:
    // Leaves the current mode and enters the pending one; false when its Init failed.
    bool SwitchToNextMode();
    // Enters `mode`; its Init's result. The entry is logged.
    int EnterMode(CMode& mode);
    // The message window answers `mode` from now on.
    void GiveMessageWindow(CMode* mode);
    // Why a mode could not start.
    static std::string ModeFailure(int32_t id, int result);
    // Advances the frame clock by the counter time since the last frame.
    void MeasureFrameTime();

    const THiResClock& m_clock;
    CLoadingScreen m_loadingScreen;
    TModeFactory m_factory;
    std::unique_ptr<CFrameServices> m_services;
    std::unique_ptr<CMode> m_modes[kModeCount];
    int32_t m_current = MODE_NONE;
    int32_t m_next = MODE_NONE;
    uint8_t m_quit = 0;
    uint64_t m_lastReading = 0;
    uint8_t m_focusGained = 0;
    uint8_t m_focusLost = 0;
    int32_t m_gameType = -1;
    uint32_t m_dataChecksum = 0;
    uint32_t m_buildNumber = 0;
    CMode* m_messageWindowOwner = nullptr;
    uint32_t m_quitAfterFrames = 0;
    FILE* m_modeLog = nullptr;
};

// The program's mode manager; null until start-up creates it.
extern CModeManager* g_pModeMgr;

// The factory of the mode table: the mode object of each of the kModeCount mode ids; null for any
// other id.
std::unique_ptr<CMode> CreateTableMode(int32_t id, CModeManager& manager);

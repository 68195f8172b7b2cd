/*
 * Brings the program up step by step, runs its message and frame loop, and takes it down again.
 * RunApplication ties this together: InitApplication calls the caller's start functions in step
 * order, RunMainLoop alternates window messages with frames, and ShutdownApplication stops
 * whatever was reached. The rest of the game is called through g_appHooks, so messages that arrive
 * before a hook is set are mostly dropped. Failures from any phase go through ReportAppFailure,
 * which fixes the exit code that RunApplication returns.
 */
#include "Base/Application.h"

#include "Base/DataFile.h"
#include "Base/ErrorBox.h"
#include "Base/PackFile.h"
#include "Base/Setup.h"
#include "Base/TextEntry.h"
#include "Platform/LooseFiles.h"
#include "Platform/MessageBox.h"
#include "Platform/TcpSocket.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

TAppHooks g_appHooks;
void* g_hMainWindow = nullptr;

namespace
{
struct TStepInfo
{
    const char* name;
    // When false, InitApplication prints the failure to stderr and goes on to the next step.
    bool stopsOnFailure;
};

// Looked up by step number, so the rows must stay in the order of the EAppStep values. A row left
// out would not fail to compile: the last entry would have a null name.
constexpr TStepInfo kStepInfo[kAppStepCount] = {
    {"high-resolution clock", true},
    {"performance meters", false},
    {"working folder", false},
    {"file layer", true},
    {"set-up", true},
    {"log outputs", false},
    {"string tables", true},
    {"main window", true},
    {"network client", false},
    {"input devices", false},
    {"render device", true},
    {"start-up image", false},
    {"node registry", false},
    {"graphics manager", true},
    {"draw-block manager", false},
    {"interface input manager", false},
    {"debug-draw manager", true},
    {"sound manager", true},
    {"music state", false},
    {"interface manager", true},
    {"message window", true},
    {"unit data tables", true},
    {"mode manager", true},
};

// Shutdown runs in its own order: the modes first, the clock last, then the log outputs. The
// window is left to the end of the process (destroying it would unload the GL driver early).
constexpr EAppStep kShutdownOrder[] = {
    APPSTEP_MODES,   APPSTEP_MSG_PANEL,      APPSTEP_DATA_TABLES,   APPSTEP_ITF_MANAGER, APPSTEP_MUSIC,
    APPSTEP_SOUND,   APPSTEP_DEBUG_DRAW,     APPSTEP_ITF_INPUT,     APPSTEP_DRAW_BLOCKS, APPSTEP_GRAPHICS,
    APPSTEP_INPUT,   APPSTEP_NODE_REGISTRY,  APPSTEP_DEVICE,        APPSTEP_NET_CLIENT,  APPSTEP_FILE_LAYER,
    APPSTEP_STRINGS, APPSTEP_SETUP,          APPSTEP_PERF_METERS,   APPSTEP_CLOCK,       APPSTEP_LOG_OUTPUTS,
    APPSTEP_WINDOW,  APPSTEP_WORKING_FOLDER, APPSTEP_STARTUP_IMAGE,
};
// This compares lengths only; a step listed twice in place of another would still pass, so check
// the list by eye when adding one.
static_assert(std::size(kShutdownOrder) == kAppStepCount, "every step has its place in shutdown");

// Set for each step start-up reaches, whether or not it succeeds, and cleared as shutdown handles
// it.
bool g_stepStarted[kAppStepCount] = {};
// Remembers a close that comes before requestQuit is hooked up; RunMainLoop passes it on before
// its first frame.
bool g_closeRequested = false;
int g_exitCode = 0;

// One pass's answer for a lost device: true while frames may go on.
bool RecoverLostDevice()
{
    // Without a recovery hook a lost device counts as failed, which ends the main loop.
    const EDeviceRecovery recovery = g_appHooks.recoverDevice ? g_appHooks.recoverDevice() : EDeviceRecovery::Failed;
    if (recovery != EDeviceRecovery::Failed)
        return true;
    ReportAppFailure("The render device was lost and cannot be restored.");
    return false;
}

uint32_t LowWord(uint32_t value)
{
    return value & 0xFFFFu;
}

uint32_t HighWord(uint32_t value)
{
    return value >> 16;
}
} // namespace

const char* AppStepName(int step)
{
    return step >= 0 && step < kAppStepCount ? kStepInfo[step].name : "unknown step";
}

bool AppStepStopsOnFailure(int step)
{
    return step >= 0 && step < kAppStepCount && kStepInfo[step].stopsOnFailure;
}

int InitApplication(const TAppSteps& steps)
{
    g_closeRequested = false;
    for (int step = 0; step < kAppStepCount; ++step)
    {
        // Marked before the start function runs, so a step that fails halfway still has its stop
        // function called. Stop functions must therefore cope with a partly started step.
        g_stepStarted[step] = true;
        if (!steps[step].start)
            continue;
        std::string reason;
        const int result = steps[step].start(reason);
        if (result == 0)
            continue;
        // The step number is shown from 1: if the file layer (index 3) returns 1 with no reason,
        // the text reads "Start-up failed at step 4 (file layer): error code 1".
        std::string text = "Start-up failed at step " + std::to_string(step + 1) + " (" + AppStepName(step) + "): ";
        text += reason.empty() ? "error code " + std::to_string(result) : reason;
        if (!AppStepStopsOnFailure(step))
        {
            std::fprintf(stderr, "%s (ignored)\n", text.c_str());
            continue;
        }
        ReportAppFailure(text, result);
        return result;
    }
    return 0;
}

void ShutdownApplication(const TAppSteps& steps)
{
    for (EAppStep step : kShutdownOrder)
    {
        if (!g_stepStarted[step])
            continue;
        // Cleared before the stop call, so a repeated shutdown does not stop the same step twice.
        g_stepStarted[step] = false;
        if (steps[step].stop)
            steps[step].stop();
    }
}

void RunMainLoop()
{
    // A close request that came while start-up was still running.
    if (g_closeRequested && g_appHooks.requestQuit)
        g_appHooks.requestQuit();
    int quit = 0;
    while (quit == 0)
    {
        // The network connection's readiness joins the queue as socket notifications.
        Platform::PostSocketEvents();
        Platform::TWindowMsg msg;
        while (Platform::PeekWindowMessage(msg))
            MainWndProc(msg);
        // A lost device skips the frame, but the loop starts over from the top, so messages are
        // still handled while recovery is pending.
        if (g_appHooks.deviceLost && g_appHooks.deviceLost())
        {
            if (!RecoverLostDevice())
                return;
            continue;
        }
        if (!g_appHooks.runFrame)
        {
            ReportAppFailure("No mode manager runs the frames.");
            return;
        }
        // Any value other than 0 ends the loop.
        quit = g_appHooks.runFrame();
    }
}

// Handles queued messages as a pass of RunMainLoop does, but runs no frame and does not look at
// the device.
void PumpWindowMessages(int32_t waitMs)
{
    Platform::WaitSocketEvents(waitMs);
    Platform::TWindowMsg msg;
    while (Platform::PeekWindowMessage(msg))
        MainWndProc(msg);
}

int RunApplication(const TAppSteps& steps)
{
    g_exitCode = 0;
    if (InitApplication(steps) == 0)
        RunMainLoop();
    // Runs after a failed start-up too, to undo the steps that were reached.
    ShutdownApplication(steps);
    return g_exitCode;
}

void MainWndProc(const Platform::TWindowMsg& msg)
{
    using Platform::EWindowMsg;
    const TAppHooks& hooks = g_appHooks;
    switch (msg.kind)
    {
    case EWindowMsg::Destroy:
        Platform::PostWindowMessage({EWindowMsg::Quit});
        break;
    case EWindowMsg::Activate:
        if (hooks.clipCursor)
            hooks.clipCursor(LowWord(msg.wparam) == 1 || LowWord(msg.wparam) == 2);
        break;
    case EWindowMsg::FocusGained:
        if (hooks.inputFocusGained)
            hooks.inputFocusGained();
        if (hooks.focusGained)
            hooks.focusGained();
        break;
    // Losing focus calls the two hooks in the reverse of the order used for gaining it.
    case EWindowMsg::FocusLost:
        if (hooks.focusLost)
            hooks.focusLost();
        if (hooks.inputFocusLost)
            hooks.inputFocusLost();
        break;
    case EWindowMsg::KeyDown:
        if (hooks.textEntry)
            TextEntryAddKey(*hooks.textEntry, msg.wparam);
        break;
    case EWindowMsg::Char:
        // Only the low byte reaches the text entry: 0x141 arrives as 0x41.
        if (hooks.textEntry)
            TextEntryAddChar(*hooks.textEntry, static_cast<uint8_t>(msg.wparam & 0xFF));
        break;
    case EWindowMsg::MouseMove:
        if (Platform::IsSystemCursorShown())
            Platform::HideSystemCursor();
        if (hooks.mouseMoved)
            hooks.mouseMoved(static_cast<int32_t>(LowWord(msg.lparam)),
                             static_cast<int32_t>(static_cast<int16_t>(HighWord(msg.lparam))));
        break;
    case EWindowMsg::Socket:
        if (hooks.socketEvent)
            hooks.socketEvent(msg.wparam, static_cast<uint16_t>(LowWord(msg.lparam)),
                              static_cast<uint16_t>(HighWord(msg.lparam)));
        break;
    case EWindowMsg::Close:
        // The window's close box ends the program the orderly way: through the frame's quit flag.
        g_closeRequested = true;
        if (hooks.requestQuit)
            hooks.requestQuit();
        break;
    // Nothing to do: RunMainLoop leaves on runFrame's result, not on this message.
    case EWindowMsg::Quit:
        break;
    }
}

// Stays in the current folder if it has DATA.PACK or a DATA folder, otherwise moves to the first
// candidate that can be entered. That folder's contents are not checked here; StartFileLayer does
// so later. If neither can be entered, the folder stays unchanged.
void ChooseWorkingDirectory()
{
    if (FILE* probe = Platform::OpenLooseFile("DATA.PACK", "rb"))
    {
        std::fclose(probe);
        return;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(Platform::ResolveLoosePath("DATA"), ec))
        return;
    for (const char* folder : {"../Game/", "../../Game/"})
    {
        ec.clear();
        std::filesystem::current_path(Platform::ResolveLoosePath(folder), ec);
        if (!ec)
            return;
    }
}

// On a 1920 x 1080 work area a 1280 x 720 window lands at (320, 180). A 2000 x 1200 one would land
// at (-40, -60), which clamping turns into (0, 5).
TWindowPlace CenterInWorkArea(const Platform::TDesktopRect& work, int32_t w, int32_t h, bool clamp)
{
    TWindowPlace place{work.width / 2 - w / 2, work.height / 2 - h / 2};
    if (clamp)
    {
        place.left = std::max(place.left, 0);
        place.top = std::max(place.top, 5);
    }
    return place;
}

void* CreateMainWindow(std::string& reason)
{
    // Falls back to 1280 x 720 when no set-up exists yet.
    const int32_t w = g_pSetup ? g_pSetup->detail.screenWidth : 1280;
    const int32_t h = g_pSetup ? g_pSetup->detail.screenHeight : 720;
    const TWindowPlace place = CenterInWorkArea(Platform::DesktopWorkArea(), w, h, false);
    if (!Platform::OpenMainWindow("Velmarra", place.left, place.top, w, h, &reason))
        return nullptr;
    Platform::HideSystemCursor();
    Platform::WarpMouseTo(w / 2, h / 2);
    return Platform::MainWindowHandle();
}

void PlaceMainWindow(int32_t w, int32_t h)
{
    const TWindowPlace place = CenterInWorkArea(Platform::DesktopWorkArea(), w, h, true);
    Platform::MoveMainWindow(place.left, place.top, w, h);
}

int StartFileLayer(std::string& reason)
{
    if (OpenPackFile(&reason) != 0)
        return 1;
    std::error_code ec;
    // An unopened pack is no error by itself, as a loose DATA folder will do instead. The check
    // reads g_pPackFile, so it relies on OpenPackFile having set it on success.
    if (!g_pPackFile->IsOpen() && !std::filesystem::is_directory(Platform::ResolveLoosePath("DATA"), ec))
    {
        reason = "no game data: neither DATA.PACK nor a DATA/ folder in " + std::filesystem::current_path(ec).string();
        return 1;
    }
    return 0;
}

void StopFileLayer()
{
    delete g_pPackFile;
    // Reset so that a second call deletes a null pointer, which does nothing.
    g_pPackFile = nullptr;
}

int StartWorkingFolder(std::string&)
{
    ChooseWorkingDirectory();
    return 0;
}

int StartMainWindow(std::string& reason)
{
    g_hMainWindow = CreateMainWindow(reason);
    return g_hMainWindow ? 0 : 1;
}

void ReportAppError(std::string_view text)
{
    LeaveFullScreenForBox();
    Platform::ShowMessageBox(Platform::EBoxKind::Error, "Velmarra", text);
}

void ReportAppFailure(std::string_view text, int code)
{
    ReportAppError(text);
    // The first failure decides the exit code; later ones are only shown. Codes outside 1 to 255
    // become 1, because a system that keeps eight bits of the status would read 256 as 0, a
    // success.
    if (g_exitCode == 0)
        g_exitCode = code >= 1 && code <= 255 ? code : 1;
}

int AppExitCode()
{
    return g_exitCode;
}

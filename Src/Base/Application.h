// The program's spine: start-up of every long-lived manager in one fixed order of named steps,
// the message and frame loop, and shutdown in its own fixed order. The base layer names no
// manager above it: the program fills each step slot with its start and stop functions, and a
// manager reaches the window procedure and the loop through the hooks it installs. A failing
// step ends start-up with its step and reason on standard error and a non-zero exit code.
#pragma once

#include "Platform/Window.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TTextEntry;

// The start-up steps, in the order they run.
enum EAppStep : int
{
    APPSTEP_CLOCK,
    APPSTEP_PERF_METERS,
    APPSTEP_WORKING_FOLDER,
    APPSTEP_FILE_LAYER,
    APPSTEP_SETUP,
    APPSTEP_LOG_OUTPUTS,
    APPSTEP_STRINGS,
    APPSTEP_WINDOW,
    APPSTEP_NET_CLIENT,
    APPSTEP_INPUT,
    APPSTEP_DEVICE,
    APPSTEP_STARTUP_IMAGE,
    APPSTEP_NODE_REGISTRY,
    APPSTEP_GRAPHICS,
    APPSTEP_DRAW_BLOCKS,
    APPSTEP_ITF_INPUT,
    APPSTEP_DEBUG_DRAW,
    APPSTEP_SOUND,
    APPSTEP_MUSIC,
    APPSTEP_ITF_MANAGER,
    APPSTEP_MSG_PANEL,
    APPSTEP_DATA_TABLES,
    APPSTEP_MODES,
    kAppStepCount
};

// One step: `start` creates its object (its global pointer) and returns 0, or a non-zero code
// with a reason; `stop` deletes what `start` made. Either may be null (nothing to do).
struct TAppStep
{
    int (*start)(std::string& reason) = nullptr;
    void (*stop)() = nullptr;
};
using TAppSteps = std::array<TAppStep, kAppStepCount>;

// The step's name as reports give it ("file layer").
const char* AppStepName(int step);
// Whether a failure of the step ends start-up (the others' results are ignored).
bool AppStepStopsOnFailure(int step);

// What becomes of a lost render device on one pass of the loop.
enum class EDeviceRecovery
{
    StillLost, // try again next pass; no frame runs
    Restored,  // frames run again
    Failed,    // the device cannot come back: the program ends
};

// The calls the window procedure and the loop make into managers above the base layer. Each
// manager sets its hooks when start-up creates it and clears them when shutdown deletes it, so
// a null hook means that manager does not exist and its message is ignored.
struct TAppHooks
{
    // Mode manager: one frame (returns the quit flag), a quit request, the focus flags.
    int (*runFrame)() = nullptr;
    void (*requestQuit)() = nullptr;
    void (*focusGained)() = nullptr;
    void (*focusLost)() = nullptr;
    // The cursor of the graphics manager: confinement to the window, mouse moves.
    void (*clipCursor)(bool on) = nullptr;
    void (*mouseMoved)(int32_t x, int32_t y) = nullptr;
    // Input manager: its typed-text buffer, re-acquisition on focus, drag state cleared on loss.
    TTextEntry* textEntry = nullptr;
    void (*inputFocusGained)() = nullptr;
    void (*inputFocusLost)() = nullptr;
    // Network client: a socket notification.
    void (*socketEvent)(uint32_t socket, uint16_t event, uint16_t error) = nullptr;
    // Render device: whether it is lost, and one attempt to bring it back.
    bool (*deviceLost)() = nullptr;
    EDeviceRecovery (*recoverDevice)() = nullptr;
};
extern TAppHooks g_appHooks;

// Runs the start-up steps in order: 0 when every step succeeded, else the first stopping
// failure's code (reported with the step's name and reason).
int InitApplication(const TAppSteps& steps);
// Stops every step that start-up began (also a failed one), in the shutdown order.
void ShutdownApplication(const TAppSteps& steps);
// Drains the window messages, then runs one frame, until a frame returns the quit flag.
void RunMainLoop();
// The whole program: start-up, the loop when start-up succeeded, shutdown; the exit code.
int RunApplication(const TAppSteps& steps);

// For a loop that waits on the network between its own steps: waits at most `waitMs` for a watched
// socket to be ready (see Platform::WaitSocketEvents), then drains the window messages, socket
// notifications among them, through MainWndProc.
void PumpWindowMessages(int32_t waitMs);

// The window procedure: acts on one window message.
void MainWndProc(const Platform::TWindowMsg& msg);

// Moves to the folder that holds the game data: the current one when it holds DATA.PACK or a
// DATA/ folder, else "../Game/", else "../../Game/". Failures are silent.
void ChooseWorkingDirectory();

// The main window's top-left for a client area w by h centred in a work area of that width and
// height (its origin is not added); `clamp` keeps it at x >= 0 and y >= 5.
struct TWindowPlace
{
    int32_t left = 0;
    int32_t top = 0;
};
TWindowPlace CenterInWorkArea(const Platform::TDesktopRect& work, int32_t w, int32_t h, bool clamp);
// Opens the window "Velmarra" with the set-up's client size, hides the cursor and puts the mouse
// at (w / 2, h / 2); the native window, or null with a reason.
void* CreateMainWindow(std::string& reason);
// Re-centres the window for a client area w by h.
void PlaceMainWindow(int32_t w, int32_t h);
// The main window; null until start-up opens it.
extern void* g_hMainWindow;

// Start-up steps of the base layer.
int StartFileLayer(std::string& reason);
void StopFileLayer();
int StartWorkingFolder(std::string& reason);
int StartMainWindow(std::string& reason);

// Reports an error to the player: a box, shown after leaving full-screen presentation (standard
// error when headless; always on stderr).
void ReportAppError(std::string_view text);
// Reports a failure that must end the program unsuccessfully: the exit code becomes `code`
// (1 when it lies outside 1..255) unless an earlier failure set it.
void ReportAppFailure(std::string_view text, int code = 1);
// The exit code so far: 0, or that of the first failure reported.
int AppExitCode();

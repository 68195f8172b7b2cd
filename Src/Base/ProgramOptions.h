// The automation options of the game program's command line: --headless (no visible window, no
// sound device; every frame takes 1/16 s of the frame clock, and only pictured frames are drawn),
// --quit-after-frames N (end after N frames), --data-dir DIR (the folder to run
// in), --screenshot FILE (the last frame as a PNG), --log-input (every raw input event of a
// frame as a line on standard output), --input-script FILE (scripted mouse and keyboard input,
// screenshots and the end of the run, by frame), --window-size WxH (the window and drawing size in
// place of the set-up's), --start-mode NAME (the first screen, a "MODE_" name, in place of the
// set-up's), --log-orders (every order the game executes as a line on standard output),
// --log-units (where every unit stands, how many men it has and what is selected, as lines on
// standard output at a script's `units` and when a battle ends),
// --server-port N (the game server's port in place of the usual one), --online create|join (start
// straight into an online game, creating it or joining the first one the server lists),
// --camera-start X,Y,Z (the camera's start position in every battle, as the set-up's POS_START
// gives it, with its ANGLES_START), --frames-per-second N (a headless run's frames take 1/N s of
// the frame clock in place of 1/16 s: above 20 some frames fall between two world ticks).
// Without options the program runs exactly as it does for a player. The options also carry the
// version the program records, which its entry sets.
#pragma once

#include "Base/ProgramVersion.h"

#include <cstdint>
#include <string>
#include <vector>

enum EOnlineStart : int32_t
{
    ONLINE_NONE = 0,
    ONLINE_CREATE = 1,
    ONLINE_JOIN = 2,
};

struct TProgramOptions
{
    bool headless = false;
    uint32_t quitAfterFrames = 0; // 0: run until the player quits
    std::string dataDir;          // empty: the current folder
    std::string screenshot;       // empty: none; else a PNG of the last frame is written there
    bool logInput = false;        // raw input events as lines on standard output
    bool logOrders = false;       // executed orders as lines on standard output
    bool logUnits = false;        // the units' report at a script's `units` and at a battle's end
    std::string inputScript;      // empty: none; else the input script file to run
    int32_t windowWidth = 0;      // 0: the set-up's screen size; else the window's width and height
    int32_t windowHeight = 0;
    int32_t startMode = -1;  // -1: the set-up's start mode; else the mode id of --start-mode
    uint16_t serverPort = 0; // 0: the game server's usual port
    int32_t online = ONLINE_NONE;
    bool cameraStartAsked = false; // --camera-start given: every battle opens with the eye there
    float cameraStart[3] = {0.0f, 0.0f, 0.0f};
    uint32_t framesPerSecond = 0; // 0: a headless run's usual 16; else its frames a second
    // The version this program records, set by its entry; empty for a developer program, which
    // goes by the version the installation records.
    std::string programVersion = kProgramVersionText;
};

// The options of the running program, as the entry point parsed them.
extern TProgramOptions g_programOptions;

// Parses the arguments after the program name; false with a reason on an unknown option or a
// missing or malformed value.
bool ParseProgramOptions(const std::vector<std::string>& args, TProgramOptions& options, std::string& error);

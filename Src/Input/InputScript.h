// The input script of whole-program runs (--input-script FILE): lines `FRAME COMMAND ARGS` that
// say what the mouse and keyboard do in which frame, read into a list of commands. A script may
// hold its frames until a screen is shown (`wait`) or the running battle's tick reaches a number
// (`tick`), or play a block of frames again until a screen is shown (`repeat` ... `until`), each
// with a limit of frames past which the run fails. A developer's word, `break NAME`, makes a
// battalion give itself up as if its will broke under fire. The reader is
// a pure function of the text: it allocates only the commands it returns, touches no device, and
// reports the first bad line by its number and what is wrong with it. It never throws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum EInputCommand : uint8_t
{
    INPUTCMD_MOVE,         // the pointer to window pixel (x, y)
    INPUTCMD_MOVE_TO_ELEM, // the pointer to the centre of the interface element `text`
    INPUTCMD_DOWN,         // key (or mouse button) `key` goes down
    INPUTCMD_UP,           // key `key` comes up
    INPUTCMD_KEY,          // key `key` goes down, then up, in the same frame
    INPUTCMD_WHEEL,        // the wheel turns `notches` (positive: away from the player)
    INPUTCMD_TEXT,         // the characters of `text` (UTF-8) are typed
    INPUTCMD_SHOT,         // the frame is written as the PNG picture `text`
    INPUTCMD_UNITS,        // the units' report is written after the frame (with --log-units)
    INPUTCMD_BUFFERS,      // the count of device buffers made so far is written after the frame
    INPUTCMD_TEXTS,        // every text shown on the screen is written after the frame, with its place
    INPUTCMD_QUIT,         // the program ends after the frame
    INPUTCMD_WAIT,         // the script's frames stand still until the screen `mode` is shown
    INPUTCMD_REPEAT,       // opens a block of frames that its `until` plays again
    INPUTCMD_UNTIL,        // the block since the `repeat` plays again until the screen `mode` is shown
    INPUTCMD_TICK,         // the script's frames stand still until the battle's tick reaches `tick`
    INPUTCMD_BREAK,        // a developer's shortcut: the battalion named `text` gives itself up
};

struct TInputCommand
{
    uint32_t frame = 0; // from 1, the script's frame whose input poll sees it (shot, units, buffers, quit: at its end)
    EInputCommand kind = INPUTCMD_QUIT;
    int key = 0;         // key index of the key-name table (down, up, key)
    int32_t x = 0;       // window pixels (move)
    int32_t y = 0;       //
    int32_t notches = 0; // wheel
    std::string text;    // typed text, element name, picture file, mode name or battalion name
    int32_t mode = -1;   // the screen's mode id (wait, until)
    uint32_t tick = 0;   // the battle's tick, from 1 (tick)
    uint32_t limit = 0;  // the most frames a wait holds, or a repeat's block plays (wait, tick, until)
    uint32_t line = 0;   // the script's line, from 1, for reports at run time; 0: not from a file
};

// Limits of the values a script may give.
inline constexpr int32_t kInputScriptMaxPixel = 32767;
inline constexpr int32_t kInputScriptMaxNotches = 100;
inline constexpr uint32_t kInputScriptMaxWaitFrames = 1000000;

// Reads a whole script: blank lines and `//` comments are skipped, frame numbers must not go
// back, nothing may follow the frame of a quit, and each `repeat` is closed by an `until` of a
// later frame, with neither another repeat nor a quit between them. True with every command in script order;
// false with "line N: what is wrong" and `out` left empty.
bool ReadInputScript(std::string_view text, std::vector<TInputCommand>& out, std::string& error);

// The program's one window and its message queue, on SDL2. SDL events become the window messages
// the program handles (activation, focus, keys, typed characters, mouse moves, close), in the
// order they happened, and keyboard and mouse events also feed the buffered input devices
// (InputDevices.h); code of the program can post messages of its own (quit, the socket
// notification). Typed text arrives as bytes of the Western code page (Windows-1252 layout) so
// 256-glyph fonts can show it; characters outside that page are dropped. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform
{
enum class EWindowMsg : uint32_t
{
    Activate,    // wparam 1 when the window became active, 0 when it stopped being active
    FocusGained, // the window has the keyboard
    FocusLost,   // the window lost the keyboard
    KeyDown,     // wparam: the key's EWindowKey code
    Char,        // wparam: one typed byte of the Western code page
    MouseMove,   // lparam: x in the low 16 bits, y in the high 16 bits (client pixels)
    Socket,      // wparam: socket; lparam: event in the low 16 bits, error in the high 16 bits
    Close,       // the user or the system asks the window to close
    Destroy,     // the window is going away
    Quit,        // posted quit request; nothing in the queue acts on it
};

struct TWindowMsg
{
    EWindowMsg kind = EWindowMsg::Quit;
    uint32_t wparam = 0;
    uint32_t lparam = 0;
};

// Key codes of KeyDown: letters and digits are their upper-case ASCII codes, the rest below.
enum EWindowKey : uint32_t
{
    WKEY_BACKSPACE = 8,
    WKEY_TAB = 9,
    WKEY_RETURN = 13,
    WKEY_SHIFT = 16,
    WKEY_CONTROL = 17,
    WKEY_ALT = 18,
    WKEY_PAUSE = 19,
    WKEY_ESCAPE = 27,
    WKEY_SPACE = 32,
    WKEY_PAGE_UP = 33,
    WKEY_PAGE_DOWN = 34,
    WKEY_END = 35,
    WKEY_HOME = 36,
    WKEY_LEFT = 37,
    WKEY_UP = 38,
    WKEY_RIGHT = 39,
    WKEY_DOWN = 40,
    WKEY_INSERT = 45,
    WKEY_DELETE = 46,
    WKEY_F1 = 112, // F1..F12 follow in order
};

// A rectangle of the desktop in screen pixels.
struct TDesktopRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Starts the video system and opens the window with its client area at (x, y), w by h pixels,
// able to carry an OpenGL context. The window lives until the process ends. Headless (see MessageBox.h): the window is
// hidden and, unless SDL_VIDEODRIVER names a driver, drawn offscreen. False with a reason on failure.
bool OpenMainWindow(const char* title, int32_t x, int32_t y, int32_t w, int32_t h, std::string* error);
// The native window (an SDL_Window*) for the render device; null when no window is open.
void* MainWindowHandle();
// Moves the window's client area to (x, y) and sizes it w by h.
void MoveMainWindow(int32_t x, int32_t y, int32_t w, int32_t h);
// The desktop area available to windows (without panels and docks) of the first display.
TDesktopRect DesktopWorkArea();

// Puts the mouse at a desktop point; nothing when headless.
void WarpMouseTo(int32_t x, int32_t y);
// Whether the system's mouse cursor is shown over the window, and hiding it.
bool IsSystemCursorShown();
void HideSystemCursor();
// Keeps the system's mouse pointer inside a rectangle of the window's client area (pixels);
// null lets it move freely again. Nothing without a window.
void ConfineMouse(const TDesktopRect* clientRect);

// Takes the next message: posted ones first, then those of pending SDL events. False when empty.
bool PeekWindowMessage(TWindowMsg& msg);
// Appends a message to the queue (the window procedure sees it at the next drain).
void PostWindowMessage(const TWindowMsg& msg);
// Posts the socket notification of the network connection.
void PostSocketNotification(uint32_t socket, uint16_t event, uint16_t error);

// UTF-8 text as bytes of the Western code page; malformed sequences and characters the page
// cannot show are dropped.
std::string Utf8ToWestern(std::string_view utf8);
} // namespace Platform

/*
 * Keeps one SDL window and a queue of window messages, both shared by all the functions here.
 * PeekWindowMessage pulls SDL events when the queue runs dry and passes each to Translate, which
 * feeds the input devices and then queues zero or more messages. Posted messages join the same
 * queue, so they are taken in order with translated ones. Video starts on demand, from opening the
 * window or from asking for the desktop area; the cursor functions merely test whether it is
 * running. Typed text passes through Utf8ToWestern on its way to the queue.
 */
#include "Platform/Window.h"

#include "Platform/InputFeed.h"
#include "Platform/MessageBox.h"

#include <SDL.h>

#include <deque>

namespace Platform
{
namespace
{
// Set once by OpenMainWindow and not cleared here; a null value makes the move, warp and confine
// functions do nothing.
SDL_Window* g_window = nullptr;
std::deque<TWindowMsg> g_queue;

// Code points of the Western code page's bytes 0x80..0x9F; 0 where the page has no character.
constexpr uint16_t kHighControlsPage[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte of a code point in the Western code page, or -1 when the page lacks it.
int WesternByte(uint32_t codePoint)
{
    // Outside 0x80..0x9F the page matches the first 256 code points, so the value is its own byte.
    // Code points 0x80..0x9F fall through to the table, match no entry and give -1.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    // The table index is the offset from 0x80: 0x20AC sits at index 0 and gives byte 0x80, 0x2122
    // at index 25 gives 0x99.
    for (int i = 0; i < 32; ++i)
        if (kHighControlsPage[i] != 0 && kHighControlsPage[i] == codePoint)
            return 0x80 + i;
    return -1;
}

// Returns 0 for a key without a code, which Translate takes as no message. Left and right
// modifiers share one code, as do both Enter keys.
uint32_t KeyCodeOf(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<uint32_t>('0' + (key - SDLK_0));
    // SDL numbers F1 to F12 consecutively, so the offset carries over: F5 gives 112 + 4 = 116.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return WKEY_F1 + static_cast<uint32_t>(key - SDLK_F1);
    switch (key)
    {
    case SDLK_BACKSPACE:
        return WKEY_BACKSPACE;
    case SDLK_TAB:
        return WKEY_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return WKEY_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return WKEY_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return WKEY_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return WKEY_ALT;
    case SDLK_PAUSE:
        return WKEY_PAUSE;
    case SDLK_ESCAPE:
        return WKEY_ESCAPE;
    case SDLK_SPACE:
        return WKEY_SPACE;
    case SDLK_PAGEUP:
        return WKEY_PAGE_UP;
    case SDLK_PAGEDOWN:
        return WKEY_PAGE_DOWN;
    case SDLK_END:
        return WKEY_END;
    case SDLK_HOME:
        return WKEY_HOME;
    case SDLK_LEFT:
        return WKEY_LEFT;
    case SDLK_UP:
        return WKEY_UP;
    case SDLK_RIGHT:
        return WKEY_RIGHT;
    case SDLK_DOWN:
        return WKEY_DOWN;
    case SDLK_INSERT:
        return WKEY_INSERT;
    case SDLK_DELETE:
        return WKEY_DELETE;
    default:
        return 0;
    }
}

// Starts SDL's video (and events) once; false with a reason when it cannot.
bool StartVideo(std::string* error)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        return true;
    // SDL reads the driver hint while video starts, so it must be set before SDL_InitSubSystem.
    if (IsHeadless())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return true;
    if (error)
        *error = std::string("the video system did not start: ") + SDL_GetError();
    return false;
}

// Each half keeps the low 16 bits in two's complement: (-1, 5) packs to 0x0005FFFF. A reader that
// expects negative coordinates must sign-extend each half.
uint32_t PackLowHigh(int32_t low, int32_t high)
{
    return (static_cast<uint32_t>(low) & 0xFFFFu) | ((static_cast<uint32_t>(high) & 0xFFFFu) << 16);
}

// Hands keyboard and mouse events to the input devices, then appends the messages the event
// stands for (none for events the program ignores).
void Translate(const SDL_Event& event)
{
    // Runs before the switch, so events that yield no message, such as key releases, are still
    // offered to the devices.
    FeedInputDevices(event);
    switch (event.type)
    {
    case SDL_QUIT:
        g_queue.push_back({EWindowMsg::Close});
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            g_queue.push_back({EWindowMsg::Activate, 1});
            g_queue.push_back({EWindowMsg::FocusGained});
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            g_queue.push_back({EWindowMsg::Activate, 0});
            g_queue.push_back({EWindowMsg::FocusLost});
            break;
        case SDL_WINDOWEVENT_CLOSE:
            g_queue.push_back({EWindowMsg::Close});
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        // Held keys repeat as further SDL_KEYDOWN events, and each repeat queues another KeyDown
        // because the repeat flag is not tested.
        if (uint32_t code = KeyCodeOf(event.key.keysym.sym))
            g_queue.push_back({EWindowMsg::KeyDown, code});
        break;
    case SDL_TEXTINPUT:
        // One text event can hold several characters and gives one Char per converted byte, or
        // none when the page lacks them all.
        for (unsigned char c : Utf8ToWestern(event.text.text))
            g_queue.push_back({EWindowMsg::Char, c});
        break;
    case SDL_MOUSEMOTION:
        g_queue.push_back({EWindowMsg::MouseMove, 0, PackLowHigh(event.motion.x, event.motion.y)});
        break;
    default:
        break;
    }
}
} // namespace

bool OpenMainWindow(const char* title, int32_t x, int32_t y, int32_t w, int32_t h, std::string* error)
{
    if (g_window)
        return true;
    if (!StartVideo(error))
        return false;
    // The OpenGL flag has to be given at creation for a GL context to be made on the window later.
    Uint32 flags = SDL_WINDOW_OPENGL | (IsHeadless() ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    g_window = SDL_CreateWindow(title, x, y, w, h, flags);
    if (!g_window)
    {
        if (error)
            *error = std::string("the window could not be created: ") + SDL_GetError();
        return false;
    }
    // Turns on the SDL_TEXTINPUT events that Char messages are made from.
    SDL_StartTextInput();
    return true;
}

void* MainWindowHandle()
{
    return g_window;
}

void MoveMainWindow(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!g_window)
        return;
    SDL_SetWindowSize(g_window, w, h);
    SDL_SetWindowPosition(g_window, x, y);
}

TDesktopRect DesktopWorkArea()
{
    SDL_Rect area{};
    // May be the call that starts video, before any window exists. On failure the result is an
    // all-zero rectangle, so callers should check for a zero width or height.
    if (!StartVideo(nullptr) || SDL_GetDisplayUsableBounds(0, &area) != 0)
        return {};
    return {area.x, area.y, area.w, area.h};
}

void WarpMouseTo(int32_t x, int32_t y)
{
    if (g_window && !IsHeadless())
        SDL_WarpMouseGlobal(x, y);
}

bool IsSystemCursorShown()
{
    // SDL_QUERY reads the cursor state without changing it; before video starts the answer is
    // false.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void HideSystemCursor()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
        SDL_ShowCursor(SDL_DISABLE);
}

void ConfineMouse(const TDesktopRect* clientRect)
{
    if (!g_window)
        return;
    if (!clientRect)
    {
        SDL_SetWindowMouseRect(g_window, nullptr);
        return;
    }
    const SDL_Rect rect{clientRect->x, clientRect->y, clientRect->width, clientRect->height};
    SDL_SetWindowMouseRect(g_window, &rect);
}

bool PeekWindowMessage(TWindowMsg& msg)
{
    // Without SDL's event system, posted messages can still be taken.
    if (g_queue.empty() && SDL_WasInit(SDL_INIT_EVENTS) != 0)
    {
        SDL_Event event;
        // Events that yield no message are skipped until one does; the rest stay in SDL's own
        // queue. A message posted meanwhile therefore comes ahead of them.
        while (g_queue.empty() && SDL_PollEvent(&event))
            Translate(event);
    }
    if (g_queue.empty())
        return false;
    msg = g_queue.front();
    g_queue.pop_front();
    return true;
}

void PostWindowMessage(const TWindowMsg& msg)
{
    g_queue.push_back(msg);
}

void PostSocketNotification(uint32_t socket, uint16_t event, uint16_t error)
{
    PostWindowMessage({EWindowMsg::Socket, socket, PackLowHigh(event, error)});
}

std::string Utf8ToWestern(std::string_view utf8)
{
    std::string out;
    size_t i = 0;
    while (i < utf8.size())
    {
        const uint8_t lead = static_cast<uint8_t>(utf8[i]);
        // The lead byte's high bits give the sequence length; continuation bytes (0x80..0xBF) and
        // 0xF8 upwards give 0. The length test that follows keeps the reads of later bytes inside
        // the text.
        size_t length = lead < 0x80             ? 1
                        : (lead & 0xE0) == 0xC0 ? 2
                        : (lead & 0xF0) == 0xE0 ? 3
                        : (lead & 0xF8) == 0xF0 ? 4
                                                : 0;
        if (length == 0 || i + length > utf8.size())
        {
            ++i; // a stray or cut byte
            continue;
        }
        // The shifted mask strips the length bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. For E2
        // 82 AC the lead leaves 2, then 0x82, then 0x20AC, which WesternByte turns into 0x80.
        uint32_t codePoint = length == 1 ? lead : lead & (0x7Fu >> length);
        bool wellFormed = true;
        for (size_t k = 1; k < length; ++k)
        {
            const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
            {
                wellFormed = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        // Smallest code point that needs each length, indexed by length. Anything lower is an
        // overlong form: C0 80 decodes to 0, below 0x80, and is rejected, as are surrogates and
        // values past 0x10FFFF.
        constexpr uint32_t kShortest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!wellFormed || codePoint < kShortest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        {
            // Skips just the lead byte, so a good character right behind it survives: C3 41 loses
            // C3 and keeps the A.
            ++i;
            continue;
        }
        i += length;
        if (int byte = WesternByte(codePoint); byte >= 0)
            out.push_back(static_cast<char>(byte));
    }
    return out;
}
} // namespace Platform

// Leak checks of sanitizer builds: the window and the video system live until the process ends,
// so the system libraries under them (D-Bus, the X client) still hold their allocations then.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\nleak:libX11.so\n";
}

extern "C" const char* __lsan_default_options()
{
    // Keeps the leak checker from listing the suppressions it matched at exit.
    return "print_suppressions=0";
}

// The leak checker of older sanitizer runtimes walks a broken list of the GL driver's thread
// storage and crashes at exit; leaving that storage alone keeps the check itself working.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}

/*
 * Turns SDL events into buffered items for keyboard and mouse devices, and builds synthetic events
 * that take the same path. FeedInputDevices translates an event into offset and data, FeedAll
 * stamps it and offers it to each registered device of that kind, and an acquired device queues it
 * until its owner calls Read. The Push functions only fill SDL's queue, so devices see their
 * events once the pump hands them to FeedInputDevices. The device list, pointer position and time
 * source are globals without a lock, so all calls belong on one thread.
 */
#include "Platform/InputDevices.h"

#include "Platform/InputFeed.h"
#include "Platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

namespace Platform
{
namespace
{
struct TScancodeKey
{
    SDL_Scancode scancode;
    EKeyCode key;
};

// SDL scancodes of our keys. A key may have several scancodes (the first one is what synthetic
// input uses); keys the system cannot report (KC_AX_KEY and a few national keys) have none.
constexpr TScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_A, KC_A},
    {SDL_SCANCODE_B, KC_B},
    {SDL_SCANCODE_C, KC_C},
    {SDL_SCANCODE_D, KC_D},
    {SDL_SCANCODE_E, KC_E},
    {SDL_SCANCODE_F, KC_F},
    {SDL_SCANCODE_G, KC_G},
    {SDL_SCANCODE_H, KC_H},
    {SDL_SCANCODE_I, KC_I},
    {SDL_SCANCODE_J, KC_J},
    {SDL_SCANCODE_K, KC_K},
    {SDL_SCANCODE_L, KC_L},
    {SDL_SCANCODE_M, KC_M},
    {SDL_SCANCODE_N, KC_N},
    {SDL_SCANCODE_O, KC_O},
    {SDL_SCANCODE_P, KC_P},
    {SDL_SCANCODE_Q, KC_Q},
    {SDL_SCANCODE_R, KC_R},
    {SDL_SCANCODE_S, KC_S},
    {SDL_SCANCODE_T, KC_T},
    {SDL_SCANCODE_U, KC_U},
    {SDL_SCANCODE_V, KC_V},
    {SDL_SCANCODE_W, KC_W},
    {SDL_SCANCODE_X, KC_X},
    {SDL_SCANCODE_Y, KC_Y},
    {SDL_SCANCODE_Z, KC_Z},
    {SDL_SCANCODE_0, KC_DIGIT_0},
    {SDL_SCANCODE_1, KC_DIGIT_1},
    {SDL_SCANCODE_2, KC_DIGIT_2},
    {SDL_SCANCODE_3, KC_DIGIT_3},
    {SDL_SCANCODE_4, KC_DIGIT_4},
    {SDL_SCANCODE_5, KC_DIGIT_5},
    {SDL_SCANCODE_6, KC_DIGIT_6},
    {SDL_SCANCODE_7, KC_DIGIT_7},
    {SDL_SCANCODE_8, KC_DIGIT_8},
    {SDL_SCANCODE_9, KC_DIGIT_9},
    {SDL_SCANCODE_F1, KC_FN_1},
    {SDL_SCANCODE_F2, KC_FN_2},
    {SDL_SCANCODE_F3, KC_FN_3},
    {SDL_SCANCODE_F4, KC_FN_4},
    {SDL_SCANCODE_F5, KC_FN_5},
    {SDL_SCANCODE_F6, KC_FN_6},
    {SDL_SCANCODE_F7, KC_FN_7},
    {SDL_SCANCODE_F8, KC_FN_8},
    {SDL_SCANCODE_F9, KC_FN_9},
    {SDL_SCANCODE_F10, KC_FN_10},
    {SDL_SCANCODE_F11, KC_FN_11},
    {SDL_SCANCODE_F12, KC_FN_12},
    {SDL_SCANCODE_F13, KC_FN_13},
    {SDL_SCANCODE_F14, KC_FN_14},
    {SDL_SCANCODE_F15, KC_FN_15},
    {SDL_SCANCODE_ESCAPE, KC_ESC},
    {SDL_SCANCODE_BACKSPACE, KC_BACKSPACE},
    {SDL_SCANCODE_TAB, KC_TAB},
    {SDL_SCANCODE_RETURN, KC_ENTER},
    {SDL_SCANCODE_SPACE, KC_SPACEBAR},
    {SDL_SCANCODE_INSERT, KC_INSERT},
    {SDL_SCANCODE_DELETE, KC_DELETE},
    {SDL_SCANCODE_HOME, KC_HOME},
    {SDL_SCANCODE_END, KC_END},
    {SDL_SCANCODE_PAGEUP, KC_PAGE_UP},
    {SDL_SCANCODE_PAGEDOWN, KC_PAGE_DOWN},
    {SDL_SCANCODE_LEFT, KC_ARROW_LEFT},
    {SDL_SCANCODE_RIGHT, KC_ARROW_RIGHT},
    {SDL_SCANCODE_UP, KC_ARROW_UP},
    {SDL_SCANCODE_DOWN, KC_ARROW_DOWN},
    {SDL_SCANCODE_PRINTSCREEN, KC_PRINT_SCREEN},
    {SDL_SCANCODE_SYSREQ, KC_PRINT_SCREEN},
    {SDL_SCANCODE_SCROLLLOCK, KC_SCROLL_LOCK},
    {SDL_SCANCODE_PAUSE, KC_PAUSE_BREAK},
    {SDL_SCANCODE_CAPSLOCK, KC_CAPS_LOCK},
    {SDL_SCANCODE_NUMLOCKCLEAR, KC_NUM_LOCK},
    {SDL_SCANCODE_APPLICATION, KC_MENU},
    {SDL_SCANCODE_LSHIFT, KC_SHIFT_LEFT},
    {SDL_SCANCODE_RSHIFT, KC_SHIFT_RIGHT},
    {SDL_SCANCODE_LCTRL, KC_CTRL_LEFT},
    {SDL_SCANCODE_RCTRL, KC_CTRL_RIGHT},
    {SDL_SCANCODE_LALT, KC_ALT_LEFT},
    {SDL_SCANCODE_RALT, KC_ALT_RIGHT},
    {SDL_SCANCODE_LGUI, KC_SYSTEM_LEFT},
    {SDL_SCANCODE_RGUI, KC_SYSTEM_RIGHT},
    {SDL_SCANCODE_MINUS, KC_MINUS_SIGN},
    {SDL_SCANCODE_EQUALS, KC_EQUAL_SIGN},
    {SDL_SCANCODE_LEFTBRACKET, KC_BRACKET_OPEN},
    {SDL_SCANCODE_RIGHTBRACKET, KC_BRACKET_CLOSE},
    {SDL_SCANCODE_BACKSLASH, KC_BACK_SLASH},
    {SDL_SCANCODE_NONUSHASH, KC_BACK_SLASH},
    {SDL_SCANCODE_SEMICOLON, KC_SEMICOLON_KEY},
    {SDL_SCANCODE_APOSTROPHE, KC_QUOTE},
    {SDL_SCANCODE_GRAVE, KC_BACKQUOTE},
    {SDL_SCANCODE_COMMA, KC_COMMA_KEY},
    {SDL_SCANCODE_PERIOD, KC_FULL_STOP},
    {SDL_SCANCODE_SLASH, KC_FORWARD_SLASH},
    {SDL_SCANCODE_NONUSBACKSLASH, KC_EXTRA_BACK_SLASH},
    {SDL_SCANCODE_KP_0, KC_PAD_0},
    {SDL_SCANCODE_KP_1, KC_PAD_1},
    {SDL_SCANCODE_KP_2, KC_PAD_2},
    {SDL_SCANCODE_KP_3, KC_PAD_3},
    {SDL_SCANCODE_KP_4, KC_PAD_4},
    {SDL_SCANCODE_KP_5, KC_PAD_5},
    {SDL_SCANCODE_KP_6, KC_PAD_6},
    {SDL_SCANCODE_KP_7, KC_PAD_7},
    {SDL_SCANCODE_KP_8, KC_PAD_8},
    {SDL_SCANCODE_KP_9, KC_PAD_9},
    {SDL_SCANCODE_KP_PLUS, KC_PAD_PLUS},
    {SDL_SCANCODE_KP_MINUS, KC_PAD_MINUS},
    {SDL_SCANCODE_KP_MULTIPLY, KC_PAD_TIMES},
    {SDL_SCANCODE_KP_DIVIDE, KC_PAD_DIVIDE},
    {SDL_SCANCODE_KP_PERIOD, KC_PAD_POINT},
    {SDL_SCANCODE_KP_ENTER, KC_PAD_ENTER},
    {SDL_SCANCODE_KP_EQUALS, KC_PAD_EQUALS},
    {SDL_SCANCODE_KP_COMMA, KC_PAD_COMMA},
    {SDL_SCANCODE_INTERNATIONAL1, KC_NATIONAL_SLASH},
    {SDL_SCANCODE_INTERNATIONAL2, KC_KANA_KEY},
    {SDL_SCANCODE_LANG2, KC_KANJI_KEY},
    {SDL_SCANCODE_INTERNATIONAL4, KC_CONVERT_KEY},
    {SDL_SCANCODE_INTERNATIONAL5, KC_NOCONVERT_KEY},
    {SDL_SCANCODE_INTERNATIONAL3, KC_YEN_KEY},
    {SDL_SCANCODE_KP_AT, KC_AT_SIGN},
    {SDL_SCANCODE_KP_COLON, KC_COLON_KEY},
    {SDL_SCANCODE_STOP, KC_STOP_KEY},
    {SDL_SCANCODE_POWER, KC_POWER_KEY},
    {SDL_SCANCODE_SLEEP, KC_SLEEP_KEY},
    {SDL_SCANCODE_AUDIOMUTE, KC_MUTE_KEY},
    {SDL_SCANCODE_MUTE, KC_MUTE_KEY},
    {SDL_SCANCODE_VOLUMEDOWN, KC_VOLUME_DOWN},
    {SDL_SCANCODE_VOLUMEUP, KC_VOLUME_UP},
    {SDL_SCANCODE_AUDIOPLAY, KC_TRACK_PLAY_PAUSE},
    {SDL_SCANCODE_AUDIOSTOP, KC_TRACK_STOP},
    {SDL_SCANCODE_AUDIONEXT, KC_TRACK_NEXT},
    {SDL_SCANCODE_AUDIOPREV, KC_TRACK_PREVIOUS},
    {SDL_SCANCODE_MEDIASELECT, KC_MEDIA_SELECT},
    {SDL_SCANCODE_MAIL, KC_APP_MAIL},
    {SDL_SCANCODE_CALCULATOR, KC_APP_CALCULATOR},
    {SDL_SCANCODE_COMPUTER, KC_APP_COMPUTER},
    {SDL_SCANCODE_AC_BACK, KC_WEB_BACK},
    {SDL_SCANCODE_AC_FORWARD, KC_WEB_FORWARD},
    {SDL_SCANCODE_AC_HOME, KC_WEB_HOME},
    {SDL_SCANCODE_AC_REFRESH, KC_WEB_REFRESH},
    {SDL_SCANCODE_AC_STOP, KC_WEB_STOP},
    {SDL_SCANCODE_AC_SEARCH, KC_WEB_SEARCH},
    {SDL_SCANCODE_AC_BOOKMARKS, KC_WEB_FAVOURITES},
};

// Scans the table from the start; a scancode without an entry gives KC_NONE, for which
// FeedInputDevices makes no item.
EKeyCode KeyOfScancode(SDL_Scancode scancode)
{
    for (const TScancodeKey& entry : kScancodeKeys)
        if (entry.scancode == scancode)
            return entry.key;
    return KC_NONE;
}

// Returns the first entry for the key, so table order matters where scancodes share one:
// KC_MUTE_KEY gives SDL_SCANCODE_AUDIOMUTE, not SDL_SCANCODE_MUTE, because that line comes first.
SDL_Scancode ScancodeOfKey(EKeyCode key)
{
    for (const TScancodeKey& entry : kScancodeKeys)
        if (entry.key == key)
            return entry.scancode;
    return SDL_SCANCODE_UNKNOWN;
}

// A device fed by the pump. Every live one is in g_devices so the pump reaches it.
class CEventInputDevice;
// These pointers own nothing: the constructor adds a device and the destructor takes it out, so no
// entry outlives its device.
std::vector<CEventInputDevice*> g_devices;

// Two flags give three states: acquired, lost (the focus went while acquired) and released. Items
// are held only while acquired, because Feed refuses them otherwise and Drop empties the buffer on
// the way out.
class CEventInputDevice final : public IInputDevice
{
public:
    CEventInputDevice(EInputDeviceKind kind, uint32_t bufferSize) : m_kind(kind), m_capacity(bufferSize)
    {
        g_devices.push_back(this);
    }

    ~CEventInputDevice() override
    {
        // Comes first so that a mouse still holding the window grab lets it go before the device
        // disappears.
        Unacquire();
        g_devices.erase(std::find(g_devices.begin(), g_devices.end(), this));
    }

    EInputDeviceKind Kind() const { return m_kind; }

    EInputResult SetCooperativeLevel(bool exclusive) override
    {
        // A keyboard ignores the request yet still reports Ok. The flag is only stored here and
        // reaches the window through Acquire, so an acquired mouse keeps its present grab until
        // Acquire is called again.
        m_exclusive = exclusive && m_kind == EInputDeviceKind::Mouse;
        return EInputResult::Ok;
    }

    EInputResult Acquire() override
    {
        // Only a real change of state empties the buffer; a repeated Acquire keeps the items still
        // waiting and just applies the exclusive flag again.
        if (!m_acquired)
            m_items.clear();
        m_acquired = true;
        m_lost = false;
        SetGrab(m_exclusive);
        return EInputResult::Ok;
    }

    EInputResult Unacquire() override
    {
        // Passing false also clears an earlier loss, so reads now report NotAcquired instead of
        // InputLost.
        Drop(false);
        return EInputResult::Ok;
    }

    EInputResult Poll() override { return State(); }

    EInputResult Read(TInputItem* items, uint32_t capacity, uint32_t& count) override
    {
        // Set before the state check, so a caller that gets an error also sees a count of 0.
        count = 0;
        const EInputResult state = State();
        if (state != EInputResult::Ok)
            return state;
        // Items that do not fit stay for the next call, and an empty buffer is Ok with a count of
        // 0. With 5 items waiting and a capacity of 3, successive calls give 3, 2 and 0.
        while (count < capacity && !m_items.empty())
        {
            items[count++] = m_items.front();
            m_items.pop_front();
        }
        return EInputResult::Ok;
    }

    EInputResult Flush() override
    {
        const EInputResult state = State();
        if (state == EInputResult::Ok)
            m_items.clear();
        return state;
    }

    uint32_t WheelGranularity() const override
    {
        return m_kind == EInputDeviceKind::Mouse ? static_cast<uint32_t>(kWheelNotchDelta) : 0;
    }

    // Keeps an item while acquired and there is room; the rest is dropped.
    void Feed(uint32_t offset, uint32_t data, uint32_t timeMs)
    {
        // The sequence number advances only for a stored item, so items dropped by a full buffer
        // leave no gap in it. Neither Acquire nor Flush resets it, so numbering runs on across
        // acquisitions.
        if (m_acquired && m_items.size() < m_capacity)
            m_items.push_back({offset, data, timeMs, m_sequence++});
    }

    // The window lost the focus: reads report the input lost until the next acquisition.
    void OnFocusLost()
    {
        // A device its owner has already released is left alone and goes on reporting NotAcquired.
        if (m_acquired)
            Drop(true);
    }

private:
    EInputResult State() const
    {
        if (m_acquired)
            return EInputResult::Ok;
        return m_lost ? EInputResult::InputLost : EInputResult::NotAcquired;
    }

    void Drop(bool lost)
    {
        // Only an acquired device lets go of the grab, so dropping an idle mouse device does not
        // undo the grab another one holds on the same window.
        if (m_acquired)
            SetGrab(false);
        m_acquired = false;
        m_lost = lost;
        m_items.clear();
    }

    void SetGrab(bool on) const
    {
        // The grab belongs to the one main window. Without this test, acquiring a keyboard would
        // pass false and free the pointer that an exclusive mouse keeps inside.
        if (m_kind != EInputDeviceKind::Mouse)
            return;
        if (SDL_Window* window = static_cast<SDL_Window*>(MainWindowHandle()))
            SDL_SetWindowGrab(window, on ? SDL_TRUE : SDL_FALSE);
    }

    EInputDeviceKind m_kind;
    // The most items m_items may hold; CreateInputDevice refuses 0.
    uint32_t m_capacity;
    std::deque<TInputItem> m_items;
    uint32_t m_sequence = 0;
    bool m_acquired = false;
    bool m_lost = false;
    bool m_exclusive = false;
};

// When set, its value replaces the event's own time stamp in FeedAll.
uint32_t (*g_inputTimeSource)() = nullptr;

void FeedAll(EInputDeviceKind kind, uint32_t offset, uint32_t data, uint32_t timeMs)
{
    // Read once, ahead of the loop, so that every device of the kind gets the same stamp for this
    // item.
    if (g_inputTimeSource)
        timeMs = g_inputTimeSource();
    for (CEventInputDevice* device : g_devices)
        if (device->Kind() == kind)
            device->Feed(offset, data, timeMs);
}

// The offset of an SDL mouse button: left, right, middle, then the side buttons; ~0u beyond.
uint32_t ButtonOffset(uint8_t sdlButton)
{
    // SDL numbers the buttons left 1, middle 2, right 3, so the last two trade places here; from 4
    // on the orders agree. Button 4 gives 8 + 4 - 1 = 11, button 8 gives 15, and button 9 is past
    // kMouseButtons.
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return MOUSE_OFFSET_BUTTON_1;
    case SDL_BUTTON_RIGHT:
        return MOUSE_OFFSET_BUTTON_1 + 1;
    case SDL_BUTTON_MIDDLE:
        return MOUSE_OFFSET_BUTTON_1 + 2;
    default:
        return sdlButton >= 4 && sdlButton <= kMouseButtons ? MOUSE_OFFSET_BUTTON_1 + sdlButton - 1 : ~0u;
    }
}

// The inverse of ButtonOffset, counted from 0: index 1 gives SDL_BUTTON_RIGHT and index 3 gives 3
// + 1 = 4. PushSyntheticMouseButton checks the range first, so the narrowing to uint8_t loses
// nothing.
uint8_t SdlButtonOf(uint32_t button)
{
    constexpr uint8_t kFirstThree[3] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
    return button < 3 ? kFirstThree[button] : static_cast<uint8_t>(button + 1);
}

bool EventsRunning()
{
    return SDL_WasInit(SDL_INIT_EVENTS) != 0;
}

uint32_t MainWindowId()
{
    SDL_Window* window = static_cast<SDL_Window*>(MainWindowHandle());
    // SDL gives no window the id 0, so it can stand for having no main window.
    return window ? SDL_GetWindowID(window) : 0;
}

bool Push(SDL_Event& event)
{
    // SDL_PushEvent returns 1 for a queued event, 0 when an event filter refused it and a negative
    // number on error; the last two both count as failure.
    return EventsRunning() && SDL_PushEvent(&event) == 1;
}

// Where the pointer is as far as the window's events told: the last motion the pump or synthetic
// input saw, else SDL's own idea of it. Pushed events never move SDL's pointer, so synthetic
// motion is counted from here.
struct TPointer
{
    bool known = false;
    int32_t x = 0;
    int32_t y = 0;
};
TPointer g_pointer;

void PointerPosition(int32_t& x, int32_t& y)
{
    x = g_pointer.x;
    y = g_pointer.y;
    // Asked only until the first motion is recorded. With no motion seen and no event system the
    // position stays (0, 0).
    if (!g_pointer.known && EventsRunning())
        SDL_GetMouseState(&x, &y);
}

bool PushMotion(int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = MainWindowId();
    event.motion.x = x;
    event.motion.y = y;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    if (!Push(event))
        return false;
    // Recorded at once, not when the pump takes the event, so that moves queued in a row count
    // from one another: from (10, 10), moves to (15, 12) and then (20, 12) carry (5, 2) and (5,
    // 0). A failed push leaves the old position.
    g_pointer = {true, x, y};
    return true;
}

// The length of the longest start of `text` that fits `room` bytes without cutting a character.
size_t WholeCharacters(const char* text, size_t length, size_t room)
{
    if (length <= room)
        return length;
    size_t cut = room;
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so the cut moves back until it
    // stands on a first byte. With room 31 and a two-byte character at 30 and 31, it ends at 30.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    // Text made of continuation bytes alone would give 0, and the loop in PushSyntheticText would
    // never advance; it is cut at the full room instead.
    return cut > 0 ? cut : room;
}
} // namespace

std::unique_ptr<IInputDevice> CreateInputDevice(EInputDeviceKind kind, uint32_t bufferSize, std::string* error)
{
    if (!EventsRunning())
    {
        if (error)
            *error = "the input system does not run (no window is open)";
        return nullptr;
    }
    // With no room, Feed would drop every item and the device would look silent, so this is
    // refused as an error.
    if (bufferSize == 0)
    {
        if (error)
            *error = "an input device needs room for at least one item";
        return nullptr;
    }
    return std::make_unique<CEventInputDevice>(kind, bufferSize);
}

void SetInputTimeSource(uint32_t (*source)())
{
    // Applies from the next item on; items already buffered keep their stamps.
    g_inputTimeSource = source;
}

void FeedInputDevices(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Auto-repeat is left out, so a held key gives one item with kItemPressedBit and, on
        // release, one with data 0.
        if (event.key.repeat == 0)
            if (EKeyCode key = KeyOfScancode(event.key.keysym.scancode); key != KC_NONE)
                FeedAll(EInputDeviceKind::Keyboard, key, event.type == SDL_KEYDOWN ? kItemPressedBit : 0,
                        event.key.timestamp);
        break;
    case SDL_MOUSEMOTION:
        // Kept up to date even when no mouse device exists, because PointerPosition relies on it
        // for synthetic input.
        g_pointer = {true, event.motion.x, event.motion.y};
        // A diagonal move becomes two items, X before Y, and an axis that did not move gives none.
        // Negative deltas keep their bits in the unsigned data: -3 is stored as 0xFFFFFFFD and
        // must be read as signed.
        if (event.motion.xrel != 0)
            FeedAll(EInputDeviceKind::Mouse, MOUSE_OFFSET_X, static_cast<uint32_t>(event.motion.xrel),
                    event.motion.timestamp);
        if (event.motion.yrel != 0)
            FeedAll(EInputDeviceKind::Mouse, MOUSE_OFFSET_Y, static_cast<uint32_t>(event.motion.yrel),
                    event.motion.timestamp);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (uint32_t offset = ButtonOffset(event.button.button); offset != ~0u)
            FeedAll(EInputDeviceKind::Mouse, offset, event.type == SDL_MOUSEBUTTONDOWN ? kItemPressedBit : 0,
                    event.button.timestamp);
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.y != 0)
        {
            // SDL reports a flipped wheel with its sign reversed, so it is negated back: a flipped
            // y of -1 becomes 1 notch and data 120. Sideways scrolling makes no item.
            const int32_t notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            FeedAll(EInputDeviceKind::Mouse, MOUSE_OFFSET_WHEEL, static_cast<uint32_t>(notches * kWheelNotchDelta),
                    event.wheel.timestamp);
        }
        break;
    case SDL_WINDOWEVENT:
        // Keyboard and mouse devices are told alike. Gaining the focus has no counterpart here, so
        // the owner must call Acquire again to go on reading.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            for (CEventInputDevice* device : g_devices)
                device->OnFocusLost();
        break;
    default:
        break;
    }
}

bool PushSyntheticKey(EKeyCode key, bool down)
{
    const SDL_Scancode scancode = ScancodeOfKey(key);
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return false;
    // Zeroed, so repeat is 0 and the press passes the auto-repeat test in FeedInputDevices.
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = MainWindowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    // The symbol comes from SDL's current key layout, so it is looked up only while events run;
    // otherwise Push refuses the event anyway.
    event.key.keysym.sym = EventsRunning() ? SDL_GetKeyFromScancode(scancode) : SDLK_UNKNOWN;
    return Push(event);
}

bool PushSyntheticMouseButton(uint32_t button, bool down)
{
    if (button >= kMouseButtons)
        return false;
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = MainWindowId();
    event.button.button = SdlButtonOf(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // The click carries the last known position, so one queued right after
    // PushSyntheticMouseMoveTo lands on that move's target.
    PointerPosition(event.button.x, event.button.y);
    return Push(event);
}

bool PushSyntheticMouseMove(int32_t dx, int32_t dy)
{
    int32_t x = 0, y = 0;
    if (EventsRunning())
        SDL_GetMouseState(&x, &y);
    return PushMotion(x + dx, y + dy, dx, dy);
}

// Moving to where the pointer already is still queues an event, but its deltas are 0 and the
// devices get no item from it.
bool PushSyntheticMouseMoveTo(int32_t x, int32_t y)
{
    int32_t fromX = 0, fromY = 0;
    PointerPosition(fromX, fromY);
    return PushMotion(x, y, x - fromX, y - fromY);
}

bool PushSyntheticWheel(int32_t notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = MainWindowId();
    event.wheel.y = notches;
    // Marked as normal so that FeedInputDevices keeps the sign: -2 notches arrive as -240.
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(event);
}

bool PushSyntheticText(const char* utf8)
{
    const char* rest = utf8 ? utf8 : "";
    size_t length = std::strlen(rest);
    // The body runs at least once, so null or empty text still queues one event with an empty
    // string.
    do
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = MainWindowId();
        // One byte is held back for the closing zero, which the zeroed event already holds. SDL
        // 2's text field has 32 bytes, so 40 ASCII characters go as 31 and then 9.
        const size_t part = WholeCharacters(rest, length, sizeof(event.text.text) - 1);
        std::memcpy(event.text.text, rest, part);
        // Parts queued before a failure stay in the queue, so false can still mean that the start
        // of the text arrives.
        if (!Push(event))
            return false;
        rest += part;
        length -= part;
    } while (length > 0);
    return true;
}

bool HasSyntheticKey(EKeyCode key)
{
    return ScancodeOfKey(key) != SDL_SCANCODE_UNKNOWN;
}

bool PushSyntheticFocus(bool gained)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = MainWindowId();
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return Push(event);
}
} // namespace Platform

/*
 * Turns buffered keyboard and mouse items into key states, mouse deltas and a queue of events that
 * lasts until the next poll. Poll clears what the last one reported, reads the keyboard, then the
 * mouse if it is being read, and at last derives the modifier mask. Both devices share one key
 * table, so buttons and keys go through the same Press. A device that reports failure is dropped
 * by Check, and input goes on without it. CreateDevices has to run before Poll can read anything.
 */
#include "Input/InputManager.h"

#include "Base/Setup.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

CInputManager* g_pInputMgr = nullptr;

namespace
{
using Platform::EInputDeviceKind;
using Platform::EInputResult;
using Platform::TInputItem;

constexpr float kDefaultMouseSpeed = 1.55f;

// Poll indexes m_keys with these without a range check, so each of the names must be in the key
// table.
const int kKeyLShift = FindKeyIndexByName("LSHIFT");
const int kKeyRShift = FindKeyIndexByName("RSHIFT");
const int kKeyLControl = FindKeyIndexByName("LCONTROL");
const int kKeyRControl = FindKeyIndexByName("RCONTROL");
const int kKeyLAlt = FindKeyIndexByName("LALT");

// Clamps to the 32-bit range, so long sums stop at the limits instead of overflowing.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A mouse delta in full screen, scaled by the player's mouse speed and truncated.
int32_t ScaledDelta(int32_t delta, float speed)
{
    const double scaled = static_cast<double>(delta) * static_cast<double>(speed);
    // Only a NaN differs from itself; it counts as no motion, since converting it to an integer is
    // undefined.
    if (!(scaled == scaled))
        return 0;
    // Clamped before the cast, as converting an out-of-range double is undefined. The cast drops
    // the fraction: 3 at speed 1.55 is 4.65 and gives 4, and -3 gives -4.
    return Saturate(static_cast<int64_t>(std::clamp(scaled, -2147483648.0, 2147483647.0)));
}

const char* RawTypeName(uint32_t type)
{
    constexpr const char* kNames[] = {"down", "up", "stroke", "text", "mouse moved", "wheel", "double click"};
    return type < std::size(kNames) ? kNames[type] : "?";
}
} // namespace

CInputManager::CInputManager(TDeviceFactory factory, TReporter reporter)
    : m_factory(factory ? std::move(factory) : TDeviceFactory(Platform::CreateInputDevice)),
      m_reporter(
          reporter
              ? std::move(reporter)
              : TReporter([](std::string_view text)
                          { std::fprintf(stderr, "Velmarra: %.*s\n", static_cast<int>(text.size()), text.data()); }))
{
    // One buffer serves both devices in turn, so it takes the larger of the two capacities.
    m_items.resize(std::max(kKeyboardBufferItems, kMouseBufferItems));
    BuildKeyMaps();
}

CInputManager::~CInputManager()
{
    Release();
}

void CInputManager::BuildKeyMaps()
{
    // -1 marks an offset that belongs to no key; items with such offsets are ignored.
    std::fill(std::begin(m_keyboardMap), std::end(m_keyboardMap), -1);
    std::fill(std::begin(m_mouseMap), std::end(m_mouseMap), -1);
    for (int row = 0; row < kKeyboardRows; ++row)
        m_keyboardMap[KeyNameRow(row).code & 0xFF] = row;
    for (int row = KEY_BUTTON_1; row <= KEY_BUTTON_8; ++row)
        m_mouseMap[KeyNameRow(row).code & 0xFF] = row;
}

void CInputManager::ClearKeyStates()
{
    for (TKeyState& key : m_keys)
        key = {};
    m_pressedCount = 0;
}

int CInputManager::CreateDevices(bool fullScreen, std::string& reason)
{
    ClearKeyStates();
    BuildKeyMaps();
    m_fullScreen = fullScreen;
    m_keyboard.reset();
    m_mouse.reset();
    reason.clear();

    std::string error;
    m_keyboard = m_factory(EInputDeviceKind::Keyboard, kKeyboardBufferItems, &error);
    if (!m_keyboard)
        reason = "the keyboard cannot be used (" + error + ")";
    else
        Check(m_keyboard, "keyboard", m_keyboard->SetCooperativeLevel(false), "setting its cooperative level");

    error.clear();
    m_mouse = m_factory(EInputDeviceKind::Mouse, kMouseBufferItems, &error);
    if (!m_mouse)
        reason += (reason.empty() ? "" : "; ") + std::string("the mouse cannot be used (") + error + ")";
    else
        Check(m_mouse, "mouse", m_mouse->SetCooperativeLevel(fullScreen), "setting its cooperative level");
    // Kept at 1 or more, even without a mouse or when the device reports 0.
    m_wheelGranularity = m_mouse ? std::max(1u, m_mouse->WheelGranularity()) : 1u;

    m_initialised = 1;
    AcquireKeyboard();
    if (m_keyboard && m_mouse)
        return 0;
    // Still empty here means both devices were made, but Check dropped one during the set-up or
    // acquisition above.
    if (reason.empty())
        reason = "an input device stopped working as it was set up";
    reason += "; the game goes on without it";
    return 1;
}

// Toggles mouse reading: one call acquires the mouse, the next releases it, and the keyboard is
// not touched. The flag flips even when there is no mouse, so FollowPresentation can acquire one
// made later.
void CInputManager::AcquireDevices()
{
    if (!m_mouseReading)
    {
        if (m_mouse)
            Check(m_mouse, "mouse", m_mouse->Acquire(), "acquiring it");
        m_mouseReading = 1;
    }
    else
    {
        if (m_mouse)
            Check(m_mouse, "mouse", m_mouse->Unacquire(), "releasing it");
        m_mouseReading = 0;
    }
    m_mouseDx = m_mouseDy = m_wheelSum = 0;
}

void CInputManager::AcquireKeyboard()
{
    if (m_keyboard && Check(m_keyboard, "keyboard", m_keyboard->Acquire(), "acquiring it"))
    {
        // The flush discards what was buffered before. Only Ok takes the resync mark down; with a
        // result that is neither Ok nor Failed it stays up, and ReadDevice tries again at its next
        // good read.
        const EInputResult flushed = m_keyboard->Flush();
        if (Check(m_keyboard, "keyboard", flushed, "reading it") && flushed == EInputResult::Ok)
            m_keyboardResync = 0;
    }
    // Releases may have been missed while the keyboard was not acquired, so every key counts as
    // up. Mouse buttons are in the same table and are cleared too.
    for (TKeyState& key : m_keys)
        key.pressed = key.down = 0;
    m_pressedCount = 0;
}

void CInputManager::AcquireMouse()
{
    if (!m_mouse || !Check(m_mouse, "mouse", m_mouse->Acquire(), "acquiring it"))
        return;
    const EInputResult flushed = m_mouse->Flush();
    if (Check(m_mouse, "mouse", flushed, "reading it") && flushed == EInputResult::Ok)
        m_mouseResync = 0;
}

void CInputManager::Release()
{
    for (std::unique_ptr<Platform::IInputDevice>* device : {&m_keyboard, &m_mouse})
    {
        if (*device)
            (*device)->Unacquire();
        device->reset();
    }
    m_initialised = 0;
}

void CInputManager::FollowPresentation(bool fullScreen)
{
    Release();
    std::string reason;
    if (CreateDevices(fullScreen, reason) != 0)
        m_reporter(reason);
    // m_mouseReading survives Release, but CreateDevices acquires only the keyboard, so a mouse
    // that was being read is acquired again here.
    if (m_mouseReading)
        AcquireMouse();
}

// Returns false only for Failed, after reporting it and emptying `device`, so the caller must not
// use the pointer then. Other results pass, which is why callers that need data also compare with
// Ok.
bool CInputManager::Check(std::unique_ptr<Platform::IInputDevice>& device, const char* what, EInputResult result,
                          const char* call)
{
    if (result != EInputResult::Failed)
        return true;
    m_reporter(std::string("the ") + what + " stopped working (" + call + " failed); the game goes on without it");
    device.reset();
    return false;
}

void CInputManager::Queue(uint32_t type, uint32_t key, int32_t value)
{
    // A full queue drops further events; key states and mouse sums are kept elsewhere and stay
    // right.
    if (m_eventCount < kQueueSize)
        m_events[m_eventCount++] = {type, key, value};
}

void CInputManager::Press(int k, uint32_t timeMs)
{
    TKeyState& key = m_keys[k];
    // A key pressed twice in one poll is listed once, which lets Poll reset just the listed keys.
    if (!key.pressed && m_pressedCount < kKeyCount)
        m_pressedList[m_pressedCount++] = k;
    key.pressed = 1;
    key.down = 1;
    key.pressTime = timeMs;
}

// Returns true only when the items are to be processed. After a resync it returns false although
// `count` may not be zero. `device` must be the member itself, since its address tells the
// keyboard from the mouse.
bool CInputManager::ReadDevice(std::unique_ptr<Platform::IInputDevice>& device, const char* what, uint8_t& resync,
                               TInputItem* items, uint32_t capacity, uint32_t& count)
{
    count = 0;
    if (!device || !Check(device, what, device->Poll(), "polling it"))
        return false;
    const EInputResult read = device->Read(items, capacity, count);
    if (!Check(device, what, read, "reading it") || read != EInputResult::Ok)
        return false;
    if (!resync)
        return true;
    // The first read after the focus came back: the state is taken afresh, the items dropped.
    if (&device == &m_keyboard)
        AcquireKeyboard();
    else
        AcquireMouse();
    return false;
}

void CInputManager::Poll()
{
    m_eventCount = 0;
    // `pressed` lasts until the next poll and `down` until the release, so a key tapped between
    // two polls still reads as pressed once.
    for (int i = 0; i < m_pressedCount; ++i)
        m_keys[m_pressedList[i]].pressed = 0;
    m_pressedCount = 0;

    uint32_t count = 0;
    if (ReadDevice(m_keyboard, "keyboard", m_keyboardResync, m_items.data(), kKeyboardBufferItems, count))
        for (uint32_t i = 0; i < count; ++i)
            ProcessKeyboardItem(m_items[i]);

    if (m_mouseReading)
    {
        m_mouseDx = m_mouseDy = m_wheelSum = 0;
        m_buttonWentDown = 0;
        m_mouseMoved = false;
        if (ReadDevice(m_mouse, "mouse", m_mouseResync, m_items.data(), kMouseBufferItems, count))
            for (uint32_t i = 0; i < count; ++i)
                ProcessMouseItem(m_items[i]);
        // All motion of a poll makes one event, queued after the button and wheel events; the
        // distances are in m_mouseDx and m_mouseDy.
        if (m_mouseMoved)
            Queue(RAWINPUT_MOUSE_MOVED, 0);
    }

    // Rebuilt after all items are processed, so it shows the keys as the poll ends. Either Shift
    // or Control counts, but only the left Alt.
    m_modifiers = 0;
    if (m_keys[kKeyLShift].down || m_keys[kKeyRShift].down)
        m_modifiers |= MODIFIER_SHIFT;
    if (m_keys[kKeyLControl].down || m_keys[kKeyRControl].down)
        m_modifiers |= MODIFIER_CONTROL;
    if (m_keys[kKeyLAlt].down)
        m_modifiers |= MODIFIER_LALT;

    // Queued again at each poll while typed characters wait, until PopTypedChar has taken them or
    // text entry is switched.
    if (m_text.active && m_text.count > 0)
        Queue(RAWINPUT_TEXT, 0);
    if (m_eventLog)
        LogEvents();
}

void CInputManager::ProcessKeyboardItem(const TInputItem& item)
{
    const int k = item.offset < 256 ? m_keyboardMap[item.offset] : -1;
    if (k < 0)
        return;
    if (item.data & Platform::kItemPressedBit)
    {
        Press(k, item.timeMs);
        Queue(RAWINPUT_DOWN, static_cast<uint32_t>(k));
        return;
    }
    m_keys[k].down = 0;
    Queue(RAWINPUT_UP, static_cast<uint32_t>(k));
    Queue(RAWINPUT_STROKE, static_cast<uint32_t>(k));
}

void CInputManager::AddMotion(int32_t delta, int32_t& sum, uint32_t timeMs)
{
    const float speed = g_pSetup ? g_pSetup->profile.mouseSpeed : kDefaultMouseSpeed;
    // The player's speed applies only in full screen; in a window the raw delta is added.
    sum = Saturate(static_cast<int64_t>(sum) + (m_fullScreen ? ScaledDelta(delta, speed) : delta));
    if (m_dragPending)
    {
        // The drag distance adds up raw movement without its sign or the mouse speed: 3 right and
        // 3 back make 6.
        m_dragDistance = Saturate(static_cast<int64_t>(m_dragDistance) + std::llabs(static_cast<int64_t>(delta)));
        // A held button becomes a drag by time or by distance, but this is tested only when motion
        // arrives, so a still mouse never starts one. The unsigned difference stays right when the
        // millisecond counter wraps.
        if (timeMs - m_keys[m_dragButton].pressTime > kDragDelayMs || m_dragDistance >= kDragDistance)
        {
            m_dragPending = 0;
            m_dragging = 1;
        }
    }
    m_mouseMoved = true;
}

void CInputManager::ProcessMouseItem(const TInputItem& item)
{
    const int32_t delta = static_cast<int32_t>(item.data);
    switch (item.offset)
    {
    case Platform::MOUSE_OFFSET_X:
        AddMotion(delta, m_mouseDx, item.timeMs);
        return;
    case Platform::MOUSE_OFFSET_Y:
        AddMotion(delta, m_mouseDy, item.timeMs);
        return;
    case Platform::MOUSE_OFFSET_WHEEL:
        m_wheelSum = Saturate(static_cast<int64_t>(m_wheelSum) + delta);
        // Each wheel item gets an event with its own delta, besides the sum for the whole poll.
        Queue(RAWINPUT_WHEEL, 0, delta);
        return;
    default:
        break;
    }
    const int k = item.offset < 256 ? m_mouseMap[item.offset] : -1;
    if (k < 0)
        return;
    const uint32_t key = static_cast<uint32_t>(k);
    if (item.data & Platform::kItemPressedBit)
    {
        Press(k, item.timeMs);
        // A second button pressed during a drag does not take it over; before the drag has begun,
        // it becomes the drag button and the distance starts again at 0.
        if (!m_dragging)
        {
            m_dragButton = k;
            m_dragPending = 1;
            m_buttonWentDown = 1;
            m_dragDistance = 0;
        }
        Queue(RAWINPUT_DOWN, key);
        return;
    }
    m_keys[k].down = 0;
    // Saved before the flags are cleared, because the stroke below depends on it. The release of
    // any button ends the drag.
    const bool wasDragging = m_dragging != 0;
    m_dragging = 0;
    m_dragPending = 0;
    // A double click is the same button released twice within kDoubleClickMs, measured from
    // release to release. Its second release queues neither an up nor a stroke.
    if (k == m_lastReleasedButton && item.timeMs - m_lastReleaseTime < kDoubleClickMs)
    {
        Queue(RAWINPUT_DOUBLE_CLICK, key);
        // Forgotten, so that a third quick click counts as a first one again.
        m_lastReleasedButton = 0;
        return;
    }
    Queue(RAWINPUT_UP, key);
    // A release that ends a drag gives an up but no stroke, so dragging does not also act as a
    // click.
    if (!wasDragging)
        Queue(RAWINPUT_STROKE, key);
    m_lastReleasedButton = k;
    m_lastReleaseTime = item.timeMs;
}

void CInputManager::OnFocusGained()
{
    if (!m_initialised)
        return;
    // The marks go up before the acquires, which take them down when their flush succeeds;
    // otherwise ReadDevice resyncs later.
    m_keyboardResync = 1;
    m_mouseResync = 1;
    AcquireKeyboard();
    AcquireMouse();
}

void CInputManager::OnFocusLost()
{
    // The button's release may never arrive without the focus, so the drag ends here.
    m_dragging = 0;
    m_dragPending = 0;
}

void CInputManager::SetTextEntry(bool on)
{
    m_text.active = on ? 1 : 0;
    // Switching either way drops characters not yet taken, so a new entry does not begin with old
    // text.
    m_text.count = 0;
}

uint8_t CInputManager::PopTypedChar()
{
    if (!m_text.active || m_text.count == 0)
        return 0;
    const uint8_t first = m_text.bytes[0];
    // The ranges overlap, which needs memmove; the count is at least 1 here, so the length cannot
    // wrap.
    std::memmove(m_text.bytes, m_text.bytes + 1, m_text.count - 1);
    --m_text.count;
    return first;
}

bool CInputManager::IsKeyDown(int k) const
{
    return k >= 0 && k < kKeyCount && m_keys[k].down;
}

bool CInputManager::IsKeyDownWithModifiers(int k, uint32_t mask) const
{
    // The mask must match exactly: with mask 0, a held Shift makes this false.
    return IsKeyDown(k) && m_modifiers == mask;
}

bool CInputManager::WasKeyPressed(int k) const
{
    // An index outside the table, such as -1, reads as not pressed.
    return k >= 0 && k < kKeyCount && m_keys[k].pressed;
}

uint32_t CInputManager::KeyPressTime(int k) const
{
    return k >= 0 && k < kKeyCount ? m_keys[k].pressTime : 0;
}

void CInputManager::LogEvents() const
{
    for (int i = 0; i < m_eventCount; ++i)
    {
        const TRawInputEvent& event = m_events[i];
        if (event.type == RAWINPUT_WHEEL)
            std::fprintf(m_eventLog, "input: wheel %d\n", event.value);
        else if (event.type == RAWINPUT_TEXT || event.type == RAWINPUT_MOUSE_MOVED)
            std::fprintf(m_eventLog, "input: %s\n", RawTypeName(event.type));
        else
            std::fprintf(m_eventLog, "input: %s %s\n", RawTypeName(event.type),
                         KeyIndexName(static_cast<int>(event.key)));
    }
    std::fflush(m_eventLog);
}

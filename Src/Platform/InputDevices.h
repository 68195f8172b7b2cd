// Buffered keyboard and mouse devices. The window's message pump hands every SDL keyboard and
// mouse event to the devices, which keep them as items (offset, data, millisecond time stamp,
// sequence) while they are acquired, in order, up to their buffer size; later items are
// dropped. Devices are foreground devices: losing the window focus unacquires them and their
// reads report the input lost until they are acquired again. An exclusive mouse also keeps the
// pointer inside the window. Main thread only; a device is owned by whoever created it.
#pragma once

#include "Platform/KeyCodes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform
{
enum class EInputDeviceKind
{
    Keyboard,
    Mouse,
};

enum class EInputResult
{
    Ok,
    NotAcquired, // the device was never acquired, or was released by its owner
    InputLost,   // the window lost the focus: acquire again to read
    Failed,      // the device no longer works
};

// Offsets of mouse items: the three relative axes, then the buttons in order (first the left,
// then the right, then the middle button, then the side buttons).
enum EMouseOffset : uint32_t
{
    MOUSE_OFFSET_X = 0,
    MOUSE_OFFSET_Y = 1,
    MOUSE_OFFSET_WHEEL = 2,
    MOUSE_OFFSET_BUTTON_1 = 8, // .. MOUSE_OFFSET_BUTTON_1 + 7
};
inline constexpr uint32_t kMouseButtons = 8;
// The data of a key or button item: this bit is set when it went down.
inline constexpr uint32_t kItemPressedBit = 0x80;
// Wheel items carry this much per notch (the devices' wheel granularity).
inline constexpr int32_t kWheelNotchDelta = 120;

// One buffered item. Keyboard offsets are EKeyCode values; axis data are signed deltas.
struct TInputItem
{
    uint32_t offset = 0;
    uint32_t data = 0;
    uint32_t timeMs = 0;
    uint32_t sequence = 0;
};

class IInputDevice
{
public:
    virtual ~IInputDevice() = default;
    // Exclusive use (mouse only: the pointer stays in the window); takes effect at the next
    // acquisition.
    virtual EInputResult SetCooperativeLevel(bool exclusive) = 0;
    // Starts collecting items; the buffer starts empty.
    virtual EInputResult Acquire() = 0;
    // Stops collecting items and drops those buffered.
    virtual EInputResult Unacquire() = 0;
    // Brings the device's state up to date (nothing to do for event-fed devices).
    virtual EInputResult Poll() = 0;
    // Moves up to `capacity` of the oldest items into `items`; `count` gets how many.
    virtual EInputResult Read(TInputItem* items, uint32_t capacity, uint32_t& count) = 0;
    // Throws away every buffered item.
    virtual EInputResult Flush() = 0;
    // Data units per wheel notch; 0 when the device has no wheel.
    virtual uint32_t WheelGranularity() const = 0;
};

// The system keyboard or mouse with room for `bufferSize` items; null with a reason when the
// input system does not run.
std::unique_ptr<IInputDevice> CreateInputDevice(EInputDeviceKind kind, uint32_t bufferSize, std::string* error);

// The clock the items are stamped by, in milliseconds: by default the window events' own time;
// a program whose frames keep a clock of their own (a headless run) stamps them by that one, so
// double-clicks and drags are timed as its frames are. Null returns to the events' time.
void SetInputTimeSource(uint32_t (*source)());

// Synthetic input for tests and tools: queues the SDL event a real key, button, pointer move,
// wheel turn or typed text would have made, to be seen at the next drain of the window
// messages. False when the event system does not run or the key has no SDL key.
bool PushSyntheticKey(EKeyCode key, bool down);
// Button 0 is the left, 1 the right, 2 the middle one, 3..7 the others.
bool PushSyntheticMouseButton(uint32_t button, bool down);
bool PushSyntheticMouseMove(int32_t dx, int32_t dy);
// The pointer to window pixel (x, y), its motion counted from where the pump last saw it.
bool PushSyntheticMouseMoveTo(int32_t x, int32_t y);
bool PushSyntheticWheel(int32_t notches);
// Text longer than one SDL text event holds goes as several events, cut between characters.
bool PushSyntheticText(const char* utf8);
// Whether synthetic input can press the key (the system has a key for it).
bool HasSyntheticKey(EKeyCode key);
// The window gaining or losing the keyboard focus.
bool PushSyntheticFocus(bool gained);
} // namespace Platform

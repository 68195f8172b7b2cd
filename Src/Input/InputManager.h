// CInputManager: the one owner of the keyboard and mouse devices. Once a frame it reads their
// buffered items into a queue of raw input events (at most 256; later ones are dropped), keeps
// the down and pressed-this-frame state of the 154 keys, the modifier mask, this frame's mouse
// motion and wheel, double clicks and the start of a drag, and holds the typed-text buffer the
// window messages fill. A device that cannot be made or stops working is reported and the
// program goes on without it. Main thread only; one instance (g_pInputMgr).
#pragma once

#include "Base/TextEntry.h"
#include "Input/KeyNames.h"
#include "Platform/InputDevices.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Raw event types of the frame's queue.
enum ERawInputType : uint32_t
{
    RAWINPUT_DOWN = 0,         // a key or button went down
    RAWINPUT_UP = 1,           // a key or button went up
    RAWINPUT_STROKE = 2,       // a press and release completed (right behind its up event)
    RAWINPUT_TEXT = 3,         // typed characters wait in the typed-text buffer
    RAWINPUT_MOUSE_MOVED = 4,  // the mouse moved this frame
    RAWINPUT_WHEEL = 5,        // the wheel turned: value is the item's delta
    RAWINPUT_DOUBLE_CLICK = 6, // a button released twice within the double-click time
};

struct TRawInputEvent
{
    uint32_t type = 0;
    uint32_t key = 0; // key index
    int32_t value = 0;
};

// Bits of the modifier mask.
enum EModifierBit : uint32_t
{
    MODIFIER_SHIFT = 1,   // either shift key
    MODIFIER_CONTROL = 2, // either control key
    MODIFIER_LALT = 4,    // the left alt key only
};

class CInputManager
{
public:
    static constexpr int kQueueSize = 256;
    static constexpr uint32_t kKeyboardBufferItems = 256;
    static constexpr uint32_t kMouseBufferItems = 1024;
    static constexpr uint32_t kDoubleClickMs = 300;
    static constexpr uint32_t kDragDelayMs = 500;
    static constexpr int32_t kDragDistance = 2;

    using TDeviceFactory = std::function<std::unique_ptr<Platform::IInputDevice>(
        Platform::EInputDeviceKind kind, uint32_t bufferSize, std::string* error)>;
    using TReporter = std::function<void(std::string_view text)>;

    // Devices come from `factory` (the platform's devices when empty); failures go to
    // `reporter` (standard error when empty).
    explicit CInputManager(TDeviceFactory factory = {}, TReporter reporter = {});
    ~CInputManager();
    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

    // Clears the key states and makes both devices, the mouse exclusive in full screen, and
    // acquires the keyboard. 0 when both work; else non-zero with the reason, and the device
    // that could be made is kept.
    int CreateDevices(bool fullScreen, std::string& reason);
    // Turns mouse reading over: on acquires the mouse, off unacquires it; the sums are zeroed.
    void AcquireDevices();
    // Re-synchronise one device: acquire it and throw its buffered items away; the keyboard
    // variant also forgets every key's down and pressed state.
    void AcquireKeyboard();
    void AcquireMouse();
    // Unacquires and deletes both devices (shutdown, and before the devices are made again).
    void Release();
    // Makes the devices again for a new presentation, keeping mouse reading as it was.
    void FollowPresentation(bool fullScreen);
    // Reads this frame's items: afterwards the queue, key states, modifier mask, motion sums and
    // drag flags describe this frame.
    void Poll();

    // Window focus: gained re-synchronises both devices; lost ends any drag.
    void OnFocusGained();
    void OnFocusLost();

    // Text entry: an edit field switches it on when it takes the focus and off when it loses
    // it; either way the buffer is emptied.
    void SetTextEntry(bool on);
    bool TextEntryOn() const { return m_text.active != 0; }
    TTextEntry& TextEntry() { return m_text; }
    // Removes and returns the first typed byte, or 0 when entry is off or nothing waits.
    uint8_t PopTypedChar();

    // The key index of a name (exact case), or 255.
    static int FindKeyByName(const char* name) { return FindKeyIndexByName(name); }
    // Whether key k is down (false for k outside 0..153).
    bool IsKeyDown(int k) const;
    // Whether key k is down while the modifier mask is exactly `mask`.
    bool IsKeyDownWithModifiers(int k, uint32_t mask) const;
    // Whether key k went down this frame.
    bool WasKeyPressed(int k) const;
    // The device time stamp (ms) of key k's last press.
    uint32_t KeyPressTime(int k) const;
    uint32_t ModifierMask() const { return m_modifiers; }

    int EventCount() const { return m_eventCount; }
    const TRawInputEvent& Event(int i) const { return m_events[i]; }

    // This frame's mouse motion (full screen: scaled by the mouse speed) and wheel.
    int32_t MouseDx() const { return m_mouseDx; }
    int32_t MouseDy() const { return m_mouseDy; }
    int32_t WheelSum() const { return m_wheelSum; }
    // Wheel data units per notch; never 0.
    uint32_t WheelGranularity() const { return m_wheelGranularity; }
    bool MouseReadingOn() const { return m_mouseReading != 0; }

    bool Dragging() const { return m_dragging != 0; }
    bool DragPending() const { return m_dragPending != 0; }
    int DragButton() const { return m_dragButton; }
    bool ButtonWentDown() const { return m_buttonWentDown != 0; }

    bool Initialised() const { return m_initialised != 0; }
    bool HasKeyboard() const { return m_keyboard != nullptr; }
    bool HasMouse() const { return m_mouse != nullptr; }
    // When set, every raw event of a frame is written there as a line (developer aid).
    void SetEventLog(FILE* file) { m_eventLog = file; }

private:
    struct TKeyState
    {
        uint32_t pressTime = 0;
        uint8_t pressed = 0;
        uint8_t down = 0;
    };

    void BuildKeyMaps();
    void ClearKeyStates();
    void Queue(uint32_t type, uint32_t key, int32_t value = 0);
    void Press(int k, uint32_t timeMs);
    // Reads one device's items; false when nothing is to be processed this frame.
    bool ReadDevice(std::unique_ptr<Platform::IInputDevice>& device, const char* what, uint8_t& resync,
                    Platform::TInputItem* items, uint32_t capacity, uint32_t& count);
    void ProcessKeyboardItem(const Platform::TInputItem& item);
    void ProcessMouseItem(const Platform::TInputItem& item);
    void AddMotion(int32_t delta, int32_t& sum, uint32_t timeMs);
    // A device result other than a usable one: reports it and drops the device.
    bool Check(std::unique_ptr<Platform::IInputDevice>& device, const char* what, Platform::EInputResult result,
               const char* call);
    void LogEvents() const;

    TDeviceFactory m_factory;
    TReporter m_reporter;
    std::unique_ptr<Platform::IInputDevice> m_keyboard;
    TKeyState m_keys[kKeyCount];
    int m_pressedList[kKeyCount] = {};
    int m_pressedCount = 0;
    int32_t m_keyboardMap[256] = {};
    int32_t m_mouseMap[256] = {};
    uint32_t m_modifiers = 0;
    uint8_t m_mouseReading = 0;
    std::unique_ptr<Platform::IInputDevice> m_mouse;
    uint8_t m_keyboardResync = 0;
    uint8_t m_mouseResync = 0;
    TRawInputEvent m_events[kQueueSize];
    int m_eventCount = 0;
    int32_t m_mouseDx = 0, m_mouseDy = 0, m_wheelSum = 0;
    uint32_t m_wheelGranularity = 1;
    bool m_mouseMoved = false;
    int m_lastReleasedButton = 0;
    uint32_t m_lastReleaseTime = 0;
    int m_dragButton = 0;
    uint8_t m_dragging = 0;
    uint8_t m_dragPending = 0;
    uint8_t m_buttonWentDown = 0;
    int32_t m_dragDistance = 0;
    TTextEntry m_text;
    std::vector<Platform::TInputItem> m_items; // room for one read of either device
    uint8_t m_initialised = 0;
    bool m_fullScreen = false;
    FILE* m_eventLog = nullptr;
};

// The program's input manager; null until start-up creates it.
extern CInputManager* g_pInputMgr;

// The mode base class: every screen of the game is a mode, one of which is current. A mode is a
// node of the second id range, so the network session and the interface address it by its node
// id; it unregisters when it is deleted. The mode manager creates a mode by id, enters it at the
// start of a frame (which builds it with Init), calls its frame operations while it is current,
// and deletes it when another mode takes over. A mode may own one interface screen, shown with the
// mode as owner (its widgets' commands and data requests arrive in ProcessMessage) and released
// when the mode is deleted, and may listen to the keys until then. Also the small routines the
// modes share.
#pragma once

#include "Base/Maths.h"
#include "Base/ModeNames.h"
#include "Base/Node.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfScreenRef.h"

#include <cstdint>

struct TItfMsgData;

class CMode : public CNode
{
public:
    // Releases the mode's screen and leaves the key listeners when it joined them.
    ~CMode() override;
    // Builds the mode's screen and state; 0 on success, else an error code.
    int32_t Init() override { return 0; }
    // Receives what is sent to the mode's id: raw input, interface commands, network events.
    virtual void ProcessMessage(TNodeMsg& msg) { (void)msg; }
    // Per frame, after the global updates.
    virtual void Update() {}
    // Per frame, before the scene begins.
    virtual void PreRender() {}
    // Inside the scene.
    virtual void Render() {}
    // After the frame is presented.
    virtual void PostRender() {}
    // Entering the mode: builds it; Init's result.
    virtual int Enter() { return Init(); }
    // Leaving the mode, just before the manager deletes it.
    virtual void Exit() {}
    // After every rebuild of the camera's view.
    virtual void OnCameraUpdate() {}
    // Whether a quick save may start now.
    virtual bool CanQuickSave() { return true; }

    // A node message delivered to the mode's id goes to ProcessMessage.
    void ReceiveMessage(TNodeMsg* msg) final
    {
        if (msg)
            ProcessMessage(*msg);
    }

    int32_t ModeId() const { return m_modeId; }
    // Set by the manager's factory right after construction.
    void SetModeId(int32_t id) { m_modeId = id; }
    // The interface screen the mode owns (none until OpenScreen).
    const CItfScreenRef& Screen() const { return m_screen; }

protected:
    // Acquires the screen `name` and shows it with this mode as its owner, so that its widgets'
    // commands and data requests reach ProcessMessage; 0, or the screen loader's error code.
    int32_t OpenScreen(const char* name);
    // Joins the interface input manager's key listeners (left again when the mode is deleted).
    void ListenToKeys();

private:
    int32_t m_modeId = MODE_NONE;
    CItfScreenRef m_screen;
    uint8_t m_listening = 0;
};

// The key index of ESCAPE, which leaves screens (and from the splash, the program).
inline constexpr int32_t kKeyEscape = KEY_ESCAPE;

// The interface event of a raw input message (kind MSG_INPUT_EVENT), or null.
const TItfEvent* ItfInputEvent(const TNodeMsg& msg);
// The command of an interface message (kind MSG_INTERFACE, not a data request), or -1.
int32_t ItfCommand(const TNodeMsg& msg);
// A widget's data request (kind MSG_INTERFACE, scope MSGSC_REQUEST_ITFDATA, ITFCMD_REQUEST_DATA),
// or null.
TItfMsgData* ItfDataRequest(TNodeMsg& msg);
// The data of an interface message that is not a data request (a widget's command), or null.
TItfMsgData* ItfCommandData(TNodeMsg& msg);
// Whether the message is the stroke of key index `key` (UIE_KEY_STROKE).
bool IsKeyStroke(const TNodeMsg& msg, int32_t key);
// The cursor becomes the default arrow (the menus' cursor).
void SetDefaultCursor();

// An integer rectangle of x, y, width and height (screen areas and map cells).
struct TRectI
{
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The opponent of a side: Allies (0) gives Axis (1) and the other way round; any other value -1.
int32_t GetOtherSide(int32_t side);
// A map point each of whose coordinates is times 1/divisor, truncated toward zero: map
// coordinates to cells. Results beyond the 32-bit range (a zero divisor too) are held at its ends.
TPointI DivideToInt(const TVec2& point, float divisor);
// The integer test (Maths.h has the float one): x <= p.x < x + width and y <= p.y < y + height.
bool PointInRect(const TRectI& rect, const TPointI& point);

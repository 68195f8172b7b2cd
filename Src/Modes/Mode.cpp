/*
 * Ties a mode to its interface screen and to the key listeners through its node id, and sorts node
 * messages into the data a mode reacts to. OpenScreen and ListenToKeys hand the id over; the
 * destructor takes the listening back. The message helpers test kind and scope before they cast
 * the untyped data, so a caller gets null or -1 instead of a pointer of the wrong type.
 */
#include "Modes/Mode.h"

#include "Base/Application.h"
#include "Graphics/Cursor.h"
#include "Graphics/GraphicsMgr.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"

CMode::~CMode()
{
    // The manager pointer is tested again, as it can have become null since ListenToKeys.
    if (m_listening && g_pItfInputMgr)
        g_pItfInputMgr->RemoveListener(Id());
}

int32_t CMode::OpenScreen(const char* name)
{
    const int32_t result = m_screen.Acquire(name);
    if (result == 0)
        m_screen.Show(Id());
    else
        ReportAppError(m_screen.LastError());
    return result;
}

void CMode::ListenToKeys()
{
    // A second call does nothing, so one RemoveListener in the destructor matches one AddListener.
    if (!g_pItfInputMgr || m_listening)
        return;
    g_pItfInputMgr->AddListener(Id());
    m_listening = 1;
}

const TItfEvent* ItfInputEvent(const TNodeMsg& msg)
{
    if (msg.kind != MSG_INPUT_EVENT || !msg.data)
        return nullptr;
    return static_cast<const TItfInputData*>(msg.data)->event;
}

int32_t ItfCommand(const TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE || msg.scope == MSGSC_REQUEST_ITFDATA || !msg.data)
        return -1;
    return static_cast<const TItfMsgData*>(msg.data)->command;
}

TItfMsgData* ItfDataRequest(TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE || msg.scope != MSGSC_REQUEST_ITFDATA || !msg.data)
        return nullptr;
    auto* data = static_cast<TItfMsgData*>(msg.data);
    return data->command == ITFCMD_REQUEST_DATA ? data : nullptr;
}

TItfMsgData* ItfCommandData(TNodeMsg& msg)
{
    if (msg.kind != MSG_INTERFACE || msg.scope == MSGSC_REQUEST_ITFDATA || !msg.data)
        return nullptr;
    return static_cast<TItfMsgData*>(msg.data);
}

bool IsKeyStroke(const TNodeMsg& msg, int32_t key)
{
    const TItfEvent* event = ItfInputEvent(msg);
    return event && event->type == UIE_KEY_STROKE && event->key == key;
}

int32_t GetOtherSide(int32_t side)
{
    if (side == 0)
        return 1;
    return side == 1 ? 0 : -1;
}

TPointI DivideToInt(const TVec2& point, float divisor)
{
    const float scale = 1.0f / divisor;
    return {TruncToInt32(point.x * scale), TruncToInt32(point.y * scale)};
}

bool PointInRect(const TRectI& rect, const TPointI& point)
{
    // Widened so that a rectangle reaching past the 32-bit range does not wrap.
    const int64_t right = int64_t{rect.x} + rect.width;
    const int64_t bottom = int64_t{rect.y} + rect.height;
    // The right and bottom edges are outside: x 10 with width 5 holds 10 to 14, and a width of 0
    // holds nothing.
    return rect.x <= point.x && point.x < right && rect.y <= point.y && point.y < bottom;
}

void SetDefaultCursor()
{
    CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr;
    if (!cursor)
        return;
    cursor->current = CURSOR_SELECT;
    cursor->underlay = -1;
}

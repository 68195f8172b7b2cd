/*
 * Turns the ground point under the cursor into latitude and longitude texts, on request. Init
 * takes the map's rectangle and opens the screen; each accepted request then reads the cursor anew
 * and refills both text buffers.
 */
#include "Game/Hud/IC_Compass.h"

#include "Game/GameWorld.h"
#include "Game/Hud/ControllerScreen.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Logistics/TerrainMap.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <cstdio>

int32_t CIC_Compass::Init()
{
    // Without a terrain map the default rectangle stays in use.
    if (g_pGameWorld && g_pGameWorld->TerrainMap())
        m_map = g_pGameWorld->TerrainMap()->Rect();
    OpenControllerScreen(m_screen, "COMPASS", *this);
    return 0;
}

void CIC_Compass::FormatAngle(float degrees, char (&out)[kTextSize])
{
    const int32_t whole = static_cast<int32_t>(degrees);
    // The fraction becomes minutes: 49.5 gives 49 and 30.
    const int32_t minutes = static_cast<int32_t>((degrees - static_cast<float>(whole)) * 60.0f);
    std::snprintf(out, kTextSize, "%d\xBA %02d'", static_cast<int>(whole), static_cast<int>(minutes));
}

float CIC_Compass::Longitude(float x) const
{
    // Linear across the map: halfway gives 2.83 + 6.17 x 0.5 = 5.915 degrees.
    return kWest + (kEast - kWest) * (x - m_map.x) / m_map.w;
}

float CIC_Compass::Latitude(float y) const
{
    return kNorth + (kSouth - kNorth) * (y - m_map.y) / m_map.h;
}

void CIC_Compass::ReadCursor()
{
    const IMapPointer& pointer = MapPointer();
    TVec3 ground;
    // The size test keeps the two conversions from dividing by zero.
    if (m_map.w <= 0.0f || m_map.h <= 0.0f || !pointer.Ground(pointer.Cursor(), ground))
    {
        m_latitude[0] = '\0';
        m_longitude[0] = '\0';
        return;
    }
    FormatAngle(Latitude(ground.y), m_latitude);
    FormatAngle(Longitude(ground.x), m_longitude);
}

void CIC_Compass::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || msg->scope != MSGSC_REQUEST_ITFDATA || msg->kind != MSG_INTERFACE || !msg->data)
        return;
    TItfMsgData& request = *static_cast<TItfMsgData*>(msg->data);
    if (request.command != ITFCMD_REQUEST_DATA)
        return;
    const int32_t id = request.data.dataId;
    if (id != kDataIdLatitude && id != kDataIdLongitude)
        return;
    ReadCursor();
    // The answer points into this controller's own buffer, which the next request overwrites.
    request.data.value.text = id == kDataIdLatitude ? m_latitude : m_longitude;
    request.data.answered = 1;
}

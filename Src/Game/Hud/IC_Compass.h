// The compass controller of the battle: it shows the compass screen and answers its texts the
// latitude and longitude of the ground point under the cursor, "%dº %02d'" (the degree sign is
// the Western code page's byte 0xBA, as the fonts hold it), or an empty text when no ground lies
// under the cursor. The map is laid on a fixed geographic frame: its west edge at 2.83 degrees
// east, its east edge at 9.0, its north edge (y = 0) at 49.83 degrees north, its south edge at 48.5.
#pragma once

#include "Base/Maths.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfScreenRef.h"

#include <cstdint>

class CIC_Compass final : public CItfCtr
{
public:
    // The data ids of the cursor's latitude and longitude texts.
    static constexpr int32_t kDataIdLatitude = 61;
    static constexpr int32_t kDataIdLongitude = 62;
    // The geographic frame of the map, in degrees.
    static constexpr float kWest = 2.83f;
    static constexpr float kNorth = 49.83f;
    static constexpr float kEast = 9.0f;
    static constexpr float kSouth = 48.5f;
    static constexpr size_t kTextSize = 32;

    CIC_Compass() : CItfCtr(ITFCTR_COMPASS) {}
    // Takes the map's rectangle and shows the compass screen; 0 (a screen that does not load is
    // reported and leaves the compass without one).
    int32_t Init() override;
    // Answers the screen's requests for the cursor's latitude and longitude.
    void ReceiveMessage(TNodeMsg* msg) override;

    // Writes "%dº %02d'" of an angle in degrees: whole degrees and minutes, both truncated.
    static void FormatAngle(float degrees, char (&out)[kTextSize]);
    // The longitude and latitude of a map point.
    float Longitude(float x) const;
    float Latitude(float y) const;

    const TRectF& MapRect() const { return m_map; }
    const CItfScreenRef& Screen() const { return m_screen; }

private:
    // Fills both texts from the ground under the cursor, empty when there is none.
    void ReadCursor();

    CItfScreenRef m_screen;
    // The map the frame is laid on (the default map's 400 km until a battle's map is read).
    TRectF m_map{0.0f, 0.0f, 400000.0f, 400000.0f};
    char m_latitude[kTextSize] = {};
    char m_longitude[kTextSize] = {};
};

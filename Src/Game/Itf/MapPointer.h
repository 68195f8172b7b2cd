// What the unit panel reads of the pointer over the map: where the cursor is, the ground under a
// screen pixel and the road point under it. The program's pointer asks the graphics manager (its
// cursor and camera ray) and the running world's logic grid; tests put a pointer of their own in
// its place, so the panel's clicks can be checked without a screen. Main thread only.
#pragma once

#include "Base/Maths.h"

struct TRoadPos;

class IMapPointer
{
public:
    virtual ~IMapPointer() = default;
    // The cursor's pixel.
    virtual TPointI Cursor() const = 0;
    // The ground under a pixel; false when the pixel is not over the ground.
    virtual bool Ground(const TPointI& pixel, TVec3& out) const = 0;
    // The road point under a pixel (its road and point index); false when none is.
    virtual bool RoadAt(const TPointI& pixel, TRoadPos& out) const = 0;
};

// The pointer the panels read: the program's unless UseMapPointer put another in its place.
const IMapPointer& MapPointer();
// Puts a pointer in the program's place (null: the program's again).
void UseMapPointer(const IMapPointer* pointer);

// The air-group representation (`CRepr_AirGroup`, TYPE "AIRGROUP"): an air group in flight as a
// wedge of up to 36 plane models (fighters, bombers, transporters) above the group's position,
// which break into scripted circling manoeuvres over a target and fall back into formation. The
// plane records are simulation state: the air-group brain makes them at take-off, removes shot-down
// planes and reads their positions, so they advance by the game clock, the same on every peer.
// The plane models belong to the graphic world. Main thread.
#pragma once

#include "Base/Maths.h"
#include "Game/Ent/Repr/Repr.h"

#include <cstdint>
#include <vector>

class CRepr_AirGroup final : public CRepr
{
public:
    // Wedge slots, and so the most planes a group flies.
    static constexpr int32_t kFormationSlots = 36;
    // The planes' height while in formation.
    static constexpr float kFlightAltitude = 2000.0f;
    // The scripted manoeuvres.
    static constexpr int32_t kManoeuvreCount = 4;

    // One plane of the formation.
    struct TPlane
    {
        int32_t type = 0; // 0 fighter, 1 bomber, 2 transporter
        uint8_t alive = 1;
        TVec3 position;
    };

    // Makes `fighters` + `bombers` + `transporters` planes in the wedge (replacing any before).
    void CreatePlanes(int32_t fighters, int32_t bombers, int32_t transporters);
    // Plane `index` is shot down: hidden, its type's count falls; `outPosition` (may be null)
    // receives where it was.
    void RemovePlane(int32_t index, TVec3* outPosition);
    // Every plane starts manoeuvre `manoeuvre` (0..3), mirrored across the heading when asked.
    void StartManoeuvres(int32_t manoeuvre, uint8_t mirrored);
    // Advances every plane to the current game time and places its model.
    void UpdatePlanes();

    int32_t PlaneCount() const { return static_cast<int32_t>(planes.size()); }
    const TPlane& Plane(int32_t index) const { return planes[static_cast<size_t>(index)]; }
    // The planes of a type still flying.
    int32_t TypeCount(int32_t type) const { return typeCounts[type]; }
    // The planes' height at the current game time.
    float FlightAltitude() const { return flightAltitude; }
    // Every plane has finished the manoeuvre started last.
    uint8_t AllFinished() const { return allFinished; }

    void Place() override { UpdatePlanes(); }
    void ApplyVisibility() override { UpdatePlanes(); }

    std::vector<TPlane> planes;
    int32_t typeCounts[3] = {0, 0, 0};
    float flightAltitude = kFlightAltitude;
    uint8_t started = 0;
    int32_t finished = 0;
    uint8_t allFinished = 0;
};

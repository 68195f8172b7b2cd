// The motor of an air group (`CMO_AirGroup`): a flight in a straight line from where the group
// is to a target, at a fixed rate of 62.5 world units per game second and 4500 units above the
// ground, placed by the game clock every tick. It has no walk, route or stand point of its own;
// its saved section follows the ground motor's fields.
#pragma once

#include "Game/Ent/Motor.h"

#include <cstdint>

// The flight's states, as saved.
enum EFlightState : int32_t
{
    FLIGHT_NONE = 0,
    FLIGHT_FLYING = 1,
    FLIGHT_ARRIVED = 2,
};

class CMO_AirGroup final : public CMotor
{
public:
    // Game seconds a flight takes per world unit (62.5 units a second).
    static constexpr float kSecondsPerUnit = 0.016f;
    // Height above the ground the group flies at.
    static constexpr float kFlightHeight = 4500.0f;

    // Places the owner along the flight by the game time; nothing unless flying.
    void Update() override;
    // An air group keeps no stand point.
    void SyncPosition() override {}
    // The ground motor's section, then the flight's block.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote after the kind; a damaged section sets the stream's error and leaves
    // the motor as it was.
    void Load(CSaveStream& stream) override;

    // Starts a flight from the owner's position to the point, turning the owner toward it; a
    // flight of no length arrives at once.
    void FlyTo(float x, float y);

    int32_t flightState = FLIGHT_NONE;
    float startTime = 0.0f;
    float arrivalTime = 0.0f;
    float startPoint[2] = {0, 0};
    float flightTarget[2] = {0, 0};

private:
    // Places the owner at the point, at flight height over the ground.
    void PlaceInFlight(float x, float y);
};

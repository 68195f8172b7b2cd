// Skeleton controllers turn chosen bones of one model instance by code on top of the animation.
// The tank controller (`CSKC_Tank`) finds the "turret" and "cannon" bones, turns the turret
// towards a target and raises the cannon to a ballistic elevation clamped to 0..15 degrees. Its
// bone overrides hang on the instance's bone entries, which own them.
#pragma once

#include "Graphics/Model/BoneOverride.h"
#include "Graphics/Model/ModelInstance.h"

#include <memory>
#include <string_view>

inline constexpr float kTankMaxCannonPitch = 0.261799f;

// Index of a controller type name ("TANK" = 0), any case; -1 when unknown.
int ParseSkeletonCtrlType(std::string_view name);

// Speed and gravity of the projectile type a tank aims with.
struct TProjBallistics
{
    float speed = 0.0f; // world units per second
    float grav = 0.0f;
};

// Finds (or loads) a projectile type's ballistics by name; false when there is none. The game
// world's projectile manager installs it; without one the tank uses kDefaultTankBallistics.
using FindProjBallisticsFn = bool (*)(const TNameKey& name, TProjBallistics& out);
extern FindProjBallisticsFn g_pfnFindProjBallistics;
inline constexpr TProjBallistics kDefaultTankBallistics{800.0f, 9.81f};

class CSkeletonCtrl
{
public:
    virtual ~CSkeletonCtrl() = default;
    // Keeps the owner; 0.
    virtual int Init(TModelHost* ownerHost);

    int32_t type = -1;
    TModelHost* owner = nullptr;
};

class CSKC_Tank : public CSkeletonCtrl
{
public:
    // A tank controller for a visual (Init's result is not looked at).
    static std::unique_ptr<CSKC_Tank> Create(TModelHost* ownerHost);
    // Finds the bones and hangs an override on each; 0 when both were found (and made active).
    int Init(TModelHost* ownerHost) override;
    // Turns the turret towards a world point and raises the cannon for the shot.
    void AimAt(float x, float y, float z);

    CPBone* turret = nullptr;
    CPBone* cannon = nullptr;
    float turretYaw = 0.0f;
    float cannonPitch = 0.0f;
    TProjBallistics ballistics = kDefaultTankBallistics;
};

// The group representation (`CRepr_3DGroup`, TYPE "3DGROUP"): a battalion's soldiers, vehicles or
// guns, up to 64 models scattered about the unit's position (the scatter drawn from a display
// generator seeded from the owner's node id, so it is the same on every peer and after a load and
// never moves the simulation's generator), animated together, turning toward the owner's heading
// at 130 degrees a second along the shorter arc, following the ground and, for vehicle arms,
// tilted to its slope. A transport group shows only its first model while walking or idle. It
// plays the motor's WALK and IDLE through CAnimatedModel. Models belong to the graphic world;
// their turret controllers are owned here. Picking the models on the map comes with the
// interface's box click areas.
#pragma once

#include "Base/NameKey.h"
#include "Game/Ent/Motor.h"
#include "Game/Ent/Repr/Repr.h"
#include "Game/Ent/Repr/ReprModel.h"

#include <cstdint>
#include <memory>
#include <vector>

class CRepr_3DGroup final : public CRepr, public CAnimatedModel
{
public:
    static constexpr int32_t kMaxModels = 64;
    static constexpr float kDefaultRadius = 65.0f;
    static constexpr float kDefaultRadiusMin = 20.0f;
    static constexpr float kTurnRate = 2.268928f; // radians a real second (130 degrees)
    static constexpr float kBlendSeconds = 0.5f;
    static constexpr float kTransportFadeSeconds = 0.5f;
    static constexpr float kTiltLift = 5.0f;
    static constexpr float kTiltProbe = 50.0f;

    // One model of the group and where it stands about the unit.
    struct TMember
    {
        CReprModel model;
        TVec2 offset;
    };

    // The common keys, TRANSPORT, MODELS (lines of an aspect name and a count; a count below 1,
    // a line of fewer than two values, an aspect not found or more than 64 models in all is an
    // error), IDLE started, RADIUS and RADIUS_MIN, then the scatter. 0, or 1 with Error().
    int32_t Init(const TDtbNode* node) override;
    // Turns toward the owner's heading.
    void UpdateFrame() override;
    // A group turns every frame.
    bool WantsFrameUpdate() const override { return true; }
    // Every model at the owner plus its offset, on the ground, tilted for vehicle arms.
    void Place() override;
    // The base rule; on a change the models show or hide (a transport's extra models only while
    // they are not hidden), the heading snaps to the owner's and a shown group is placed.
    void ApplyVisibility() override;
    // Its look follows only its container's look inputs and its own noted state.
    bool SteadyLook() const override { return true; }
    // The selection tint on every model.
    bool SetSelected(uint32_t value) override;
    // The base record, marker, follow-terrain byte, each model's record, both animation keys,
    // marker.
    void Save(CSaveStream& stream) const override;
    // Reads it and plays the saved animations again.
    void Load(CSaveStream& stream) override;

    // Plays an animation on every model that has it, blending over 0.5 s, with a follow-on
    // (empty: none); a shown transport group fades its extra models out for WALK and IDLE and
    // in for anything else.
    void SetAnimation(const char* animation, const char* second);
    // The motor's walking and stopping.
    void PlayAnimation(const char* name) override { SetAnimation(name, ""); }
    // Turns every turret toward a point.
    void AimAt(const TVec3& target);
    // Every model's animation at its last frame, stopped.
    void JumpToAnimationEnd();
    // Model i stands at point i, off the ground (a paratrooper piece in its fall); models past the
    // points keep their place.
    void PlaceModelsAt(const std::vector<TVec3>& points);

    // The models in MODELS order, with their offsets.
    int32_t ModelCount() const { return static_cast<int32_t>(m_members.size()); }
    const TMember& Member(int32_t i) const { return *m_members[static_cast<size_t>(i)]; }
    // The animation last asked for and its follow-on.
    const TNameKey& Animation() const { return m_animation; }
    const TNameKey& SecondAnimation() const { return m_second; }

    uint8_t followTerrain = 1;
    float heading = 0.0f;
    float lastUpdateTime = 0.0f;
    uint8_t transport = 0;
    uint8_t extraHidden = 0;
    float fadeTime = 0.0f;

private:
    // Takes the animation's and the follow-on's names without playing them.
    void KeepAnimation(const char* animation, const char* second);
    // A shown transport group fades its extra models out while it walks or stands, in otherwise.
    void ShowTransport();
    // Reads the MODELS lines and makes the models; 0, or 1.
    int32_t MakeModels(const TDtbNode* models);
    // The scatter: model 0 at the unit, the others between the two radii.
    void Scatter(float radius, float radiusMin);
    // Every model's yaw at the group's heading.
    void ApplyHeading();
    // The tilt of a vehicle's model to the slope about its point.
    TVec3 TiltAngles(const TVec3& at) const;

    std::vector<std::unique_ptr<TMember>> m_members;
    TNameKey m_animation, m_second;
};

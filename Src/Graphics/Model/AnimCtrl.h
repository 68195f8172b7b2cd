// The animation controller (`TAnimCtrl`) of one model instance: set up once from the aspect's
// animation entries, it plays animations by name with blend times, advances the current and the
// blend-from animation by the frame step, starts the entries' effects at their frames through
// the graphic world's effect starter (g_startFX), tells them when their final frame passes or
// the animation stops, and fills the pose request. Effects belong to the effect list; the
// controller only borrows them.
#pragma once

#include "Graphics/Model/AnimAspect.h"
#include "Graphics/Model/FX.h"
#include "Graphics/Model/ModelInstance.h"

#include <string_view>
#include <vector>

struct TAnimSlotFX
{
    const TFXAspect* fx = nullptr;
    int32_t relStart = 0, relEnd = 0;
};

struct TAnimSlot
{
    TNameKey name, fileName;
    TAnim* anim = nullptr;
    int32_t first = 0, last = 0, frameCount = 1;
    uint8_t loop = 0;
    int32_t loopStart = 0; // relative
    int32_t loopLength = 0;
    TVec3 rootStep; // looping with a root-motion bone: the root's step across the loop seam
    int32_t msPerFrame = 40;
    std::vector<TAnimSlotFX> effects;
    std::vector<TAnimMeshControl> meshControls; // frames relative
    float blendTime = 0.0f;
    int32_t rootLockMode = -1;
    uint8_t inverted = 0;
    uint8_t interpolation = 1;

    // Absolute frame of a relative one.
    int32_t Absolute(int32_t rel) const { return inverted ? last - rel : first + rel; }
    // The root's travel over one loop, seam included: from the loop start to the last frame and
    // on by the step across the seam.
    TVec3 RootLoopTravel(size_t bone) const;
};

struct TAnimPlayState
{
    int32_t frame = 0, nextFrame = 0; // relative
    uint8_t interpolating = 0;
    float fraction = 0.0f;
    int32_t slot = -1;
    uint32_t elapsedMs = 0;
    int32_t loops = 0;
    uint8_t finished = 0;
};

// A started entry's effect and what it asked for at its start: `active` while it wants its
// final frame (OnFinalFrame), `running` while it fades out on stop (FadeOut).
struct TAnimFXState
{
    CFX* fx = nullptr;
    uint8_t started = 0, active = 0, running = 0;
};

class TAnimCtrl
{
public:
    TAnimCtrl() = default;
    ~TAnimCtrl();
    TAnimCtrl(const TAnimCtrl&) = delete;
    TAnimCtrl& operator=(const TAnimCtrl&) = delete;

    // One slot per animation entry of an aspect; 0, or 1 when a slot failed (set-up stops after it).
    int Setup(TModelHost* owner, TModel3D* model, const std::vector<TAnimAspect>& animations);
    // Plays the slot of that name, blending over `blendSeconds` when positive.
    void Play(const TNameKey& name, float blendSeconds);
    void Play(std::string_view name, float blendSeconds) { Play(MakeNameKey(name), blendSeconds); }
    // Advances by the frame step of the frame clock, unless stopped.
    void Update();
    // The pose request of the current (and blend-from) state.
    void FillPoseRequest(TPoseRequest& out) const;
    // Gives the current slot's effects their end: the final frame to those that want it, the
    // fade-out to those that fade out on stop (nothing while no graphic world starts effects).
    void StopEffects();

    const TAnimSlot* CurrentSlot() const { return SlotOf(current); }
    int32_t CurrentAbsoluteFrame() const;
    // What root motion adds to the root-motion bone for a play state: the travel of the loops it
    // has played (and the part of the next one it is lerping into), so the root goes on across
    // the loop seam instead of jumping back. Zero without a root-motion bone or a looping slot.
    TVec3 RootMotionOffset(const TAnimPlayState& state) const;

    TModelHost* owner = nullptr;
    TModel3D* model = nullptr;
    std::vector<TAnimSlot> slots;
    TAnimPlayState current, blendFrom;
    std::vector<TAnimFXState> fxStates;
    TNameKey queued; // played when a non-looping animation ends
    uint8_t stopped = 0;
    uint8_t interpolationAllowed = 1;
    uint8_t blending = 0;
    uint32_t blendDurationMs = 0, blendElapsedMs = 0;
    float blendWeight = 0.0f;
    uint32_t lastPlayFrame = 0xFFFFFFFFu;
    // The plays started so far: an effect tells by it that the play that started it has ended.
    uint32_t plays = 0;
    TAnimPlayState saved;        // frame, slot and finished byte before the last update
    int32_t rootMotionBone = -1; // a bone without a parent, set before Setup; -1 none

private:
    const TAnimSlot* SlotOf(const TAnimPlayState& s) const
    {
        return s.slot >= 0 && static_cast<size_t>(s.slot) < slots.size() ? &slots[s.slot] : nullptr;
    }
    // Advances a state; returns true when a non-looping slot has finished.
    bool Advance(TAnimPlayState& state, bool withEffects);
    void RunEffects(const TAnimSlot& slot, int32_t frame, bool wrapped);
    void StartEffect(const TAnimSlotFX& entry, TAnimFXState& state);
    // Ends one entry's effect as a stop does.
    static void StopEffect(TAnimFXState& state);
};

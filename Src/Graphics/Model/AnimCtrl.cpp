/*
 * Plays one model instance's animations by turning elapsed milliseconds into slot-relative frames,
 * and those into a pose request. Setup must come first: it converts the aspect's entries into
 * slots that keep pointers into those entries. Play picks a slot and makes the old state the blend
 * source; Update then advances both states, and only the current one drives effects. The effect
 * states are shared by all slots, matched by entry index, so they are stopped and reset at each
 * change of slot. FillPoseRequest reads the result and changes nothing in the controller.
 */
#include "Graphics/Model/AnimCtrl.h"

#include "Base/FrameClock.h"
#include "Base/Random.h"

#include <algorithm>

namespace
{
TVec3 Difference(const TVec3& a, const TVec3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The root's step across a looping slot's seam, in the direction of play: from the slot's last
// played frame to the frame after it in the animation; when the slot ends at the animation's
// end, the step from the frame before the slot's first played frame into it; when the slot is
// the whole animation, its own last step.
TVec3 SeamRootStep(const TAnimSlot& slot, size_t bone)
{
    const TAnim& anim = *slot.anim;
    const int32_t frames = static_cast<int32_t>(anim.FrameCount());
    const int32_t dir = slot.inverted ? -1 : 1;
    const auto inside = [frames](int32_t f) { return f >= 0 && f < frames; };
    // Both ends are in play order: for an inverted slot 2 to 5, end is 2, begin is 5 and dir is
    // -1, so the seam step runs from frame 2 to frame 1.
    const int32_t end = slot.Absolute(slot.frameCount - 1);
    const int32_t begin = slot.Absolute(0);
    if (inside(end + dir))
        return Difference(anim.RootPosition(bone, end + dir), anim.RootPosition(bone, end));
    if (inside(begin - dir))
        return Difference(anim.RootPosition(bone, begin), anim.RootPosition(bone, begin - dir));
    if (slot.frameCount >= 2)
        return Difference(anim.RootPosition(bone, end), anim.RootPosition(bone, end - dir));
    // A one-frame animation has no neighbouring frame to measure a step from, so the root stays
    // put.
    return {};
}
} // namespace

TVec3 TAnimSlot::RootLoopTravel(size_t bone) const
{
    // The span covers one step less than the loop has frames, and rootStep supplies that last one:
    // a root going from 0 to 90 with a seam step of 10 travels 100 per loop. Setup fills rootStep
    // only for looping slots with a root-motion bone.
    const TVec3 span =
        Difference(anim->RootPosition(bone, Absolute(frameCount - 1)), anim->RootPosition(bone, Absolute(loopStart)));
    return {span.x + rootStep.x, span.y + rootStep.y, span.z + rootStep.z};
}

TAnimCtrl::~TAnimCtrl()
{
    // The effects live on in their list after the controller is gone, so this is its last chance
    // to give them their end.
    StopEffects();
}

int TAnimCtrl::Setup(TModelHost* ownerHost, TModel3D* m, const std::vector<TAnimAspect>& animations)
{
    owner = ownerHost;
    model = m;
    slots.clear();
    int result = 0;
    size_t largestFx = 0;
    for (const TAnimAspect& entry : animations)
    {
        // Without a model or its animation the entry gets no slot at all, whereas a bad frame
        // range further down still leaves a slot with corrected limits. Either way set-up ends
        // there and returns 1.
        TAnim* anim = model ? model->GetAnimation(NameKeyText(entry.file), entry.forceMode) : nullptr;
        // A frame rate of 0 has no frame time, and above 1000 a frame would last 0 ms.
        if (!anim || entry.fps < 1 || entry.fps > 1000)
        {
            result = 1;
            break;
        }
        TAnimSlot& slot = slots.emplace_back();
        slot.name = entry.name;
        slot.fileName = entry.file;
        slot.anim = anim;
        const int32_t frames = static_cast<int32_t>(anim->FrameCount());
        slot.first = entry.frameStart;
        if (slot.first < 0 || slot.first >= frames)
        {
            slot.first = 0;
            result = 1;
        }
        slot.last = entry.frameFinal == -1 ? frames - 1 : entry.frameFinal;
        if (slot.last >= frames || slot.last < slot.first)
        {
            slot.last = slot.first;
            result = 1;
        }
        slot.frameCount = slot.last - slot.first + 1;
        int32_t loopStart = entry.frameLoopStart;
        if (loopStart > slot.last || loopStart < slot.first)
        {
            loopStart = slot.first;
            result = 1;
        }
        // Whole milliseconds: 25 frames per second give 40, while 30 give 33, so that slot plays
        // slightly fast.
        slot.msPerFrame = 1000 / entry.fps;
        slot.loop = entry.loop;
        slot.inverted = entry.inverted;
        slot.interpolation = entry.useInterpolation;
        slot.blendTime = entry.blendTime;
        slot.rootLockMode = entry.forceMode;
        // Counts frames from the first one played: in a slot 10 to 19, frame 12 becomes 2, or 7
        // when inverted.
        const auto relative = [&slot](int32_t frame) { return slot.inverted ? slot.last - frame : frame - slot.first; };
        for (const TFXAspect& fx : entry.effects)
        {
            const int32_t end = fx.frameFinal == -1 ? slot.last : fx.frameFinal;
            // The slot points at the caller's effect entry instead of copying it, so the
            // animations passed in must stay alive and unmoved as long as the slots are used.
            slot.effects.push_back({&fx, relative(fx.frameStart), relative(end)});
        }
        // Taken by value, so the entry's own control keeps its absolute frame.
        for (TAnimMeshControl control : entry.meshControls)
        {
            control.frame = relative(control.frame);
            slot.meshControls.push_back(control);
        }
        slot.loopStart = relative(loopStart);
        // An inverted slot whose loop start is its first frame would get the last relative frame,
        // and so loop over a single frame; it loops over the whole slot instead.
        if (slot.inverted && slot.loopStart == slot.frameCount - 1)
            slot.loopStart = 0;
        slot.loopLength = slot.frameCount - slot.loopStart;
        if (slot.loop && rootMotionBone >= 0)
            slot.rootStep = SeamRootStep(slot, static_cast<size_t>(rootMotionBone));
        largestFx = std::max(largestFx, slot.effects.size());
        if (result != 0)
            break;
    }
    // One state per effect index, enough for the slot with the most effects.
    fxStates.assign(largestFx, TAnimFXState{});
    interpolationAllowed = 0;
    return result;
}

void TAnimCtrl::Play(const TNameKey& name, float blendSeconds)
{
    // Cleared even when the name is not found; in that case the current animation simply plays on.
    queued = TNameKey{};
    int32_t found = -1;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name)
        {
            found = static_cast<int32_t>(i);
            break;
        }
    if (found < 0)
        return;
    // Has to run before the states are reset below, because they hold the controller's pointers to
    // the running effects.
    StopEffects();
    ++plays;
    // Only the first Play in a frame records the blend source. A second one would otherwise blend
    // from a state that was never shown.
    if (g_frameClock.frameNumber != lastPlayFrame)
    {
        blendFrom = current;
        lastPlayFrame = g_frameClock.frameNumber;
    }
    current = TAnimPlayState{};
    current.slot = found;
    const uint32_t duration = blendSeconds > 0.0f ? static_cast<uint32_t>(blendSeconds * 1000.0f) : 0;
    // A blend shorter than a millisecond would divide by zero: it switches at once instead.
    blending = duration > 0 && blendFrom.slot >= 0;
    blendDurationMs = duration;
    blendElapsedMs = 0;
    blendWeight = 0.0f;
    stopped = 0;
    std::fill(fxStates.begin(), fxStates.end(), TAnimFXState{});
}

void TAnimCtrl::Update()
{
    if (stopped)
        return;
    saved.frame = current.frame;
    saved.slot = current.slot;
    saved.finished = current.finished;
    const bool finished = Advance(current, true);
    if (blending)
    {
        Advance(blendFrom, false);
        // A negative frame step counts as 0, since the unsigned cast would turn it into a huge
        // time.
        blendElapsedMs += static_cast<uint32_t>(std::max(0, g_frameClock.frameMilliseconds));
        blendWeight = static_cast<float>(blendElapsedMs) / static_cast<float>(blendDurationMs);
        if (blendWeight >= 1.0f)
        {
            blending = 0;
            blendWeight = 1.0f;
        }
    }
    // A looping slot never finishes, so a queued name waits until a non-looping one ends. The
    // finished state persists, so a name queued after the end starts on the next update.
    if (finished && !queued.IsEmpty())
    {
        const TNameKey next = queued; // Play clears the queued name before it looks it up
        // The new play reuses the length of the last blend, converted back to seconds.
        Play(next, static_cast<float>(blendDurationMs) * 0.001f);
    }
}

bool TAnimCtrl::Advance(TAnimPlayState& state, bool withEffects)
{
    const TAnimSlot* slot = SlotOf(state);
    if (!slot)
        return false;
    state.elapsedMs += static_cast<uint32_t>(std::max(0, g_frameClock.frameMilliseconds));
    const int64_t raw = state.elapsedMs / static_cast<uint32_t>(slot->msPerFrame);
    bool wrapped = false;
    if (!slot->loop)
    {
        // The last frame keeps its full time: 10 frames of 40 ms finish at 400 ms, not at 360.
        if (raw >= slot->frameCount)
        {
            state.frame = slot->frameCount - 1;
            state.finished = 1;
        }
        else
            state.frame = static_cast<int32_t>(raw);
    }
    else
    {
        // Frames before the loop start play once, then the rest repeats. With 10 frames and a loop
        // start of 4, the loop length is 6: raw frame 3 stays 3, raw 10 gives frame 4 and loop 1,
        // and raw 16 gives frame 4 and loop 2.
        const int64_t r = raw - slot->loopStart;
        const int32_t loops = static_cast<int32_t>(std::max<int64_t>(0, r / slot->loopLength));
        state.frame = static_cast<int32_t>(r > 0 ? slot->loopStart + r % slot->loopLength : raw);
        wrapped = loops > state.loops;
        state.loops = loops;
    }
    state.interpolating = 0;
    if (slot->interpolation && interpolationAllowed)
    {
        // The last frame of a non-looping slot has nothing to lerp to and is held.
        if (state.frame + 1 < slot->frameCount)
            state.nextFrame = state.frame + 1, state.interpolating = 1;
        else if (slot->loop)
            state.nextFrame = slot->loopStart, state.interpolating = 1;
        // How far time has moved into the frame: 130 ms at 40 ms per frame is frame 3 with a
        // fraction of 0.25.
        state.fraction = static_cast<float>(state.elapsedMs % static_cast<uint32_t>(slot->msPerFrame)) /
                         static_cast<float>(slot->msPerFrame);
    }
    if (!state.interpolating)
        state.nextFrame = state.frame;
    if (withEffects)
        RunEffects(*slot, state.frame, wrapped);
    return state.finished != 0;
}

void TAnimCtrl::RunEffects(const TAnimSlot& slot, int32_t frame, bool wrapped)
{
    for (size_t i = 0; i < slot.effects.size() && i < fxStates.size(); ++i)
    {
        const TAnimSlotFX& entry = slot.effects[i];
        TAnimFXState& state = fxStates[i];
        // Effects that start before the loop start belong to the part played once and are not
        // restarted. A step that passes several loops restarts an effect just once.
        if (wrapped && !entry.fx->onlyOnce && entry.relStart >= slot.loopStart)
        {
            // The entry starts again this loop: the effect of the last loop ends as a stop ends
            // it, so that a sound that fades out on stop does not play on unheard of.
            StopEffect(state);
            state = TAnimFXState{};
        }
        // Compared with >= so that a long frame step that jumps over the start frame still starts
        // the effect.
        if (!state.started && frame >= entry.relStart)
            StartEffect(entry, state);
        if (state.active && frame >= entry.relEnd)
        {
            // Cleared before the call, so each start gets at most one final frame.
            state.active = 0;
            if (state.fx)
                state.fx->OnFinalFrame();
        }
    }
}

void TAnimCtrl::StartEffect(const TAnimSlotFX& entry, TAnimFXState& state)
{
    // Set before the checks below, so a lost probability draw counts as started and is not drawn
    // again every frame.
    state.started = 1;
    if (!owner)
        return;
    const TFXAspect& fx = *entry.fx;
    // A chance below 1 is drawn from the display-only generator (0 to 32767, scaled to 0..1), so
    // effects can never change the simulation's sequence.
    if (fx.probability < 1.0f && !(DisplayRandom().Next01() < fx.probability))
        return;
    if (!g_startFX)
        return;
    if (CFX* created = g_startFX(fx, *owner))
    {
        state.fx = created;
        state.active = created->WantsFinalFrame() ? 1 : 0;
        state.running = created->FadesOutOnStop() ? 1 : 0;
    }
}

void TAnimCtrl::StopEffect(TAnimFXState& state)
{
    // With no starter installed the borrowed effect is left untouched, as its list belongs to the
    // graphic world.
    if (!state.fx || !g_startFX)
        return;
    // Each flag is cleared as its call is made, so stopping the same state twice has no further
    // effect.
    if (state.active)
    {
        state.active = 0;
        state.fx->OnFinalFrame();
    }
    if (state.running)
    {
        state.running = 0;
        state.fx->FadeOut();
    }
}

void TAnimCtrl::StopEffects()
{
    for (TAnimFXState& state : fxStates)
        StopEffect(state);
}

int32_t TAnimCtrl::CurrentAbsoluteFrame() const
{
    const TAnimSlot* slot = SlotOf(current);
    return slot ? slot->Absolute(current.frame) : 0;
}

TVec3 TAnimCtrl::RootMotionOffset(const TAnimPlayState& state) const
{
    const TAnimSlot* slot = SlotOf(state);
    if (rootMotionBone < 0 || !slot || !slot->loop)
        return {};
    const TVec3 travel = slot->RootLoopTravel(static_cast<size_t>(rootMotionBone));
    // Lerping from the last frame into the loop start is lerping into the next loop.
    const bool intoNextLoop = state.interpolating && state.frame + 1 >= slot->frameCount;
    // With a travel of 100, two loops played and a fraction of 0.25 into the third, the offset is
    // 225.
    const float loops = static_cast<float>(state.loops) + (intoNextLoop ? state.fraction : 0.0f);
    return {travel.x * loops, travel.y * loops, travel.z * loops};
}

void TAnimCtrl::FillPoseRequest(TPoseRequest& out) const
{
    // Reset first, so without a current slot the caller gets a default request and not the last
    // one's values.
    out = TPoseRequest{};
    const TAnimSlot* cur = SlotOf(current);
    if (!cur)
        return;
    if (rootMotionBone >= 0)
    {
        out.rootBone = rootMotionBone;
        out.curRootOffset = RootMotionOffset(current);
        out.prevRootOffset = RootMotionOffset(blendFrom);
    }
    out.cur = cur->anim;
    out.curFrame = cur->Absolute(current.frame);
    out.curNext = cur->Absolute(current.nextFrame);
    out.curInterp = current.interpolating;
    out.curFrac = current.fraction;
    out.mode = current.interpolating ? 1 : 0;
    const TAnimSlot* prev = SlotOf(blendFrom);
    if (!blending || !prev)
        return;
    out.prev = prev->anim;
    out.prevFrame = prev->Absolute(blendFrom.frame);
    out.prevNext = prev->Absolute(blendFrom.nextFrame);
    out.prevInterp = blendFrom.interpolating;
    out.prevFrac = blendFrom.fraction;
    out.weight = blendWeight;
    // While blending, the mode tells which sides lerp between frames: 2 the current only, 3 the
    // previous only, 4 neither, 5 both. Without a blend it stays 0 or 1 from above.
    out.mode = blendFrom.interpolating ? (current.interpolating ? 5 : 3) : (current.interpolating ? 2 : 4);
}

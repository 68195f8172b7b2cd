/*
 * Drives a set of models as one unit on the map. Init reads the script lines, makes the models,
 * starts their idle animation and then scatters them, since the last two walk the finished
 * m_members. From then on Place writes positions and tilt and UpdateFrame turns the yaw, both from
 * the owner, while ApplyVisibility switches the models and refreshes both. Animation names go
 * through KeepAnimation to the models and then to ShowTransport, which decides from them whether
 * the extra models show. A model's visual may be null, so it is looked up and tested at use.
 */
#include "Game/Ent/Repr/Repr_3DGroup.h"

#include "Base/Dtb.h"
#include "Base/Random.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/SaveRecordStream.h"
#include "Game/SaveStream.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/Aspect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Equals 1/32767, so a draw of 0 maps to 0 and a draw of 32767 to 1.
constexpr float kInverseRandMax = 0.000030518509f;

// The arms whose models tilt with the slope: artillery and the vehicle arms.
bool ArmTilts(int32_t arm)
{
    return arm == 0 || (arm >= 5 && arm <= 11);
}

// A whole number the text holds and nothing else.
bool ParseCount(const char* text, long& out)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end && *end == '\0';
}

// A number the key holds; 0 (and false) when it holds none.
bool ReadNumberKey(const TDtbNode* block, const char* key, float& out)
{
    // An absent key counts as success and leaves `out` untouched, which is how Init's default
    // radii survive; text such as "12x" gives 0 and false.
    const TDtbNode* node = FindDtbChild(block, key, nullptr, false);
    if (!node)
        return true;
    const char* text = node->kind == DTB_VALUE ? node->value : nullptr;
    char* end = nullptr;
    const float value = text && *text ? std::strtof(text, &end) : 0.0f;
    const bool good = end && *end == '\0' && std::isfinite(value);
    out = good ? value : 0.0f;
    return good;
}

// Brings an angle into -pi to pi by whole turns: 4.0 becomes about -2.283. An infinite angle would
// never leave the loop, which is why UpdateFrame tests the owner's heading first.
float WrapAngle(float angle)
{
    while (angle > kPi)
        angle -= kTwoPi;
    while (angle < -kPi)
        angle += kTwoPi;
    return angle;
}

// One line of MODELS: its aspect and how many models it asks for.
struct TModelLine
{
    const TAspect* aspect = nullptr;
    int32_t count = 0;
};
} // namespace

int32_t CRepr_3DGroup::Init(const TDtbNode* node)
{
    if (CRepr::Init(node) != 0)
        return 1;
    if (const TDtbNode* flag = FindDtbChild(node, "TRANSPORT", nullptr, false))
        transport = GetDtbBool(flag, nullptr) ? 1 : 0;
    // Set before MakeModels, which reads it to make the models after the first hidden.
    extraHidden = transport;
    if (const TDtbNode* models = FindDtbChild(node, "MODELS", nullptr, false))
        if (MakeModels(models) != 0)
            return 1;
    SetAnimation("IDLE", "");
    float radius = kDefaultRadius;
    float radiusMin = kDefaultRadiusMin;
    int32_t result = 0;
    // A bad radius fails the result but does not stop Init: the key reads as 0 and the group is
    // still scattered and given its heading.
    if (!ReadNumberKey(node, "RADIUS", radius))
        result = Fail("RADIUS holds no number");
    if (!ReadNumberKey(node, "RADIUS_MIN", radiusMin))
        result = Fail("RADIUS_MIN holds no number");
    Scatter(radius, radiusMin);
    if (owner)
        heading = owner->heading;
    lastUpdateTime = ReprNow();
    return result;
}

int32_t CRepr_3DGroup::MakeModels(const TDtbNode* models)
{
    if (models->kind == DTB_VALUE)
        return Fail("MODELS holds no lines");
    std::vector<TModelLine> lines;
    long total = 0;
    for (uint32_t i = 0; i < models->childCount; ++i)
    {
        const TDtbNode* line = models->Child(i);
        if (line->kind != DTB_LIST || line->childCount < 2 || line->Child(0)->kind != DTB_VALUE ||
            line->Child(1)->kind != DTB_VALUE)
            return Fail("a MODELS line needs an aspect name and a count");
        long count = 0;
        if (!ParseCount(line->Child(1)->value, count) || count < 1)
            return Fail(std::string("MODELS count \"") + line->Child(1)->value + "\" is below 1");
        total += count;
        if (total > kMaxModels)
            return Fail("a group holds at most 64 models");
        const TAspect* found = FindReprAspect(line->Child(0)->value);
        if (!found)
            return Fail(std::string("MODELS aspect \"") + line->Child(0)->value + "\" not found");
        lines.push_back({found, static_cast<int32_t>(count)});
    }
    // Making starts only after all lines have passed, so a bad line leaves no models behind. With
    // counts 40 and 30 the second line brings the total to 70 and the whole list fails.
    for (const TModelLine& line : lines)
    {
        // One criteria value serves the whole group, and the last line's wins.
        criteria = line.aspect->visCriteria;
        for (int32_t k = 0; k < line.count; ++k)
        {
            auto member = std::make_unique<TMember>();
            // A transport group starts with its extra models put away.
            const bool shown = visible && !(extraHidden && !m_members.empty());
            // Each model keeps its aspect's size, grown by the group's own SCALE.
            member->model.Make(*line.aspect, nullptr, owner, shown, scale * line.aspect->scale);
            m_members.push_back(std::move(member));
        }
    }
    return 0;
}

void CRepr_3DGroup::Scatter(float radius, float radiusMin)
{
    // Each model after the first takes two draws, angle then distance, in member order; an added,
    // dropped or reordered draw would shift the models that follow.
    CRandom scatter(owner ? static_cast<uint32_t>(owner->Id()) : 0u);
    for (size_t i = 1; i < m_members.size(); ++i)
    {
        const float r1 = static_cast<float>(scatter.Next());
        const float r2 = static_cast<float>(scatter.Next());
        const float a = r1 * kTwoPi * kInverseRandMax;
        // With the default radii a draw of 0 gives 20 and 32767 gives 65. Distance is drawn
        // evenly, not by area, so models stand denser near the inner radius.
        const float d = radiusMin + r2 * (radius - radiusMin) * kInverseRandMax;
        m_members[i]->offset = {std::cos(a) * d, std::sin(a) * d};
    }
}

void CRepr_3DGroup::UpdateFrame()
{
    const float now = ReprNow();
    if (!visible || !owner)
    {
        // The clock keeps up while hidden, so the first visible frame does not turn by all the
        // time that passed.
        lastUpdateTime = now;
        return;
    }
    if (owner->heading != heading && std::isfinite(owner->heading))
    {
        // Wrapping the difference picks the shorter arc. From 3.0 toward -3.0 the raw -6.0 becomes
        // about 0.283; after 0.1 s the step is 0.227, so the heading reaches 3.227 and wraps to
        // about -3.056.
        const float delta = WrapAngle(owner->heading - heading);
        const float step = (now - lastUpdateTime) * kTurnRate;
        // Copying the owner's value, rather than adding delta, makes the two exactly equal, so a
        // finished turn stops rewriting the models.
        if (std::fabs(delta) <= step)
            heading = owner->heading;
        else
            heading = WrapAngle(heading + (delta > 0.0f ? step : -step));
        ApplyHeading();
    }
    lastUpdateTime = now;
}

void CRepr_3DGroup::ApplyHeading()
{
    // Position and the x and y angles are passed back as they are, so a tilted vehicle keeps its
    // tilt while turning.
    for (const auto& member : m_members)
        if (CVI_Obj3D* visual = member->model.Visual())
            visual->SetPosDir(visual->position, {visual->angles.x, visual->angles.y, heading});
}

TVec3 CRepr_3DGroup::TiltAngles(const TVec3& at) const
{
    const float h = owner->heading;
    const TVec2 f{std::cos(h), std::sin(h)};
    const TVec2 s{-std::sin(h), std::cos(h)};
    // Place has already lifted the point, so the lift comes off again to get the starting height.
    // A probe off the map reuses the height before it, so the order of the four probes matters
    // there.
    float previous = at.z - kTiltLift;
    const auto probe = [&previous](float x, float y)
    {
        bool onMap = false;
        const float z = ReprGroundHeight(x, y, onMap);
        if (onMap)
            previous = z;
        return previous;
    };
    const float front = probe(at.x + kTiltProbe * f.x, at.y + kTiltProbe * f.y);
    const float back = probe(at.x - kTiltProbe * f.x, at.y - kTiltProbe * f.y);
    const float side = probe(at.x + kTiltProbe * s.x, at.y + kTiltProbe * s.y);
    const float other = probe(at.x - kTiltProbe * s.x, at.y - kTiltProbe * s.y);
    // Opposite probes stand 100 units apart, so 0.01 gives the full slope for roll and 0.005 half
    // of it for pitch. A front 20 above the back gives a pitch of about -0.1 radians.
    const float pitch = -std::atan(0.005f * (front - back));
    const float roll = -std::atan(0.01f * (side - other));
    return {roll, pitch, heading};
}

void CRepr_3DGroup::Place()
{
    if (!visible || !owner)
        return;
    const bool tilt = owner->gameEntity && ArmTilts(owner->gameEntity->UnitType());
    for (const auto& member : m_members)
    {
        CVI_Obj3D* visual = member->model.Visual();
        if (!visual)
            continue;
        TVec3 at{owner->position.x + member->offset.x, owner->position.y + member->offset.y, owner->position.z};
        if (followTerrain)
        {
            bool onMap = false;
            at.z = ReprGroundHeight(at.x, at.y, onMap);
        }
        // A tilting member is placed once, lifted and turned to the ground's slope.
        if (tilt)
        {
            at.z += kTiltLift;
            visual->SetPosDir(at, TiltAngles(at));
        }
        else
            visual->SetPosition(at);
    }
}

void CRepr_3DGroup::ApplyVisibility()
{
    const bool show = BaseVisible();
    if ((show ? 1 : 0) == visible)
        return;
    visible = show ? 1 : 0;
    for (size_t i = 0; i < m_members.size(); ++i)
    {
        const bool shown = show && (!transport || i == 0 || !extraHidden);
        SwitchVisual(m_members[i]->model.Visual(), shown, fadeTime);
        m_members[i]->model.SetClickable(shown);
    }
    // Snapping spares the viewer a turn the owner made while the group was hidden.
    if (owner)
        heading = owner->heading;
    ApplyHeading();
    if (show)
        Place();
}

bool CRepr_3DGroup::SetSelected(uint32_t value)
{
    CRepr::SetSelected(value);
    for (const auto& member : m_members)
        ApplySelectionTint(member->model.Visual(), value);
    return selected != 0;
}

void CRepr_3DGroup::SetAnimation(const char* animation, const char* second)
{
    KeepAnimation(animation, second);
    // An empty name starts nothing, yet it is still kept and counts as neither walking nor
    // standing, so a shown transport's extra models fade in.
    if (!m_animation.IsEmpty())
        for (const auto& member : m_members)
        {
            CVI_Obj3D* visual = member->model.Visual();
            TAnimCtrl* ctrl = visual ? visual->animCtrl.get() : nullptr;
            if (!ctrl)
                continue;
            const TAnimSlot* playing = ctrl->CurrentSlot();
            bool known = playing && playing->name == m_animation;
            // A model without the animation goes on with what it was playing.
            for (const TAnimSlot& slot : ctrl->slots)
                known = known || slot.name == m_animation;
            if (!known)
                continue;
            ctrl->Play(m_animation, kBlendSeconds);
            if (!m_second.IsEmpty())
                ctrl->queued = m_second;
        }
    ShowTransport();
}

void CRepr_3DGroup::KeepAnimation(const char* animation, const char* second)
{
    m_animation = MakeNameKey(animation ? animation : "");
    m_second = MakeNameKey(second ? second : "");
}

void CRepr_3DGroup::ShowTransport()
{
    if (!visible || !transport)
        return;
    const bool alone = m_animation == MakeNameKey(kWalkAnimation) || m_animation == MakeNameKey(kIdleAnimation);
    for (size_t i = 1; i < m_members.size(); ++i)
        if (CVI_Obj3D* visual = m_members[i]->model.Visual())
        {
            if (alone)
                visual->FadeOut(kTransportFadeSeconds);
            else
                visual->FadeIn(kTransportFadeSeconds);
        }
    // Remembered for ApplyVisibility, which would otherwise bring the extra models back when the
    // group shows again.
    extraHidden = alone ? 1 : 0;
}

void CRepr_3DGroup::AimAt(const TVec3& target)
{
    for (const auto& member : m_members)
        if (CSKC_Tank* tank = member->model.Tank())
            tank->AimAt(target.x, target.y, target.z);
}

void CRepr_3DGroup::PlaceModelsAt(const std::vector<TVec3>& points)
{
    // Three points for five models move models 0 to 2; a later Place puts them back at their
    // offsets.
    const size_t count = std::min(points.size(), m_members.size());
    for (size_t i = 0; i < count; ++i)
        if (CVI_Obj3D* visual = m_members[i]->model.Visual())
            visual->SetPosition(points[i]);
}

void CRepr_3DGroup::JumpToAnimationEnd()
{
    for (const auto& member : m_members)
    {
        CVI_Obj3D* visual = member->model.Visual();
        TAnimCtrl* ctrl = visual ? visual->animCtrl.get() : nullptr;
        const TAnimSlot* slot = ctrl ? ctrl->CurrentSlot() : nullptr;
        if (!slot)
            continue;
        // Thirty frames of 40 ms give frame 29 and 1160 ms elapsed; a slot with no frames gives 0,
        // not -1.
        const int32_t last = slot->frameCount > 0 ? slot->frameCount - 1 : 0;
        ctrl->current.frame = last;
        ctrl->current.nextFrame = last;
        ctrl->current.elapsedMs = static_cast<uint32_t>(last * slot->msPerFrame);
        ctrl->stopped = 1;
    }
}

void CRepr_3DGroup::Save(CSaveStream& stream) const
{
    CRepr::Save(stream);
    stream.WriteMarker();
    stream.WriteU8(followTerrain);
    CSaveRecordStream records(stream);
    // No count is written: Load walks its own members, so the group must first be built by Init
    // from the same MODELS lines.
    for (const auto& member : m_members)
    {
        if (CVI_Obj3D* visual = member->model.Visual())
            visual->Save(records);
        else
        {
            // A model the world never made still leaves its record, so the section keeps its layout.
            CVI_Obj3D absent;
            absent.Save(records);
        }
    }
    stream.WriteString(m_animation.text);
    stream.WriteString(m_second.text);
    stream.WriteMarker();
}

void CRepr_3DGroup::Load(CSaveStream& stream)
{
    CRepr::Load(stream);
    stream.ReadMarker();
    const uint8_t follow = stream.ReadU8();
    CSaveRecordStream records(stream);
    for (const auto& member : m_members)
    {
        if (stream.Failed())
            return;
        if (CVI_Obj3D* visual = member->model.Visual())
            visual->Load(records);
        else
        {
            // Reads and discards the record, so the bytes after it still line up with their
            // fields.
            CVI_Obj3D absent;
            absent.Load(records);
        }
    }
    char animation[32];
    char second[32];
    stream.ReadNameKey(animation);
    stream.ReadNameKey(second);
    stream.ReadMarker();
    if (stream.Failed())
        return;
    if (follow > 1)
    {
        stream.error = 1;
        return;
    }
    followTerrain = follow;
    // Each model's record brought back what it played; the group takes its names again, and a
    // model that plays the group's animation its follow-on.
    KeepAnimation(animation, second);
    // Only the names were taken above; SetAnimation would play the animation again over the frame
    // the record restored.
    if (!m_second.IsEmpty())
        for (const auto& member : m_members)
        {
            CVI_Obj3D* visual = member->model.Visual();
            TAnimCtrl* ctrl = visual ? visual->animCtrl.get() : nullptr;
            const TAnimSlot* playing = ctrl ? ctrl->CurrentSlot() : nullptr;
            if (playing && playing->name == m_animation)
                ctrl->queued = m_second;
        }
    // extraHidden is not in the saved section, so a shown transport group works it out again from
    // the loaded name.
    ShowTransport();
}

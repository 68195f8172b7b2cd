/*
 * Flies a group's planes as records moved by the game clock, each carrying a model for display.
 * Creating them draws types and scatter from the seeded generator, and starting a manoeuvre gives
 * each record its path. An update advances one record, places it with the shared flight altitude
 * that step leaves behind, then goes on to the next. Shot-down planes stay in the list as dead
 * records. Deciding visibility also updates shown planes and then feeds the flak. Loading builds a
 * new list and swaps it in once the checks have passed.
 */
#include "Game/Ent/Repr/Repr_AirGroup.h"

#include "Base/Dtb.h"
#include "Base/Random.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/AirManoeuvres.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Obj3D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr float kInverseRandMax = 0.000030518509f;
// 3 / 32767: a draw times this is a plane type (3 only for the top draw, read as 2).
constexpr float kTypeDraw = 0.000091555528f;
// Saved numbers beyond these are damage: game seconds and the current offset (which a path adds
// to), then slots, glide ends, attitudes and the height spread, then a path's scale.
constexpr float kTimeLimit = 1.0e7f;
constexpr float kPlaceLimit = 1.0e5f;
constexpr float kScaleLimit = 1.0e4f;

// The wedge: x forward along the heading, y to the side, filled front to back.
constexpr float kSlots[CRepr_AirGroup::kFormationSlots][2] = {
    {750, 0},     {500, -250},   {500, 250},    {250, 0},       {250, 500},    {250, -500},
    {0, 250},     {0, -250},     {0, 750},      {0, -750},      {-250, 0},     {-250, 500},
    {-250, -500}, {-250, 1000},  {-250, -1000}, {-500, 250},    {-500, -250},  {-500, 750},
    {-500, -750}, {-500, 1250},  {-500, -1250}, {-750, 0},      {-750, 500},   {-750, -500},
    {-750, 1000}, {-750, -1000}, {-750, 1500},  {-750, -1500},  {-1000, 250},  {-1000, -250},
    {-1000, 750}, {-1000, -750}, {-1000, 1250}, {-1000, -1250}, {-1000, 1750}, {-1000, -1750}};

// The place in this table is the type number used in typeInfo, typeCounts and the saved records,
// so a new order would change what existing saves mean.
const char* const kTypeBlocks[3] = {"FIGHTERS", "BOMBERS", "TRANSPORTERS"};

float Now()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}

TVec3 Lerp(const TVec3& a, const TVec3& b, float u)
{
    return {a.x + (b.x - a.x) * u, a.y + (b.y - a.y) * u, a.z + (b.z - a.z) * u};
}

TVec3 Change(const TAirKeyFrame& frame, bool mirrored)
{
    const float sign = mirrored ? -1.0f : 1.0f;
    return {frame.roll * sign, frame.pitch * sign, frame.yaw * sign};
}

TVec3 Plus(const TVec3& a, const TVec3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

// The frame's share of the manoeuvre's duration.
float FrameDuration(const TAirManoeuvre& m, int32_t frame)
{
    // With weight 2, total 10 and duration 30 the frame lasts 6 seconds. A total of 0 gives 0, and
    // Advance then passes the step at once.
    return m.total > 0.0f ? AirKeyFrame(frame).weight * m.duration / m.total : 0.0f;
}

bool Sound(float v, float limit)
{
    return std::isfinite(v) && std::fabs(v) <= limit;
}

bool Flag(uint8_t v)
{
    return v <= 1;
}

void WriteVec2(CSaveStream& stream, const TVec2& v)
{
    const float p[2] = {v.x, v.y};
    stream.WriteVec2(p);
}

void WriteVec3(CSaveStream& stream, const TVec3& v)
{
    const float p[3] = {v.x, v.y, v.z};
    stream.WriteVec3(p);
}

// The value is read before it is checked, and sound can only fall to false, so a run of reads
// keeps its place in the stream and one test after the run is enough.
TVec2 ReadVec2(CSaveStream& stream, bool& sound, float limit = kPlaceLimit)
{
    float p[2] = {0.0f, 0.0f};
    stream.ReadVec2(p);
    sound = sound && Sound(p[0], limit) && Sound(p[1], limit);
    return {p[0], p[1]};
}

TVec3 ReadVec3(CSaveStream& stream, bool& sound)
{
    float p[3] = {0.0f, 0.0f, 0.0f};
    stream.ReadVec3(p);
    sound = sound && Sound(p[0], kPlaceLimit) && Sound(p[1], kPlaceLimit) && Sound(p[2], kPlaceLimit);
    return {p[0], p[1], p[2]};
}

float ReadF32(CSaveStream& stream, bool& sound, float limit = kTimeLimit)
{
    const float v = stream.ReadF32();
    sound = sound && Sound(v, limit);
    return v;
}

uint8_t ReadFlag(CSaveStream& stream, bool& sound)
{
    const uint8_t v = stream.ReadU8();
    sound = sound && Flag(v);
    return v;
}
} // namespace

int32_t CRepr_AirGroup::Init(const TDtbNode* node)
{
    for (int32_t type = 0; type < 3; ++type)
    {
        const TDtbNode* block = FindDtbChild(node, kTypeBlocks[type], nullptr, false);
        if (!block)
            return Fail(std::string("no ") + kTypeBlocks[type] + " block");
        if (ReadTypePlaneInfo(block, typeInfo[type]) != 0)
            return 1;
    }
    if (std::string why; flak.Read(node, why) != 0)
        return Fail(why);
    AirManoeuvre(0);
    started = 0;
    finished = 0;
    allFinished = 0;
    return 0;
}

int32_t CRepr_AirGroup::ReadTypePlaneInfo(const TDtbNode* block, TPlaneTypeInfo& info)
{
    // The base class's Init is borrowed to read each type's block, so these members are reset
    // first; otherwise a type without the keys could inherit the values of the type read before
    // it.
    aspect = nullptr;
    localAspect.reset();
    scale = 1.0f;
    fade = 0;
    if (CRepr::Init(block) != 0)
        return 1;
    info.aspect = aspect;
    // The aspect pointer may lead into localAspect. Moving the unique_ptr hands over ownership
    // without changing the address, so the copied pointer still holds.
    info.localAspect = std::move(localAspect);
    info.scale = scale;
    info.fade = fade;
    const char* model = GetDtbString(FindDtbChild(block, "MODEL3D", nullptr, false), nullptr);
    if (!model || !*model)
        return Fail("a plane type's MODEL3D names no model");
    info.model = MakeNameKey(model);
    aspect = nullptr;
    if (const TDtbNode* texture = FindDtbChild(block, "TEXTURE", nullptr, false))
    {
        const char* name = GetDtbString(texture, nullptr);
        if (!name || !*name)
            return Fail("a plane type's TEXTURE names no picture");
        info.texture = name;
    }
    return 0;
}

void CRepr_AirGroup::MakeModel(TPlane& plane) const
{
    const TPlaneTypeInfo& info = typeInfo[plane.type];
    plane.model = std::make_unique<CReprModel>();
    // A type without an aspect falls back to m_defaultAspect. A dead plane gets a model too, but a
    // hidden one, so a loaded record matches one shot down in play.
    plane.model->Make(info.aspect ? *info.aspect : m_defaultAspect, info.model.text, owner, visible && plane.alive,
                      info.scale);
    if (CVI_Obj3D* visual = plane.model->Visual(); visual && !info.texture.empty())
        visual->SetTextureVariant(info.texture.c_str());
    plane.model->SetClickable(visible && plane.alive);
}

void CRepr_AirGroup::RetireModels()
{
    for (TPlane& plane : planes)
        if (plane.model)
            plane.model->Retire();
}

void CRepr_AirGroup::CreatePlanes(int32_t fighters, int32_t bombers, int32_t transporters)
{
    RetireModels();
    planes.clear();
    int32_t left[3] = {std::max(fighters, 0), std::max(bombers, 0), std::max(transporters, 0)};
    int32_t room = kFormationSlots;
    // The cut falls on the later types: asking for 20, 10 and 10 leaves room for 16, then 6, so
    // the transporters become 6.
    for (int32_t& count : left)
    {
        count = std::min(count, room);
        room -= count;
    }
    const int32_t total = left[0] + left[1] + left[2];
    for (int32_t type = 0; type < 3; ++type)
        typeCounts[type] = left[type];

    const TVec3 at = owner ? owner->position : TVec3{};
    // Place and game time are shared by the peers, so seeding from them gives each the same
    // planes. From here the number and order of draws matter: an extra one shifts those after it.
    const long seed = std::lround(at.z) + std::lround(at.y) + std::lround(at.x) + std::lround(Now());
    CRandom& random = SimRandom();
    random.Seed(static_cast<uint32_t>(seed));
    flightAltitude = kFlightAltitude;
    planes.resize(static_cast<size_t>(total));
    for (int32_t i = 0; i < total; ++i)
    {
        TPlane& plane = planes[static_cast<size_t>(i)];
        int32_t type = 0;
        // Draws again until it hits a type with planes left; there is one, because left still sums
        // to total - i here. A draw of 10922 gives type 0, 10923 gives type 1, and 32767 gives 3,
        // cut to 2.
        do
            type = std::min(static_cast<int32_t>(static_cast<float>(random.Next()) * kTypeDraw), 2);
        while (left[type] == 0);
        --left[type];
        plane.type = type;
        // The scatter only adds: slot (750, 0) ends up between 750 and 840 forward and between 0
        // and 90 to the side.
        const float dx = static_cast<float>(random.Next()) * kInverseRandMax * kSlotScatter;
        const float dy = static_cast<float>(random.Next()) * kInverseRandMax * kSlotScatter;
        plane.formationOffset = {kSlots[i][0] + dx, kSlots[i][1] + dy};
        plane.offset = plane.formationOffset;
        MakeModel(plane);
        PlacePlane(plane);
    }
    finished = 0;
    allFinished = 0;
    started = 1;
}

void CRepr_AirGroup::RemovePlane(int32_t index, TVec3* outPosition)
{
    if (index < 0 || index >= PlaneCount())
        return;
    TPlane& plane = planes[static_cast<size_t>(index)];
    if (!plane.alive)
        return;
    // The record keeps its place and goes on flying hidden, so the other planes' indices hold and
    // the manoeuvre's finish count can still reach PlaneCount.
    plane.alive = 0;
    --typeCounts[plane.type];
    if (plane.model)
    {
        // Shot down it vanishes at once, even in the middle of a fade.
        if (CVI_Obj3D* visual = plane.model->Visual())
        {
            visual->fade = TVisualFade{};
            visual->visible = 0;
        }
        plane.model->SetClickable(false);
    }
    if (outPosition)
        *outPosition = plane.position;
}

void CRepr_AirGroup::StartManoeuvres(int32_t manoeuvre, uint8_t mirrored)
{
    if (manoeuvre < 0 || manoeuvre >= kManoeuvreCount)
        return;
    const TAirManoeuvre& m = AirManoeuvre(manoeuvre);
    const float now = Now();
    const int32_t count = PlaneCount();
    const float scaleSpan = m.scaleMax - m.scaleMin;
    for (int32_t i = 0; i < count; ++i)
    {
        TPlane& plane = planes[static_cast<size_t>(i)];
        plane.manoeuvring = 1;
        plane.manoeuvre = manoeuvre;
        plane.keyFrame = m.first;
        plane.mirrored = mirrored ? 1 : 0;
        plane.backInFormation = 0;
        plane.startOffset = plane.formationOffset;
        // The end is the slot turned by half a turn. If the owner's heading has also come round by
        // half when UpdatePlanes puts formationOffset back, the plane keeps its place in the
        // world.
        plane.endOffset = {-plane.formationOffset.x, -plane.formationOffset.y};
        plane.keyDuration = FrameDuration(m, m.first);
        plane.manoeuvreStart = now;
        plane.keyStart = now;
        plane.keyEnd = now + plane.keyDuration;
        // The halving is in whole numbers: five planes get -300, -150, 0, 150 and 300, four get
        // -300, -150, 0 and 150.
        plane.altitudeSpread = static_cast<float>(i - count / 2) * kAltitudeSpreadStep;
        // Whole steps above scaleMin that stay below scaleMax: a span of 5 gives 0 to 4, a 5 from
        // the top draw being cut. Dead planes draw as well, so the generator moves on by one draw
        // per record.
        const float drawn = std::floor(static_cast<float>(SimRandom().Next()) * scaleSpan * kInverseRandMax);
        plane.pathScale = m.scaleMin + std::min(drawn, scaleSpan - 1.0f);
        // The first step turns from whatever attitude the plane has now, even when it breaks off
        // another manoeuvre.
        plane.previousAttitude = plane.attitude;
        plane.targetAttitude = Change(AirKeyFrame(m.first), plane.mirrored != 0);
    }
    finished = 0;
    // With no plane to fly it the manoeuvre is over at once.
    allFinished = count == 0 ? 1 : 0;
}

void CRepr_AirGroup::Advance(TPlane& plane, float now)
{
    const TAirManoeuvre& m = AirManoeuvre(plane.manoeuvre);
    // The last key frame only closes the path. A manoeuvring plane stays below it once the loop is
    // done, which is what lets the code further down read keyFrame + 1.
    const int32_t closing = m.first + m.count - 1;
    // A long gap between updates can pass several steps at once. Each starts at the previous end,
    // not at now, so no time is lost: after a step ending at 10, with steps of 2 seconds, a now of
    // 12.5 lands in the step that starts at 12.
    while (plane.manoeuvring && now >= plane.keyEnd)
    {
        ++plane.keyFrame;
        plane.keyStart = plane.keyEnd;
        if (plane.keyFrame >= closing)
        {
            plane.manoeuvring = 0;
            plane.backInFormation = 1;
            plane.backTime = now;
            plane.offset = plane.endOffset;
            plane.attitude = plane.targetAttitude;
            flightAltitude = kFlightAltitude;
            ++finished;
            if (finished >= PlaneCount())
                allFinished = 1;
            return;
        }
        plane.previousAttitude = plane.targetAttitude;
        plane.keyDuration = FrameDuration(m, plane.keyFrame);
        plane.keyEnd = plane.keyStart + plane.keyDuration;
        // Targets add up from frame to frame and are not wrapped, so a plane can turn through a
        // full circle without the blend running backwards.
        plane.targetAttitude = Plus(plane.targetAttitude, Change(AirKeyFrame(plane.keyFrame), plane.mirrored != 0));
    }
    if (!plane.manoeuvring)
        return;
    const float u =
        plane.keyDuration > 0.0f ? std::clamp((now - plane.keyStart) / plane.keyDuration, 0.0f, 1.0f) : 0.0f;
    const TAirKeyFrame& a = AirKeyFrame(plane.keyFrame);
    const TAirKeyFrame& b = AirKeyFrame(plane.keyFrame + 1);
    const float side = plane.mirrored ? -1.0f : 1.0f;
    const TVec2 path{plane.pathScale * (a.x + (b.x - a.x) * u), side * plane.pathScale * (a.y + (b.y - a.y) * u)};
    const float elapsed = std::clamp(now - plane.manoeuvreStart, 0.0f, m.duration);
    const float glide = m.duration > 0.0f ? elapsed / m.duration : 1.0f;
    // The glide from the slot to its opposite is added to the path: from (500, -250) to (-500,
    // 250), a quarter of the time gives (250, -125).
    plane.offset = {path.x + plane.startOffset.x + (plane.endOffset.x - plane.startOffset.x) * glide,
                    path.y + plane.startOffset.y + (plane.endOffset.y - plane.startOffset.y) * glide};
    // Rises until half time and falls back to 0, so the height differs most by half the spread:
    // with 300 over 20 seconds, 75 at 5 seconds and 150 at 10. The result goes into the shared
    // flightAltitude, so PlacePlane must follow before the next plane is advanced.
    const float e = elapsed < m.duration * 0.5f ? elapsed : m.duration - elapsed;
    flightAltitude = kFlightAltitude + (m.duration > 0.0f ? plane.altitudeSpread * e / m.duration : 0.0f);
    plane.attitude = Lerp(plane.previousAttitude, plane.targetAttitude, u);
}

void CRepr_AirGroup::PlacePlane(TPlane& plane) const
{
    const TVec3 at = owner ? owner->position : TVec3{};
    const float h = owner ? owner->heading : 0.0f;
    const float c = std::cos(h), s = std::sin(h);
    // Turns the offset by the heading, so (750, 0) at a quarter turn becomes (0, 750). The height
    // comes from flightAltitude alone; the owner's z is not used.
    plane.position = {at.x + plane.offset.x * c - plane.offset.y * s, at.y + plane.offset.y * c + plane.offset.x * s,
                      flightAltitude};
    plane.angles = {plane.attitude.x, plane.attitude.y, plane.attitude.z + h};
    if (CVI_Obj3D* visual = plane.model ? plane.model->Visual() : nullptr)
        visual->SetPosDir(plane.position, plane.angles);
}

void CRepr_AirGroup::UpdatePlanes()
{
    const float now = Now();
    for (TPlane& plane : planes)
    {
        Advance(plane, now);
        // Strictly later: backTime equals now in the update that ends the manoeuvre, so the plane
        // is placed once at endOffset and returns to its slot when the clock has moved on.
        if (plane.backInFormation && now > plane.backTime)
        {
            plane.offset = plane.formationOffset;
            plane.attitude = {};
            plane.backInFormation = 0;
        }
        // The plane before this one may have left its own manoeuvre height in the shared field.
        if (!plane.manoeuvring)
            flightAltitude = kFlightAltitude;
        PlacePlane(plane);
    }
}

void CRepr_AirGroup::SetEnabled(uint8_t on)
{
    CRepr::SetEnabled(on);
    ApplyVisibility();
}

void CRepr_AirGroup::ApplyVisibility()
{
    // Kept so that a fade starts only when the decision changes; otherwise each call would start
    // it again.
    const uint8_t was = visible;
    visible = BaseVisible() ? 1 : 0;
    for (TPlane& plane : planes)
        if (plane.model)
        {
            const bool shown = visible && plane.alive;
            const bool fades = typeInfo[plane.type].fade && visible != was && plane.alive;
            SwitchVisual(plane.model->Visual(), shown, fades ? kFadeSeconds : 0.0f);
            plane.model->SetClickable(shown);
        }
    // Hidden planes are not updated from here; Advance catches up from the clock at the next
    // update. The flak comes after, so that it gets fresh positions.
    if (visible)
        UpdatePlanes();
    FireFlak();
}

void CRepr_AirGroup::FireFlak()
{
    // Over its target the group circles in the guns' fire: the bursts follow the planes still up.
    std::vector<TVec3> flying;
    bool overTarget = false;
    if (visible)
        for (const TPlane& plane : planes)
            if (plane.alive)
            {
                flying.push_back(plane.position);
                overTarget = overTarget || plane.manoeuvring;
            }
    flak.Fire(overTarget, flying, Now());
}

// Positions, angles and typeCounts are left out because Load works them out again. The order of
// the fields has to match Load's reads exactly.
void CRepr_AirGroup::Save(CSaveStream& stream) const
{
    CRepr::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(planes.size()));
    stream.WriteF32(flightAltitude);
    for (const TPlaneTypeInfo& info : typeInfo)
    {
        stream.WriteMarker();
        stream.WriteString(info.model.text);
        stream.WriteMarker();
    }
    stream.WriteU32(static_cast<uint32_t>(finished));
    stream.WriteU8(allFinished);
    stream.WriteU8(started);
    for (const TPlane& plane : planes)
    {
        stream.WriteMarker();
        stream.WriteU32(static_cast<uint32_t>(plane.type));
        WriteVec2(stream, plane.formationOffset);
        WriteVec2(stream, plane.offset);
        WriteVec3(stream, plane.attitude);
        stream.WriteU8(plane.manoeuvring);
        stream.WriteU8(plane.mirrored);
        stream.WriteU8(plane.alive);
        stream.WriteU32(static_cast<uint32_t>(plane.manoeuvre));
        stream.WriteU32(static_cast<uint32_t>(plane.keyFrame));
        stream.WriteF32(plane.pathScale);
        stream.WriteU8(plane.backInFormation);
        stream.WriteF32(plane.backTime);
        WriteVec2(stream, plane.startOffset);
        WriteVec2(stream, plane.endOffset);
        stream.WriteF32(plane.manoeuvreStart);
        stream.WriteF32(plane.keyStart);
        stream.WriteF32(plane.keyEnd);
        WriteVec3(stream, plane.previousAttitude);
        WriteVec3(stream, plane.targetAttitude);
        stream.WriteF32(plane.keyDuration);
        stream.WriteF32(plane.altitudeSpread);
        stream.WriteMarker();
    }
    stream.WriteMarker();
}

void CRepr_AirGroup::Load(CSaveStream& stream)
{
    CRepr::Load(stream);
    if (stream.Failed())
        return;
    bool sound = true;
    stream.ReadMarker();
    const uint32_t count = stream.ReadU32();
    if (count > static_cast<uint32_t>(kFormationSlots))
    {
        stream.error = 1;
        return;
    }
    const float altitude = ReadF32(stream, sound);
    TNameKey keys[3];
    for (TNameKey& key : keys)
    {
        stream.ReadMarker();
        char text[32];
        stream.ReadNameKey(text);
        stream.ReadMarker();
        key = MakeNameKey(text);
    }
    const uint32_t savedFinished = stream.ReadU32();
    const uint8_t savedAllFinished = ReadFlag(stream, sound);
    const uint8_t savedStarted = ReadFlag(stream, sound);
    sound = sound && savedFinished <= count;
    std::vector<TPlane> loaded(count);
    for (TPlane& plane : loaded)
    {
        if (stream.Failed() || !sound)
            break;
        stream.ReadMarker();
        const uint32_t type = stream.ReadU32();
        plane.formationOffset = ReadVec2(stream, sound);
        plane.offset = ReadVec2(stream, sound, kTimeLimit);
        plane.attitude = ReadVec3(stream, sound);
        plane.manoeuvring = ReadFlag(stream, sound);
        plane.mirrored = ReadFlag(stream, sound);
        plane.alive = ReadFlag(stream, sound);
        const uint32_t manoeuvre = stream.ReadU32();
        const uint32_t keyFrame = stream.ReadU32();
        plane.pathScale = ReadF32(stream, sound, kScaleLimit);
        plane.backInFormation = ReadFlag(stream, sound);
        plane.backTime = ReadF32(stream, sound);
        plane.startOffset = ReadVec2(stream, sound);
        plane.endOffset = ReadVec2(stream, sound);
        plane.manoeuvreStart = ReadF32(stream, sound);
        plane.keyStart = ReadF32(stream, sound);
        plane.keyEnd = ReadF32(stream, sound);
        plane.previousAttitude = ReadVec3(stream, sound);
        plane.targetAttitude = ReadVec3(stream, sound);
        plane.keyDuration = ReadF32(stream, sound);
        plane.altitudeSpread = ReadF32(stream, sound, kPlaceLimit);
        stream.ReadMarker();
        // Both numbers index tables, so they are checked before AirManoeuvre is called and before
        // typeInfo is used.
        if (type > 2 || manoeuvre >= static_cast<uint32_t>(kManoeuvreCount))
        {
            sound = false;
            break;
        }
        const TAirManoeuvre& m = AirManoeuvre(static_cast<int32_t>(manoeuvre));
        // A plane in a manoeuvre stands on one of its steps; one in formation anywhere in it.
        const int32_t last = m.first + m.count - (plane.manoeuvring ? 2 : 1);
        // Widened to 64 bits so that a huge saved number stays huge instead of turning negative.
        // With first 10 and count 6, a manoeuvring plane may stand on 10 to 14, as Advance reads
        // the frame after it; one in formation also on 15.
        if (static_cast<int64_t>(keyFrame) < m.first || static_cast<int64_t>(keyFrame) > last ||
            plane.keyDuration < 0.0f || plane.pathScale < 0.0f)
        {
            sound = false;
            break;
        }
        plane.type = static_cast<int32_t>(type);
        plane.manoeuvre = static_cast<int32_t>(manoeuvre);
        plane.keyFrame = static_cast<int32_t>(keyFrame);
    }
    stream.ReadMarker();
    if (stream.Failed() || !sound)
    {
        stream.error = 1;
        return;
    }
    RetireModels();
    planes = std::move(loaded);
    flightAltitude = altitude;
    for (int32_t type = 0; type < 3; ++type)
    {
        // Only the model names come from the save; scale, texture and aspect stay as Init read
        // them. The names must be in place before MakeModel runs below.
        typeInfo[type].model = keys[type];
        typeCounts[type] = 0;
    }
    for (TPlane& plane : planes)
    {
        typeCounts[plane.type] += plane.alive;
        MakeModel(plane);
        PlacePlane(plane);
    }
    finished = static_cast<int32_t>(savedFinished);
    allFinished = savedAllFinished;
    started = savedStarted;
}

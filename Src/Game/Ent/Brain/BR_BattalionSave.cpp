// The battalion brain's saved section: behind the base section (with the command queue), every
// field of its state in a fixed order between two position markers. Entities the brain points at
// are written as node ids and found again through the node registry; the route goes through its
// own section. Falling pieces are written only while the unit falls; their fall divisor is not
// kept, so a loaded piece falls with 1.0. A load reads the whole section whatever happens and
// takes the fields only when the stream stayed sound; a contact list longer than the brain ever
// keeps, or a piece count the rest of the file cannot hold, fails the stream without allocating.
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"

#include <algorithm>

namespace
{
// A falling piece takes its position and the two further points of its fall: 3 x vec3.
constexpr uint32_t kFallingPieceBytes = 36;

void WriteEntRef(CSaveStream& stream, const CEnt* entity)
{
    stream.WriteNodeRef(entity ? entity->Id() : -1);
}

// The live entity of a saved node id; null for none or an entity that is gone.
CEnt* ReadEntRef(CSaveStream& stream)
{
    return FindEntityById(stream.ReadU32());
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

TVec2 ReadVec2(CSaveStream& stream)
{
    float p[2];
    stream.ReadVec2(p);
    return {p[0], p[1]};
}

TVec3 ReadVec3(CSaveStream& stream)
{
    float p[3];
    stream.ReadVec3(p);
    return {p[0], p[1], p[2]};
}

void WriteI32(CSaveStream& stream, int32_t value)
{
    stream.WriteU32(static_cast<uint32_t>(value));
}

int32_t ReadI32(CSaveStream& stream)
{
    return static_cast<int32_t>(stream.ReadU32());
}
} // namespace

void CBR_Battalion::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    const TBattalionBrainState& s = state;
    stream.WriteMarker();
    WriteEntRef(stream, s.group);
    WriteEntRef(stream, s.homeGroup);
    stream.WriteU8(s.ledByGroup);
    stream.WriteF32(s.nextDecisionTime);
    stream.WriteF32(s.nextCombatEvalTime);
    for (int32_t value : {s.formationMode, s.state, s.previousState, s.activity, s.holdLevel})
        WriteI32(stream, value);
    stream.WriteF32(s.holdProgress);
    stream.WriteF32(s.holdResumeTime);
    // The formation's wait byte and the sequence it waited for keep their place in the layout; no
    // unit waits for its formation, so both are written 0 and read past.
    stream.WriteU8(0);
    stream.WriteU32(0);
    stream.WriteU32(s.formationLogic);
    stream.WriteF32(s.idleSince);
    WriteI32(stream, s.target);
    stream.WriteU8(s.noPursuit);
    for (float timer : s.weaponTimers)
        stream.WriteF32(timer);
    stream.WriteU8(s.fireAnimStarted);
    WriteI32(stream, s.threatSource);
    for (float value : {s.threatLogic, s.lastThreatCheck, s.firstShotTime, s.artilleryMinIdle, s.lastMovementTime})
        stream.WriteF32(value);
    WriteVec3(stream, s.lastPosition);
    stream.WriteU8(s.forcedMove);
    WriteVec2(stream, s.destination);
    stream.WriteF32(s.headingAtDestination);
    stream.WriteF32(s.arrivalDistanceSq);
    stream.WriteU8(s.fleeReferenceSet);
    for (const TVec2& point : {s.storedFleePoint, s.fleePoint, s.lastPassableFleePoint, s.fleeReferencePoint})
        WriteVec2(stream, point);
    stream.WriteF32(s.fleeReferenceTime);
    s.route.Save(stream);
    WriteEntRef(stream, s.minefield);
    stream.WriteF32(s.minefieldDensityAtStart);
    stream.WriteF32(s.taskTimer);
    // The brain keeps at most six contacts; a longer list could never be loaded, so only those
    // six are written.
    const size_t contacts = std::min(s.contacts.size(), static_cast<size_t>(kMaxKnownContacts));
    stream.WriteU32(static_cast<uint32_t>(contacts));
    for (size_t i = 0; i < contacts; ++i)
        stream.WriteU32(s.contacts[i]);
    WriteI32(stream, s.debugLineTarget);
    stream.WriteF32(s.nextContactTime);
    stream.WriteF32(s.contactLogic);
    stream.WriteU8(s.contactLogicFlag);
    WriteEntRef(stream, s.coveredUnit);
    WriteVec2(stream, s.bridgeEnds[0]);
    WriteVec2(stream, s.bridgeEnds[1]);
    WriteI32(stream, s.keptBridge);
    stream.WriteF32(s.bridgeTimer);
    if (s.state == BST_FALLING)
    {
        stream.WriteU32(static_cast<uint32_t>(s.fallingPieces.size()));
        for (const TFallingPiece& piece : s.fallingPieces)
            for (const TVec3& point : {piece.position, piece.start, piece.end})
                WriteVec3(stream, point);
        WriteVec2(stream, s.landingPoint);
        WriteEntRef(stream, s.droppedBy);
    }
    stream.WriteMarker();
}

void CBR_Battalion::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    TBattalionBrainState s;
    stream.ReadMarker();
    s.group = ReadEntRef(stream);
    s.homeGroup = ReadEntRef(stream);
    s.ledByGroup = stream.ReadU8();
    s.nextDecisionTime = stream.ReadF32();
    s.nextCombatEvalTime = stream.ReadF32();
    for (int32_t* value : {&s.formationMode, &s.state, &s.previousState, &s.activity, &s.holdLevel})
        *value = ReadI32(stream);
    s.holdProgress = stream.ReadF32();
    s.holdResumeTime = stream.ReadF32();
    stream.ReadU8();
    stream.ReadU32();
    s.formationLogic = stream.ReadU32();
    s.idleSince = stream.ReadF32();
    s.target = ReadI32(stream);
    s.noPursuit = stream.ReadU8();
    for (float& timer : s.weaponTimers)
        timer = stream.ReadF32();
    s.fireAnimStarted = stream.ReadU8();
    s.threatSource = ReadI32(stream);
    for (float* value :
         {&s.threatLogic, &s.lastThreatCheck, &s.firstShotTime, &s.artilleryMinIdle, &s.lastMovementTime})
        *value = stream.ReadF32();
    s.lastPosition = ReadVec3(stream);
    s.forcedMove = stream.ReadU8();
    s.destination = ReadVec2(stream);
    s.headingAtDestination = stream.ReadF32();
    s.arrivalDistanceSq = stream.ReadF32();
    s.fleeReferenceSet = stream.ReadU8();
    for (TVec2* point : {&s.storedFleePoint, &s.fleePoint, &s.lastPassableFleePoint, &s.fleeReferencePoint})
        *point = ReadVec2(stream);
    s.fleeReferenceTime = stream.ReadF32();
    s.route.Load(stream, g_pGameWorld ? g_pGameWorld->roads.get() : nullptr);
    s.minefield = ReadEntRef(stream);
    s.minefieldDensityAtStart = stream.ReadF32();
    s.taskTimer = stream.ReadF32();
    const uint32_t contacts = stream.ReadCount(sizeof(uint32_t));
    if (contacts > static_cast<uint32_t>(kMaxKnownContacts))
        stream.error = 1;
    else
        for (uint32_t i = 0; i < contacts; ++i)
            s.contacts.push_back(stream.ReadU32());
    s.debugLineTarget = ReadI32(stream);
    s.nextContactTime = stream.ReadF32();
    s.contactLogic = stream.ReadF32();
    s.contactLogicFlag = stream.ReadU8();
    s.coveredUnit = ReadEntRef(stream);
    s.bridgeEnds[0] = ReadVec2(stream);
    s.bridgeEnds[1] = ReadVec2(stream);
    s.keptBridge = ReadI32(stream);
    s.bridgeTimer = stream.ReadF32();
    if (s.state == BST_FALLING)
    {
        s.fallingPieces.resize(stream.ReadCount(kFallingPieceBytes));
        for (TFallingPiece& piece : s.fallingPieces)
            for (TVec3* point : {&piece.position, &piece.start, &piece.end})
                *point = ReadVec3(stream);
        s.landingPoint = ReadVec2(stream);
        s.droppedBy = ReadEntRef(stream);
    }
    stream.ReadMarker();
    // A damaged section leaves the brain as it was; the caller abandons the load.
    if (!stream.Failed())
        state = std::move(s);
}

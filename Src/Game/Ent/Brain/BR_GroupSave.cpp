// The group brain's saved record: behind the base section, between two position markers, the
// level, parent and home division, the formation (the custom formation's scale and four offsets,
// padded with zeros), leader, members, independents, radius, flee target and the last order.
// Entities are written as node ids. A load reads the whole record into locals and takes it only
// when the stream stayed sound and every value is one a brain can hold: counts must fit the bytes
// left, ids that name no entity (or a repeat) are dropped, and the leader is the first member.
// Whether a division may send an explorer is not recorded: it may unless its explorer is out.
#include "Game/Ent/Brain/BR_Group.h"

#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Explorer.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kRefBytes = 4;

void WriteVec2(CSaveStream& stream, const TVec2& v)
{
    const float p[2] = {v.x, v.y};
    stream.WriteVec2(p);
}

TVec2 ReadVec2(CSaveStream& stream)
{
    float p[2];
    stream.ReadVec2(p);
    return {p[0], p[1]};
}

bool Finite(const TVec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The id of a saved reference when it names an entity, else -1.
int32_t ResolvedId(uint32_t ref)
{
    const CEnt* entity = ref == CSaveStream::kNone ? nullptr : FindEntityById(ref);
    return entity ? entity->Id() : -1;
}

// Reads a counted list of references, keeping those that name an entity, once each.
std::vector<int32_t> ReadRefs(CSaveStream& stream)
{
    const uint32_t count = stream.ReadCount(kRefBytes);
    std::vector<int32_t> ids;
    for (uint32_t i = 0; i < count && !stream.Failed(); ++i)
    {
        const int32_t id = ResolvedId(stream.ReadU32());
        if (id >= 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    }
    return ids;
}

void WriteRefs(CSaveStream& stream, const std::vector<int32_t>& ids)
{
    stream.WriteU32(static_cast<uint32_t>(ids.size()));
    for (int32_t id : ids)
        stream.WriteNodeRef(id);
}
} // namespace

void CBR_Group::Save(CSaveStream& stream)
{
    CBrain::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_level));
    stream.WriteNodeRef(m_parent);
    stream.WriteNodeRef(m_homeDivision);
    stream.WriteU32(static_cast<uint32_t>(m_formation));
    if (m_formation == FORMATION_CUSTOM)
    {
        stream.WriteF32(m_customScale);
        for (const TSlot& slot : m_slots)
            WriteVec2(stream, slot.custom);
    }
    stream.WriteNodeRef(m_members.empty() ? -1 : m_members.front());
    WriteRefs(stream, m_members);
    WriteRefs(stream, m_independents);
    stream.WriteF32(m_radiusSq);
    stream.WriteU8(m_fleeSet);
    WriteVec2(stream, m_fleePoint);
    WriteVec2(stream, m_lastOrderPoint);
    stream.WriteF32(m_lastOrderValue);
    stream.WriteMarker();
}

void CBR_Group::Load(CSaveStream& stream)
{
    CBrain::Load(stream);
    stream.ReadMarker();
    const auto level = static_cast<int32_t>(stream.ReadU32());
    const int32_t parent = ResolvedId(stream.ReadU32());
    const int32_t home = ResolvedId(stream.ReadU32());
    const auto formation = static_cast<int32_t>(stream.ReadU32());
    float scale = 0.0f;
    std::array<TSlot, kCustomSlots> slots{};
    bool sound = level >= LEVEL_GROUP && level <= LEVEL_REGIMENT && formation >= -1 && formation <= FORMATION_CUSTOM;
    if (formation == FORMATION_CUSTOM)
    {
        scale = stream.ReadF32();
        sound = sound && std::isfinite(scale);
        for (TSlot& slot : slots)
        {
            slot.custom = ReadVec2(stream);
            sound = sound && Finite(slot.custom);
        }
    }
    stream.ReadU32(); // the leader: always the first member
    std::vector<int32_t> members = ReadRefs(stream);
    std::vector<int32_t> independents = ReadRefs(stream);
    const float radiusSq = stream.ReadF32();
    const uint8_t fleeSet = stream.ReadU8();
    const TVec2 fleePoint = ReadVec2(stream);
    const TVec2 lastOrderPoint = ReadVec2(stream);
    const float lastOrderValue = stream.ReadF32();
    stream.ReadMarker();
    sound = sound && std::isfinite(radiusSq) && radiusSq >= 0.0f && fleeSet <= 1 && Finite(fleePoint) &&
            Finite(lastOrderPoint) && std::isfinite(lastOrderValue);
    if (!sound)
        stream.error = 1;
    if (stream.Failed())
        return;
    // A member is not also independent, and the group is never its own member.
    const int32_t self = owner ? owner->Id() : -1;
    members.erase(std::remove(members.begin(), members.end(), self), members.end());
    independents.erase(std::remove_if(independents.begin(), independents.end(),
                                      [&](int32_t id) {
                                          return id == self ||
                                                 std::find(members.begin(), members.end(), id) != members.end();
                                      }),
                       independents.end());
    m_level = level;
    m_parent = parent;
    m_homeDivision = home;
    m_formation = formation;
    m_customScale = scale;
    m_slots = slots;
    m_members = std::move(members);
    m_independents = std::move(independents);
    m_radiusSq = radiusSq;
    m_fleeSet = fleeSet;
    m_fleePoint = fleePoint;
    m_lastOrderPoint = lastOrderPoint;
    m_lastOrderValue = lastOrderValue;
    ApplyFormation();
}

void CBR_Group::AfterLoad()
{
    if (owner)
        if (auto* group = owner->gameEntity ? owner->gameEntity->AsGroup() : nullptr)
            group->SetBrainLink(this);
    ApplyFormation();
    // The record does not keep whether an explorer is out: a division may send one unless its
    // explorer is still in the field.
    m_mayDeployExplorer = m_level == LEVEL_DIVISION ? 1 : 0;
    if (m_level == LEVEL_DIVISION && owner && g_pGameWorld)
        for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
            if (const auto* scout = dynamic_cast<const CGE_Explorer*>(entity->gameEntity.get());
                scout && !scout->destroyed && !entity->removed && scout->kept == static_cast<uint32_t>(owner->Id()))
                m_mayDeployExplorer = 0;
}

/*
 * Remembers for each decider, by node id, its last decision and a limited list of targets it shuns
 * until a given time. Remember and Shun create a decider's entry on first use, while the queries
 * only look it up and leave the map unchanged. A target below 0 stands for no decision. Times that
 * have run out stop counting in Shuns at once, but their entries stay until Forget removes them or
 * Shun needs the place. Save and Load must keep the same field order.
 */
#include "Game/Ent/Brain/DecisionMemory.h"

#include "Game/Ent/Brain/StrategicSaveFields.h"

#include <algorithm>

namespace
{
using StrategicSave::ReadFinite;
using StrategicSave::ReadSide;
using StrategicSave::WriteSide;

// The bytes a saved decider takes at least: its id, the decision's six values and the count.
constexpr uint32_t kDeciderBytes = 32;
// A target id and a time, four bytes each.
constexpr uint32_t kShunnedBytes = 8;

// A node id or none (-1); false for a value no id can take.
bool ReadId(CSaveStream& stream, int32_t& id, bool noneAllowed)
{
    const uint32_t value = stream.ReadU32();
    if (value == CSaveStream::kNone && noneAllowed)
    {
        id = -1;
        return true;
    }
    id = static_cast<int32_t>(value);
    // The id is assigned even when it is refused, so callers must discard it on false.
    return value <= static_cast<uint32_t>(INT32_MAX);
}
} // namespace

// The decision's time is not compared. Movement is measured from the remembered decision, and a
// shift of exactly kMovedDistance already counts as new; the squares save a root.
bool CDecisionMemory::Repeats(int32_t decider, const TDecision& decision) const
{
    const TDecision* last = Last(decider);
    if (!last || last->target < 0 || last->target != decision.target || last->order != decision.order ||
        last->targetSide != decision.targetSide)
        return false;
    const float dx = decision.at.x - last->at.x, dy = decision.at.y - last->at.y;
    return dx * dx + dy * dy < kMovedDistance * kMovedDistance;
}

void CDecisionMemory::Remember(int32_t decider, const TDecision& decision)
{
    m_deciders[decider].last = decision;
}

// An entry may exist for its shunned targets alone, which reads as no decision. The pointer leads
// into the map, so it must not be kept across Forget or Load.
const TDecision* CDecisionMemory::Last(int32_t decider) const
{
    const auto found = m_deciders.find(decider);
    return found == m_deciders.end() || found->second.last.target < 0 ? nullptr : &found->second.last;
}

void CDecisionMemory::Shun(int32_t decider, int32_t target, float until)
{
    std::vector<TShunned>& shunned = m_deciders[decider].shunned;
    for (TShunned& entry : shunned)
        if (entry.target == target)
        {
            // A repeated shun can only lengthen the time: 50 followed by 30 stays 50.
            entry.until = std::max(entry.until, until);
            return;
        }
    if (shunned.size() < kMaxShunned)
    {
        shunned.push_back({target, until});
        return;
    }
    // The first of the soonest to run out gives its place.
    auto soonest = std::min_element(shunned.begin(), shunned.end(),
                                    [](const TShunned& a, const TShunned& b) { return a.until < b.until; });
    *soonest = {target, until};
}

// The end time itself is no longer shunned: with until = 50, a now of 49.9 gives true and 50 gives
// false.
bool CDecisionMemory::Shuns(int32_t decider, int32_t target, float now) const
{
    const auto found = m_deciders.find(decider);
    if (found == m_deciders.end())
        return false;
    for (const TShunned& entry : found->second.shunned)
        if (entry.target == target && now < entry.until)
            return true;
    return false;
}

// Returns a copy, which may still hold entries whose time has run out.
std::vector<TShunned> CDecisionMemory::Shunned(int32_t decider) const
{
    const auto found = m_deciders.find(decider);
    return found == m_deciders.end() ? std::vector<TShunned>{} : found->second.shunned;
}

void CDecisionMemory::Forget(float now, const std::function<bool(int32_t)>& exists)
{
    for (auto it = m_deciders.begin(); it != m_deciders.end();)
    {
        TDecider& decider = it->second;
        // Uses the same time test as Shuns, so only entries that have no effect any more, or whose
        // target is gone, are dropped.
        std::erase_if(decider.shunned,
                      [&](const TShunned& entry) { return !(now < entry.until) || !exists(entry.target); });
        if (decider.last.target >= 0 && !exists(decider.last.target))
            decider.last = TDecision{};
        // Checked last, because the two steps above may have left the entry with nothing to
        // remember.
        if (!exists(it->first) || (decider.last.target < 0 && decider.shunned.empty()))
            it = m_deciders.erase(it);
        else
            ++it;
    }
}

void CDecisionMemory::Save(CSaveStream& stream) const
{
    stream.WriteU32(static_cast<uint32_t>(m_deciders.size()));
    for (const auto& [id, decider] : m_deciders)
    {
        const TDecision& last = decider.last;
        stream.WriteU32(static_cast<uint32_t>(id));
        // Unlike the other ids, the last target may be none, and Load accepts none only here.
        stream.WriteNodeRef(last.target);
        stream.WriteU32(last.order);
        stream.WriteF32(last.time);
        stream.WriteF32(last.at.x);
        stream.WriteF32(last.at.y);
        WriteSide(stream, last.targetSide);
        stream.WriteU32(static_cast<uint32_t>(decider.shunned.size()));
        for (const TShunned& entry : decider.shunned)
        {
            stream.WriteU32(static_cast<uint32_t>(entry.target));
            stream.WriteF32(entry.until);
        }
    }
}

void CDecisionMemory::Load(CSaveStream& stream)
{
    // Everything is read into a local map that replaces the member only at the end, so a damaged
    // block leaves the present memory as it was.
    std::map<int32_t, TDecider> read;
    const uint32_t count = stream.ReadCount(kDeciderBytes);
    bool sound = true;
    for (uint32_t i = 0; i < count && sound && !stream.Failed(); ++i)
    {
        int32_t id = -1;
        TDecider decider;
        TDecision& last = decider.last;
        sound = ReadId(stream, id, false) && ReadId(stream, last.target, true);
        last.order = stream.ReadU32();
        sound = sound && ReadFinite(stream, last.time) && ReadFinite(stream, last.at.x) &&
                ReadFinite(stream, last.at.y) && ReadSide(stream, last.targetSide);
        const uint32_t shunned = stream.ReadCount(kShunnedBytes);
        // Holds loaded lists to the limit that Shun keeps.
        sound = sound && shunned <= kMaxShunned;
        for (uint32_t k = 0; k < shunned && sound; ++k)
        {
            TShunned entry;
            sound = ReadId(stream, entry.target, false) && ReadFinite(stream, entry.until);
            decider.shunned.push_back(entry);
        }
        // A second entry for the same decider makes emplace fail, and the whole block counts as
        // damaged.
        sound = sound && read.emplace(id, std::move(decider)).second;
    }
    if (!sound || stream.Failed())
    {
        stream.error = 1;
        return;
    }
    m_deciders = std::move(read);
}

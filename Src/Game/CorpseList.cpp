/*
 * Keeps the dead entities in a growing list and turns their looks on and off as game time passes.
 * Records enter through Add and Load, which both mark the looks dead. Update compares death times
 * with the clock and leaves the switch to SetShown, which sets the record's flag and the looks'
 * corpseHidden to opposite values. Save and Load must walk the stream in the same field order.
 */
#include "Game/CorpseList.h"

#include "Base/Node.h"
#include "Game/Ent/Ent.h"
#include "Game/SaveStream.h"

namespace
{
// A saved corpse: u32 id, f32 death time, u8 shown.
constexpr uint32_t kSavedCorpseBytes = 9;

void MarkDead(CEnt& entity)
{
    if (entity.reprCtr)
        entity.reprCtr->deadState = 1.0f;
}
} // namespace

void CCorpseList::Add(CEnt& entity, float now)
{
    m_corpses.push_back({&entity, now, 1});
    MarkDead(entity);
}

void CCorpseList::SetShown(TCorpse& corpse, bool shown)
{
    corpse.shown = shown ? 1 : 0;
    if (CReprCtr* looks = corpse.entity->reprCtr.get())
    {
        looks->corpseHidden = shown ? 0 : 1;
        CReprCtr::RefreshAll(*looks);
    }
}

void CCorpseList::Update(float now, float disappearingTime, bool hideAll)
{
    for (TCorpse& corpse : m_corpses)
    {
        // With a death at 100 and a time of 60 the corpse is due from 160 on, that moment
        // included.
        const bool due = corpse.deathTime + disappearingTime <= now;
        // SetShown is called only on a change, so unchanged looks are not refreshed.
        if (corpse.shown)
        {
            if (hideAll || (!keepAll && due))
                SetShown(corpse, false);
        }
        else if (!hideAll && (keepAll || !due))
            SetShown(corpse, true);
    }
}

void CCorpseList::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_corpses.size()));
    for (const TCorpse& corpse : m_corpses)
    {
        stream.WriteNodeRef(corpse.entity->Id());
        stream.WriteF32(corpse.deathTime);
        stream.WriteU8(corpse.shown);
    }
    stream.WriteMarker();
}

void CCorpseList::Load(CSaveStream& stream, uint8_t keepAllSetting)
{
    stream.ReadMarker();
    keepAll = keepAllSetting;
    lastUpdate = 0.0f;
    m_corpses.clear();
    const uint32_t count = stream.ReadCount(kSavedCorpseBytes);
    for (uint32_t k = 0; k < count && !stream.Failed(); ++k)
    {
        // The whole record is read before the lookup, so a skipped one leaves the stream at the
        // next.
        const uint32_t id = stream.ReadU32();
        const float deathTime = stream.ReadF32();
        const uint8_t shown = stream.ReadU8();
        CEnt* entity = g_pNodeRegistry ? g_pNodeRegistry->GetEntity(static_cast<int32_t>(id)) : nullptr;
        if (!entity)
        {
            // A corpse that names no entity is a damaged section: nothing is made from it.
            stream.error = 1;
            continue;
        }
        m_corpses.push_back({entity, deathTime, shown});
        MarkDead(*entity);
    }
    stream.ReadMarker();
}

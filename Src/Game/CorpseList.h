// The corpse list (`CCorpseList`): every destroyed unit taken out of play, with the game time it
// died, deciding when its looks disappear. Every 60 game seconds the world updates it: a corpse
// shows for the unit tables' disappearing time after its death, always while corpses are kept,
// never while they are switched off. Records are never removed. It holds the entities by
// pointer; the world owns them.
#pragma once

#include <cstdint>
#include <vector>

class CEnt;
class CSaveStream;

class CCorpseList
{
public:
    struct TCorpse
    {
        CEnt* entity = nullptr;
        float deathTime = 0.0f;
        uint8_t shown = 1;
    };

    // Appends the dead entity, shown, at game time `now`, and marks its looks dead.
    void Add(CEnt& entity, float now);
    // Shows or hides each corpse: hidden when `hideAll`, else shown while kept or while
    // deathTime + disappearingTime is still ahead of `now`.
    void Update(float now, float disappearingTime, bool hideAll);
    // Marker; u32 count; per corpse its node id, death time and shown flag; marker.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote: keepAll from `keepAllSetting`, the last update 0, the list
    // emptied and refilled; an id naming no entity is skipped and sets the stream's error.
    void Load(CSaveStream& stream, uint8_t keepAllSetting);

    const std::vector<TCorpse>& Corpses() const { return m_corpses; }

    uint8_t keepAll = 0;
    float lastUpdate = 0.0f;

private:
    static void SetShown(TCorpse& corpse, bool shown);

    std::vector<TCorpse> m_corpses;
};

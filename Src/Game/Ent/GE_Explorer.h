// The rules side of a scout (`CGE_Explorer`, entity kind 20): its health, set by its brain, shown
// as a share on its panel; it walks at a fixed speed of 1 and can be used while it stands and its
// brain is at rest, as a bridge. Its brain keeps one more word in the saved game. Game thread only.
#pragma once

#include "Game/Ent/GameEntity.h"

#include <cstdint>

class CGE_Explorer final : public CGameEntity
{
public:
    bool IsDestroyed() const override;
    float GetSpeed() const override { return 1.0f; }
    // The health's share of its maximum (0 without one) as its health and strength, its pace,
    // supplies that never run short, the rest through the base.
    int32_t GetInfoText(TInfoTextRequest& request) const override;
    // The base block, then marker, maximum health, health, the kept word, marker.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a health that is no number fails the stream and keeps the scout as
    // it was.
    void Load(CSaveStream& stream) override;

    float maxHealth = 0.0f;
    float health = 0.0f;
    uint32_t kept = 0;
};

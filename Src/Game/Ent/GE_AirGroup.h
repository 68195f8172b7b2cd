// The rules side of an air group in flight (`CGE_AirGroup`, entity kind 18): the base's data, the
// brain's state on its panel, and one word its brain keeps in the saved game. Game thread only.
#pragma once

#include "Game/Ent/GameEntity.h"

#include <cstdint>

class CGE_AirGroup final : public CGameEntity
{
public:
    // An air group's rules live in its brain: nothing to do each tick.
    void Update() override {}
    // The brain's state, the rest through the base.
    int32_t GetInfoText(TInfoTextRequest& request) const override;
    // The base block, then marker, the kept word, marker.
    void Save(CSaveStream& stream) override;
    void Load(CSaveStream& stream) override;

    uint32_t kept = 0;
};

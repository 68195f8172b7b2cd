// Fuzzes the saved blocks of groups, bridges, bunkers, minefields, airfields, air groups and
// scouts: any bytes as the saved game (its header, then blocks in turn), read as the kinds' blocks
// in that order, round and round. A block that loads holds only what a game can: a side and
// country of the tables, a minefield's density within 0..1 and a radius that is a number not
// below 0, an airfield's counts not below 0, a bunker's zone index of -1 or more, a scout's
// health a number. A damaged block fails the stream.
#include "AlliedSetup.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Ent/GE_Bunker.h"
#include "Game/Ent/GE_Explorer.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/Ent/GameEntity.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr int32_t kKinds[] = {ENT_REGIMENT, ENT_BRIDGE_HEAVY, ENT_BUNKER,  ENT_MINEFIELD,
                              ENT_AIRFIELD, ENT_AIRGROUP,     ENT_EXPLORER};

bool Sound(const CGameEntity& entity)
{
    if (entity.side < -1 || entity.side >= kSideCount || entity.country < 0 || entity.country >= kCountryCount)
        return false;
    if (const auto* field = dynamic_cast<const CGE_Minefield*>(&entity))
        return field->density >= 0.0f && field->density <= 1.0f && std::isfinite(field->fieldRadius) &&
               field->fieldRadius >= 0.0f;
    if (const auto* airfield = dynamic_cast<const CGE_Airfield*>(&entity))
        return std::isfinite(airfield->areaRadius) && airfield->fighters >= 0 && airfield->bombers >= 0 &&
               airfield->transporters >= 0 && airfield->fightersRemaining >= 0 && airfield->bombersRemaining >= 0 &&
               airfield->transportersRemaining >= 0 && airfield->bombsCapacity >= 0 &&
               airfield->suppliesCapacity >= 0 && airfield->paratroopers >= 0;
    if (const auto* bunker = dynamic_cast<const CGE_Bunker*>(&entity))
        return bunker->zoneIndex >= -1 && std::isfinite(bunker->fortressValue);
    if (const auto* scout = dynamic_cast<const CGE_Explorer*>(&entity))
        return std::isfinite(scout->health) && std::isfinite(scout->maxHealth);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseAlliedSetup();
    CSaveStream in;
    if (!OpenSavedGameInput("otherents", data, size, in))
        return 0;
    for (size_t block = 0; !in.Failed(); ++block)
    {
        const std::unique_ptr<CGameEntity> entity = CGameEntity::Create(kKinds[block % std::size(kKinds)]);
        entity->Load(in);
        if (in.Failed())
            break;
        if (!Sound(*entity))
            __builtin_trap();
        TInfoTextRequest request;
        for (request.item = 0; request.item < 100; ++request.item)
            entity->GetInfoText(request);
    }
    return 0;
}

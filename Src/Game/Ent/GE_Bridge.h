// The rules side of a road bridge (`CGE_Bridge`, entity kinds 8 light and 9 heavy): 200 points of
// integrity, a deck laid level between the ground at its two ends (a light bridge sits lower),
// and a side that follows the ground it stands on: whoever dominates the bridge's cell holds it.
// The road search asks it whether it can be crossed: standing and its brain at rest. Bunkers and
// scouts answer the same question through CGE_Bridge::Usable. Game thread only.
#pragma once

#include "Game/Ent/GameEntity.h"
#include "Game/Logistics/BridgeSpan.h"

#include <cstdint>

class CGE_Bridge final : public CGameEntity
{
public:
    static constexpr float kIntegrity = 200.0f;
    // How far each end lies from the bridge's centre along its heading.
    static constexpr float kHalfLength = 175.0f;
    // How much lower a light bridge's deck lies than a heavy one's.
    static constexpr float kLightDrop = BridgeSpan::kLightDrop;

    // The base keywords; full integrity; the deck's height from the ground at both ends, after
    // which the entity is moved there (looks, motor and logic grid follow).
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    // The base update; then the bridge takes the side (and shown country) of its domination cell
    // when that differs from its own.
    void Update() override;
    // Answers whether the bridge can be used (see Usable).
    bool IsDestroyed() const override { return Usable(*this); }
    // The entity kind, the brain's state and the integrity's share, the rest through the base.
    int32_t GetInfoText(TInfoTextRequest& request) const override;
    // The base block and two position markers.
    void Save(CSaveStream& stream) override;
    void Load(CSaveStream& stream) override;

    // The height of a bridge's deck with heading `angle` centred at (x, y): the mean ground
    // height at its two ends, kLightDrop lower for a light bridge.
    static float DeckHeight(float x, float y, float angle, bool light);
    // Whether a bridge, bunker or scout can be used: not destroyed and its brain at rest (state 0,
    // or no brain).
    static bool Usable(const CGameEntity& entity);
};

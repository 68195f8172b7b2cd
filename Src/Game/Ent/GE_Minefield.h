// The rules side of a minefield (`CGE_Minefield`, entity kind 17): how dense its mines lie (0..1)
// over a circle of RADIUS metres. Units lay and clear mines through SetDensity; a field cleared to
// nothing leaves play once. Its area's colour follows the density: red as deep as the mines lie,
// turning orange on the local side's own fields. Game thread only.
#pragma once

#include "Game/Ent/GameEntity.h"

#include <cstdint>

class CRepr_Area;

// The panel item a minefield answers.
enum EMinefieldInfo : int32_t
{
    INFO_DENSITY = 90,
};

class CGE_Minefield final : public CGameEntity
{
public:
    // The alpha of the field's area colour.
    static constexpr float kAreaAlpha = 0.2f;

    // The base keywords; RADIUS (the current radius when absent).
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    // The base's spotting start; then the area's radius and colour.
    int32_t AfterInit() override;
    // The looks are built after the rules on loading: the area takes the radius and colour again.
    void AfterLoad() override;
    // DENSITY, and the density again as the field's strength (HEALTH_PERC); the rest (its name
    // and side) through the base.
    int32_t GetInfoText(TInfoTextRequest& request) const override;
    // The radius and density, for the entity's debug page.
    void DebugText(char* buffer, int32_t size) const override;
    // The base's lines, then the radius and the density while "Minefields" is on.
    void DebugDraw(CEntTraceLines& lines) const override;
    // The base block, then marker, density, radius, marker.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote; a density outside 0..1 or a radius that is negative or no number
    // fails the stream and keeps the field as it was.
    void Load(CSaveStream& stream) override;

    // The density held to 0..1; at 0 the field is destroyed and leaves play (once); then the area
    // colour follows.
    void SetDensity(float value);
    // The area colour: alpha 0.2, red the density, green half the density on the local side's
    // own fields (else 0), blue 0; packed as the areas take it and handed to the area.
    void RefreshColour();
    // The field's area representation, or null.
    CRepr_Area* Area() const;

    float density = 1.0f;
    float fieldRadius = 0.0f;
    // The colour its area shows.
    uint32_t colour = 0;
};

/*
 * Keeps a minefield's density and radius in step with the area that displays them. SetDensity and
 * Load change the density and then call RefreshColour, which stores the colour and passes it to
 * the area if there is one. The area may be missing at any of these steps, so AfterInit and
 * AfterLoad hand over radius and colour again.
 */
#include "Game/Ent/GE_Minefield.h"

#include "Base/Color.h"
#include "Base/Dtb.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_InfoAnswers.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/Repr_Area.h"
#include "Game/EntTraces.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

int32_t CGE_Minefield::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CGameEntity::Init(ownerEnt, block, ctx);
    if (const TDtbNode* value = FindDtbChild(block, "RADIUS", ctx, false))
        fieldRadius = GetDtbFloat(value, ctx);
    return result;
}

int32_t CGE_Minefield::AfterInit()
{
    const int32_t result = CGameEntity::AfterInit();
    if (CRepr_Area* area = Area())
        area->SetRadius(fieldRadius);
    RefreshColour();
    return result;
}

void CGE_Minefield::AfterLoad()
{
    CGameEntity::AfterLoad();
    if (CRepr_Area* area = Area())
        area->SetRadius(fieldRadius);
    RefreshColour();
}

// The kind is checked before the cast, so another representation in the slot gives null rather
// than a wrongly typed pointer.
CRepr_Area* CGE_Minefield::Area() const
{
    CRepr* repr = owner && owner->reprCtr ? owner->reprCtr->Slot(RSLOT_AREA) : nullptr;
    return repr && repr->kind == RKIND_AREA ? static_cast<CRepr_Area*>(repr) : nullptr;
}

// Values outside the range are held to it: 1.4 becomes 1, and -0.2 becomes 0 and destroys the
// field. NaN needs its own test because clamp would return it unchanged.
void CGE_Minefield::SetDensity(float value)
{
    // A value that is no number clears nothing and lays nothing.
    if (std::isnan(value))
        return;
    density = std::clamp(value, 0.0f, 1.0f);
    if (density <= 0.0f)
        Destroy(0);
    RefreshColour();
}

void CGE_Minefield::RefreshColour()
{
    // A density of 0.6 on an own field gives red 0.6 and green 0.3; on another side's field green
    // stays 0.
    const float green = ownSide ? density * 0.5f : 0.0f;
    colour = PackColorARGB(kAreaAlpha, density, green, 0.0f);
    if (CRepr_Area* area = Area())
        area->SetParam(colour);
}

int32_t CGE_Minefield::GetInfoText(TInfoTextRequest& request) const
{
    // The field's strength is its density; its name and side come from the base.
    if (request.item == INFO_DENSITY || request.item == INFO_HEALTH_PERC)
        return AnswerReal(request, density);
    return CGameEntity::GetInfoText(request);
}

void CGE_Minefield::DebugText(char* buffer, int32_t size) const
{
    if (buffer && size > 0)
        std::snprintf(buffer, static_cast<size_t>(size), "Radius: %.0f Density: %5.2f\n",
                      static_cast<double>(fieldRadius), static_cast<double>(density));
}

void CGE_Minefield::DebugDraw(CEntTraceLines& lines) const
{
    CGameEntity::DebugDraw(lines);
    if (lines.Option(ENTOPT_MINEFIELDS))
        lines.Line("Radius: %.0f Density: %5.2f", static_cast<double>(fieldRadius), static_cast<double>(density));
}

void CGE_Minefield::Save(CSaveStream& stream)
{
    CGameEntity::Save(stream);
    stream.WriteMarker();
    stream.WriteF32(density);
    stream.WriteF32(fieldRadius);
    stream.WriteMarker();
}

void CGE_Minefield::Load(CSaveStream& stream)
{
    CGameEntity::Load(stream);
    stream.ReadMarker();
    const float savedDensity = stream.ReadF32();
    const float savedRadius = stream.ReadF32();
    stream.ReadMarker();
    // The negated comparisons also reject NaN, for which every comparison is false. An infinite
    // radius would pass them, hence the separate isfinite test.
    if (!(savedDensity >= 0.0f && savedDensity <= 1.0f) || !(savedRadius >= 0.0f) || !std::isfinite(savedRadius))
    {
        stream.error = 1;
        return;
    }
    density = savedDensity;
    fieldRadius = savedRadius;
    // Must follow the assignments, since the colour is computed from the density just restored.
    RefreshColour();
    RefreshCircle();
}

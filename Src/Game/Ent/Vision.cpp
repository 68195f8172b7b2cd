/*
 * Keeps how far an entity sees and finds the units within that distance. Init picks a base radius
 * and takes the weather and hour target at once; Update later eases the radius toward a new target
 * and refreshes the selection circle on each call. The searches go through the logic grid and
 * share one list, `found`, so a returned reference holds its result only until the next search,
 * SwitchOff or a successful Load. The saved sense type is read by LoadVisionSection, not by the
 * vision's own Load.
 */
#include "Game/Ent/Vision.h"

#include "Base/Dtb.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"
#include "Game/WeatherMgr.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>
#include <cmath>

namespace
{
// The view switches that gate the circle: shown with 3 and 5 on and 0 off.
constexpr int kCircleSwitchA = 3;
constexpr int kCircleSwitchB = 5;
constexpr int kFarViewSwitch = 0;
} // namespace

int32_t CSense::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    (void)ctx;
    owner = ownerEnt;
    return block ? 0 : 1;
}

void CSense::Save(CSaveStream& stream)
{
    stream.WriteU32(static_cast<uint32_t>(senseType));
}

void CSense::Load(CSaveStream& stream)
{
    (void)stream;
}

CVision::~CVision()
{
    KillVisual(circleVisual.Get());
}

int32_t CVision::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    const int32_t result = CSense::Init(ownerEnt, block, ctx);
    const bool battalion = owner && owner->kind == ENT_BATTALION;
    const int32_t type = battalion && owner->gameEntity ? owner->gameEntity->UnitType() : -1;
    // The arm's table entry wins over RADIUS; the -1 of a non-battalion, or of a battalion without
    // a game entity, fails the range test and falls through to the block's key.
    if (type >= 0 && type < kArmCount)
        baseRadius = g_dataTables.arms[type].visionRadius;
    else if (const TDtbNode* key = block ? FindDtbChild(block, "RADIUS", ctx, false) : nullptr)
    {
        baseRadius = GetDtbFloat(key, ctx);
        // An infinite or NaN base would carry through the product into the radius, so it becomes 0
        // and the context gets the error; the return value stays that of CSense::Init.
        if (!std::isfinite(baseRadius))
        {
            baseRadius = 0.0f;
            if (ctx)
                ctx->SetError();
        }
    }
    UpdateRadius(0.0f);
    active = battalion ? 1 : 0;
    return result;
}

int32_t VisionWeatherIndex(const CWeatherMgr* weather, bool weatherEffectsOn)
{
    if (!weather)
        return weatherEffectsOn ? WEATHER_FOG : WEATHER_CLEAR;
    const int32_t index = weather->GetCurrentWeather(weatherEffectsOn);
    // The result indexes the visionWeather table, so a number outside it is turned into clear.
    return index >= 0 && index < kWeatherCount ? index : WEATHER_CLEAR;
}

void CVision::UpdateRadius(float elapsed)
{
    const int32_t weather =
        VisionWeatherIndex(g_pGameWorld ? g_pGameWorld->weather.get() : nullptr, WeatherEffectsOn());
    const uint32_t hour = g_pGameWorld ? std::min(g_pGameWorld->date.hour, uint32_t{kHourCount - 1}) : 0;
    // With a base of 1000, a weather factor of 0.5 and an hour factor of 0.8 the target is 400.
    const float target = g_dataTables.visionWeather[weather] * baseRadius * g_dataTables.visionHour[hour];
    if (elapsed <= 0.0f)
    {
        radius = target;
        return;
    }
    const float d = radius - target;
    // Clamping to the target stops an overshoot: from 1000 toward 800, 180 seconds give 865 and
    // the next 180 give 800, not 730. A radius less than 1 above its target takes the last branch,
    // where fmin returns the target.
    if (d > 1.0f)
        radius = std::fmax(radius - kEaseRate * elapsed, target);
    else if (d == 1.0f)
        radius = target;
    else
        radius = std::fmin(radius + kEaseRate * elapsed, target);
}

void CVision::Update()
{
    const float now = g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
    // The whole time since the last change is passed on, so a late call eases further: a gap of
    // 200 seconds allows 150 units.
    if (now - lastUpdate > kRadiusUpdateSeconds)
    {
        UpdateRadius(now - lastUpdate);
        lastUpdate = now;
    }
    RefreshCircle();
}

bool CVision::CircleWanted() const
{
    // The selection first: every vision asks at every frame, and few units are selected.
    if (!active || !owner || !owner->reprCtr || !owner->reprCtr->selected || !g_pVisualizationMgr)
        return false;
    const CVisualizationMgr& view = *g_pVisualizationMgr;
    if (!view.Switch(kCircleSwitchA) || !view.Switch(kCircleSwitchB) || view.Switch(kFarViewSwitch))
        return false;
    const bool shown = owner->reprCtr->usedCount > 0;
    const bool unspotted = owner->gameEntity && owner->gameEntity->unspotted;
    return !shown || !unspotted;
}

void CVision::RefreshCircle()
{
    auto* area = static_cast<CVI_Area*>(circleVisual.Get());
    // Hidden first, so each early return below leaves no circle showing.
    if (area)
        area->visible = 0;
    if (!CircleWanted())
        return;
    const TVec2 centre{owner->position.x, owner->position.y};
    if (!area)
    {
        if (!g_pGRWorld)
            return;
        area = g_pGRWorld->CreateArea(kCircleColour, radius, centre, nullptr);
        area->SetCurrentRadius(kCircleRingWidth);
        circleVisual.Set(area);
    }
    const float dx = area->position.x - centre.x, dy = area->position.y - centre.y;
    // Compared as squares: a shift of 6 and 8 gives 100 and moves the circle, 6 and 7 gives 85 and
    // leaves it.
    if (dx * dx + dy * dy >= kCircleFollowDistance * kCircleFollowDistance)
        area->SetPosition2D(centre);
    if (std::fabs(area->radius - radius) >= kCircleFollowDistance)
        area->SetRadius(radius);
    area->visible = 1;
}

void CVision::SwitchOff()
{
    // Cleared before RefreshCircle, whose CircleWanted test then fails and leaves the circle
    // hidden.
    active = 0;
    found.clear();
    RefreshCircle();
}

const std::vector<CEnt*>& CVision::FindEntitiesInRadius()
{
    found.clear();
    // A vision of no radius sees nothing (the grid would read 0 as the whole map).
    if (radius > 0.0f && owner && g_pGameWorld && g_pGameWorld->logicGrid)
        g_pGameWorld->logicGrid->FindUnitsInRadius(owner, radius, -1, -1, false, owner->position.x, owner->position.y,
                                                   found);
    return found;
}

const std::vector<CEnt*>& CVision::FindEnemiesInRadius(float range)
{
    return FindEnemies(range, true);
}

const std::vector<CEnt*>& CVision::FindEnemiesInSight()
{
    return FindEnemies(radius, false);
}

const std::vector<CEnt*>& CVision::FindEnemies(float range, bool exact)
{
    found.clear();
    // Written as a negated comparison so that a NaN range is turned away along with 0 and
    // negatives.
    if (!(range > 0.0f) || !owner || !g_pGameWorld || !g_pGameWorld->logicGrid)
        return found;
    const int32_t side = owner->gameEntity ? owner->gameEntity->side : SIDE_NEUTRAL;
    const int32_t enemy = side == SIDE_ALLIES ? SIDE_AXIS : side == SIDE_AXIS ? SIDE_ALLIES : -1;
    g_pGameWorld->logicGrid->FindUnitsInRadius(owner, range, ENT_BATTALION, enemy, exact, owner->position.x,
                                               owner->position.y, found);
    return found;
}

void CVision::Save(CSaveStream& stream)
{
    CSense::Save(stream);
    stream.WriteMarker();
    stream.WriteF32(baseRadius);
    stream.WriteF32(radius);
    stream.WriteF32(lastUpdate);
    stream.WriteU8(active);
    stream.WriteMarker();
}

void CVision::Load(CSaveStream& stream)
{
    CSense::Load(stream);
    stream.ReadMarker();
    // Read into locals first: the fields change only after the whole section has passed its
    // checks.
    const float base = stream.ReadF32();
    const float current = stream.ReadF32();
    const float last = stream.ReadF32();
    const uint8_t on = stream.ReadU8();
    stream.ReadMarker();
    if (!std::isfinite(base) || !std::isfinite(current) || !std::isfinite(last))
        stream.error = 1;
    if (stream.Failed())
        return;
    baseRadius = base;
    radius = current;
    lastUpdate = last;
    active = on;
    found.clear();
    RefreshCircle();
}

std::unique_ptr<CVision> CreateVision(int32_t senseType)
{
    return std::make_unique<CVision>(senseType);
}

void SaveVisionSection(CSaveStream& stream, CVision* vision)
{
    WriteOptionalPart(stream, vision);
}

std::unique_ptr<CVision> LoadVisionSection(CSaveStream& stream, CEnt* owner)
{
    if (!stream.ReadPresent())
        return nullptr;
    const int32_t type = static_cast<int32_t>(stream.ReadU32());
    if (type != kSenseVision)
        stream.error = 1;
    if (stream.Failed())
        return nullptr;
    std::unique_ptr<CVision> vision = CreateVision(type);
    // Init does not run for a loaded vision, so the owner is set here, before Load, whose circle
    // refresh reads it.
    vision->owner = owner;
    vision->Load(stream);
    if (stream.Failed())
        return nullptr;
    return vision;
}

/*
 * Builds a settlement of houses and outlying farms around its owner and fades it while units stand
 * in it. Init checks the keys and reads the model lists, and Build then draws places, headings and
 * scales from a generator seeded with the owner's position. Because that repeats the layout, Save
 * writes only the occupancy check and the fade, and the number and order of the draws in Build
 * must not change. UpdateFrame asks the logic grid every few frames whether a unit is inside;
 * AlphaAt turns the fade state into an alpha, and SetAlphaAll hands it to the buildings.
 */
#include "Game/Ent/Repr/Repr_City.h"

#include "Base/Dtb.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Game/CellFlagGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Interface/ItfInputMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// The generator's value to a share: 1 / 32767.
constexpr float kInverseRandMax = 0.000030518509f;
// The building count's factor, 0.5 .. 1.4: value x 0.9 / 32767 + 0.5.
constexpr float kCountFactorStep = 0.000027466658f;
// A house offset's grid steps: value x 14 / 32767 - 7.
constexpr float kOffsetStep = 0.00042725913f;
// A farm's distance factor, 0.2 .. 1.0: value x 0.8 / 32767 + 0.2.
constexpr float kFarmStep = 0.000024414807f;
constexpr float kFarmDistance = 15000.0f;
// A farm's heading in degrees, -180 .. 180: value x 360 / 32767 - 180.
constexpr float kFarmYawStep = 0.010986663f;
constexpr float kDegrees = 0.017453292f;
constexpr float kEighthTurn = 0.7853982f;
// Frames before the first look at the logic grid: 5 plus up to 4, spread so that settlements
// built together do not all ask in the same frame.
constexpr int32_t kMaxCountdown = 2 * CRepr_City::kCheckFrames - 1;

float Draw01(CRandom& random)
{
    return static_cast<float>(random.Next()) * kInverseRandMax;
}

// A number the value node holds and nothing else.
bool ParseNumber(const TDtbNode* node, float& out)
{
    const char* text = node && node->kind == DTB_VALUE ? node->value : nullptr;
    if (!text || !*text)
        return false;
    char* end = nullptr;
    // strtof stops at the first character it cannot use, so "12abc" is refused because the end is
    // not reached, while "inf" and "nan" fail the finite test. The output may have changed even
    // when the result is false.
    out = std::strtof(text, &end);
    return end && *end == '\0' && std::isfinite(out);
}

// A model name the value node holds.
const char* ModelName(const TDtbNode* node)
{
    return node && node->kind == DTB_VALUE && node->value && *node->value ? node->value : nullptr;
}

uint8_t TerrainFlagsAt(float x, float y)
{
    // Without a terrain attribute map (a world without ground) nothing is forbidden.
    return g_pGameWorld && g_pGameWorld->terrainAttr ? g_pGameWorld->terrainAttr->grid.GetByteAt(x, y) : 0;
}
} // namespace

CRepr_City::~CRepr_City()
{
    for (int32_t i = 0; i < m_count; ++i)
        KillVisual(m_buildings[i].Get());
    if (m_area && g_pItfInputMgr)
        g_pItfInputMgr->DeleteClickArea(m_area);
}

CVI_Obj3D* CRepr_City::Building(int32_t index) const
{
    return index >= 0 && index < m_count ? static_cast<CVI_Obj3D*>(m_buildings[index].Get()) : nullptr;
}

int32_t CRepr_City::Init(const TDtbNode* node)
{
    int32_t result = CRepr::Init(node);
    const std::string script = owner ? owner->scriptName : std::string();
    const int32_t ownerKind = owner ? owner->kind : -1;
    // An absent owner counts as kind -1 and is refused here too, so Build may use the owner
    // without a test.
    if (ownerKind != ENT_CITY && ownerKind != ENT_TOWN && ownerKind != ENT_VILLAGE)
    {
        const char* kindName = EntKindName(ownerKind);
        return Fail("script \"" + script + "\": a CITY representation needs a city, town or village, not " +
                    (kindName ? kindName : "an entity of no kind"));
    }
    if (const TDtbNode* value = FindDtbChild(node, "MIN_CAM_DIST_LOW_DETAIL", nullptr, false))
        if (!ParseNumber(value, minCamDistLowDetail))
            result = Fail("script \"" + script + "\": MIN_CAM_DIST_LOW_DETAIL holds no number");
    if (std::string why; m_smoke.Read(node, why) != 0)
        result = Fail("script \"" + script + "\": " + why);
    if (result != 0)
        return result;
    const float size = SettlementSize();
    // Made before the model lists are read; if those fail, the destructor still gives the area
    // back.
    MakeClickArea(size);
    if (InitModels(FindDtbChild(node, "MODELS", nullptr, false)) != 0)
        return 1;
    // A settlement without a house to draw from has nothing to build its centre of.
    if (m_houseEntries == 0)
        return Fail("script \"" + script + "\": HOUSES lists no building");
    if (!aspect)
    {
        // Buildings without an aspect draw with the aspect defaults.
        localAspect = std::make_unique<TAspect>();
        // PlaceBuilding dereferences the aspect, so it must point somewhere by now. The object
        // belongs to localAspect, and the plain pointer must not outlive it.
        aspect = localAspect.get();
    }
    // Build needs the models and the aspect, and LightChimneys needs the houses that Build has
    // placed, so this order is fixed.
    Build(size);
    LightChimneys();
    return 0;
}

void CRepr_City::LightChimneys()
{
    // Farms lie after m_houses in the array and so get no smoke; a house whose visual is gone is
    // passed over.
    std::vector<TVec3> feet;
    for (int32_t i = 0; i < m_houses; ++i)
        if (const CVisual* house = m_buildings[i].Get())
            feet.push_back(house->position);
    m_smoke.Light(feet, visible != 0);
}

int32_t CRepr_City::InitModels(const TDtbNode* block)
{
    m_models.clear();
    m_houseEntries = 0;
    m_farmEntries = 0;
    const std::string script = owner ? owner->scriptName : std::string();
    // Houses go in first, so the farm entries start at index m_houseEntries of the one shared
    // list. Build relies on this.
    for (const char* key : {"HOUSES", "FARMS"})
    {
        const TDtbNode* list = FindDtbChild(block, key, nullptr, false);
        if (!list)
            continue;
        if (list->kind != DTB_LIST || list->childCount % 3 != 0)
            return Fail("script \"" + script + "\": " + key + " is not a list of three values an entry");
        // Each entry is three neighbours in the list: a model, the triple of numbers and a
        // low-detail model. Six children make two entries, and a bad value found at i = 3 is
        // reported as entry 2.
        for (uint32_t i = 0; i < list->childCount; i += 3)
        {
            const TDtbNode* triple = list->Child(i + 1);
            TCityModelEntry entry;
            const char* model = ModelName(list->Child(i));
            const char* lowDetail = ModelName(list->Child(i + 2));
            const bool numbers =
                triple->kind == DTB_LIST && triple->childCount == 3 && ParseNumber(triple->Child(0), entry.weight) &&
                ParseNumber(triple->Child(1), entry.scale) && ParseNumber(triple->Child(2), entry.variation);
            if (!model || !lowDetail || !numbers)
                return Fail("script \"" + script + "\": " + key + " entry " + std::to_string(i / 3 + 1) +
                            " needs a model, ( weight scale variation ) and a low-detail model");
            entry.model = model;
            entry.lowDetail = lowDetail;
            m_models.push_back(std::move(entry));
            ++(key[0] == 'H' ? m_houseEntries : m_farmEntries);
        }
    }
    return 0;
}

float CRepr_City::SettlementSize() const
{
    const auto* holder = owner ? dynamic_cast<const CGE_SupplyHolder*>(owner->gameEntity.get()) : nullptr;
    return holder ? holder->boxSize : 1000.0f;
}

void CRepr_City::MakeClickArea(float size)
{
    if (!g_pItfInputMgr || !owner)
        return;
    m_area = g_pItfInputMgr->CreateClickAreaOfType(CA_3D_BOX, CA_OWNER_WORLD, owner);
    auto* box = static_cast<CCA_3D_Box*>(m_area);
    // The box position is the middle of its top face: a size of 1000 reaches 500 to each side, and
    // the box goes down from there by kClickBoxDepth.
    const float half = size * 0.5f;
    box->SetPosition({owner->position.x, owner->position.y, owner->position.z + kClickBoxTop});
    box->SetExtents({-half, -half, -kClickBoxDepth}, {half, half, 0.0f});
    // A settlement's layer lies behind the units standing in it.
    if (aspect && aspect->hasClickAreaLayer)
        m_area->SetClickLayer(aspect->clickAreaLayer);
    m_area->SetEnabled(true);
}

int32_t CRepr_City::DrawEntry(CRandom& random, int32_t first, int32_t count) const
{
    // One draw is walked along the weights: with 0.5, 0.3 and 0.2, a draw of 0.6 leaves 0.1 after
    // the first entry and so picks the second.
    float w = Draw01(random);
    for (int32_t k = 0; k < count; ++k)
    {
        const float weight = m_models[static_cast<size_t>(first + k)].weight;
        if (w < weight)
            return first + k;
        w -= weight;
    }
    // Reached when the weights add up to no more than the draw; the last entry takes the rest. The
    // count must be at least 1, or the index returned lies before the first entry.
    return first + count - 1;
}

bool CRepr_City::PlaceBuilding(const TCityModelEntry& entry, float x, float y, float yaw, float scale,
                               uint8_t forbidden, bool house)
{
    // The caller has already taken all its numbers for this building, so a refused place does not
    // shift the draws that follow.
    if (TerrainFlagsAt(x, y) & forbidden)
        return false;
    CGRWorld* world = ReprWorld();
    if (!world)
    {
        // Headless: the settlement still counts its buildings.
        ++m_count;
        return true;
    }
    CVI_Obj3D* visual = world->CreateObj3DEx(*aspect, entry.model.c_str(), entry.lowDetail.c_str(), nullptr);
    if (!visual)
        return false;
    bool onMap = false;
    const float z = ReprGroundHeight(x, y, onMap);
    visual->host.nodeId = owner ? static_cast<uint32_t>(owner->Id()) : 0;
    visual->SetPosDir({x, y, z}, {0.0f, 0.0f, yaw});
    visual->SetScale(scale);
    visual->visible = visible;
    if (house)
        visual->lowDetailDistanceSq = minCamDistLowDetail * minCamDistLowDetail;
    // Refused or failed buildings take no index, so the array has no gaps below m_count.
    m_buildings[m_count++].Set(visual);
    return true;
}

void CRepr_City::Build(float size)
{
    // Owners with the same whole part of x + y, such as (100, 200) and (200, 100), start from the
    // same seed.
    const TVec3 at = owner->position;
    // The display's generator, never the simulation's: the same seed gives the same settlement.
    CRandom& random = DisplayRandom();
    // The whole part of x + y, held within the 32-bit range for any position.
    random.Seed(static_cast<uint32_t>(MakeIntPoint(at.x + at.y, 0.0f).x));

    const int32_t base = owner->kind == ENT_CITY   ? kBaseCountCity
                         : owner->kind == ENT_TOWN ? kBaseCountTown
                                                   : kBaseCountVillage;
    int32_t count =
        static_cast<int32_t>(static_cast<float>(base) * (static_cast<float>(random.Next()) * kCountFactorStep + 0.5f));
    // The count is replaced after its draw, so the generator stands at the same point either way.
    // One house attempt and no farms follow from it.
    if (g_pSetup && g_pSetup->profile.simpleCities)
        count = 1;
    // A larger count or a higher draw spreads the houses wider: a count of 28 and a draw of 0.5
    // give 8 * 2 * 0.038 = 0.608.
    const float spread = std::sqrt(static_cast<float>(count) * 0.5f + 50.0f) * (Draw01(random) + 1.5f) * 0.038f;
    const int32_t houseAttempts = std::max(count - kFarmCount, 1);
    // One slot for each attempt, since an attempt adds at most one building; PlaceBuilding writes
    // at m_count without a test of its own.
    m_buildings = std::make_unique<CGPointer_Visual[]>(static_cast<size_t>(houseAttempts + kFarmCount));
    m_count = 0;
    for (int32_t i = 0; i < houseAttempts; ++i)
    {
        const int32_t type = DrawEntry(random, 0, m_houseEntries);
        const TCityModelEntry& entry = m_models[static_cast<size_t>(type)];
        const float r = Draw01(random);
        // Squaring favours small values: the factor runs from 0.5 to 1.5, but half of the draws
        // stay below 0.75, which thickens the middle.
        const float a = r * r + 0.5f;
        // The order of the HOUSES list matters: the first entry is widened by 2 and the third by
        // 4, so later models tend to stand farther out.
        const float widen = static_cast<float>(type + 2) * a * spread;
        // Cutting to whole steps keeps the offsets on the grid: 3.0 * 0.9 = 2.7 becomes 2 steps.
        const float dx = kGridStep * std::trunc((static_cast<float>(random.Next()) * kOffsetStep - 7.0f) * widen);
        const float dy = kGridStep * std::trunc((static_cast<float>(random.Next()) * kOffsetStep - 7.0f) * widen);
        // The farther from the centre, the more headings a house may take.
        const int32_t turns = static_cast<int32_t>((std::fabs(dx + dy) + 200.0f) * 0.08f);
        // The highest draw can give a turn equal to turns, one past the last; the min brings it
        // back.
        const int32_t turn = std::min(
            static_cast<int32_t>(static_cast<float>(random.Next()) * static_cast<float>(turns) * kInverseRandMax),
            turns - 1);
        // The draw is stretched to plus or minus the variation: with scale 1.0, variation 0.2 and
        // a draw of a quarter, -0.1 is added and the result is 0.9.
        const float scale =
            entry.scale +
            (2.0f * static_cast<float>(random.Next()) * entry.variation * kInverseRandMax - entry.variation);
        // The result is not used: a refused house is not tried elsewhere, so fewer than
        // houseAttempts may stand.
        PlaceBuilding(entry, at.x + dx, at.y + dy, static_cast<float>(turn) * kEighthTurn, scale, kHouseForbidden,
                      true);
    }
    // Taken before the farms are added; from here on it divides the houses from the farms.
    m_houses = m_count;

    if (count > 4 && m_farmEntries > 0)
        for (int32_t i = 0; i < kFarmCount; ++i)
        {
            const TCityModelEntry& entry =
                m_models[static_cast<size_t>(DrawEntry(random, m_houseEntries, m_farmEntries))];
            // The number is thrown away, yet it moves the generator on; without it the later farm
            // values and the first countdown would change.
            random.Next();
            const float fx = (static_cast<float>(random.Next()) * kFarmStep + 0.2f) * kFarmDistance;
            const float fy = (static_cast<float>(random.Next()) * kFarmStep + 0.2f) * kFarmDistance;
            const float yawDegrees = static_cast<float>(random.Next()) * kFarmYawStep - 180.0f;
            const float scale =
                entry.scale +
                (2.0f * static_cast<float>(random.Next()) * entry.variation * kInverseRandMax - entry.variation);
            PlaceBuilding(entry, at.x + fx, at.y + fy, yawDegrees * kDegrees, scale, kFarmForbidden, false);
        }

    m_radius = size * 0.5f;
    const CLogicGrid* grid = g_pGameWorld ? g_pGameWorld->logicGrid.get() : nullptr;
    occupancyQuery = grid ? grid->GetCellRange(at.x, at.y, m_radius) : TGridCellRange{};
    // A draw in the middle gives 2.5, cut to 2, so the countdown starts at 7; the min keeps the
    // highest draw from adding a full 5.
    checkCountdown = kCheckFrames + std::min(static_cast<int32_t>(static_cast<float>(random.Next()) *
                                                                  static_cast<float>(kCheckFrames) * kInverseRandMax),
                                             kCheckFrames - 1);
    // Nothing needs the entries once the buildings stand, and clear alone would keep their memory.
    // The two entry counts stay, so Build cannot run again without InitModels before it.
    m_models.clear();
    m_models.shrink_to_fit();
}

void CRepr_City::SetAlphaAll(float alpha)
{
    if (alpha == m_shownAlpha)
        return;
    m_shownAlpha = alpha;
    for (int32_t i = 0; i < m_count; ++i)
        if (CVisual* building = m_buildings[i].Get())
            building->SetAlpha(alpha);
}

float CRepr_City::AlphaAt(float now) const
{
    // Held within the two ends: a fade started in an earlier session never leaves them.
    if (fadingOut)
        return std::clamp(1.0f - (now - fadeStart) * kFadeRate, kFadedAlpha, 1.0f);
    if (fadingBack)
        return std::clamp((now - fadeStart) * kFadeRate + kFadedAlpha, kFadedAlpha, 1.0f);
    return faded ? kFadedAlpha : 1.0f;
}

void CRepr_City::UpdateFrame()
{
    const float now = ReprNow();
    if (--checkCountdown <= 0)
    {
        checkCountdown = kCheckFrames;
        const CLogicGrid* grid = g_pGameWorld ? g_pGameWorld->logicGrid.get() : nullptr;
        // Without a grid or an owner the place counts as empty, so a faded settlement comes back.
        const bool occupied =
            grid && owner && grid->AnyUnitInCellRange(owner->position.x, owner->position.y, m_radius, occupancyQuery);
        // Read before the flags change, since AlphaAt depends on them. The new start is reckoned
        // back from it: at alpha 0.75 and a rate of 2, a fade out starts 0.125 s before now, which
        // gives 0.75 again.
        const float current = AlphaAt(now);
        if (occupied && !fadingOut && !faded)
        {
            // Turning round in the middle of a fade goes on from the alpha shown.
            fadeStart = now - (1.0f - current) / kFadeRate;
            fadingOut = 1;
            fadingBack = 0;
        }
        else if (!occupied && (fadingOut || faded))
        {
            fadeStart = now - (current - kFadedAlpha) / kFadeRate;
            fadingBack = 1;
            fadingOut = 0;
            faded = 0;
        }
    }
    if (fadingOut)
    {
        const float alpha = AlphaAt(now);
        SetAlphaAll(alpha);
        // The low alpha is already on the buildings when faded takes over from fadingOut; after
        // that neither branch here sets it again.
        if (alpha <= kFadedAlpha)
        {
            fadingOut = 0;
            faded = 1;
        }
    }
    else if (fadingBack)
    {
        const float alpha = AlphaAt(now);
        SetAlphaAll(alpha);
        if (alpha >= 1.0f)
            fadingBack = 0;
    }
}

void CRepr_City::ApplyVisibility()
{
    if (!enabled)
        return;
    const bool show = !(container && container->Hidden()) && ReprCriteriaVisible(criteria) && ReprUnitModelsOn();
    if ((show ? 1 : 0) == visible)
        return;
    visible = show ? 1 : 0;
    for (int32_t i = 0; i < m_count; ++i)
        if (CVisual* building = m_buildings[i].Get())
            building->visible = visible;
    m_smoke.Show(visible != 0);
}

bool CRepr_City::SetSelected(uint32_t value)
{
    CRepr::SetSelected(value);
    for (int32_t i = 0; i < m_count; ++i)
        ApplySelectionTint(m_buildings[i].Get(), value);
    return selected != 0;
}

void CRepr_City::Save(CSaveStream& stream) const
{
    CRepr::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(checkCountdown));
    stream.WriteU32(static_cast<uint32_t>(occupancyQuery.firstColumn));
    stream.WriteU32(static_cast<uint32_t>(occupancyQuery.firstRow));
    stream.WriteU32(static_cast<uint32_t>(occupancyQuery.lastColumn));
    stream.WriteU32(static_cast<uint32_t>(occupancyQuery.lastRow));
    stream.WriteF32(fadeStart);
    stream.WriteU8(fadingBack);
    stream.WriteU8(fadingOut);
    stream.WriteU8(faded);
    stream.WriteMarker();
}

void CRepr_City::Load(CSaveStream& stream)
{
    CRepr::Load(stream);
    stream.ReadMarker();
    // The values go into locals first, so a failed or refused record leaves the countdown, the
    // query and the fade as they were.
    const uint32_t countdown = stream.ReadU32();
    TGridCellRange query;
    query.firstColumn = static_cast<int32_t>(stream.ReadU32());
    query.firstRow = static_cast<int32_t>(stream.ReadU32());
    query.lastColumn = static_cast<int32_t>(stream.ReadU32());
    query.lastRow = static_cast<int32_t>(stream.ReadU32());
    const float start = stream.ReadF32();
    const uint8_t back = stream.ReadU8();
    const uint8_t out = stream.ReadU8();
    const uint8_t wasFaded = stream.ReadU8();
    stream.ReadMarker();
    if (stream.Failed())
        return;
    // The unsigned compare also refuses a negative countdown, which would arrive as a huge number.
    // The three flags exclude each other, so their sum may only be 0 or 1.
    if (countdown > static_cast<uint32_t>(kMaxCountdown) || back > 1 || out > 1 || wasFaded > 1 ||
        back + out + wasFaded > 1 || !std::isfinite(start))
    {
        stream.error = 1;
        return;
    }
    checkCountdown = static_cast<int32_t>(countdown);
    // The grid clamps the range it is asked about, so a saved range never reaches past it.
    occupancyQuery = query;
    // Real time starts again with the program: a fade saved in an earlier session runs on from now.
    fadeStart = std::min(start, ReprNow());
    fadingBack = back;
    fadingOut = out;
    faded = wasFaded;
    // The alpha is not saved and UpdateFrame sets it only during a fade, so a settlement saved as
    // faded would stay opaque without this call. The buildings must exist by then.
    SetAlphaAll(AlphaAt(ReprNow()));
}

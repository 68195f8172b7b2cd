// The settlement representation (`CRepr_City`, TYPE "CITY"): the houses and farms of a city, town
// or village, built around the settlement when its looks are built. The number of buildings follows
// the settlement's kind; each model is drawn by weight from the script's HOUSES and FARMS lists,
// set on a 22-unit grid that widens for the outer house types, turned in steps of 45 degrees and
// dropped where the terrain forbids it. The draws come from the display's generator reseeded from
// the settlement's position, so a settlement is the same every time it is built (a loaded game
// rebuilds it). While units stand in the settlement its buildings fade to 0.43 so that the units
// stay visible. Wood smoke rises over every few houses when the entry has a SMOKE block, shown
// with the buildings. One click area covers the settlement. The buildings belong to the graphic
// world (retired here); the click area is the input manager's. Main thread only.
#pragma once

#include "Game/CellGeometry.h"
#include "Game/Ent/Repr/Repr.h"
#include "Game/Ent/Repr/ReprParticles.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CClickArea;
class CRandom;
class CVI_Obj3D;

// One building model of HOUSES or FARMS: the model, its low-detail model, and how often and how
// large it is drawn.
struct TCityModelEntry
{
    std::string model;
    std::string lowDetail;
    float weight = 0.0f;
    float scale = 1.0f;
    float variation = 0.0f;
};

class CRepr_City final : public CRepr
{
public:
    // Buildings a settlement of each kind is built from before the random factor (0.5 .. 1.4).
    static constexpr int32_t kBaseCountCity = 500;
    static constexpr int32_t kBaseCountTown = 75;
    static constexpr int32_t kBaseCountVillage = 25;
    // The last buildings of a settlement of more than four are farms.
    static constexpr int32_t kFarmCount = 5;
    static constexpr float kGridStep = 22.0f;
    // Terrain bits a house may not stand on (river crossing, impassable), and a farm (all but plain).
    static constexpr uint8_t kHouseForbidden = 0x50;
    static constexpr uint8_t kFarmForbidden = 0x7E;
    // The occupancy fade: the alpha of an occupied settlement, the change per real second, and
    // the frames between two looks at the logic grid.
    static constexpr float kFadedAlpha = 0.43f;
    static constexpr float kFadeRate = 0.19f;
    static constexpr int32_t kCheckFrames = 5;
    // The click box's top above the settlement and its depth.
    static constexpr float kClickBoxTop = 10.0f;
    static constexpr float kClickBoxDepth = 20.0f;

    // Retires every building and the click area.
    ~CRepr_City() override;

    // The common keys; an owner that is not a city, town or village, or a MODELS block without
    // houses, fails naming the script. MIN_CAM_DIST_LOW_DETAIL, the SMOKE block, the click area,
    // then the buildings and their smoke. 0, or 1 with Error().
    int32_t Init(const TDtbNode* node) override;
    // Reads HOUSES and FARMS (three values an entry: model, ( weight scale variation ), low-detail
    // model) into the model list; 0, or 1 for an entry with a missing or unreadable value.
    int32_t InitModels(const TDtbNode* block);
    // The occupancy fade: every few frames asks the logic grid whether a unit stands in the
    // settlement, then fades the buildings to 0.43 or back to 1.0 over about 3 s of real time.
    void UpdateFrame() override;
    bool WantsFrameUpdate() const override { return true; }
    // The buildings stand where they were built.
    void Place() override {}
    // While enabled: shown when the container is not hidden, the criteria row is visible and the
    // 3D unit models option is on; a change switches every building and the smoke.
    void ApplyVisibility() override;
    // Its look follows only its container's look inputs and its own noted state.
    bool SteadyLook() const override { return true; }
    // The selection tint on every building.
    bool SetSelected(uint32_t value) override;
    // The base record, then marker, countdown, the occupancy query, the fade's start and its
    // three bytes, marker (the buildings are rebuilt, not saved).
    void Save(CSaveStream& stream) const override;
    // Reads what Save wrote and shows the saved fade at once; a countdown past 9, a fade byte
    // other than 0 or 1 or a fade start that is not a number is damage (the stream's error).
    void Load(CSaveStream& stream) override;

    // The buildings standing, in building order (null once the world deleted one).
    int32_t BuildingCount() const { return m_count; }
    CVI_Obj3D* Building(int32_t index) const;
    // Of them, the houses (the rest are farms).
    int32_t HouseCount() const { return m_houses; }
    // The model list while Init runs (freed once the buildings stand).
    const std::vector<TCityModelEntry>& Models() const { return m_models; }
    int32_t HouseEntries() const { return m_houseEntries; }
    int32_t FarmEntries() const { return m_farmEntries; }
    // The click area covering the settlement, or null without an input manager.
    CClickArea* ClickArea() const { return m_area; }
    // The radius the occupancy question asks about (half the settlement's size).
    float OccupancyRadius() const { return m_radius; }
    // The smoke over its houses.
    const CChimneySmoke& Smoke() const { return m_smoke; }

    float minCamDistLowDetail = 0.0f;
    int32_t checkCountdown = kCheckFrames;
    TGridCellRange occupancyQuery;
    float fadeStart = 0.0f;
    uint8_t fadingBack = 0;
    uint8_t fadingOut = 0;
    uint8_t faded = 0;

private:
    // The settlement's size (BOXSIZE of its game entity).
    float SettlementSize() const;
    // Makes and registers the click box over the settlement.
    void MakeClickArea(float size);
    // Steps 4 to 9: the houses, the farms, the occupancy query.
    void Build(float size);
    // An entry drawn by weight among `count` entries from `first` (the last when none is).
    int32_t DrawEntry(CRandom& random, int32_t first, int32_t count) const;
    // Makes one building of an entry at a place, turned and scaled; false where the terrain
    // under it has a forbidden bit (nothing is made).
    bool PlaceBuilding(const TCityModelEntry& entry, float x, float y, float yaw, float scale, uint8_t forbidden,
                       bool house);
    // Smoke over every few houses, when the entry asks for it.
    void LightChimneys();
    // Every building takes an alpha (nothing to do when they all show it already).
    void SetAlphaAll(float alpha);
    // The alpha the fade state shows at a time.
    float AlphaAt(float now) const;

    std::vector<TCityModelEntry> m_models;
    int32_t m_houseEntries = 0;
    int32_t m_farmEntries = 0;
    std::unique_ptr<CGPointer_Visual[]> m_buildings;
    int32_t m_count = 0;
    float m_shownAlpha = 1.0f; // the alpha every building shows; a new visual's is 1
    int32_t m_houses = 0;
    CChimneySmoke m_smoke;
    CClickArea* m_area = nullptr;
    float m_radius = 0.0f;
};

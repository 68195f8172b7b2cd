/*
 * Answers the representations' questions about the view, settings, clock and ground from the
 * globals that hold them, with a fixed reply where a global is null. The view's answers also feed
 * one stamp: CurrentViewInputs gathers them into a snapshot, and RefreshReprViewStamp compares it
 * with the last one kept. A view input that a look reads but the snapshot lacks would change
 * without moving the stamp, so a new one belongs in both the struct and the gathering.
 */
#include "Game/Ent/Repr/ReprEnv.h"

#include "Base/FrameClock.h"
#include "Base/Setup.h"
#include "Game/Game.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Camera.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"

#include <cstring>

namespace
{
constexpr int32_t kNoVisibleRow = 1;

// What every look reads of the view, as bytes compared whole (so with no padding).
struct TReprViewInputs
{
    float zoom = 0.0f;
    TVec3 right, up;
    uint8_t criteria[kVisCriteriaCount] = {};
    uint8_t showAllied = 0, showAxis = 0, unitModels = 0, unitMarkers = 0;
    uint8_t battalionIcons = 0, townIcons = 0, bridgeIcons = 0, bunkerIcons = 0, minefieldIcons = 0;
    uint8_t spare[3] = {};
};
// Seven floats are the zoom and two vectors of three; the 12 bytes are nine switches and three
// spare ones. Padding bytes have no set value, so memcmp could report a change where there is
// none.
static_assert(sizeof(TReprViewInputs) == 7 * sizeof(float) + kVisCriteriaCount + 12, "no padding");

// The inputs of the view as they stand.
TReprViewInputs CurrentViewInputs()
{
    TReprViewInputs inputs;
    inputs.zoom = ReprZoom();
    ReprScreenAxes(inputs.right, inputs.up);
    for (int32_t row = 0; row < kVisCriteriaCount; ++row)
        inputs.criteria[row] = ReprCriteriaVisible(row) ? 1 : 0;
    // Without a manager these seven switches keep their 0 and so cannot move the stamp.
    if (const CVisualizationMgr* view = g_pVisualizationMgr)
    {
        inputs.showAllied = view->showAlliedUnits;
        inputs.showAxis = view->showAxisUnits;
        inputs.battalionIcons = view->showBattalionIcons;
        inputs.townIcons = view->showTownIcons;
        inputs.bridgeIcons = view->showBridgeIcons;
        inputs.bunkerIcons = view->showBunkerIcons;
        inputs.minefieldIcons = view->showMinefieldIcons;
    }
    inputs.unitModels = ReprUnitModelsOn() ? 1 : 0;
    inputs.unitMarkers = ReprUnitMarkersOn() ? 1 : 0;
    return inputs;
}
} // namespace

const TAspect* FindReprAspect(const char* name)
{
    const CAspectMgr* aspects = g_pGame ? g_pGame->Aspects() : nullptr;
    return aspects && name ? aspects->Find(name) : nullptr;
}

bool ReprAspectsLoaded()
{
    return g_pGame && g_pGame->Aspects();
}

CGRWorld* ReprWorld()
{
    return g_pGRWorld;
}

float ReprZoom()
{
    return g_pGRWorld ? g_pGRWorld->Camera().ZoomScale() : 1.0f;
}

void ReprScreenAxes(TVec3& right, TVec3& up)
{
    if (g_pGRWorld)
    {
        right = g_pGRWorld->Camera().Right();
        up = g_pGRWorld->Camera().Up();
        return;
    }
    right = {1.0f, 0.0f, 0.0f};
    up = {0.0f, 0.0f, 1.0f};
}

bool ReprOnScreen(const TVec3& centre, float radius)
{
    // The camera's test is handed the squared radius; callers pass the plain one.
    return !g_pGRWorld || g_pGRWorld->Camera().SphereInFrustum(centre, radius * radius) != FRUSTUM_OUTSIDE;
}

bool ReprCriteriaVisible(int32_t row)
{
    if (g_pVisualizationMgr)
        return g_pVisualizationMgr->CriteriaResult(row) != 0;
    return row != kNoVisibleRow;
}

bool ReprUnitModelsOn()
{
    return !g_pSetup || g_pSetup->profile.models3D != 0;
}

bool ReprUnitMarkersOn()
{
    return g_pSetup && g_pSetup->profile.natoSymbols != 0;
}

// The stamp starts at 1 and counts up, which leaves 0 free for CReprCtr's m_switchedView to mean
// never. The snapshot is static, so all callers share one history.
uint32_t RefreshReprViewStamp()
{
    static TReprViewInputs last;
    static uint32_t stamp = 1;
    const TReprViewInputs now = CurrentViewInputs();
    if (std::memcmp(&now, &last, sizeof now) != 0)
    {
        last = now;
        ++stamp;
    }
    return stamp;
}

float ReprNow()
{
    return g_frameClock.totalSeconds;
}

float ReprGroundHeight(float x, float y, bool& onMap)
{
    uint8_t inside = 0;
    const float z = g_pTerrainMap ? g_pTerrainMap->GroundHeightAtEx(x, y, inside) : 0.0f;
    onMap = inside != 0;
    return onMap ? z : 0.0f;
}

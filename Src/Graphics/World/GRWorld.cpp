#include "Graphics/World/GRWorld.h"

#include "Base/DataFile.h"
#include "Base/FrameClock.h"
#include "Base/Log.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/PerfMeters.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Effects/FXKinds.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/LoadingScreen.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/ParticleRenderer.h"
#include "Graphics/World/RiversFile.h"
#include "Graphics/World/TestModelStage.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

CGRWorld* g_pGRWorld = nullptr;
uint8_t g_deletingVisuals = 0;

namespace
{
struct TPassRow
{
    const char* name;
    uint8_t sorted;
};
constexpr TPassRow kPassTable[kPassCount] = {
    {"TERRAIN", 0}, {"ROADS", 0},    {"SHADOW", 0},     {"RIVERS", 0}, {"MAIN_SOLID", 1},
    {"FOREST", 0},  {"TRACES3D", 0}, {"MAIN_ALPHA", 1}, {"BARS", 0},   {"WEATHER", 0},
};

// The add-ons Init makes, in this order; the road builder adds the roads later.
constexpr int32_t kInitAddOns[] = {ADDON_TERRAIN, ADDON_FOREST, ADDON_WEATHER, ADDON_TRACES3D};

// The grid's box rises this far above the ground.
constexpr float kGridHeight = 20000.0f;
constexpr float kDegreesToRadians = 0.017453292f;
// The least slope (tangent of the pitch below the horizon) at which the start view stands back
// from the battle's centre to look at it; flatter views stay over the centre.
constexpr float kLeastStartDip = 0.05f;

// Developer statistics: where the lines go and in what colours.
constexpr int32_t kStatsX = 10;
constexpr int32_t kStatsTop = 120;
constexpr int32_t kStatsLineHeight = 14;
constexpr uint32_t kStatsColour = 0xFFFFFFFFu;
constexpr uint32_t kLightLineColour = 0xFFFFFF00u;
constexpr float kLightLineHeight = 300.0f;
constexpr float kLightLineLength = 5000.0f;

bool IsValidPass(int32_t pass)
{
    return pass >= 0 && pass < kPassCount;
}

bool IsValidType(int32_t type)
{
    return type >= 0 && type < kVisualTypeCount;
}

// A depth that is not a number sorts as nearest, so the order stays a strict one.
float SortKey(float depth)
{
    return std::isnan(depth) ? -INFINITY : depth;
}

bool Inside(const TRectF& rect, float x, float y)
{
    return x >= rect.x && y >= rect.y && x <= rect.x + rect.w && y <= rect.y + rect.h;
}
} // namespace

void SortRecordsFarToNear(std::vector<TGRWSortRecord*>& order)
{
    std::stable_sort(order.begin(), order.end(),
                     [](const TGRWSortRecord* a, const TGRWSortRecord* b)
                     { return SortKey(a->depth) > SortKey(b->depth); });
}

CGRWorld::CGRWorld(CGRWorldDevice& device, CCamera& camera, const CSetup& setup, CLoadingScreen* loadingScreen,
                   TAddOnFactory makeAddOn)
    : m_device(device), m_camera(camera), m_setup(setup), m_loadingScreen(loadingScreen), m_makeAddOn(makeAddOn)
{
    for (int32_t p = 0; p < kPassCount; ++p)
    {
        m_passes[p].name = kPassTable[p].name;
        m_passes[p].sorted = kPassTable[p].sorted;
    }
    lightDirection = Vec3Normalized(rawLightDirection);
    m_previousPlaceAtStart = std::move(m_camera.Hooks().placeAtStart);
    m_camera.Hooks().placeAtStart = [this] { PlaceInitialCamera(); };
    m_particleDecals = std::make_unique<CParticleRenderer>();
    SetParticleMgr(g_pGraphicsMgr ? g_pGraphicsMgr->Particles() : nullptr);
    g_pGRWorld = this;
    g_startFX = [this](const TFXAspect& entry, TModelHost& owner) { return StartFX(entry, owner, m_fxList); };
    m_testModelStage = InstallTestModelStage(*this);
}

CGRWorld::~CGRWorld()
{
    // The model test viewer's visual belongs to this world: it is released with it.
    UninstallTestModelStage(m_testModelStage);
    // No effect starts or hears of its animation's end once its list is gone.
    if (g_pGRWorld == this)
        g_startFX = nullptr;
    DeleteFXList(m_fxList);
    m_particleDecals.reset();
    SetParticleMgr(nullptr);
    for (TGRWPass& pass : m_passes)
    {
        for (CVisual* visual : pass.members)
            visual->dead = 1;
        if (!pass.members.empty())
            pass.dirty = 1;
    }
    SweepDeadVisuals();
    for (TGRWPass& pass : m_passes)
    {
        pass.queued.clear();
        pass.blocks.clear();
        pass.addOns.clear();
    }
    for (std::unique_ptr<CGRWorldAddOn>& addOn : m_addOns)
        addOn.reset();
    m_addOns.clear();
    m_grid.reset();
    m_camera.Hooks().placeAtStart = std::move(m_previousPlaceAtStart);
    PublishScene(false);
    if (g_pGRWorld == this)
        g_pGRWorld = nullptr;
}

int CGRWorld::Init()
{
    CVI_DirArrow::BuildSharedShape(m_device);
    if (m_loadingScreen)
        m_loadingScreen->BeginStage(kGRWorldLoadStage, 0);
    const int result = Build();
    PlaceInitialCamera();
    if (m_loadingScreen)
        m_loadingScreen->EndStage();
    return result;
}

int CGRWorld::Build()
{
    TCameraHooks& hooks = m_camera.Hooks();
    if (!hooks.mapRect || !hooks.mapRect(m_bounds))
    {
        m_bounds = {};
        return kGRWorldNoMap;
    }
    m_fog = m_setup.detail.fog;
    m_liveCounts.assign(kVisualTypeCount, 0);

    m_grid = std::make_unique<TVisGrid>();
    std::vector<CVisual*>* passLists[kPassCount];
    for (int32_t p = 0; p < kPassCount; ++p)
        passLists[p] = &m_passes[p].visible;
    if (const int result =
            m_grid->Init({m_bounds.x, m_bounds.y, 0.0f}, {m_bounds.w, m_bounds.h, kGridHeight}, passLists))
        return result;

    for (int32_t id : kInitAddOns)
    {
        std::unique_ptr<CGRWorldAddOn> addOn = m_makeAddOn ? m_makeAddOn(id) : nullptr;
        if (!addOn)
            return 1;
        const int result = addOn->Init();
        m_addOns.push_back(std::move(addOn));
        if (result != 0)
            return result;
    }
    // The rivers come from the map's rivers file; a map without one has no rivers.
    const int result = LoadRivers();
    for (const std::unique_ptr<TRiver>& river : m_rivers)
        river->Prepare(m_device);
    return result;
}

void CGRWorld::UpdateTimedVisuals()
{
    UpdateFXList(m_fxList);
    // A check may change the list (an expired visual stays in it until the sweep, but a kind may
    // leave it or bring another in), so the walk goes over this frame's copy.
    m_timedScratch.assign(m_timed.begin(), m_timed.end());
    for (CVisual* visual : m_timedScratch)
        visual->CheckExpiry();
    m_timedScratch.clear();
    // The anchors follow the camera: found again whenever its view changed.
    if (!m_rivers.empty() &&
        (!m_riverAnchorsFound || std::memcmp(&m_riverAnchorView, &m_camera.ViewProjection(), sizeof(TMatrix4)) != 0))
        UpdateRiverVisibility();
    UpdateRiverLabels();
}

void CGRWorld::Update()
{
    if (m_particles)
        m_particles->BeginFrame();
    for (TGRWPass& pass : m_passes)
    {
        pass.visible.clear();
        pass.selfDrawn.clear();
    }
    for (const std::unique_ptr<CGRWorldAddOn>& addOn : m_addOns)
        addOn->Update();
    SweepDeadVisuals();
    if (m_grid)
        m_grid->Update(m_camera);
    for (TGRWPass& pass : m_passes)
        for (CVisual* visual : pass.visible)
        {
            visual->Update();
            visual->queued = 0;
        }
}

void CGRWorld::SweepDeadVisuals()
{
    std::vector<CVisual*> collected;
    for (TGRWPass& pass : m_passes)
    {
        if (!pass.dirty)
            continue;
        for (auto it = pass.members.begin(); it != pass.members.end();)
        {
            if ((*it)->dead)
            {
                collected.push_back(*it);
                it = pass.members.erase(it);
            }
            else
                ++it;
        }
        pass.dirty = 0;
    }
    if (collected.empty())
        return;
    m_timed.remove_if([](const CVisual* visual) { return visual->dead != 0; });
    g_deletingVisuals = 1;
    for (CVisual* visual : collected)
        delete visual;
    g_deletingVisuals = 0;
}

void CGRWorld::Render()
{
    const TPerfScope meter(PERF_GRAPHIC_WORLD);
    if (g_pDevice3D)
        g_pDevice3D->BeginWorldDraw();
    // The update marked the render targets of the model shadows this frame shows (kept or drawn
    // anew); every other target goes back to the pool, which would otherwise gain one per redraw.
    if (g_pGraphicsMgr && g_pGraphicsMgr->RenderTargets())
        g_pGraphicsMgr->RenderTargets()->RecycleUnused(static_cast<int32_t>(g_frameClock.frameNumber));
    const TGRWLight light = Light();
    m_device.SetSunLight(light);
    PublishScene(true);
    m_device.SetFog(m_fog);
    for (int32_t p = 0; p < kPassCount; ++p)
        DrawPass(p);
    if (m_particleDecals)
        m_particleDecals->Draw(m_device);
    m_device.FogOff();
    if (g_pDevice3D)
        g_pDevice3D->EndWorldDraw();
}

void CGRWorld::DrawPass(int32_t index)
{
    if (!IsValidPass(index))
        return;
    // The rivers pass draws only the rivers, and nothing while the view manager asks for the
    // reduced scene.
    if (index == PASS_RIVERS)
    {
        if (RiversPassOn())
            DrawRivers();
        return;
    }
    TGRWPass& pass = m_passes[index];
    for (CGRWorldAddOn* addOn : pass.addOns)
        if (addOn->shown)
            addOn->Draw(index);
    m_sortedPass = pass.sorted;
    pass.queued.clear();
    for (CVisual* visual : pass.visible)
        visual->PrepareRender();
    // The self-drawn visuals are the model shadows of the shadow pass.
    for (CVisual* visual : pass.selfDrawn)
        visual->RenderShadow(static_cast<uint32_t>(index));
    for (size_t i = 0; i < pass.queued.size(); ++i)
        pass.queued[i]->Draw(m_device);
    if (pass.sorted && !m_sortRecords.empty())
        DrawSortRecords();
}

void CGRWorld::DrawSortRecords()
{
    m_device.SetDepthWrite(false);
    m_sortOrder.clear();
    for (TGRWSortRecord& record : m_sortRecords)
        m_sortOrder.push_back(&record);
    // Far to near; a stable sort keeps records of equal depth in the order they came.
    std::stable_sort(m_sortOrder.begin(), m_sortOrder.end(),
                     [](const TGRWSortRecord* a, const TGRWSortRecord* b)
                     { return SortKey(a->depth) > SortKey(b->depth); });
    CGRWDrawBlock* current = m_sortOrder.front()->block;
    for (const TGRWSortRecord* record : m_sortOrder)
    {
        if (record->block != current)
        {
            current->Draw(m_device);
            current = record->block;
        }
        current->entries.push_back({record->visual, record->param});
        QueueBlock(current);
    }
    current->Draw(m_device);
    m_sortRecords.clear();
    m_sortOrder.clear();
    m_device.SetDepthWrite(true);
}

CGRWorldAddOn* CGRWorld::FindAddOn(int32_t id) const
{
    for (const std::unique_ptr<CGRWorldAddOn>& addOn : m_addOns)
        if (addOn->id == id)
            return addOn.get();
    return nullptr;
}

void CGRWorld::AddAddOn(std::unique_ptr<CGRWorldAddOn> addOn)
{
    if (addOn)
        m_addOns.push_back(std::move(addOn));
}

void CGRWorld::MoveVisualToAlphaPass(CVisual* visual)
{
    if (!visual || !IsValidPass(visual->pass))
        return;
    std::list<CVisual*>& members = m_passes[visual->pass].members;
    const size_t before = members.size();
    members.remove(visual);
    // Only a visual the world owns moves: one that no pass held stays its holder's.
    if (members.size() == before)
        return;
    m_passes[PASS_MAIN_ALPHA].members.push_back(visual);
    // The pass index follows, so that killing it dirties the pass that now holds it.
    visual->pass = PASS_MAIN_ALPHA;
    visual->AttachDrawBlock();
}

void CGRWorld::SetRiversFlag(uint8_t value)
{
    // A map without rivers has no labels yet; the flag waits for them.
    m_riverLabels = value ? 1 : 0;
    if (!m_riverLabels)
        m_riverLabelSet.HideTexts();
}

bool CGRWorld::RiversPassOn() const
{
    return m_riversShown && !(g_pVisualizationMgr && g_pVisualizationMgr->reducedScene);
}

int CGRWorld::LoadRivers()
{
    m_rivers.clear();
    m_riversError.clear();
    std::vector<uint8_t> bytes;
    TDataFile file;
    if (OpenDataFileInDir(file, kRiversFolder, kRiversFileName) != 0)
        return 0;
    bytes.resize(static_cast<size_t>(GetDataFileSize(file)));
    const bool read = bytes.empty() || ReadDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    std::vector<TRiverRecord> records;
    int result = 1;
    if (!read)
        m_riversError = std::string(kRiversFileName) + " cannot be read";
    else
        result = DecodeRiversFile(bytes.data(), bytes.size(), records, m_riversError);
    if (result != 0)
        std::fprintf(LogFile() ? LogFile() : stderr, "%s\n", m_riversError.c_str());
    const TRiverGround ground = m_camera.Hooks().groundHeight;
    for (size_t k = 0; k < records.size(); ++k)
    {
        auto river = std::make_unique<TRiver>();
        river->Read(records[k], static_cast<int32_t>(k), ground);
        m_rivers.push_back(std::move(river));
    }
    return result;
}

TRiverView CGRWorld::RiverView() const
{
    TRiverView view;
    view.sphereTest = [this](const TVec3& centre, float squaredRadius)
    { return m_camera.SphereInFrustum(centre, squaredRadius); };
    if (g_pGraphicsMgr)
        view.project = [](const TVec3& point, float& x, float& y)
        { return g_pGraphicsMgr->WorldToScreenF(point, x, y); };
    if (m_camera.Hooks().screenSize)
    {
        const TPointI size = m_camera.Hooks().screenSize();
        view.width = static_cast<float>(size.x);
        view.height = static_cast<float>(size.y);
    }
    return view;
}

void CGRWorld::UpdateRiverVisibility()
{
    m_riverAnchorView = m_camera.ViewProjection();
    m_riverAnchorsFound = 1;
    m_riverLabelSet.UpdateVisibility(m_rivers, RiverView());
}

void CGRWorld::UpdateRiverLabels()
{
    if (m_rivers.empty())
        return;
    m_riverLabelSet.Move(g_frameClock.frameSeconds);
    m_riverLabelSet.Draw(m_rivers, RiverView(), m_riverLabels != 0, g_pDrawBlockMgr);
}

void CGRWorld::DrawRivers()
{
    if (m_rivers.empty())
        return;
    m_device.SetDepthWrite(false);
    m_device.SetLighting(false);
    const auto runningMs = static_cast<uint32_t>(std::max(0, g_frameClock.totalMilliseconds));
    for (const std::unique_ptr<TRiver>& river : m_rivers)
        river->Draw(m_device, m_camera, runningMs);
    m_device.SetDepthWrite(true);
    m_device.SetLighting(true);
}

void CGRWorld::PlaceInitialCamera()
{
    const CSetup::TCamera& setup = m_setup.camera;
    if (setup.positionPresent)
    {
        m_camera.SetFromAngles(setup.startPosition, setup.startAngles[0] * kDegreesToRadians,
                               setup.startAngles[1] * kDegreesToRadians);
        return;
    }
    const TRectF& area = m_setup.battle.playingAreaPresent ? m_setup.battle.playingArea : m_bounds;
    const float x = m_startFocusSet ? m_startFocus.x : area.x + area.w * 0.5f;
    const float y = m_startFocusSet ? m_startFocus.y : area.y + area.h * 0.5f;
    const TCameraHooks& hooks = m_camera.Hooks();
    const float ground = hooks.groundHeight && Inside(m_bounds, x, y) ? hooks.groundHeight(x, y) : 0.0f;
    const float yaw = setup.startAngle[0] * kDegreesToRadians;
    const float pitch = setup.startAngle[1] * kDegreesToRadians;
    // The eye stands the distance above the centre's ground and back along the heading, so that
    // the middle of the picture falls on the centre: looking down at a slant from straight over
    // it would show the ground beyond, outside a small battle's area. A view along the ground or
    // above it keeps the eye over the centre.
    const float dip = std::tan(-pitch);
    const float back = dip > kLeastStartDip ? setup.centreDistance / dip : 0.0f;
    m_camera.SetFromAngles({x - std::cos(yaw) * back, y - std::sin(yaw) * back, ground + setup.centreDistance}, yaw,
                           pitch);
}

void CGRWorld::SetStartFocus(const TVec2& point)
{
    m_startFocus = point;
    m_startFocusSet = 1;
}

void CGRWorld::SetOverlay(CVisual2D* item, float x, float y, float z, int32_t dx, int32_t dy)
{
    if (!item)
        return;
    auto it = std::find_if(m_anchors.begin(), m_anchors.end(),
                           [item](const TGRWOverlayAnchor& anchor) { return anchor.item == item; });
    TGRWOverlayAnchor& anchor = it != m_anchors.end() ? *it : m_anchors.emplace_front();
    anchor = {item, x, y, z, dx, dy};
}

void CGRWorld::RemoveOverlay(const CVisual2D* item)
{
    m_anchors.remove_if([item](const TGRWOverlayAnchor& anchor) { return anchor.item == item; });
}

void CGRWorld::UpdateOverlayAnchors()
{
    if (!g_pGraphicsMgr)
        return;
    for (const TGRWOverlayAnchor& anchor : m_anchors)
    {
        int32_t x = 0, y = 0;
        g_pGraphicsMgr->WorldToScreen({anchor.x, anchor.y, anchor.z}, x, y);
        anchor.item->SetPosition(x + anchor.dx, y + anchor.dy);
    }
}

void CGRWorld::PrintStats()
{
    if (!g_pDebugDrawMgr)
        return;
    CDebugDrawMgr& debug = *g_pDebugDrawMgr;
    int32_t line = 0;
    if (debug.Option(DBGOPT_WORLD_STATS))
        PrintWorldStats(line);
    if (debug.Option(DBGOPT_FOREST_STATS))
        for (const std::unique_ptr<CGRWorldAddOn>& addOn : m_addOns)
            if (addOn->id == ADDON_FOREST)
                addOn->PrintDebugStats(line);
    if (m_grid && debug.Option(DBGOPT_VISGRID_MAP))
        m_grid->DrawDebugMap();
    if (m_grid && debug.Option(DBGOPT_VISGRID_CELLS))
        m_grid->DrawDebugCells();
    if (debug.Option(DBGOPT_TERRAIN_STATS))
        for (const std::unique_ptr<CGRWorldAddOn>& addOn : m_addOns)
            if (addOn->id == ADDON_TERRAIN)
                addOn->PrintDebugStats(line);
    if (debug.Option(DBGOPT_VISUAL_COUNTS))
        for (int32_t type = 0; type < kVisualTypeCount; ++type)
            debug.DebugText(kStatsX, kStatsTop + kStatsLineHeight * line++, kStatsColour, "%s : %d",
                            kVisualTypeNames[type], static_cast<int>(LiveCount(type)));
}

void CGRWorld::PrintWorldStats(int32_t& line) const
{
    CDebugDrawMgr& debug = *g_pDebugDrawMgr;
    size_t visible = 0, members = 0;
    for (const TGRWPass& pass : m_passes)
    {
        visible += pass.visible.size();
        members += pass.members.size();
    }
    debug.DebugText(kStatsX, kStatsTop + kStatsLineHeight * line++, kStatsColour, "Visuales Renderizados: %d/%d",
                    static_cast<int>(visible), static_cast<int>(members));
    debug.DebugText(kStatsX, kStatsTop + kStatsLineHeight * line++, kStatsColour, "Light color:             Ambient: ");
    // The two colours share a line, the ambient one padded to stand under its label.
    const int32_t y = kStatsTop + kStatsLineHeight * line++;
    debug.DebugText(kStatsX, y, kStatsColour, "%.1f %.1f %.1f", lightColour[0], lightColour[1], lightColour[2]);
    debug.DebugText(kStatsX, y, kStatsColour, "                                 %.1f %.1f %.1f", ambientColour[0],
                    ambientColour[1], ambientColour[2]);
    TVec3 ground;
    if (g_pGraphicsMgr && g_pGraphicsMgr->CursorToGround(ground))
    {
        const TVec3 from{ground.x, ground.y, ground.z + kLightLineHeight};
        debug.AddDebugLine3D(from, Vec3Sub(from, Vec3Scale(lightDirection, kLightLineLength)), kLightLineColour);
    }
}

void CGRWorld::LinkVisual(CVisual* visual)
{
    if (!visual)
        return;
    if (!IsValidPass(visual->pass))
        visual->pass = PASS_MAIN_SOLID;
    m_passes[visual->pass].members.push_back(visual);
    visual->linked = 1;
    CountVisual(visual->typeCode, +1);
}

CGRWDrawBlock* CGRWorld::GetDrawBlock(int32_t type, int32_t index)
{
    if (!IsValidPass(index))
        return nullptr;
    TGRWPass& pass = m_passes[index];
    for (const std::unique_ptr<CGRWDrawBlock>& block : pass.blocks)
        if (block->type == type)
            return block.get();
    std::unique_ptr<CGRWDrawBlock> block = CreateDrawBlock(type);
    if (!block)
        return nullptr;
    block->pass = index;
    pass.blocks.push_back(std::move(block));
    return pass.blocks.back().get();
}

void CGRWorld::QueueOnce(CGRWDrawBlock* block, CVisual* visual, uint32_t param)
{
    if (!block)
        return;
    block->entries.push_back({visual, param});
    QueueBlock(block);
}

void CGRWorld::QueueBlock(CGRWDrawBlock* block)
{
    if (block->queued || !IsValidPass(block->pass))
        return;
    block->queued = 1;
    // A block drawn earlier in this pass (which cleared its byte) is already in the array.
    std::vector<CGRWDrawBlock*>& queued = m_passes[block->pass].queued;
    if (std::find(queued.begin(), queued.end(), block) == queued.end())
        queued.push_back(block);
}

void CGRWorld::AddSortRecord(CVisual* visual, CGRWDrawBlock* block, float depth, uint32_t param)
{
    if (block)
        m_sortRecords.push_back({visual, block, depth, param});
}

void CGRWorld::QueueShadow(CVisual* visual)
{
    if (visual)
        m_passes[PASS_SHADOW].selfDrawn.push_back(visual);
}

void CGRWorld::AddTimedVisual(CVisual* visual)
{
    // The visual's own mark says whether it is listed: a battle's thousands of effects are never
    // searched for.
    if (!visual || visual->inTimedList)
        return;
    visual->inTimedList = 1;
    m_timed.push_back(visual);
}

void CGRWorld::RemoveTimedVisual(CVisual* visual)
{
    if (!visual || !visual->inTimedList)
        return;
    visual->inTimedList = 0;
    m_timed.remove(visual);
}

uint32_t CGRWorld::LiveCount(int32_t type) const
{
    return IsValidType(type) && !m_liveCounts.empty() ? m_liveCounts[static_cast<size_t>(type)] : 0;
}

void CGRWorld::CountVisual(int32_t type, int32_t delta)
{
    if (!IsValidType(type) || m_liveCounts.empty())
        return;
    uint32_t& count = m_liveCounts[static_cast<size_t>(type)];
    // A visual that never joined a pass was never counted: the count stays at 0.
    count = delta < 0 && count < static_cast<uint32_t>(-delta) ? 0 : count + static_cast<uint32_t>(delta);
}

TGRWLight CGRWorld::Light() const
{
    TGRWLight light;
    std::copy(lightColour, lightColour + 3, light.diffuse);
    std::copy(ambientColour, ambientColour + 3, light.ambient);
    light.direction = lightDirection;
    return light;
}

void CGRWorld::PublishScene(bool on) const
{
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->Shaders())
        return;
    TShaderScene& scene = g_pGraphicsMgr->Shaders()->scene;
    const TShaderScene defaults;
    scene.sunDirection = on ? lightDirection : defaults.sunDirection;
    std::copy_n(on ? lightColour : defaults.sunColour, 4, scene.sunColour);
    std::copy_n(on ? ambientColour : defaults.ambientColour, 4, scene.ambientColour);
    scene.shadowDirection = on ? lightDirection : defaults.shadowDirection;
    scene.shadowIntensity = on ? shadowStrength : defaults.shadowIntensity;
    scene.weather = on ? weather : defaults.weather;
}

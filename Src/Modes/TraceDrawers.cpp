#include "Modes/TraceDrawers.h"

#include "Base/FrameClock.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/ParticleTrace.h"
#include "Game/Ent/Ent.h"
#include "Game/EntTraces.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/GoalsMgr.h"
#include "Game/GoalsTrace.h"
#include "Game/GridTraces.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/MapTraces.h"
#include "Game/RoadQueryTraces.h"
#include "Game/RouteTraces.h"
#include "Game/StatsTrace.h"
#include "Graphics/Device3D.h"
#include "Graphics/Font.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/ModelMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Input/InputManager.h"
#include "Interface/ItfInputMgr.h"
#include "Net/NetSession.h"
#include "Sound/SoundMgr.h"

namespace
{
constexpr int32_t kStatsX = 10;
constexpr int32_t kStatsValueX = 250;
constexpr int32_t kStatsTop = 100;
constexpr int32_t kStatsStep = 20;
constexpr uint32_t kStatsColour = 0xFFFFFFFFu;
constexpr uint32_t kAltControl = TRACEMOD_ALT | TRACEMOD_CONTROL;
// The battle's own panels that the pages' panels keep clear of, as its screens lay them out: the
// top bar's row of view buttons, the message log under it on the left, and on the right the
// globe with the scale bar under it; the compass at the bottom's middle. Right-hand panels are
// measured from the right edge, the compass from the middle.
constexpr TTracePanelRect kHudViewButtons{440, 50, 840, 40};
constexpr TTracePanelRect kHudMessageLog{0, 90, 615, 100};
constexpr int32_t kHudGlobeWidth = 535;
constexpr int32_t kHudGlobeTop = 90;
constexpr int32_t kHudGlobeHeight = 150;
constexpr int32_t kHudCompassHalfWidth = 40;
constexpr int32_t kHudCompassHeight = 80;

bool KeyPressed(const TTraceKeys& keys, const char* name)
{
    return keys.Pressed(CInputManager::FindKeyByName(name));
}

// The visualisation page's keys this frame.
TVisTraceKeys VisualizationTraceKeys(const TTraceKeys& keys)
{
    TVisTraceKeys vis;
    vis.shift = keys.Down(CInputManager::FindKeyByName("LSHIFT")) || keys.Down(CInputManager::FindKeyByName("RSHIFT"));
    vis.w = KeyPressed(keys, "W");
    vis.e = KeyPressed(keys, "E");
    vis.r = KeyPressed(keys, "R");
    vis.s = KeyPressed(keys, "S");
    vis.d = KeyPressed(keys, "D");
    vis.f = KeyPressed(keys, "F");
    vis.left = KeyPressed(keys, "LEFT");
    vis.right = KeyPressed(keys, "RIGHT");
    vis.up = KeyPressed(keys, "UP");
    vis.down = KeyPressed(keys, "DOWN");
    const char* styleKeys[3] = {"1", "2", "3"};
    for (int i = 0; i < 3; ++i)
        vis.markerStyle[i] = keys.PressedWith(CInputManager::FindKeyByName(styleKeys[i]), kAltControl);
    return vis;
}

// The ground point under the cursor; false when the cursor is off the ground.
bool CursorGround(TVec3& ground)
{
    return g_pGraphicsMgr && g_pGraphicsMgr->CursorToGround(ground);
}

CGameWorld* RunningWorld()
{
    return g_pGame ? g_pGame->GameWorld() : nullptr;
}

// The supply network's page about the cell under the cursor, while a battle runs.
void TraceSupplies(CDebugDrawMgr& debug)
{
    CGameWorld* world = RunningWorld();
    if (!world || !world->supplies)
        return;
    TVec3 ground;
    const bool onGround = CursorGround(ground);
    world->supplies->Display().DrawTrace(*world->supplies, debug, onGround ? &ground : nullptr,
                                         world->nextSupplyGeneration - world->gameTime, g_frameClock.frameNumber);
}

// Where the logic grid page's road route to the cursor starts: the selected unit, else the
// ground in the middle of the view.
bool RouteTraceStart(TVec3& start)
{
    if (const CEnt* leader = g_pMultiSelection ? g_pMultiSelection->Leader() : nullptr)
    {
        start = leader->position;
        return true;
    }
    if (!g_pGraphicsMgr)
        return false;
    const CDevice3D& device = g_pGraphicsMgr->Device();
    return g_pGraphicsMgr->ScreenToGround(static_cast<float>(device.BackBufferWidth()) * 0.5f,
                                          static_cast<float>(device.BackBufferHeight()) * 0.5f, start);
}

// The logic grid's page about the cell under the cursor, while a battle runs, and its views of
// the map; CONTROL+ALT+T turns the stretch of road points to its next alignment.
void TraceLogicGrid(CDebugDrawMgr& debug, const TTraceKeys& keys, int32_t& alignment)
{
    CGameWorld* world = RunningWorld();
    if (!world || !world->logicGrid)
        return;
    if (!debug.captureInput && keys.PressedWith(CInputManager::FindKeyByName("T"), kAltControl))
        alignment = (alignment + 1) % kRoadPointsAlignments;
    TVec3 ground;
    const bool onGround = CursorGround(ground);
    world->logicGrid->DrawTrace(debug, onGround ? &ground : nullptr, world->TerrainMap());
    if (world->roads)
        DrawLogicGridMapOptions(debug, *world->roads, world->fortressZones.get(), onGround ? &ground : nullptr,
                                world->TerrainMap(), world->gameTime);
    TVec3 start;
    TRoadQueryTrace query;
    query.roads = world->roads.get();
    query.grid = world->logicGrid.get();
    query.domination = world->dominationGrid.get();
    query.entities = &world->entities;
    query.heights = world->TerrainMap();
    query.cursorGround = onGround ? &ground : nullptr;
    query.routeStart = RouteTraceStart(start) ? &start : nullptr;
    query.alignment = alignment;
    DrawRoadQueryTraces(debug, query);
}

// The battle grid's page: its battles and the cell under the cursor.
void TraceBattles(CDebugDrawMgr& debug)
{
    CGameWorld* world = RunningWorld();
    if (!world || !world->battleGrid)
        return;
    TVec3 ground;
    const bool onGround = CursorGround(ground);
    world->battleGrid->DrawTrace(debug, onGround ? &ground : nullptr);
}

// The domination grid's page: the cell under the cursor, and the grid painted in the colouring
// the page's options choose, drawn over the map in the frame's traces pass. The drawing finds the
// overlay again then, so a world replaced meanwhile is never read.
void TraceDomination(CDebugDrawMgr& debug)
{
    CGameWorld* world = RunningWorld();
    if (!world || !world->dominationGrid)
        return;
    TVec3 ground;
    const bool onGround = CursorGround(ground);
    world->dominationGrid->DrawCellInfo(debug, onGround ? &ground : nullptr, world->TerrainMap());
    CTexBlockMgr* blocks = g_pGraphicsMgr ? g_pGraphicsMgr->TexBlocks() : nullptr;
    if (!blocks || !world->logicGrid ||
        !PaintDominationTrace(*world->dominationGrid, world->logicGrid->Overlay(), *blocks, debug))
        return;
    debug.AddWorldDraw(
        [](CGRWorldDevice& device)
        {
            if (const CGameWorld* now = RunningWorld(); now && now->logicGrid)
                now->logicGrid->Overlay().Draw(device);
        });
}

// Where a world point falls on the back buffer.
bool ProjectToScreen(const TVec3& point, float& x, float& y)
{
    return g_pGraphicsMgr && g_pGraphicsMgr->WorldToScreenF(point, x, y);
}

// The entities page: each entity's lines where it stands on the screen, and its drawings.
void TraceEntities(CDebugDrawMgr& debug)
{
    const CGameWorld* world = RunningWorld();
    if (!world || !g_pGraphicsMgr)
        return;
    const CDevice3D& device = g_pGraphicsMgr->Device();
    DrawEntitiesTrace(debug, world->entities, ProjectToScreen, device.BackBufferWidth(), device.BackBufferHeight());
}

// The roads page: the places' names, and the graph's mesh made once while the page is on (the
// manager deletes it when the page goes off).
void TraceRoads(CDebugDrawMgr& debug, TTrace& page)
{
    const CGameWorld* world = RunningWorld();
    if (!world || !world->roads || !g_pGraphicsMgr)
        return;
    if (page.ownedObjects.empty())
        if (const int32_t mesh = BuildRoadTraceMesh(debug, *world->roads); mesh != 0)
            page.ownedObjects.push_back(mesh);
    const CDevice3D& device = g_pGraphicsMgr->Device();
    DrawRoadNodeNames(debug, *world->roads, ProjectToScreen, device.BackBufferWidth(), device.BackBufferHeight());
}

// The terrains page: the tile and the attribute cell under the cursor.
void TraceTerrains(CDebugDrawMgr& debug)
{
    const CGameWorld* world = RunningWorld();
    if (!world || !world->TerrainMap())
        return;
    TVec3 ground;
    const bool onGround = CursorGround(ground);
    DrawTerrainTrace(debug, *world->TerrainMap(), world->terrainAttr.get(), onGround ? &ground : nullptr);
}

// The model manager's statistics, labels at x 10 and values at x 250; ALT+CTRL+N shows the
// normals of every loaded model.
void TraceModels(CDebugDrawMgr& debug, const TTraceKeys& keys)
{
    CModelMgr* models = g_pGraphicsMgr ? g_pGraphicsMgr->Models() : nullptr;
    if (!models)
        return;
    if (!debug.captureInput && keys.PressedWith(CInputManager::FindKeyByName("N"), kAltControl))
        models->ForEachModel([](TModel3D& model) { model.ShowNormals(); });
    const CModelMgr::TStats stats = models->Stats();
    int32_t y = kStatsTop;
    debug.DebugText(kStatsX, y, kStatsColour, "Models loaded:");
    debug.DebugText(kStatsValueX, y, kStatsColour, "%d", static_cast<int32_t>(stats.models));
    y += kStatsStep;
    debug.DebugText(kStatsX, y, kStatsColour, "Skinned vertices (MB):");
    debug.DebugText(kStatsValueX, y, kStatsColour, "%.2f", stats.dynamicMb);
    y += kStatsStep;
    debug.DebugText(kStatsX, y, kStatsColour, "Skinned frame caches (MB):");
    debug.DebugText(kStatsValueX, y, kStatsColour, "%.2f", stats.cacheMb);
}

TTraceFacts ProgramFacts()
{
    TTraceFacts facts;
    if (g_pGame)
    {
        facts.gameTicks = g_pGame->TickCount();
        if (const CGameWorld* world = g_pGame->GameWorld())
            facts.totalEnts = static_cast<int32_t>(world->entities.size());
    }
    if (g_pNetSession)
    {
        facts.netState = g_pNetSession->Connected() ? 1 : 0;
        facts.playerId = g_pNetSession->LocalPlayer();
    }
    return facts;
}
// The panels' area on a back buffer of the given size, clear of the battle's own panels.
TTracePanelArea TracePanelArea(int32_t width, int32_t height)
{
    TTracePanelArea area;
    area.right = width;
    area.bottom = height - area.gap;
    area.keepOut.push_back(kHudViewButtons);
    area.keepOut.push_back(kHudMessageLog);
    area.keepOut.push_back({width - kHudGlobeWidth, kHudGlobeTop, kHudGlobeWidth, kHudGlobeHeight});
    area.keepOut.push_back(
        {width / 2 - kHudCompassHalfWidth, height - kHudCompassHeight, 2 * kHudCompassHalfWidth, kHudCompassHeight});
    return area;
}
} // namespace

TTraceKeys ReadTraceKeys()
{
    TTraceKeys keys;
    if (const CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr)
    {
        keys.mouseX = cursor->X();
        keys.mouseY = cursor->Y();
    }
    if (!g_pInputMgr)
        return keys;
    keys.modifiers = g_pInputMgr->ModifierMask();
    const bool typing = g_pInputMgr->TextEntryOn();
    for (int key = 0; key < kTraceKeyCount; ++key)
    {
        keys.down[static_cast<size_t>(key)] = g_pInputMgr->IsKeyDown(key);
        keys.pressed[static_cast<size_t>(key)] = !typing && g_pInputMgr->WasKeyPressed(key);
    }
    return keys;
}

void InstallTraceDrawers(CDebugDrawMgr& debug)
{
    debug.SetFactsSource(ProgramFacts);
    if (g_pGraphicsMgr)
        debug.SetPanelArea(
            TracePanelArea(g_pGraphicsMgr->Device().BackBufferWidth(), g_pGraphicsMgr->Device().BackBufferHeight()));
    debug.SetTextMeasure(
        [](const std::string& text, int32_t& w, int32_t& h)
        {
            w = static_cast<int32_t>(text.size()) * kTraceTextWidth;
            h = kTraceTextHeight;
            if (const CFont* font = g_pGraphicsMgr ? g_pGraphicsMgr->DefaultFont() : nullptr)
                font->MeasureText(text, w, h);
        });
    debug.SetTraceDrawer(TRACE_CAMARA,
                         [](TTrace&, const TTraceKeys&)
                         {
                             if (CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr)
                                 camera->DrawDebugInfo(*g_pGraphicsMgr);
                         });
    debug.SetTraceDrawer(TRACE_INTERFACE,
                         [&debug](TTrace& page, const TTraceKeys&)
                         {
                             if (g_pItfInputMgr)
                                 g_pItfInputMgr->DrawDebugInfo(debug, page.OptionOn(42));
                         });
    debug.SetTraceDrawer(TRACE_GRWORLD,
                         [](TTrace&, const TTraceKeys&)
                         {
                             if (g_pGRWorld)
                                 g_pGRWorld->PrintStats();
                         });
    debug.SetTraceDrawer(TRACE_PARTICLES,
                         [&debug](TTrace&, const TTraceKeys& keys)
                         {
                             CParticleMgr* particles = g_pGraphicsMgr ? g_pGraphicsMgr->Particles() : nullptr;
                             if (particles)
                                 ShowParticleTrace(debug, *particles,
                                                   [&keys](char letter)
                                                   {
                                                       const char name[2] = {letter, '\0'};
                                                       return keys.modifiers == 0 && KeyPressed(keys, name);
                                                   });
                         });
    debug.SetTraceDrawer(TRACE_VISUALIZATIONMGR,
                         [&debug](TTrace&, const TTraceKeys& keys)
                         {
                             if (g_pVisualizationMgr)
                                 g_pVisualizationMgr->TraceVisualization(debug, VisualizationTraceKeys(keys));
                         });
    debug.SetTraceDrawer(TRACE_SUPPLIES, [&debug](TTrace&, const TTraceKeys&) { TraceSupplies(debug); });
    debug.SetTraceDrawer(TRACE_LOGICGRID, [&debug, alignment = int32_t{0}](TTrace&, const TTraceKeys& keys) mutable
                         { TraceLogicGrid(debug, keys, alignment); });
    debug.SetTraceDrawer(TRACE_BATTLEMGR, [&debug](TTrace&, const TTraceKeys&) { TraceBattles(debug); });
    debug.SetTraceDrawer(TRACE_GOALSMGR,
                         [&debug](TTrace&, const TTraceKeys&)
                         {
                             if (const CGameWorld* world = RunningWorld(); world && world->goals)
                                 DrawGoalsTrace(*world->goals, debug);
                         });
    debug.SetTraceDrawer(TRACE_STATS,
                         [&debug](TTrace&, const TTraceKeys&)
                         {
                             if (const CGameWorld* world = RunningWorld(); world && world->goals)
                                 DrawStatsTrace(*world->goals, world->entities, debug);
                         });
    debug.SetTraceDrawer(TRACE_RUTAS,
                         [&debug](TTrace&, const TTraceKeys&)
                         {
                             if (const CGameWorld* world = RunningWorld())
                                 DrawRoutesTrace(debug, world->entities, world->groupRoutes, world->TerrainMap());
                         });
    debug.SetTraceDrawer(TRACE_DOMINATIONMGR, [&debug](TTrace&, const TTraceKeys&) { TraceDomination(debug); });
    debug.SetTraceDrawer(TRACE_SOUND,
                         [&debug](TTrace&, const TTraceKeys&)
                         {
                             if (g_pSoundMgr)
                                 g_pSoundMgr->DrawDebugText(
                                     [&debug](int x, int y, uint32_t argb, const std::string& text)
                                     { debug.DebugText(x, y, argb, "%s", text.c_str()); });
                         });
    debug.SetTraceDrawer(TRACE_ROADS, [&debug](TTrace& page, const TTraceKeys&) { TraceRoads(debug, page); });
    debug.SetTraceDrawer(TRACE_TERRAINS, [&debug](TTrace&, const TTraceKeys&) { TraceTerrains(debug); });
    debug.SetTraceDrawer(TRACE_ENT, [&debug](TTrace&, const TTraceKeys&) { TraceEntities(debug); });
    debug.SetTraceDrawer(TRACE_MODELS, [&debug](TTrace&, const TTraceKeys& keys) { TraceModels(debug, keys); });
}

/*
 * Lays out a fixed scene around the stage's centre: a grid of particle systems, ground marks,
 * arrows and an animated tank with its selection marker. Init starts the stage and then fills its
 * world. Update advances the world clock, restarts bursts, moves the circling emitters and the
 * walking arrow, and lets the world update last. Render draws the world, then the labels over it,
 * and in the frame at which the program quits prints where things stand on the screen. The marker
 * finds its tank through a global pointer into this view, so Release must withdraw that pointer
 * before the view goes.
 */
#include "EffectsView.h"

#include "Base/FrameClock.h"
#include "Base/NameKey.h"
#include "Base/ProgramOptions.h"
#include "Base/Random.h"
#include "Graphics/Font.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Model/FX.h"
#include "Graphics/Model/ModelMgr.h"
#include "Graphics/Particles/ParticleSys.h"
#include "Graphics/Visual/ParticleSysInst.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/Visual/VI_ParticleSys.h"
#include "Graphics/Visual/VI_RoadArrow.h"
#include "Graphics/Visual/VI_SelectionMarker.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/TableBorder.h"
#include "Graphics/World/WorldClock.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
constexpr uint32_t kDisplaySeed = 19441216u;
// The camera: south of the centre, looking north and down over the front row to the grid.
constexpr float kCameraBack = 1500.0f;
constexpr float kCameraHeight = 1050.0f;
// In radians, about 29 degrees below the horizon.
constexpr float kCameraPitch = -0.50f;
// The grid: five cells a row, rows going north from the front one.
constexpr int kColumns = 5;
// Cell boxes are 320 wide (twice kCellHalf), so this spacing leaves 80 units between neighbours'
// boxes.
constexpr float kCellSpacing = 400.0f;
constexpr float kGridFront = 380.0f; // north of the centre
// What a cell's screen box spans around its centre: the ground square and the air above it.
constexpr float kCellHalf = 160.0f;
constexpr float kCellHeight = 150.0f;
// Bursts start again this often; emitters that move drive round a circle of this size.
constexpr float kBurstEvery = 0.7f;
constexpr float kCircleRadius = 110.0f;
// With the radius of 110 this makes a moving emitter travel about 230 units a second.
constexpr float kCirclePeriod = 3.0f;
// The model scale of the world view: the map shows its units this much larger than made.
constexpr float kModelScale = 16.0f;
// Ties the tank to its marker: the tank's host carries this id, the marker is targeted at it, and
// CTankTarget::Find answers to it.
constexpr int32_t kTankNode = 7;
constexpr uint32_t kLabelColour = 0xFF283040u;
// The walking unit covers its arrow in this many seconds, then starts again.
constexpr float kWalkSeconds = 8.0f;

// A point `north` units north and `east` units east of the centre, on the ground.
TVec3 MapPoint(float east, float north)
{
    // North is subtracted because map y grows southwards: a point 380 north lies at the centre's y
    // minus 380.
    return {CWorldStage::kCentre.x + east, CWorldStage::kCentre.y - north, 0.0f};
}

TVec2 MapPoint2(float east, float north)
{
    const TVec3 p = MapPoint(east, north);
    return {p.x, p.y};
}

// Whether every emitter of a template stops by itself (the file is a burst).
bool IsBurst(const CParticleSys* system)
{
    // A missing or empty template does not count as a burst.
    if (!system || system->sources.empty())
        return false;
    // A negative duration marks an emitter without an end; one such emitter is enough to make the
    // whole system not a burst.
    for (const TPSysSourceInfo& source : system->sources)
        if (source.durationMs < 0)
            return false;
    return true;
}

// The screen box of a box in the world (its eight corners projected); false when a corner is
// behind the camera.
bool ScreenBox(const TVec3& low, const TVec3& high, int32_t box[4])
{
    // Starts inside out, so the first projected corner sets all four limits.
    box[0] = box[1] = INT32_MAX;
    box[2] = box[3] = INT32_MIN;
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of the corner number pick low or high on each axis: corner 5 (binary 101)
        // takes high x, low y and high z.
        const TVec3 p{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
        int32_t x = 0, y = 0;
        // Leaves the box half filled on failure, so the caller must not use its contents then.
        if (!g_pGraphicsMgr->WorldToScreen(p, x, y))
            return false;
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
    }
    return true;
}

void PrintPoint(const char* kind, const TVec3& point)
{
    int32_t x = 0, y = 0;
    const bool ahead = g_pGraphicsMgr->WorldToScreen(point, x, y);
    std::printf("arrow %s %d %d\n", kind, ahead ? x : -1, ahead ? y : -1);
}

TFXAspect Effect(int32_t type, int32_t frame)
{
    TFXAspect fx;
    fx.type = type;
    fx.frameStart = frame;
    return fx;
}
} // namespace

namespace EffectsView
{
const std::vector<const char*>& GridSystems()
{
    // The order here decides each system's cell. Cells keep these pointers rather than copies,
    // which works because they point to string literals.
    static const std::vector<const char*> systems = {
        "ExpGun37",  "ExpGun75",     "ExpGun88",        "ExpGun155",   "ExpRocket",      "ExpGrenade", "ExpMine",
        "ExpBomb",   "FlakBurst",    "HitBullets",      "MuzzleFlash", "MuzzleFlashBig", "ShellTrail", "SmokeBurning",
        "FireWreck", "SmokeChimney", "SnowSprayTracks", "Footsteps",   "Craters",
    };
    return systems;
}
} // namespace EffectsView

const TMarkerTarget* CEffectsView::CTankTarget::Find(int32_t nodeId)
{
    // Any other node has no target here. The pointer leads into this object and is good only while
    // the view lives.
    return nodeId == kTankNode ? &unit : nullptr;
}

CEffectsView::CEffectsView() = default;

// Release also runs here when Exit has already called it, so its steps must bear a second call.
CEffectsView::~CEffectsView()
{
    Release();
}

int CEffectsView::Init()
{
    if (const int result = m_stage.Start())
        return result;
    m_world = m_stage.World();
    // Having no world is not reported as an error: Init succeeds, and Update and Render then
    // return at once.
    if (!m_world)
        return 0;
    // Seeding and resetting the clock come before anything is built, so every run begins from the
    // same random sequence and world time.
    DisplayRandom().Seed(kDisplaySeed);
    g_worldClock = TWorldClock{};
    m_stage.PlaceCamera(kCameraBack, kCameraHeight, kCameraPitch);
    // The zero point for both the circling emitters and the walking arrow.
    m_started = g_frameClock.totalSeconds;
    BuildGrid();
    BuildMarks();
    BuildArrows();
    BuildTank();
    m_border = std::make_unique<Table_Border>();
    if (m_border->Create(*m_world, m_world->Bounds()) == 0)
        m_border->SetVisible(true);
    return 0;
}

void CEffectsView::BuildGrid()
{
    const std::vector<const char*>& names = EffectsView::GridSystems();
    for (size_t i = 0; i < names.size(); ++i)
    {
        TCell& cell = m_cells.emplace_back();
        cell.name = names[i];
        // Columns are centred on the middle one: with five, they run from -2 to 2. ShellTrail, at
        // index 12, gets column 0 and row 2, so it stands 1180 north of the centre.
        const float column = static_cast<float>(static_cast<int>(i) % kColumns) - 0.5f * (kColumns - 1);
        const float row = static_cast<float>(static_cast<int>(i) / kColumns);
        cell.centre = MapPoint(column * kCellSpacing, kGridFront + row * kCellSpacing);
        // These names must match the spelling in GridSystems, or the cell's system stays in place.
        cell.moving = std::strcmp(cell.name, "SnowSprayTracks") == 0 || std::strcmp(cell.name, "Footsteps") == 0 ||
                      std::strcmp(cell.name, "ShellTrail") == 0;
    }
    // Started in a second pass, once m_cells has stopped growing, so no cell is moved while it
    // holds a system.
    for (TCell& cell : m_cells)
        Start(cell);
}

void CEffectsView::Start(TCell& cell)
{
    // Set before the creation is tried, so a system that cannot be made is tried again after
    // kBurstEvery and not in each frame.
    cell.nextStart = g_frameClock.totalSeconds + kBurstEvery;
    CVI_ParticleSys* system = m_world->CreateParticleSys(cell.name, cell.centre);
    if (!system)
        return;
    // A new system has not been drawn yet: it emits from its first update all the same.
    if (system->Instance())
        system->Instance()->alwaysEmit = 1;
    cell.burst = IsBurst(system->Template());
    cell.system.Set(system);
}

void CEffectsView::BuildMarks()
{
    TAreaDesc zone;
    zone.colour = 0xD0A0C8FFu;
    zone.radius = zone.currentRadius = 130.0f;
    zone.centre = MapPoint2(-110.0f, -130.0f);
    zone.texture = "Zone.dds";
    m_world->CreateAreaAt(zone);
    // Unlike the other two marks, whose current radius equals the full one, this one shows a
    // current radius of 35 within a full 130.
    m_world->CreateArea(0xFFD23C28u, 130.0f, MapPoint2(210.0f, -130.0f), nullptr)->SetCurrentRadius(35.0f);
    TAreaDesc target;
    target.colour = 0xFFFFFFFFu;
    target.radius = target.currentRadius = 120.0f;
    target.centre = MapPoint2(520.0f, -140.0f);
    target.texture = "TargetBombing.dds";
    m_world->CreateAreaAt(target);
}

void CEffectsView::BuildArrows()
{
    // Both ends are kept in members because Update works out the walking start from them each
    // frame.
    m_walkFrom = MapPoint2(-950.0f, -520.0f);
    m_walkTo = MapPoint2(-480.0f, -150.0f);
    m_moveArrow = m_world->CreateMoveArrow(m_walkFrom, m_walkTo, 0xFF3CDC3Cu);
    m_moveArrow->width = 30.0f;

    TRoadArrowRoute route;
    TRoadArrowSegment first, second;
    // Seven points ending at 110 east, 460 south, which is exactly where the second segment
    // begins. Change one loop and the other must follow, as must the points in PrintScreenPlaces.
    for (int i = 0; i <= 6; ++i)
        first.points.push_back(
            MapPoint(-250.0f + 60.0f * static_cast<float>(i), -520.0f + 10.0f * static_cast<float>(i)));
    for (int i = 0; i <= 6; ++i)
        second.points.push_back(
            MapPoint(110.0f + 55.0f * static_cast<float>(i), -460.0f + 45.0f * static_cast<float>(i)));
    route.segments = {first, second};
    route.startIndex = 0;
    route.endIndex = 6;
    route.valid = 1;
    // Joins both segments into one flat list of 14 waypoints; the shared bend appears twice.
    for (const TRoadArrowSegment& segment : route.segments)
        for (const TVec3& p : segment.points)
            route.waypoints.push_back({p.x, p.y});
    m_roadArrow = m_world->CreateRoadArrow(0xFFFFC83Cu);
    m_roadArrow->width = 30.0f;
    m_roadArrow->SetRoute(route);

    const float sizes[3] = {0.3f, 0.7f, 1.0f};
    for (int i = 0; i < 3; ++i)
    {
        CVI_DirArrow* arrow = m_world->CreateDirArrow(0xFF3C8CF0u, sizes[i]);
        arrow->SetPosDir(MapPoint(780.0f, -480.0f + 190.0f * static_cast<float>(i)),
                         TVec3{0.0f, 0.0f, 0.6f * static_cast<float>(i)});
    }
}

void CEffectsView::BuildTank()
{
    TAspect aspect;
    aspect.shadow = ASPECT_SHADOW_ON;
    // Sizes given in model units must grow with the model: 30 becomes 480 here, and the visual
    // radius of 12 becomes 192.
    aspect.shadowSize = 30.0f * kModelScale;
    aspect.scale = kModelScale;
    aspect.shadowTexSize = 3;
    aspect.visualRadius = 12.0f * kModelScale;
    m_tank = m_world->CreateObj3DEx(aspect, "010_ALLIEDMEDIUMTANK", nullptr, nullptr);
    m_tank->SetPosDir(MapPoint(-420.0f, -40.0f), TVec3{0.0f, 0.0f, 0.5f});
    m_tank->host.nodeId = kTankNode;

    TAnimAspect fire;
    fire.name = fire.file = MakeNameKey("FIRE");
    fire.loop = 1;
    TFXAspect flash = Effect(FX_BONEPARTICLE, 0);
    flash.particleSystem = "MuzzleFlashBig";
    flash.bone = MakeNameKey("cannon");
    TFXAspect smoke = Effect(FX_BONEPARTICLE, 1);
    smoke.particleSystem = "SmokeBurning";
    smoke.bone = MakeNameKey("cannon");
    smoke.frameFinal = 30;
    TFXAspect gun = Effect(FX_SOUND, 0);
    gun.sound = MakeNameKey("GUN_TANK");
    TFXAspect engine = Effect(FX_AMBIENT_SOUND, 0);
    engine.sound = MakeNameKey("ENGINE_TANK");
    engine.fadeInTime = 1.0f;
    engine.fadeOutTime = 1.0f;
    engine.onlyOnce = 1;
    fire.effects = {flash, smoke, gun, engine};
    // Held in a member, so the animation list outlives this method along with the controller set
    // up from it.
    m_tankAspect.animations = {fire};
    // Without a model or its animation file the tank simply stands still, with none of the firing
    // effects.
    if (m_tank->mainModel && CModelMgr::LoadAnimFile("FIRE", *m_tank->mainModel))
    {
        m_tank->animCtrl = std::make_unique<TAnimCtrl>();
        if (m_tank->animCtrl->Setup(&m_tank->host, m_tank->mainModel, m_tankAspect.animations) == 0)
            m_tank->animCtrl->Play("FIRE", 0.0f);
        else
            m_tank->animCtrl.reset();
    }

    m_tankTarget.unit.kind = MARKER_BATTALION;
    // A copy of the position, which suffices because the tank never moves; a moving one would need
    // this refreshed.
    m_tankTarget.unit.position = m_tank->position;
    m_tankTarget.unit.strength = 600;
    m_tankTarget.unit.fullStrength = 800;
    // Published before the marker is given its target, so the node can already be looked up.
    g_pMarkerTargets = &m_tankTarget;

    CVI_SelectionMarker* marker = m_world->CreateSelectionMarker();
    marker->LoadTexture();
    marker->SetTarget(kTankNode);
    // Filed where its unit stands, so the grid lists it from the first frame on.
    marker->SetPosition(m_tank->position);
}

void CEffectsView::Update()
{
    if (!m_world)
        return;
    g_worldClock.Advance(g_frameClock.frameSeconds);
    ++g_worldClock.tick;
    const float now = g_frameClock.totalSeconds;
    for (TCell& cell : m_cells)
    {
        // Restarts bursts that are due and cells whose system is gone or was never made; a running
        // endless system is left alone.
        if ((cell.burst || !cell.system.Get()) && now >= cell.nextStart)
            Start(cell);
        if (cell.moving && cell.system.Get())
        {
            // One turn every kCirclePeriod: after 0.75 seconds the angle is a quarter turn.
            const float angle = 6.2831855f * (now - m_started) / kCirclePeriod;
            const TVec3 at{cell.centre.x + kCircleRadius * std::cos(angle),
                           cell.centre.y + kCircleRadius * std::sin(angle), 0.0f};
            // The added quarter turn points the heading along the circle's tangent, the way the
            // emitter is travelling.
            cell.system.Get()->SetPosDir(at, TVec3{0.0f, 0.0f, angle + 1.5707964f});
        }
    }
    // The start covers at most 0.8 of the way, so the arrow keeps some length. After 4 seconds it
    // is 0.4 along, at 762 west and 372 south of the centre.
    const float walked = std::fmod(now - m_started, kWalkSeconds) / kWalkSeconds * 0.8f;
    m_moveArrow->SetPendingStart(
        {m_walkFrom.x + (m_walkTo.x - m_walkFrom.x) * walked, m_walkFrom.y + (m_walkTo.y - m_walkFrom.y) * walked});
    // Follows the moves above, so the world updates with this frame's positions.
    m_world->UpdateTimedVisuals();
    m_world->Update();
}

void CEffectsView::Render()
{
    if (!m_world)
        return;
    m_world->Render();
    for (const TCell& cell : m_cells)
    {
        int32_t x = 0, y = 0;
        const CFont* font = g_pGraphicsMgr->DefaultFont();
        // MapPoint adds the centre, so the cell's absolute position is first turned back into east
        // and north. The label sits 185 units south of the cell's centre, and is shifted left 3
        // pixels a letter to centre it roughly: 21 for "Craters".
        if (font && g_pGraphicsMgr->WorldToScreen(MapPoint(cell.centre.x - CWorldStage::kCentre.x,
                                                           CWorldStage::kCentre.y - cell.centre.y - kCellHalf - 25.0f),
                                                  x, y))
            font->DrawText(*g_pGraphicsMgr, cell.name, x - 3 * static_cast<int32_t>(std::strlen(cell.name)), y,
                           kLabelColour, 1.0f);
    }
    // Zero means no frame limit, and then nothing is printed.
    if (g_programOptions.quitAfterFrames != 0 && g_frameClock.frameNumber == g_programOptions.quitAfterFrames)
        PrintScreenPlaces();
}

void CEffectsView::PrintScreenPlaces() const
{
    for (const TCell& cell : m_cells)
    {
        int32_t box[4] = {-1, -1, -1, -1};
        const TVec3 low{cell.centre.x - kCellHalf, cell.centre.y - kCellHalf, 0.0f};
        const TVec3 high{cell.centre.x + kCellHalf, cell.centre.y + kCellHalf, kCellHeight};
        // Clears what ScreenBox had partly filled, so a box with a corner behind the camera prints
        // as four -1 values.
        if (!ScreenBox(low, high, box))
            box[0] = box[1] = box[2] = box[3] = -1;
        std::printf("cell %s %d %d %d %d\n", cell.name, box[0], box[1], box[2], box[3]);
    }
    // Points on the arrows' bodies: the move arrow between where its unit stands and its head,
    // the road arrow at its bend.
    const TVec2 from = m_moveArrow->Current(), to = m_moveArrow->End();
    for (float t : {0.35f, 0.65f})
        PrintPoint("move", TVec3{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0.0f});
    PrintPoint("road", MapPoint(110.0f, -460.0f));
    // The fourth of the first segment's seven points, halfway to the bend.
    PrintPoint("road", MapPoint(-70.0f, -490.0f));
    std::fflush(stdout);
}

void CEffectsView::Exit()
{
    Release();
}

void CEffectsView::Release()
{
    // Cleared only if it still points here, so a target source set by someone else is kept.
    if (g_pMarkerTargets == &m_tankTarget)
        g_pMarkerTargets = nullptr;
    // Cells and border go while the world still exists. The raw pointers are only forgotten, not
    // deleted, and the stage is released last.
    m_cells.clear();
    m_border.reset();
    m_moveArrow = nullptr;
    m_roadArrow = nullptr;
    m_tank = nullptr;
    m_world = nullptr;
    m_stage.Release();
}

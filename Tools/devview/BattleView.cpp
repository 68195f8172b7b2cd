/*
 * Runs a battle from the command line's wishes, prints what happens in it, then stays up as a view
 * that draws it. Init does the heavy work: it writes the wishes into the set-up, opens a session,
 * starts or loads the game and runs the asked hours tick by tick without frames. After that the
 * frame hooks (Update, PreRender, Render) either play one tick a frame or hold the battle still.
 * The hour's line is built from counters that remember what was last printed, so their order and
 * number of calls matter. Exit prints the closing state before it takes the game and then the link
 * down.
 */
#include "BattleView.h"

#include "BattleGroups.h"

#include "Base/Application.h"
#include "Base/Checksum.h"
#include "Base/FrameClock.h"
#include "Base/HiResClock.h"
#include "Base/NameTables.h"
#include "Base/ProgramOptions.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Game/Ent/Brain/BR_Structure.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Itf/SelectionLooks.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/TimeZoomCtrl.h"
#include "Graphics/Camera.h"
#include "Graphics/Cursor.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"
#include "Net/NetClient.h"
#include "Net/NetQuickStart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace
{
// Converts the hours asked for on the command line to the game's time in seconds: a save asked at
// hour 1.5 falls due at 5400.
constexpr float kSecondsPerHour = 3600.0f;
// The fixed game speed of the view's battles unless --setup-speed asks for the set-up's.
constexpr float kViewSpeed = 8.0f;
// The --look-at camera: its height over the point and how far it looks down.
constexpr float kLookAtHeight = 1500.0f;
// Given as a positive angle; LookDownAt negates it, since a negative pitch looks down.
constexpr float kLookAtPitchDegrees = 50.0f;
// Pi over 180. Multiplying turns degrees to radians, and PrintCamera divides by it to go back.
constexpr float kDegreesToRadians = 0.017453292f;
// A column is looked at once a game minute; it keeps to the roads while one lies this near.
constexpr float kColumnLookSeconds = 60.0f;
constexpr float kColumnRoadTolerance = 150.0f;
// The frame whose interface input first sees the map drawn: the first frame draws it.
constexpr uint32_t kHoverFrame = 2;
// A camera move longer than this in one frame is a jump, not a flight.
constexpr float kCameraJump = 5000.0f;
// How long an online start may wait for the server to start the game, and how long a wait for
// the network lasts before the view looks again.
constexpr double kOnlineStartSeconds = 180.0;
constexpr int32_t kNetWaitMs = 20;

// Stands the camera 1500 over the ground point (x, y, ground), facing along `yaw` and looking down
// at 50 degrees, set back so that the view's centre line meets the ground at the point.
void LookDownAt(CCamera& camera, float x, float y, float ground, float yaw)
{
    // Negative to look down, so the tangent below takes -pitch and the set-back comes out
    // positive.
    const float pitch = -kLookAtPitchDegrees * kDegreesToRadians;
    // The height over the tangent of the angle: 1500 / tan(50 degrees) is about 1259, so with yaw
    // 0 the camera stands about 1259 short of the point along x. A pitch of zero would leave no
    // finite distance.
    const float back = kLookAtHeight / std::tan(-pitch);
    camera.SetFromAngles({x - std::cos(yaw) * back, y - std::sin(yaw) * back, ground + kLookAtHeight}, yaw, pitch);
}
} // namespace

// False for an unknown word, with `asked` left as it was. "both" switches on the two layers, and
// "none" is a valid answer as well.
bool BattleView::ParseOverlay(const std::string& value, TBattleAsked& asked)
{
    const bool supplies = value == "supplies" || value == "both";
    const bool domination = value == "domination" || value == "both";
    if (!supplies && !domination && value != "none")
        return false;
    // Set for "none" too: ApplyOverlayAsked then switches both layers off, whereas an option never
    // given leaves the layers as the program has them.
    asked.overlayAsked = true;
    asked.overlaySupplies = supplies;
    asked.overlayDomination = domination;
    return true;
}

// False for an unknown word, with `asked` untouched. The words are matched exactly, in lower case.
bool BattleView::ParseSide(const std::string& value, TBattleAsked& asked)
{
    if (value != "allies" && value != "axis" && value != "none")
        return false;
    asked.side = value == "allies" ? SIDE_ALLIES : value == "axis" ? SIDE_AXIS : SIDE_NEUTRAL;
    return true;
}

CBattleView::CBattleView(BattleView::TBattleAsked asked) : m_asked(std::move(asked))
{
}

// Exit may have run already; it leaves the game and the links null, so their teardown is not done
// twice.
CBattleView::~CBattleView()
{
    Exit();
}

// Gives 0 on success and 1 on failure. The order is strict: the set-up is filled before the
// session and the game are built from it, the world exists only after StartOrLoad, and the
// counters need their starting values before the first hour runs.
int CBattleView::Init()
{
    if (!g_pSetup)
        return 1;
    // snprintf cuts a name that is too long for the field and still ends it with a null character.
    std::snprintf(g_pSetup->dev.battleFile, sizeof g_pSetup->dev.battleFile, "%s", m_asked.battle.c_str());
    if (!m_asked.particles)
        g_pSetup->profile.particles = 0;
    // A negative side stands for "not asked" and keeps the profile's own.
    if (m_asked.side >= 0)
        g_pSetup->profile.localSide = m_asked.side;
    if (!m_asked.setupSpeed)
    {
        g_pSetup->profile.timeZoomMode = SPEED_FIXED;
        g_pSetup->profile.fixedTimeZoom = kViewSpeed;
    }
    std::string error;
    // Read before any session opens, so a bad line ends the program before a battle is started.
    // The names in the orders are not checked yet.
    if (!m_asked.orders.empty() && !BattleView::LoadOrders(m_asked.orders, m_orders, error))
    {
        std::fprintf(stderr, "velmarra-devview: the orders do not read: %s\n", error.c_str());
        return 1;
    }
    // The probe restarts the battle through RestartBattle, which opens a local session and calls
    // the game's Start. That would not bring back an online, replayed or loaded game, so the mix
    // is refused up front.
    if (m_asked.probeAsked && (Online() || !m_asked.replay.empty() || !m_asked.loadFile.empty()))
    {
        std::fprintf(stderr, "velmarra-devview: --probe-saves starts a battle of its own: not online, "
                             "replayed or loaded\n");
        return 1;
    }
    // Sets m_link, which the game's constructor takes by reference on the next step.
    if (StartSession() != 0)
        return 1;
    m_game = std::make_unique<CGame>(*g_pSetup, *m_link);
    m_game->SetHud(m_asked.hud);
    if (StartOrLoad() != 0)
        return 1;
    // These steps write into the world's own objects, so they come after the game has started or
    // loaded. The start supplies therefore also replace those of a loaded game.
    ApplyPassiveComputer();
    ApplyOverlayAsked();
    ApplyStartSupplies();
    // Takes the losses so far as the baseline. A loaded game whose units have already lost 300 men
    // prints only what is lost beyond those 300 in its first hour.
    CountMenLost(m_menLostBefore, m_surrenderedBefore);
    // The counts are thrown away; the call is made to note where each battalion stands, so that
    // the first hour's "moved" is measured from here.
    CountMoved();
    DumpEntityCounts(stdout);
    const CGameWorld& world = *m_game->GameWorld();
    std::printf("garrisons Allies %u Axis %u, bridge guardians %u, paratroopers Allies %u Axis %u\n",
                world.garrisons[0], world.garrisons[1], world.bridgeGuardians, world.paratroopers[0],
                world.paratroopers[1]);
    PrintRoadDepots();
    // Covers a save that is due before any tick runs: hour 0, or a game loaded at or past the
    // asked hour. RunHours would otherwise save only after one more tick, or not at all when there
    // are no hours to run.
    if (!SaveWhenDue())
        return 1;
    // Has to exist before RunHours, which calls it after its ticks; its Finish comes once the
    // hours are done.
    if (m_asked.probeAsked)
        m_probe = std::make_unique<BattleView::CSaveProbe>(m_asked.probe, ProbeDriver());
    RunHours(m_asked.gameHours);
    if (m_probe && m_probe->Finish() != 0)
        return 1;
    // Only a note: a battle that stops short of the save hour does not make Init fail, while a
    // save that was tried and failed does.
    if (!m_saveFailed && !m_asked.saveFile.empty() && !m_saved)
        std::printf("not saved: the game did not reach hour %g\n", static_cast<double>(m_asked.saveAtHours));
    if (m_saveFailed)
        return 1;
    // Stays 0 when no look was asked. A failed look skips the units below but still flushes the
    // output, and becomes Init's result.
    int looked = m_asked.lookAt ? LookAtAsked() : 0;
    // The road icons follow the camera where it now stands.
    if (CSupplyNetwork* supplies = m_game->GameWorld()->supplies.get())
        supplies->UpdateRoadOverlay(false);
    if (looked == 0)
        looked = ShowUnitsAsked();
    if (m_asked.hover)
        HoverAsked();
    if (m_asked.hud)
        PrintCamera("start");
    std::fflush(stdout);
    return looked;
}

bool CBattleView::Online() const
{
    return g_programOptions.online != ONLINE_NONE;
}

// Chooses the link. A plain local battle gets a client owned by this view, while an online game or
// a replay uses the program's shared g_pNetClient. m_link points at whichever is used, and Exit
// compares it with m_ownLink to tell them apart.
int CBattleView::StartSession()
{
    // The recorder's mode and file name go into the set-up before the link starts.
    if (!m_asked.record.empty() || !m_asked.replay.empty())
    {
        const std::string& name = m_asked.record.empty() ? m_asked.replay : m_asked.record;
        g_pSetup->net.recorderMode = m_asked.record.empty() ? RECORDER_REPLAYING : RECORDER_RECORDING;
        std::snprintf(g_pSetup->net.ordersFile, sizeof g_pSetup->net.ordersFile, "%s", name.c_str());
    }
    if (!Online() && m_asked.replay.empty())
    {
        m_ownLink = std::make_unique<CNetClient>();
        m_link = m_ownLink.get();
        if (m_link->StartLocal() == 0)
            return 0;
        std::fprintf(stderr, "velmarra-devview: the local session does not start\n");
        return 1;
    }
    m_link = g_pNetClient;
    if (!m_link)
        return 1;
    if (Online())
        return StartOnlineGame();
    if (m_link->StartLocal() != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the replay of %s does not start\n", m_asked.replay.c_str());
        return 1;
    }
    std::printf("replaying %s: %s side %d\n", m_asked.replay.c_str(), g_pSetup->dev.battleFile,
                static_cast<int>(g_pSetup->profile.localSide));
    return 0;
}

// Blocks until the game has started, the quick start has failed, or the time is up. While it
// waits, the network's events come back through ProcessMessage, which hands them to the local
// `quick` by way of m_quick.
int CBattleView::StartOnlineGame()
{
    CNetQuickStart::TOptions options;
    options.create = g_programOptions.online == ONLINE_CREATE;
    options.battle = m_asked.battle;
    options.battleCheck = BattleFileChecksum(options.battle);
    CNetQuickStart quick(options);
    // Both players check every tick that their worlds still agree.
    if (g_pSetup->net.checkSync == SYNC_NO)
        g_pSetup->net.checkSync = SYNC_CHECKSUM;
    m_link->serverChoice = 0;
    if (m_link->StartOnline() != 0 || !g_pNetSession)
    {
        std::fprintf(stderr, "velmarra-devview: the online client does not start\n");
        return 1;
    }
    g_pNetSession->SetListener(Id());
    // `quick` lives on this stack frame, so m_quick may point at it only during the wait. It is
    // cleared straight after the loop, before any return, or a later message would reach a dead
    // object.
    m_quick = &quick;
    // Measured on the real clock, not in game time: no game runs yet.
    const double deadline = GetTimeSeconds() + kOnlineStartSeconds;
    while (!quick.GameStarted() && !quick.Failed() && GetTimeSeconds() < deadline)
    {
        PumpWindowMessages(kNetWaitMs);
        m_link->Update(static_cast<float>(GetTimeSeconds()));
    }
    m_quick = nullptr;
    // Tests for the start itself and not for the lack of a failure, because the loop also ends
    // when the time runs out. The message tells the two cases apart.
    if (!quick.GameStarted())
    {
        std::fprintf(stderr, "velmarra-devview: no online game: %s\n",
                     quick.Failed() ? quick.Error().c_str() : "the server started none in time");
        return 1;
    }
    // The battle the quick start settled on replaces the one asked for. The game is built from the
    // set-up after this returns, so the name has to be in place by now.
    std::snprintf(g_pSetup->dev.battleFile, sizeof g_pSetup->dev.battleFile, "%s", quick.Battle().c_str());
    g_pSetup->battle.online = 1;
    std::printf("online game started as %s: %s side %d\n", options.create ? "creator" : "joiner",
                g_pSetup->dev.battleFile, static_cast<int>(g_pSetup->profile.localSide));
    std::fflush(stdout);
    return 0;
}

// Does something only while StartOnlineGame is waiting; at other times m_quick is null and the
// message is dropped.
void CBattleView::ProcessMessage(TNodeMsg& msg)
{
    if (m_quick && g_pNetSession)
        m_quick->OnNetEvent(*g_pNetSession, msg.kind, msg.data);
}

// True when the next tick may run, which is at once for an offline game. Online it keeps pumping
// messages and updating the link until the turn is there. It has no time limit, so a slow partner
// is waited for; false comes only when the connection or the game has ended, and it ends
// RunHours's loop.
bool CBattleView::WaitForTurn()
{
    if (!Online())
        return true;
    while (!m_link->TurnReady())
    {
        if (!m_link->Started() || !g_pNetSession || !g_pNetSession->Connected())
        {
            std::printf("online game over at tick %u: the connection ended\n", m_game->TickCount());
            return false;
        }
        // The other player left (or the server ended the game): no more turns will come.
        if (!g_pNetSession->GameRunning())
        {
            std::printf("online game over at tick %u: the other player left\n", m_game->TickCount());
            return false;
        }
        PumpWindowMessages(kNetWaitMs);
        m_link->Update(static_cast<float>(GetTimeSeconds()));
    }
    return true;
}

// Loading takes the place of Start; the two are not combined. Either failure is printed with the
// game's own reason and gives 1.
int CBattleView::StartOrLoad()
{
    if (!m_asked.loadFile.empty())
    {
        if (m_game->Load(m_asked.loadFile.c_str()) != 0)
        {
            std::fprintf(stderr, "velmarra-devview: the saved game %s does not load: %s\n", m_asked.loadFile.c_str(),
                         m_game->LoadError().c_str());
            return 1;
        }
        // The scripted orders the saved game had already submitted are not given again.
        while (m_nextOrder < m_orders.size() && m_orders[m_nextOrder].tick < m_game->TickCount())
            ++m_nextOrder;
        std::printf("loaded %s at tick %u\n", m_asked.loadFile.c_str(), m_game->TickCount());
        return 0;
    }
    if (m_game->Start() != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the battle %s does not start: %s\n", m_asked.battle.c_str(),
                     m_game->StartError().c_str());
        return 1;
    }
    return 0;
}

// Saves at most once. True also when nothing is asked or due, so a false result means that a save
// was tried and failed.
bool CBattleView::SaveWhenDue()
{
    if (m_saved || m_asked.saveFile.empty() || m_game->GameTime() < m_asked.saveAtHours * kSecondsPerHour)
        return true;
    // Set ahead of the attempt, so a failed save is not tried again on the following tick.
    m_saved = true;
    // The ticks ran back to back with no frame: the criteria follow the camera and every look's
    // visibility them (no frame hook runs, so nothing counts on), so the saved game holds what a
    // player saving here would see and a loaded game saved at once is the same game.
    if (g_pVisualizationMgr)
        g_pVisualizationMgr->UpdateVisCriteria();
    m_game->GameWorld()->RefreshRepresentations();
    if (m_game->GRWorld())
        m_game->GRWorld()->Update();
    if (m_game->Save(m_asked.saveFile.c_str()) != 0)
    {
        std::fprintf(stderr, "velmarra-devview: the game cannot be saved as %s\n", m_asked.saveFile.c_str());
        m_saveFailed = true;
        return false;
    }
    std::printf("saved %s at tick %u\n", m_asked.saveFile.c_str(), m_game->TickCount());
    return true;
}

// Ticks until the battle's clock reaches `hours`, the online game ends or a save fails. A game
// loaded at hour 5 and asked for 4 hours runs no tick, one asked for 6 runs a single hour.
void CBattleView::RunHours(float hours)
{
    // Hours count from the battle's start, also for a loaded game.
    const float end = hours * kSecondsPerHour;
    // The next full hour strictly ahead: from 5400 seconds it is 7200, and from exactly 3600 it is
    // 7200 as well, so an hour line already printed before a save is not printed again after
    // loading.
    float nextHour = (std::floor(m_game->GameTime() / kSecondsPerHour) + 1.0f) * kSecondsPerHour;
    // The time handed to the ticks starts at zero for this run, also for a loaded game. It is
    // separate from GameTime, which the limits here are measured by.
    float now = 0.0f;
    float nextLook = m_game->GameTime() + kColumnLookSeconds;
    if (m_asked.logAir)
        m_air.Start(*m_game->GameWorld());
    // Waiting for the turn comes last in the condition, so an online game that has run its hours
    // does not wait for a turn it would not play.
    while (m_game->GameTime() < end && !m_saveFailed && WaitForTurn())
    {
        now += CGame::kTickSeconds;
        // Ahead of the tick, so an order for tick N goes in while the count still reads N.
        SubmitDueOrders();
        TickWithLooks(now);
        if (m_asked.logAir)
            m_air.AfterTick(*m_game->GameWorld(), m_game->TickCount());
        if (m_game->GameTime() >= nextLook)
        {
            LookAtColumns();
            // Steps on by a fixed minute instead of from the current time, so the looks do not
            // drift by the part of a tick by which each one is late.
            nextLook += kColumnLookSeconds;
        }
        if (m_asked.tickTrace)
            std::printf("tick %u checksum %08x\n", m_game->TickCount(), m_game->WorldChecksum());
        if (m_probe)
            m_probe->AfterFirstRunTick(*m_game);
        PrintResultOnce();
        // The hour is printed before a save due in the same tick. Printing clears counters kept in
        // the world, such as the computer's orders and the supplies handed out, so the save is
        // written with the new hour already begun.
        if (m_game->GameTime() >= nextHour)
        {
            PrintHour();
            m_history.PrintNew();
            if (m_asked.logAir)
                m_air.PrintHour(*m_game->GameWorld());
            nextHour += kSecondsPerHour;
        }
        // The result can be ignored here, since a failure sets m_saveFailed and the loop's
        // condition sees it.
        SaveWhenDue();
    }
}

// Used by RunHours and by the probe's driver alike, so that a battle the probe replays goes
// through the same steps per tick.
void CBattleView::TickWithLooks(float now)
{
    m_game->Tick(now);
    // The hours run their ticks back to back with no frame between: the looks follow each tick as
    // a game whose every frame ticks shows them, so a saved game holds the looks a player sees.
    m_game->UpdateLooks();
}

// Relies on the orders being sorted by tick: it stops at the first one that is not yet due. An
// order whose tick has already passed is given now. One whose names are not found is reported and
// passed over, not tried again later.
void CBattleView::SubmitDueOrders()
{
    for (; m_nextOrder < m_orders.size() && m_orders[m_nextOrder].tick <= m_game->TickCount(); ++m_nextOrder)
    {
        const BattleView::TScriptedOrder& order = m_orders[m_nextOrder];
        std::string error;
        std::unique_ptr<TOD_Command> command = BattleView::MakeCommand(order, *m_game->GameWorld(), error);
        if (!m_quietOrders)
            std::printf("order line %d tick %u %s %s: %s\n", order.line, m_game->TickCount(), order.unit.c_str(),
                        g_CommandNames.Name(static_cast<int32_t>(order.command)),
                        command ? "submitted" : error.c_str());
        if (!command)
            continue;
        // Remembers groups, divisions and regiments that were given an order, once each, for the
        // groups' part of the hour line.
        if (const CEnt* unit = FindEntityById(command->entity);
            unit && (unit->kind == ENT_GROUP || unit->kind == ENT_DIVISION || unit->kind == ENT_REGIMENT) &&
            std::find(m_groups.begin(), m_groups.end(), unit->Id()) == m_groups.end())
            m_groups.push_back(unit->Id());
        // A move by road is followed as a column from where the unit stands now, so the first look
        // counts it only if it has moved since the order.
        if (order.command == CMD_MOVE && order.byRoad)
        {
            const CEnt* unit = FindEntityById(command->entity);
            TColumn column;
            column.id = command->entity;
            column.name = order.unit;
            column.endX = order.x;
            column.endY = order.y;
            column.lastX = unit->position.x;
            column.lastY = unit->position.y;
            m_columns.push_back(column);
        }
        // Last, because the move empties `command` and the lines above still read its entity.
        m_game->SubmitOrder(std::move(command));
    }
}

// Hands the probe a set of callbacks instead of the view itself. They capture `this`, so they may
// be called only while the view lives.
BattleView::TProbeDriver CBattleView::ProbeDriver()
{
    BattleView::TProbeDriver driver;
    driver.restart = [this] { return RestartBattle(); };
    driver.submitOrders = [this] { SubmitDueOrders(); };
    driver.tick = [this]
    {
        m_probeNow += CGame::kTickSeconds;
        TickWithLooks(m_probeNow);
    };
    // Sets the cursor to the first order after `tick`, counting afresh from the beginning so that
    // it can also go back. With orders for 10, 20 and 30 and a tick of 20, the one for 30 comes
    // next; unlike after a load, the order of the tick itself counts as given.
    driver.ordersGivenThrough = [this](uint32_t tick)
    {
        m_nextOrder = 0;
        while (m_nextOrder < m_orders.size() && m_orders[m_nextOrder].tick <= tick)
            ++m_nextOrder;
    };
    // Fetches the pointer at each call, since RestartBattle puts a new game in place of the old
    // one and a kept pointer would dangle.
    driver.game = [this] { return m_game.get(); };
    return driver;
}

// Brings the battle back to its start for the probe, repeating the wishes that change how it runs
// (the passive computer and the start supplies) but not the overlay, which only concerns the
// picture. Order lines are no longer printed from here on, as the run has already shown them.
// False when the session or the battle does not start.
bool CBattleView::RestartBattle()
{
    m_quietOrders = true;
    // The old game goes first: it was built on the link that is started anew below.
    m_game.reset();
    if (m_link->StartLocal() != 0)
        return false;
    m_game = std::make_unique<CGame>(*g_pSetup, *m_link);
    m_game->SetHud(m_asked.hud);
    if (m_game->Start() != 0)
        return false;
    ApplyPassiveComputer();
    ApplyStartSupplies();
    m_nextOrder = 0;
    return true;
}

// Counts, for each column, the looks at which it had moved and those at which it was too far from
// a road. Of ten looks with three standing still and two before the first road, five count as
// moving; if one of them found no road within 150, the column prints "off road 1 of 5".
void CBattleView::LookAtColumns()
{
    const CGameWorld* world = m_game->GameWorld();
    if (!world->roads || !world->logicGrid)
        return;
    for (TColumn& column : m_columns)
    {
        const CEnt* unit = FindEntityById(column.id);
        if (!unit || (unit->position.x == column.lastX && unit->position.y == column.lastY))
            continue;
        column.lastX = unit->position.x;
        column.lastY = unit->position.y;
        // The way from where the unit stood to its first road is cross-country: not counted.
        const bool onRoad = world->roads->IsRoadNear(column.lastX, column.lastY, kColumnRoadTolerance);
        column.reachedRoad = column.reachedRoad || onRoad;
        if (!column.reachedRoad)
            continue;
        ++column.moving;
        if (!onRoad)
            ++column.offRoad;
    }
}

void CBattleView::PrintColumns() const
{
    for (const TColumn& column : m_columns)
    {
        // The straight line from the place of the last look, not the length of the road ahead. For
        // a unit that is gone it is measured from where it was last seen.
        const float toGo = std::hypot(column.endX - column.lastX, column.endY - column.lastY);
        std::printf("column \"%s\" at %.0f %.0f to go %.0f off road %u of %u\n", column.name.c_str(),
                    static_cast<double>(column.lastX), static_cast<double>(column.lastY), static_cast<double>(toGo),
                    column.offRoad, column.moving);
    }
}

// Builds one long line from many parts, each starting with a space, and ends it before the columns
// print lines of their own. Call it once an hour only: several parts clear or move on their
// counters, so a second call would show an hour with next to nothing in it.
void CBattleView::PrintHour()
{
    const TDate& date = m_game->Date();
    const size_t count = g_pGameWorld ? g_pGameWorld->entities.size() : 0;
    std::printf("hour tick %u date %04u/%02u/%02u %02u:%02u checksum %08x entities %zu", m_game->TickCount(),
                static_cast<unsigned>(date.year), static_cast<unsigned>(date.month), static_cast<unsigned>(date.day),
                static_cast<unsigned>(date.hour), static_cast<unsigned>(date.minute), m_game->WorldChecksum(), count);
    // The game speed: its factor and mode.
    if (CTimeZoomCtrl* speed = m_game->Speed())
        std::printf(" speed %s %s", speed->FactorText(), g_TimeZoomModeNames.Name(speed->Mode()));
    // The weather in force.
    if (g_pGameWorld && g_pGameWorld->weather)
    {
        // The index may lie outside the table when no weather is in force, hence the range check
        // before the name is read.
        const int32_t weather = g_pGameWorld->weather->GetCurrentWeather(WeatherEffectsOn());
        std::printf(" weather %s", weather >= 0 && weather < kAmbientWeatherCount
                                       ? g_NameTables.ambientWeather[weather].weather
                                       : "NONE");
    }
    // The battles open and ended, and the cells each side holds.
    const CBattleGrid* battles = g_pGameWorld ? g_pGameWorld->battleGrid.get() : nullptr;
    if (battles)
        std::printf(" battles %zu ended %zu", battles->ActiveBattles().size(), battles->EndedBattles().size());
    const CDominationGrid* domination = g_pGameWorld ? g_pGameWorld->dominationGrid.get() : nullptr;
    if (domination)
        std::printf(" cells allies %d axis %d", domination->CellsOfSide(SIDE_ALLIES),
                    domination->CellsOfSide(SIDE_AXIS));
    // The shots each side has fired.
    const CProjectileMgr* projectiles = g_pGameWorld ? g_pGameWorld->projectiles.get() : nullptr;
    if (projectiles)
        std::printf(" shots allies %u axis %u", projectiles->shotsBySide[SIDE_ALLIES],
                    projectiles->shotsBySide[SIDE_AXIS]);
    const std::array<uint32_t, 2> moved = CountMoved();
    std::printf(" moved allies %u axis %u", moved[SIDE_ALLIES], moved[SIDE_AXIS]);
    const std::array<uint32_t, 2> contacts = CountContacts();
    std::printf(" contacts allies %u axis %u", contacts[SIDE_ALLIES], contacts[SIDE_AXIS]);
    PrintMenLost();
    PrintSupplies();
    PrintDepots();
    PrintStructures();
    PrintComputer();
    PrintTempBridges();
    PrintExplorers();
    BattleView::PrintGroups(m_groups);
    std::printf("\n");
    PrintColumns();
}

// Gives totals since the battle's start, not the hour's share; PrintMenLost takes the difference.
// A missing world gives zeros.
void CBattleView::CountMenLost(int64_t (&lost)[2], int64_t (&surrendered)[2])
{
    lost[SIDE_ALLIES] = lost[SIDE_AXIS] = 0;
    surrendered[SIDE_ALLIES] = surrendered[SIDE_AXIS] = 0;
    if (!g_pGameWorld)
        return;
    // Destroyed units stay in the list, so the counts only grow.
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
    {
        const auto* unit =
            entity->kind == ENT_BATTALION ? dynamic_cast<const CGE_Battalion*>(entity->gameEntity.get()) : nullptr;
        if (unit && (unit->side == SIDE_ALLIES || unit->side == SIDE_AXIS))
        {
            // A battalion of 800 with 650 men left adds 150. One with more men than its maximum
            // adds nothing, where a plain difference would lower the side's total.
            lost[unit->side] += std::max(unit->maxMen - unit->men, 0);
            // Counts battalions, not men.
            surrendered[unit->side] += unit->broken != 0 ? 1 : 0;
        }
    }
}

// Counts the battalions that stand elsewhere than at the previous call, and notes the new places.
// Each call thus begins a new interval, and a unit that left and came back within it does not
// count.
std::array<uint32_t, 2> CBattleView::CountMoved()
{
    std::array<uint32_t, 2> moved = {0, 0};
    if (!g_pGameWorld)
        return moved;
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
    {
        const CGameEntity* unit = entity->kind == ENT_BATTALION ? entity->gameEntity.get() : nullptr;
        if (!unit || unit->IsDestroyed() || entity->removed || (unit->side != SIDE_ALLIES && unit->side != SIDE_AXIS))
            continue;
        const std::pair<float, float> place = {entity->position.x, entity->position.y};
        // A battalion first seen (at the start, or arrived since) has no place to have moved from.
        const auto [known, added] = m_battalionPlaces.try_emplace(entity->Id(), place);
        if (!added && known->second != place)
            ++moved[unit->side];
        known->second = place;
    }
    return moved;
}

std::array<uint32_t, 2> CBattleView::CountContacts()
{
    std::array<uint32_t, 2> contacts = {0, 0};
    if (!g_pGameWorld)
        return contacts;
    // The time of the latest contact check. If checks came every 60 seconds and the next were due
    // at 600, this would be 540: a stamp of 540 counts and one of 530 is stale. The test for a
    // stamp above zero keeps out units never in contact while this value is still zero or less.
    const float lastCheck = g_pGameWorld->nextContactCheck - CGameWorld::kContactSeconds;
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
    {
        const CGE_Battalion* unit = entity->kind == ENT_BATTALION ? BattalionRules(entity->gameEntity.get()) : nullptr;
        if (unit && !unit->destroyed && (unit->side == SIDE_ALLIES || unit->side == SIDE_AXIS) &&
            unit->contactStamp > 0.0f && unit->contactStamp >= lastCheck)
            ++contacts[unit->side];
    }
    return contacts;
}

void CBattleView::PrintMenLost()
{
    int64_t lost[2], surrendered[2];
    CountMenLost(lost, surrendered);
    std::printf(" lost allies %lld axis %lld surrendered allies %lld axis %lld",
                static_cast<long long>(lost[SIDE_ALLIES] - m_menLostBefore[SIDE_ALLIES]),
                static_cast<long long>(lost[SIDE_AXIS] - m_menLostBefore[SIDE_AXIS]),
                static_cast<long long>(surrendered[SIDE_ALLIES] - m_surrenderedBefore[SIDE_ALLIES]),
                static_cast<long long>(surrendered[SIDE_AXIS] - m_surrenderedBefore[SIDE_AXIS]));
    // The totals become the next hour's baseline: with 400 lost before and 550 now, 150 is printed
    // and 550 kept.
    std::copy(std::begin(lost), std::end(lost), std::begin(m_menLostBefore));
    std::copy(std::begin(surrendered), std::end(surrendered), std::begin(m_surrenderedBefore));
}

// Only ever switches the computer to passive; without the option the brain's own setting stands.
void CBattleView::ApplyPassiveComputer() const
{
    if (m_asked.passiveComputer && g_pGameWorld && g_pGameWorld->strategicBrain)
        g_pGameWorld->strategicBrain->passive = true;
}

// Changes the world as it prints: each order counter is put back to zero once shown, so the next
// line holds only the next hour's orders.
void CBattleView::PrintComputer()
{
    CStrategicBrain* strategic = g_pGameWorld ? g_pGameWorld->strategicBrain.get() : nullptr;
    if (!strategic)
        return;
    std::printf(" computer");
    bool any = false;
    for (uint32_t code = 0; code < std::size(strategic->ordersByCode); ++code)
        if (strategic->ordersByCode[code] != 0)
        {
            std::printf(" %s %u", g_CommandNames.Name(static_cast<int32_t>(code)), strategic->ordersByCode[code]);
            strategic->ordersByCode[code] = 0;
            any = true;
        }
    if (!any)
        std::printf(" none");
    uint32_t places[2] = {0, 0};
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
    {
        const bool place = entity->kind == ENT_CITY || entity->kind == ENT_TOWN || entity->kind == ENT_VILLAGE;
        const int32_t side = entity->gameEntity ? entity->gameEntity->side : SIDE_NEUTRAL;
        if (place && (side == SIDE_ALLIES || side == SIDE_AXIS))
            ++places[side];
    }
    std::printf(" places allies %u axis %u", places[SIDE_ALLIES], places[SIDE_AXIS]);
    std::printf(" mood allies %.1f axis %.1f", static_cast<double>(strategic->StrategicFactor(SIDE_ALLIES)),
                static_cast<double>(strategic->StrategicFactor(SIDE_AXIS)));
}

void CBattleView::PrintTempBridges()
{
    const CTempBridgeMgr* bridges = g_pGameWorld ? g_pGameWorld->tempBridges.get() : nullptr;
    if (!bridges)
        return;
    // A slot can be empty, so the standing bridges are counted one by one and not taken from the
    // number of slots.
    size_t standing = 0;
    for (size_t slot = 0; slot < bridges->SlotCount(); ++slot)
        if (bridges->Bridge(static_cast<int32_t>(slot)))
            ++standing;
    // The bridges laid in the hour, also those taken up again before its end; counted from the
    // program's start like the structures, so a loaded game prints the hour's share alike.
    static uint32_t printedLaid = 0;
    const uint32_t laid = StructureTally().tempBridgesLaid;
    std::printf(" temp bridges %zu laid %u", standing, laid - printedLaid);
    printedLaid = laid;
}

void CBattleView::PrintExplorers()
{
    if (!g_pGameWorld)
        return;
    std::string where;
    size_t out = 0;
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
        if (entity->kind == ENT_EXPLORER && !entity->removed && entity->gameEntity && !entity->gameEntity->destroyed)
        {
            ++out;
            char at[48];
            std::snprintf(at, sizeof at, " at %.0f %.0f", static_cast<double>(entity->position.x),
                          static_cast<double>(entity->position.y));
            where += at;
        }
    std::printf(" explorers out %zu%s", out, where.c_str());
}

// Without the option the layers stay as they are.
void CBattleView::ApplyOverlayAsked()
{
    if (!m_asked.overlayAsked || !g_pVisualizationMgr)
        return;
    g_pVisualizationMgr->showSupplyLayer = m_asked.overlaySupplies ? 1 : 0;
    g_pVisualizationMgr->showDomination = m_asked.overlayDomination ? 1 : 0;
    // The cells each side's supplies reach, so that a reader of the picture knows what to expect.
    int32_t reached[2] = {0, 0};
    if (CSupplyNetwork* supplies = m_game->GameWorld()->supplies.get())
    {
        // Brings the network's picture up to date before its cells are counted.
        supplies->UpdateTexture();
        supplies->UpdateRoadOverlay(true);
        const size_t cells = static_cast<size_t>(supplies->CellsAcross()) * static_cast<size_t>(supplies->CellsDown());
        for (int32_t side = 0; side < 2; ++side)
            if (const uint16_t* words = supplies->AccessibilityWords(side))
                reached[side] =
                    static_cast<int32_t>(std::count_if(words, words + cells, [](uint16_t w) { return w != 0; }));
    }
    std::printf("overlay supplies %s domination %s, supplied cells Allies %d Axis %d\n",
                m_asked.overlaySupplies ? "on" : "off", m_asked.overlayDomination ? "on" : "off", reached[0],
                reached[1]);
}

// The amounts held and the dry battalions are the state at this moment, while the hand-outs are
// sums since the last call, which is why they are cleared at the end.
void CBattleView::PrintSupplies()
{
    CSupplyNetwork* network = g_pGameWorld ? g_pGameWorld->supplies.get() : nullptr;
    if (!network)
        return;
    // Per side: what its holders hold of what they can, what they handed out this hour from
    // settlements and from depots, and its battalions run dry.
    float held[2] = {0.0f, 0.0f}, capacity[2] = {0.0f, 0.0f};
    for (const CEnt* entity : network->Holders())
    {
        const auto* holder = dynamic_cast<const CGE_SupplyHolder*>(entity->gameEntity.get());
        if (holder && (holder->side == SIDE_ALLIES || holder->side == SIDE_AXIS))
        {
            held[holder->side] += holder->supplies;
            capacity[holder->side] += holder->capacity;
        }
    }
    int32_t dry[2] = {0, 0};
    for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
    {
        const auto* unit = entity->kind == ENT_BATTALION && !entity->removed
                               ? dynamic_cast<const CGE_Battalion*>(entity->gameEntity.get())
                               : nullptr;
        if (unit && !unit->destroyed && (unit->side == SIDE_ALLIES || unit->side == SIDE_AXIS) &&
            unit->supplies <= CGE_Battalion::kStarvingSupplies)
            ++dry[unit->side];
    }
    for (int32_t side : {SIDE_ALLIES, SIDE_AXIS})
        std::printf(" supplies %s %.0f/%.0f cities %.0f depots %.0f dry %d", side == SIDE_ALLIES ? "allies" : "axis",
                    static_cast<double>(held[side]), static_cast<double>(capacity[side]),
                    static_cast<double>(network->HandedOut(side, false)),
                    static_cast<double>(network->HandedOut(side, true)), dry[side]);
    network->ClearHandedOut();
}

void CBattleView::PrintDepots()
{
    // What the world holds now, so a game loaded in the hour prints the hour's line alike.
    int32_t held[2] = {0, 0};
    if (g_pGameWorld)
        for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
            if (entity->kind == ENT_SUPPLY_DEPOT && entity->gameEntity &&
                (entity->gameEntity->side == SIDE_ALLIES || entity->gameEntity->side == SIDE_AXIS))
                ++held[entity->gameEntity->side];
    std::printf(" depots held allies %d axis %d", held[SIDE_ALLIES], held[SIDE_AXIS]);
    // The depots along the long roads: what they hold of what they can, and what they handed out
    // in the last game hour.
    int32_t roadDepots = 0;
    float stock = 0.0f, capacity = 0.0f, handed = 0.0f;
    if (g_pGameWorld && g_pGameWorld->roads)
        for (const std::unique_ptr<TRoadNode>& node : g_pGameWorld->roads->Nodes())
            if (const auto* depot = node->IsRoadDepot()
                                        ? dynamic_cast<const CGE_SupplyHolder*>(node->entity->gameEntity.get())
                                        : nullptr)
            {
                ++roadDepots;
                stock += depot->supplies;
                capacity += depot->capacity;
                // Ring entries that are not active add nothing. Nothing is cleared here, so
                // printing does not change the depots.
                for (const TSupplyDelivery& delivery : depot->ring)
                    handed += delivery.active != 0 ? delivery.amount : 0.0f;
            }
    // Named so that the line's " depots " stays the hand-out of all depots.
    std::printf(" road-depots %d stock %.0f/%.0f handed %.0f", roadDepots, static_cast<double>(stock),
                static_cast<double>(capacity), static_cast<double>(handed));
}

void CBattleView::PrintRoadDepots()
{
    // Where the battle's depots along the long roads stand, and how many of them lie outside its
    // playing area.
    const CRoadNetwork* roads = g_pGameWorld ? g_pGameWorld->roads.get() : nullptr;
    if (!roads)
        return;
    std::string where;
    int32_t count = 0, outside = 0;
    for (const std::unique_ptr<TRoadNode>& node : roads->Nodes())
        if (node->IsRoadDepot())
        {
            ++count;
            outside += roads->NodeInside(*node) ? 0 : 1;
            char at[48];
            std::snprintf(at, sizeof at, " at %.0f %.0f", static_cast<double>(node->position.x),
                          static_cast<double>(node->position.y));
            where += at;
        }
    std::printf("road depots %d outside the area %d%s\n", count, outside, where.c_str());
}

// Blown, repaired and mine hits are the hour's differences against `printed`, whereas "down" is a
// fresh count of the bridges not intact now. It can therefore be above zero in an hour in which
// none was blown.
void CBattleView::PrintStructures()
{
    // The tally counts from the program's start; the line shows the hour's share, so a loaded
    // game prints the same lines as the game it was saved from.
    static TStructureTally printed;
    const TStructureTally now = StructureTally();
    int32_t down = 0;
    if (g_pGameWorld)
        for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
            if ((entity->kind == ENT_BRIDGE_LIGHT || entity->kind == ENT_BRIDGE_HEAVY) && entity->brain &&
                entity->brain->StateValue() != STRUCTURE_INTACT)
                ++down;
    std::printf(" bridges blown %u repaired %u down %d bunkers blown %u repaired %u mine hits %u",
                now.bridgesBlown - printed.bridgesBlown, now.bridgesRepaired - printed.bridgesRepaired, down,
                now.bunkersBlown - printed.bunkersBlown, now.bunkersRepaired - printed.bunkersRepaired,
                now.mineHits - printed.mineHits);
    printed = now;
}

// A place name takes precedence over the coordinates. Only an unknown name gives 1; without a
// camera or a terrain map there is nothing to aim, and that is no failure.
int CBattleView::LookAtAsked() const
{
    float x = m_asked.lookAtX, y = m_asked.lookAtY;
    if (!m_asked.lookAtPlace.empty())
    {
        const CEnt* place = Named(m_asked.lookAtPlace);
        if (!place)
        {
            std::fprintf(stderr, "velmarra-devview: --look-at: nothing in the battle is named %s\n",
                         m_asked.lookAtPlace.c_str());
            return 1;
        }
        x = place->position.x;
        y = place->position.y;
    }
    CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
    const CTerrainMap* map = m_game->TerrainMap();
    if (!camera || !map || !g_pSetup)
        return 0;
    const float ground = map->GroundHeightAt(x, y);
    // Facing the way the game's own camera starts, so the map reads as the player knows it.
    LookDownAt(*camera, x, y, ground, g_pSetup->camera.startAngle[0] * kDegreesToRadians);
    const TVec3& eye = camera->Position();
    std::printf("look-at %.0f %.0f ground %.1f camera %.1f %.1f %.1f\n", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(ground), static_cast<double>(eye.x), static_cast<double>(eye.y),
                static_cast<double>(eye.z));
    return 0;
}

// Ignores upper and lower case, and the first entity in list order wins when several share a name.
// Null when there is none.
const CEnt* CBattleView::Named(const std::string& name) const
{
    const auto& entities = m_game->GameWorld()->entities;
    const auto named = std::find_if(entities.begin(), entities.end(),
                                    [&](const std::unique_ptr<CEnt>& entity)
                                    { return strcasecmp(entity->name.c_str(), name.c_str()) == 0; });
    return named == entities.end() ? nullptr : named->get();
}

void CBattleView::ApplyStartSupplies()
{
    // Negative stands for "not asked"; 0 is a real wish and starts the battalions empty.
    if (m_asked.startSupplies < 0.0f)
        return;
    int32_t count = 0;
    for (const std::unique_ptr<CEnt>& entity : m_game->GameWorld()->entities)
        if (auto* unit =
                entity->kind == ENT_BATTALION ? dynamic_cast<CGE_Battalion*>(entity->gameEntity.get()) : nullptr)
        {
            // The wish is a percentage of each battalion's own capacity: 50 gives a battalion with
            // room for 40 a supply of 20.
            unit->supplies = unit->supplyCapacity * m_asked.startSupplies / 100.0f;
            ++count;
        }
    std::printf("start supplies %g%% for %d battalions\n", static_cast<double>(m_asked.startSupplies), count);
}

// Stops at the first name that is not found and passes its failure on.
int CBattleView::ShowUnitsAsked() const
{
    for (const std::string& name : m_asked.showUnits)
        if (const int result = ShowUnit(name); result != 0)
            return result;
    return 0;
}

// The ground reads 0 when there is no terrain map. The second line, with supplies and
// effectiveness, appears only for battalions.
int CBattleView::ShowUnit(const std::string& name) const
{
    const CEnt* unit = Named(name);
    if (!unit)
    {
        std::fprintf(stderr, "velmarra-devview: --show-unit: nothing in the battle is named %s\n", name.c_str());
        return 1;
    }
    const TVec3& at = unit->position;
    const CTerrainMap* map = m_game->TerrainMap();
    const float ground = map ? map->GroundHeightAt(at.x, at.y) : 0.0f;
    std::printf("unit %s at %.0f %.0f %.1f ground %.1f", unit->name.c_str(), static_cast<double>(at.x),
                static_cast<double>(at.y), static_cast<double>(at.z), static_cast<double>(ground));
    int32_t px = 0, py = 0;
    if (g_pGraphicsMgr && g_pGraphicsMgr->WorldToScreen(at, px, py))
        std::printf(" screen %d %d\n", px, py);
    else
        std::printf(" screen none\n");
    if (const auto* battalion = dynamic_cast<const CGE_Battalion*>(unit->gameEntity.get()))
        std::printf("unit supplies %.1f of %.0f effectiveness %.3f unanswered %d\n",
                    static_cast<double>(battalion->supplies), static_cast<double>(battalion->supplyCapacity),
                    static_cast<double>(battalion->effectiveness), battalion->unansweredRequests);
    return 0;
}

void CBattleView::Update()
{
    if (m_asked.hover)
        HoverAsked();
    if (m_asked.hud)
        PrintCameraJump();
    if (!m_game)
        return;
    if (m_asked.play)
    {
        // One tick a frame: the game's frame finds its next tick due at once.
        m_game->Frame(TGameFrameTime{m_game->NextTickTime(), static_cast<uint32_t>(CGame::kTickSeconds * 1000.0f)});
        ++m_ticksPlayed;
        return;
    }
    // A battle that is only looked at: its next tick never falls due and its clocks stand.
    m_game->Frame(TGameFrameTime{m_game->NextTickTime() - CGame::kTickSeconds, 0});
}

void CBattleView::PreRender()
{
    if (m_game && m_game->GRWorld())
        m_game->GRWorld()->Update();
}

// Runs every frame, as the forced position has to be given anew each time, but prints its lines
// only once, at the first frame from kHoverFrame on.
void CBattleView::HoverAsked()
{
    // The cursor takes the pixel at each frame's cursor update, ahead of the mouse.
    if (CCursor* cursor = g_pGraphicsMgr ? g_pGraphicsMgr->Cursor() : nullptr)
        cursor->ForcePosition(m_asked.hoverX, m_asked.hoverY);
    if (!g_pItfInputMgr)
        return;
    if (g_pDebugDrawMgr)
        g_pItfInputMgr->DrawDebugInfo(*g_pDebugDrawMgr, true);
    if (m_hoverPrinted || g_frameClock.frameNumber < kHoverFrame)
        return;
    m_hoverPrinted = true;
    std::printf("hover %d %d\n", m_asked.hoverX, m_asked.hoverY);
    for (const std::string& line : g_pItfInputMgr->DebugInfoLines())
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Compares the camera with the previous frame's, on the ground plane only, so a change of height
// is no jump. The first call just notes the place. A move of 3000 by 4000 is exactly 5000 and
// passes silently; 3000 by 4100 is about 5080 and is printed.
void CBattleView::PrintCameraJump()
{
    const CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
    if (!camera)
        return;
    const TVec3& eye = camera->Position();
    if (m_cameraSeen && std::hypot(eye.x - m_cameraX, eye.y - m_cameraY) > kCameraJump)
    {
        std::printf("camera jumps to %.0f %.0f at frame %u\n", static_cast<double>(eye.x), static_cast<double>(eye.y),
                    g_frameClock.frameNumber);
        std::fflush(stdout);
    }
    m_cameraSeen = true;
    m_cameraX = eye.x;
    m_cameraY = eye.y;
}

// The flag keeps the line to one, since the goals stay ended while RunHours goes on ticking to its
// last hour.
void CBattleView::PrintResultOnce()
{
    const CGoalsMgr* goals = g_pGameWorld ? g_pGameWorld->goals.get() : nullptr;
    if (m_resultPrinted || !goals || !goals->Ended())
        return;
    m_resultPrinted = true;
    const TBattleResult& result = goals->Result();
    const TDate& date = m_game->Date();
    std::printf("battle ends tick %u date %04u/%02u/%02u %02u:%02u by %s: winner %s result %d balance %.2f\n",
                m_game->TickCount(), static_cast<unsigned>(date.year), static_cast<unsigned>(date.month),
                static_cast<unsigned>(date.day), static_cast<unsigned>(date.hour), static_cast<unsigned>(date.minute),
                EndKindName(result.endKind), g_SideNames.Name(result.winner), result.result, result.score.balance);
}

void CBattleView::Render()
{
    if (m_game && m_game->GRWorld())
        m_game->GRWorld()->Render();
}

void CBattleView::OnCameraUpdate()
{
    if (m_asked.hud && g_pItfManager)
        g_pItfManager->Render();
}

// Ids that no longer lead to an entity are left out, so fewer names than the printed count may
// follow.
void CBattleView::PrintSelection() const
{
    if (!g_pMultiSelection || g_pMultiSelection->Count() == 0)
        return;
    std::printf("selected %zu markers %zu:", g_pMultiSelection->Count(), g_pMultiSelection->Looks().MarkedCount());
    for (int32_t id : g_pMultiSelection->Ids())
        if (const CEnt* unit = FindEntityById(static_cast<uint32_t>(id)))
            std::printf(" %s,", unit->name.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

void CBattleView::PrintCamera(const char* when)
{
    const CCamera* camera = g_pGraphicsMgr ? g_pGraphicsMgr->Camera() : nullptr;
    if (!camera)
        return;
    const TVec3& eye = camera->Position();
    // The heading comes from the forward vector, counted from the x axis towards y: forward (0, 1)
    // prints 90, and (0, -1) prints -90.
    const float yaw = std::atan2(camera->Forward().y, camera->Forward().x) / kDegreesToRadians;
    std::printf("camera %s %.0f %.0f %.0f yaw %.1f\n", when, static_cast<double>(eye.x), static_cast<double>(eye.y),
                static_cast<double>(eye.z), static_cast<double>(yaw));
    std::fflush(stdout);
}

// Prints first and tears down after, because the camera, the selection and the units are read from
// a living game. The game goes before the link it was built on.
void CBattleView::Exit()
{
    if (m_asked.hud && m_game)
        PrintCamera("end");
    PrintSelection();
    if (m_asked.play && m_game)
    {
        std::printf("played %u ticks\n", m_ticksPlayed);
        ShowUnitsAsked();
        std::fflush(stdout);
    }
    if (m_game)
        m_game->Stop();
    m_game.reset();
    // An online game's connection closes with the view: the server tells the other player.
    if (m_link && m_link != m_ownLink.get())
        m_link->Stop();
    m_link = nullptr;
    m_ownLink.reset();
}

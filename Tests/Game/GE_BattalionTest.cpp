// The battalion's game entity: Init from its arm, losses with the credit, fire and its fall-off,
// the tick's rules (standing bonus, speed, supplies, effectiveness, show radius), the panel
// texts and the saved block, on entities made by hand in a world without a battle.
#include "Game/Ent/GE_Battalion.h"

#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/Ent/Motor.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds a small game world by hand and checks how a battalion changes through Init, losses, fire,
// world ticks, panel requests and a saved game. The fixture fills the global data tables before it
// makes any unit, because a battalion takes its arm, weapons and rates from them. Casualties come
// from fake shot rules that look up the struck entity, and calls to the brain land in a recorder,
// so the numbers a test sees are the battalion's own arithmetic. Two derived fixtures add a table
// of loss cases and a temporary folder in which saved bytes can be damaged.
constexpr int32_t kInfantry = 3;
// The weapon constants are rows of g_dataTables.weapons; SetWeapon writes the same number into the
// row, so a shot's weapon number and its row agree.
constexpr int32_t kRifle = 7;
constexpr int32_t kGun37 = 3;
constexpr int32_t kGun155 = 0;
constexpr float kBlast = 200.0f;

// Shot rules that answer a set number of casualties per struck entity and keep the markers.
class CFakeShotRules final : public CShotRules
{
public:
    // The weapon, distance and aim of the shot are left out of the answer on purpose: a fall-off
    // or an adjacency share seen in a test must then come from the battalion. An entity that has
    // no entry loses nothing.
    float ComputeShotCasualties(const CEnt& target, const TShotDesc& shot) const override
    {
        (void)shot;
        const auto it = casualties.find(&target);
        return it == casualties.end() ? 0.0f : it->second;
    }
    void ShowLossMarker(const TLossMarker& marker) override { markers.push_back(marker); }

    std::map<const CEnt*, float> casualties;
    std::vector<TLossMarker> markers;
};

// A brain that records what the battalion tells it.
class CRecordingBrain final : public IBattalionBrainLink
{
public:
    bool IsResting() const override { return resting; }
    int32_t ActivityValue() const override { return activity; }
    // The three arguments are kept as one row of floats so that a test can compare a whole call at
    // once; the shooter id 77 used here is exact as a float.
    void RecordAttack(uint32_t shooterId, float time, float resumeTime) override
    {
        attacks.push_back({static_cast<float>(shooterId), time, resumeTime});
    }
    void Flee() override { ++flights; }

    bool resting = false;
    int32_t activity = 0;
    std::vector<std::vector<float>> attacks;
    int32_t flights = 0;
};

// Fills only the columns these tests use. A class of 1 marks direct fire and 0 indirect fire, the
// range goes to value2, the impact to value5 and the blast radius to value8.
void SetWeapon(int32_t index, float weaponClass, float range, float ap, float damage, float impact, float blast,
               const char* name)
{
    TWeaponParams& w = g_dataTables.weapons[index];
    w.weapon = static_cast<uint32_t>(index);
    w.value1 = weaponClass;
    w.value2 = range;
    w.armourEfficiency = ap;
    w.power = damage;
    w.value5 = impact;
    w.value8 = blast;
    w.displayName = name;
}

// The order of the weapons gives the slots, so {kRifle, kGun155} puts the indirect gun in slot 1.
// The number of weapons is not checked against the size of the arm's slot array, so keep the lists
// short.
void SetArm(int32_t index, int32_t men, std::vector<int32_t> weapons)
{
    TArmParams& a = g_dataTables.arms[index];
    a.arm = static_cast<uint32_t>(index);
    a.strength = men;
    a.speed = 5.0f;
    a.resistance = 2.0f;
    a.param8 = 7.0f;
    a.weaponCount = static_cast<int32_t>(weapons.size());
    // The arm points at the table rows and copies nothing, so a weapon changed later in a test
    // changes for the arm as well.
    for (size_t i = 0; i < weapons.size(); ++i)
        a.weapons[i] = &g_dataTables.weapons[weapons[i]];
    for (float& f : a.speedByTerrain)
        f = 0.5f;
    a.speedByTerrain[FL_PLAIN] = 1.0f;
    // Exactly zero, to reach the rule that a unit on such ground still creeps forward.
    a.speedByTerrain[FL_HILL] = 0.0f;
    a.displayName = "Infantry battalion";
    a.detailText[SIDE_ALLIES] = "Allied riflemen";
}
} // namespace

class Battalion : public testing::Test
{
protected:
    // The order matters: name tables, node registry and data tables come first, then the world,
    // and the supplies only after the logic grid they are laid over. Values are round so that
    // results can be worked out by head.
    Battalion()
    {
        InitNameTables();
        g_pNodeRegistry = &registry;
        SetWeapon(kRifle, 1.0f, 400.0f, 0.0f, 2.0f, 1.0f, 0.0f, "Rifle");
        SetWeapon(kGun37, 1.0f, 800.0f, 0.4f, 5.0f, 1.0f, 0.0f, "Gun 37");
        SetWeapon(kGun155, 0.0f, 5000.0f, 0.0f, 9.0f, 1.0f, kBlast, "Gun 155");
        SetArm(kInfantry, 100, {kRifle, kGun37});
        SetArm(0, 100, {kRifle, kGun155});
        SetArm(6, 100, {kGun37});
        SetArm(CGE_Battalion::kGarrisonArm, 100, {kRifle});
        TMiscParams& misc = g_dataTables.misc;
        // With 100 men at most, a battalion is lost once it is down to 10.
        misc.minUnitsPercToLive = 0.1f;
        misc.adjacencyDamage = 0.5f;
        misc.effectivenessRateFactor = 0.01f;
        misc.effectivenessDownrateFactor = 0.01f;
        g_dataTables.flee.effectivenessToFlee = 0.5f;
        // Added to the time of an attack to give the resume time told to the brain: 50 + 30 = 80
        // in the aimed fire test.
        g_dataTables.holdFortify.timeToReanudateWhenAttacked = 30.0f;
        g_dataTables.motor.speedMultAdjacency = 0.8f;
        g_dataTables.supply.unitRequestMaxPerc = 60.0f;
        // Equal limits leave one possible delay, which lets the delivery test count the ticks
        // exactly.
        g_dataTables.supply.supplyDeliverDelayMin = 600.0f;
        g_dataTables.supply.supplyDeliverDelayMax = 600.0f;
        g_dataTables.supply.unitRequestInterval = 1800;
        g_dataTables.supply.requestCheckCities = 3;
        g_dataTables.supply.requestRadius = g_dataTables.supply.requestRadiusNonExcl = 5000.0f;
        g_dataTables.supply.requestFriendRadius = 1000.0f;
        g_dataTables.showRadiusMove = g_dataTables.showRadiusFire = g_dataTables.showRadiusSeen = 1.0f;

        world = std::make_unique<CGameWorld>(setup);
        world->logicGrid = std::make_unique<CLogicGrid>();
        world->logicGrid->Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
        auto rules = std::make_unique<CFakeShotRules>();
        // The world takes ownership on the next line; this plain pointer lets tests set casualties
        // and read markers, and holds only as long as the world does.
        shots = rules.get();
        world->shotRules = std::move(rules);
        world->battleGrid = std::make_unique<CBattleGrid>(world->logicGrid.get(), &world->date);
        world->battleGrid->Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
        AddSupplies();
        world->goals = std::make_unique<CGoalsMgr>(setup);
        world->date.SetDefault();
    }
    ~Battalion() override
    {
        // The world goes first because its battalions hold pointers into the data tables; the
        // registry is unhooked last, before the member it points to is destroyed.
        world.reset();
        CDataTables::Release();
        g_pNodeRegistry = nullptr;
    }

    // Supplies reach every cell, and a full depot stands 1 km north of where the units are made.
    void AddSupplies()
    {
        world->roads = std::make_unique<CRoadNetwork>();
        // A road network of one node and no roads, encoded and loaded through the game's own
        // format. The node stands where the depot entity is put below.
        const std::vector<uint8_t> roads = EncodeRoadsFile(1, {{{1000.0f, 2000.0f, 0.0f}, "D", "SUPPLY_DEPOT"}}, {});
        EXPECT_EQ(LoadRoadsFromBytes(*world->roads, roads, nullptr), 0);
        CEnt& entity = *world->entities.emplace_back(std::make_unique<CEnt>());
        entity.kind = ENT_SUPPLY_DEPOT;
        entity.position = {1000.0f, 2000.0f, 0.0f};
        auto holder = std::make_unique<CGE_SupplyHolder>();
        holder->owner = &entity;
        holder->side = SIDE_ALLIES;
        holder->capacity = holder->supplies = 100000.0f;
        // Kept to read the stock in tests; the entity owns the holder from the next line on.
        depot = holder.get();
        entity.gameEntity = std::move(holder);
        // Ties the road node to the depot entity, so the supply network, which is given the roads,
        // can get from the node to the stock.
        world->roads->Nodes()[0]->entity = &entity;
        TSupplyContext context;
        context.roads = world->roads.get();
        context.logicGrid = world->logicGrid.get();
        // A pointer and not a value, so the network follows the clock as the ticks move it.
        context.gameTime = &world->gameTime;
        context.defaultSupplies = true;
        world->supplies = std::make_unique<CSupplyNetwork>();
        world->supplies->SetupGrid(context, TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
        world->supplies->Init();
    }
    // A battalion of the arm at (x, y), made as the entity script would make it.
    CGE_Battalion& Make(const char* armName = "Infantry", float x = 1000.0f, float y = 1000.0f)
    {
        // The list holds pointers, so this reference and the units made earlier stay valid when a
        // later Make grows the list.
        CEnt& entity = *world->entities.emplace_back(std::make_unique<CEnt>());
        entity.kind = ENT_BATTALION;
        entity.position = {x, y, 0.0f};
        entity.gameEntity = CGameEntity::Create(ENT_BATTALION);
        auto* unit = dynamic_cast<CGE_Battalion*>(entity.gameEntity.get());
        EXPECT_NE(unit, nullptr);
        EXPECT_EQ(InitFromScript(*unit, entity, armName), 0);
        unit->side = SIDE_ALLIES;
        return *unit;
    }
    // Parses a one-line script and answers Init's own code: 0 for success, 1 for an arm that is
    // not in the table. The reader and the error counter live only for this call, so Init must not
    // be relied on to leave anything pointing at them.
    static int32_t InitFromScript(CGE_Battalion& unit, CEnt& entity, const char* armName)
    {
        CDtbReader reader;
        const std::string text = std::string("[ .FACTION Allies .COUNTRY USA .ARM ") + armName + " ]";
        EXPECT_EQ(reader.ParseText(text), 0);
        int32_t error = 0;
        TDtbReadCtx ctx;
        ctx.error = &error;
        return unit.Init(&entity, reader.Root(), &ctx);
    }
    // One world tick of `step` game seconds: the world serves the supply requests, sets its
    // clock and updates its units.
    void Tick(float step)
    {
        TWorldTick tick;
        // The tick carries the new absolute time as well as the step; both come from the same
        // number, so rates and deadlines agree.
        tick.gameTime = world->gameTime + step;
        tick.gameStep = step;
        world->Update(tick);
    }
    // Expects the request to be answered even when there is nothing to show; such items come back
    // as \"--\" and not as a refusal.
    static std::string Info(const CGE_Battalion& unit, int32_t item)
    {
        TInfoTextRequest request;
        request.item = item;
        EXPECT_EQ(unit.GetInfoText(request), 1);
        return request.text;
    }
    static TShotDesc Shot(uint32_t targetId, int32_t weapon, float toX, float toY)
    {
        TShotDesc shot;
        shot.weapon = static_cast<uint32_t>(weapon);
        shot.shooterId = 77;
        shot.targetId = targetId;
        // The shooter's point lies in battle cell (1, 1), away from the units near (1000, 1000) in
        // cell (0, 0), so the two sides of a shot can be told apart in the battle grid.
        shot.from[0] = 9000.0f;
        shot.from[1] = 8000.0f;
        shot.to[0] = toX;
        shot.to[1] = toY;
        return shot;
    }

    CNodeRegistry registry;
    CSetup setup;
    std::unique_ptr<CGameWorld> world;
    CFakeShotRules* shots = nullptr;
    CGE_SupplyHolder* depot = nullptr;
};

TEST_F(Battalion, TheFactoryMakesABattalionForKindFourOnly)
{
    EXPECT_NE(dynamic_cast<CGE_Battalion*>(CGameEntity::Create(ENT_BATTALION).get()), nullptr);
    // dynamic_cast of a null pointer is null too, so this holds whether the factory makes another
    // kind of entity or none.
    EXPECT_EQ(dynamic_cast<CGE_Battalion*>(CGameEntity::Create(ENT_REGIMENT).get()), nullptr);
}

TEST_F(Battalion, InitTakesMenRangesAndSuppliesFromTheArm)
{
    // Written in lower case on purpose: the arm's name is matched without regard to case.
    const CGE_Battalion& unit = Make("infantry");
    EXPECT_EQ(unit.armIndex, kInfantry);
    EXPECT_EQ(unit.maxMen, 100);
    EXPECT_EQ(unit.men, 100);
    EXPECT_FLOAT_EQ(unit.minWeaponRange, 400.0f);
    EXPECT_FLOAT_EQ(unit.maxWeaponRange, 800.0f);
    // Only weapons with some armour efficiency count here: the rifle has none, so the 800 m of the
    // Gun 37 is the answer.
    EXPECT_FLOAT_EQ(unit.antiArmourRange, 800.0f);
    EXPECT_EQ(unit.firstIndirectWeapon, -1);
    EXPECT_FLOAT_EQ(unit.armValue, 7.0f);
    EXPECT_FLOAT_EQ(unit.supplies, CGE_Battalion::kFullCapacity);
    EXPECT_FLOAT_EQ(unit.requestThreshold, 60.0f);
    EXPECT_FLOAT_EQ(unit.requestInterval, 1800.0f);
    // The radius is 500 x sqrt(share of men + 0.2): a full unit gives sqrt(1.2), about 548 m, and
    // one at half strength sqrt(0.7), about 418 m.
    EXPECT_NEAR(unit.radius, std::sqrt(1.2f) * 500.0f, 0.001f);
    ASSERT_NE(unit.messages, nullptr);
    // Artillery finds its first indirect-fire weapon after a direct one.
    EXPECT_EQ(Make("Artillery").firstIndirectWeapon, 1);
}

TEST_F(Battalion, AnArmNotInTheTableFailsInitAndEveryRatioIsZero)
{
    CEnt& entity = *world->entities.emplace_back(std::make_unique<CEnt>());
    entity.kind = ENT_BATTALION;
    // A local unit that the entity does not own, so the world's updates do not reach it and the
    // test calls it directly.
    CGE_Battalion unit;
    EXPECT_EQ(InitFromScript(unit, entity, "Cavalry"), 1);
    EXPECT_EQ(unit.armIndex, -1);
    EXPECT_EQ(unit.maxMen, 0);
    EXPECT_EQ(unit.messages, nullptr);
    // The maximum is 0 here, and a plain division of men by it would give a value that is not a
    // number.
    EXPECT_FLOAT_EQ(unit.MenShare(), 0.0f);
    EXPECT_EQ(Info(unit, INFO_NUM_UNITS_PERC), "0.000");
    EXPECT_EQ(Info(unit, INFO_WEAPON_1_NAME), "--");
    EXPECT_FLOAT_EQ(unit.GetSpeed(), 0.0f);
    // The rules still answer 5 casualties, so the zeros in the battle cell below come from the
    // missing maximum and not from a shot that missed.
    shots->casualties[&entity] = 5.0f;
    unit.TakeFire(Shot(0, kRifle, 0.0f, 0.0f));
    // The fire from (9000, 8000) opens a battle that the unit's cell joins, with no casualties.
    ASSERT_EQ(world->battleGrid->ActiveBattles().size(), 1u);
    EXPECT_FLOAT_EQ(world->battleGrid->Cell(0, 0)->alliedCasualties, 0.0f);
    EXPECT_FLOAT_EQ(world->battleGrid->Cell(0, 0)->axisCasualties, 0.0f);
    EXPECT_TRUE(std::isfinite(unit.effectiveness));
    EXPECT_TRUE(std::isfinite(unit.supplyCapacity));
}

TEST_F(Battalion, TheTerrainMaskFollowsTheArmClass)
{
    EXPECT_EQ(Make("Artillery").GetTerrainMask(), 92u);
    EXPECT_EQ(Make("Infantry").GetTerrainMask(), 64u);
    EXPECT_EQ(Make("Tank").GetTerrainMask(), 88u);
    EXPECT_EQ(Make("Garrison").GetTerrainMask(), 0u);
}

TEST_F(Battalion, TheTerrainMaskIsReadFromTheArmRecordsClassNotItsIndex)
{
    // An arm record whose class code differs from its place in the table: the class decides.
    CGE_Battalion& tank = Make("Tank");
    // Were the tank in row 0, writing class 0 below would change nothing and the test would prove
    // nothing.
    ASSERT_NE(tank.armIndex, 0);
    g_dataTables.arms[tank.armIndex].arm = 0;
    EXPECT_EQ(tank.GetTerrainMask(), 92u);
    g_dataTables.arms[tank.armIndex].arm = 12;
    EXPECT_EQ(tank.GetTerrainMask(), 0u);
    // A class code past the table's end gives no mask rather than a read beyond it.
    g_dataTables.arms[tank.armIndex].arm = 13;
    EXPECT_EQ(tank.GetTerrainMask(), 0u);
}

// The part of a loss beyond the credit costs its whole number of men plus one, and the surplus
// becomes the new credit: 2.2 costs 3 men and leaves 0.8, while an exact 2.0 also costs 3 and
// leaves 1.0. A loss within the credit only uses it up: 0.6 - 0.5 leaves 0.1.
struct TLossCase
{
    const char* name;
    int32_t men;
    float credit;
    float loss;
    int32_t menAfter;
    float creditAfter;
    bool destroyed;
};

class BattalionLoss : public Battalion, public testing::WithParamInterface<TLossCase>
{
};

TEST_P(BattalionLoss, MenFallWithTheCredit)
{
    // The infantry has 100 men at most, so the limit is 10 men. From 12 men a loss of 1.5 costs 2
    // and reaches it, which destroys the unit and sets men and credit to 0; a loss of 0.5 costs
    // one and leaves 11.
    CGE_Battalion& unit = Make();
    unit.men = GetParam().men;
    unit.casualtyCredit = GetParam().credit;
    unit.TakeDamage(GetParam().loss);
    EXPECT_EQ(unit.men, GetParam().menAfter);
    EXPECT_NEAR(unit.casualtyCredit, GetParam().creditAfter, 1e-5f);
    EXPECT_EQ(unit.destroyed != 0, GetParam().destroyed);
}

// The lambda turns a case's name into the test's name, so names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BattalionLoss,
                         testing::Values(TLossCase{"SmallerThanCreditCostsNoMan", 100, 0.6f, 0.5f, 100, 0.1f, false},
                                         TLossCase{"TwoPointTwoCostsThreeMen", 100, 0.0f, 2.2f, 97, 0.8f, false},
                                         TLossCase{"DownToExactlyTheShareDestroys", 12, 0.0f, 1.5f, 0, 0.0f, true},
                                         TLossCase{"JustAboveTheShareLives", 12, 0.0f, 0.5f, 11, 0.5f, false},
                                         TLossCase{"AHugeLossTakesEveryManOnce", 100, 0.0f, 1e30f, 0, 0.0f, true},
                                         TLossCase{"ANegativeLossHealsNoOne", 100, 0.3f, -4.0f, 100, 0.3f, false},
                                         TLossCase{"ALossThatIsNotANumberIsNone", 100, 0.3f, NAN, 100, 0.3f, false}),
                         [](const testing::TestParamInfo<TLossCase>& info) { return std::string(info.param.name); });

TEST_F(Battalion, AreaFireFallsOffFromHalfTheBlastToNothingAtItsEdge)
{
    struct TCase
    {
        // Full share up to 100 m, then a straight line to 200 m: at 150 m it is (200 - 150) / 100
        // = 0.5. A distance that is not a number and a radius of zero both give 0, so neither can
        // spoil the casualties.
        float distance, radius, share;
    } cases[] = {{0.0f, kBlast, 1.0f},   {99.0f, kBlast, 1.0f},  {100.0f, kBlast, 1.0f}, {150.0f, kBlast, 0.5f},
                 {200.0f, kBlast, 0.0f}, {350.0f, kBlast, 0.0f}, {NAN, kBlast, 0.0f},    {10.0f, 0.0f, 0.0f}};
    for (const TCase& c : cases)
        EXPECT_FLOAT_EQ(CGE_Battalion::AreaFalloff(c.distance, c.radius), c.share) << c.distance << " " << c.radius;
}

TEST_F(Battalion, AreaFireBeyondTheBlastNeitherKillsNorHeals)
{
    CGE_Battalion& unit = Make();
    // Both values start below their maximum, so a negative share of the fire would show as
    // healing.
    unit.men = 90;
    unit.effectiveness = 0.6f;
    shots->casualties[unit.owner] = 8.0f;
    unit.TakeFire(Shot(TShotDesc::kAreaTarget, kGun155, 1000.0f + 350.0f, 1000.0f));
    EXPECT_EQ(unit.men, 90);
    EXPECT_FLOAT_EQ(unit.effectiveness, 0.6f);
    // Within half the blast it takes everything: 8 casualties cost 9 men and prepay one.
    unit.TakeFire(Shot(TShotDesc::kAreaTarget, kGun155, 1000.0f + 50.0f, 1000.0f));
    // The credit was still 0: the shot beyond the blast had not touched it, so 90 - 9 = 81.
    EXPECT_EQ(unit.men, 81);
    EXPECT_LT(unit.effectiveness, 0.6f);
    EXPECT_TRUE(shots->markers.back().kind == 1);
}

TEST_F(Battalion, AimedFireReportsTellsTheBrainsAndSharesWithTheAdjacentUnits)
{
    CGE_Battalion& target = Make("Infantry", 1000.0f, 1000.0f);
    CGE_Battalion& neighbour = Make("Infantry", 1500.0f, 1000.0f);
    CRecordingBrain targetBrain, neighbourBrain;
    target.SetBrainLink(&targetBrain);
    neighbour.SetBrainLink(&neighbourBrain);
    // The link is set on the target alone; the neighbour is hit because the target passes the shot
    // on.
    target.adjacentBattalions = {neighbour.owner};
    shots->casualties[target.owner] = 2.2f;
    shots->casualties[neighbour.owner] = 4.0f;
    world->gameTime = 50.0f;
    target.TakeFire(Shot(static_cast<uint32_t>(target.owner->Id()), kRifle, 1010.0f, 1000.0f));

    EXPECT_EQ(target.men, 97);
    EXPECT_NEAR(target.casualtyCredit, 0.8f, 1e-5f);
    // The neighbour takes half of its own casualties: 2.0 costs 3 men and prepays one.
    EXPECT_EQ(neighbour.men, 97);
    EXPECT_FLOAT_EQ(target.lastAttacked, 50.0f);
    // The shooter's cell (1, 1) opens the battle first; the unit's cell joins it and takes the
    // casualties as a share of its maximum men.
    ASSERT_EQ(world->battleGrid->ActiveBattles().size(), 1u);
    const TBattle& battle = world->battleGrid->ActiveBattles().front();
    EXPECT_EQ(battle.cells, (std::vector<TBattleCellPos>{{1, 1}, {0, 0}}));
    // The raw casualties are counted, 2.2 / 100, not the 3 men that fell, and the neighbour's
    // share adds nothing to this cell.
    EXPECT_FLOAT_EQ(world->battleGrid->Cell(0, 0)->alliedCasualties, 0.022f);
    EXPECT_FLOAT_EQ(world->battleGrid->Cell(0, 0)->axisCasualties, 0.0f);
    // The neighbour's brain hears of the attack just as the target's does, with the same shooter
    // and times.
    for (const CRecordingBrain* brain : {&targetBrain, &neighbourBrain})
    {
        ASSERT_EQ(brain->attacks.size(), 1u);
        EXPECT_EQ(brain->attacks[0], (std::vector<float>{77.0f, 50.0f, 80.0f}));
    }
    // The adjacent units are dealt with before the target's own marker is shown, which fixes the
    // order of the two.
    ASSERT_EQ(shots->markers.size(), 2u);
    EXPECT_EQ(shots->markers[0].kind, 3); // the neighbour's, under adjacent fire
    EXPECT_EQ(shots->markers[0].count, -3);
    EXPECT_EQ(shots->markers[1].kind, 1);
    // The marker stands at the point of impact, x = 1010, and not at the unit's own 1000.
    EXPECT_FLOAT_EQ(shots->markers[1].position.x, 1010.0f);
    EXPECT_FLOAT_EQ(shots->markers[1].position.z, 100.0f);
}

TEST_F(Battalion, CrossingTheFlightThresholdMakesTheBrainFleeExceptTheGarrison)
{
    for (const char* armName : {"Infantry", "Garrison"})
    {
        CGE_Battalion& unit = Make(armName);
        CRecordingBrain brain;
        unit.SetBrainLink(&brain);
        // Just above the threshold of 0.5, so that one shot crosses it; the two checks after the
        // shot make sure it did not go on to zero, which would destroy the unit instead.
        unit.effectiveness = 0.52f;
        shots->casualties[unit.owner] = 20.0f;
        unit.TakeFire(Shot(static_cast<uint32_t>(unit.owner->Id()), kRifle, 1000.0f, 1000.0f));
        EXPECT_LT(unit.effectiveness, 0.5f);
        EXPECT_GT(unit.effectiveness, 0.0f);
        EXPECT_EQ(brain.flights, std::string(armName) == "Garrison" ? 0 : 1) << armName;
        // The brain ends with this pass of the loop while the unit lives on in the world, so the
        // link must be cut first.
        unit.SetBrainLink(nullptr);
    }
}

TEST_F(Battalion, EffectivenessDrivenToZeroByFireBreaksAndDestroysTheUnit)
{
    CGE_Battalion& unit = Make();
    // The unit targets itself merely to have an entry whose removal can be seen.
    unit.targets = {unit.owner};
    // A huge impact takes effectiveness to zero with few casualties: 3 cost 4 men, and the 96 left
    // are far above the limit of 10, so the loss of men cannot be what destroys the unit.
    g_dataTables.weapons[kRifle].value5 = 1000.0f;
    shots->casualties[unit.owner] = 3.0f;
    unit.TakeFire(Shot(0, kRifle, 1000.0f, 1000.0f));
    EXPECT_FLOAT_EQ(unit.effectiveness, 0.0f);
    EXPECT_EQ(unit.broken, 1);
    EXPECT_EQ(unit.destroyed, 1);
    EXPECT_TRUE(unit.targets.empty());
}

TEST_F(Battalion, TheStandingBonusStopsAtThreeHundredAndNeverGoesBelowZero)
{
    CGE_Battalion& unit = Make();
    CMotor motor;
    unit.SetMotor(&motor);
    // 3000 seconds of standing, far more than the bonus needs, to show the upper limit holds
    // exactly.
    for (int32_t i = 0; i < 30; ++i)
        Tick(100.0f);
    EXPECT_EQ(unit.standingBonus, 300.0f);
    motor.state = 1;
    Tick(10.0f);
    // Off its standing state the unit loses 5 a second: 300 - 50 = 250. The next 100 seconds would
    // take 500, so the bonus has to stop at 0.
    EXPECT_FLOAT_EQ(unit.standingBonus, 250.0f);
    Tick(100.0f);
    EXPECT_EQ(unit.standingBonus, 0.0f);
}

TEST_F(Battalion, SpeedFollowsTheTerrainOffRoadAndTheArmOnIt)
{
    world->terrainAttr = std::make_unique<CTerrainAttrMap>();
    TCellFlagGrid& grid = world->terrainAttr->grid;
    grid.cellWidth = grid.cellHeight = 100.0f;
    // The row comes first in the index. Cells are 100 m wide, so column 10 holds x = 1050 and
    // column 11 holds x = 1150, both in row 10.
    grid.cells[10 * TCellFlagGrid::kSize + 10] = FL_PLAIN;
    grid.cells[10 * TCellFlagGrid::kSize + 11] = FL_HILL;
    CGE_Battalion& unit = Make("Infantry", 1050.0f, 1050.0f);
    CMotor motor;
    unit.SetMotor(&motor);
    EXPECT_FLOAT_EQ(unit.GetSpeed(), 5.0f);
    // Any entry in the list counts, so the unit itself will do: 5 x 0.8 = 4.
    unit.adjacentBattalions = {unit.owner};
    EXPECT_FLOAT_EQ(unit.GetSpeed(), 4.0f);
    unit.adjacentBattalions.clear();
    unit.owner->position.x = 1150.0f; // a factor of exactly 0 walks at a tenth
    // The zero factor is taken as 0.1, so 5 x 0.1 = 0.5; a true zero would leave a unit stuck on
    // the hill.
    EXPECT_FLOAT_EQ(unit.GetSpeed(), 0.5f);
    motor.onRoute = 1; // on a road the terrain does not count
    EXPECT_FLOAT_EQ(unit.GetSpeed(), 5.0f);
}

TEST_F(Battalion, ARequestBelowTheThresholdIsFilledFromTheDepotAfterTheDeliveryDelay)
{
    CGE_Battalion& unit = Make();
    // Half of the full 10000, below the request threshold of 60 percent.
    unit.supplies = 5000.0f;
    Tick(1.0f);
    EXPECT_FLOAT_EQ(unit.supplyAccess, world->supplies->GetAccessibility(SIDE_ALLIES, 1000.0f, 1000.0f));
    EXPECT_GT(unit.supplyAccess, 0.0f);
    EXPECT_FLOAT_EQ(unit.nextRequestTime, 1800.0f);
    // Served in the tick that made it, so that none waits between two ticks (where a save would
    // lose it), from the depot 1 km away: 1 x 600 s per 1000 units.
    EXPECT_EQ(world->supplies->PendingRequests(), 0u);
    ASSERT_EQ(unit.deliveryPending, 1);
    EXPECT_FLOAT_EQ(unit.deliveryTime, 601.0f);
    EXPECT_FLOAT_EQ(unit.deliveryAmount, 5000.0f);
    // The depot gives up the stock when the request is served, not when the delivery arrives.
    EXPECT_FLOAT_EQ(depot->supplies, 95000.0f);
    EXPECT_EQ(unit.suppliers, std::vector<CEnt*>{depot->owner});
    // The clock stands at 1 after the first tick; 599 more bring it to 600, one second short of
    // the delivery at 601.
    for (int32_t i = 0; i < 599; ++i)
        Tick(1.0f);
    EXPECT_FLOAT_EQ(unit.supplies, 5000.0f);
    Tick(1.0f);
    EXPECT_EQ(unit.deliveryPending, 0);
    EXPECT_FLOAT_EQ(unit.supplies, CGE_Battalion::kFullCapacity);
}

TEST_F(Battalion, EffectivenessFallsWhileStarvedAndRecoversNoHigherThanOne)
{
    CGE_Battalion& unit = Make();
    unit.effectiveness = 0.9f;
    // At 0.05 the unit still counts as starved, while 0.06 below lets it recover, so the pair of
    // values brackets the limit.
    unit.supplies = 0.05f;
    // With a threshold of zero the unit asks for nothing, so no delivery can end the starvation.
    unit.requestThreshold = 0.0f;
    Tick(1.0f);
    // One second at the falling rate of 0.01.
    EXPECT_FLOAT_EQ(unit.effectiveness, 0.89f);
    unit.supplies = 0.06f;
    for (int32_t i = 0; i < 200; ++i)
    {
        const float before = unit.effectiveness;
        Tick(10.0f);
        EXPECT_GE(unit.effectiveness, before);
        EXPECT_LE(unit.effectiveness, 1.0f);
    }
    EXPECT_GT(unit.effectiveness, 0.99f);
    unit.supplies = 0.0f;
    // Less than the 0.01 that one second takes, so the result must be held at 0; reaching it
    // destroys the unit.
    unit.effectiveness = 0.005f;
    Tick(1.0f);
    EXPECT_EQ(unit.effectiveness, 0.0f);
    EXPECT_EQ(unit.destroyed, 1);
    // Starved out, not broken by fire: no surrender.
    EXPECT_EQ(unit.broken, 0);
}

TEST_F(Battalion, TheShowRadiusShrinksTowardTheNewTargetAfterLosses)
{
    CGE_Battalion& unit = Make();
    const float full = unit.radius;
    unit.men = 50;
    Tick(10.0f);
    // The radius does not jump to its new value: a step of 10 seconds takes 7.5 m off. The loop
    // below gives it time to land on the radius for 50 men.
    EXPECT_NEAR(unit.radius, full - 7.5f, 0.001f);
    for (int32_t i = 0; i < 100; ++i)
        Tick(10.0f);
    EXPECT_NEAR(unit.radius, std::sqrt(0.7f) * 500.0f, 0.001f);
}

TEST_F(Battalion, ThePanelTextsAnswerTheUnitsValues)
{
    CGE_Battalion& unit = Make();
    CMotor motor;
    unit.SetMotor(&motor);
    // 5 m/s is the arm's full speed, hence a share of 1.000, and 5 x 3.6 gives 18 km/h.
    motor.speed = 5.0f;
    // At one unit a second the full 10000 last 10000 seconds, which is 2:46:40.
    unit.consumptionRate = 1.0f;
    const struct
    {
        int32_t item;
        const char* text;
    } cases[] = {{INFO_NUM_UNITS, "100"},
                 {INFO_MAX_UNITS, "100"},
                 {INFO_UNITS_PROPORTION_STR, "100/100"},
                 {INFO_ARM, "3"},
                 {INFO_VELOCITY_PERC, "1.000"},
                 {INFO_SUPPLIES_PERC, "1.000"},
                 {INFO_SUPPLIES_REMAININGTIME, "2:46:40"},
                 {INFO_WEAPON_1_NAME, "Rifle"},
                 {INFO_WEAPON_2_NAME, "Gun 37"},
                 {INFO_WEAPON_1_RANGE, "400"},
                 {INFO_WEAPON_2_DAMAGE, "5.0"},
                 {INFO_WEAPON_2_AP, "40%"},
                 {INFO_SPEED_STR, "18km/h"},
                 {INFO_DISPLAY_NAME, "Infantry battalion"},
                 {INFO_DISPLAY_NAME_DETAIL, "Allied riflemen"}};
    for (const auto& c : cases)
        EXPECT_EQ(Info(unit, c.item), c.text) << c.item;
    // Asking for the remaining time also stores the text in the unit, which is the copy that gets
    // saved.
    EXPECT_STREQ(unit.remainingTimeText, "2:46:40");

    motor.speed = 0.2f;
    // 0.2 x 3.6 = 0.72; slow speeds are shown with one decimal where 18 had none.
    EXPECT_EQ(Info(unit, INFO_SPEED_STR), "0.7km/h");
    unit.consumptionRate = 0.0f; // nothing used: no time to show
    EXPECT_EQ(Info(unit, INFO_SUPPLIES_REMAININGTIME), "--");
    unit.consumptionRate = 1e-30f; // the longest time still fits the kept text
    EXPECT_EQ(Info(unit, INFO_SUPPLIES_REMAININGTIME), "99999:59:59");
    // No tick has run, so the access is still 0 and the first answer is zero. With an access of
    // 0.8 the one unanswered request halves the rate to 0.4.
    unit.unansweredRequests = 1;
    EXPECT_EQ(Info(unit, INFO_SUPPLYRATE_PERC), "0.000");
    unit.supplyAccess = 0.8f;
    EXPECT_EQ(Info(unit, INFO_SUPPLYRATE_PERC), "0.400");

    // The garrison has one weapon, so the items of the second slot have nothing behind them.
    const CGE_Battalion& garrison = Make("Garrison");
    for (int32_t item : {INFO_WEAPON_2_NAME, INFO_WEAPON_2_RANGE, INFO_WEAPON_2_DAMAGE, INFO_WEAPON_2_AP})
        EXPECT_EQ(Info(garrison, item), "--") << item;

    unit.AddUnitMsg("UNITMSG_UNDER_FIRE");
    EXPECT_NE(Info(unit, INFO_HISTORYMESSAGES).find("12/15 05:00"), std::string::npos);
}

TEST_F(Battalion, TheLocalUnitsSupplyWarningTintsFromRedToGreen)
{
    CGE_Battalion& unit = Make();
    unit.ownSide = 1;
    // A tenth of the full stock: the tint checked below is 2 x 0.9 in red and 2 x 0.1 in green.
    unit.supplies = 1000.0f;
    unit.RefreshIndicators();
    EXPECT_EQ(unit.supplyWarning, 1);
    // The warning must be on either way; the colours are compared only when the unit reports that
    // it is tinted.
    if (unit.supplyTinted)
    {
        EXPECT_FLOAT_EQ(unit.supplyTint[0], 1.8f);
        EXPECT_FLOAT_EQ(unit.supplyTint[1], 0.2f);
    }
    unit.ownSide = 0;
    unit.RefreshIndicators();
    EXPECT_EQ(unit.supplyWarning, 0);
    // The unit is no longer the local player's here, so the adjacency marker does not depend on
    // ownSide as the warning does.
    unit.adjacentBattalions = {unit.owner};
    unit.RefreshIndicators();
    EXPECT_EQ(unit.adjacencyMarker, 1);
}

class BattalionSave : public Battalion
{
protected:
    // Returns nothing because ASSERT may only be used in functions without a result; the helpers
    // that answer a value use EXPECT.
    void SaveUnit(CGE_Battalion& unit)
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("B.DAT", nullptr, 0), 0);
        unit.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    // The saved game's bytes.
    static std::vector<uint8_t> Bytes()
    {
        std::vector<uint8_t> bytes;
        FILE* f = std::fopen("SAVED_GAMES/B.DAT", "rb");
        // A file that could not be opened ends the loop at once and gives an empty vector.
        for (int c; f && (c = std::fgetc(f)) != EOF;)
            bytes.push_back(static_cast<uint8_t>(c));
        if (f)
            std::fclose(f);
        return bytes;
    }
    static void WriteBytes(const std::vector<uint8_t>& bytes)
    {
        FILE* f = std::fopen("SAVED_GAMES/B.DAT", "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Loads the saved game into a new battalion; whether the stream failed.
    bool LoadInto(CGE_Battalion& unit)
    {
        CSaveStream in;
        EXPECT_EQ(in.OpenRead("B.DAT"), 0);
        unit.Load(in);
        return in.Failed();
    }
    // Where the battalion's own block starts: after the header and the base block, as long as a
    // plain game entity's saved game.
    size_t BlockStart()
    {
        // This writes over B.DAT, so a test must call it before it saves the unit it means to read
        // back.
        CGameEntity plain;
        CSaveStream out;
        EXPECT_EQ(out.OpenWrite("B.DAT", nullptr, 0), 0);
        plain.Save(out);
        EXPECT_EQ(out.Close(), 0);
        return Bytes().size();
    }

    // Declared before the working folder, which is built from its path; members are made in this
    // order and undone in reverse, so the process leaves the folder before it goes.
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
};

TEST_F(BattalionSave, EveryKeptFieldComesBack)
{
    CGE_Battalion& unit = Make();
    // The list of adjacent units must come back as the same entity pointer, so the neighbour has
    // to be alive in the world during the load.
    CGE_Battalion& neighbour = Make();
    unit.men = 63;
    unit.casualtyCredit = 0.25f;
    unit.effectiveness = 0.7f;
    unit.brainValues[2] = 3.5f;
    unit.supplies = 1234.0f;
    unit.deliveryPending = 1;
    unit.deliveryTime = 900.0f;
    unit.consumptionRate = 1.0f;
    unit.unansweredRequests = 2;
    std::strcpy(unit.remainingTimeText, "0:20:34");
    unit.standingBonus = 120.0f;
    unit.keptByte = 4;
    unit.alertStamp = -2.0f;
    unit.adjacentBattalions = {neighbour.owner};
    unit.showRangeCircle = 0;
    unit.ownProtection = 0.3f;
    unit.lastAttacked = 77.0f;
    unit.radius = 412.5f; // halfway through easing: a load cannot work it out again
    unit.AddUnitMsg("UNITMSG_MOVING");
    SaveUnit(unit);

    // Never given to Init, so the arm, the ranges and the message list have to come from the load
    // alone.
    CGE_Battalion loaded;
    EXPECT_FALSE(LoadInto(loaded));
    EXPECT_EQ(loaded.armIndex, kInfantry);
    // The pointer must lead to the live table row that belongs to the saved index.
    EXPECT_EQ(loaded.arm, &g_dataTables.arms[kInfantry]);
    EXPECT_EQ(loaded.maxMen, 100);
    EXPECT_EQ(loaded.men, 63);
    EXPECT_FLOAT_EQ(loaded.casualtyCredit, 0.25f);
    EXPECT_FLOAT_EQ(loaded.effectiveness, 0.7f);
    EXPECT_FLOAT_EQ(loaded.brainValues[2], 3.5f);
    EXPECT_FLOAT_EQ(loaded.supplies, 1234.0f);
    EXPECT_EQ(loaded.deliveryPending, 1);
    EXPECT_FLOAT_EQ(loaded.deliveryTime, 900.0f);
    EXPECT_EQ(loaded.unansweredRequests, 2);
    EXPECT_STREQ(loaded.remainingTimeText, "0:20:34");
    EXPECT_FLOAT_EQ(loaded.maxWeaponRange, 800.0f);
    EXPECT_FLOAT_EQ(loaded.standingBonus, 120.0f);
    EXPECT_EQ(loaded.keptByte, 4);
    EXPECT_FLOAT_EQ(loaded.alertStamp, -2.0f);
    EXPECT_EQ(loaded.adjacentBattalions, std::vector<CEnt*>{neighbour.owner});
    EXPECT_EQ(loaded.showRangeCircle, 0);
    EXPECT_FLOAT_EQ(loaded.ownProtection, 0.3f);
    EXPECT_FLOAT_EQ(loaded.lastAttacked, 77.0f);
    EXPECT_FLOAT_EQ(loaded.radius, 412.5f);
    ASSERT_NE(loaded.messages, nullptr);
    EXPECT_EQ(loaded.messages->Next(), unit.messages->Next());
}

TEST_F(BattalionSave, ADamagedSectionFailsTheStreamAndKeepsTheUnitSound)
{
    // The arm index follows the block's marker and the broken byte; the other fields by their
    // sizes from there.
    const size_t arm = BlockStart() + 5;
    CGE_Battalion& unit = Make();
    unit.men = 63;
    std::strcpy(unit.remainingTimeText, "1:00:00");
    SaveUnit(unit);
    const std::vector<uint8_t> good = Bytes();
    uint32_t savedArm = 0;
    ASSERT_LT(arm + 4, good.size());
    std::memcpy(&savedArm, good.data() + arm, 4);
    // Proves the offset: if the block's layout changes, the test stops here and does not go on to
    // damage the wrong fields.
    ASSERT_EQ(savedArm, static_cast<uint32_t>(kInfantry));

    struct TDamage
    {
        const char* name;
        // Offsets count from the arm index: the men lie 8 bytes on, the credit 12 and the length
        // of the remaining text 85. Four bytes are overwritten in each case.
        size_t at;
        uint32_t value;
    } damages[] = {{"ArmOutsideTheTable", arm, 99},
                   {"MoreMenThanTheMaximum", arm + 8, 500},
                   {"ANaNCredit", arm + 12, 0x7FC00000u},
                   {"AnOverlongRemainingText", arm + 85, 4000}};
    for (const TDamage& damage : damages)
    {
        // Starts again from the good bytes, so one field at a time is damaged.
        std::vector<uint8_t> bytes = good;
        ASSERT_LT(damage.at + 4, bytes.size()) << damage.name;
        std::memcpy(bytes.data() + damage.at, &damage.value, 4);
        WriteBytes(bytes);
        CGE_Battalion loaded;
        EXPECT_TRUE(LoadInto(loaded)) << damage.name;
        // A failed load must still leave a usable unit: men within the maximum, an arm pointer
        // that fits its index, a finite credit and a text that ends inside its buffer.
        EXPECT_LE(loaded.men, loaded.maxMen) << damage.name;
        EXPECT_TRUE(loaded.armIndex == -1 || loaded.arm == &g_dataTables.arms[loaded.armIndex]) << damage.name;
        EXPECT_TRUE(std::isfinite(loaded.casualtyCredit)) << damage.name;
        EXPECT_LT(std::strlen(loaded.remainingTimeText), CGE_Battalion::kTextBytes) << damage.name;
    }

    // Ends the file 30 bytes past the arm index, before the remaining text, so the list of
    // adjacent units cannot be read and must stay empty.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(arm + 30));
    WriteBytes(cut);
    CGE_Battalion loaded;
    EXPECT_TRUE(LoadInto(loaded));
    EXPECT_TRUE(loaded.adjacentBattalions.empty());
}

TEST_F(Battalion, ProtectionAndScoreFollowTheWorld)
{
    world->fortressZones = std::make_unique<CFortressList>(world->logicGrid.get());
    world->fortressZones->Add({1000.0f, 1000.0f}, 500.0f, 0.5f);
    g_dataTables.misc.fortressInFortressFactor = 0.4f;
    CGE_Battalion& unit = Make();
    unit.ownProtection = 0.1f;
    unit.men = 50;
    EXPECT_EQ(unit.flag22, 1) << "a battalion counts for the score from its start";
    Tick(1.0f);
    EXPECT_FLOAT_EQ(unit.fortressValue, 0.5f);
    // 0.5 x 0.4 from the zone plus 0.1 of its own.
    EXPECT_FLOAT_EQ(unit.protection, 0.3f) << "the zone's share and the unit's own add up";
    // Half its men x the arm's score value 2 x 0.01, in the tick it counts.
    EXPECT_FLOAT_EQ(world->goals->Score().sides[SIDE_ALLIES].unitScore, 0.01f);
    // The score is worked out afresh in each tick, so clearing the flag brings it to 0 and does
    // not leave the earlier amount standing.
    unit.flag22 = 0;
    Tick(1.0f);
    EXPECT_FLOAT_EQ(world->goals->Score().sides[SIDE_ALLIES].unitScore, 0.0f);
}

// The cover a unit gets is a share of the fire: never below none and never so much that fire
// cannot reach it, whatever the zone's value, the fortress factor or the unit's own works say.
TEST_F(Battalion, ProtectionIsAShareThatNeverMakesAUnitImmune)
{
    struct TCase
    {
        const char* what;
        float factor, fortress, own, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Worked through: 0.4 x 0.2 + 0.45 = 0.53; 0.4 x 40 = 16 and 0.6 + 0.45 = 1.05 are both cut to
    // kMaxProtection; negative works and a zone value that is not a number come out as 0.
    const TCase cases[] = {
        {"open ground", 0.4f, 0.0f, 0.0f, 0.0f},
        {"a town zone", 0.4f, 0.2f, 0.0f, 0.08f},
        {"fortified in a town", 0.4f, 0.2f, 0.45f, 0.53f},
        {"a zone value of the old percent scale", 0.4f, 40.0f, 0.0f, CGE_Battalion::kMaxProtection},
        {"works that would cover it whole", 1.0f, 0.6f, 0.45f, CGE_Battalion::kMaxProtection},
        {"negative works", 0.4f, 0.0f, -0.5f, 0.0f},
        {"a value that is not a number", 0.4f, nan, 0.0f, 0.0f},
    };
    for (const TCase& c : cases)
    {
        // CombinedProtection takes the factor from the global table and not as an argument, so it
        // has to be set before the call.
        g_dataTables.misc.fortressInFortressFactor = c.factor;
        EXPECT_NEAR(CGE_Battalion::CombinedProtection(c.fortress, c.own), c.expected, 1.0e-6f) << c.what;
    }

    // The zone is looked up every tick, the unit's own share is kept: leaving the town leaves the
    // unit its fortification.
    g_dataTables.misc.fortressInFortressFactor = 0.4f;
    world->fortressZones = std::make_unique<CFortressList>(world->logicGrid.get());
    world->fortressZones->Add({1000.0f, 1000.0f}, 500.0f, 0.2f);
    CGE_Battalion& unit = Make();
    unit.ownProtection = 0.45f;
    Tick(1.0f);
    EXPECT_NEAR(unit.protection, 0.53f, 1.0e-6f);
    // 2000 m from the zone's centre, well outside its 500 m.
    unit.owner->position.x = 3000.0f;
    Tick(1.0f);
    EXPECT_FLOAT_EQ(unit.fortressValue, 0.0f);
    EXPECT_FLOAT_EQ(unit.protection, 0.45f);
}

TEST_F(Battalion, RequestsReachOnlyUnitsStillInPlayAndAnEmptyDepotLeavesThemUnanswered)
{
    CGE_Battalion& unit = Make();
    CGE_Battalion& gone = Make("Infantry", 1200.0f, 1000.0f);
    // Marked as removed while still in the world's list, so its request is queued like the other.
    gone.owner->removed = 1;
    world->supplies->Request(unit.owner, 400.0f, unit.supplyCapacity);
    world->supplies->Request(gone.owner, 400.0f, gone.supplyCapacity);
    world->supplies->ServeRequests();
    EXPECT_EQ(world->supplies->ServedRequests(), 1u);
    // The removed unit's request is dropped from the queue, not kept for later, and the single
    // draw of 400 below shows that it cost the depot nothing.
    EXPECT_EQ(world->supplies->PendingRequests(), 0u);
    EXPECT_EQ(unit.deliveryPending, 1);
    EXPECT_EQ(gone.deliveryPending, 0);
    EXPECT_FLOAT_EQ(depot->supplies, 100000.0f - 400.0f);

    // Cleared by hand so that a delivery from the empty depot would show.
    unit.deliveryPending = 0;
    depot->supplies = 0.0f;
    world->supplies->Request(unit.owner, 400.0f, unit.supplyCapacity);
    world->supplies->ServeRequests();
    EXPECT_EQ(unit.deliveryPending, 0);
    EXPECT_EQ(unit.unansweredRequests, 1);
}

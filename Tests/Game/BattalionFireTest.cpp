// The battalion's threat check, target choice and fire: the minute between two checks, the
// score that keeps avoided arms last, the shooters a unit's strength gives, the four targets a
// weapon shares its shots among, the artillery that waits after a move, the scatter of area
// fire, the combat manoeuvre seeded by tick and node id with its goal-cell rule, and the known
// contacts kept in arrival order. Units are the entity tests' battalions with a battalion brain
// of their own, in a world with a logic grid and a projectile manager and hand-set unit tables.
#include "Game/Ent/Brain/BattalionFire.h"

#include "EntFixture.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/ProjectileMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kArtillery = 0;
constexpr int32_t kInfantry = 3;
constexpr int32_t kTank = 6;
constexpr int32_t kGun155 = 0;
constexpr int32_t kGun37 = 3;
constexpr int32_t kRifle = 7;
constexpr float kNow = 5000.0f;

// A weapon of the class: 0 fires indirectly (a howitzer), 1 is a gun, 3 small arms.
void SetWeapon(int32_t index, float weaponClass, float range, float ap, const char* projectile)
{
    TWeaponParams& w = g_dataTables.weapons[index];
    w.weapon = static_cast<uint32_t>(index);
    w.value1 = weaponClass;
    w.value2 = range;
    w.armourEfficiency = ap;
    w.textKey = MakeNameKey(projectile);
}

void SetArm(int32_t index, int32_t men, int32_t weapon, bool armoured)
{
    TArmParams& a = g_dataTables.arms[index];
    a.arm = static_cast<uint32_t>(index);
    a.strength = men;
    a.armoured = armoured;
    a.weaponCount = 1;
    a.weapons[0] = &g_dataTables.weapons[weapon];
    a.visionRadius = 2500.0f;
}

class BattalionFire : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        SetWeapon(kRifle, 3.0f, 1000.0f, 0.0f, "RIFLE");
        SetWeapon(kGun37, 1.0f, 1000.0f, 0.5f, "GUN37");
        SetWeapon(kGun155, 0.0f, 5000.0f, 0.0f, "GUN155");
        SetArm(kInfantry, 800, kRifle, false);
        SetArm(kTank, 400, kGun37, true);
        SetArm(kArtillery, 500, kGun155, false);
        SetArm(CBattalionFire::kGarrisonArm, 600, kRifle, false);
        g_dataTables.armVsArmPreference[kInfantry][kInfantry] = 1.0f;
        g_dataTables.armVsArmPreference[kInfantry][kTank] = -1.0f;
        g_dataTables.armVsArmPreference[kArtillery][kInfantry] = 1.0f;
        g_dataTables.armVsArmTacticDist[kInfantry][0] = 4.0f;
        std::fill(std::begin(g_dataTables.visionHour), std::end(g_dataTables.visionHour), 1.0f);
        TMiscParams& misc = g_dataTables.misc;
        misc.effectivenessToDontShoot = 0.1f;
        misc.valFactorDistance = 1.0f;
        misc.valFactorSpecifiedObjetive = 1.0f;
        misc.valFactorApVsArmour = 1.0f;
        misc.factorEfficiencyShootNight = 0.5f;
        g_dataTables.showTimeFire = 120.0f;
        WriteScript("K_TANK", "BATTALION", ".ARM \"Tank\"");
        WriteScript("K_ARTILLERY", "BATTALION", ".ARM \"Artillery\"");
        WriteScript("K_GARRISON", "BATTALION", ".ARM \"Garrison\"");
        // The weapons' projectiles hit at once, so every shot a test fires is one projectile.
        for (const char* projectile : {"RIFLE", "GUN37", "GUN155"})
            m_folder.Write(std::string("DATA/SCRIPTS/PROJECTILES/PROJ_") + projectile + ".DTB",
                           "[\r\n    .PROJECTILE { .INSTANT YES }\r\n    .FX { }\r\n]\r\n");
        m_world->projectiles = std::make_unique<CProjectileMgr>();
        m_world->gameTime = kNow;
    }
    void TearDown() override
    {
        EntFixture::TearDown();
        CDataTables::Release();
    }

    // A player's battalion of a fixture script at (x, y) with no radius, seeing 2500 units and
    // spotted by the other side.
    CEnt* Unit(const char* script, float x, float y, int32_t side)
    {
        CEnt* entity = Place(script, x, y, side);
        EXPECT_NE(entity, nullptr);
        entity->gameEntity->SetFaction(side);
        entity->gameEntity->aiControlled = 0;
        entity->gameEntity->radius = 0.0f;
        entity->gameEntity->unspotted = 0;
        entity->vision->radius = 2500.0f;
        m_world->logicGrid->UpdateEntity(*entity);
        return entity;
    }
    CEnt* Enemy(float x, float y, const char* script = "K_BATTALION") { return Unit(script, x, y, SIDE_AXIS); }
    // The entity's battalion brain, made when the entity has none.
    static CBR_Battalion& Brain(CEnt& entity)
    {
        if (!dynamic_cast<CBR_Battalion*>(entity.brain.get()))
        {
            entity.brain = std::make_unique<CBR_Battalion>();
            entity.brain->Attach(&entity, 0);
        }
        return *dynamic_cast<CBR_Battalion*>(entity.brain.get());
    }
    static CGE_Battalion& Game(CEnt& entity) { return *dynamic_cast<CGE_Battalion*>(entity.gameEntity.get()); }
    uint32_t Shots() const { return m_world->projectiles->shotsBySide[SIDE_ALLIES]; }
    // Sends the unit an entity message of `kind` from `sender` (its node id as data).
    static void Message(CBR_Battalion& brain, int32_t kind, int32_t param, int32_t sender)
    {
        const int32_t words[4] = {MSGSC_ALL, kind, param, brain.owner->Id()};
        brain.fire.ReceiveMessage(brain, words, sender);
    }
    // Terrain attributes over the whole test map, every cell holding `byte`.
    void Terrain(uint8_t byte)
    {
        m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
        TCellFlagGrid& grid = m_world->terrainAttr->grid;
        grid.cellWidth = grid.cellHeight = 100000.0f / TCellFlagGrid::kSize;
        std::fill(grid.cells.begin(), grid.cells.end(), byte);
    }
};

TEST_F(BattalionFire, AThreatCheckRunsAtMostOnceAMinute)
{
    // A computer's unit in a group formation, its enemy seen but far out of its reach: the check
    // acts (the formation decides) whenever it runs.
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    Enemy(12000.0f, 10000.0f);
    CBR_Battalion& brain = Brain(*self);
    Game(*self).aiControlled = 1;
    brain.state.formationMode = FORMATION_OTHER_GROUP;

    const struct
    {
        float time;
        bool acts;
        float lastCheck;
    } cases[] = {{kNow, true, kNow},
                 {kNow + 30.0f, false, kNow},
                 {kNow + 59.9f, false, kNow},
                 {kNow + 60.0f, true, kNow + 60.0f}};
    for (const auto& c : cases)
    {
        m_world->gameTime = c.time;
        EXPECT_EQ(brain.fire.ThreatCheck(brain), c.acts) << c.time;
        EXPECT_EQ(brain.state.lastThreatCheck, c.lastCheck) << c.time;
    }
}

TEST_F(BattalionFire, AThreatOutOfReachIsLeftAloneByUnitsThatMayNotPursue)
{
    CEnt* enemy = Enemy(12000.0f, 10000.0f);
    // A player's unit never pursues; a held one neither; a computer's free unit leaves the chase
    // to its strategic brain (no pursuit only while held), unless the way is blocked.
    const struct
    {
        uint8_t computer;
        int32_t holdLevel;
        uint8_t blocked;
        uint8_t noPursuitAfter;
    } cases[] = {{0, HOLD_NONE, 0, 1}, {1, HOLD_HELD, 0, 1}, {1, HOLD_NONE, 0, 0}, {1, HOLD_NONE, 1, 1}};
    for (const auto& c : cases)
    {
        Terrain(c.blocked ? FL_NOTRANS : FL_PLAIN);
        CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
        CBR_Battalion& brain = Brain(*self);
        Game(*self).aiControlled = c.computer;
        brain.state.holdLevel = c.holdLevel;
        brain.state.noPursuit = 1;
        EXPECT_FALSE(brain.fire.ThreatCheck(brain));
        EXPECT_EQ(brain.state.state, BST_IDLE);
        EXPECT_EQ(brain.state.target, -1);
        EXPECT_EQ(brain.state.noPursuit, c.noPursuitAfter) << int(c.computer) << " " << int(c.blocked);
        EXPECT_EQ(brain.fire.BestTarget(brain, false), enemy);
    }
}

TEST_F(BattalionFire, AComputersUnitFiresBackAtAnEnemyInItsReachWithoutLeavingItsPlace)
{
    // A computer's unit outside a regiment (free, or detached from one), idle, holding or
    // fortified, with an enemy 800 from it inside its rifles' reach (1000): it engages where it
    // stands, keeps its hold, and its rifles fire.
    const struct
    {
        int32_t state;
        int32_t formationMode;
        int32_t holdLevel;
    } cases[] = {{BST_IDLE, FORMATION_INDEPENDENT, HOLD_NONE},
                 {BST_IDLE, FORMATION_DETACHED, HOLD_FORTIFIED},
                 {BST_HOLDING, FORMATION_INDEPENDENT, HOLD_HELD}};
    CEnt* enemy = Enemy(10800.0f, 10000.0f);
    for (const auto& c : cases)
    {
        CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
        CBR_Battalion& brain = Brain(*self);
        Game(*self).aiControlled = 1;
        brain.state.state = c.state;
        brain.state.formationMode = c.formationMode;
        brain.state.holdLevel = c.holdLevel;
        brain.state.holdProgress = c.holdLevel == HOLD_NONE ? 0.0f : 0.5f;
        m_world->gameTime = kNow;
        m_world->gameStep = 0.5f;
        brain.Update();
        EXPECT_EQ(brain.state.state, BST_AUTOATTACK) << c.state << " " << c.holdLevel;
        EXPECT_EQ(brain.state.target, enemy->Id());
        EXPECT_EQ(brain.state.noPursuit, 1);
        EXPECT_EQ(brain.state.holdLevel, c.holdLevel);

        const uint32_t before = Shots();
        for (int32_t i = 1; i <= 4; ++i)
        {
            m_world->gameTime = kNow + 0.5f * static_cast<float>(i);
            brain.Update();
        }
        EXPECT_GT(Shots(), before) << c.state << " " << c.holdLevel;
        EXPECT_EQ(self->position.x, 10000.0f) << "no pursuit";
    }
}

TEST_F(BattalionFire, OnAForcedMarchOnlyAComputersUnitUnderFireTurnsOnTheEnemyInItsReach)
{
    // The strategic brain's marches are forced. A computer's unit shot at within the last minute
    // answers the enemy 800 from it; one not shot at, or shot at long ago, marches on, and so
    // does a player's unit on a forced move.
    const struct
    {
        uint8_t computer;
        float lastAttacked;
        bool engages;
    } cases[] = {{1, kNow - 10.0f, true}, {1, 0.0f, false}, {1, kNow - 600.0f, false}, {0, kNow - 10.0f, false}};
    CEnt* enemy = Enemy(10800.0f, 10000.0f);
    for (const auto& c : cases)
    {
        CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
        CBR_Battalion& brain = Brain(*self);
        Game(*self).aiControlled = c.computer;
        Game(*self).lastAttacked = c.lastAttacked;
        brain.state.state = BST_MOVE;
        brain.state.forcedMove = 1;
        m_world->gameTime = kNow;
        m_world->gameStep = 0.5f;
        brain.Update();
        EXPECT_EQ(brain.state.target, c.engages ? enemy->Id() : -1) << int(c.computer) << " " << c.lastAttacked;
        EXPECT_EQ(brain.state.state == BST_AUTOATTACK, c.engages) << int(c.computer) << " " << c.lastAttacked;
    }
}

TEST_F(BattalionFire, AnAvoidedArmScoresBelowEveryPreferredOneAndWorseTheFartherAndStrongerItIs)
{
    const float nearAvoided = CBattalionFire::TargetScore(-1.0f, 1.0f, 500.0f);
    const float farAvoided = CBattalionFire::TargetScore(-1.0f, 1.0f, 3000.0f);
    const float weakAvoided = CBattalionFire::TargetScore(-1.0f, 0.2f, 500.0f);
    const float farPreferred = CBattalionFire::TargetScore(0.1f, 0.01f, 100000.0f);
    EXPECT_LT(farAvoided, nearAvoided);
    EXPECT_LT(nearAvoided, weakAvoided);
    EXPECT_LT(weakAvoided, farPreferred);
    EXPECT_FLOAT_EQ(CBattalionFire::TargetScore(2.0f, 0.9f, 1000.0f), 2.0f * 1.0f / 2000.0f);

    // In the world: a near tank (avoided) loses to a far infantry battalion.
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    Enemy(10300.0f, 10000.0f, "K_TANK");
    CEnt* infantry = Enemy(12000.0f, 10000.0f);
    EXPECT_EQ(Brain(*self).fire.BestTarget(Brain(*self), false), infantry);
}

TEST_F(BattalionFire, ArtilleryChoosesOnlyAmongItsContacts)
{
    CEnt* self = Unit("K_ARTILLERY", 10000.0f, 10000.0f, SIDE_ALLIES);
    CEnt* enemy = Enemy(11000.0f, 10000.0f);
    CBR_Battalion& brain = Brain(*self);
    EXPECT_EQ(brain.fire.BestTarget(brain, false), nullptr);
    brain.state.contacts.push_back(static_cast<uint32_t>(enemy->Id()));
    EXPECT_EQ(brain.fire.BestTarget(brain, false), enemy);
}

TEST_F(BattalionFire, TheTargetOfAnAttackOrderIsFiredAtOnceSpottedAndFirstAmongEquals)
{
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    // Fog: the unit's own eyes reach 300 units, neither enemy shows itself beyond its spot.
    self->vision->radius = 300.0f;
    CEnt* seen = Enemy(10500.0f, 10000.0f);
    CEnt* ordered = Enemy(10500.0f, 10000.0f);
    ordered->gameEntity->unspotted = 1;
    CBR_Battalion& brain = Brain(*self);
    if (!brain.commandCtr)
    {
        brain.commandCtr = std::make_unique<CCommandCtr>();
        brain.commandCtr->Attach(brain);
    }
    TOD_Command attack;
    attack.command = CMD_ATTACK;
    attack.target = static_cast<uint32_t>(ordered->Id());
    brain.commandCtr->AddCommand(attack);
    brain.state.target = ordered->Id();
    const TWeaponParams& rifle = g_dataTables.weapons[kRifle];
    std::vector<TFireTarget> list = brain.fire.BuildTargetList(brain, rifle);
    ASSERT_EQ(list.size(), 1u) << "an order does not show an enemy that nobody has spotted";
    EXPECT_EQ(list[0].entity, seen);
    EXPECT_FALSE(brain.fire.CanFireAt(brain, *ordered));

    ordered->gameEntity->unspotted = 0;
    list = brain.fire.BuildTargetList(brain, rifle);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].entity, ordered);
    EXPECT_EQ(list[0].weight, list[1].weight);
}

TEST_F(BattalionFire, ArtilleryFiresBeyondItsSightOnlyAtTheSpottedTargetOfItsRangedAttack)
{
    CEnt* self = Unit("K_ARTILLERY", 10000.0f, 10000.0f, SIDE_ALLIES);
    CEnt* ordered = Enemy(14000.0f, 10000.0f);
    Enemy(14000.0f, 10100.0f);
    CBR_Battalion& brain = Brain(*self);
    self->vision->radius = 1500.0f;
    const TWeaponParams& gun = g_dataTables.weapons[kGun155];
    EXPECT_TRUE(brain.fire.BuildTargetList(brain, gun).empty()) << "both beyond its sight, neither a contact";
    brain.state.target = ordered->Id();
    brain.state.state = BST_ATTACK_RANGE;
    std::vector<TFireTarget> list = brain.fire.BuildTargetList(brain, gun);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].entity, ordered);
    ordered->gameEntity->unspotted = 1;
    EXPECT_TRUE(brain.fire.BuildTargetList(brain, gun).empty()) << "an unspotted target stays hidden";
    ordered->gameEntity->unspotted = 0;
    brain.state.state = BST_AUTOATTACK;
    EXPECT_TRUE(brain.fire.BuildTargetList(brain, gun).empty()) << "only the ranged attack reaches beyond sight";
}

TEST_F(BattalionFire, AnOrderThatReplacesTheQueueIsPreparedFromWhereTheUnitStands)
{
    // The artillery has a move queued 3000 east; a ranged attack on an enemy 3000 north, in reach
    // of both points, is fired from where the unit stands unless it is appended behind the move.
    CEnt* self = Unit("K_ARTILLERY", 10000.0f, 10000.0f, SIDE_ALLIES);
    CEnt* enemy = Enemy(10000.0f, 13000.0f);
    CBR_Battalion& brain = Brain(*self);
    if (!brain.commandCtr)
    {
        brain.commandCtr = std::make_unique<CCommandCtr>();
        brain.commandCtr->Attach(brain);
    }
    TOD_Command move;
    move.command = CMD_MOVE;
    move.position[0] = 13000.0f;
    move.position[1] = 10000.0f;
    move.append = 1;
    brain.commandCtr->AddCommand(move);
    ASSERT_EQ(brain.commandCtr->Commands().size(), 1u);
    const struct
    {
        uint8_t append;
        float x;
    } cases[] = {{0, 10000.0f}, {1, 13000.0f}};
    for (const auto& c : cases)
    {
        TOD_Command attack;
        attack.command = CMD_ATTACK_RANGE;
        attack.target = static_cast<uint32_t>(enemy->Id());
        attack.append = c.append;
        ASSERT_FALSE(brain.PrepareOrder(attack)) << int{c.append};
        EXPECT_FLOAT_EQ(attack.position[0], c.x) << "append " << int{c.append};
        EXPECT_FLOAT_EQ(attack.position[1], 10000.0f) << "append " << int{c.append};
    }
}

// A player's regiment of the battle file whose group brain took a battalion in and let another
// go in play: when the unit it leads sees an enemy in reach, the battalions its brain holds now
// engage, and the one that left (still a child in the battle file) does not.
TEST_F(BattalionFire, APlayersGroupEngagesWithTheMembersItsBrainHoldsNow)
{
    CEnt* regiment = EntFixture::Unit("{ .UNIT \"K_REGIMENT\" .CHILDS ( "
                                      "{ .UNIT \"K_BATTALION\" .POS ( 10000.0 10000.0 ) } "
                                      "{ .UNIT \"K_BATTALION\" .POS ( 10300.0 10000.0 ) } ) }");
    ASSERT_NE(regiment, nullptr);
    auto& group = dynamic_cast<CBR_Group&>(*regiment->brain);
    ASSERT_EQ(regiment->childIds.size(), 2u);
    CEnt* stays = ById(regiment->childIds[0]);
    CEnt* leaves = ById(regiment->childIds[1]);
    CEnt* joins = Unit("K_BATTALION", 10150.0f, 10000.0f, SIDE_ALLIES);
    ASSERT_TRUE(stays && leaves && joins);
    for (CEnt* unit : {stays, leaves})
    {
        unit->gameEntity->SetFaction(SIDE_ALLIES);
        unit->gameEntity->aiControlled = 0;
        unit->gameEntity->radius = 0.0f;
        unit->vision->radius = 2500.0f;
        m_world->logicGrid->UpdateEntity(*unit);
    }
    ASSERT_TRUE(group.AddMember(*joins));
    ASSERT_TRUE(group.RemoveMember(*leaves));
    ASSERT_EQ(group.Members().size(), 2u);
    CEnt* enemy = Enemy(10150.0f, 10600.0f);

    CBR_Battalion& leader = Brain(*group.Leader());
    ASSERT_EQ(leader.state.ledByGroup, 1);
    ASSERT_EQ(leader.state.formationMode, FORMATION_REGIMENT);
    EXPECT_TRUE(leader.fire.ThreatCheck(leader));
    for (CEnt* member : {stays, joins})
    {
        EXPECT_EQ(Brain(*member).state.target, enemy->Id()) << member->name;
        EXPECT_EQ(Brain(*member).state.state, BST_AUTOATTACK) << member->name;
    }
    EXPECT_EQ(Brain(*leaves).state.target, -1) << "a battalion that left the regiment";
}

TEST_F(BattalionFire, TheShootersFollowTheMenLeft)
{
    const struct
    {
        int32_t men, maxMen, shooters;
    } cases[] = {{800, 800, 4}, {480, 800, 3}, {8, 800, 1}, {0, 800, 0}, {800, 0, 0}, {801, 800, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(CBattalionFire::ShooterCount(c.men, c.maxMen), c.shooters) << c.men << "/" << c.maxMen;

    // Each shooter fires one shot at the one enemy in range.
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    Enemy(10500.0f, 10000.0f);
    CBR_Battalion& brain = Brain(*self);
    uint32_t before = 0;
    for (const auto& [men, shooters] : {std::pair{800, 4u}, std::pair{480, 3u}, std::pair{8, 1u}})
    {
        Game(*self).men = men;
        brain.fire.FireWeapon(brain, 0);
        EXPECT_EQ(Shots() - before, shooters) << men;
        before = Shots();
    }
}

TEST_F(BattalionFire, AWeaponSharesItsShotsAmongItsFourHeaviestTargetsOnly)
{
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    // Six enemies of nearly equal weight, the nearest heaviest.
    std::vector<CEnt*> enemies;
    for (int32_t i = 0; i < 6; ++i)
        enemies.push_back(Enemy(10500.0f + 10.0f * static_cast<float>(i), 10000.0f));
    CBR_Battalion& brain = Brain(*self);
    ASSERT_EQ(brain.fire.BuildTargetList(brain, g_dataTables.weapons[kRifle]).size(), 6u);

    brain.fire.FireWeapon(brain, 0);
    const std::vector<TShotTrace>& traces = brain.fire.ShotTraces();
    ASSERT_EQ(traces.size(), 4u);
    for (size_t i = 0; i < enemies.size(); ++i)
    {
        const auto hits = std::count_if(traces.begin(), traces.end(),
                                        [&](const TShotTrace& t) { return t.to.x == enemies[i]->position.x; });
        EXPECT_EQ(hits, i < 4 ? 1 : 0) << "enemy " << i;
    }
    // The shooting reveals the unit for the fire time and plays its fire animation once.
    EXPECT_EQ(Game(*self).firedUntil, kNow + g_dataTables.showTimeFire);
    EXPECT_EQ(brain.state.fireAnimStarted, 1);
    EXPECT_EQ(brain.state.firstShotTime, kNow + CBattalionFire::kFirstShotSeconds);
}

TEST_F(BattalionFire, AWeaponWithoutPowerAgainstArmourNeitherWeighsNorShootsATank)
{
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    Enemy(10500.0f, 10000.0f, "K_TANK");
    CBR_Battalion& brain = Brain(*self);
    const std::vector<TFireTarget> list = brain.fire.BuildTargetList(brain, g_dataTables.weapons[kRifle]);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].weight, 0.0f);
    brain.fire.FireWeapon(brain, 0);
    EXPECT_EQ(Shots(), 0u);
}

TEST_F(BattalionFire, AnEnemyNeitherSpottedNorInSightIsNotFiredAtAndOneItsEyesReachIs)
{
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    self->vision->radius = 300.0f;
    CEnt* hidden = Enemy(10500.0f, 10000.0f);
    hidden->gameEntity->unspotted = 1;
    CBR_Battalion& brain = Brain(*self);
    brain.fire.FireWeapon(brain, 0);
    EXPECT_EQ(Shots(), 0u);
    // The enemy shows itself within 250 units of its spot: 300 + 250 reaches it at 500.
    hidden->gameEntity->radius = 250.0f;
    EXPECT_TRUE(brain.fire.Sees(brain, *hidden));
    brain.fire.FireWeapon(brain, 0);
    EXPECT_GT(Shots(), 0u);
}

TEST_F(BattalionFire, ArtilleryThatJustMovedWaitsItsIdleTimeBeforeFiring)
{
    CEnt* self = Unit("K_ARTILLERY", 10000.0f, 10000.0f, SIDE_ALLIES);
    Enemy(11000.0f, 10000.0f);
    CBR_Battalion& brain = Brain(*self);
    brain.state.artilleryMinIdle = 120.0f;
    const struct
    {
        float movedAgo;
        bool fires;
    } cases[] = {{0.0f, false}, {119.0f, false}, {120.0f, true}, {600.0f, true}};
    for (const auto& c : cases)
    {
        const uint32_t before = Shots();
        brain.state.lastMovementTime = kNow - c.movedAgo;
        brain.fire.FireWeapon(brain, 0);
        EXPECT_EQ(Shots() > before, c.fires) << c.movedAgo;
        brain.fire.FireArea(brain, 0, {11000.0f, 10000.0f});
        EXPECT_EQ(Shots() > before + 4, c.fires) << c.movedAgo;
    }
}

TEST_F(BattalionFire, AreaFireScattersWiderFromFartherAway)
{
    EXPECT_FLOAT_EQ(CBattalionFire::DispersionRadius(400.0f), 121.0f);
    EXPECT_FLOAT_EQ(CBattalionFire::DispersionRadius(1600.0f), 177.0f);

    CEnt* self = Unit("K_ARTILLERY", 10000.0f, 10000.0f, SIDE_ALLIES);
    CBR_Battalion& brain = Brain(*self);
    const TVec2 point{10000.0f, 11600.0f};
    brain.fire.FireArea(brain, 0, point);
    const std::vector<TShotTrace> first = brain.fire.ShotTraces();
    ASSERT_EQ(first.size(), 4u);
    for (const TShotTrace& trace : first)
        EXPECT_LE(std::hypot(trace.to.x - point.x, trace.to.y - point.y), 177.0f);
    EXPECT_NEAR(self->heading, 1.5707964f, 1e-5f);

    // The same game time and unit draw the same points on every peer.
    brain.fire.FireArea(brain, 0, point);
    const std::vector<TShotTrace>& both = brain.fire.ShotTraces();
    ASSERT_EQ(both.size(), 8u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(both[i].to.x, both[i + 4].to.x);
        EXPECT_EQ(both[i].to.y, both[i + 4].to.y);
    }
}

TEST_F(BattalionFire, ShotTracesLastTheirFlightTime)
{
    EXPECT_FLOAT_EQ(CBattalionFire::TraceFlightTime(100.0f), 0.027f * 300.0f);
    EXPECT_FLOAT_EQ(CBattalionFire::TraceFlightTime(1000.0f), 27.0f);
    EXPECT_FLOAT_EQ(CBattalionFire::TraceFlightTime(9000.0f), 0.027f * 5000.0f);

    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    Enemy(11000.0f, 10000.0f);
    CBR_Battalion& brain = Brain(*self);
    brain.fire.FireWeapon(brain, 0);
    brain.fire.UpdateShotTraces(kNow + 27.0f);
    EXPECT_EQ(brain.fire.ShotTraces().size(), 4u);
    brain.fire.UpdateShotTraces(kNow + 27.1f);
    EXPECT_TRUE(brain.fire.ShotTraces().empty());
}

// The manoeuvre's stage: a computer's infantry battalion facing an enemy, led by a group whose
// brain records the orders it is given.
class CombatManoeuvre : public BattalionFire
{
protected:
    void SetUp() override
    {
        BattalionFire::SetUp();
        enemy = Enemy(12000.0f, 10000.0f);
        group = Place("K_GROUP", 9000.0f, 9000.0f);
        auto recorder = std::make_unique<EntTest::CRecordingBrain>(m_log);
        orders = &recorder->orders;
        group->brain = std::move(recorder);
        Terrain(FL_PLAIN);
    }
    CBR_Battalion& Fighter(const char* script = "K_BATTALION")
    {
        CBR_Battalion& brain = Brain(*Unit(script, 10000.0f, 10000.0f, SIDE_ALLIES));
        Game(*brain.owner).aiControlled = 1;
        brain.state.target = enemy->Id();
        brain.state.formationMode = FORMATION_REGIMENT;
        brain.state.group = group;
        return brain;
    }

    CEnt* enemy = nullptr;
    CEnt* group = nullptr;
    std::vector<TOD_Command>* orders = nullptr;
};

TEST_F(CombatManoeuvre, TheSameUnitInTheSameTickDrawsTheSameManoeuvreAndAnotherUnitAnother)
{
    CBR_Battalion& a = Fighter();
    CBR_Battalion& b = Fighter();
    const TManoeuvreResult first = a.fire.CombatManoeuvreAt(a, 100);
    const TManoeuvreResult again = a.fire.CombatManoeuvreAt(a, 100);
    const TManoeuvreResult other = b.fire.CombatManoeuvreAt(b, 100);
    ASSERT_TRUE(first.ordered && again.ordered && other.ordered);
    ASSERT_EQ(orders->size(), 3u);
    const TOD_Command& o1 = (*orders)[0];
    const TOD_Command& o2 = (*orders)[1];
    const TOD_Command& o3 = (*orders)[2];
    EXPECT_EQ(first.delay, again.delay);
    EXPECT_EQ(o1.position[0], o2.position[0]);
    EXPECT_EQ(o1.position[1], o2.position[1]);
    EXPECT_TRUE(o1.position[0] != o3.position[0] || o1.position[1] != o3.position[1] || first.delay != other.delay);
    // A forced move in legs, off the roads, addressed to the group that leads the unit, each
    // with the next sequence number.
    for (const TOD_Command& o : *orders)
    {
        EXPECT_EQ(o.command, CMD_MOVE);
        EXPECT_EQ(o.entity, static_cast<uint32_t>(group->Id()));
        EXPECT_EQ(o.forced, 1);
        EXPECT_EQ(o.byRoad, 0);
        EXPECT_EQ(o.prepare, 1);
    }
    EXPECT_EQ(o2.sequence, o1.sequence + 1);
    for (const TManoeuvreResult& r : {first, other})
    {
        EXPECT_GE(r.delay, 270.0f);
        EXPECT_LE(r.delay, 1350.0f);
    }
}

TEST_F(CombatManoeuvre, AGoalOffPlainOrCityGroundOrdersNothingButStillGivesTheDelay)
{
    const struct
    {
        uint8_t byte;
        bool ordered;
    } cases[] = {{FL_PLAIN, true},   {FL_CITY, true},  {FL_PLAIN | FL_CITY, true},
                 {FL_FOREST, false}, {FL_HILL, false}, {FL_PLAIN | FL_RIVER_TRANS, false},
                 {0, false}};
    CBR_Battalion& brain = Fighter();
    const float delay = brain.fire.CombatManoeuvreAt(brain, 7).delay;
    orders->clear();
    for (const auto& c : cases)
    {
        Terrain(c.byte);
        const TManoeuvreResult r = brain.fire.CombatManoeuvreAt(brain, 7);
        EXPECT_EQ(r.ordered, c.ordered) << int(c.byte);
        EXPECT_EQ(r.delay, delay) << int(c.byte);
    }
    EXPECT_EQ(orders->size(), 3u);
}

TEST_F(CombatManoeuvre, AnIndependentUnitOrdersItsOwnMove)
{
    CBR_Battalion& brain = Fighter();
    brain.state.formationMode = FORMATION_INDEPENDENT;
    const uint32_t before = g_orderSequence;
    EXPECT_TRUE(brain.fire.CombatManoeuvreAt(brain, 7).ordered);
    // The unit's own move, walked as one leg: the move's number and its leg's.
    EXPECT_EQ(brain.commandCtr->Count(), 1u);
    EXPECT_EQ(g_orderSequence, before + 2);
    EXPECT_TRUE(orders->empty());
}

TEST_F(CombatManoeuvre, HeldAndGarrisonUnitsDoNotManoeuvre)
{
    CBR_Battalion& held = Fighter();
    held.state.holdLevel = HOLD_HELD;
    CBR_Battalion& garrison = Fighter("K_GARRISON");
    for (CBR_Battalion* brain : {&held, &garrison})
    {
        const TManoeuvreResult r = brain->fire.CombatManoeuvreAt(*brain, 7);
        EXPECT_FALSE(r.ordered);
        EXPECT_GE(r.delay, 270.0f);
    }
    EXPECT_TRUE(orders->empty());
}

TEST_F(BattalionFire, ContactsStayInTheirOrderOfArrivalWhenPruned)
{
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    CBR_Battalion& brain = Brain(*self);
    // Reported from east to west, a contact interval apart.
    std::vector<CEnt*> contacts;
    for (int32_t i = 0; i < 4; ++i)
    {
        contacts.push_back(Enemy(10800.0f - 200.0f * static_cast<float>(i), 10000.0f));
        m_world->gameTime = kNow + 900.0f * static_cast<float>(i);
        Message(brain, MSG_IEAR_NOTIFY, -1, contacts.back()->Id());
    }
    ASSERT_EQ(brain.state.contacts.size(), 4u);
    // The second is destroyed, the third walks out of its own reach.
    contacts[1]->gameEntity->destroyed = 1;
    contacts[2]->position.x = 20000.0f;
    brain.fire.PruneContacts(brain);
    const std::vector<uint32_t> expected{static_cast<uint32_t>(contacts[0]->Id()),
                                         static_cast<uint32_t>(contacts[3]->Id())};
    EXPECT_EQ(brain.state.contacts, expected);
    EXPECT_TRUE(brain.fire.ContactTest(brain, *contacts[0]));
    EXPECT_FALSE(brain.fire.ContactTest(brain, *contacts[1]));
}

TEST_F(BattalionFire, TheWorldsContactCheckReportsEachUnitToTheEnemiesItReachesAndArtilleryFiresAtThem)
{
    // A unit made from its script has its flag byte set (it counts for the score) and reports
    // nothing; the world clears the byte of garrisons, paratroopers and reinforcements, which do.
    // In list order before the one that should be reported: a unit with its byte set within reach
    // and a unit seen but beyond the artillery's rifles' reach (1000).
    CEnt* silent = Enemy(10500.0f, 10000.0f);
    CEnt* far = Enemy(12000.0f, 10000.0f);
    CEnt* near = Enemy(10800.0f, 10000.0f);
    ASSERT_EQ(Game(*silent).flag22, 1);
    for (CEnt* unit : {far, near})
        unit->gameEntity->SetFlag22(0);
    CEnt* artillery = Unit("K_ARTILLERY", 10000.0f, 10000.0f, SIDE_ALLIES);
    for (CEnt* unit : {silent, far, near, artillery})
        Brain(*unit);
    m_world->CheckEnemyContacts();
    EXPECT_EQ(Brain(*artillery).state.contacts, (std::vector<uint32_t>{static_cast<uint32_t>(near->Id())}));
    EXPECT_FLOAT_EQ(Game(*near).alertStamp, kNow);
    EXPECT_FLOAT_EQ(Game(*far).alertStamp, kNow) << "it reports, though it reaches nobody";
    EXPECT_FLOAT_EQ(Game(*silent).alertStamp, 0.0f) << "a unit with its flag byte set reports nothing";
    // The artillery's own byte is set: the enemies it reaches (5000) learn nothing of it until
    // the byte is cleared.
    for (CEnt* enemy : {silent, far, near})
        EXPECT_TRUE(Brain(*enemy).state.contacts.empty());
    artillery->gameEntity->SetFlag22(0);
    m_world->gameTime = kNow + 1.0f;
    m_world->CheckEnemyContacts();
    for (CEnt* enemy : {silent, far, near})
        EXPECT_EQ(Brain(*enemy).state.contacts, (std::vector<uint32_t>{static_cast<uint32_t>(artillery->Id())}));

    // A later check finds the far unit no nearer: its old stamp does not make it a contact.
    Brain(*artillery).state.contacts.clear();
    Brain(*artillery).state.nextContactTime = 0.0f;
    near->position.x = 20000.0f;
    m_world->logicGrid->UpdateEntity(*near);
    m_world->gameTime = kNow + 900.0f;
    m_world->CheckEnemyContacts();
    EXPECT_TRUE(Brain(*artillery).state.contacts.empty());

    // In the running world the artillery, which fires only at what its contacts report, shells the
    // unit that reported contact within its next threat check (a minute).
    near->position.x = 10800.0f;
    m_world->logicGrid->UpdateEntity(*near);
    std::fill(std::begin(g_dataTables.visionWeather), std::end(g_dataTables.visionWeather), 1.0f);
    for (CEnt* unit : {silent, far, near, artillery})
        unit->vision->baseRadius = 2500.0f;
    const uint32_t before = Shots();
    for (int32_t i = 1; i <= 150; ++i)
    {
        TWorldTick tick;
        tick.gameTime = kNow + 1800.0f + 0.5f * static_cast<float>(i);
        tick.gameStep = 0.5f;
        tick.tick = static_cast<uint32_t>(i);
        m_world->Update(tick);
    }
    EXPECT_EQ(Brain(*artillery).state.contacts, (std::vector<uint32_t>{static_cast<uint32_t>(near->Id())}));
    EXPECT_GT(Shots(), before);
}

TEST_F(BattalionFire, ContactReportsComeOneAnIntervalAndSixAtMost)
{
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    CBR_Battalion& brain = Brain(*self);
    std::vector<int32_t> senders;
    for (int32_t i = 0; i < 8; ++i)
        senders.push_back(Enemy(10100.0f + 10.0f * static_cast<float>(i), 10000.0f)->Id());

    Message(brain, MSG_IEAR_NOTIFY, -1, senders[0]);
    m_world->gameTime = kNow + 899.0f;
    Message(brain, MSG_IEAR_NOTIFY, -1, senders[1]);
    EXPECT_EQ(brain.state.contacts.size(), 1u);
    EXPECT_EQ(brain.state.nextContactTime, kNow + 900.0f);

    for (int32_t i = 1; i < 8; ++i)
    {
        m_world->gameTime = kNow + 900.0f * static_cast<float>(i);
        Message(brain, MSG_IEAR_NOTIFY, -1, senders[static_cast<size_t>(i)]);
    }
    ASSERT_EQ(brain.state.contacts.size(), 6u);
    EXPECT_EQ(brain.state.contacts.back(), static_cast<uint32_t>(senders[5]));
    // A known sender and no sender are never added.
    brain.state.contacts.pop_back();
    m_world->gameTime += 10000.0f;
    Message(brain, MSG_IEAR_NOTIFY, -1, senders[0]);
    Message(brain, MSG_IEAR_NOTIFY, -1, -1);
    EXPECT_EQ(brain.state.contacts.size(), 5u);
}

TEST_F(BattalionFire, TheDeveloperLinePicksAContactByIndexAndIsCleared)
{
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    CBR_Battalion& brain = Brain(*self);
    brain.state.contacts = {41, 42};
    const struct
    {
        int32_t kind, param, line;
    } cases[] = {{MSG_IEAR_SELECTENEMY, 1, 42},
                 {MSG_IEAR_SELECTENEMY, 2, 42},
                 {MSG_IEAR_SELECTENEMY, -1, 42},
                 {MSG_IEAR_UNSELECTENEMY, 0, -1},
                 {MSG_IEAR_SELECTENEMY, 0, 41}};
    for (const auto& c : cases)
    {
        Message(brain, c.kind, c.param, -1);
        EXPECT_EQ(brain.state.debugLineTarget, c.line) << c.kind << " " << c.param;
    }
}

TEST_F(BattalionFire, BeingSeenByTheEnemySpotsTheUnitAndShowsItForTheSeenTime)
{
    g_dataTables.showTimeSeen = 45.0f;
    CEnt* self = Unit("K_BATTALION", 10000.0f, 10000.0f, SIDE_ALLIES);
    CBR_Battalion& brain = Brain(*self);
    self->gameEntity->unspotted = 1;
    Message(brain, MSG_SEENBYENEMY, -1, -1);
    const CGE_Battalion& unit = Game(*self);
    EXPECT_EQ(unit.unspotted, 0);
    EXPECT_EQ(unit.spottedPulse, 1);
    EXPECT_EQ(unit.spottedStamp, kNow + 10800.0f);
    EXPECT_EQ(unit.seenUntil, kNow + 45.0f);
}
} // namespace

TEST_F(BattalionFire, TheThreatCheckFindsWhatTheUnitSeesAndTheSpottedEnemiesItsWeaponsReach)
{
    // Fog: each unit sees 300 units; its rifles reach 1000.
    const struct
    {
        float distance;
        float shows; // how far the enemy shows itself
        uint8_t unspotted;
        bool found;
        const char* what;
    } cases[] = {
        {800.0f, 0.0f, 1, false, "unspotted beyond its sight"},
        {800.0f, 0.0f, 0, true, "spotted within its rifles' reach"},
        {800.0f, 600.0f, 1, true, "showing itself within its sight"},
        {1500.0f, 0.0f, 0, false, "spotted beyond its reach and its sight"},
    };
    float y = 10000.0f;
    for (const auto& c : cases)
    {
        CEnt* self = Unit("K_BATTALION", 10000.0f, y, SIDE_ALLIES);
        self->vision->radius = 300.0f;
        CEnt* enemy = Enemy(10000.0f + c.distance, y);
        enemy->gameEntity->unspotted = c.unspotted;
        enemy->gameEntity->radius = c.shows;
        m_world->logicGrid->UpdateEntity(*enemy);
        CBR_Battalion& brain = Brain(*self);
        EXPECT_EQ(brain.fire.BestTarget(brain, false), c.found ? enemy : nullptr) << c.what;
        y += 20000.0f;
    }
}

TEST_F(BattalionFire, AFirerIsSpottedByTheUnitItHitsAsFarAsItsFiringShowsIt)
{
    // The unit hit sees 300 units; a full battalion shows itself about 548 units around it at
    // rest, 2.5 times that for a while after it fired.
    g_dataTables.showRadiusFire = 2.5f;
    g_dataTables.showRadiusMove = g_dataTables.showRadiusSeen = 1.0f;
    const struct
    {
        float distance;
        bool fired;
        bool spotted;
    } cases[] = {{800.0f, false, true}, {1200.0f, false, false}, {1200.0f, true, true}, {2000.0f, true, false}};
    float y = 10000.0f;
    for (const auto& c : cases)
    {
        CEnt* self = Unit("K_BATTALION", 10000.0f, y, SIDE_ALLIES);
        self->vision->radius = 300.0f;
        CEnt* firer = Enemy(10000.0f + c.distance, y);
        Brain(*firer);
        firer->gameEntity->unspotted = 1;
        Game(*firer).firedUntil = c.fired ? kNow + 60.0f : 0.0f;
        Brain(*self).RecordAttack(static_cast<uint32_t>(firer->Id()), kNow, kNow + 600.0f);
        EXPECT_EQ(Brain(*self).state.threatSource, firer->Id());
        EXPECT_EQ(firer->gameEntity->unspotted, c.spotted ? 0 : 1) << c.distance << " fired " << c.fired;
        y += 20000.0f;
    }
}

TEST_F(BattalionFire, AComputersRegimentTakesOverItsLeadersFightWithEveryMemberFitToAttack)
{
    CEnt* regiment = EntFixture::Unit("{ .UNIT \"K_REGIMENT\" .CHILDS ( "
                                      "{ .UNIT \"K_BATTALION\" .POS ( 10000.0 10000.0 ) } "
                                      "{ .UNIT \"K_BATTALION\" .POS ( 10300.0 10000.0 ) } "
                                      "{ .UNIT \"K_BATTALION\" .POS ( 9700.0 10000.0 ) } ) }");
    ASSERT_NE(regiment, nullptr);
    auto& group = dynamic_cast<CBR_Group&>(*regiment->brain);
    ASSERT_EQ(group.Members().size(), 3u);
    regiment->gameEntity->aiControlled = 1;
    for (CEnt* unit : group.Members())
    {
        unit->gameEntity->SetFaction(SIDE_ALLIES);
        unit->gameEntity->aiControlled = 1;
        unit->gameEntity->radius = 0.0f;
        unit->vision->radius = 2500.0f;
        m_world->logicGrid->UpdateEntity(*unit);
    }
    CBR_Battalion& leader = Brain(*group.Leader());
    CEnt* held = group.Members()[1];
    Brain(*held).state.holdLevel = HOLD_HELD;
    CEnt* free = group.Members()[2];
    // An enemy 2000 off, out of every rifle's reach.
    CEnt* enemy = Enemy(10000.0f, 12000.0f);
    ASSERT_EQ(leader.state.ledByGroup, 1);
    EXPECT_TRUE(leader.fire.ThreatCheck(leader));
    for (CEnt* member : {group.Leader(), free})
    {
        EXPECT_EQ(Brain(*member).state.target, enemy->Id()) << member->name;
        EXPECT_EQ(Brain(*member).state.state, BST_MOVE_AUTOATTACK) << member->name;
        EXPECT_EQ(Brain(*member).state.noPursuit, 0) << member->name;
    }
    EXPECT_EQ(Brain(*held).state.target, -1) << "a member holding its ground stays in its holes";

    // The player's regiment does not fight as one: out of reach, nobody moves.
    regiment->gameEntity->aiControlled = 0;
    EXPECT_FALSE(group.TakeOverEngagement(*enemy));
}

TEST_F(BattalionFire, ARegimentsBattalionChasesFromItsOwnSideOfTheFight)
{
    // The group at (0, 0), the target 1000 east of it.
    const TVec2 group{0.0f, 0.0f}, target{1000.0f, 0.0f};
    const struct
    {
        TVec2 unit;
        TVec2 chase;
        const char* what;
    } cases[] = {
        {{500.0f, 200.0f}, {2000.0f, 0.0f}, "ahead of its group: beyond the target"},
        {{-300.0f, 100.0f}, {0.0f, 0.0f}, "behind its group: short of it"},
        {{0.0f, 500.0f}, {0.0f, 0.0f}, "level with its group: short of it"},
    };
    for (const auto& c : cases)
    {
        const TVec2 chase = CBR_Battalion::ChasePoint(group, target, c.unit);
        EXPECT_NEAR(chase.x, c.chase.x, 0.01f) << c.what;
        EXPECT_NEAR(chase.y, c.chase.y, 0.01f) << c.what;
    }
    const TVec2 onTarget = CBR_Battalion::ChasePoint(target, target, {0.0f, 0.0f});
    EXPECT_EQ(onTarget.x, target.x);
    EXPECT_EQ(onTarget.y, target.y);
}

TEST_F(BattalionFire, AGunDoesNotFireAtATargetInsideItsNearestRange)
{
    g_dataTables.weapons[kGun155].minRange = 2000.0f;
    const struct
    {
        float distance;
        bool fires;
    } cases[] = {{1500.0f, false}, {1999.0f, false}, {2000.0f, true}, {3000.0f, true}};
    float y = 10000.0f;
    for (const auto& c : cases)
    {
        CEnt* self = Unit("K_ARTILLERY", 10000.0f, y, SIDE_ALLIES);
        CEnt* enemy = Enemy(10000.0f + c.distance, y);
        CBR_Battalion& brain = Brain(*self);
        brain.state.contacts.push_back(static_cast<uint32_t>(enemy->Id()));
        const std::vector<TFireTarget> list = brain.fire.BuildTargetList(brain, g_dataTables.weapons[kGun155]);
        ASSERT_EQ(list.size(), 1u) << c.distance;
        EXPECT_EQ(list[0].weight > 0.0f, c.fires) << c.distance;
        const uint32_t before = Shots();
        brain.fire.FireWeapon(brain, 0);
        EXPECT_EQ(Shots() > before, c.fires) << c.distance;
        y += 20000.0f;
    }
}

// The projectile manager and the casualties of a shot: the projectile files, the launch (refusal,
// duplicate effects, the lead, scatter and pull of the aim), the flight and the impact on the
// struck battalions (aimed and area shots), the saved section, the floating loss numbers and the
// casualty rule with its random rounding, in a world without a battle whose projectile types are
// loose files of a temporary folder.
#include "Game/ProjectileMgr.h"

#include "../World/RecordingWorldDevice.h"
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Motor.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"
#include "Graphics/Camera.h"
#include "Graphics/Effects/ScriptFX.h"
#include "Graphics/Model/SkeletonCtrl.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"
#include "MapCamera.h"
#include "ShippedPack.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Row of g_dataTables.arms that the fixture fills. It has to be the row that ".ARM Infantry" in
// Make leads to, because the casualty tests change this row and expect the unit to feel it.
constexpr int32_t kInfantry = 3;
constexpr uint32_t kGun155 = 0;
// This row gets a power but no value8 in the fixture, so it serves as the weapon that has no blast
// radius.
constexpr uint32_t kRifle = 7;
constexpr float kBlast = 300.0f;

// A shell at 100 m/s horizontally, an instant bullet, and types that cannot fly.
constexpr const char* kShell = "[ .PROJECTILE { .GRAV 10 .SPEED 100 } .FX { .END { .PSYS \"ExpGun155\" } } ]";
constexpr const char* kBullet = "[ .PROJECTILE { .INSTANT YES } .FX { .END { .PSYS \"HitBullets\" } } ]";
// SPEED wins over SPEEDKM even when it is zero, so this type ends up at 0 m/s and not at the 100
// m/s that 360 km/h would give.
constexpr const char* kStuck = "[ .PROJECTILE { .GRAV 10 .SPEED 0.0 .SPEEDKM 360 } .FX { } ]";
constexpr const char* kBackward = "[ .PROJECTILE { .GRAV 10 .SPEED -5 } .FX { } ]";

// A brain that counts the shots its battalion took.
class CShotCounter final : public IBattalionBrainLink
{
public:
    bool IsResting() const override { return false; }
    int32_t ActivityValue() const override { return 0; }
    void RecordAttack(uint32_t shooterId, float time, float resumeTime) override
    {
        (void)shooterId;
        (void)time;
        (void)resumeTime;
        // Nothing resets the count, so tests that fire several times compare it with a value taken
        // before the shot.
        ++shots;
    }
    void Flee() override {}

    int32_t shots = 0;
};
} // namespace

class Projectiles : public testing::Test
{
protected:
    Projectiles() : working(folder.Path())
    {
        // The name tables and the node registry are set up before the world, whose parts and
        // entities are created on top of them.
        InitNameTables();
        g_pNodeRegistry = &registry;
        TWeaponParams& gun = g_dataTables.weapons[kGun155];
        gun.power = 2.0f;
        // This is the blast radius of an area shot: battalions of a struck side 100 m and 200 m
        // from the impact are hit, one 350 m away is not.
        gun.value8 = kBlast;
        g_dataTables.weapons[kRifle].power = 2.0f;
        TArmParams& arm = g_dataTables.arms[kInfantry];
        arm.arm = kInfantry;
        arm.strength = 100000;
        arm.resistance = 2.0f;
        arm.param4 = 0.25f;
        arm.speed = 5.0f;
        for (float& f : arm.speedByTerrain)
            f = 1.0f;
        g_dataTables.flee.effectivenessToFlee = -1.0f;

        world = std::make_unique<CGameWorld>(setup);
        world->logicGrid = std::make_unique<CLogicGrid>();
        world->logicGrid->Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
        world->projectiles = std::make_unique<CProjectileMgr>();
        // The shot rules keep working with this very manager, so whoever replaces
        // world->projectiles must build the rules anew as well.
        world->shotRules = std::make_unique<CWorldShotRules>(*world->projectiles);
        world->battleGrid = std::make_unique<CBattleGrid>(world->logicGrid.get(), &world->date);
        world->battleGrid->Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
        world->supplies = std::make_unique<CSupplyNetwork>();
        world->date.SetDefault();
        // The files are only written here, after the manager exists; a type is read when something
        // first asks for it by name.
        WriteType("SHELL", kShell);
        WriteType("BULLET", kBullet);
        WriteType("STUCK", kStuck);
        WriteType("BACKWARD", kBackward);
    }
    ~Projectiles() override
    {
        // The world goes first, while the tables and the registry it was built on are still there.
        // Left to the member destructors, it would die only after both had been released.
        world.reset();
        CDataTables::Release();
        g_pNodeRegistry = nullptr;
        // The clock is a global that the floating text test moves forward; without this reset the
        // next test would start at that time.
        g_worldClock = TWorldClock{};
    }

    void WriteType(const char* name, const char* text) const
    {
        // The manager finds a type through this pattern: "SHELL" becomes PROJ_SHELL.DTB in the
        // projectile folder. A test that needs a further type must write it before the first shot
        // that names it.
        folder.Write(std::string(kProjectileFolder) + "PROJ_" + name + ".DTB", text);
    }
    CProjectileMgr& Manager() const { return *world->projectiles; }

    // A battalion of infantry of `side` at (x, y), filed in the grid, its shots counted.
    CEnt& Make(float x, float y, int32_t side)
    {
        // The entity sits behind a unique_ptr, so the returned reference stays good while more
        // battalions are added. It ends with entities.clear() or with the world.
        CEnt& entity = *world->entities.emplace_back(std::make_unique<CEnt>());
        entity.kind = ENT_BATTALION;
        entity.position = {x, y, 0.0f};
        entity.gameEntity = CGameEntity::Create(ENT_BATTALION);
        auto* unit = dynamic_cast<CGE_Battalion*>(entity.gameEntity.get());
        CDtbReader reader;
        EXPECT_EQ(reader.ParseText("[ .FACTION Allies .COUNTRY USA .ARM Infantry ]"), 0);
        int32_t error = 0;
        TDtbReadCtx ctx;
        ctx.error = &error;
        EXPECT_EQ(unit->Init(&entity, reader.Root(), &ctx), 0);
        // The block above says Allies for both sides, so the wanted side is set after Init has
        // read it, and before the unit is filed in the grid.
        unit->side = side;
        // A unit run by the computer takes only 0.75 of the casualties, so the flag is cleared to
        // keep the expected numbers plain.
        unit->aiControlled = 0;
        // One counter is added per entity, which keeps counters[i] paired with the i-th entity of
        // the world; ShotsTaken relies on that. The unit gets only a raw pointer and the fixture
        // keeps the ownership.
        counters.push_back(std::make_unique<CShotCounter>());
        unit->SetBrainLink(counters.back().get());
        world->logicGrid->UpdateEntity(entity);
        return entity;
    }
    // Finds the counter by the entity's position in the world's list. This holds only while Make
    // is the sole source of entities and none is removed, so it must not be called after
    // entities.clear(). An entity that is not in the list gives -1, which no real count can be.
    int32_t ShotsTaken(const CEnt& entity) const
    {
        for (size_t i = 0; i < counters.size(); ++i)
            if (std::next(world->entities.begin(), static_cast<std::ptrdiff_t>(i))->get() == &entity)
                return counters[i]->shots;
        return -1;
    }
    static CGE_Battalion& Unit(CEnt& entity) { return *dynamic_cast<CGE_Battalion*>(entity.gameEntity.get()); }
    // A shot of side 0 from (fx, fy) at the target (or the area) at (tx, ty).
    static TShotDesc Shot(uint32_t weapon, uint32_t targetId, float fx, float fy, float tx, float ty)
    {
        TShotDesc shot;
        shot.Init();
        shot.weapon = weapon;
        // Not the id of a battalion here: ids count up from 0 and no test makes more than three.
        shot.shooterId = 77;
        shot.targetId = targetId;
        shot.side = SIDE_ALLIES;
        shot.strength = 1.0f;
        // Only x and y are filled in; both heights stay as Init leaves them, and a test that needs
        // a height sets from[2] itself.
        shot.from[0] = fx;
        shot.from[1] = fy;
        shot.to[0] = tx;
        shot.to[1] = ty;
        return shot;
    }
    // One world tick of 0.05 game seconds, the tick counter advanced.
    void Tick()
    {
        TWorldTick step;
        // The step carries the new absolute tick and time, not just the difference. Update takes
        // them over into the world, and RunUntil's loop ends only because of that.
        step.tick = world->tick + 1;
        step.gameStep = 0.05f;
        step.gameTime = world->gameTime + 0.05f;
        world->Update(step);
    }
    // Ticks until the game time reaches `seconds`.
    void RunUntil(float seconds)
    {
        // Stops on the first tick at or past the wanted time, so it may overshoot by up to one
        // step of 0.05 s. It does nothing if that time has already passed. The time is absolute,
        // so callers add world->gameTime when they mean a duration.
        while (world->gameTime < seconds)
            Tick();
    }

    CNodeRegistry registry;
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working;
    CSetup setup;
    std::unique_ptr<CGameWorld> world;
    std::vector<std::unique_ptr<CShotCounter>> counters;
};

TEST_F(Projectiles, TheFileKeysMakeTheType)
{
    struct TCase
    {
        const char* text;
        bool loads;
        uint8_t instant;
        float speed;
    };
    // A type that flies needs GRAV, one of the two speeds and an FX block; an instant one needs no
    // GRAV or speed. SPEEDKM is converted, 360 x 0.2777778 = 100 m/s, but a SPEED beside it wins
    // even at 0. A GRAV that is not a number refuses the type. The last two columns of a refused
    // row are not looked at.
    const TCase cases[] = {
        {"[ .PROJECTILE { .INSTANT YES } .FX { } ]", true, 1, 0.0f},
        {"[ .PROJECTILE { .INSTANT NO .GRAV 9.81 .SPEED 250 } .FX { } ]", true, 0, 250.0f},
        {"[ .PROJECTILE { .GRAV 9.81 .SPEEDKM 360 } .FX { } ]", true, 0, 360.0f * 0.2777778f},
        {"[ .PROJECTILE { .GRAV 9.81 .SPEED 0.0 .SPEEDKM 360 } .FX { } ]", true, 0, 0.0f},
        {"[ .PROJECTILE { .SPEED 250 } .FX { } ]", false, 0, 0.0f},
        {"[ .PROJECTILE { .GRAV 9.81 } .FX { } ]", false, 0, 0.0f},
        {"[ .PROJECTILE { .GRAV 9.81 .SPEED 250 } ]", false, 0, 0.0f},
        {"[ .FX { } ]", false, 0, 0.0f},
        {"[ .PROJECTILE { .GRAV nan .SPEED 250 } .FX { } ]", false, 0, 0.0f},
    };
    int32_t index = 0;
    for (const TCase& c : cases)
    {
        CDtbReader reader;
        ASSERT_EQ(reader.ParseText(c.text), 0) << c.text;
        // A new key for each case, T0, T1 and so on, so that no case finds the type an earlier one
        // loaded.
        const TNameKey name = MakeNameKey(("T" + std::to_string(index++)).c_str());
        const TProjInfo* info = Manager().LoadProjInfoFrom(name, reader.Root(), "test");
        ASSERT_EQ(info != nullptr, c.loads) << c.text;
        // Covers both outcomes: a loaded type is found again as the same object, and a refused one
        // leaves nothing behind under its name.
        EXPECT_EQ(Manager().FindProjInfo(name), info) << c.text;
        if (!info)
            continue;
        EXPECT_EQ(info->instant, c.instant) << c.text;
        EXPECT_FLOAT_EQ(info->speed, c.speed) << c.text;
        EXPECT_NE(info->fx, nullptr);
    }
}

TEST_F(Projectiles, AShotOfATypeWithoutAFileIsRefusedAndTakesNoId)
{
    CEnt& target = Make(1000.0f, 0.0f, SIDE_AXIS);
    const TShotDesc shot = Shot(kGun155, static_cast<uint32_t>(target.Id()), 0.0f, 0.0f, 1000.0f, 0.0f);
    // The unknown name comes twice to show that the first failure leaves no entry for the second
    // to find. An empty name and a null one are refused in the same way.
    for (const char* name : {"NOSUCH", "NOSUCH", "", static_cast<const char*>(nullptr)})
        EXPECT_EQ(Manager().Fire(shot, nullptr, name), CProjectileMgr::kRefused);
    EXPECT_TRUE(Manager().Projectiles().empty());
    EXPECT_TRUE(Manager().Infos().empty());
    // Ids go into the seed of the scatter, so a refused shot that used one up would move the aim
    // of later shots.
    EXPECT_EQ(Manager().NextId(), 0u);
    EXPECT_EQ(Manager().Fire(shot, nullptr, "shell"), 0u) << "names are keys: any case";
    EXPECT_EQ(Manager().Fire(shot, nullptr, "BULLET"), 1u);
}

TEST_F(Projectiles, TheAimLeadsAMovingTargetScattersAndFallsShort)
{
    struct TCase
    {
        const char* what;
        int32_t state;
        TVec3 velocity;
        float lead[2];
        float pull;
    };
    // The lead is the velocity times the flight time of 10 s, so 3 m/s gives 30 m. It needs both a
    // walking motor and a speed: a walking motor at zero speed and an idle one with an old
    // velocity both count as standing. The pull towards the gun is 88 m for a standing target and
    // 110 m for a moving one.
    const TCase cases[] = {
        {"standing", MOTOR_IDLE, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, 88.0f},
        {"walking", MOTOR_WALK, {3.0f, -1.0f, 0.0f}, {30.0f, -10.0f}, 110.0f},
        {"walking along the diagonal", MOTOR_WALK, {2.0f, 2.0f, 0.0f}, {20.0f, 20.0f}, 110.0f},
        {"walking at no speed", MOTOR_WALK, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f}, 88.0f},
        {"idle with a stale velocity", MOTOR_IDLE, {3.0f, 3.0f, 0.0f}, {0.0f, 0.0f}, 88.0f},
    };
    CEnt& target = Make(1000.0f, 0.0f, SIDE_AXIS);
    target.motor = std::make_unique<CMotor>();
    // The tick is a factor of the scatter seed; at tick 0 the seed would be 0 for each shot and
    // the cases would all scatter alike.
    world->tick = 3;
    for (const TCase& c : cases)
    {
        target.motor->state = c.state;
        target.motor->velocity = c.velocity;
        TShotDesc shot = Shot(kGun155, static_cast<uint32_t>(target.Id()), 0.0f, 0.0f, 1000.0f, 0.0f);
        shot.mode = 2;
        const uint32_t id = Manager().Fire(shot, nullptr, "SHELL");
        const TProjectile& p = *Manager().Projectiles().back();
        // The flight time of the aim before it moved: 1000 m at 100 m/s.
        EXPECT_FLOAT_EQ(p.duration, 10.0f) << c.what;
        // Repeats the manager's own draws. With target id 0, mode 2 and tick 3 the seeds for shot
        // ids 0, 1 and 2 are 0, 6 and 12.
        CRandom draws((shot.targetId + shot.mode) * id * 3u);
        // The order of the draws counts: the first number scatters y and the second scatters x.
        const int32_t r1 = draws.Next();
        const int32_t r2 = draws.Next();
        const float aimX = 1000.0f + c.lead[0];
        const float aimY = c.lead[1];
        const float length = std::sqrt(aimX * aimX + aimY * aimY);
        // Maps a draw of 0 to -30 m and one of 32767 to +30 m.
        const float scatterX = (2.0f * static_cast<float>(r2) / 32767.0f - 1.0f) * 30.0f;
        const float scatterY = (2.0f * static_cast<float>(r1) / 32767.0f - 1.0f) * 30.0f;
        // The pull runs along the line from the gun to the led aim point, before scatter. For the
        // standing target that point is (1000, 0), so x becomes 912 plus scatter. For the first
        // walking one it is (1030, -10), and the 110 m also bring y about 1.07 m back towards
        // zero.
        EXPECT_NEAR(p.shot.to[0], aimX + scatterX - c.pull * aimX / length, 0.01f) << c.what;
        EXPECT_NEAR(p.shot.to[1], aimY + scatterY - c.pull * aimY / length, 0.01f) << c.what;
        // dx and dy are the way from the muzzle to the final aim point; they equal the point
        // itself only because the gun stands at the origin.
        EXPECT_FLOAT_EQ(p.dx, p.shot.to[0]) << c.what;
        EXPECT_FLOAT_EQ(p.dy, p.shot.to[1]) << c.what;
        // It climbs so as to come down on the aim point's height after the flight time.
        EXPECT_FLOAT_EQ(p.vz, 10.0f * 10.0f * 10.0f * 0.5f / 10.0f) << c.what;
    }
}

TEST_F(Projectiles, AnAreaShotFliesToItsPointAndStrikesTheEnemiesInItsBlast)
{
    // The distances from the impact point (5000, 5000) are 100 m, 200 m and 350 m against a blast
    // of 300 m, so only the last unit is out of reach.
    CEnt& enemyNear = Make(5100.0f, 5000.0f, SIDE_AXIS);
    CEnt& friendNear = Make(5000.0f, 5200.0f, SIDE_ALLIES);
    CEnt& enemyFar = Make(5000.0f, 5000.0f + kBlast + 50.0f, SIDE_AXIS);
    struct TCase
    {
        const char* what;
        uint32_t side;
        uint32_t weapon;
        int32_t enemyNear, friendNear, enemyFar;
    };
    // The last three columns are the new hits on each unit. The shooter's own side is spared,
    // while a neutral shot has no side to spare and hits both units within the blast.
    const TCase cases[] = {
        {"the Allies strike the Axis", SIDE_ALLIES, kGun155, 1, 0, 0},
        {"the Axis strike the Allies", SIDE_AXIS, kGun155, 0, 1, 0},
        {"nobody's shot strikes both sides", SIDE_NEUTRAL, kGun155, 1, 1, 0},
        {"a weapon without a blast strikes nobody", SIDE_ALLIES, kRifle, 0, 0, 0},
    };
    for (const TCase& c : cases)
    {
        // The same three units serve all cases, so the hits are measured as differences.
        const int32_t before[3] = {ShotsTaken(enemyNear), ShotsTaken(friendNear), ShotsTaken(enemyFar)};
        TShotDesc shot = Shot(c.weapon, TShotDesc::kAreaTarget, 0.0f, 5000.0f, 5000.0f, 5000.0f);
        shot.side = c.side;
        ASSERT_NE(Manager().Fire(shot, nullptr, "SHELL"), CProjectileMgr::kRefused);
        const TProjectile& p = *Manager().Projectiles().back();
        EXPECT_EQ(p.shot.to[0], 5000.0f) << c.what << ": no scatter";
        EXPECT_EQ(p.shot.to[1], 5000.0f) << c.what;
        // 5000 m at 100 m/s take 50 s, and one more second covers the tick rounding. The
        // projectile is gone afterwards, so p must not be read below this line.
        RunUntil(world->gameTime + 51.0f);
        EXPECT_TRUE(Manager().Projectiles().empty()) << c.what;
        EXPECT_EQ(ShotsTaken(enemyNear) - before[0], c.enemyNear) << c.what;
        EXPECT_EQ(ShotsTaken(friendNear) - before[1], c.friendNear) << c.what;
        EXPECT_EQ(ShotsTaken(enemyFar) - before[2], c.enemyFar) << c.what;
    }
}

TEST_F(Projectiles, AnAimedShotHitsItsTargetOnTheTickItsFlightEnds)
{
    CEnt& target = Make(1000.0f, 0.0f, SIDE_AXIS);
    const TShotDesc shot = Shot(kGun155, static_cast<uint32_t>(target.Id()), 0.0f, 0.0f, 1000.0f, 0.0f);
    Manager().Fire(shot, nullptr, "SHELL");
    const TProjectile& p = *Manager().Projectiles().front();
    // Copied because the projectile, and p with it, disappears on impact while the duration is
    // still needed.
    const float duration = p.duration;
    RunUntil(duration * 0.5f);
    ASSERT_EQ(Manager().Projectiles().size(), 1u);
    EXPECT_GT(p.pos.z, 0.0f) << "the arc climbs";
    // Game time can stand in for flight time because the shot was fired at time 0 from x = 0.
    EXPECT_NEAR(p.pos.x, p.dx * world->gameTime / duration, 0.01f);
    // The count is checked before each tick, so an early hit would be caught in the step after it
    // happened.
    while (!Manager().Projectiles().empty())
    {
        EXPECT_EQ(ShotsTaken(target), 0) << "in flight at " << world->gameTime;
        Tick();
    }
    EXPECT_EQ(ShotsTaken(target), 1);
    EXPECT_GE(world->gameTime, duration - 0.0001f);
    EXPECT_LT(world->gameTime - 0.05f, duration) << "on the first tick at or after its flight time";
    // A target gone by then receives nothing; the projectile goes all the same.
    Manager().Fire(shot, nullptr, "SHELL");
    // The unit leaves the grid before the next line destroys it, so the grid keeps no entry for a
    // dead entity. From then on target refers to nothing.
    world->logicGrid->RemoveEntity(target);
    world->entities.clear();
    RunUntil(world->gameTime + duration + 1.0f);
    EXPECT_TRUE(Manager().Projectiles().empty());
}

TEST_F(Projectiles, ShotsThatCannotFlyHitOnTheNextTickAtTheirAimPoint)
{
    CEnt& target = Make(1000.0f, 0.0f, SIDE_AXIS);
    struct TCase
    {
        const char* type;
        float fromX;
    };
    // Four ways to have no flight: an instant type, a speed of zero, a negative speed, and a shell
    // whose muzzle is already at the target, which leaves no distance to cover.
    for (const TCase& c :
         {TCase{"BULLET", 0.0f}, TCase{"STUCK", 0.0f}, TCase{"BACKWARD", 0.0f}, TCase{"SHELL", 1000.0f}})
    {
        const int32_t before = ShotsTaken(target);
        const TShotDesc shot = Shot(kGun155, static_cast<uint32_t>(target.Id()), c.fromX, 0.0f, 1000.0f, 0.0f);
        ASSERT_NE(Manager().Fire(shot, nullptr, c.type), CProjectileMgr::kRefused) << c.type;
        // Read before the Tick below, which strikes and removes the projectile.
        const TProjectile& p = *Manager().Projectiles().back();
        EXPECT_FALSE(p.Flies()) << c.type;
        EXPECT_EQ(p.duration, 0.0f) << c.type;
        EXPECT_EQ(p.vz, 0.0f) << c.type;
        EXPECT_EQ(p.shot.to[0], 1000.0f) << c.type << ": no aim moves a shot that does not fly";
        Tick();
        EXPECT_TRUE(Manager().Projectiles().empty()) << c.type;
        EXPECT_EQ(ShotsTaken(target) - before, 1) << c.type;
    }
}

TEST_F(Projectiles, AShotRepeatedInTheSameTickShowsNoEffectsButStillHits)
{
    CEnt& target = Make(1000.0f, 0.0f, SIDE_AXIS);
    const TShotDesc shot = Shot(kGun155, static_cast<uint32_t>(target.Id()), 0.0f, 0.0f, 1000.0f, 0.0f);
    TShotDesc elsewhere = shot;
    // A millimetre is far outside the tolerance of 1e-5, so this counts as another shot, while the
    // 1e-6 of nearly does not.
    elsewhere.to[1] = 0.001f;
    TShotDesc nearly = shot;
    nearly.from[0] = 0.000001f;
    struct TCase
    {
        const char* what;
        const TShotDesc* shot;
        const char* type;
        uint32_t tick;
        uint8_t shows;
    };
    // The manager remembers one shot, not a list. After the SHELL has taken the record, the BULLET
    // that was shown at first counts as new and shows again. Type, aim point and tick must all
    // match the record for a shot to be taken as a repeat.
    const TCase cases[] = {
        {"the first shot", &shot, "BULLET", 5, 1},
        {"the same shot again", &shot, "BULLET", 5, 0},
        {"within 1e-5 of it", &nearly, "BULLET", 5, 0},
        {"another type", &shot, "SHELL", 5, 1},
        {"the first type again: the record moved on", &shot, "BULLET", 5, 1},
        {"another aim point", &elsewhere, "BULLET", 5, 1},
        {"the same shot on the next tick", &elsewhere, "BULLET", 6, 1},
    };
    for (const TCase& c : cases)
    {
        // Set by hand so that several shots share a tick without the world moving in between.
        world->tick = c.tick;
        Manager().Fire(*c.shot, nullptr, c.type);
        EXPECT_EQ(Manager().Projectiles().back()->showEffects, c.shows) << c.what;
    }
    // Long enough for the one SHELL, which needs 10 s; the six bullets strike on the first tick.
    RunUntil(30.0f);
    EXPECT_EQ(ShotsTaken(target), 7) << "every shot hits";
}

namespace
{
// Floating point fields are compared exactly as well, since saving must return the same values and
// not merely close ones.
void ExpectSameShot(const TShotDesc& a, const TShotDesc& b)
{
    EXPECT_EQ(a.weapon, b.weapon);
    EXPECT_EQ(a.effectiveness, b.effectiveness);
    EXPECT_EQ(a.strength, b.strength);
    EXPECT_EQ(a.shooterId, b.shooterId);
    EXPECT_EQ(a.targetId, b.targetId);
    EXPECT_EQ(a.firstShot, b.firstShot);
    EXPECT_EQ(a.side, b.side);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(a.from[i], b.from[i]);
        EXPECT_EQ(a.to[i], b.to[i]);
    }
    EXPECT_EQ(a.mode, b.mode);
}
} // namespace

TEST_F(Projectiles, TheSavedSectionKeepsTheFlightsAndDropsThoseWithoutTheirType)
{
    CEnt& target = Make(3000.0f, 0.0f, SIDE_AXIS);
    // The same text as SHELL under another name, so the projectile is lost only because its file
    // is missing later.
    WriteType("GONE", kShell);
    const uint32_t id = static_cast<uint32_t>(target.Id());
    Manager().Fire(Shot(kGun155, id, 0.0f, 0.0f, 3000.0f, 0.0f), nullptr, "SHELL");
    Manager().Fire(Shot(kGun155, id, 0.0f, 500.0f, 3000.0f, 0.0f), nullptr, "GONE");
    // Gives several fields unusual values so that one dropped from the saved section would show up
    // in the comparison.
    TShotDesc area = Shot(kGun155, TShotDesc::kAreaTarget, 100.0f, 0.0f, 3000.0f, 1000.0f);
    area.firstShot = 1;
    area.mode = 4;
    area.effectiveness = 0.5f;
    Manager().Fire(area, nullptr, "SHELL");
    // Saves in mid-flight, with positions and heights that differ from those at the launch.
    RunUntil(1.0f);
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("P.DAT", nullptr, 0), 0);
        Manager().Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    // Types are saved by name and read again from their files on loading, so removing the file
    // makes the projectile with id 1 impossible to restore.
    std::filesystem::remove(folder.Path() + "/" + kProjectileFolder + "PROJ_GONE.DTB");
    CProjectileMgr loaded;
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("P.DAT"), 0);
    loaded.Load(in);
    // A type that cannot be found drops its projectile but is no stream error; the one saved after
    // it still loads.
    EXPECT_FALSE(in.Failed());
    ASSERT_EQ(loaded.Infos().size(), 1u) << "GONE has no file to read again";
    // The counter is restored as it was, not counted from the two survivors, so id 1 is not handed
    // out a second time.
    EXPECT_EQ(loaded.NextId(), 3u);
    ASSERT_EQ(loaded.Projectiles().size(), 2u);
    auto original = Manager().Projectiles().begin();
    for (const std::unique_ptr<TProjectile>& p : loaded.Projectiles())
    {
        // Steps over the GONE shot in the original list. This pairing works because loading keeps
        // the order of the saved projectiles.
        if ((*original)->id == 1)
            ++original;
        const TProjectile& q = **original++;
        EXPECT_EQ(p->id, q.id);
        // The loaded projectile must point into the new manager's own types, not at those of the
        // manager that saved it.
        EXPECT_EQ(p->info, loaded.FindProjInfo(MakeNameKey("SHELL")));
        ExpectSameShot(p->shot, q.shot);
        EXPECT_EQ(p->pos.x, q.pos.x);
        EXPECT_EQ(p->pos.z, q.pos.z);
        EXPECT_EQ(p->dx, q.dx);
        EXPECT_EQ(p->dy, q.dy);
        EXPECT_EQ(p->notifyId, q.notifyId);
        EXPECT_EQ(p->fireTime, q.fireTime);
        EXPECT_EQ(p->duration, q.duration);
        EXPECT_EQ(p->vz, q.vz);
        EXPECT_EQ(p->showEffects, 0) << "a loaded projectile shows nothing";
    }
    // The loaded flights go on and hit as before.
    world->projectiles = std::make_unique<CProjectileMgr>();
    CSaveStream again;
    ASSERT_EQ(again.OpenRead("P.DAT"), 0);
    world->projectiles->Load(again);
    // The old rules refer to the manager that the assignment above destroyed, so they are renewed
    // before the next tick.
    world->shotRules = std::make_unique<CWorldShotRules>(*world->projectiles);
    RunUntil(40.0f);
    EXPECT_TRUE(world->projectiles->Projectiles().empty());
    // The area shell comes down at (3000, 1000), 1000 m from the target and well outside its 300 m
    // blast.
    EXPECT_EQ(ShotsTaken(target), 1) << "the aimed shell; the area shell fell among no enemy";
}

TEST_F(Projectiles, ADamagedSectionFailsTheStreamAndKeepsNoHalfProjectile)
{
    CEnt& target = Make(3000.0f, 0.0f, SIDE_AXIS);
    Manager().Fire(Shot(kGun155, static_cast<uint32_t>(target.Id()), 0.0f, 0.0f, 3000.0f, 0.0f), nullptr, "SHELL");
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("P.DAT", nullptr, 0), 0);
        Manager().Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    const std::string path = folder.Path() + "/SAVED_GAMES/P.DAT";
    const uintmax_t size = std::filesystem::file_size(path);
    // Cuts the end off the only projectile's data. OpenRead still succeeds, so the damage has to
    // be noticed while the section is read, and the incomplete projectile must not enter the list.
    std::filesystem::resize_file(path, size - 20);
    CProjectileMgr loaded;
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("P.DAT"), 0);
    loaded.Load(in);
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(loaded.Projectiles().empty());
}

TEST_F(Projectiles, FloatingNumbersTakeAFreeSlotRiseJitterAndEnd)
{
    // The floating numbers run on the real clock, so this test moves that clock by hand and never
    // ticks the world.
    g_worldClock.realSeconds = 10.0f;
    Manager().AddFloatingText({0.0f, 0.0f, 100.0f}, -12, 0);
    Manager().AddFloatingText({0.0f, 0.0f, 100.0f}, -3, 3);
    ASSERT_EQ(Manager().FloatingTexts().size(), 2u);
    EXPECT_EQ(Manager().TextsInUse(), 2u);
    // Taken after both additions, since adding an entry may move the ones already in the list.
    const TFloatingText& first = Manager().FloatingTexts()[0];
    EXPECT_EQ(first.active, 1);
    EXPECT_EQ(first.start, 10.0f);
    // The life is a random share, from 0.3 up to 1, of 2.5 s: between 0.75 s and 2.5 s. The rise
    // is drawn the same way, between 6.6 and 22.
    EXPECT_GE(first.end, 10.0f + 0.3f * 2.5f);
    EXPECT_LE(first.end, 10.0f + 2.5f);
    EXPECT_LE(first.fade, first.end - first.start);
    EXPECT_GE(first.rise, 0.3f * 22.0f);
    EXPECT_LE(first.rise, 22.0f);
    EXPECT_GE(first.shadowX, -2);
    EXPECT_LE(first.shadowX, 0);
    EXPECT_EQ(first.shadowY, -1);
    EXPECT_LE(std::fabs(first.worldPos.x), 100.0f) << "spread sideways by at most 100";
    const int32_t shadow = first.shadowX;
    // Just past one jitter step of 0.3 s and still before the earliest possible end at 10.75, so
    // both numbers must be alive.
    g_worldClock.realSeconds = 10.31f;
    Manager().UpdateFloatingTexts();
    EXPECT_EQ(first.shadowX, shadow + 1) << "the shadow jitters every 0.3 s";
    EXPECT_EQ(Manager().TextsInUse(), 2u);
    // Past the latest possible end at 12.5, whatever lives were drawn.
    g_worldClock.realSeconds = 20.0f;
    Manager().UpdateFloatingTexts();
    EXPECT_EQ(first.active, 0);
    EXPECT_EQ(Manager().TextsInUse(), 0u);
    Manager().AddFloatingText({0.0f, 0.0f, 100.0f}, -1, 1);
    EXPECT_EQ(Manager().FloatingTexts().size(), 2u) << "an ended slot is used again";
    EXPECT_EQ(Manager().TextsInUse(), 1u);
}

TEST(FloatingTextColour, BlendsEveryChannel)
{
    EXPECT_EQ(BlendColor(0xC8FF5537u, 0xC8C81C19u, 1.0f), 0xC8FF5537u);
    EXPECT_EQ(BlendColor(0xC8FF5537u, 0xC8C81C19u, 0.0f), 0xC8C81C19u);
    // Alpha is blended like the colours, and halves are cut off: FF with 00 gives 127.5 and so 7F,
    // and 64 with 00 gives 32.
    EXPECT_EQ(BlendColor(0xFF000000u, 0x00FF0064u, 0.5f), 0x7F7F0032u);
}

namespace
{
// The strength that makes the casualties exactly `c` on the fixture's unit at no distance:
// every other factor is 1 but the base of 6.25 and the constant 2.7.
float StrengthFor(float c)
{
    // Dividing and multiplying back can miss c by a rounding step, so the loops move the strength
    // one float at a time. The first brings the product up to at least c, the second brings it
    // down to c or the nearest value below. This matters for the case of 0.001, which lies right
    // on the limit under which there are no casualties.
    float s = c / 6.25f / 2.7f;
    while (s * 6.25f * 2.7f < c)
        s = std::nextafter(s, 1.0f);
    while (s * 6.25f * 2.7f > c)
        s = std::nextafter(s, 0.0f);
    return s;
}
} // namespace

TEST_F(Projectiles, CasualtiesAreRoundedUpAtRandomByTheirFraction)
{
    // These two units only use up ids 0 and 1, because the draws in the table hold for a target
    // with id 2.
    Make(0.0f, 0.0f, SIDE_ALLIES);
    Make(0.0f, 0.0f, SIDE_ALLIES);
    CEnt& target = Make(2000.0f, 1000.0f, SIDE_AXIS);
    ASSERT_EQ(target.Id(), 2) << "the table's seeds take the target's id as 2";
    struct TCase
    {
        uint32_t tick;
        uint32_t mode;
        float c;
        float expected;
    };
    // The fraction is the chance of one more casualty, and that one is added without removing the
    // fraction. With tick 7 and mode 2 the draw is 979 / 32767, about 0.03: below 0.25, so 3.25
    // becomes 4.25, but not below 0.001, so 0.001 stays as it is.
    const TCase cases[] = {
        {7, 2, 0.001f, 0.001f},   // kept; the draw 979 / 32767 is not below 0.001
        {172, 2, 0.001f, 1.001f}, // the draw 24 / 32767 is below 0.001
        {7, 2, 0.000999f, 0.0f},  // below 0.001: nothing, and nothing drawn
        {7, 2, 3.25f, 4.25f},     // the draw 979 / 32767 is below 0.25
        {19, 3, 3.25f, 3.25f},    // the draw 8587 / 32767 is not
        {12345, 1, 3.25f, 3.25f}, // the draw 19187 / 32767 is not
    };
    for (const TCase& c : cases)
    {
        world->tick = c.tick;
        TShotDesc shot = Shot(kRifle, 2, 2000.0f, 1000.0f, 2000.0f, 1000.0f);
        shot.mode = c.mode;
        shot.effectiveness = 0.4f;
        shot.strength = StrengthFor(c.c);
        const float casualties = ComputeShotCasualties(shot, target);
        EXPECT_FLOAT_EQ(casualties, c.expected) << "tick " << c.tick << " mode " << c.mode << " C " << c.c;
        // For tick 7 and mode 2 this is (15 x 2 + 2) x 9 = 288. A draw would move the state on, so
        // finding the seed itself proves that the generator was seeded and not used.
        const uint32_t seed = ((2u * c.tick + 1u) * c.mode + 2u) * (c.mode + c.tick);
        if (c.expected == 0.0f)
            EXPECT_EQ(SimRandom().State(), seed) << "no number drawn";
    }
}

TEST_F(Projectiles, CasualtiesFollowDistanceHeightArmourFortressAndOwner)
{
    CEnt& target = Make(2000.0f, 1000.0f, SIDE_AXIS);
    CGE_Battalion& unit = Unit(target);
    world->tick = 1;
    TMiscParams& misc = g_dataTables.misc;
    // The factors differ from 1, so that one which is left out, or applied in the wrong case,
    // changes the result.
    misc.firstShotFactor = 2.0f;
    misc.heightDiffFactor = 0.5f;
    misc.artilleryMovementModifier = 0.5f;
    g_dataTables.weapons[kGun155].armourEfficiency = 0.25f;
    g_dataTables.weaponModifiers[kGun155][2] = 0.5f;
    struct TCase
    {
        const char* what;
        float fromX, fromZ;
        uint8_t firstShot, armoured, ai, moving;
        float protection, fortress, own;
        float c; // before the random rounding
    };
    // The base is 1000 / (d + 1000) x (1 - protection) x 0.5 x 0.25 x 50 = 6.25 at no distance.
    const TCase cases[] = {
        {"at no distance", 2000.0f, 0.0f, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 6.25f * 2.7f},
        {"1000 m away", 1000.0f, 0.0f, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 3.125f * 2.7f},
        {"from 50 m higher at 25 m", 1975.0f, 50.0f, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
         6.25f * 1000.0f / 1025.0f * 1.5f * 2.7f},
        {"a first shot", 2000.0f, 0.0f, 1, 0, 0, 0, 0.0f, 0.0f, 0.0f, 12.5f * 2.7f},
        {"on armour", 2000.0f, 0.0f, 0, 1, 0, 0, 0.0f, 0.0f, 0.0f, 6.25f * 0.25f * 2.7f},
        {"on the computer's unit", 2000.0f, 0.0f, 0, 0, 1, 0, 0.0f, 0.0f, 0.0f, 0.75f * 6.25f * 2.7f},
        {"on a moving unit", 2000.0f, 0.0f, 0, 0, 0, 1, 0.0f, 0.0f, 0.0f, 0.5f * 6.25f * 2.7f},
        {"behind protection", 2000.0f, 0.0f, 0, 0, 0, 0, 0.6f, 0.0f, 0.0f, 0.4f * 6.25f * 2.7f},
        {"in a fortress", 2000.0f, 0.0f, 0, 0, 0, 0, 0.0f, 0.3f, 0.0f, 0.5f * 6.25f * 2.7f},
        {"in its own works", 2000.0f, 0.0f, 0, 0, 0, 0, 0.2f, 0.0f, 0.2f, 0.8f * 0.5f * 6.25f * 2.7f},
    };
    target.motor = std::make_unique<CMotor>();
    for (const TCase& c : cases)
    {
        // All of these are set again for each case, so nothing carries over from the row before.
        g_dataTables.arms[kInfantry].armoured = c.armoured != 0;
        unit.aiControlled = c.ai;
        unit.protection = c.protection;
        unit.fortressValue = c.fortress;
        unit.ownProtection = c.own;
        target.motor->state = c.moving ? MOTOR_WALK : MOTOR_IDLE;
        TShotDesc shot = Shot(kGun155, 0, c.fromX, 1000.0f, 2000.0f, 1000.0f);
        shot.from[2] = c.fromZ;
        shot.firstShot = c.firstShot;
        shot.effectiveness = 0.4f;
        const float casualties = ComputeShotCasualties(shot, target);
        // The rounding adds either nothing or 1, so 16.875 may come out as 16.875 or 17.875. The
        // bounds allow for both, and the comparison of the fractions rules out anything between
        // them.
        EXPECT_GE(casualties, c.c * 0.9999f) << c.what;
        EXPECT_LE(casualties, c.c * 1.0001f + 1.0f) << c.what;
        EXPECT_NEAR(std::fmod(casualties, 1.0f), std::fmod(c.c, 1.0f), 0.001f) << c.what;
    }
}

TEST_F(Projectiles, SomeTargetsTakeNoCasualties)
{
    CEnt& target = Make(2000.0f, 1000.0f, SIDE_AXIS);
    TShotDesc shot = Shot(kGun155, 0, 2000.0f, 1000.0f, 2000.0f, 1000.0f);
    shot.effectiveness = 0.4f;
    // Shows first that this shot does harm, so the zeros below can only come from what is changed
    // afterwards.
    ASSERT_GT(ComputeShotCasualties(shot, target), 0.0f);
    g_dataTables.arms[kInfantry].resistance = 0.0f;
    EXPECT_EQ(ComputeShotCasualties(shot, target), 0.0f) << "an arm without resistance";
    g_dataTables.arms[kInfantry].resistance = 2.0f;
    shot.weapon = 40;
    EXPECT_EQ(ComputeShotCasualties(shot, target), 0.0f) << "a weapon outside the table";
    shot.weapon = 11;
    // The fixture gives a power only to rows 0 and 7, so this weapon needs its own.
    g_dataTables.weapons[11].power = 2.0f;
    Unit(target).armIndex = 0;
    const float bombOnGuns = ComputeShotCasualties(shot, target);
    Unit(target).armIndex = kInfantry;
    const float bomb = ComputeShotCasualties(shot, target);
    // Each result may carry a random extra casualty, so the two are compared as whole numbers with
    // a margin of one.
    EXPECT_NEAR(std::floor(bombOnGuns), std::floor(bomb * 0.05f), 1.0f) << "a bomb barely touches the guns";
    CEnt plain;
    EXPECT_EQ(ComputeShotCasualties(shot, plain), 0.0f) << "not a battalion";
}

namespace
{
class ShippedProjectiles : public TestSupport::CShippedDataTest
{
};

// The NAME of every sound in the shipped GlobalSounds.DTB.
std::vector<std::string> ShippedSoundNames()
{
    // Returns an empty list if the file cannot be opened; the caller asserts that it is not empty,
    // so a missing file is not mistaken for missing sounds.
    std::vector<std::string> names;
    CDtbReader reader;
    if (OpenDtbFile(reader, "DATA/SOUND/GlobalSounds.DTB", false, false) != 0)
        return names;
    const TDtbNode* root = reader.Root();
    for (uint32_t i = 0; root && i < root->childCount; ++i)
        if (const char* name = FindDtbStringOpt(root->Child(i), "NAME", nullptr, nullptr))
            names.push_back(name);
    return names;
}
} // namespace

TEST_F(ShippedProjectiles, EveryWeaponsProjectileLoadsAndShowsParticlesAndSoundsThatExist)
{
    // The projectile names of the weapon rows of the unit tables (their seventh value).
    CDtbReader tables;
    ASSERT_EQ(OpenDtbFile(tables, kUnitParamsPath, false, false), 0);
    const TDtbNode* weapons = FindDtbChild(tables.Root(), "WEAPON_PARAMS", nullptr, false);
    ASSERT_NE(weapons, nullptr);
    ASSERT_EQ(weapons->childCount, static_cast<uint32_t>(kWeaponCount));
    const std::vector<std::string> sounds = ShippedSoundNames();
    ASSERT_FALSE(sounds.empty());
    CProjectileMgr manager;
    for (uint32_t row = 0; row < weapons->childCount; ++row)
    {
        // List positions count from 0, so index 6 is the seventh value of the row.
        const char* projectile = GetDtbListItemString(6, weapons->Child(row), nullptr);
        ASSERT_NE(projectile, nullptr) << row;
        const std::string name = projectile;
        const TProjInfo* info = manager.LoadProjInfo(MakeNameKey(projectile));
        ASSERT_NE(info, nullptr) << name;
        // Bullets and blasts strike at once; shells, the rocket and the grenade fly an arc.
        const bool flies = name.rfind("SHELL_", 0) == 0 || name == "ROCKET_AT" || name == "GRENADE";
        EXPECT_EQ(info->instant, flies ? 0 : 1) << name;
        if (flies)
        {
            EXPECT_FLOAT_EQ(info->grav, 9.81f) << name;
            // The limit of 500 m/s is for shells only; the rocket and the grenade are slower and
            // need just more than 20.
            EXPECT_GT(info->speed, name.rfind("SHELL_", 0) == 0 ? 500.0f : 20.0f) << name;
        }
        const TScriptFX& fx = *info->fx;
        EXPECT_FALSE(fx.endParticles.IsEmpty()) << name << ": a burst where it strikes";
        // Only the burst at the end is required. The other slots may be empty, but one that is
        // filled must name a system that has its file.
        for (const TNameKey* psys : {&fx.startParticles, &fx.startSecond, &fx.travelParticles, &fx.endParticles,
                                     &fx.endSecond, &fx.postParticles, &fx.postSecond})
            if (!psys->IsEmpty())
                EXPECT_TRUE(DataFileExists("DATA/SCRIPTS/PARTICLES/", "PSYS_" + NameKeyText(*psys) + ".DTB", true))
                    << name << ": " << psys->text;
        // The file is opened again because the name of the sound is taken from its text, not from
        // the loaded type.
        CDtbReader reader;
        const std::string path = std::string(kProjectileFolder) + "PROJ_" + name + ".DTB";
        ASSERT_EQ(OpenDtbFile(reader, path.c_str(), false, false), 0) << path;
        const TDtbNode* end = FindDtbChild(FindDtbChild(reader.Root(), "FX", nullptr, false), "END", nullptr, false);
        if (const char* sound = FindDtbStringOpt(end, "SOUND", nullptr, nullptr))
            EXPECT_NE(std::find(sounds.begin(), sounds.end(), sound), sounds.end()) << name << ": " << sound;
    }
}

TEST_F(Projectiles, TanksAimWithTheBallisticsOfTheWorldsTypes)
{
    // The lookup is a global function pointer that exists while a manager does, which lets code
    // without access to the world ask for a type's arc.
    ASSERT_NE(g_pfnFindProjBallistics, nullptr);
    TProjBallistics found;
    // No shot has named SHELL yet, and its file was written after the manager was made, so the
    // lookup itself has to load the type.
    ASSERT_TRUE(g_pfnFindProjBallistics(MakeNameKey("SHELL"), found));
    EXPECT_EQ(found.speed, 100.0f);
    EXPECT_EQ(found.grav, 10.0f);
    EXPECT_FALSE(g_pfnFindProjBallistics(MakeNameKey("BULLET"), found)) << "an instant type has no arc";
    EXPECT_FALSE(g_pfnFindProjBallistics(MakeNameKey("NOSUCH"), found));
    {
        // A second manager comes and goes while the world's one lives; its end must not take away
        // the lookup that still belongs to the first.
        CProjectileMgr another;
    }
    EXPECT_NE(g_pfnFindProjBallistics, nullptr) << "the world's manager still serves";
    // The shot rules still refer to the manager destroyed here, so the world must not be ticked
    // after this line.
    world->projectiles.reset();
    EXPECT_EQ(g_pfnFindProjBallistics, nullptr);
}

TEST_F(Projectiles, TheFlightModelShowsOnTheArcOnlyForTheShotThatShowsEffects)
{
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    TestSupport::InitMapCamera(camera, setup, 100000.0f);
    CGRWorld graphics(device, camera, setup);
    ASSERT_EQ(graphics.Init(), 0);
    WriteType("ROUND", "[ .PROJECTILE { .GRAV 10 .SPEED 100 } .FX { .WHILE { .MODEL3D \"SHELLMODEL\" } } ]");
    CEnt& target = Make(1000.0f, 0.0f, SIDE_AXIS);
    const TShotDesc shot = Shot(kGun155, static_cast<uint32_t>(target.Id()), 0.0f, 0.0f, 1000.0f, 0.0f);
    Manager().Fire(shot, nullptr, "ROUND");
    // The same shot in the same tick counts as a repeat: it flies and hits, but gets no model.
    Manager().Fire(shot, nullptr, "ROUND");
    const TProjectile& shown = *Manager().Projectiles().front();
    const TProjectile& repeated = *Manager().Projectiles().back();
    auto* model = dynamic_cast<CVI_Obj3D*>(shown.flightModel.Get());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(repeated.flightModel.Get(), nullptr) << "a repeated shot shows nothing";
    EXPECT_EQ(model->visible, 0) << "hidden until it moves";
    EXPECT_FLOAT_EQ(model->scale, CProjectileMgr::kFlightModelScale);
    RunUntil(1.0f);
    EXPECT_EQ(model->visible, 1);
    EXPECT_FLOAT_EQ(model->position.x, shown.pos.x);
    // Model and projectile are compared in mid-flight; once the next run lands the shell, shown
    // refers to nothing.
    EXPECT_FLOAT_EQ(model->position.z, shown.pos.z);
    EXPECT_GT(model->position.z, 0.0f) << "on the arc";
    RunUntil(30.0f);
    EXPECT_TRUE(Manager().Projectiles().empty());
    // Landing only marks the model as dead, so the pointer can still be read here. The Update
    // below is what deletes it, so this check has to come before it.
    EXPECT_EQ(model->dead, 1) << "killed when the shell lands; the graphic world deletes it";
    graphics.Update();
}

// How long fights last with the shipped unit tables: for every arm against every arm, one full
// battalion fires at another that stands in the open, in a town, held or fortified, from the
// distance at which an attack stops (the attacker's reach against that target, a battery no
// farther than 5 km), and the table gives the game minutes until the target breaks (its
// effectiveness below the flight threshold) or is destroyed. The shots are the game's own: the
// battalion game entities of the shipped arms take each shot through TakeFire and the world's
// casualty rules, and recover between shots by their own tick. The bounds are the ones written
// beside the tables in UnitParams.DTB.
#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BattalionFire.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/FortressList.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/ProjectileMgr.h"
#include "Game/ShotRules.h"
#include "ShippedTablesFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kArtillery = 0;
constexpr int32_t kMotoArtillery = 11;
constexpr int32_t kGarrison = 12;
// The activity of a unit that fights back (its effectiveness recovers at a quarter of the rate).
constexpr int32_t kFighting = 1;
// A battery shells from no farther than this.
constexpr float kBatteryDistance = 5000.0f;
// The longest fight a duel plays, in game seconds; a target that stands that long never breaks.
constexpr int32_t kLongestFight = 6 * 3600;
constexpr float kNever = 1.0e9f;
// The bounds written beside the unit tables: no fight breaks a full battalion in the open in less
// than a quarter of an hour; a battalion against one of its own arm breaks in tens of minutes; an
// hour of one battery's fire leaves a battalion in the open well over a third of its men.
constexpr float kFewestMinutes = 15.0f;
constexpr float kLikeForLikeMinutes[2] = {20.0f, 90.0f};
constexpr float kMenLeftAfterAnHoursShelling = 0.4f;
// A hold's cover and a town's are near each other: the draws of the shots may turn them over by
// this much.
constexpr float kDrawsTolerance = 0.95f;

// The casualty rules of the running game, without the floating numbers.
class CCasualtyRules final : public CShotRules
{
public:
    float ComputeShotCasualties(const CEnt& target, const TShotDesc& shot) const override
    {
        return ::ComputeShotCasualties(shot, target);
    }
    void ShowLossMarker(const TLossMarker&) override {}
};

// The target's brain: it fights back, and notes when it breaks.
class CFightingBrain final : public IBattalionBrainLink
{
public:
    bool IsResting() const override { return false; }
    int32_t ActivityValue() const override { return kFighting; }
    void RecordAttack(uint32_t, float, float) override {}
    void Flee() override { broken = true; }

    bool broken = false;
};

enum ESituation : int32_t
{
    OPEN,
    TOWN,
    HELD,
    FORTIFIED,
    SITUATIONS
};
constexpr const char* kSituationNames[SITUATIONS] = {"open", "town", "held", "fortified"};

// What a duel came to: the minutes until the target broke (kNever for none within the longest
// fight) and the share of its men left after an hour of fire.
struct TDuel
{
    float minutes = kNever;
    float menAfterHour = 1.0f;
    float menAtBreak = 1.0f;
};

// Whether the fight `covered` lasts longer than `bare` (no shorter than `tolerance` times it);
// a target that never breaks in the open never breaks in cover either.
bool Longer(const TDuel& covered, const TDuel& bare, float tolerance)
{
    if (bare.minutes >= kNever)
        return covered.minutes >= kNever;
    return tolerance < 1.0f ? covered.minutes >= tolerance * bare.minutes : covered.minutes > bare.minutes;
}
} // namespace

class ShippedFightTimes : public ShippedTablesFixture
{
protected:
    void SetUp() override
    {
        ShippedTablesFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_townValue = ShippedZoneOf("Town").value;
        ASSERT_GT(m_townValue, 0.0f);
    }

    // One duel: `shooterArm` fires at a battalion of `targetArm` in `situation` until it breaks
    // or the longest fight is over, one game second a step.
    TDuel Fight(int32_t shooterArm, int32_t targetArm, ESituation situation)
    {
        CGameWorld world(m_setup);
        CGameWorld* previousWorld = g_pGameWorld;
        g_pGameWorld = &world;
        world.logicGrid = std::make_unique<CLogicGrid>();
        world.logicGrid->Init(TRectF{0.0f, 0.0f, 40000.0f, 20000.0f});
        world.fortressZones = std::make_unique<CFortressList>(world.logicGrid.get());
        world.shotRules = std::make_unique<CCasualtyRules>();
        world.gameStep = 1.0f;
        world.gameTime = 1.0f;
        constexpr float kTargetX = 30000.0f;
        if (situation == TOWN)
            world.fortressZones->Add({kTargetX, 10000.0f}, 1000.0f, m_townValue);
        CEnt& target = ShippedBattalion(world, targetArm, kTargetX, SIDE_ALLIES);
        auto& victim = *dynamic_cast<CGE_Battalion*>(target.gameEntity.get());
        CFightingBrain brain;
        victim.SetBrainLink(&brain);
        const THoldFortifyParams& hold = g_dataTables.holdFortify;
        victim.ownProtection = situation == HELD        ? hold.holdFortress
                               : situation == FORTIFIED ? hold.fortifyFortress
                                                        : 0.0f;
        victim.Update();

        // The attacker stops where its weapons first reach the target.
        const TArmParams& arm = g_dataTables.arms[shooterArm];
        CEnt& shooter = ShippedBattalion(world, shooterArm, kTargetX - 1.0f, SIDE_AXIS);
        const auto& gunner = *dynamic_cast<const CGE_Battalion*>(shooter.gameEntity.get());
        const float reach = (victim.arm->armoured ? gunner.antiArmourRange : gunner.maxWeaponRange) + gunner.radius;
        const float distance = std::min(0.95f * reach, kBatteryDistance);
        shooter.position.x = kTargetX - distance;

        TDuel duel;
        std::vector<float> nextShot(static_cast<size_t>(arm.weaponCount), 0.0f);
        float firstShotTime = -CBattalionFire::kFirstShotSeconds;
        for (int32_t second = 1; second <= kLongestFight && !victim.destroyed; ++second)
        {
            world.gameTime = static_cast<float>(second);
            world.tick = static_cast<uint32_t>(second);
            for (int32_t slot = 0; slot < arm.weaponCount; ++slot)
            {
                const TWeaponParams& weapon = *arm.weapons[slot];
                if (weapon.value2 + gunner.radius < distance || static_cast<float>(second) < nextShot[slot])
                    continue;
                nextShot[slot] = static_cast<float>(second) + weapon.cadence;
                if (victim.arm->armoured && !(weapon.armourEfficiency > 0.0f))
                    continue;
                const int32_t shots = CBattalionFire::ShooterCount(gunner.men, gunner.maxMen);
                for (int32_t i = 1; i <= shots && !victim.destroyed; ++i)
                {
                    TShotDesc shot;
                    shot.Init();
                    shot.weapon = weapon.weapon;
                    shot.effectiveness = gunner.effectiveness;
                    shot.strength = 1.0f;
                    shot.shooterId = static_cast<uint32_t>(shooter.Id());
                    shot.targetId = static_cast<uint32_t>(target.Id());
                    shot.firstShot = i == 1 && world.gameTime >= firstShotTime ? 1 : 0;
                    if (i == 1 && shot.firstShot)
                        firstShotTime = world.gameTime + CBattalionFire::kFirstShotSeconds;
                    shot.side = SIDE_AXIS;
                    shot.from[0] = shooter.position.x;
                    shot.from[1] = shooter.position.y;
                    shot.to[0] = target.position.x;
                    shot.to[1] = target.position.y;
                    shot.mode = static_cast<uint32_t>(i);
                    victim.TakeFire(shot);
                }
            }
            victim.Update();
            if (second == 3600)
                duel.menAfterHour = victim.MenShare();
            if (duel.minutes == kNever &&
                (brain.broken || victim.destroyed || victim.effectiveness < g_dataTables.flee.effectivenessToFlee))
            {
                duel.minutes = static_cast<float>(second) / 60.0f;
                duel.menAtBreak = victim.MenShare();
            }
            if (duel.minutes != kNever && second >= 3600)
                break;
        }
        if (victim.destroyed && duel.menAfterHour == 1.0f)
            duel.menAfterHour = 0.0f;
        g_pGameWorld = previousWorld;
        return duel;
    }

    float m_townValue = 0.0f;
};

TEST_F(ShippedFightTimes, EveryArmNeedsTensOfMinutesToBreakAnotherAndCoverLengthensTheFightInOrder)
{
    std::string table = "minutes to break (shooter -> target: open town held fortified; - never within 6 h)\n";
    std::vector<TDuel> duels(static_cast<size_t>(kArmCount * kArmCount * SITUATIONS));
    for (int32_t shooter = 0; shooter < kArmCount; ++shooter)
        for (int32_t target = 0; target < kArmCount; ++target)
        {
            char line[200];
            std::snprintf(line, sizeof line, "%-15s -> %-15s", GetArmName(shooter), GetArmName(target));
            table += line;
            for (int32_t s = 0; s < SITUATIONS; ++s)
            {
                const TDuel duel = Fight(shooter, target, static_cast<ESituation>(s));
                duels[static_cast<size_t>((shooter * kArmCount + target) * SITUATIONS + s)] = duel;
                if (duel.minutes >= kNever)
                    std::snprintf(line, sizeof line, " %7s", "-");
                else
                    std::snprintf(line, sizeof line, " %7.1f", static_cast<double>(duel.minutes));
                table += line;
            }
            const TDuel& open = duels[static_cast<size_t>((shooter * kArmCount + target) * SITUATIONS)];
            std::snprintf(line, sizeof line, "   men after 1 h in the open %3.0f%%, at its break %3.0f%%\n",
                          static_cast<double>(open.menAfterHour * 100.0f),
                          static_cast<double>(open.menAtBreak * 100.0f));
            table += line;
        }
    std::printf("%s", table.c_str());

    const auto duel = [&](int32_t shooter, int32_t target, int32_t situation) -> const TDuel&
    { return duels[static_cast<size_t>((shooter * kArmCount + target) * SITUATIONS + situation)]; };
    for (int32_t shooter = 0; shooter < kArmCount; ++shooter)
        for (int32_t target = 0; target < kArmCount; ++target)
        {
            const std::string pair = std::string(GetArmName(shooter)) + " -> " + GetArmName(target);
            EXPECT_GE(duel(shooter, target, OPEN).minutes, kFewestMinutes) << pair << ": nothing breaks in minutes";
            // Cover lengthens the fight: a town's, then a hold's (no shorter than a town's but
            // for the draws of the shots), then a fortification's.
            EXPECT_TRUE(Longer(duel(shooter, target, TOWN), duel(shooter, target, OPEN), 1.0f)) << pair;
            EXPECT_TRUE(Longer(duel(shooter, target, HELD), duel(shooter, target, TOWN), kDrawsTolerance)) << pair;
            EXPECT_TRUE(Longer(duel(shooter, target, FORTIFIED), duel(shooter, target, HELD), 1.0f)) << pair;
            if (shooter == kArtillery || shooter == kMotoArtillery)
                EXPECT_GT(duel(shooter, target, OPEN).menAfterHour, kMenLeftAfterAnHoursShelling)
                    << pair << ": an hour of one battery's fire";
        }
    // A battalion against one of its own arm (every arm that attacks; garrisons stay put).
    for (int32_t arm = 0; arm < kArmCount; ++arm)
        if (arm != kGarrison)
        {
            EXPECT_GE(duel(arm, arm, OPEN).minutes, kLikeForLikeMinutes[0]) << GetArmName(arm);
            EXPECT_LE(duel(arm, arm, OPEN).minutes, kLikeForLikeMinutes[1]) << GetArmName(arm);
        }
}

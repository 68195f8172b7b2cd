// What the battalion brain shows through its unit's looks: the status model of a held or
// fortified unit every tick, the fire animation of a firing unit once a tick, the turret aim of a
// tank (the other arms turn to face), the style value of the first representation by formation,
// an explorer's sighting handed to the looks of a unit that may be shown, and the models of a
// falling unit hung at its pieces again after a load. Units are the representation tests'
// battalions with a battalion brain, in a world with a projectile manager and hand-set arms.
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/ProjectileMgr.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ReprTest::ReprStage;

constexpr int32_t kInfantry = 3;
constexpr int32_t kTank = 6;
constexpr int32_t kRifle = 7;
constexpr float kNow = 5000.0f;

// A unit's looks: a group of soldiers (or tanks) and a status model of every status.
constexpr const char* kStatusModel = ".STATUS_MODEL { .OK { .ASPECT \"PENNANT\" } .FORTIFIED { .ASPECT \"SANDBAGS\" } "
                                     ".HOLD { .ASPECT \"FOXHOLES\" } }";

class BrainLooks : public ReprStage
{
protected:
    void SetUp() override
    {
        ReprStage::SetUp();
        TWeaponParams& rifle = g_dataTables.weapons[kRifle];
        rifle.weapon = kRifle;
        rifle.value2 = 1000.0f;
        rifle.armourEfficiency = 1.0f;
        rifle.cadence = 10.0f;
        rifle.textKey = MakeNameKey("RIFLE");
        for (int32_t arm : {kInfantry, kTank})
        {
            TArmParams& a = g_dataTables.arms[arm];
            a.arm = static_cast<uint32_t>(arm);
            a.strength = 400;
            a.weaponCount = 1;
            a.weapons[0] = &rifle;
            a.visionRadius = 2500.0f;
        }
        g_dataTables.misc.effectivenessToDontShoot = 0.1f;
        g_dataTables.misc.valFactorDistance = 1.0f;
        g_dataTables.misc.valFactorSpecifiedObjetive = 1.0f;
        g_dataTables.misc.valFactorApVsArmour = 1.0f;
        g_dataTables.misc.idleTimeToHold = 100000.0f;
        m_folder.Write("DATA/SCRIPTS/PROJECTILES/PROJ_RIFLE.DTB",
                       "[\r\n    .PROJECTILE { .INSTANT YES }\r\n    .FX { }\r\n]\r\n");
        m_world->projectiles = std::make_unique<CProjectileMgr>();
        m_world->gameTime = kNow;
        m_world->gameStep = 1.0f;
    }
    void TearDown() override
    {
        ReprStage::TearDown();
        CDataTables::Release();
    }

    // A player's battalion of an arm shown by `block`, spotted, with its battalion brain.
    CEnt* Unit(const std::string& block, int32_t side, float x, float y, const char* arm = "Infantry")
    {
        CEnt* entity = Shown(block, side, x, y, arm);
        EXPECT_NE(entity, nullptr);
        if (!entity)
            return nullptr;
        entity->gameEntity->SetFaction(side);
        entity->gameEntity->aiControlled = 0;
        entity->gameEntity->radius = 0.0f;
        entity->gameEntity->unspotted = 0;
        m_world->logicGrid->UpdateEntity(*entity);
        if (!dynamic_cast<CBR_Battalion*>(entity->brain.get()))
        {
            entity->brain = std::make_unique<CBR_Battalion>();
            entity->brain->Attach(entity, 0);
        }
        return entity;
    }
    static CBR_Battalion& Brain(CEnt& entity) { return *dynamic_cast<CBR_Battalion*>(entity.brain.get()); }
    // The next world tick for the brain: one game second later.
    void Tick(CEnt& entity)
    {
        m_world->gameTime += 1.0f;
        Brain(entity).Update();
    }
    // Every model of the group learns FIRE besides IDLE, WALK, ATTACK and DEAD.
    static void GiveFire(CRepr_3DGroup& group)
    {
        GiveAnimations(group);
        for (int32_t i = 0; i < group.ModelCount(); ++i)
        {
            TAnimSlot slot;
            slot.name = MakeNameKey("FIRE");
            slot.frameCount = 10;
            slot.msPerFrame = 40;
            group.Member(i).model.Visual()->animCtrl->slots.push_back(slot);
        }
    }
    static std::string Playing(const CRepr_3DGroup& group, int32_t model)
    {
        const TAnimSlot* slot = group.Member(model).model.Visual()->animCtrl->CurrentSlot();
        return slot ? slot->name.text : "";
    }
};

// Every tick the status model shows what the unit does: HOLD while held or holding, FORTIFIED
// while fortified or fortifying (fortified wins), none otherwise.
TEST_F(BrainLooks, EveryTickTheStatusModelShowsTheHoldOrFortification)
{
    CEnt* unit = Unit(kStatusModel, SIDE_ALLIES, 1000.0f, 2000.0f);
    ASSERT_NE(unit, nullptr);
    auto* status = SlotAs<CRepr_3DStatusModel>(*unit, RSLOT_STATUS_MODEL);
    ASSERT_NE(status, nullptr);
    CBR_Battalion& brain = Brain(*unit);
    g_dataTables.holdFortify.holdTime = 1000.0f;
    g_dataTables.holdFortify.fortifyTime = 1000.0f;
    struct TCase
    {
        const char* what;
        int32_t holdLevel;
        int32_t state, activity;
        int32_t status;
    } cases[] = {
        {"idle", HOLD_NONE, BST_IDLE, ACT_NONE, CRepr_3DStatusModel::kNoStatus},
        {"holding", HOLD_HELD, BST_HOLDING, ACT_HOLDING, 3},
        {"held and idle", HOLD_HELD, BST_IDLE, ACT_NONE, 3},
        {"fortifying", HOLD_NONE, BST_FORTIFYING, ACT_FORTIFYING, 2},
        {"fortified and idle", HOLD_FORTIFIED, BST_IDLE, ACT_NONE, 2},
        {"fortified and holding", HOLD_FORTIFIED, BST_HOLDING, ACT_HOLDING, 2},
        {"moving", HOLD_NONE, BST_MOVE, ACT_MOVE, CRepr_3DStatusModel::kNoStatus},
    };
    for (const TCase& c : cases)
    {
        brain.state.holdLevel = c.holdLevel;
        brain.state.holdProgress = 0.5f;
        brain.state.lastThreatCheck = m_world->gameTime + 1000.0f; // no enemy to look for
        brain.SetState(c.state, c.activity);
        Tick(*unit);
        EXPECT_EQ(status->CurrentStatus(), c.status) << c.what;
        EXPECT_EQ(status->Visual() != nullptr, c.status != CRepr_3DStatusModel::kNoStatus) << c.what;
    }
}

// A held or fortified unit that marches off leaves its holes behind: the badge goes in the tick
// its motor moves it, and does not come back while it marches.
TEST_F(BrainLooks, AHeldOrFortifiedUnitThatMarchesOffShowsNoBadge)
{
    for (const int32_t level : {HOLD_HELD, HOLD_FORTIFIED})
    {
        CEnt* unit = Unit(kStatusModel, SIDE_ALLIES, 1000.0f + 2000.0f * static_cast<float>(level), 2000.0f);
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(unit->motor, nullptr);
        auto* status = SlotAs<CRepr_3DStatusModel>(*unit, RSLOT_STATUS_MODEL);
        ASSERT_NE(status, nullptr);
        CBR_Battalion& brain = Brain(*unit);
        brain.state.holdLevel = level;
        brain.state.holdProgress = 1.0f;
        brain.state.lastThreatCheck = m_world->gameTime + 1000.0f;
        Tick(*unit);
        ASSERT_NE(status->CurrentStatus(), CRepr_3DStatusModel::kNoStatus);
        brain.SetState(BST_MOVE, ACT_MOVE);
        unit->motor->state = MOTOR_WALK;
        for (int32_t second = 0; second < 3; ++second)
        {
            Tick(*unit);
            EXPECT_EQ(status->CurrentStatus(), CRepr_3DStatusModel::kNoStatus) << level << " at " << second;
            EXPECT_EQ(brain.state.holdLevel, HOLD_NONE);
        }
    }
}

// A unit that fires plays FIRE on its group in every tick it fires, once however many shots it
// fires; a tank aims its turrets at the target and keeps its heading, infantry turns to face.
TEST_F(BrainLooks, AFiringUnitPlaysFireEachTickAndATankAimsWhereInfantryTurns)
{
    for (const char* arm : {"Infantry", "Tank"})
    {
        const bool tank = std::string(arm) == "Tank";
        // Each pair stands far from the other.
        const float x = tank ? 30000.0f : 10000.0f;
        const std::string looks = tank ? ".GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"TANK\" 2 ) ) }"
                                       : ".GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 2 ) ) }";
        CEnt* unit = Unit(looks, SIDE_ALLIES, x, 10000.0f, arm);
        CEnt* enemy = Unit("", SIDE_AXIS, x, 10500.0f);
        ASSERT_NE(unit, nullptr);
        ASSERT_NE(enemy, nullptr);
        unit->reprCtr->UpdateByKind();
        CRepr_3DGroup& group = *unit->reprCtr->Group();
        GiveFire(group);
        CBR_Battalion& brain = Brain(*unit);
        unit->heading = 0.0f;
        brain.state.target = enemy->Id();
        brain.SetState(BST_ATTACK_RANGE, ACT_ATTACK);
        const uint32_t before = m_world->projectiles->shotsBySide[SIDE_ALLIES];

        Tick(*unit);
        ASSERT_EQ(brain.state.state, BST_ATTACK_RANGE) << arm;
        EXPECT_GT(m_world->projectiles->shotsBySide[SIDE_ALLIES] - before, 1u) << arm << ": several shooters";
        EXPECT_EQ(Playing(group, 1), "FIRE") << arm;
        EXPECT_EQ(brain.state.fireAnimStarted, 1);
        if (tank)
        {
            EXPECT_FLOAT_EQ(unit->heading, 0.0f) << "a tank keeps its heading";
            const CVI_Obj3D& model = *group.Member(0).model.Visual();
            const float toward = std::atan2(enemy->position.y - model.position.y, enemy->position.x - model.position.x);
            EXPECT_NEAR(group.Member(0).model.Tank()->turretYaw, toward - model.angles.z, 1e-4f);
        }
        else
            EXPECT_NEAR(unit->heading, 1.5707964f, 1e-4f) << "infantry faces the enemy";

        // The next shot is due only after the weapon's interval: a tick without fire leaves the
        // animation alone; the tick the weapon fires again plays FIRE again.
        group.SetAnimation("IDLE", "");
        Tick(*unit);
        EXPECT_EQ(Playing(group, 1), "IDLE") << arm << ": no shot this tick";
        for (int32_t i = 0; i < 10 && Playing(group, 1) == "IDLE"; ++i)
            Tick(*unit);
        EXPECT_EQ(Playing(group, 1), "FIRE") << arm << ": the next shot";
    }
}

// The first representation takes style 27 for a unit on its own and 14 in a formation, after
// every change of the formation mode (here: the one a load restores).
TEST_F(BrainLooks, TheFirstRepresentationsStyleFollowsTheFormation)
{
    CEnt* unit = Unit(std::string(".GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 1 ) ) } ") + kStatusModel,
                      SIDE_ALLIES, 1000.0f, 2000.0f);
    ASSERT_NE(unit, nullptr);
    const CRepr& first = *unit->reprCtr->Slot(unit->reprCtr->UsedSlots().front());
    EXPECT_EQ(first.slot, RSLOT_GROUP);
    EXPECT_EQ(first.styleValue, 27);
    EXPECT_EQ(unit->reprCtr->Slot(RSLOT_STATUS_MODEL)->styleValue, 0) << "only the first";
    CBR_Battalion& brain = Brain(*unit);
    for (const auto& [mode, style] : {std::pair{FORMATION_REGIMENT, 14}, std::pair{FORMATION_OTHER_GROUP, 14},
                                      std::pair{FORMATION_DETACHED, 27}, std::pair{FORMATION_INDEPENDENT, 27}})
    {
        brain.state.formationMode = mode;
        brain.AfterLoad();
        EXPECT_EQ(first.styleValue, style) << mode;
    }
}

// An explorer's sighting (message 8) reaches the looks of a unit that may be shown and marks it
// revealed; a unit that may not be shown keeps it.
TEST_F(BrainLooks, AnExplorersSightingRevealsOnlyAUnitThatMayBeShown)
{
    for (const uint8_t visible : {uint8_t{1}, uint8_t{0}})
    {
        CEnt* unit = Unit(kStatusModel, SIDE_AXIS, 1000.0f, 2000.0f);
        ASSERT_NE(unit, nullptr);
        unit->gameEntity->visible = visible;
        TNodeMsg msg;
        msg.scope = MSGSC_ALL;
        msg.kind = MSG_SEENBYEXPLORER;
        msg.param = -1;
        msg.target = unit->Id();
        Brain(*unit).ReceiveNodeMessage(msg);
        EXPECT_EQ(unit->reprCtr->revealed, visible);
    }
}

// A falling unit's group hangs one model at each piece, after a load as while it falls, and its
// models stand on the ground about the unit once every piece has landed.
TEST_F(BrainLooks, AFallingUnitsModelsHangAtItsPiecesAfterALoadUntilTheyLand)
{
    CEnt* unit = Unit(".GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 3 ) ) }", SIDE_ALLIES, 1000.0f, 2000.0f);
    ASSERT_NE(unit, nullptr);
    unit->reprCtr->UpdateByKind();
    const CRepr_3DGroup& group = *unit->reprCtr->Group();
    CBR_Battalion& brain = Brain(*unit);
    brain.SetState(BST_FALLING, ACT_NONE);
    brain.state.fallingPieces = {{{900.0f, 1900.0f, 4.0f}, {}, {}, 1.0f}, {{1100.0f, 2100.0f, 3.0f}, {}, {}, 1.0f}};
    brain.state.landingPoint = {1000.0f, 2000.0f};
    brain.AfterLoad();
    for (int32_t i = 0; i < 2; ++i)
    {
        const TVec3& at = group.Member(i).model.Visual()->position;
        EXPECT_FLOAT_EQ(at.x, brain.state.fallingPieces[static_cast<size_t>(i)].position.x) << i;
        EXPECT_FLOAT_EQ(at.z, brain.state.fallingPieces[static_cast<size_t>(i)].position.z) << i;
    }
    const TVec3 third = group.Member(2).model.Visual()->position;
    EXPECT_FLOAT_EQ(third.z, 0.0f) << "a model without a piece keeps its place";

    Tick(*unit);
    EXPECT_EQ(brain.state.state, BST_FALLING);
    EXPECT_FLOAT_EQ(group.Member(0).model.Visual()->position.z, 4.0f - 2.25f) << "the model falls with its piece";
    Tick(*unit);
    EXPECT_EQ(brain.state.state, BST_IDLE) << "every piece landed";
    const CRepr_3DGroup::TMember& first = group.Member(0);
    EXPECT_FLOAT_EQ(first.model.Visual()->position.x, unit->position.x + first.offset.x) << "back in the scatter";
    EXPECT_FLOAT_EQ(first.model.Visual()->position.z, 0.0f);
}
} // namespace

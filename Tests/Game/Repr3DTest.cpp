// The 3D representation kinds: the one-model kind's placement, scale rules, 3D-units setting and
// tints; the group's scatter (drawn apart from the simulation's generator), its tilt on a slope,
// its turn along the shorter arc, a transport group's fades, its animations, the motor's walk and
// the turrets' aim.
#include "../Game/TerrainFiles.h"
#include "Base/FrameClock.h"
#include "Base/Random.h"
#include "Game/Logistics/TerrainMap.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using ReprTest::ReprStage;

constexpr float kDegrees = 0.017453292f;

// The model stands at the owner plus POS_REL, turned with the owner when orientable; markers
// grow with the zoom, battalion markers and plain models keep the representation's SCALE.
TEST_F(ReprStage, AModelStandsAtItsOffsetAndScalesBySlot)
{
    CEnt* unit = Shown(".MARKER { .ASPECT \"MARKER_ALLIED\" .ANG_REL ( 0 0 1 ) } "
                       ".MARKER_BATTALION { .ASPECT \"MARKER_ALLIED\" .ORIENTABLE FALSE .FADE TRUE } "
                       ".MODEL { .MODEL3D \"052_BridgeLight\" .SCALE 3 .FIXED_SCALE FALSE }");
    ASSERT_NE(unit, nullptr);
    unit->SetAngle(0.5f);
    SetZoom(4.0f);
    unit->reprCtr->UpdateByKind();
    auto* marker = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER);
    auto* badge = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER_BATTALION);
    auto* model = SlotAs<CRepr_3DModel>(*unit, RSLOT_MODEL);
    const CVI_Obj3D& m = *marker->model.Visual();
    EXPECT_FLOAT_EQ(m.position.z, unit->position.z + 100.0f) << "not grown by the zoom";
    EXPECT_FLOAT_EQ(m.angles.z, 1.5f) << "ANG_REL plus the heading";
    EXPECT_FLOAT_EQ(badge->model.Visual()->angles.z, 0.0f) << "not orientable";
    EXPECT_EQ(marker->fade, 1);
    EXPECT_EQ(badge->fade, 0) << "the slot's rule wins over the key";
    EXPECT_NEAR(m.scale, 2.0f * 4.0f, 1e-3f) << "a marker keeps its screen size";
    EXPECT_FLOAT_EQ(badge->model.Visual()->scale, 2.0f);
    EXPECT_FLOAT_EQ(model->model.Visual()->scale, 3.0f);
    EXPECT_EQ(model->model.Visual()->host.nodeId, static_cast<uint32_t>(unit->Id())) << "a pick leads back";
}

// The selection tint's rows, and the supply tint on the marker until the warning stops.
TEST_F(ReprStage, SelectionAndSupplyTintTheModels)
{
    CEnt* unit = Shown(".MARKER { .ASPECT \"MARKER_ALLIED\" } "
                       ".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 2 ) ) }");
    ASSERT_NE(unit, nullptr);
    auto* marker = SlotAs<CRepr_3DModel>(*unit, RSLOT_MARKER);
    const CVI_Obj3D& m = *marker->model.Visual();
    const CVI_Obj3D& soldier = *unit->reprCtr->Group()->Member(1).model.Visual();
    struct TCase
    {
        uint32_t value;
        float r, g, b;
    } cases[] = {{1, 1.65f, 1.55f, 1.45f}, {2, 1.8f, 1.1f, 1.1f}, {3, 1.8f, 1.8f, 1.0f}, {0, 1.0f, 1.0f, 1.0f}};
    for (const TCase& c : cases)
    {
        unit->reprCtr->SetSelected(c.value);
        for (const CVI_Obj3D* visual : {&m, &soldier})
        {
            EXPECT_FLOAT_EQ(visual->tint[0], c.r) << c.value;
            EXPECT_FLOAT_EQ(visual->tint[1], c.g) << c.value;
            EXPECT_FLOAT_EQ(visual->tint[2], c.b) << c.value;
            EXPECT_EQ(visual->tintOn, c.value != 0 ? 1 : 0) << c.value;
        }
    }
    const float warning[4] = {2.0f, 0.0f, 0.0f, 1.0f};
    unit->reprCtr->ApplySupplyTint(true, warning);
    EXPECT_FLOAT_EQ(m.tint[0], 2.0f);
    EXPECT_EQ(m.tintOn, 1);
    unit->reprCtr->ApplySupplyTint(false, warning);
    EXPECT_FLOAT_EQ(m.tint[0], 1.0f) << "back to the selection's row";
    EXPECT_EQ(m.tintOn, 0);
}

// One model stands on the unit; with RADIUS_MIN equal to RADIUS every further model stands on
// that circle. The scatter comes from the owner's id: the same for the same id, and the
// simulation's generator never moves.
TEST_F(ReprStage, TheScatterIsDrawnFromTheOwnersIdAlone)
{
    SimRandom().Seed(77);
    CEnt* one = Shown(".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 1 ) ) }");
    CEnt* ring = Shown(".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 6 ) ) .RADIUS 80 .RADIUS_MIN 80 }");
    CEnt* wide = Shown(".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 12 ) ) }");
    ASSERT_TRUE(one && ring && wide);
    EXPECT_EQ(SimRandom().State(), 77u) << "the simulation's generator is left alone";
    const CRepr_3DGroup& single = *one->reprCtr->Group();
    ASSERT_EQ(single.ModelCount(), 1);
    EXPECT_FLOAT_EQ(single.Member(0).offset.x, 0.0f);
    EXPECT_FLOAT_EQ(single.Member(0).offset.y, 0.0f);
    const CRepr_3DGroup& circle = *ring->reprCtr->Group();
    for (int32_t i = 1; i < circle.ModelCount(); ++i)
        EXPECT_NEAR(std::hypot(circle.Member(i).offset.x, circle.Member(i).offset.y), 80.0f, 1e-3f) << i;
    const CRepr_3DGroup& spread = *wide->reprCtr->Group();
    CRandom expected(static_cast<uint32_t>(wide->Id()));
    for (int32_t i = 1; i < spread.ModelCount(); ++i)
    {
        const float a = static_cast<float>(expected.Next()) * 6.2831855f * 0.000030518509f;
        const float d = 20.0f + static_cast<float>(expected.Next()) * 45.0f * 0.000030518509f;
        EXPECT_NEAR(spread.Member(i).offset.x, std::cos(a) * d, 1e-3f) << i;
        EXPECT_NEAR(spread.Member(i).offset.y, std::sin(a) * d, 1e-3f) << i;
    }
}

// On a slope a vehicle arm's models lift by 5 and pitch to it; a foot arm's stand on the ground.
TEST_F(ReprStage, VehicleModelsTiltToTheSlope)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(20.0f, 4, 4, 350.0f));
    CTerrainMap ground;
    ASSERT_EQ(ground.LoadTiles(), 0) << ground.FailedFile();
    const float x = 200000.0f - 10.0f, y = 225000.0f; // 10 units before tile (4, 4), facing it
    const std::string block = ".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"TANK\" 1 ) ) }";
    CEnt* tanks = Shown(block, SIDE_ALLIES, x, y, "Tank");
    CEnt* foot = Shown(block, SIDE_ALLIES, x, y, "Infantry");
    ASSERT_TRUE(tanks && foot);
    for (CEnt* unit : {tanks, foot})
        unit->reprCtr->UpdateByKind();
    const CVI_Obj3D& tank = *tanks->reprCtr->Group()->Member(0).model.Visual();
    EXPECT_NEAR(tank.position.z, 25.0f, 1e-3f);
    EXPECT_NEAR(tank.angles.y, -std::atan(0.005f * 330.0f), 1e-4f) << "front 350, back 20";
    EXPECT_NEAR(tank.angles.x, 0.0f, 1e-6f) << "level sideways";
    const CVI_Obj3D& soldier = *foot->reprCtr->Group()->Member(0).model.Visual();
    EXPECT_NEAR(soldier.position.z, 20.0f, 1e-3f);
    EXPECT_FLOAT_EQ(soldier.angles.y, 0.0f);
}

// The group turns at 130 degrees a second along the shorter arc: from 170 to -170 degrees
// through 180.
TEST_F(ReprStage, TheGroupTurnsAlongTheShorterArc)
{
    CEnt* unit = Shown(".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 2 ) ) }");
    ASSERT_NE(unit, nullptr);
    unit->SetAngle(170.0f * kDegrees);
    CRepr_3DGroup& group = *unit->reprCtr->Group();
    group.heading = 170.0f * kDegrees;
    unit->heading = -170.0f * kDegrees;
    g_frameClock.totalSeconds = 0.0f;
    group.UpdateFrame();
    const float steps[] = {0.05f, 0.10f, 0.15f, 0.2f};
    const float expected[] = {176.5f, -177.0f, -170.5f, -170.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        g_frameClock.totalSeconds = steps[i];
        group.UpdateFrame();
        EXPECT_NEAR(group.heading, expected[i] * kDegrees, 1e-4f) << steps[i];
        EXPECT_NEAR(group.Member(1).model.Visual()->angles.z, group.heading, 1e-6f);
    }
}

// A transport group shows only its first model while walking or idle and fades the others in
// and out over 0.5 s; the motor's walk and stop play on it.
TEST_F(ReprStage, ATransportGroupShowsItsExtraModelsOnlyWhileItFights)
{
    CEnt* unit = Shown(".MODEL_GROUP { .TYPE \"3DGROUP\" .TRANSPORT TRUE .MODELS ( ( \"TRUCK\" 1 ) "
                       "( \"SOLDIER\" 2 ) ) }");
    ASSERT_NE(unit, nullptr);
    CRepr_3DGroup& group = *unit->reprCtr->Group();
    GiveAnimations(group);
    EXPECT_EQ(unit->motor->modelRepr, &group) << "the motor plays on the group";
    EXPECT_EQ(unit->reprCtr->FrameList(), std::vector<CRepr*>{&group}) << "the group turns every frame";
    EXPECT_EQ(group.extraHidden, 1);
    EXPECT_EQ(group.Member(0).model.Visual()->visible, 1);
    EXPECT_EQ(group.Member(1).model.Visual()->visible, 0) << "put away from the start";
    group.SetAnimation("ATTACK", "");
    EXPECT_EQ(group.extraHidden, 0);
    for (int32_t i = 0; i < 3; ++i)
    {
        const CVI_Obj3D& visual = *group.Member(i).model.Visual();
        EXPECT_EQ(visual.visible, 1) << i;
        if (i > 0)
            EXPECT_FLOAT_EQ(visual.fade.to, 1.0f) << "faded in";
        EXPECT_EQ(visual.animCtrl->CurrentSlot()->name, MakeNameKey("ATTACK"));
        EXPECT_EQ(visual.animCtrl->blending, 0) << "nothing to blend from yet";
    }
    for (const char* still : {"WALK", "IDLE"})
    {
        group.SetAnimation("ATTACK", "");
        g_frameClock.totalSeconds += 1.0f; // the extra models are in full view again
        unit->motor->modelRepr->PlayAnimation(still);
        EXPECT_EQ(group.extraHidden, 1) << still;
        const CVI_Obj3D& extra = *group.Member(2).model.Visual();
        EXPECT_EQ(extra.fade.fading, 1) << still;
        EXPECT_FLOAT_EQ(extra.fade.to, 0.0f);
        EXPECT_FLOAT_EQ(extra.fade.duration, 0.5f);
        EXPECT_EQ(group.Member(0).model.Visual()->fade.fading, 0) << "the first model stays";
        EXPECT_EQ(extra.animCtrl->CurrentSlot()->name, MakeNameKey(still));
    }
    group.SetAnimation("ATTACK", "IDLE");
    EXPECT_EQ(group.Member(1).model.Visual()->animCtrl->queued, MakeNameKey("IDLE")) << "the follow-on";
    EXPECT_EQ(group.Member(1).model.Visual()->animCtrl->blendDurationMs, 500u);
}

// Every tank of the group turns its turret toward the point; models without the controller do
// nothing.
TEST_F(ReprStage, TheGroupsTanksAimAtATarget)
{
    CEnt* unit = Shown(".MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"TANK\" 2 ) ( \"TRUCK\" 1 ) ) }", SIDE_ALLIES,
                       1000.0f, 2000.0f, "Tank");
    ASSERT_NE(unit, nullptr);
    unit->reprCtr->UpdateByKind();
    const CRepr_3DGroup& group = *unit->reprCtr->Group();
    ASSERT_NE(group.Member(0).model.Tank(), nullptr);
    EXPECT_EQ(group.Member(2).model.Tank(), nullptr);
    unit->reprCtr->AimAt({5000.0f, 2000.0f, 0.0f});
    for (int32_t i = 0; i < 2; ++i)
    {
        const CVI_Obj3D& tank = *group.Member(i).model.Visual();
        const float expected = std::atan2(2000.0f - tank.position.y, 5000.0f - tank.position.x) - tank.angles.z;
        EXPECT_NEAR(group.Member(i).model.Tank()->turretYaw, expected, 1e-5f) << i;
    }
}
// A group's models keep the size of their own aspect, grown by the group's SCALE: a group entry
// without SCALE shows each model at its aspect's scale.
TEST_F(ReprStage, AGroupsModelsTakeTheirAspectsScaleTimesTheGroups)
{
    for (const auto& [keys, factor] : {std::pair{"", 1.0f}, std::pair{".SCALE 2.0", 2.0f}})
    {
        CEnt* unit = Shown(std::string(".GROUP { .TYPE \"3DGROUP\" ") + keys +
                           " .MODELS ( ( \"SANDBAGS\" 2 ) ( \"SOLDIER\" 1 ) ) }");
        ASSERT_NE(unit, nullptr);
        const CRepr_3DGroup& group = *unit->reprCtr->Group();
        ASSERT_EQ(group.ModelCount(), 3);
        for (int32_t i = 0; i < 3; ++i)
        {
            const CVI_Obj3D& model = *group.Member(i).model.Visual();
            const float aspect = i < 2 ? 1.5f : 1.0f;
            EXPECT_FLOAT_EQ(model.baseScale, aspect * factor) << keys << " model " << i;
            EXPECT_FLOAT_EQ(model.scale, aspect * factor) << keys << " model " << i;
        }
    }
}
} // namespace

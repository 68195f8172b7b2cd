// The tank controller: finding its bones, turning the turret towards a target and raising the
// cannon to a ballistic pitch clamped to 0..15 degrees.
#include "Graphics/Model/SkeletonCtrl.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ModelFixtures;

class Tank : public ::testing::Test
{
protected:
    void Build(bool withCannon)
    {
        model.name = MakeNameKey("Tank");
        model.file.skeleton.bones = {Bone("hull", 0, -1, {1}), Bone("turret", 1, 0, {})};
        if (withCannon)
        {
            model.file.skeleton.bones[1].children = {2};
            model.file.skeleton.bones.push_back(Bone("cannon", 2, 1, {}));
        }
        model.file.skeleton.roots = {0};
        model.BuildFromFile();
        instance.main.Init(&model);
        host.model = &model;
        host.instance = &instance;
        host.position = {100, 200, 10};
        host.heading = 0.5f;
    }
    // Speed 100 and gravity 10 make the ballistics easy to follow by hand.
    static bool Ballistics(const TNameKey& name, TProjBallistics& out)
    {
        if (NameKeyText(name) != "88MM")
            return false;
        out = {100.0f, 10.0f};
        return true;
    }
    void SetUp() override { g_pfnFindProjBallistics = &Ballistics; }
    void TearDown() override { g_pfnFindProjBallistics = nullptr; }

    TModel3D model;
    TModelInstance instance;
    TModelHost host;
};

TEST_F(Tank, AimsTurretAndClampsCannonPitch)
{
    Build(true);
    std::unique_ptr<CSKC_Tank> tank = CSKC_Tank::Create(&host);
    ASSERT_EQ(tank->type, 0);
    ASSERT_TRUE(tank->turret && tank->cannon);
    EXPECT_TRUE(tank->turret->active && tank->cannon->active);
    EXPECT_EQ(instance.main.bones[2].override.get(), tank->cannon);
    struct TCase
    {
        const char* name;
        float dx, dy, dz;
        float yaw, pitch;
    };
    // Level target 100 away: flight 1 s, vertical speed 5, over the first tenth a rise of
    // 0.45 against a run of 10.
    const float level = std::atan2(0.45f, 10.0f);
    for (const TCase& c :
         {TCase{"level", 100, 0, 0, -0.5f, level}, TCase{"level to the left", 0, 100, 0, 1.5707964f - 0.5f, level},
          TCase{"far below", 100, 0, -1000, -0.5f, 0.0f}, TCase{"far above", 100, 0, 1000, -0.5f, kTankMaxCannonPitch},
          TCase{"behind and above", -100, 0, 1000, 3.1415927f - 0.5f, 0.261799f}})
    {
        tank->AimAt(host.position.x + c.dx, host.position.y + c.dy, host.position.z + c.dz);
        EXPECT_NEAR(tank->turretYaw, c.yaw, 1e-5f) << c.name;
        EXPECT_NEAR(tank->cannonPitch, c.pitch, 1e-5f) << c.name;
        // Turret turns by -yaw about its local y, the cannon by -pitch about its local z.
        EXPECT_NEAR(tank->turret->matrix.At(0, 2), std::sin(c.yaw), 1e-5f) << c.name;
        EXPECT_NEAR(tank->cannon->matrix.At(0, 1), -std::sin(c.pitch), 1e-5f) << c.name;
    }
}

TEST_F(Tank, TargetStraightAboveTurnsTheTurretButKeepsThePitch)
{
    Build(true);
    auto tank = CSKC_Tank::Create(&host);
    tank->AimAt(200, 200, 10);
    const float pitch = tank->cannonPitch;
    ASSERT_GT(pitch, 0.0f);
    tank->AimAt(100, 200, 5000);
    EXPECT_NEAR(tank->turretYaw, std::atan2(0.0f, 0.0f) - 0.5f, 1e-6f);
    EXPECT_EQ(tank->cannonPitch, pitch);
}

TEST_F(Tank, ModelWithoutCannonLeavesTheOverridesInactive)
{
    Build(false);
    CSKC_Tank tank;
    EXPECT_EQ(tank.Init(&host), 1);
    ASSERT_NE(tank.turret, nullptr);
    EXPECT_EQ(tank.cannon, nullptr);
    EXPECT_FALSE(tank.turret->active);
    // Aiming changes nothing the pose uses.
    tank.AimAt(0, 0, 0);
    TPoseRequest none;
    BuildPose(instance.main, none);
    for (const TBoneEntry& b : instance.main.bones)
        EXPECT_EQ(b.final.At(0, 0), 1.0f);
}

TEST(SkeletonCtrlType, NamesIgnoreCase)
{
    EXPECT_EQ(ParseSkeletonCtrlType("TANK"), 0);
    EXPECT_EQ(ParseSkeletonCtrlType("tank"), 0);
    EXPECT_EQ(ParseSkeletonCtrlType("TANKS"), -1);
    EXPECT_EQ(ParseSkeletonCtrlType(""), -1);
    EXPECT_EQ(ParseSkeletonCtrlType("PLANE"), -1);
}
} // namespace

// The models the build generates load through the game's own readers from the run folder's
// DATA.PACK, with their textures found in their folders and every face turned outward, and
// behave as their roles need: tanks aim, the soldier walks and falls, sandbags and foxholes ring
// a unit's ground and the side pennants stand tall in their sides' colours.
#include "Base/DataFile.h"
#include "Base/FrameClock.h"
#include "Base/LittleEndian.h"
#include "Base/PackFile.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/Model/ModelMgr.h"
#include "Graphics/Model/SkeletonCtrl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace
{
class GeneratedModels : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string pack = TestSupport::RunDir() + "/DATA.PACK";
        if (!std::filesystem::exists(pack))
            GTEST_SKIP() << "no DATA.PACK at " << pack;
        m_cwd = std::make_unique<TestSupport::CScopedWorkingFolder>(TestSupport::RunDir());
        m_previous = g_pPackFile;
        g_pPackFile = &m_pack;
        ASSERT_EQ(m_pack.Open("DATA.PACK"), 0) << m_pack.LastError();
        for (const TPackFileEntry& file : m_pack.Files())
        {
            const std::string folder = m_pack.Folders()[file.folder].name;
            const std::string name = file.name;
            const std::string ext = name.substr(name.rfind('.') + 1);
            if (ext == "MODEL")
                m_models[folder];
            if (ext == "ANIM")
                m_models[folder].insert(name.substr(0, name.rfind('.')));
        }
    }
    void TearDown() override
    {
        if (m_cwd)
            g_pPackFile = m_previous;
    }

    // Binds a fresh instance of a model to a host.
    static void Attach(TModel3D* model, TModelHost& host, TModelInstance& instance)
    {
        instance.main.Init(model);
        host.model = model;
        host.instance = &instance;
    }
    // Poses the host's instance at the first (or last) frame of an animation, with the bone
    // overrides it carries.
    static void Pose(const char* anim, bool lastFrame, TModelHost& host)
    {
        TAnimAspect entry;
        entry.name = entry.file = MakeNameKey(anim);
        TAnimCtrl ctrl;
        EXPECT_EQ(ctrl.Setup(&host, host.model, {entry}), 0);
        ctrl.Play(anim, 0.0f);
        g_frameClock.frameMilliseconds = lastFrame ? 100000 : 0;
        ctrl.Update();
        TPoseRequest request;
        ctrl.FillPoseRequest(request);
        UpdateInstance(host.instance->main, request, 1.0f, ++g_frameClock.frameNumber, &host);
    }

    CPackFile m_pack;
    CPackFile* m_previous = nullptr;
    std::unique_ptr<TestSupport::CScopedWorkingFolder> m_cwd;
    std::map<std::string, std::set<std::string>> m_models; // folder: its animations
    CModelMgr m_mgr;
};

TEST_F(GeneratedModels, EveryModelLoadsWithItsTexturesAndAnimations)
{
    for (const char* required :
         {"070_SIMPLE",      "053_TEMPBRIDGE",   "010_ALLIEDMEDIUMTANK", "011_AXISHEAVYTANK", "020_SOLDIER",
          "030_TRUCK",       "031_ARTILLERYGUN", "040_FIGHTER",          "041_BOMBER",        "042_TRANSPORT",
          "050_HOUSE",       "051_FARM",         "052_BRIDGELIGHT",      "054_BRIDGEHEAVY",   "055_BUNKER",
          "060_TABLEBORDER", "012_LIGHTTANK",    "080_SANDBAGS",         "081_FOXHOLES",      "082_MARKERALLIED",
          "083_MARKERAXIS"})
        EXPECT_TRUE(m_models.count(required)) << required;
    for (const auto& [name, anims] : m_models)
    {
        SCOPED_TRACE(name);
        TModel3D* model = m_mgr.FindOrLoad(MakeNameKey(name));
        ASSERT_TRUE(model->loadError.empty()) << model->loadError;
        EXPECT_FALSE(model->statics.empty() && model->skinned.empty());
        EXPECT_EQ(model->hasLongVertices, 0);
        EXPECT_EQ(model->batches.empty(), model->statics.empty());
        std::vector<std::string> textures;
        for (const TStaticMeshBuffers& m : model->statics)
            textures.push_back(m.colour[0].path);
        for (const TSkinnedMeshBuffers& m : model->skinned)
            textures.push_back(m.colour[0].path);
        for (const std::string& path : textures)
        {
            EXPECT_EQ(path.rfind(model->Folder(), 0), 0u) << path;
            std::vector<uint8_t> bmp;
            ASSERT_TRUE(LoadDataFile(path.c_str(), bmp)) << path;
            ASSERT_GT(bmp.size(), 54u);
            EXPECT_EQ(bmp[0], 'B');
            EXPECT_EQ(ReadU16LE(&bmp[28]), 24) << path;
            EXPECT_EQ(bmp.size(), 54u + ReadU32LE(&bmp[18]) * ReadU32LE(&bmp[22]) * 3);
        }
        for (const std::string& anim : anims)
            EXPECT_NE(model->GetAnimation(anim, -1), nullptr) << anim;
        if (name != "060_TABLEBORDER") // one unit long: the game scales it to the map's edge
            EXPECT_GT(model->box.extent.z, 0.5f);
    }
}

TEST_F(GeneratedModels, TableBorderIsOneUnitLongOnItsInnerEdgeAndReachesOutwards)
{
    TModel3D* model = m_mgr.FindOrLoad(MakeNameKey("060_TableBorder"));
    ASSERT_TRUE(model->loadError.empty()) << model->loadError;
    ASSERT_EQ(model->file.staticMeshes.size(), 1u);
    EXPECT_EQ(model->statics[0].colour[0].path, model->Folder() + "TableBorder.bmp") << "its own atlas";
    // The inner face stands on y = 0 from x -0.5 to 0.5: the edge a scale stretches to the map's.
    float innerMin = 1.0f, innerMax = -1.0f;
    for (const TStaticVertex& v : model->file.staticMeshes[0].vertices)
        if (v.pos.y == 0.0f)
        {
            innerMin = std::min(innerMin, v.pos.x);
            innerMax = std::max(innerMax, v.pos.x);
        }
    EXPECT_FLOAT_EQ(innerMin, -0.5f);
    EXPECT_FLOAT_EQ(innerMax, 0.5f);
    // Thin beside its length, mostly outside the map (-y), reaching above and below its edge.
    const TModelBox& box = model->box;
    EXPECT_LT(box.min.y, -0.01f);
    EXPECT_LT(box.min.y + box.extent.y, 0.005f);
    EXPECT_LT(box.min.z, 0.0f);
    EXPECT_GT(box.min.z + box.extent.z, 0.0f);
    EXPECT_LT(box.extent.z, 0.05f);
    EXPECT_LT(box.extent.x, 1.05f);
}

TEST_F(GeneratedModels, TanksTurnTurretAndRaiseCannonTowardsTheTarget)
{
    for (const char* name : {"010_AlliedMediumTank", "011_AxisHeavyTank", "012_LightTank"})
    {
        SCOPED_TRACE(name);
        TModel3D* model = m_mgr.FindOrLoad(MakeNameKey(name));
        TModelInstance instance;
        TModelHost host;
        Attach(model, host, instance);
        Pose("IDLE", false, host);
        const int muzzle = model->FindRefMesh(MakeNameKey("muzzle"));
        ASSERT_GE(muzzle, 0);
        const TVec3 rest = RefMeshWorldPositions(instance.main, 1.0f, muzzle, kIdentityMatrix)[0];
        EXPECT_GT(rest.x, 2.5f); // the barrel points ahead
        auto tank = CSKC_Tank::Create(&host);
        ASSERT_EQ(tank->turret && tank->cannon && tank->turret->active, true);
        tank->AimAt(0.0f, 3000.0f, 300.0f); // far to the left and high
        Pose("IDLE", false, host);
        const TVec3 aimed = RefMeshWorldPositions(instance.main, 1.0f, muzzle, kIdentityMatrix)[0];
        // The muzzle's reach ahead, the yardstick of a short or a long gun.
        EXPECT_GT(aimed.y, 0.8f * rest.x) << "the barrel turned to the left";
        EXPECT_LT(std::fabs(aimed.x), 1.5f);
        EXPECT_GT(aimed.z, rest.z + 0.07f * rest.x) << "the cannon rose";
    }
}

TEST_F(GeneratedModels, DigInsRingTheUnitAndLeaveItsMiddleClear)
{
    // The group's models stand within the ring: nothing of it lies near the centre, all of it
    // lies within a few metres of its radius, and it is low.
    for (const char* name : {"080_Sandbags", "081_Foxholes"})
    {
        SCOPED_TRACE(name);
        TModel3D* model = m_mgr.FindOrLoad(MakeNameKey(name));
        ASSERT_EQ(model->file.staticMeshes.size(), 1u);
        const std::vector<TStaticVertex>& vertices = model->file.staticMeshes[0].vertices;
        EXPECT_GT(vertices.size(), 100u);
        float nearest = 1e9f, farthest = 0.0f;
        for (const TStaticVertex& v : vertices)
        {
            const float r = std::hypot(v.pos.x, v.pos.y);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
        EXPECT_GT(nearest, 4.0f);
        EXPECT_LT(farthest, 8.0f);
        EXPECT_LT(model->box.extent.z, 1.5f);
        // Round: as wide as it is deep, about its centre.
        EXPECT_NEAR(model->box.extent.x, model->box.extent.y, 1.0f);
        EXPECT_NEAR(model->box.min.x + 0.5f * model->box.extent.x, 0.0f, 0.5f);
    }
}

TEST_F(GeneratedModels, PennantsStandTallInTheirSidesColours)
{
    // The pennant's own picture: the colour in the middle of the atlas's first cell.
    auto flagColour = [&](TModel3D* model)
    {
        std::vector<uint8_t> bmp;
        EXPECT_TRUE(LoadDataFile(model->statics[0].colour[0].path.c_str(), bmp));
        const uint32_t width = ReadU32LE(&bmp[18]), height = ReadU32LE(&bmp[22]);
        const uint32_t row = height - 1 - 8, column = 8; // rows run bottom-up
        const uint8_t* pixel = &bmp[54 + (row * width + column) * 3];
        return std::array<int, 3>{pixel[2], pixel[1], pixel[0]};
    };
    TModel3D* allied = m_mgr.FindOrLoad(MakeNameKey("082_MarkerAllied"));
    TModel3D* axis = m_mgr.FindOrLoad(MakeNameKey("083_MarkerAxis"));
    for (TModel3D* model : {allied, axis})
    {
        ASSERT_TRUE(model->loadError.empty()) << model->loadError;
        EXPECT_GT(model->box.extent.z, 12.0f) << "tall enough to read over the unit";
        EXPECT_GT(model->box.extent.x, 6.0f) << "a broad flag";
    }
    const std::array<int, 3> olive = flagColour(allied), grey = flagColour(axis);
    EXPECT_GT(olive[1] - olive[2], 25) << "the Allied flag is olive: green well over blue";
    EXPECT_LT(std::abs(grey[1] - grey[2]), 15) << "the Axis flag is field grey";
    // The Axis flag carries its dark cross over the white patch, the Allied one a plain patch.
    EXPECT_GT(axis->file.staticMeshes[0].vertices.size(), allied->file.staticMeshes[0].vertices.size());
}

TEST_F(GeneratedModels, SoldierStandsWalksAndFallsDown)
{
    TModel3D* model = m_mgr.FindOrLoad(MakeNameKey("020_Soldier"));
    ASSERT_EQ(model->skinned.size(), 1u);
    auto height = [&](const char* anim, bool last)
    {
        TModelInstance instance;
        TModelHost host;
        Attach(model, host, instance);
        Pose(anim, last, host);
        float top = -1e9f;
        for (const TVec3& p : instance.main.skinned[0].positions)
            top = std::max(top, p.z);
        return top;
    };
    EXPECT_NEAR(height("IDLE", false), 1.79f, 0.05f);
    EXPECT_GT(height("WALK", true), 1.6f);
    EXPECT_LT(height("DEAD", true), 0.5f);
}

TEST_F(GeneratedModels, EveryFaceTurnsItsDrawnSideOutward)
{
    // The device draws the faces that run clockwise on screen; in the game's left-handed world,
    // seen through any camera, those are the faces whose (b - a) x (c - a) points at the eye. A
    // face wound the other way shows its inside, and a model's floor then fights with the ground.
    auto inward = [](const TVec3& a, const TVec3& b, const TVec3& c, const TVec3& normal)
    {
        const TVec3 n = Vec3Cross(Vec3Sub(b, a), Vec3Sub(c, a));
        return Vec3Dot(n, n) > 1e-12f && Vec3Dot(n, normal) <= 0.0f;
    };
    for (const auto& [name, anims] : m_models)
    {
        SCOPED_TRACE(name);
        TModel3D* model = m_mgr.FindOrLoad(MakeNameKey(name));
        ASSERT_TRUE(model->loadError.empty()) << model->loadError;
        size_t faces = 0, wrong = 0;
        for (const TStaticMeshData& mesh : model->file.staticMeshes)
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3, ++faces)
            {
                const TStaticVertex& a = mesh.vertices[mesh.indices[i]];
                wrong += inward(a.pos, mesh.vertices[mesh.indices[i + 1]].pos, mesh.vertices[mesh.indices[i + 2]].pos,
                                a.normal);
            }
        for (const TSkinnedMeshData& mesh : model->file.skinnedMeshes)
            for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3, ++faces)
            {
                const TSkinInfluence& a = mesh.vertices[mesh.indices[i]].slots[0];
                wrong += inward(a.pos, mesh.vertices[mesh.indices[i + 1]].slots[0].pos,
                                mesh.vertices[mesh.indices[i + 2]].slots[0].pos, a.normal);
            }
        EXPECT_GT(faces, 0u);
        EXPECT_EQ(wrong, 0u) << "of " << faces << " faces";
    }
}
} // namespace

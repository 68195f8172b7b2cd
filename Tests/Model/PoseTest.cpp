// The pose builder's six modes, bone overrides and processor skinning, against poses worked out
// by hand for a two-bone arm: "root" moves along x, "arm" turns about z.
#include "Graphics/Model/ModelInstance.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace ModelFixtures;

constexpr float kTol = 1e-4f;

void ExpectVec(const TVec3& v, float x, float y, float z)
{
    EXPECT_NEAR(v.x, x, kTol);
    EXPECT_NEAR(v.y, y, kTol);
    EXPECT_NEAR(v.z, z, kTol);
}

class ArmPose : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.name = MakeNameKey("Arm");
        model.file.skeleton = TwoBones();
        model.file.skinnedMeshes = {SkinnedStrip()};
        model.file.staticMeshes = {StaticTriangle("gun", 1)};
        model.file.refMeshes = {RefPoint()};
        model.BuildFromFile();
        // "walk": root steps 1 along x per frame; arm sits 2 up y from the root and turns 90
        // degrees per frame. "wave": root still at x = 10; arm turns -90 degrees per frame.
        std::vector<TMatrix4> arm = Track(4, 0.0f, kHalfPi);
        for (TMatrix4& k : arm)
            k.At(3, 1) = 2.0f;
        walk = AddAnim(model, "walk", 4, {Track(4, 1.0f, 0.0f), arm});
        std::vector<TMatrix4> root2 = Track(2, 0.0f, 0.0f), arm2 = Track(2, 0.0f, -kHalfPi);
        for (TMatrix4& k : root2)
            k.At(3, 0) = 10.0f;
        wave = AddAnim(model, "wave", 2, {root2, arm2});
        state.Init(&model);
    }

    TModel3D model;
    TAnim* walk = nullptr;
    TAnim* wave = nullptr;
    TModelInstanceState state;
};

TEST_F(ArmPose, OneKeyPoseChainsLocalAndParent)
{
    TPoseRequest r;
    r.cur = walk;
    r.curFrame = 1;
    BuildPose(state, r);
    // Root at x = 1; arm turned 90 degrees, 2 up y from the root.
    ExpectVec(TransformPoint({1, 0, 0}, state.bones[1].final), 1, 3, 0);
    // A frame beyond the track's keys uses the last key.
    r.curFrame = 99;
    BuildPose(state, r);
    ExpectVec(TransformPoint({0, 0, 0}, state.bones[0].final), 3, 0, 0);
}

// Fresh bones, a request without an animation and a fresh active override all stand at the
// identity, so nothing moves until an animation or a controller says so.
TEST_F(ArmPose, WithoutAnimationEveryBoneStaysAtTheIdentity)
{
    ExpectVec(TransformPoint({1, 2, 3}, state.bones[1].final), 1, 2, 3);
    state.bones[1].override = std::make_unique<CPBone>();
    state.bones[1].override->active = 1;
    BuildPose(state, TPoseRequest{});
    for (const TBoneEntry& bone : state.bones)
        ExpectVec(TransformPoint({1, 2, 3}, bone.final), 1, 2, 3);
}

TEST_F(ArmPose, TheSixModesBlendAsTheyAreAsked)
{
    struct TCase
    {
        const char* name;
        TPoseRequest request;
        float rootX;    // root translation
        float armAngle; // arm turn about z, radians
    };
    auto req = [this](int mode, int cf, int cn, float cfrac, int pf, int pn, float pfrac, float w)
    {
        TPoseRequest r;
        r.mode = mode;
        r.cur = walk;
        r.curFrame = cf;
        r.curNext = cn;
        r.curFrac = cfrac;
        r.prev = wave;
        r.prevFrame = pf;
        r.prevNext = pn;
        r.prevFrac = pfrac;
        r.weight = w;
        return r;
    };
    const float q = kHalfPi / 4.0f;
    const std::vector<TCase> cases = {
        {"mode0", req(0, 1, 2, 0.5f, 0, 1, 0.5f, 0.5f), 1.0f, kHalfPi},
        {"mode1 lerps frame to next", req(1, 1, 2, 0.25f, 0, 1, 0.5f, 0.5f), 1.25f, kHalfPi + q},
        // current lerped (x 0.5, angle 45) blended with wave key 1 (x 10, angle -90) at weight 0.75.
        {"mode2", req(2, 0, 1, 0.5f, 1, 1, 0.0f, 0.75f), 0.75f * 0.5f + 0.25f * 10.0f,
         0.75f * (kHalfPi / 2) + 0.25f * -kHalfPi},
        // current key 1 (x 1, angle 90) with wave lerped half way (x 10, angle -45) at weight 0.25.
        {"mode3", req(3, 1, 2, 0.0f, 0, 1, 0.5f, 0.25f), 0.25f * 1.0f + 0.75f * 10.0f,
         0.25f * kHalfPi + 0.75f * -(kHalfPi / 2)},
        {"mode4 weight 0 is all blend-from", req(4, 1, 1, 0.0f, 1, 1, 0.0f, 0.0f), 10.0f, -kHalfPi},
        {"mode4 weight 1 is all current", req(4, 1, 1, 0.0f, 1, 1, 0.0f, 1.0f), 1.0f, kHalfPi},
        {"mode4 half way", req(4, 1, 1, 0.0f, 0, 0, 0.0f, 0.5f), 5.5f, kHalfPi / 2},
        // both lerped: walk 1.25 (x 1.25, angle 112.5), wave 0.5 (x 10, angle -45), weight 0.5.
        {"mode5", req(5, 1, 2, 0.25f, 0, 1, 0.5f, 0.5f), 0.5f * 1.25f + 0.5f * 10.0f,
         0.5f * (kHalfPi + q) + 0.5f * -(kHalfPi / 2)},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PoseLocalMatrix(c.request, 0).At(3, 0), c.rootX, kTol);
        EXPECT_NEAR(ZAngle(PoseLocalMatrix(c.request, 1)), c.armAngle, kTol);
    }
}

TEST_F(ArmPose, ActiveOverrideTurnsTheBoneBeforeItsLocalMatrix)
{
    TPoseRequest r;
    r.cur = walk;
    r.curFrame = 0; // root at origin, arm 2 up y, no turn
    state.bones[1].override = std::make_unique<CPBone>();
    state.bones[1].override->matrix = RotationMatrixZ(kHalfPi);
    BuildPose(state, r);
    ExpectVec(TransformPoint({1, 0, 0}, state.bones[1].final), 1, 2, 0); // inactive: ignored
    state.bones[1].override->active = 1;
    BuildPose(state, r);
    ExpectVec(TransformPoint({1, 0, 0}, state.bones[1].final), 0, 3, 0);
}

TEST_F(ArmPose, SkinningWeighsEachInfluenceAndScalesPositions)
{
    TPoseRequest r;
    r.cur = walk;
    r.curFrame = 1;
    UpdateInstance(state, r, 2.0f, 1);
    const std::vector<float>& out = model.skinned[0].pool[state.skinned[0].buffer];
    ASSERT_EQ(out.size(), 3u * 8u);
    // Vertex 0 rigid on root (1, 0, 0); vertex 1 rigid on arm (1, 3, 0), its normal (1, 0, 0)
    // turned 90 degrees; vertex 2 half of each (1, 1.5, 0). Positions doubled.
    ExpectVec({out[0], out[1], out[2]}, 2, 0, 0);
    ExpectVec({out[8], out[9], out[10]}, 2, 6, 0);
    ExpectVec({out[11], out[12], out[13]}, 0, 1, 0);
    ExpectVec({out[16], out[17], out[18]}, 2, 3, 0);
    EXPECT_EQ(out[22], 0.5f);
    ExpectVec(state.skinned[0].positions[2], 2, 3, 0);
}

TEST_F(ArmPose, LongVerticesSkinTheTangentToo)
{
    model.file.vertexFlag = 1;
    model.BuildFromFile();
    TPoseRequest r;
    r.cur = walk;
    r.curFrame = 1;
    state.Init(&model);
    const std::vector<float>& out = (BuildPose(state, r), SkinMesh(state, 0, 1.0f, 1));
    ASSERT_EQ(out.size(), 3u * 11u);
    ExpectVec({out[11 + 6], out[11 + 7], out[11 + 8]}, -1, 0, 0); // tangent (0, 1, 0) turned 90
    EXPECT_EQ(out[11 * 2 + 9], 0.5f);
}

TEST_F(ArmPose, OneKeyFramesAreCachedAndReusedAcrossInstances)
{
    TPoseRequest r;
    r.cur = walk;
    r.curFrame = 1;
    UpdateInstance(state, r, 1.0f, 1);
    const std::vector<float>& cache = model.skinned[0].caches[walk->listIndex].frames[1];
    ASSERT_EQ(cache.size(), 3u * 6u);
    EXPECT_TRUE(model.skinned[0].caches[walk->listIndex].frames[0].empty());
    // A second instance of the same frame copies the cache: poison it to see it used.
    std::vector<float>& poisoned = model.skinned[0].caches[walk->listIndex].frames[1];
    poisoned[0] = 42.0f;
    TModelInstanceState other;
    other.Init(&model);
    UpdateInstance(other, r, 1.0f, 1);
    EXPECT_EQ(model.skinned[0].pool[other.skinned[0].buffer][0], 42.0f);
    // A blended pose is skinned directly.
    r.mode = 4;
    r.prev = wave;
    r.weight = 1.0f;
    UpdateInstance(other, r, 1.0f, 1);
    EXPECT_NEAR(model.skinned[0].pool[other.skinned[0].buffer][0], 1.0f, kTol);
}

TEST_F(ArmPose, PoolGivesOneArrayPerDrawAndStartsOverEachFrame)
{
    TPoseRequest r;
    r.cur = walk;
    BuildPose(state, r);
    const uint64_t before = g_modelDynamicBufferBytes;
    for (int draw = 0; draw < 3; ++draw)
        SkinMesh(state, 0, 1.0f, 7);
    EXPECT_EQ(model.skinned[0].pool.size(), 3u);
    EXPECT_EQ(state.skinned[0].buffer, 2);
    EXPECT_EQ(g_modelDynamicBufferBytes - before, 3u * 32u * 3u);
    SkinMesh(state, 0, 1.0f, 8);
    EXPECT_EQ(state.skinned[0].buffer, 0);
    EXPECT_EQ(model.skinned[0].pool.size(), 3u);
}

TEST_F(ArmPose, MeshAndReferenceMatricesFollowTheirBone)
{
    TPoseRequest r;
    r.cur = walk;
    r.curFrame = 1;
    BuildPose(state, r);
    const TMatrix4 world = TranslationMatrix(100, 0, 0);
    // Bone translation (1, 2, 0) is scaled by the instance scale before the world matrix.
    const TMatrix4 m = GetMeshMatrix(state, 3.0f, 1, world);
    ExpectVec(TransformPoint({0, 0, 0}, m), 103, 6, 0);
    ExpectVec(TransformPoint({0, 0, 0}, GetMeshMatrix(state, 3.0f, -1, world)), 100, 0, 0);
    ExpectVec(RefMeshWorldPositions(state, 1.0f, 0, world)[0], 101, 4, 0);
    EXPECT_EQ(model.FindRefMesh(MakeNameKey("Muzzle")), 0);
    // Stale after the next pose.
    r.curFrame = 0;
    BuildPose(state, r);
    ExpectVec(RefMeshWorldPositions(state, 1.0f, 0, world)[0], 102, 2, 0);
}

// The pose builder and the skinning take short cuts (key rotations kept as quaternions, blended
// poses shared between instances, the maths inline); these references are the plain forms, and
// the results must be the same bits.
TMatrix4 ReferenceLocal(const TPoseRequest& r, size_t bone)
{
    const bool prev = r.prev != nullptr;
    TMatrix4 out;
    switch (prev ? r.mode : (r.mode == 1 || r.mode == 2 || r.mode == 5 ? 1 : 0))
    {
    case 1:
        LerpTransform(out, r.curFrac, r.cur->Key(bone, r.curFrame), r.cur->Key(bone, r.curNext));
        return out;
    case 2:
        LerpTransform3(out, r.cur->Key(bone, r.curFrame), r.curFrac, 1.0f - r.weight, r.cur->Key(bone, r.curNext),
                       r.prev->Key(bone, r.prevFrame));
        return out;
    case 3:
        LerpTransform3(out, r.prev->Key(bone, r.prevFrame), r.prevFrac, r.weight, r.prev->Key(bone, r.prevNext),
                       r.cur->Key(bone, r.curFrame));
        return out;
    case 4:
        LerpTransform(out, r.weight, r.prev->Key(bone, r.prevFrame), r.cur->Key(bone, r.curFrame));
        return out;
    case 5:
        LerpTransform4(out, r.prev->Key(bone, r.prevFrame), r.prev->Key(bone, r.prevNext), r.prevFrac, r.curFrac,
                       r.weight, r.cur->Key(bone, r.curFrame), r.cur->Key(bone, r.curNext));
        return out;
    default:
        return r.cur->Key(bone, r.curFrame);
    }
}

// Final matrices of the two-bone arm: root's local, then arm's local times root's final.
std::vector<TMatrix4> ReferenceFinals(const TPoseRequest& r)
{
    const TMatrix4 root = MultiplyMatrix(ReferenceLocal(r, 0), kIdentityMatrix);
    return {root, MultiplyMatrix(ReferenceLocal(r, 1), root)};
}

// Position, normal and tangent of a skinned vertex as TransformPoint and TransformNormal give them.
void ReferenceSkin(const TSkinnedVertex& v, const std::vector<TBoneEntry>& bones, TVec3& p, TVec3& n, TVec3& t)
{
    p = n = t = TVec3{};
    for (uint32_t s = 0; s < v.influenceCount; ++s)
    {
        const TMatrix4& m = bones[v.slots[s].bone].final;
        const float w = v.slots[s].weight;
        const TVec3 sp = TransformPoint(v.slots[s].pos, m), sn = TransformNormal(v.slots[s].normal, m);
        const TVec3 st = TransformNormal(v.slots[s].tangent, m);
        p = {p.x + w * sp.x, p.y + w * sp.y, p.z + w * sp.z};
        n = {n.x + w * sn.x, n.y + w * sn.y, n.z + w * sn.z};
        t = {t.x + w * st.x, t.y + w * st.y, t.z + w * st.z};
    }
}

bool SameBits(const TMatrix4& a, const TMatrix4& b)
{
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// The arm with keys that turn about every axis and move in every direction, so that no blend is
// trivial, and a skinned mesh of many weight patterns.
class TumblingArm : public ::testing::Test
{
protected:
    void SetUp() override { Build(0); }
    void Build(uint8_t vertexFlag)
    {
        model.anims.clear();
        model.name = MakeNameKey("Arm");
        model.file.vertexFlag = vertexFlag;
        model.file.skeleton = TwoBones();
        TSkinnedMeshData mesh = SkinnedStrip();
        mesh.vertices.resize(40);
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
        {
            TSkinnedVertex& v = mesh.vertices[i];
            const float f = static_cast<float>(i);
            v.influenceCount = 1 + i % 3;
            for (uint32_t s = 0; s < v.influenceCount; ++s)
                v.slots[s] = {static_cast<uint32_t>((i + s) % 2),
                              1.0f / static_cast<float>(v.influenceCount) + 0.01f * f,
                              {0.1f * f, -0.3f + 0.05f * f, 1.7f - 0.02f * f},
                              {0.6f, 0.0f, 0.8f},
                              {0.0f, 1.0f, 0.0f}};
            v.u = 0.01f * f;
        }
        model.file.skinnedMeshes = {mesh};
        model.BuildFromFile();
        tumble = AddAnim(model, "tumble", 6, {Keys(0.3f, 1.0f), Keys(-0.7f, 0.5f)});
        roll = AddAnim(model, "roll", 4, {Keys(1.1f, -2.0f), Keys(0.2f, 3.0f)});
        state.Init(&model);
    }
    static std::vector<TMatrix4> Keys(float turn, float step)
    {
        std::vector<TMatrix4> keys;
        for (int i = 0; i < 6; ++i)
        {
            const float a = turn * static_cast<float>(i + 1);
            TMatrix4 k = MultiplyMatrix(MultiplyMatrix(RotationMatrixX(a), RotationMatrixY(0.5f * a)),
                                        RotationMatrixZ(-0.3f * a));
            k.At(3, 0) = step * static_cast<float>(i);
            k.At(3, 1) = 0.5f - step;
            k.At(3, 2) = 0.25f * static_cast<float>(i * i);
            keys.push_back(k);
        }
        return keys;
    }
    // Requests of every mode over a spread of frames, fractions and weights.
    std::vector<TPoseRequest> Requests() const
    {
        std::vector<TPoseRequest> out;
        for (int mode = 0; mode <= 5; ++mode)
            for (int i = 0; i < 4; ++i)
            {
                TPoseRequest r;
                r.mode = mode;
                r.cur = tumble;
                r.curFrame = i;
                r.curNext = i + 1;
                r.curFrac = 0.13f + 0.2f * static_cast<float>(i);
                r.prev = mode >= 2 ? roll : nullptr;
                r.prevFrame = 3 - i;
                r.prevNext = (4 - i) % 4;
                r.prevFrac = 0.77f - 0.15f * static_cast<float>(i);
                r.weight = 0.05f + 0.3f * static_cast<float>(i);
                out.push_back(r);
            }
        return out;
    }

    TModel3D model;
    TModelInstanceState state;
    TAnim* tumble = nullptr;
    TAnim* roll = nullptr;
};

TEST_F(TumblingArm, PosesAreTheSameBitsAsThePlainBlendsAndChain)
{
    TModelInstanceState other;
    other.Init(&model);
    for (const TPoseRequest& r : Requests())
    {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " frame " << r.curFrame);
        const std::vector<TMatrix4> expected = ReferenceFinals(r);
        for (size_t b = 0; b < 2; ++b)
            EXPECT_TRUE(SameBits(PoseLocalMatrix(r, b), ReferenceLocal(r, b))) << "bone " << b;
        // The second instance takes the first one's shared blend.
        BuildPose(state, r);
        BuildPose(other, r);
        for (size_t b = 0; b < 2; ++b)
        {
            EXPECT_TRUE(SameBits(state.bones[b].final, expected[b])) << "bone " << b;
            EXPECT_TRUE(SameBits(other.bones[b].final, expected[b])) << "bone " << b;
        }
    }
}

TEST_F(TumblingArm, SharedBlendsFollowChangedKeysAndComeBackAfterBeingGivenUp)
{
    const std::vector<TPoseRequest> requests = Requests();
    const TPoseRequest& first = requests[4 * 4]; // a mode 4 blend
    BuildPose(state, first);
    // More different blends than the model keeps: the first is given up and built again.
    for (const TPoseRequest& r : requests)
        BuildPose(state, r);
    BuildPose(state, first);
    EXPECT_TRUE(SameBits(state.bones[1].final, ReferenceFinals(first)[1]));
    // Locking the root changes the keys: the blend is built from the new keys.
    ApplyRootLock(*roll, model.file.skeleton, 2);
    ApplyRootLock(*tumble, model.file.skeleton, 2);
    BuildPose(state, first);
    EXPECT_TRUE(SameBits(state.bones[0].final, ReferenceFinals(first)[0]));
    EXPECT_EQ(state.bones[0].final.At(3, 0), 0.0f);
}

TEST_F(TumblingArm, WeightedBlendsOfTheSameKeysByTheirOwnWeightsAreTheSameBitsAsThePlainBlend)
{
    // Instances blending the same two keys each by its own weight share the keys' arcs; a turn
    // lock changes the keys' rotations, and the arcs with them.
    std::vector<TModelInstanceState> instances(4);
    for (TModelInstanceState& instance : instances)
        instance.Init(&model);
    TPoseRequest r;
    r.mode = 4;
    r.cur = tumble;
    r.curFrame = 2;
    r.prev = roll;
    r.prevFrame = 1;
    for (int round = 0; round < 2; ++round)
    {
        for (size_t i = 0; i < instances.size(); ++i)
        {
            r.weight = 0.1f + 0.27f * static_cast<float>(i);
            SCOPED_TRACE(testing::Message() << "round " << round << " weight " << r.weight);
            BuildPose(instances[i], r);
            const std::vector<TMatrix4> expected = ReferenceFinals(r);
            for (size_t b = 0; b < 2; ++b)
                EXPECT_TRUE(SameBits(instances[i].bones[b].final, expected[b])) << "bone " << b;
        }
        ApplyRootLock(*roll, model.file.skeleton, 1);
        ApplyRootLock(*tumble, model.file.skeleton, 1);
    }
}

TEST_F(TumblingArm, SkinnedVerticesAreTheSameBitsAsThePlainTransforms)
{
    const std::vector<TPoseRequest> requests = Requests();
    uint32_t frameNumber = 0;
    for (uint8_t flag : {0, 1})
    {
        Build(flag);
        const TSkinnedMeshData& mesh = model.file.skinnedMeshes[0];
        const size_t floats = flag ? 11 : 8;
        // One key (through the frame cache when short: filled, then read) and a blend.
        for (const TPoseRequest& r : {requests[1], requests[1], requests[4 * 4 + 2]})
        {
            SCOPED_TRACE(testing::Message() << "flag " << int{flag} << " mode " << r.mode);
            TPoseRequest own = r;
            own.cur = tumble;
            own.prev = r.prev ? roll : nullptr;
            BuildPose(state, own);
            const std::vector<float>& out = SkinMesh(state, 0, 1.5f, ++frameNumber);
            ASSERT_EQ(out.size(), mesh.vertices.size() * floats);
            for (size_t i = 0; i < mesh.vertices.size(); ++i)
            {
                const TSkinnedVertex& v = mesh.vertices[i];
                TVec3 p, n, t;
                ReferenceSkin(v, state.bones, p, n, t);
                const std::vector<float> expected =
                    flag
                        ? std::vector<float>{p.x * 1.5f, p.y * 1.5f, p.z * 1.5f, n.x, n.y, n.z, t.x, t.y, t.z, v.u, v.v}
                        : std::vector<float>{p.x * 1.5f, p.y * 1.5f, p.z * 1.5f, n.x, n.y, n.z, v.u, v.v};
                EXPECT_EQ(std::memcmp(&out[i * floats], expected.data(), floats * sizeof(float)), 0) << "vertex " << i;
            }
        }
    }
}

TEST(BoneTransforms, InverseBoneTransformUndoesTheBoneOverAFactor)
{
    TMatrix4 bone = RotationMatrixZ(0.7f);
    bone.At(3, 0) = 4;
    bone.At(3, 1) = -2;
    bone.At(3, 2) = 1;
    const TMatrix4 inv = InverseBoneTransform(bone, 2.0f);
    const TVec3 p = TransformPoint(TransformPoint({1, 2, 3}, bone), inv);
    ExpectVec(p, 0.5f, 1.0f, 1.5f);
    EXPECT_EQ(inv.At(0, 3), 0.0f);
    EXPECT_EQ(inv.At(3, 3), 1.0f);
}

TEST_F(ArmPose, RootLockRemovesGroundMotionAndTurnOnceEach)
{
    TAnim* anim = AddAnim(model, "turn", 2, {Track(2, 5.0f, 0.5f), Track(2, 1.0f, 0.5f)});
    anim->data.tracks[0][1].At(3, 2) = 7.0f;
    ApplyRootLock(*anim, model.file.skeleton, 0);
    EXPECT_EQ(anim->data.tracks[0][1].At(3, 0), 0.0f);
    EXPECT_EQ(anim->data.tracks[0][1].At(3, 2), 7.0f); // height stays
    EXPECT_NE(anim->data.tracks[0][1].At(0, 1), 0.0f);
    ApplyRootLock(*anim, model.file.skeleton, 2);
    EXPECT_EQ(anim->data.tracks[0][1].At(0, 0), 1.0f);
    EXPECT_EQ(anim->data.tracks[0][1].At(0, 1), 0.0f);
    EXPECT_EQ(anim->data.tracks[1][1].At(3, 0), 1.0f); // child bones untouched
    EXPECT_EQ(anim->lockDone[0] + anim->lockDone[1], 2);
    // What is kept per key follows the locked keys.
    ExpectVec(anim->RootPosition(0, 1), 0.0f, 0.0f, 7.0f);
    const TQuat q = anim->KeyRotation(0, 1), locked = QuaternionFromMatrix(anim->data.tracks[0][1]);
    EXPECT_EQ(std::memcmp(&q, &locked, sizeof q), 0);
}
} // namespace

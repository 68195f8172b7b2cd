// The weighted blend of two animations over a skeleton longer than the pose builder's run of
// bones taken at once: every bone's final matrix, for instances each blending by its own weight,
// is the same bits as the plain blend of its two keys chained bone by bone, including the root
// bone's travel, bones whose arc is a straight line (equal keys) and bones the blended-from
// animation has no track for.
#include "Graphics/Model/ModelInstance.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace ModelFixtures;

constexpr int kLongChainBones = 70;
constexpr int kLongChainFrames = 5;
// The blended-from animation stops short of the last bones.
constexpr int kLongChainFromTracks = 66;

bool LongChainSameBits(const TMatrix4& a, const TMatrix4& b)
{
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// Keys of one bone: turned about all three axes by `turn` per frame (bone 7 never turns, so its
// two animations' keys are equal and their arc is a line), stepped along x.
std::vector<TMatrix4> LongChainTrack(int bone, float turn)
{
    std::vector<TMatrix4> keys;
    for (int f = 0; f < kLongChainFrames; ++f)
    {
        const float a = bone == 7 ? 0.0f : turn * static_cast<float>(f + 1) + 0.01f * static_cast<float>(bone);
        TMatrix4 k =
            MultiplyMatrix(MultiplyMatrix(RotationMatrixX(0.4f * a), RotationMatrixY(-0.7f * a)), RotationMatrixZ(a));
        k.At(3, 0) = 0.2f * static_cast<float>(f);
        k.At(3, 1) = 1.0f + 0.01f * static_cast<float>(bone);
        k.At(3, 2) = -0.3f * turn;
        keys.push_back(k);
    }
    return keys;
}

class LongChainBlend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.name = MakeNameKey("Chain");
        for (int b = 0; b < kLongChainBones; ++b)
            model.file.skeleton.bones.push_back(
                Bone("link", b, b - 1, b + 1 < kLongChainBones ? std::vector<int32_t>{b + 1} : std::vector<int32_t>{}));
        model.file.skeleton.roots = {0};
        model.BuildFromFile();
        std::vector<std::vector<TMatrix4>> from, to;
        for (int b = 0; b < kLongChainBones; ++b)
        {
            to.push_back(LongChainTrack(b, 0.3f));
            if (b < kLongChainFromTracks)
                from.push_back(LongChainTrack(b, -0.45f));
        }
        run = AddAnim(model, "run", kLongChainFrames, from);
        walk = AddAnim(model, "walk", kLongChainFrames, to);
    }

    // The local matrix of a bone as the plain blend of its two keys (one key where the
    // blended-from animation has no track), with the root's travel.
    static TMatrix4 ReferenceLocal(const TPoseRequest& r, size_t bone)
    {
        TMatrix4 local;
        const bool blended = bone < r.prev->data.tracks.size();
        if (blended)
            LerpTransform(local, r.weight, r.prev->Key(bone, r.prevFrame), r.cur->Key(bone, r.curFrame));
        else
            local = r.cur->Key(bone, r.curFrame);
        if (static_cast<int>(bone) == r.rootBone)
        {
            const float w = blended ? r.weight : 1.0f;
            const TVec3& c = r.curRootOffset;
            const TVec3& p = r.prevRootOffset;
            local.m[12] += blended ? p.x * (1.0f - w) + c.x * w : c.x;
            local.m[13] += blended ? p.y * (1.0f - w) + c.y * w : c.y;
            local.m[14] += blended ? p.z * (1.0f - w) + c.z * w : c.z;
        }
        return local;
    }

    TModel3D model;
    TAnim* run = nullptr;
    TAnim* walk = nullptr;
};

TEST_F(LongChainBlend, EachInstanceByItsOwnWeightIsTheSameBitsAsThePlainBlendChained)
{
    struct TCase
    {
        const char* name;
        int rootBone;
        int curFrame, prevFrame;
    };
    const TCase cases[] = {
        {"NoRootTravel", -1, 2, 4},
        {"RootTravelOnTheFirstBone", 0, 1, 0},
        {"RootTravelOnABonePastTheFirstRun", 40, 3, 1},
        {"RootTravelOnABoneWithoutABlendedFromTrack", 68, 4, 2},
    };
    std::vector<TModelInstanceState> instances(5);
    for (TModelInstanceState& instance : instances)
        instance.Init(&model);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TPoseRequest r;
        r.mode = 4;
        r.cur = walk;
        r.curFrame = c.curFrame;
        r.prev = run;
        r.prevFrame = c.prevFrame;
        r.rootBone = c.rootBone;
        r.curRootOffset = {3.0f, -1.5f, 0.25f};
        r.prevRootOffset = {-2.0f, 0.5f, 1.0f};
        for (size_t i = 0; i < instances.size(); ++i)
        {
            r.weight = 0.05f + 0.21f * static_cast<float>(i);
            BuildPose(instances[i], r);
            TMatrix4 parent = kIdentityMatrix;
            for (size_t b = 0; b < kLongChainBones; ++b)
            {
                const TMatrix4 expected = MultiplyMatrix(ReferenceLocal(r, b), parent);
                EXPECT_TRUE(LongChainSameBits(instances[i].bones[b].final, expected))
                    << "weight " << r.weight << " bone " << b;
                parent = expected;
            }
        }
    }
}
} // namespace

// Instances each blending the same two keys by its own weight (the four-bones-at-a-time blend)
// against a plain slerp with the library's acos and sine, bone by bone and chained: the same
// matrices within 1e-5 for weights 0 and 1 and between, on bones whose keys are equal, nearly
// parallel, in opposite hemispheres, a quarter turn apart or tumbling, on a bone the
// blended-from animation has no track for, and with the root's travel.
#include "Graphics/Model/ModelInstance.h"
#include "ModelFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ModelFixtures;

constexpr int kWeightedBones = 10; // two full groups of four and a part
constexpr int kWeightedFromTracks = 9;
constexpr float kWeightedPi = 3.1415927f;

TMatrix4 WeightedKey(const TMatrix4& rotation, float x, float y, float z)
{
    TMatrix4 k = rotation;
    k.At(3, 0) = x;
    k.At(3, 1) = y;
    k.At(3, 2) = z;
    return k;
}

TMatrix4 WeightedTumble(float a)
{
    return MultiplyMatrix(MultiplyMatrix(RotationMatrixX(0.6f * a), RotationMatrixY(-1.3f * a)), RotationMatrixZ(a));
}

// The blended-from and current keys of each bone.
struct TWeightedPair
{
    const char* what;
    TMatrix4 from, to;
};

std::vector<TWeightedPair> WeightedPairs()
{
    const TMatrix4 tilted = WeightedTumble(0.8f);
    return {
        {"tumbling root", WeightedKey(WeightedTumble(0.4f), 1, 2, 3), WeightedKey(WeightedTumble(-1.1f), -2, 0.5f, 1)},
        {"equal keys", WeightedKey(tilted, 0, 1, 0), WeightedKey(tilted, 0, 1, 0)},
        {"opposite hemispheres", WeightedKey(RotationMatrixZ(-kWeightedPi * 100.0f / 180.0f), 1, 0, 0),
         WeightedKey(RotationMatrixZ(kWeightedPi * 150.0f / 180.0f), 0, 1, 0)},
        {"nearly parallel", WeightedKey(tilted, 0, 0, 1),
         WeightedKey(MultiplyMatrix(tilted, RotationMatrixX(2e-3f)), 0, 0, 2)},
        {"quarter turn", WeightedKey(RotationMatrixY(0.0f), 0, 0, 0),
         WeightedKey(RotationMatrixY(kWeightedPi / 2), 3, 0, 0)},
        {"tumbling, opposite hemispheres", WeightedKey(WeightedTumble(2.0f), 0, 1, 1),
         WeightedKey(WeightedTumble(2.5f), 1, 1, 0)},
        {"tumbling", WeightedKey(WeightedTumble(0.2f), 0.5f, 0, 0), WeightedKey(WeightedTumble(0.9f), 0, 0.5f, 0)},
        {"half turn apart", WeightedKey(RotationMatrixX(0.0f), 0, 0, 0),
         WeightedKey(RotationMatrixX(kWeightedPi), 0, 0, 0)},
        {"tumbling", WeightedKey(WeightedTumble(-0.6f), 0, 0, -1), WeightedKey(WeightedTumble(1.7f), 0, 0, 1)},
        {"no blended-from track", TMatrix4{}, WeightedKey(WeightedTumble(1.3f), 0.25f, 0.5f, 0.75f)},
    };
}

// The slerp of two rotations along the shorter arc, its sines from the library.
TQuat WeightedLibrarySlerp(const TQuat& a, const TQuat& b, float t)
{
    float cosine = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    const float sign = cosine < 0.0f ? -1.0f : 1.0f;
    cosine *= sign;
    float wa = 1.0f - t, wb = t;
    if (1.0f - cosine > kMathEpsilon)
    {
        const float theta = std::acos(std::min(cosine, 1.0f));
        wa = std::sin((1.0f - t) * theta) / std::sin(theta);
        wb = std::sin(t * theta) / std::sin(theta);
    }
    wb *= sign;
    TQuat q{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

class WeightedBlend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.name = MakeNameKey("Weighted");
        for (int b = 0; b < kWeightedBones; ++b)
            model.file.skeleton.bones.push_back(
                Bone("link", b, b - 1, b + 1 < kWeightedBones ? std::vector<int32_t>{b + 1} : std::vector<int32_t>{}));
        model.file.skeleton.roots = {0};
        model.BuildFromFile();
        std::vector<std::vector<TMatrix4>> from, to;
        for (const TWeightedPair& pair : WeightedPairs())
        {
            // Frame 0 holds a key no blend below reads, so that frame 1 is looked up.
            if (from.size() < kWeightedFromTracks)
                from.push_back({kIdentityMatrix, pair.from});
            to.push_back({kIdentityMatrix, pair.to});
        }
        run = AddAnim(model, "run", 2, from);
        walk = AddAnim(model, "walk", 2, to);
    }

    // The final matrices of the plain blend chained, with the root's travel on `rootBone`.
    std::vector<TMatrix4> Expected(const TPoseRequest& r) const
    {
        std::vector<TMatrix4> finals;
        TMatrix4 parent = kIdentityMatrix;
        for (size_t b = 0; b < kWeightedBones; ++b)
        {
            const TMatrix4& to = walk->Key(b, 1);
            const bool blended = b < kWeightedFromTracks;
            TMatrix4 local = to;
            if (blended)
            {
                const TMatrix4& from = run->Key(b, 1);
                for (int c = 0; c < 4; ++c)
                    local.At(3, c) = from.At(3, c) * (1.0f - r.weight) + to.At(3, c) * r.weight;
                SetMatrixRotationFromQuaternion(
                    WeightedLibrarySlerp(QuaternionFromMatrix(from), QuaternionFromMatrix(to), r.weight), local);
            }
            if (static_cast<int>(b) == r.rootBone)
            {
                const float w = blended ? r.weight : 1.0f;
                local.At(3, 0) += r.prevRootOffset.x * (1.0f - w) + r.curRootOffset.x * w;
                local.At(3, 1) += r.prevRootOffset.y * (1.0f - w) + r.curRootOffset.y * w;
                local.At(3, 2) += r.prevRootOffset.z * (1.0f - w) + r.curRootOffset.z * w;
            }
            parent = MultiplyMatrix(local, parent);
            finals.push_back(parent);
        }
        return finals;
    }

    TModel3D model;
    TAnim* run = nullptr;
    TAnim* walk = nullptr;
};

TEST_F(WeightedBlend, EachInstanceByItsOwnWeightMatchesThePlainLibrarySlerpChained)
{
    const std::vector<TWeightedPair> pairs = WeightedPairs();
    // The fixture's keys are what their names say.
    const auto dot = [&](size_t b)
    {
        const TQuat a = QuaternionFromMatrix(run->Key(b, 1)), c = QuaternionFromMatrix(walk->Key(b, 1));
        return a.x * c.x + a.y * c.y + a.z * c.z + a.w * c.w;
    };
    EXPECT_LT(dot(2), 0.0f);
    EXPECT_LT(dot(5), 0.0f);
    EXPECT_GT(dot(3), 1.0f - kMathEpsilon);
    EXPECT_LT(dot(3), 1.0f);

    const float weights[] = {0.0f, 1.0f, 0.5f, 1e-3f, 0.999f, 0.37f, 0.37f};
    const int rootBones[] = {-1, 0, 6, kWeightedBones - 1};
    std::vector<TModelInstanceState> instances(std::size(weights));
    for (TModelInstanceState& instance : instances)
        instance.Init(&model);
    for (int rootBone : rootBones)
        for (size_t i = 0; i < std::size(weights); ++i)
        {
            TPoseRequest r;
            r.mode = 4;
            r.cur = walk;
            r.curFrame = 1;
            r.prev = run;
            r.prevFrame = 1;
            r.weight = weights[i];
            r.rootBone = rootBone;
            r.curRootOffset = {2.0f, -1.0f, 0.5f};
            r.prevRootOffset = {-1.0f, 0.25f, 3.0f};
            BuildPose(instances[i], r);
            const std::vector<TMatrix4> expected = Expected(r);
            for (size_t b = 0; b < kWeightedBones; ++b)
                for (int e = 0; e < 16; ++e)
                    EXPECT_NEAR(instances[i].bones[b].final.m[e], expected[b].m[e], 1e-5f)
                        << "weight " << r.weight << " root " << rootBone << " bone " << b << " (" << pairs[b].what
                        << ") entry " << e;
        }
}
} // namespace

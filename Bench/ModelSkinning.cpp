// Speed of the processor-side model work, each beside a plain reference in the same run:
// skinning vertices (ours against a naive per-vertex homogeneous matrix multiply) and building
// the poses of 200 instances of a 30-bone skeleton (one key, and blended, against chaining the
// same key matrices without the pose builder, and the blend with a weight per instance against
// the same blend done plainly). The run closes with the blend with a weight per instance over
// both references: the key chain alone leaves out the blend itself (per bone, a slerp of the two
// keys' rotations by the instance's own weight and a lerp of their translations, which no
// sharing between instances can save when every weight differs), so the plain blend is the
// reference that does the same work.
#include "Graphics/Model/ModelInstance.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr int kBones = 30;
constexpr int kVertices = 4000;
constexpr int kInstances = 200;
constexpr int kFrames = 32;

// A chain of 30 bones, each turning and bending a little over 32 frames, and a skinned mesh
// whose vertices lean on two neighbouring bones.
struct TBenchModel
{
    TModel3D model;
    TAnim* walk = nullptr;
    TAnim* run = nullptr;

    TBenchModel()
    {
        model.name = MakeNameKey("BENCH");
        for (int b = 0; b < kBones; ++b)
        {
            TModelBone bone;
            bone.index = b;
            bone.parent = b - 1;
            if (b + 1 < kBones)
                bone.children = {b + 1};
            model.file.skeleton.bones.push_back(bone);
        }
        model.file.skeleton.roots = {0};
        TSkinnedMeshData mesh;
        for (int v = 0; v < kVertices; ++v)
        {
            TSkinnedVertex vertex;
            vertex.influenceCount = 2;
            const uint32_t bone = static_cast<uint32_t>(v % (kBones - 1));
            vertex.slots[0] = {bone, 0.7f, {0.1f * (v % 7), 0.2f, 0.05f * (v % 3)}, {0, 0, 1}, {}};
            vertex.slots[1] = {bone + 1, 0.3f, {-0.1f, 0.1f * (v % 5), 0.0f}, {0, 1, 0}, {}};
            mesh.vertices.push_back(vertex);
        }
        model.file.skinnedMeshes = {mesh};
        model.BuildFromFile();
        walk = Add("walk", 0.05f);
        run = Add("run", -0.08f);
    }

    TAnim* Add(const char* name, float turn)
    {
        auto anim = std::make_unique<TAnim>();
        anim->name = MakeNameKey(name);
        anim->data.frameCount = kFrames;
        anim->data.tracks.assign(kBones, {});
        for (int b = 0; b < kBones; ++b)
            for (int f = 0; f < kFrames; ++f)
            {
                TMatrix4 key = MultiplyMatrix(RotationMatrixZ(turn * static_cast<float>(f)),
                                              RotationMatrixY(0.01f * static_cast<float>(b)));
                key.At(3, 2) = 0.3f;
                anim->data.tracks[b].push_back(key);
            }
        return model.AddAnimation(std::move(anim));
    }
};

TBenchModel& Model()
{
    static TBenchModel model;
    return model;
}

// An instance posed at frame 5 of the walk, with a request mode that skips the frame cache.
TModelInstanceState PosedInstance()
{
    TBenchModel& m = Model();
    TModelInstanceState inst;
    inst.Init(&m.model);
    TPoseRequest request;
    request.cur = m.walk;
    request.curFrame = 5;
    request.mode = 1;
    BuildPose(inst, request);
    return inst;
}

void BM_SkinVertices(benchmark::State& state)
{
    TModelInstanceState inst = PosedInstance();
    uint32_t frame = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(SkinMesh(inst, 0, 1.0f, ++frame).data());
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinVertices);

void BM_SkinVerticesReferenceNaive(benchmark::State& state)
{
    TBenchModel& m = Model();
    const TModelInstanceState inst = PosedInstance();
    const TSkinnedMeshData& mesh = m.model.file.skinnedMeshes[0];
    std::vector<float> out(mesh.vertices.size() * 8);
    for (auto _ : state)
    {
        for (size_t i = 0; i < mesh.vertices.size(); ++i)
        {
            const TSkinnedVertex& v = mesh.vertices[i];
            float acc[8] = {};
            for (uint32_t s = 0; s < v.influenceCount; ++s)
            {
                const TMatrix4& b = inst.bones[v.slots[s].bone].final;
                const float p[4] = {v.slots[s].pos.x, v.slots[s].pos.y, v.slots[s].pos.z, 1.0f};
                const float n[4] = {v.slots[s].normal.x, v.slots[s].normal.y, v.slots[s].normal.z, 0.0f};
                for (int c = 0; c < 3; ++c)
                    for (int k = 0; k < 4; ++k)
                    {
                        acc[c] += v.slots[s].weight * p[k] * b.At(k, c);
                        acc[3 + c] += v.slots[s].weight * n[k] * b.At(k, c);
                    }
            }
            acc[6] = v.u;
            acc[7] = v.v;
            std::copy(acc, acc + 8, &out[i * 8]);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinVerticesReferenceNaive);

// Poses 200 instances each frame; with `weightStep` 0 every instance asks for the same blend (units
// that started their animations together), otherwise each its own weight.
void PoseInstances(benchmark::State& state, int mode, float weightStep = 0.0f)
{
    TBenchModel& m = Model();
    std::vector<TModelInstanceState> instances(kInstances);
    for (TModelInstanceState& s : instances)
        s.Init(&m.model);
    int frame = 0;
    for (auto _ : state)
    {
        frame = (frame + 1) % kFrames;
        float weight = 0.4f;
        for (TModelInstanceState& s : instances)
        {
            weight += weightStep;
            TPoseRequest r;
            r.mode = mode;
            r.cur = m.walk;
            r.curFrame = frame;
            r.prev = m.run;
            r.prevFrame = (frame + 7) % kFrames;
            r.weight = weight;
            BuildPose(s, r);
        }
        benchmark::DoNotOptimize(instances.back().bones.back().final.m[0]);
    }
    state.SetItemsProcessed(state.iterations() * kInstances * kBones);
}

void BM_PoseBuild200x30OneKey(benchmark::State& state)
{
    PoseInstances(state, 0);
}
BENCHMARK(BM_PoseBuild200x30OneKey);

void BM_PoseBuild200x30Blended(benchmark::State& state)
{
    PoseInstances(state, 4);
}
BENCHMARK(BM_PoseBuild200x30Blended);

void BM_PoseBuild200x30BlendedEachItsOwnWeight(benchmark::State& state)
{
    PoseInstances(state, 4, 0.001f);
}
BENCHMARK(BM_PoseBuild200x30BlendedEachItsOwnWeight);

void BM_PoseBuild200x30ReferenceChain(benchmark::State& state)
{
    TBenchModel& m = Model();
    std::vector<std::vector<TMatrix4>> finals(kInstances, std::vector<TMatrix4>(kBones));
    int frame = 0;
    for (auto _ : state)
    {
        frame = (frame + 1) % kFrames;
        for (std::vector<TMatrix4>& bones : finals)
            for (int b = 0; b < kBones; ++b)
                bones[b] = b == 0 ? m.walk->data.tracks[0][frame]
                                  : MultiplyMatrix(m.walk->data.tracks[b][frame], bones[b - 1]);
        benchmark::DoNotOptimize(finals.back().back().m[0]);
    }
    state.SetItemsProcessed(state.iterations() * kInstances * kBones);
}
BENCHMARK(BM_PoseBuild200x30ReferenceChain);

// The blend with a weight per instance done plainly: per bone the two keys' stored rotations
// slerped by the instance's weight, their translations lerped, and the chain. What a blended pose
// costs at the least beside the key chain alone.
void BM_PoseBuild200x30ReferenceBlendEachItsOwnWeight(benchmark::State& state)
{
    TBenchModel& m = Model();
    std::vector<std::vector<TMatrix4>> finals(kInstances, std::vector<TMatrix4>(kBones));
    int frame = 0;
    for (auto _ : state)
    {
        frame = (frame + 1) % kFrames;
        const int prevFrame = (frame + 7) % kFrames;
        float weight = 0.4f;
        for (std::vector<TMatrix4>& bones : finals)
        {
            weight += 0.001f;
            for (int b = 0; b < kBones; ++b)
            {
                const TMatrix4& from = m.run->Key(b, prevFrame);
                const TMatrix4& to = m.walk->Key(b, frame);
                TMatrix4 local;
                for (int c = 0; c < 4; ++c)
                    local.At(3, c) = from.At(3, c) * (1.0f - weight) + to.At(3, c) * weight;
                SetMatrixRotationFromQuaternion(
                    SlerpQuaternion(m.run->KeyRotation(b, prevFrame), m.walk->KeyRotation(b, frame), weight), local);
                bones[b] = b == 0 ? local : MultiplyMatrix(local, bones[b - 1]);
            }
        }
        benchmark::DoNotOptimize(finals.back().back().m[0]);
    }
    state.SetItemsProcessed(state.iterations() * kInstances * kBones);
}
BENCHMARK(BM_PoseBuild200x30ReferenceBlendEachItsOwnWeight);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            const char* own = "BM_PoseBuild200x30BlendedEachItsOwnWeight";
            const double chain = TimeRatio(reporter, "BM_PoseBuild200x30ReferenceChain", own);
            const double plain = TimeRatio(reporter, "BM_PoseBuild200x30ReferenceBlendEachItsOwnWeight", own);
            if (chain > 0.0 && plain > 0.0)
                std::printf("Blended poses with a weight per instance take %.2f times the plain blend's time "
                            "and %.2f times the key chain's alone (which leaves the blend out).\n",
                            plain, chain);
        });
}

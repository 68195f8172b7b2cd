// Speed of the particle runtime: one system of 50,000 live sprite particles moved a frame under
// gravity (motion, age, frame step) and written as the sprite records the drawing expands into
// quads (one 32-byte record a sprite, 1.6 MB a frame), beside a plain loop that moves 50,000
// points under the same gravity, and one that moves them and writes their quads as four 24-byte
// corners each (4.8 MB a frame, what the processor used to write), in the same run. The run
// closes with the runtime's update and fill over the bare motion (the goal's reference), over
// the motion with its quads, and the runtime's share of a 16.7 ms frame.
#include "Graphics/Particles/ParticleSys.h"
#include "Graphics/Visual/ParticleSysInst.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/WorldClock.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int kParticles = 50000;
constexpr uint32_t kFrameMs = 16;
constexpr float kGravity = -9.8f;
constexpr double kFrameSeconds = 1.0 / 60.0;

// A point spread of the births, from a fixed sequence.
struct TSequence
{
    uint32_t state = 20240611;
    float Next()
    {
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f;
    }
};

// One template of a sprite type that falls and never dies, and an instance holding every
// particle.
struct TParticleScene
{
    TParticleScene()
    {
        TPSysType type;
        type.run.acceleration = {0.0f, 0.0f, kGravity};
        type.vis.animTime = 2.0f;
        type.vis.sizeWorld[0] = 3.0f;
        type.vis.sizeWorld[1] = 3.0f;
        for (int i = 0; i < 8; ++i)
        {
            TPSysFrame frame;
            frame.u0 = 0.125f * static_cast<float>(i);
            frame.u1 = frame.u0 + 0.125f;
            frame.v1 = 1.0f;
            type.vis.frames.push_back(frame);
        }
        system.types.push_back(std::move(type));
        instance = CParticleSysInst::Create(system, owner, nullptr, nullptr);
        TSequence random;
        for (int i = 0; i < kParticles; ++i)
        {
            const TVec3 at{random.Next() * 1000.0f, random.Next() * 1000.0f, 500.0f + random.Next() * 500.0f};
            const TVec3 speed{random.Next() * 4.0f - 2.0f, random.Next() * 4.0f - 2.0f, random.Next() * 10.0f};
            instance->AddParticle(0, at, speed, {});
        }
        records.resize(size_t{kParticles});
    }

    CParticleSys system;
    CVisual owner;
    std::unique_ptr<CParticleSysInst> instance;
    std::vector<TParticleSprite> records;
};

void AdvanceClock()
{
    g_worldClock.frameMs = kFrameMs;
    g_worldClock.frameSeconds = static_cast<float>(kFrameMs) / 1000.0f;
    g_worldClock.gameMs += kFrameMs;
    g_worldClock.gameSeconds = static_cast<float>(g_worldClock.gameMs) / 1000.0f;
}

void BM_ParticleRuntimeUpdateAndFill(benchmark::State& state)
{
    TParticleScene scene;
    uint32_t sprites = 0;
    for (auto _ : state)
    {
        AdvanceClock();
        scene.instance->Update();
        sprites = scene.instance->FillSprites(scene.records.data());
        benchmark::DoNotOptimize(scene.records.data());
    }
    state.counters["sprites"] = sprites;
}
BENCHMARK(BM_ParticleRuntimeUpdateAndFill)->Unit(benchmark::kMicrosecond);

// The two halves alone: the frame's motion, age and frame step; the sprite records.
void BM_ParticleRuntimeUpdateOnly(benchmark::State& state)
{
    TParticleScene scene;
    for (auto _ : state)
    {
        AdvanceClock();
        scene.instance->Update();
    }
}
BENCHMARK(BM_ParticleRuntimeUpdateOnly)->Unit(benchmark::kMicrosecond);

void BM_ParticleRuntimeFillOnly(benchmark::State& state)
{
    TParticleScene scene;
    for (auto _ : state)
    {
        scene.instance->FillSprites(scene.records.data());
        benchmark::DoNotOptimize(scene.records.data());
    }
}
BENCHMARK(BM_ParticleRuntimeFillOnly)->Unit(benchmark::kMicrosecond);

void BM_PlainPointsUnderGravity(benchmark::State& state)
{
    TSequence random;
    std::vector<TVec3> positions(kParticles), velocities(kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        positions[i] = {random.Next() * 1000.0f, random.Next() * 1000.0f, 500.0f + random.Next() * 500.0f};
        velocities[i] = {random.Next() * 4.0f - 2.0f, random.Next() * 4.0f - 2.0f, random.Next() * 10.0f};
    }
    const float dt = static_cast<float>(kFrameMs) / 1000.0f;
    for (auto _ : state)
    {
        for (int i = 0; i < kParticles; ++i)
        {
            velocities[i].z += kGravity * dt;
            positions[i].x += velocities[i].x * dt;
            positions[i].y += velocities[i].y * dt;
            positions[i].z += velocities[i].z * dt;
        }
        benchmark::DoNotOptimize(positions.data());
    }
}
BENCHMARK(BM_PlainPointsUnderGravity)->Unit(benchmark::kMicrosecond);

// A quad's corner as a vertex array holds it (24 bytes).
struct TBenchQuadVertex
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// The plain motion with the quads too: each point's camera-facing quad of fixed size, colour and
// frame written into a vertex array as four corners.
void BM_PlainPointsUnderGravityWithQuads(benchmark::State& state)
{
    TSequence random;
    std::vector<TVec3> positions(kParticles), velocities(kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        positions[i] = {random.Next() * 1000.0f, random.Next() * 1000.0f, 500.0f + random.Next() * 500.0f};
        velocities[i] = {random.Next() * 4.0f - 2.0f, random.Next() * 4.0f - 2.0f, random.Next() * 10.0f};
    }
    std::vector<TBenchQuadVertex> vertices(size_t{kParticles} * 4);
    const float dt = static_cast<float>(kFrameMs) / 1000.0f;
    const TParticleAxes axes;
    const float half = 1.5f;
    const TVec3 r{axes.right.x * half, axes.right.y * half, axes.right.z * half};
    const TVec3 u{axes.up.x * half, axes.up.y * half, axes.up.z * half};
    for (auto _ : state)
    {
        for (int i = 0; i < kParticles; ++i)
        {
            velocities[i].z += kGravity * dt;
            TVec3& p = positions[i];
            p.x += velocities[i].x * dt;
            p.y += velocities[i].y * dt;
            p.z += velocities[i].z * dt;
            TBenchQuadVertex* quad = vertices.data() + size_t(i) * 4;
            quad[0] = {p.x - r.x + u.x, p.y - r.y + u.y, p.z - r.z + u.z, 0xFFFFFFFFu, 0.0f, 0.0f};
            quad[1] = {p.x + r.x + u.x, p.y + r.y + u.y, p.z + r.z + u.z, 0xFFFFFFFFu, 0.125f, 0.0f};
            quad[2] = {p.x + r.x - u.x, p.y + r.y - u.y, p.z + r.z - u.z, 0xFFFFFFFFu, 0.125f, 1.0f};
            quad[3] = {p.x - r.x - u.x, p.y - r.y - u.y, p.z - r.z - u.z, 0xFFFFFFFFu, 0.0f, 1.0f};
        }
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_PlainPointsUnderGravityWithQuads)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithReport(
        argc, argv,
        [](const CRatioReporter& reporter)
        {
            const char* runtime = "BM_ParticleRuntimeUpdateAndFill";
            const double overQuads = TimeRatio(reporter, "BM_PlainPointsUnderGravityWithQuads", runtime);
            const double overPoints = TimeRatio(reporter, "BM_PlainPointsUnderGravity", runtime);
            const auto time = reporter.times.find(runtime);
            if (overQuads > 0.0 && overPoints > 0.0 && time != reporter.times.end())
                std::printf("50,000 sprite particles moved and filled take %.1f times as long as 50,000 plain "
                            "points moved alone, %.1f times as long as the points moved with their quads; %.2f%% "
                            "of a 16.7 ms frame.\n",
                            overPoints, overQuads, 100.0 * time->second / kFrameSeconds);
        });
}

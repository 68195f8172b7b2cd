// Speed of the particle runtime: one system of 50,000 live sprite particles moved a frame under
// gravity (motion, age, frame step) and written as quads into a vertex array, beside a plain loop
// that moves 50,000 points under the same gravity, and one that also writes their quads, in the
// same run. Compare the times for the runtime's cost over the bare motion and over the motion with
// its quads. The run closes with the runtime's update and fill over the motion with its quads, the
// reference that does the work the fill must do (every live sprite's four 24-byte corners written
// into the vertex array the frame draws from: 4.8 MB a frame here, which the bare motion never
// writes and which alone takes several times the bare motion's time), then over the bare motion,
// and the runtime's share of a 16.7 ms frame.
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
        vertices.resize(size_t{kParticles} * 4);
    }

    CParticleSys system;
    CVisual owner;
    std::unique_ptr<CParticleSysInst> instance;
    std::vector<TParticleVertex> vertices;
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
    const TParticleAxes axes;
    uint32_t quads = 0;
    for (auto _ : state)
    {
        AdvanceClock();
        scene.instance->Update();
        quads = scene.instance->FillVertices(scene.vertices.data(), axes);
        benchmark::DoNotOptimize(scene.vertices.data());
    }
    state.counters["quads"] = quads;
}
BENCHMARK(BM_ParticleRuntimeUpdateAndFill)->Unit(benchmark::kMicrosecond);

// The two halves alone: the frame's motion, age and frame step; the quads.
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
    const TParticleAxes axes;
    for (auto _ : state)
    {
        scene.instance->FillVertices(scene.vertices.data(), axes);
        benchmark::DoNotOptimize(scene.vertices.data());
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

// The plain motion with the quads too: each point's camera-facing quad of fixed size, colour and
// frame written into a vertex array as the runtime's fill writes them. The work the runtime's
// update and fill do at the least, its writes to memory included.
void BM_PlainPointsUnderGravityWithQuads(benchmark::State& state)
{
    TSequence random;
    std::vector<TVec3> positions(kParticles), velocities(kParticles);
    for (int i = 0; i < kParticles; ++i)
    {
        positions[i] = {random.Next() * 1000.0f, random.Next() * 1000.0f, 500.0f + random.Next() * 500.0f};
        velocities[i] = {random.Next() * 4.0f - 2.0f, random.Next() * 4.0f - 2.0f, random.Next() * 10.0f};
    }
    std::vector<TParticleVertex> vertices(size_t{kParticles} * 4);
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
            TParticleVertex* quad = vertices.data() + size_t(i) * 4;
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
                            "points moved with their quads, %.1f times as long as the points moved alone; %.2f%% "
                            "of a 16.7 ms frame.\n",
                            overQuads, overPoints, 100.0 * time->second / kFrameSeconds);
        });
}

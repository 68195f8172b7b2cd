// Shared by the particle suites: a graphic world on the recording device whose particle manager
// draws on a recording particle device, templates built in code (one sprite type, one emitter
// without a shape, so births stand at the emitter's point) and a frame step that advances the
// game's and the frame's clocks and runs the world's per-frame work. Display draws are seeded.
#pragma once

#include "Base/Color.h"
#include "Base/FrameClock.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Graphics/Camera.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/Visual/ParticleSysInst.h"
#include "Graphics/Visual/VI_ParticleSys.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"
#include "RecordingWorldDevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WorldTest
{
// Records the shared buffer's writes, and the batches drawn with their brightness.
class CRecordingParticleDevice final : public CParticleDevice
{
public:
    bool CreateBuffer(uint32_t sprites) override
    {
        buffer.resize(sprites);
        return true;
    }
    bool HasBuffer() const override { return !buffer.empty(); }
    void ReleaseBuffer() override { buffer.clear(); }
    void Write(uint32_t first, const TParticleSprite* sprites, uint32_t count) override
    {
        if (buffer.size() < size_t{first} + count)
            buffer.resize(size_t{first} + count);
        std::copy(sprites, sprites + count, buffer.begin() + first);
    }
    void DrawBatch(TTexBlock*, uint32_t first, uint32_t sprites, const TParticleAxes& axes) override
    {
        batches.push_back("batch " + std::to_string(first) + " " + std::to_string(sprites));
        brightness.push_back(axes.brightness);
    }

    std::vector<TParticleSprite> buffer;
    std::vector<std::string> batches;
    std::vector<float> brightness;
};

// A corner of a drawn sprite: where it lands, its texture coordinates and colour.
struct TSpriteCorner
{
    TVec3 at;
    float u = 0.0f, v = 0.0f;
    uint32_t colour = 0;
};

// The four corners (left-top, right-top, right-bottom, left-bottom) the drawing expands a sprite
// record into for camera axes and a brightness, as the sprites shader's particles technique does.
inline void ExpandSpriteRecord(const TParticleSprite& s, const TParticleAxes& axes, TSpriteCorner out[4])
{
    const TSpriteLook& look = s.look;
    const float turn = static_cast<float>(look.turn) / 65536.0f * 6.28318531f;
    const float c = std::cos(turn), sn = std::sin(turn);
    const float shape[4] = {HalfToFloat(look.shape[0]), HalfToFloat(look.shape[1]), HalfToFloat(look.shape[2]),
                            HalfToFloat(look.shape[3])};
    for (int i = 0; i < 4; ++i)
    {
        const bool right = i == 1 || i == 2;
        const bool top = i < 2;
        TVec3& at = out[i].at;
        if (look.plane == SPRITE_CAMERA_PLANE)
        {
            const float x = right ? shape[1] : shape[0];
            const float y = top ? shape[3] : shape[2];
            const float turnedX = x * c - y * sn;
            const float turnedY = x * sn + y * c;
            at = Vec3AddScaled(Vec3AddScaled(s.position, axes.right, turnedX), axes.up, turnedY);
        }
        else
        {
            const TVec3 halfX{shape[0], shape[1], shape[2]};
            TVec3 first, second;
            SpritePlaneSquares(halfX, first, second);
            const TVec3 halfY = Vec3Scale(Vec3AddScaled(Vec3Scale(first, c), second, sn), shape[3]);
            const TVec3 x = right ? halfX : Vec3Scale(halfX, -1.0f);
            const TVec3 y = top ? halfY : Vec3Scale(halfY, -1.0f);
            at = {s.position.x + x.x + y.x, s.position.y + x.y + y.y, s.position.z + x.z + y.z};
        }
        out[i].u = static_cast<float>(right ? look.frame[2] : look.frame[0]) / 65535.0f;
        out[i].v = static_cast<float>(top ? look.frame[1] : look.frame[3]) / 65535.0f;
        out[i].colour = uint32_t{look.alpha} << 24 |
                        (PackColorARGB(0.0f, axes.brightness, axes.brightness, axes.brightness) & 0xFFFFFFu);
    }
}

// Makes a template's first type fall at `gravity` units/s^2 onto the plane z = 0 and rest there
// at once, leaving a decal of the PARTICLES layer that lives `seconds`.
inline void RestIntoDecals(CParticleSys& system, float gravity, int32_t seconds)
{
    system.hasStoppingParticles = 1;
    TPSysType& type = system.types[0];
    type.run.acceleration = {0.0f, 0.0f, -gravity};
    type.run.bounce = 1;
    type.run.bounceHeight = 0.0f;
    type.run.bounceSpeedFactor = 0.0f;
    type.vis.decalsLayer = DECALS_PARTICLES;
    type.vis.fadeOutMs = seconds * 1000;
}

class CParticleWorldTest : public testing::Test
{
protected:
    CParticleWorldTest()
    {
        DisplayRandom().Seed(7);
        g_worldClock = TWorldClock{};
        g_frameClock = TFrameClock{};
        particles.CreateDeviceObjects();
        world.SetParticleMgr(&particles);
    }
    ~CParticleWorldTest() override
    {
        g_worldClock = TWorldClock{};
        g_frameClock = TFrameClock{};
    }

    // A template of one sprite type (four frames, 2 x 4 world units, played in a second) and one
    // emitter at the origin shooting up at 10 units a second; listed under `name`.
    static std::unique_ptr<CParticleSys> MakeTemplate(const char* name)
    {
        auto system = std::make_unique<CParticleSys>();
        system->name = MakeNameKey(name);
        system->loaded = 1;
        TPSysType type;
        type.name = MakeNameKey("PUFF");
        type.vis.animTime = 1.0f;
        type.vis.sizeWorld[0] = 2.0f;
        type.vis.sizeWorld[1] = 4.0f;
        for (int i = 0; i < 4; ++i)
        {
            TPSysFrame frame;
            frame.u0 = 0.25f * static_cast<float>(i);
            frame.u1 = frame.u0 + 0.25f;
            frame.v1 = 1.0f;
            type.vis.frames.push_back(frame);
        }
        type.vis.lastFrame = 3;
        system->types.push_back(std::move(type));
        TPSysSourceInfo source;
        source.direction = {0.0f, 0.0f, 1.0f};
        BuildPlaneBasis(source.direction, source.cross1, source.cross2);
        source.iniSpeed = 10.0f;
        source.probabilities = {1.0f};
        system->sources.push_back(std::move(source));
        return system;
    }

    // Lists a template with the manager (as a loaded file would be) and keeps no use of it.
    CParticleSys& Adopt(std::unique_ptr<CParticleSys> system)
    {
        CParticleSys& adopted = *particles.AdoptSystem(std::move(system));
        adopted.useCount = 0;
        return adopted;
    }

    // One frame of `ms` game milliseconds: the world's update, then the particle visuals'
    // game-frame work; `drawn` visuals are then prepared as the pass would.
    void Frame(uint32_t ms, const std::vector<CVisual*>& drawn = {})
    {
        g_frameClock.Advance(static_cast<float>(ms) / 1000.0f);
        g_worldClock.frameMs = ms;
        g_worldClock.frameSeconds = static_cast<float>(ms) / 1000.0f;
        g_worldClock.gameMs += ms;
        g_worldClock.gameSeconds = static_cast<float>(g_worldClock.gameMs) / 1000.0f;
        g_worldClock.realSeconds += static_cast<float>(ms) / 1000.0f;
        world.Update();
        world.UpdateTimedVisuals();
        for (CVisual* visual : drawn)
            visual->PrepareRender();
    }

    // The visuals of a pass.
    size_t PassSize(int32_t pass) const { return world.Pass(pass).members.size(); }

    CRecordingParticleDevice particleDevice;
    CParticleMgr particles{&particleDevice, true};
    CSetup setup;
    CCamera camera;
    CRecordingWorldDevice device;
    CGRWorld world{device, camera, setup};
};
} // namespace WorldTest

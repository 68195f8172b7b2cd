// Shared by the particle suites: a working folder with a small texture-block set of its own
// (frames FX_00..FX_05 with hot spots, and GAP_00, GAP_01, GAP_03 with a hole), template text
// built from a few keys, and a particle device that records what the manager asks of it.
#pragma once

#include "Base/Dtb.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "GraphicsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ParticleTest
{
// A sprite type's VIS keys beyond the required ones, and the required ones themselves.
inline std::string SpriteVis(const std::string& extra = "", const std::string& bitmap = "FX")
{
    return ".VIS { .TYPE \"SPRITE2D\" .ANIM_TIME 1.0 .SIZE_WORLD ( 4 6 ) .BITMAP \"" + bitmap + "\" " + extra + " }";
}

inline std::string Type(const std::string& name, const std::string& run = ".GRAV_ANG ( 0 -90 ) .GRAV 10",
                        const std::string& vis = SpriteVis())
{
    return "." + name + " { .RUN { " + run + " } " + vis + " }";
}

// A source with every required key; `extra` comes after them (a later key of the same name
// is not read: the first match wins, so pass replacements through `keys`).
inline std::string Source(const std::string& extra = "",
                          const std::string& keys = ".FREQ 10 .VAR_FREQ 2 .INI_SPEED 5 .VAR_INI_SPEED 1",
                          const std::string& shape = ".SHAPE { .TYPE \"SPHERE\" .RADIUS 2 }",
                          const std::string& distribution = "UNIFORM")
{
    return ".SOURCE { " + shape + " .DISTRIBUTION \"" + distribution +
           "\" .POS ( 1 2 3 ) .DIR_ANG ( 90 0 ) .VAR_DIR 10 " + keys + " " + extra + " }";
}

inline std::string Template(const std::string& types = Type("SMOKE"), const std::string& sources = Source(),
                            const std::string& top = "")
{
    return "{ .TEXBLOCK \"PTEST\" " + top + " .PARTICLES { " + types + " } .SOURCES { " + sources + " } }";
}

// Records the buffer the manager keeps on the device and every batch it draws.
class CRecordingParticleDevice final : public CParticleDevice
{
public:
    struct TBatch
    {
        TTexBlock* block;
        uint32_t first, sprites;
        TParticleAxes axes;
    };

    bool CreateBuffer(uint32_t sprites) override
    {
        ++creates;
        buffer.assign(sprites, TParticleSprite{});
        has = true;
        return true;
    }
    bool HasBuffer() const override { return has; }
    void ReleaseBuffer() override
    {
        buffer.clear();
        has = false;
    }
    void Write(uint32_t first, const TParticleSprite* sprites, uint32_t count) override
    {
        ASSERT_LE(first + count, buffer.size());
        std::copy(sprites, sprites + count, buffer.begin() + first);
    }
    void DrawBatch(TTexBlock* block, uint32_t first, uint32_t sprites, const TParticleAxes& axes) override
    {
        batches.push_back({block, first, sprites, axes});
    }

    std::vector<TParticleSprite> buffer;
    std::vector<TBatch> batches;
    bool has = false;
    int creates = 0;
};

// A working folder holding the PINKY block and the test block PTEST, built in memory.
class CParticleFolderTest : public GraphicsTest::CDataFolderTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::CDataFolderTest::SetUp();
        std::string list;
        auto picture = [&list](const std::string& file, const std::string& name, const std::string& extra)
        {
            GraphicsTest::WriteBytes("DATA/GRAPHICS/" + file, EncodeBmp24(GraphicsTest::Solid(8, 8, 0xFFFFFFFFu)));
            list += ".TEX { .FILE \"" + file + "\" .NAME \"" + name + "\" " + extra + " }\n";
        };
        for (int i = 0; i < 6; ++i)
            picture("Fx" + std::to_string(i) + ".bmp", "FX_0" + std::to_string(i), ".HOTSPOT ( 2 6 )");
        for (int i : {0, 1, 3})
            picture("Gap" + std::to_string(i) + ".bmp", "GAP_0" + std::to_string(i), "");
        GraphicsTest::WriteText(
            "DATA/GRAPHICS/TexBlocks.dtb",
            "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
            ".TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } }\n"
            ".BLOCK { .NAME \"PTEST\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
            ".TEXLIST { " +
                list + " } } ]");
        TTexBlockOptions options;
        options.makeTextures = false;
        m_blocks = std::make_unique<CTexBlockMgr>(m_device, options);
        ASSERT_EQ(m_blocks->LoadDTB(), 0) << m_blocks->LastError();
        ASSERT_EQ(m_blocks->BuildOrLoadBlocks(), 0) << m_blocks->LastError();
    }
    void TearDown() override
    {
        m_blocks.reset();
        GraphicsTest::CDataFolderTest::TearDown();
    }

    // Reads a template from text; its result, the template filled in `system`.
    int LoadText(CParticleSys& system, const std::string& text, bool particlesOn = true)
    {
        CDtbReader reader;
        EXPECT_EQ(reader.ParseText(text), 0) << reader.SyntaxError() << "\n" << text;
        int32_t error = 0;
        TDtbReadCtx ctx;
        ctx.sourceFile = "test";
        ctx.error = &error;
        const int result = system.Load(reader.Root(), &ctx, m_blocks.get(), particlesOn);
        lastError = error;
        return result;
    }

    // Writes PSYS_<name>.DTB as a loose file of the working folder.
    static void WriteTemplate(const std::string& name, const std::string& text)
    {
        GraphicsTest::WriteText(std::string(kParticleFolder) + "PSYS_" + name + ".DTB", text);
    }

    CDevice3D m_device{TDevice3DSettings{}};
    std::unique_ptr<CTexBlockMgr> m_blocks;
    int32_t lastError = 0;
};
} // namespace ParticleTest

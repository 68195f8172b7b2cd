/*
 * Tests the effect pipeline from text to pixels. The EffectSource tests need no device: they parse
 * effect text into a TEffectSource, check its parameters, blocks and techniques, and compare
 * refused text with the expected message. The EffectDevice tests open a window and device for each
 * test, turn parsed sources into a CRenderEffect, and check compiler messages, handle and
 * call-order rules, restored render states and one pixel read back. A successful draw follows the
 * order parameters, SetTechnique, Begin, BeginPass, draw, EndPass, End.
 */
#include "Platform/RenderEffect.h"
#include "Platform/EffectSource.h"
#include "Platform/RenderDevice.h"
#include "Platform/RenderWindow.h"
#include "RenderTestDevice.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace Platform;

namespace
{
constexpr int kWidth = 32, kHeight = 32;
// Packed as ARGB. Red, green and blue are all non-zero, so a draw that adds to the target can be
// told from one that overwrites it.
constexpr uint32_t kClear = 0xFF080B0A;

const char* const kSmallEffect = R"(// A small effect: a flat colour and a screen-space technique.
@param matrix g_Matrix
@param vector g_Color
@param float g_Scale
@param vector[3] g_Tints
@param texture t_Image 2

@code common
vec4 Tinted(vec4 c) { return c * g_Scale; }

@code vertex World
layout(location = 0) in vec3 a_Position;
void main() { gl_Position = FinishPosition(g_Matrix * vec4(a_Position, 1.0)); }

@code fragment Flat
out vec4 o_Color;
void main() { o_Color = Tinted(g_Color) + g_Tints[2]; }

@technique Plain World Flat
@technique Blended World Flat blend=add zwrite=off cull=none
)";

TEST(EffectSource, ReadsParametersBlocksAndTechniques)
{
    TEffectSource source;
    std::string error;
    ASSERT_TRUE(ParseEffectSource("Small.fx", kSmallEffect, source, error)) << error;
    ASSERT_EQ(source.params.size(), 5u);
    EXPECT_EQ(source.params[3].name, "g_Tints");
    EXPECT_EQ(source.params[3].kind, EEffectParamKind::Vector);
    EXPECT_EQ(source.params[3].count, 3);
    EXPECT_EQ(source.params[4].kind, EEffectParamKind::Texture);
    EXPECT_EQ(source.params[4].stage, 2);
    ASSERT_EQ(source.techniques.size(), 2u);
    // States are stored as numbers: add is 2 for blend, and both off for zwrite and none for cull
    // are 0. A state the technique doesn't mention stays -1, as Plain shows, which keeps "not set"
    // distinct from an explicit 0.
    EXPECT_EQ(source.techniques[1].states.blend, 2);
    EXPECT_EQ(source.techniques[1].states.zwrite, 0);
    EXPECT_EQ(source.techniques[1].states.cull, 0);
    EXPECT_EQ(source.techniques[0].states.blend, -1);
    // Each block carries the file line of its first text line, so the compiler's lines are the file's.
    const std::string vertex = BuildEffectStageSource(source, source.techniques[0], true);
    // The last argument picks the stage, true for vertex. An array parameter becomes a uniform
    // array of the same length, and ScreenToClip is put into the vertex source only.
    EXPECT_NE(vertex.find("uniform vec4 g_Tints[3];"), std::string::npos);
    EXPECT_NE(vertex.find("#line 9\nvec4 Tinted"), std::string::npos) << vertex;
    EXPECT_NE(vertex.find("ScreenToClip"), std::string::npos);
    EXPECT_EQ(BuildEffectStageSource(source, source.techniques[0], false).find("ScreenToClip"), std::string::npos);
}

TEST(EffectSource, FaultsNameTheFileAndLine)
{
    struct TCase
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"@param matrx g_M\n", "Bad.fx:1: unknown parameter kind matrx"},
        {"\n@param vector[0] g_V\n", "Bad.fx:2: an array length"},
        {"@param vector[300] g_V\n", "Bad.fx:1: an array length"},
        {"@param float[2] g_F\n", "Bad.fx:1: only vectors and matrices"},
        {"@param texture t_T 8\n", "Bad.fx:1: a texture stage"},
        {"@param texture t_T\n", "Bad.fx:1: @param texture needs"},
        {"@param float 9lives\n", "Bad.fx:1: bad parameter name"},
        {"@param float gl_Bad\n", "Bad.fx:1: bad parameter name"},
        {"@param float g_A\n@param vector g_A\n", "Bad.fx:2: the parameter g_A is declared twice"},
        {"void main() {}\n", "Bad.fx:1: text outside a code block"},
        {"// fine\n\n@unknown\n", "Bad.fx:3: unknown directive @unknown"},
        {"@\n", "Bad.fx:1: a directive without a name"},
        {"@code vertex\n", "Bad.fx:1: @code takes"},
        {"@code vertex V\n@code vertex V\n", "Bad.fx:2: the vertex block V is declared twice"},
        {"@code vertex V\n@code fragment F\n\n@technique T V G\n", "Bad.fx:4: no fragment block named G"},
        {"@technique T V F\n", "Bad.fx:1: no vertex block named V"},
        {"@code vertex V\n@code fragment F\n@technique T V F blend=maybe\n", "Bad.fx:3: bad value for blend"},
        {"@code vertex V\n@code fragment F\n@technique T V F glow=on\n", "Bad.fx:3: unknown pass state glow"},
        {"@code vertex V\n@code fragment F\n@technique T V F\n@technique T V F\n", "Bad.fx:4: the technique T"},
        {"@technique T V\n", "Bad.fx:1: @technique needs"},
    };
    for (const TCase& c : cases)
    {
        // A fresh source for each row keeps names declared by one row from causing a duplicate
        // fault in the next.
        TEffectSource source;
        std::string error;
        EXPECT_FALSE(ParseEffectSource("Bad.fx", c.text, source, error)) << c.text;
        // rfind with position 0 can only match at the very start, so this is a prefix test and the
        // rest of the message may change freely.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(EffectSource, LimitsAreRefused)
{
    std::string many;
    // The inclusive bound writes one parameter more than the limit. Numbered names keep them
    // distinct, so the duplicate-name fault can't be raised first.
    for (int i = 0; i <= kMaxEffectParams; ++i)
        many += "@param float g_P" + std::to_string(i) + "\n";
    TEffectSource source;
    std::string error;
    EXPECT_FALSE(ParseEffectSource("Many.fx", many, source, error));
    EXPECT_NE(error.find("more than 64 parameters"), std::string::npos) << error;
    // Blank lines are legal, so only the size of this text can get it refused.
    EXPECT_FALSE(ParseEffectSource("Huge.fx", std::string(kMaxEffectTextBytes + 1, '\n'), source, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    // With the g_ prefix the name is two characters over the limit.
    EXPECT_FALSE(
        ParseEffectSource("Long.fx", "@param float g_" + std::string(kMaxEffectNameChars, 'x'), source, error));
}

// Compares the four 8-bit channels separately, because a difference of one in red would be 65536
// in the packed value. The tolerance of 2 absorbs rounding: half intensity is 127.5, so 0x8A and
// 0x8B both pass for the same colour.
void ExpectNear(uint32_t actual, uint32_t expected)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((actual >> shift) & 255), e = static_cast<int>((expected >> shift) & 255);
        EXPECT_NEAR(a, e, 2) << std::hex << actual << " against " << expected;
    }
}

// A device on a small window of its own.
class EffectDevice : public testing::Test
{
protected:
    void SetUp() override
    {
        TPresentParams p;
        p.width = kWidth;
        p.height = kHeight;
        p.verticalSync = false;
        std::string error;
        ASSERT_TRUE(TestSupport::OpenRenderTestDevice(p, m_window, m_adapter, m_device, error)) << error;
    }

    // GoogleTest calls this even when SetUp failed, and tests that never draw leave m_vb null,
    // hence the check. The buffer and the effect were made from the device, so they go before it
    // is closed.
    void TearDown() override
    {
        if (m_vb)
            m_vb->Release();
        m_effect.reset();
        TestSupport::CloseRenderTestDevice(m_window, m_adapter, m_device);
    }

    // Clears, draws a strip of two triangles over the whole clip area and returns the centre
    // pixel, index 16 * 32 + 16 = 528 at the test size. The caller must have a pass open with an
    // identity matrix. Since each call clears first, results don't build up from one draw to the
    // next.
    uint32_t DrawQuadAndRead()
    {
        const float quad[] = {-1, -1, 0.5f, 1, -1, 0.5f, -1, 1, 0.5f, 1, 1, 0.5f};
        // The buffer is filled once and kept for later calls; TearDown releases it.
        if (!m_vb)
        {
            m_device->CreateVertexBuffer(sizeof(quad), 0, kVfXYZ, EPool::Managed, &m_vb);
            void* data = nullptr;
            m_vb->Lock(0, 0, 0, &data);
            std::memcpy(data, quad, sizeof(quad));
            m_vb->Unlock();
        }
        m_device->Clear(kClearTarget | kClearDepth, kClear, 1.0f, 0);
        // The stride of 12 bytes is three floats for each position.
        m_device->SetStreamSource(m_vb, 0, 12);
        m_device->SetVertexFormat(kVfXYZ);
        EXPECT_EQ(m_device->DrawPrimitive(EPrimitive::TriangleStrip, 0, 2), ERenderResult::Ok);
        uint32_t w = 0, h = 0;
        std::vector<uint32_t> argb;
        m_device->ReadRenderTarget(w, h, argb);
        return argb[(h / 2) * w + w / 2];
    }

    void* m_window = nullptr;
    std::unique_ptr<CRenderAdapter> m_adapter;
    std::unique_ptr<CRenderDevice> m_device;
    std::unique_ptr<CRenderEffect> m_effect;
    CRenderVertexBuffer* m_vb = nullptr;
};

TEST_F(EffectDevice, EveryEffectFileOfTheGameCompilesAndLinks)
{
    const std::filesystem::path folder = std::filesystem::path(TestSupport::SourceDir()) / "Data/DATA/SHADERS";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        if (entry.path().extension() != ".fx")
            continue;
        ++files;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        TEffectSource source;
        std::string error;
        ASSERT_TRUE(ParseEffectSource(name, TestSupport::ReadFile(entry.path().string()), source, error)) << error;
        EXPECT_FALSE(source.techniques.empty());
        std::unique_ptr<CRenderEffect> effect;
        EXPECT_EQ(CreateRenderEffect(*m_device, source, effect, &error), ERenderResult::Ok) << error;
    }
    // Fails if the folder is empty, when the loop alone would pass. Adding or removing an .fx file
    // there means changing this number.
    EXPECT_EQ(files, 13);
}

TEST_F(EffectDevice, CompilerFaultsNameFileTechniqueAndFileLine)
{
    const std::string text = "@code vertex V\n"
                             "void main() { gl_Position = vec4(0.0); }\n"
                             "@code fragment F\n"
                             "out vec4 o_Color;\n"
                             "void main() { o_Color = undefinedThing; }\n"
                             "@technique Broken V F\n";
    std::string errors;
    EXPECT_NE(LoadRenderEffect(*m_device, "Broken.fx", text, m_effect, &errors), ERenderResult::Ok);
    EXPECT_EQ(m_effect, nullptr);
    EXPECT_NE(errors.find("Broken.fx: technique Broken"), std::string::npos) << errors;
    // The faulty statement is the fifth line of the whole text but the second of its block, so
    // this proves that compiler lines are mapped back to the file.
    EXPECT_NE(errors.find("Broken.fx:5("), std::string::npos) << errors;
    EXPECT_NE(errors.find("undefinedThing"), std::string::npos) << errors;

    EXPECT_NE(LoadRenderEffect(*m_device, "Broken.fx", "@oops\n", m_effect, &errors), ERenderResult::Ok);
    // An exact match also shows that the earlier compiler messages were replaced, not appended to.
    EXPECT_EQ(errors, "Broken.fx:1: unknown directive @oops");
}

TEST_F(EffectDevice, ValuesSetBeforeTheTechniqueReachItsPassAndStatesAreRestored)
{
    std::string errors;
    ASSERT_EQ(LoadRenderEffect(*m_device, "Small.fx", kSmallEffect, m_effect, &errors), ERenderResult::Ok) << errors;
    const TEffectHandle matrix = m_effect->GetParameterByName("g_Matrix");
    const TEffectHandle color = m_effect->GetParameterByName("g_Color");
    const TEffectHandle scale = m_effect->GetParameterByName("g_Scale");
    const TEffectHandle tints = m_effect->GetParameterByName("g_Tints");
    const TEffectHandle blended = m_effect->GetTechniqueByName("Blended");
    ASSERT_NE(matrix, 0u);
    ASSERT_NE(blended, 0u);
    // Zero is the handle for a name that isn't found. Parameters and techniques are looked up
    // separately, so a parameter's name finds no technique.
    EXPECT_EQ(m_effect->GetParameterByName("g_Missing"), 0u);
    EXPECT_EQ(m_effect->GetTechniqueByName("g_Color"), 0u);

    // Handles of the wrong kind, overlong arrays and calls out of order are refused.
    const float red[4] = {1, 0, 0, 1};
    EXPECT_EQ(m_effect->SetFloat(color, 1.0f), ERenderResult::InvalidCall);
    EXPECT_EQ(m_effect->SetVector(blended, red), ERenderResult::InvalidCall);
    EXPECT_EQ(m_effect->SetTechnique(color), ERenderResult::InvalidCall);
    const float four[16] = {};
    // g_Tints holds three vectors, so a fourth is refused.
    EXPECT_EQ(m_effect->SetVectorArray(tints, four, 4), ERenderResult::InvalidCall);
    EXPECT_EQ(m_effect->Begin(nullptr), ERenderResult::InvalidCall);
    EXPECT_EQ(m_effect->BeginPass(0), ERenderResult::InvalidCall);

    const TRenderMatrix identity = TRenderMatrix::Identity();
    const float half[4] = {0.5f, 0.25f, 0.0f, 1.0f};
    // Only the third vector is non-zero, and only in blue. The shader reads g_Tints[2], so a wrong
    // array offset would lose the blue part of the result.
    const float tintValues[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0};
    ASSERT_EQ(m_effect->SetMatrix(matrix, identity), ERenderResult::Ok);
    ASSERT_EQ(m_effect->SetVector(color, half), ERenderResult::Ok);
    ASSERT_EQ(m_effect->SetFloat(scale, 2.0f), ERenderResult::Ok);
    ASSERT_EQ(m_effect->SetVectorArray(tints, tintValues, 3), ERenderResult::Ok);

    // Both states start opposite to what Blended asks for, so the pass has to change them and the
    // checks after End can see them put back.
    m_device->SetRenderState(ERenderState::ZWriteEnable, 1);
    m_device->SetRenderState(ERenderState::AlphaBlendEnable, 0);
    ASSERT_EQ(m_effect->SetTechnique(blended), ERenderResult::Ok);
    uint32_t passes = 0;
    ASSERT_EQ(m_effect->Begin(&passes), ERenderResult::Ok);
    EXPECT_EQ(passes, 1u);
    // The technique can't be changed between Begin and End, and with one pass the only valid index
    // is 0.
    EXPECT_EQ(m_effect->SetTechnique(blended), ERenderResult::InvalidCall);
    EXPECT_EQ(m_effect->BeginPass(1), ERenderResult::InvalidCall);
    ASSERT_EQ(m_effect->BeginPass(0), ERenderResult::Ok);
    EXPECT_EQ(m_device->GetRenderState(ERenderState::ZWriteEnable), 0u);
    // colour x scale + tint 2 = (1.0, 0.5, 0.25), added onto the clear colour (8, 11, 10).
    ExpectNear(DrawQuadAndRead(), 0xFFFF8A4Au);
    // A value set during the pass reaches the program at once.
    const float green[4] = {0, 0.25f, 0, 1};
    ASSERT_EQ(m_effect->SetVector(color, green), ERenderResult::Ok);
    // Green 0.25 x 2 gives 0.5, about 128, plus 11 from the clear colour; blue is 64 + 10 = 74.
    // Red falls back to the clear colour's 8, which shows the new value replaced the old one.
    ExpectNear(DrawQuadAndRead(), 0xFF088A4Au);
    ASSERT_EQ(m_effect->EndPass(), ERenderResult::Ok);
    ASSERT_EQ(m_effect->End(), ERenderResult::Ok);
    EXPECT_EQ(m_device->GetRenderState(ERenderState::ZWriteEnable), 1u);
    EXPECT_EQ(m_device->GetRenderState(ERenderState::AlphaBlendEnable), 0u);
    // The effect is no longer begun, so a second End is refused.
    EXPECT_EQ(m_effect->End(), ERenderResult::InvalidCall);
}
} // namespace

/*
 * Checks which techniques, passes and parameter values the shader wrappers send, and that the
 * game's effect files load and draw. Most tests replace the table's effect compiler with one that
 * records, activate a wrapper once with chosen scene values and globals, and read back the floats
 * stored under each parameter name. The others compile real effects on a small device: one
 * compares techniques with a list, one reads a drawn pixel back, one damages files and expects
 * loading to stop. Wrappers take their inputs from g_shaderGlobals and from the table's scene, so
 * the fixture resets the globals around each test and destroys the table before the device it was
 * built on.
 */
#include "Graphics/Shader.h"
#include "Graphics/Device3D.h"
#include "Graphics/ShaderClasses.h"
#include "Platform/MessageBox.h"
#include "Platform/RenderDevice.h"
#include "Platform/RenderWindow.h"
#include "RecordingEffect.h"
#include "TestDevice3D.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

using namespace Platform;

namespace
{
constexpr int kWidth = 32, kHeight = 32;

// A match needs the whole name, whatever its case: "TERRA" and "TERRAINS" both miss "terrain".
// NINGUNO is a valid hit at row 0, which is why a miss is reported as -1 and not as 0. Empty and
// null names are misses too.
TEST(ShaderTable, FindShaderByNameIgnoresCaseAndRefusesTheRest)
{
    struct TCase
    {
        const char* name;
        int index;
    } cases[] = {{"terrain", 2},  {"NINGUNO", 0}, {"3dModel_Bump", 12},
                 {"WEATHER", 13}, {"3DMODEL", 8}, {"TERRAINS", -1},
                 {"TERRA", -1},   {"", -1},       {nullptr, -1}};
    // The null name is swapped for a word in the failure message, so that no null pointer is
    // streamed.
    for (const TCase& c : cases)
        EXPECT_EQ(FindShaderByName(c.name), c.index) << (c.name ? c.name : "null");
}

TEST(ShaderTable, WeatherRowsAndTheirChoice)
{
    EXPECT_FLOAT_EQ(WeatherVector(1)[3], 0.4f);
    EXPECT_FLOAT_EQ(WeatherVector(0)[2], 1.0f);
    EXPECT_FLOAT_EQ(WeatherVector(9)[3], 0.0f); // outside the table: clear
    // The two flags and the number choose the row together: with number 1 the second flag alone
    // gives 4 and the first alone gives 2, while number 0 gives row 0 even with both flags set.
    EXPECT_EQ(ChooseWeatherIndex(false, true, 1), 4);
    EXPECT_EQ(ChooseWeatherIndex(true, false, 1), 2);
    EXPECT_EQ(ChooseWeatherIndex(true, true, 0), 0);
}

struct TFailure
{
    std::string what;
};
// The handler receives no context argument, so it can only report through a global. SetUp empties
// it, which keeps one test's failures out of the next.
std::vector<TFailure> g_failures;

// Collects instead of stopping, so a test can run through and assert at its end that nothing
// failed. The number that comes with the text is dropped.
void RecordFailure(const char* what, int)
{
    g_failures.push_back({what});
}

// A device on a window of its own and a working folder holding the game's effect files.
class ShaderFixture : public testing::Test
{
protected:
    // The order counts. The handler is in place before the device opens, so failures while opening
    // are collected, and the working folder is switched before WriteGameShaders, which is given no
    // path of its own.
    void SetUp() override
    {
        g_failures.clear();
        SetDeviceFailureHandler(RecordFailure);
        SetHeadless(true);
        m_cwd = std::make_unique<TestSupport::CScopedWorkingFolder>(m_folder.Path());
        GraphicsTest::WriteGameShaders();
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body but still run TearDown. The
        // bodies can therefore use m_device without checking it.
        ASSERT_TRUE(TestSupport::OpenTestDevice3D(kWidth, kHeight, m_window, m_device, error)) << error;
        g_shaderGlobals = TShaderGlobals{};
    }

    void TearDown() override
    {
        // The table goes first because it was built on the device, and the handler is removed only
        // after the device is closed, so that failures while closing still reach it.
        m_table.reset();
        TestSupport::CloseTestDevice3D(m_window, m_device);
        SetDeviceFailureHandler(nullptr);
        // Also drops the instances pointer, which the instancing test aims at a vector local to
        // its body; that vector no longer exists here.
        g_shaderGlobals = TShaderGlobals{};
    }

    // A table of the game's effects compiled on the test's device.
    TShaderTable& GameTable()
    {
        // Replaces the table of an earlier call, so a reference returned before stops being valid
        // here.
        m_table = std::make_unique<TShaderTable>(m_device.get());
        // ASSERT macros need a function returning void, so this one only records the failure and
        // the caller still gets the table. LastError tells which file was at fault.
        EXPECT_EQ(m_table->Create(), 0) << m_table->LastError();
        return *m_table;
    }

    // A table whose effects record instead of compiling.
    TShaderTable& RecordingTable()
    {
        m_table = std::make_unique<TShaderTable>(m_device.get());
        // Has to be set before Create, which loads the effects through it. The lambda keeps the
        // address of m_record, and the effects it makes write straight into that record's map and
        // list.
        m_table->compileEffect = m_record.Compiler();
        EXPECT_EQ(m_table->Create(), 0) << m_table->LastError();
        return *m_table;
    }

    // Activates a wrapper in a slot and closes it again; the values it set stay recorded.
    void ActivateOnce(int shader, int slot)
    {
        // Emptying both first gives absence a meaning: a name missing afterwards was not set by
        // this activation, and calls holds this activation's steps alone.
        m_record.values.clear();
        m_record.calls.clear();
        CShader* s = m_table->Shader(shader);
        s->Activate(slot);
        // Runs even when the activation was refused. The first fixture test relies on this adding
        // no calls of its own.
        s->Deactivate();
    }

    // Gives NAN when the parameter was not set or has no float at i. NAN fails EXPECT_FLOAT_EQ,
    // EXPECT_NEAR and isfinite alike, so a parameter that was never sent cannot pass for an
    // expected 0.
    float Value(const char* name, size_t i = 0)
    {
        auto found = m_record.values.find(name);
        return found != m_record.values.end() && i < found->second.size() ? found->second[i] : NAN;
    }

    // Declared before m_cwd and so destroyed after it, since m_cwd makes this folder the working
    // folder.
    TestSupport::CTempFolder m_folder;
    std::unique_ptr<TestSupport::CScopedWorkingFolder> m_cwd;
    void* m_window = nullptr;
    std::unique_ptr<CDevice3D> m_device;
    std::unique_ptr<TShaderTable> m_table;
    // Being declared last it would be destroyed first, while recording effects still refer to it;
    // TearDown avoids that by resetting m_table beforehand.
    GraphicsTest::TEffectRecord m_record;
};

TEST_F(ShaderFixture, ActivationRunsOnlyTechniquesTheWrapperHas)
{
    TShaderTable& table = RecordingTable();
    // The terrain wrapper has no technique in the default slot. Activation must then do nothing at
    // all: no begin, and no wrapper noted as current in the table.
    ActivateOnce(SHADER_TERRAIN, TECH_DEFAULT);
    EXPECT_TRUE(m_record.calls.empty());
    EXPECT_EQ(table.current, nullptr);

    CShader* terrain = table.Shader(SHADER_TERRAIN);
    terrain->Activate(TECH_COMPLEX_TERRAIN);
    // While a wrapper is active the table points at it and it remembers its slot. Deactivate
    // undoes both, with -1 standing for no technique.
    EXPECT_EQ(table.current, terrain);
    EXPECT_TRUE(terrain->IsActive());
    EXPECT_EQ(terrain->CurrentTechnique(), TECH_COMPLEX_TERRAIN);
    terrain->Deactivate();
    EXPECT_EQ(table.current, nullptr);
    EXPECT_EQ(terrain->CurrentTechnique(), -1);
    // One pass is expected because the recorder's Begin reports one. Names looked up while the
    // table loaded do not appear, since lookups are not recorded as calls.
    const std::vector<std::string> expected = {"technique ComplexTerrain", "begin", "pass", "end pass", "end"};
    EXPECT_EQ(m_record.calls, expected);

    // Row 0 loads nothing and never draws; out-of-range slots are no technique.
    ActivateOnce(SHADER_NONE, TECH_DEFAULT);
    EXPECT_TRUE(m_record.calls.empty());
    EXPECT_EQ(table.Shader(SHADER_NONE)->Effect(), nullptr);
    ActivateOnce(SHADER_TERRAIN, 99);
    EXPECT_TRUE(m_record.calls.empty());
}

TEST_F(ShaderFixture, TerrainFadesWithCameraHeight)
{
    TShaderTable& table = RecordingTable();
    // The fade is 1 up to a height of 10000 and 0 from 75000. The middle case lies halfway: (75000
    // - 42500) / 65000 = 0.5. The first and last rows check that the value stays within 0 and 1
    // outside that span.
    struct TCase
    {
        float height, fade;
    } cases[] = {{0.0f, 1.0f}, {10000.0f, 1.0f}, {42500.0f, 0.5f}, {75000.0f, 0.0f}, {120000.0f, 0.0f}};
    for (const TCase& c : cases)
    {
        table.scene.cameraPosition = {100.0f, 200.0f, c.height};
        ActivateOnce(SHADER_TERRAIN, TECH_COMPLEX_TERRAIN);
        EXPECT_FLOAT_EQ(Value("g_FadeNoise"), c.fade) << c.height;
        EXPECT_FLOAT_EQ(Value("g_FadeMap"), c.fade) << c.height;
        EXPECT_FLOAT_EQ(Value("g_PosCam", 2), c.height);
    }
    // The shine turns the view 20 degrees about the vertical; the light points at the sun.
    table.scene.cameraView = {1.0f, 0.0f, -0.5f};
    // Already of unit length (0.36 + 0.64 = 1), so the light sent below differs from it only in
    // sign: y 0.6 becomes -0.6.
    table.scene.sunDirection = {0.0f, 0.6f, -0.8f};
    table.scene.weather = 1;
    // paramA and paramB mean something different to each wrapper. Here they arrive as
    // g_VertWorldDist and g_VertTexDist; the arrow wrappers further down send paramA as a size or
    // a length scale.
    g_shaderGlobals.paramA = 156.25f;
    g_shaderGlobals.paramB = 0.0125f;
    ActivateOnce(SHADER_TERRAIN, TECH_WATER);
    // The view starts as (1, 0) in the ground plane, so 20 degrees, or 0.3490658 radians, turn it
    // into exactly (cos, sin). Its z of -0.5 passes through, which shows that the vector is not
    // brought to unit length.
    EXPECT_NEAR(Value("g_VecShine", 0), std::cos(0.3490658f), 1e-6f);
    EXPECT_NEAR(Value("g_VecShine", 1), std::sin(0.3490658f), 1e-6f);
    EXPECT_FLOAT_EQ(Value("g_VecShine", 2), -0.5f);
    EXPECT_FLOAT_EQ(Value("g_LightDir", 1), -0.6f);
    EXPECT_FLOAT_EQ(Value("g_LightDir", 3), 1.0f);
    // Weather 1 selects the row whose fourth value is 0.4, the same one WeatherVector(1) gives
    // above.
    EXPECT_FLOAT_EQ(Value("g_Weather", 3), 0.4f);
    EXPECT_FLOAT_EQ(Value("g_VertWorldDist"), 156.25f);
    EXPECT_FLOAT_EQ(Value("g_VertTexDist"), 0.0125f);
}

TEST_F(ShaderFixture, ForestFactorsFollowCameraSunAndShadow)
{
    TShaderTable& table = RecordingTable();
    // The same kind of ramp as the terrain's, but from 2 down to 1 between heights 1500 and 5000.
    // Halfway, at 3250, it gives 1.5.
    struct TCase
    {
        float height, fade;
    } cases[] = {{1000.0f, 2.0f}, {1500.0f, 2.0f}, {3250.0f, 1.5f}, {5000.0f, 1.0f}, {9000.0f, 1.0f}};
    for (const TCase& c : cases)
    {
        table.scene.cameraPosition.z = c.height;
        ActivateOnce(SHADER_FOREST, TECH_DEFAULT);
        EXPECT_FLOAT_EQ(Value("g_FadeNoise"), c.fade) << c.height;
    }
    // These channels average (0.9 + 0.6 + 0.3) / 3 = 0.6 and the ambient ones 0.2, the two numbers
    // in the light factor expected below.
    table.scene.sunColour[0] = 0.9f, table.scene.sunColour[1] = 0.6f, table.scene.sunColour[2] = 0.3f;
    table.scene.ambientColour[0] = table.scene.ambientColour[1] = table.scene.ambientColour[2] = 0.2f;
    // facing is the cosine between the horizontal parts of both directions, whatever their lengths
    // and heights. For (0, 2) and (3, 3) it is 6 / (2 * 4.2426) = 0.7071. Opposite directions
    // would give -1, and the expected value is the floor of 0.25 instead.
    struct TLight
    {
        TVec3 sun, view;
        float facing;
    } lights[] = {
        {{1, 0, -1}, {1, 0, -1}, 1.0f},   // sun along the view
        {{-1, 0, -1}, {1, 0, -1}, 0.25f}, // sun against the view: the floor
        {{0, 2, -1}, {3, 3, -1}, 0.70710677f},
    };
    for (const TLight& l : lights)
    {
        table.scene.sunDirection = l.sun;
        table.scene.cameraView = l.view;
        ActivateOnce(SHADER_FOREST, TECH_DEFAULT);
        // Sun along the view gives 1 * 0.6 + 1.5 * 0.2 = 0.9; at the floor it is 0.25 * 0.6 + 0.3
        // = 0.45, so the forest keeps some light with the sun against the view.
        EXPECT_NEAR(Value("g_fLightFactor"), l.facing * 0.6f + 1.5f * 0.2f, 1e-5f);
    }
    table.scene.shadowDirection = {3.0f, 4.0f, -5.0f};
    table.scene.shadowIntensity = 0.7f;
    ActivateOnce(SHADER_FOREST, TECH_SHADOW);
    // The horizontal part (3, 4) has length 5 and becomes (0.6, 0.8). The right vector is that
    // turned a quarter, (-y, x) = (-0.8, 0.6). The height is dropped and w is 1 in both.
    const float shadow[4] = {0.6f, 0.8f, 0.0f, 1.0f}, right[4] = {-0.8f, 0.6f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(Value("g_vDirShadow", i), shadow[i], 1e-6f) << i;
        EXPECT_NEAR(Value("g_vDirRightShadow", i), right[i], 1e-6f) << i;
    }
    EXPECT_FLOAT_EQ(Value("g_fShadowIntensity"), 0.7f);
    // A sun straight overhead gives finite values.
    table.scene.shadowDirection = {0.0f, 0.0f, -1.0f};
    // The horizontal part now has length 0, so dividing by it without a check would send NaN to
    // the shader. The test asks for finite numbers, not for a particular direction.
    ActivateOnce(SHADER_FOREST, TECH_SHADOW);
    EXPECT_TRUE(std::isfinite(Value("g_vDirShadow", 0)));
    EXPECT_TRUE(std::isfinite(Value("g_vDirRightShadow", 1)));
}

TEST_F(ShaderFixture, RiverTextureIntensityAndScroll)
{
    TShaderTable& table = RecordingTable();
    // Full intensity up to zoom 1.5, none from 4. In between (4 - 2.75) / 2.5 = 0.5.
    struct TCase
    {
        float zoom, intensity;
    } cases[] = {{0.5f, 1.0f}, {1.5f, 1.0f}, {2.75f, 0.5f}, {4.0f, 0.0f}, {6.5f, 0.0f}};
    // The second component of the first shift is the one that reaches g_DespTexV; it does not
    // depend on the zoom.
    g_shaderGlobals.uvShift1[1] = 0.375f;
    for (const TCase& c : cases)
    {
        table.scene.zoomScale = c.zoom;
        ActivateOnce(SHADER_RIVERS, TECH_DEFAULT);
        EXPECT_NEAR(Value("g_TexIntensity"), c.intensity, 1e-6f) << c.zoom;
        EXPECT_FLOAT_EQ(Value("g_ScaleZoom"), c.zoom);
        EXPECT_FLOAT_EQ(Value("g_DespTexV"), 0.375f);
    }
}

TEST_F(ShaderFixture, ObjectParametersOfArrowsDecalsAndGeneric)
{
    TShaderTable& table = RecordingTable();
    // Packed as alpha, red, green, blue: 0x80, 0xFF, 0x40, 0x00. The shader receives red first and
    // alpha last, each divided by 255, so index 1 is 64 / 255 and index 3 is 128 / 255.
    g_shaderGlobals.colour = 0x80FF4000;
    g_shaderGlobals.paramA = 2.5f;
    g_shaderGlobals.decalStartTime = 10.0f;
    g_shaderGlobals.decalColourFactor = 0.75f;
    // The decal wrapper sends the time since the decal began, not the clock itself: 14.5 - 10 =
    // 4.5.
    table.scene.gameSeconds = 14.5f;
    ActivateOnce(SHADER_MOVEARROW, TECH_DEFAULT);
    EXPECT_FLOAT_EQ(Value("g_Color", 0), 1.0f);
    EXPECT_FLOAT_EQ(Value("g_Color", 1), 64.0f / 255.0f);
    EXPECT_FLOAT_EQ(Value("g_Color", 3), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(Value("g_Size"), 2.5f);
    ActivateOnce(SHADER_DIRARROW, TECH_SHADOW);
    EXPECT_FLOAT_EQ(Value("g_LengthScale"), 2.5f);
    ActivateOnce(SHADER_DECALS, TECH_DEFAULT);
    EXPECT_FLOAT_EQ(Value("g_fTimeAct"), 4.5f);
    EXPECT_FLOAT_EQ(Value("g_fMultColor"), 0.75f);
    ActivateOnce(SHADER_GENERIC, TECH_WORLD_COLOR);
    EXPECT_FLOAT_EQ(Value("g_Color", 2), 0.0f);
    // The same packed colour goes out here under the name Color, without the prefix the other
    // effects use.
    ActivateOnce(SHADER_MERGECOLOR, TECH_2D);
    EXPECT_FLOAT_EQ(Value("Color", 0), 1.0f);
}

TEST_F(ShaderFixture, ModelLightIsCarriedIntoTheObjectFrame)
{
    TShaderTable& table = RecordingTable();
    // World: a quarter turn about z (x goes to y), scaled by 2, moved to (5, 6, 7).
    TMatrix4& w = g_shaderGlobals.world;
    w = TMatrix4{};
    // Each row is the image of an object axis: x goes to (0, 2, 0), y to (-2, 0, 0) and z to (0,
    // 0, 2). Row 3 holds the translation.
    w.At(0, 1) = 2.0f;
    w.At(1, 0) = -2.0f;
    w.At(2, 2) = 2.0f;
    w.At(3, 0) = 5.0f, w.At(3, 1) = 6.0f, w.At(3, 2) = 7.0f, w.At(3, 3) = 1.0f;
    g_shaderGlobals.lightDirection[0] = 3.0f; // along world x
    g_shaderGlobals.alpha = 0.5f;
    // With identity view and projection, g_WVPMatrix is the world matrix itself, so its element 12
    // (row 3, column 0) must be the x translation, 5.
    m_device->Render()->SetTransform(ETransform::View, TRenderMatrix::Identity());
    m_device->Render()->SetTransform(ETransform::Projection, TRenderMatrix::Identity());
    ActivateOnce(SHADER_3DMODEL, TECH_DEFAULT);
    // World x is the object's -y: the light points back along +y.
    EXPECT_NEAR(Value("g_LightDir", 0), 0.0f, 1e-6f);
    // Neither the length 3 of the light nor the scale 2 of the world shows in the result: the
    // direction sent has unit length.
    EXPECT_NEAR(Value("g_LightDir", 1), 1.0f, 1e-6f);
    EXPECT_NEAR(Value("g_LightDir", 2), 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(Value("g_WVPMatrix", 12), 5.0f);
    EXPECT_FLOAT_EQ(Value("g_fAlpha"), 0.5f);
    // Drawing a single model must leave the instancing arrays alone, just as instancing leaves
    // g_WVPMatrix alone in the next test.
    EXPECT_EQ(m_record.values.count("g_aWVPMatrix"), 0u);

    table.scene.cameraPosition = {5.0f, 16.0f, 7.0f};
    ActivateOnce(SHADER_3DMODEL_BUMP, TECH_DEFAULT);
    EXPECT_NEAR(Value("g_LightDir", 1), 1.0f, 1e-6f);
    // Ten units along world y lie along the object's x (the rows are taken as they stand).
    EXPECT_NEAR(Value("g_PosCam", 0), 20.0f, 1e-4f);
    // The camera is (0, 10, 0) away from the object. Against row 0, (0, 2, 0), that gives 20, and
    // against row 1, (-2, 0, 0), it gives 0. The scale stays in the result, unlike for the light.
    EXPECT_NEAR(Value("g_PosCam", 1), 0.0f, 1e-4f);
}

TEST_F(ShaderFixture, InstancingSendsAtMostFortyCopies)
{
    RecordingTable();
    m_device->Render()->SetTransform(ETransform::View, TRenderMatrix::Identity());
    TRenderMatrix projection = TRenderMatrix::Identity();
    // Doubling x makes a matrix that went through the projection tell apart from a record's world
    // matrix copied as it is.
    projection.m[0][0] = 2.0f;
    m_device->Render()->SetTransform(ETransform::Projection, projection);
    // One more than the forty that may be sent, so the count of 41 still refers to real records.
    std::vector<TShaderInstance> records(41);
    for (size_t i = 0; i < records.size(); ++i)
    {
        records[i].world[0] = records[i].world[5] = records[i].world[10] = records[i].world[15] = 1.0f;
        // Translation and colour both carry the record's index, so a wrong order or stride shows
        // up in the last element sent.
        records[i].world[12] = static_cast<float>(i);
        records[i].factorColour[0] = static_cast<float>(i) / 100.0f;
        records[i].lightDirection[2] = -1.0f;
    }
    // Only the pointer is stored, so records has to stay alive and unresized through the
    // activations below.
    g_shaderGlobals.instances = records.data();
    struct TCase
    {
        int32_t count;
        size_t sent;
    } cases[] = {{3, 3}, {40, 40}, {41, 40}, {0, 0}};
    for (const TCase& c : cases)
    {
        g_shaderGlobals.instanceCount = c.count;
        ActivateOnce(SHADER_3DMODEL, TECH_INSTANCING);
        // Sixteen floats a matrix, four a colour or light: a count of 41 gives 640 matrix floats,
        // not 656. The [] operator adds an empty vector for a name that was not sent, so for a
        // count of 0 both an unset and an empty array pass.
        EXPECT_EQ(m_record.values["g_aWVPMatrix"].size(), 16 * c.sent) << c.count;
        EXPECT_EQ(m_record.values["g_afFactorColor"].size(), 4 * c.sent) << c.count;
        EXPECT_EQ(m_record.values["g_aLightDir"].size(), 4 * c.sent) << c.count;
        EXPECT_EQ(m_record.values.count("g_WVPMatrix"), 0u);
        if (c.sent > 0)
        {
            // Guarded by the test above, because 0 - 1 would wrap in size_t. For a count of 41 the
            // last copy is 39, with translation 78 and colour 0.39.
            const size_t last = c.sent - 1;
            // Record world x VP: the translation row is doubled in x by the projection.
            EXPECT_FLOAT_EQ(m_record.values["g_aWVPMatrix"][16 * last + 12], 2.0f * static_cast<float>(last));
            EXPECT_FLOAT_EQ(m_record.values["g_afFactorColor"][4 * last], static_cast<float>(last) / 100.0f);
            // A record's light goes out with the sign it has, while the single model's light is
            // turned round before it is sent.
            EXPECT_FLOAT_EQ(m_record.values["g_aLightDir"][4 * last + 2], -1.0f);
            EXPECT_FLOAT_EQ(m_record.values["g_aLightDir"][4 * last + 3], 1.0f);
        }
    }
}

// Slots each wrapper must find in the game's own effect files.
TEST_F(ShaderFixture, GameEffectsLoadWithEveryTechniqueAndParameterTheWrappersName)
{
    const TShaderTable& table = GameTable();
    // slots lists all the slots that must hold a technique. The loop below also requires the
    // remaining ones to be empty, so a technique added to a wrapper needs an entry here.
    struct TSlots
    {
        int shader;
        std::vector<int> slots;
    } expected[] = {
        {SHADER_MERGECOLOR, {TECH_2D}},
        {SHADER_TERRAIN,
         {TECH_WATER, TECH_TERRAIN_ATTR, TECH_SIMPLE_TERRAIN, TECH_SIMPLE_TERRAIN_LQ, TECH_COMPLEX_TERRAIN,
          TECH_ATTR_TRACE_SIMPLE, TECH_ATTR_TRACE_COMPLEX}},
        {SHADER_DECALS, {TECH_DEFAULT}},
        {SHADER_FOREST, {TECH_DEFAULT, TECH_SHADOW}},
        {SHADER_ROADS, {TECH_DEFAULT}},
        {SHADER_RIVERS, {TECH_DEFAULT}},
        {SHADER_MOVEARROW, {TECH_DEFAULT, TECH_SHADOW}},
        {SHADER_3DMODEL, {TECH_DEFAULT, TECH_SHADOW, TECH_GENSHADOW, TECH_HIGHLIGHT, TECH_INSTANCING}},
        {SHADER_DIRARROW, {TECH_DEFAULT, TECH_SHADOW}},
        {SHADER_GENERIC, {TECH_WORLD_COLOR, TECH_WORLD_COLOR_TEX}},
        {SHADER_SPRITES, {TECH_DEFAULT, TECH_INSTANCING}},
        {SHADER_3DMODEL_BUMP, {TECH_DEFAULT}},
        {SHADER_WEATHER, {TECH_DEFAULT, TECH_TWO_LAYERS}},
    };
    for (const TSlots& e : expected)
    {
        const CShader* shader = table.Shader(e.shader);
        SCOPED_TRACE(shader->Path());
        ASSERT_NE(shader->Effect(), nullptr);
        for (int slot = 0; slot < kTechniqueSlots; ++slot)
        {
            const bool wanted = std::find(e.slots.begin(), e.slots.end(), slot) != e.slots.end();
            EXPECT_EQ(shader->Technique(slot) != 0, wanted) << "slot " << slot;
        }
        EXPECT_GT(shader->ParamCount(), 0);
        // A parameter handle of 0 means that the name was not found in the effect, so a parameter
        // renamed in a file fails here with its index.
        for (int i = 0; i < shader->ParamCount(); ++i)
            EXPECT_NE(shader->Param(i), 0u) << "parameter " << i;
    }
    EXPECT_TRUE(g_failures.empty());
}

TEST_F(ShaderFixture, GenericWrapperDrawsItsColourThroughTheDevice)
{
    const TShaderTable& table = GameTable();
    // Identity transforms make the vertex positions clip coordinates, so the two triangles from -1
    // to 1 cover the whole target.
    m_device->Render()->SetTransform(ETransform::View, TRenderMatrix::Identity());
    m_device->Render()->SetTransform(ETransform::Projection, TRenderMatrix::Identity());
    struct TVertex
    {
        float x, y, z, u, v;
    };
    const std::vector<TVertex> quad = {{-1, -1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 0}, {-1, 1, 0.5f, 0, 1},
                                       {1, -1, 0.5f, 1, 0},  {1, 1, 0.5f, 1, 1},  {-1, 1, 0.5f, 0, 1}};
    CRenderVertexBuffer* vb = nullptr;
    ASSERT_EQ(m_device->CreateStaticVB(&vb, 6, sizeof(TVertex), kVfXYZ | kVfTex1, quad.data()), 0);
    g_shaderGlobals.colour = 0xFF20C040;
    // Without culling, the winding of the triangles cannot decide whether they appear.
    m_device->Render()->SetRenderState(ERenderState::CullMode, kCullNone);
    ASSERT_EQ(m_device->BeginFrame(), 0);
    CShader* generic = table.Shader(SHADER_GENERIC);
    // The draw has to happen between Activate and Deactivate, while the technique and its pass are
    // open.
    generic->Activate(TECH_WORLD_COLOR);
    ASSERT_TRUE(generic->IsActive());
    ASSERT_EQ(m_device->DrawTriList(vb, sizeof(TVertex), 2, kVfXYZ | kVfTex1), 0);
    generic->Deactivate();
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_EQ(m_device->Render()->ReadRenderTarget(w, h, pixels), ERenderResult::Ok);
    // The middle pixel lies inside the quad, and at row 16, column 16 of a 32 x 32 target it is
    // index 528. It must equal the packed colour set above exactly.
    EXPECT_EQ(pixels[(h / 2) * w + w / 2], 0xFF20C040u);
    // The test holds this reference itself and gives it up before TearDown closes the device.
    vb->Release();
    EXPECT_TRUE(g_failures.empty());
}

TEST_F(ShaderFixture, MissingOrBrokenEffectNamesTheFileAndStopsTheTable)
{
    struct TCase
    {
        const char* file;
        const char* text; // null: the file is missing
        std::vector<std::string> expected;
    } cases[] = {
        {"Forest.fx", nullptr, {"DATA/SHADERS/Forest.fx", "missing"}},
        {"Roads.fx",
         "@code vertex V\nvoid main() { gl_Position = vec4(0.0); }\n@code fragment F\nout vec4 o;\n"
         "void main() { o = nothingHere; }\n@technique Default V F\n",
         {"DATA/SHADERS/Roads.fx", "technique Default", "DATA/SHADERS/Roads.fx:5(", "nothingHere"}},
        {"Decals.fx", "@param matrix\n", {"DATA/SHADERS/Decals.fx:1: @param needs"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string path = m_folder.Path() + "/DATA/SHADERS/" + c.file;
        // Kept so that the file can be put back at the end of the round; each case then has one
        // bad file only.
        const std::string original = TestSupport::ReadFile(path);
        if (c.text)
            m_folder.Write(std::string("DATA/SHADERS/") + c.file, c.text);
        else
            std::filesystem::remove(path);
        TShaderTable table(m_device.get());
        EXPECT_NE(table.Create(), 0);
        const std::string& error = table.LastError();
        for (const std::string& part : c.expected)
            EXPECT_NE(error.find(part), std::string::npos) << error;
        // The comparison goes through std::string because comparing two char pointers would
        // compare addresses, not text.
        const int failed = FindShaderByName(c.file == std::string("Forest.fx")  ? "FOREST"
                                            : c.file == std::string("Roads.fx") ? "ROADS"
                                                                                : "DECALS");
        EXPECT_EQ(table.Shader(failed)->Effect(), nullptr);
        EXPECT_EQ(table.Shader(kShaderCount - 1)->Effect(), nullptr); // later wrappers stay unloaded
        // The first failure ends loading, but wrappers that come before it keep their effects.
        EXPECT_NE(table.Shader(SHADER_MERGECOLOR)->Effect(), nullptr);
        m_folder.Write(std::string("DATA/SHADERS/") + c.file, original);
    }
}
} // namespace

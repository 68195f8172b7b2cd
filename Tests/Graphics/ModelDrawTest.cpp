// Models on the device: small models written to a working folder of their own, read through the
// model manager with the device's buffers, drawn with the game's own model effect and read back
// as pixels; and the generated models of the run folder's pack through the graphics manager.
#include "Graphics/ModelDraw.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/ModelFileWriter.h"
#include "Graphics/ModelDevice.h"
#include "Graphics/RenderTargetPool.h"
#include "Graphics/Texture.h"
#include "Graphics/ViewMaths.h"
#include "TestDevice3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

using namespace Platform;

namespace
{
using GraphicsTest::Solid;
using GraphicsTest::WriteBytes;

constexpr uint32_t kRed = 0xFFC03020u, kBlue = 0xFF2040C0u;

TStaticVertex Corner(float x, float y, float u, float v)
{
    TStaticVertex c;
    c.pos = {x, y, 0.0f};
    c.normal = {0.0f, 0.0f, -1.0f};
    c.u = u;
    c.v = v;
    return c;
}

// A square of side 2 x half in the z = 0 plane facing -z, centred on (cx, cy).
TStaticMeshData Square(float half, const char* texture, float cx = 0.0f, float cy = 0.0f)
{
    TStaticMeshData m;
    m.name = MakeNameKey("square");
    m.material.colour = texture;
    m.indices = {0, 1, 2, 0, 2, 3};
    m.vertices = {Corner(cx - half, cy - half, 0, 1), Corner(cx + half, cy - half, 1, 1),
                  Corner(cx + half, cy + half, 1, 0), Corner(cx - half, cy + half, 0, 0)};
    return m;
}

// The same square as a skinned mesh held rigidly by bone 1.
TSkinnedMeshData SkinnedSquare(float half, const char* texture)
{
    const TStaticMeshData square = Square(half, texture);
    TSkinnedMeshData m;
    m.name = MakeNameKey("body");
    m.material.colour = texture;
    m.indices = square.indices;
    m.vertices.resize(square.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i)
    {
        TSkinnedVertex& v = m.vertices[i];
        v.influenceCount = 1;
        v.slots[0] = {1, 1.0f, square.vertices[i].pos, square.vertices[i].normal, {}};
        v.u = square.vertices[i].u;
        v.v = square.vertices[i].v;
    }
    return m;
}

// Whether two colours differ by at most `tolerance` in every channel.
bool Near(uint32_t a, uint32_t b, int tolerance = 3)
{
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// A device, the game's effects, a texture list and a model manager that gives models their
// device objects; view and projection are the identity, so world x and y are clip x and y.
class ModelDrawTest : public GraphicsTest::CDeviceTest
{
protected:
    void SetUp() override
    {
        CDeviceTest::SetUp();
        GraphicsTest::WriteGameShaders();
        g_pDevice3D = m_device.get();
        m_shaders = std::make_unique<TShaderTable>(m_device.get());
        ASSERT_EQ(m_shaders->Create(), 0) << m_shaders->LastError();
        // As the graphics manager does: the effects are dropped before a reset and reloaded after.
        m_device->Hooks().beforeReset = [this] { m_shaders->OnDeviceLost(); };
        m_device->Hooks().afterReset = [this] { m_shaders->OnDeviceReset(); };
        m_textures = std::make_unique<CTextureList>(m_device.get());
        m_maker = std::make_unique<CModelBufferMaker>(*m_device, *m_textures);
        m_models = std::make_unique<CModelMgr>(m_maker.get());
        UseIdentityView();
        g_shaderGlobals = TShaderGlobals{};
        g_shaderGlobals.alpha = 1.0f;
        const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, light[4] = {0.8f, 0.8f, 0.8f, 1.0f};
        std::copy(ambient, ambient + 4, g_shaderGlobals.ambientColour);
        std::copy(light, light + 4, g_shaderGlobals.lightColour);
        g_shaderGlobals.lightDirection[2] = 1.0f; // shining along +z onto the squares' faces
        g_modelDynamicBufferBytes = 0;
    }

    void TearDown() override
    {
        m_models.reset();
        m_maker.reset();
        m_textures.reset();
        m_shaders.reset();
        g_pDevice3D = nullptr;
        g_shaderGlobals = TShaderGlobals{};
        CDeviceTest::TearDown();
    }

    // Identity view and projection, both windings drawn (again after a reset).
    void UseIdentityView()
    {
        CRenderDevice* render = m_device->Render();
        render->SetTransform(ETransform::View, TRenderMatrix::Identity());
        render->SetTransform(ETransform::Projection, TRenderMatrix::Identity());
        render->SetRenderState(ERenderState::CullMode, kCullNone);
    }

    // Writes a model of a folder of its own with a texture of one colour for each named picture.
    static void WriteModel(const char* name, const TModelFile& file, std::vector<std::pair<const char*, uint32_t>> bmps)
    {
        const std::string folder = std::string(kModelFolder) + name + "/";
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(WriteModelFile(file, bytes, &error)) << error;
        WriteBytes(folder + name + ".MODEL", bytes);
        for (const auto& [bmp, colour] : bmps)
            WriteBytes(folder + bmp, EncodeBmp24(Solid(8, 8, colour)));
    }

    static TModelFile ShortFile()
    {
        TModelFile f;
        f.version = 3;
        f.vertexFlag = 0;
        return f;
    }

    // A model of one static square of half size 0.25 centred on (cx, cy) of its own frame, red,
    // with a blue "_Axis" picture beside it.
    TModel3D* LoadSquare(float cx = 0.0f, float cy = 0.0f)
    {
        TModelFile f = ShortFile();
        f.staticMeshes = {Square(0.25f, "Square.bmp", cx, cy)};
        WriteModel("SQUARE", f, {{"Square.bmp", kRed}, {"Square_Axis.bmp", kBlue}});
        return m_models->FindOrLoad(MakeNameKey("SQUARE"));
    }

    // The square model's instance with a shadow `shadowSize` wide in a texture of 64 texels.
    void InitShadowedSquare(TModelInstance& instance, float shadowSize, float cx = 0.0f, float cy = 0.0f)
    {
        instance.main.Init(LoadSquare(cx, cy));
        instance.shadowSize = shadowSize;
        instance.shadowTexSize = 64;
    }

    // A model of two bones whose only mesh is a skinned square held by the second bone.
    TModel3D* LoadSkinnedSquare()
    {
        TModelFile f = ShortFile();
        f.skeleton.bones = {TModelBone::Make("root", 0, -1, {1}), TModelBone::Make("arm", 1, 0, {})};
        f.skeleton.roots = {0};
        f.skinnedMeshes = {SkinnedSquare(0.25f, "Body.bmp")};
        WriteModel("SKINNED", f, {{"Body.bmp", kBlue}});
        return m_models->FindOrLoad(MakeNameKey("SKINNED"));
    }

    // Draws one frame of the instance at `world` and reads it back.
    std::vector<uint32_t> DrawFrame(TModelInstance& instance, const TMatrix4& world)
    {
        EXPECT_EQ(m_device->BeginFrame(), 0);
        DrawModelInstance(*m_device, instance, world, *m_shaders->Shader(SHADER_3DMODEL), 1.0f);
        EXPECT_EQ(m_shaders->current, nullptr) << "the pass is closed after every mesh";
        EXPECT_EQ(m_device->EndFrame(), 0);
        return Shown();
    }

    // The pixel of clip point (x, y).
    static uint32_t AtClip(const std::vector<uint32_t>& frame, float x, float y)
    {
        const int px = static_cast<int>((x + 1.0f) * 0.5f * kWidth), py = static_cast<int>((1.0f - y) * 0.5f * kHeight);
        return At(frame, std::clamp(px, 0, kWidth - 1), std::clamp(py, 0, kHeight - 1));
    }

    // A bone pose that moves the skinned square by (dx, dy).
    static void Pose(TModelInstanceState& state, float dx, float dy)
    {
        state.bones[1].final = TranslationMatrix(dx, dy, 0.0f);
    }

    std::unique_ptr<TShaderTable> m_shaders;
    std::unique_ptr<CTextureList> m_textures;
    std::unique_ptr<CModelBufferMaker> m_maker;
    std::unique_ptr<CModelMgr> m_models;
};

TEST_F(ModelDrawTest, AStaticModelIsDrawnLitAndTexturedWhereItsWorldPutsIt)
{
    TModel3D* model = LoadSquare();
    ASSERT_TRUE(model->loadError.empty()) << model->loadError;
    CModelBuffers* buffers = ModelBuffers(*model);
    ASSERT_NE(buffers, nullptr);
    ASSERT_NE(buffers->Statics()[0].vb, nullptr);
    EXPECT_EQ(buffers->Statics()[0].vb->Size(), 4u * 32u);
    EXPECT_EQ(buffers->Statics()[0].ib->Size(), 6u * 2u);
    // The packed copies of the batch are on the device too.
    ASSERT_NE(buffers->PackedVertices(), nullptr);
    EXPECT_EQ(buffers->PackedVertices()->Size(), model->packedVertices.size());
    EXPECT_EQ(buffers->PackedIndices()->Size(), model->packedIndices.size() * 2);

    TModelInstance instance;
    instance.main.Init(model);
    struct TCase
    {
        float x, y;    // where the world puts the square
        float lightZ;  // the light's direction along z: +1 faces the square, 0 grazes it
        bool fullyLit; // the texture's own colour comes through
    } cases[] = {{0.5f, 0.0f, 1.0f, true}, {-0.5f, 0.5f, 1.0f, true}, {0.0f, -0.5f, 0.0f, false}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        g_shaderGlobals.lightDirection[0] = c.lightZ == 0.0f ? 1.0f : 0.0f;
        g_shaderGlobals.lightDirection[2] = c.lightZ;
        const std::vector<uint32_t> frame = DrawFrame(instance, TranslationMatrix(c.x, c.y, 0.5f));
        const uint32_t centre = AtClip(frame, c.x, c.y);
        if (c.fullyLit)
            EXPECT_TRUE(Near(centre, kRed)) << std::hex << centre;
        else
        {
            // Sky light and the sun's floor only: darker, still red.
            EXPECT_LT((centre >> 16) & 0xFF, 0x80u) << std::hex << centre;
            EXPECT_GT((centre >> 16) & 0xFF, (centre >> 8) & 0xFF) << std::hex << centre;
        }
        EXPECT_EQ(AtClip(frame, -c.x, -c.y), m_device->ClearColor()) << "nothing beside the square";
    }
    // A hidden mesh is not drawn.
    instance.main.staticShown[0] = 0;
    EXPECT_EQ(AtClip(DrawFrame(instance, TranslationMatrix(0.5f, 0.0f, 0.5f)), 0.5f, 0.0f), m_device->ClearColor());
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(ModelDrawTest, TextureVariantsAreBoundBySlotAndAnEmptySlotShowsTheDefault)
{
    TModel3D* model = LoadSquare();
    EXPECT_EQ(model->AddTextureVariant("Square_Axis.bmp"), 1);
    EXPECT_EQ(model->AddTextureVariant("square_axis.BMP"), 1) << "the same picture keeps its slot";
    EXPECT_EQ(model->AddTextureVariant("Missing.bmp"), -1);
    TModelInstance instance;
    instance.main.Init(model);
    struct TCase
    {
        int32_t slot;
        uint32_t colour;
    } cases[] = {{1, kBlue}, {0, kRed}, {7, kRed}, {-3, kRed}, {99, kRed}};
    for (const TCase& c : cases)
    {
        instance.variantSlot = c.slot;
        const uint32_t centre = AtClip(DrawFrame(instance, TranslationMatrix(0.0f, 0.0f, 0.5f)), 0.0f, 0.0f);
        EXPECT_TRUE(Near(centre, c.colour)) << "slot " << c.slot << ": " << std::hex << centre;
    }
    // Both pictures came from the texture list and go back to it with the model.
    EXPECT_NE(m_textures->FindTexture((model->Folder() + "Square_Axis.bmp").c_str()), nullptr);
    m_models->Release(model);
    EXPECT_EQ(m_textures->FindTexture((std::string(kModelFolder) + "SQUARE/Square_Axis.bmp").c_str()), nullptr);
    EXPECT_EQ(m_textures->FindTexture((std::string(kModelFolder) + "SQUARE/Square.bmp").c_str()), nullptr);
}

TEST_F(ModelDrawTest, ASkinnedMeshDrawnInTwoPosesLandsInTwoPlaces)
{
    TModel3D* model = LoadSkinnedSquare();
    ASSERT_TRUE(model->loadError.empty()) << model->loadError;
    TModelInstance instance;
    instance.main.Init(model);
    struct TCase
    {
        float x, y;
    } poses[] = {{-0.5f, 0.25f}, {0.5f, -0.25f}};
    uint32_t frameNumber = 0;
    for (const TCase& pose : poses)
    {
        Pose(instance.main, pose.x, pose.y);
        SkinMesh(instance.main, 0, 1.0f, ++frameNumber);
        const std::vector<uint32_t> frame = DrawFrame(instance, TranslationMatrix(0.0f, 0.0f, 0.5f));
        EXPECT_TRUE(Near(AtClip(frame, pose.x, pose.y), kBlue)) << std::hex << AtClip(frame, pose.x, pose.y);
        EXPECT_EQ(AtClip(frame, -pose.x, -pose.y), m_device->ClearColor()) << "the other pose's place is empty";
    }
    // A mesh that was never skinned has no buffer to draw from.
    TModelInstance fresh;
    fresh.main.Init(model);
    const std::vector<uint32_t> frame = DrawFrame(fresh, TranslationMatrix(0.0f, 0.0f, 0.5f));
    EXPECT_EQ(AtClip(frame, 0.0f, 0.0f), m_device->ClearColor());
}

// The developer normal lines: the skinned vertices of the last skinning only while asked, the
// static meshes' only once ShowNormals built them; each from the drawn vertex along its normal.
TEST_F(ModelDrawTest, NormalLinesFollowTheDrawnVerticesAlongTheirNormals)
{
    struct TLine
    {
        TVec3 from, to;
    };
    const auto linesOf = [](const TModelInstance& instance, bool skinned)
    {
        std::vector<TLine> lines;
        ForEachNormalLine(instance, TranslationMatrix(1.0f, 2.0f, 3.0f), skinned, 0.5f,
                          [&lines](const TVec3& from, const TVec3& to) {
                              lines.push_back({from, to});
                          });
        return lines;
    };
    TModelInstance body;
    body.main.Init(LoadSkinnedSquare());
    EXPECT_TRUE(linesOf(body, true).empty()) << "nothing skinned yet";
    Pose(body.main, 0.5f, 0.0f);
    SkinMesh(body.main, 0, 1.0f, 1);
    EXPECT_TRUE(linesOf(body, false).empty());
    const std::vector<TLine> skinned = linesOf(body, true);
    ASSERT_EQ(skinned.size(), 4u);
    for (const TLine& line : skinned)
    {
        EXPECT_NEAR(line.from.x, 1.5f, 0.25f + 1e-5f) << "posed and placed";
        EXPECT_FLOAT_EQ(line.from.z, 3.0f);
        EXPECT_FLOAT_EQ(line.to.z, 2.5f) << "along the normal -z";
        EXPECT_FLOAT_EQ(line.to.x, line.from.x);
    }

    TModelInstance square;
    square.main.Init(LoadSquare(0.5f, 0.0f));
    EXPECT_TRUE(linesOf(square, true).empty()) << "static normals wait for ShowNormals";
    square.main.model->ShowNormals();
    const std::vector<TLine> statics = linesOf(square, false);
    ASSERT_EQ(statics.size(), 4u);
    EXPECT_FLOAT_EQ(statics[0].from.x, 1.25f);
    EXPECT_FLOAT_EQ(statics[0].to.z, 2.5f);
}

TEST_F(ModelDrawTest, DynamicBuffersGrowForTwoDrawsInAFrameAndAreReusedInTheNext)
{
    TModel3D* model = LoadSkinnedSquare();
    CModelBuffers& buffers = *ModelBuffers(*model);
    TModelInstance a, b;
    a.main.Init(model);
    b.main.Init(model);
    const size_t registered = m_device->RegisteredResources(0);
    const uint64_t bytesPerBuffer = 4 * 32;

    // Frame 1: two instances skinned and drawn, each from a buffer of its own.
    Pose(a.main, -0.5f, 0.0f);
    SkinMesh(a.main, 0, 1.0f, 1);
    Pose(b.main, 0.5f, 0.0f);
    SkinMesh(b.main, 0, 1.0f, 1);
    EXPECT_EQ(m_device->BeginFrame(), 0);
    CShader& shader = *m_shaders->Shader(SHADER_3DMODEL);
    DrawModelInstance(*m_device, a, TranslationMatrix(0, 0, 0.5f), shader, 1.0f);
    DrawModelInstance(*m_device, b, TranslationMatrix(0, 0, 0.5f), shader, 1.0f);
    EXPECT_EQ(m_device->EndFrame(), 0);
    std::vector<uint32_t> frame = Shown();
    EXPECT_TRUE(Near(AtClip(frame, -0.5f, 0.0f), kBlue));
    EXPECT_TRUE(Near(AtClip(frame, 0.5f, 0.0f), kBlue));
    ASSERT_EQ(buffers.Skinned()[0].pool.size(), 2u);
    EXPECT_EQ(m_device->RegisteredResources(0), registered + 2);
    EXPECT_EQ(g_modelDynamicBufferBytes, 2 * bytesPerBuffer);
    CRenderVertexBuffer* first = buffers.Skinned()[0].pool[0]->vb;

    // Frame 2: one draw reuses the first buffer; nothing grows.
    Pose(b.main, 0.0f, 0.5f);
    SkinMesh(b.main, 0, 1.0f, 2);
    frame = DrawFrame(b, TranslationMatrix(0, 0, 0.5f));
    EXPECT_TRUE(Near(AtClip(frame, 0.0f, 0.5f), kBlue));
    EXPECT_EQ(AtClip(frame, 0.5f, 0.0f), m_device->ClearColor());
    EXPECT_EQ(b.main.skinned[0].buffer, 0);
    EXPECT_EQ(buffers.Skinned()[0].pool[0]->vb, first);
    EXPECT_EQ(buffers.Skinned()[0].pool.size(), 2u);
    EXPECT_EQ(g_modelDynamicBufferBytes, 2 * bytesPerBuffer);

    // A reset releases the pool's buffers; the next draw makes its buffer again.
    ASSERT_EQ(m_device->ApplyWindowed(), 0);
    EXPECT_EQ(buffers.Skinned()[0].pool[0]->vb, nullptr);
    UseIdentityView();
    frame = DrawFrame(b, TranslationMatrix(0, 0, 0.5f));
    EXPECT_TRUE(Near(AtClip(frame, 0.0f, 0.5f), kBlue));

    // Freeing the model unregisters its buffers.
    m_models->Release(model);
    EXPECT_EQ(m_device->RegisteredResources(0), registered);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(ModelDrawTest, TheShadowTextureHoldsTheSilhouetteAndItsPatchLiesUnderTheModel)
{
    // The square lies one unit east and half a unit north of the model's origin; the light
    // falls straight down onto the origin.
    TModelInstance instance;
    InitShadowedSquare(instance, 4.0f, 1.0f, 0.5f);
    CRenderTargetPool pool(*m_device);
    CShader& shader = *m_shaders->Shader(SHADER_3DMODEL);
    const TVec3 down{0.0f, 0.0f, -1.0f};
    TRenderTargetItem* item = RenderModelShadow(*m_device, pool, instance, kIdentityMatrix, down, shader, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->lastUseFrame, 1);
    EXPECT_EQ(item->texture->Width(), 64u) << "the instance's shadow texture size";
    std::vector<uint32_t> texels;
    ASSERT_EQ(item->texture->ReadLevel(0, texels), ERenderResult::Ok);
    auto alpha = [&](int x, int y) { return texels[size_t(y) * 64 + x] >> 24; };
    int covered = 0;
    for (uint32_t t : texels)
        covered += (t >> 24) == 255;
    EXPECT_NEAR(covered, 64, 16) << "a square of an eighth of the side each way";
    // Seen down the light, the model's east lies to the left (u 0.25), its north up (v 0.375).
    EXPECT_EQ(alpha(16, 24), 255u);
    for (const auto& [x, y] : {std::pair{48, 24}, {16, 40}, {48, 40}, {32, 32}})
        EXPECT_EQ(alpha(x, y), 0u) << x << ", " << y;
    // The previous view is back.
    TRenderMatrix view;
    m_device->Render()->GetTransform(ETransform::View, view);
    EXPECT_EQ(view, TRenderMatrix::Identity());

    // Laid on the ground, the patch darkens the ground under the square only.
    const TShadowView light = MakeShadowView({0.0f, 0.0f, 0.0f}, down, instance.shadowSize);
    TVec3 corners[4];
    ASSERT_TRUE(ShadowPatchCorners(light, 0.0f, corners));
    for (const TVec3& c : corners)
    {
        EXPECT_FLOAT_EQ(c.z, 0.0f);
        EXPECT_FLOAT_EQ(std::fabs(c.x), 2.0f);
        EXPECT_FLOAT_EQ(std::fabs(c.y), 2.0f);
    }
    // Seen from above, world units at a quarter: the square lands at clip (0.25, 0.125).
    TMatrix4 quarter = TMatrix4{};
    quarter.At(0, 0) = quarter.At(1, 1) = 0.25f;
    quarter.At(2, 2) = 1.0f;
    quarter.At(3, 2) = 0.5f;
    quarter.At(3, 3) = 1.0f;
    m_device->Render()->SetTransform(ETransform::View, ToRenderMatrix(quarter));
    m_device->SetMaterialColor(1.0f);
    EXPECT_EQ(m_device->BeginFrame(), 0);
    DrawModelShadowPatch(*m_device, shader, item->texture, corners, 1.0f);
    EXPECT_EQ(m_device->EndFrame(), 0);
    const std::vector<uint32_t> frame = Shown();
    const uint32_t under = AtClip(frame, 0.25f, 0.125f);
    EXPECT_NE(under, m_device->ClearColor()) << "the silhouette's patch lies under the square";
    for (const auto& [x, y] : {std::pair{-0.25f, 0.125f}, {0.25f, -0.125f}, {-0.25f, -0.125f}})
        EXPECT_EQ(AtClip(frame, x, y), m_device->ClearColor()) << x << ", " << y;
    // A light that runs level with the ground casts no patch.
    EXPECT_FALSE(ShadowPatchCorners(MakeShadowView({}, {1.0f, 0.0f, -0.01f}, 4.0f), 0.0f, corners));
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(ModelDrawTest, AShadowPatchShowsOnTheGroundWhereverOnTheMapItLies)
{
    // The game's view: the camera 1520 units south of the model and 880 up, looking north and
    // down, the device's projection; the map's ground one quad of 400,000 units a side. The
    // patch lies in the ground's own plane, so the rounding of the two depths, which changes
    // from place to place, must not decide whether it shows.
    constexpr uint32_t kSnow = 0xFFE8ECF0u;
    constexpr float kPitch = 0.5f;
    TModelInstance instance;
    InitShadowedSquare(instance, 480.0f);
    CRenderTargetPool pool(*m_device);
    CShader& shader = *m_shaders->Shader(SHADER_3DMODEL);
    const TVec3 sun = Vec3Normalized({-0.42f, -0.55f, -0.72f});
    struct TGroundVertex
    {
        float x, y, z;
        uint32_t colour;
    };
    const float side = 400000.0f;
    const TGroundVertex ground[6] = {{0, 0, 0, kSnow}, {side, 0, 0, kSnow},    {side, side, 0, kSnow},
                                     {0, 0, 0, kSnow}, {side, side, 0, kSnow}, {0, side, 0, kSnow}};
    CRenderVertexBuffer* groundVb = nullptr;
    ASSERT_EQ(m_device->CreateDynamicVB(&groundVb, 6, sizeof(TGroundVertex), kVfXYZ | kVfDiffuse, ground), 0);
    const TVec3 right{1.0f, 0.0f, 0.0f}, forward{0.0f, -std::cos(kPitch), -std::sin(kPitch)};
    const TVec3 up{0.0f, -std::sin(kPitch), std::cos(kPitch)};
    const TMatrix4 projection = BuildPerspectiveMatrix(0.785398f, static_cast<float>(kHeight) / kWidth, 200.0f, 2e6f);
    int32_t frame = 0;
    for (const TVec3& at : {TVec3{200000, 200000, 0}, TVec3{200000, 20000, 0}, TVec3{200000, 2600, 0},
                            TVec3{20000, 200000, 0}, TVec3{351234, 48765, 0}, TVec3{3000, 3000, 0}})
    {
        SCOPED_TRACE(testing::Message() << at.x << ", " << at.y);
        TMatrix4 world = TranslationMatrix(at.x, at.y, at.z);
        for (int i = 0; i < 12; ++i)
            world.m[i] *= 400.0f; // the square: 200 units a side
        UseIdentityView();
        TRenderTargetItem* item = RenderModelShadow(*m_device, pool, instance, world, sun, shader, ++frame);
        ASSERT_NE(item, nullptr);
        TVec3 corners[4];
        ASSERT_TRUE(ShadowPatchCorners(MakeShadowView(at, sun, instance.shadowSize), at.z, corners));

        const TMatrix4 view = BuildLookAtMatrix({at.x, at.y + 1520.0f, at.z + 880.0f}, right, up, forward);
        CRenderDevice* render = m_device->Render();
        render->SetTransform(ETransform::View, ToRenderMatrix(view));
        render->SetTransform(ETransform::Projection, ToRenderMatrix(projection));
        EXPECT_EQ(m_device->BeginFrame(), 0);
        render->SetRenderState(ERenderState::Lighting, 0);
        m_device->SetTexture(0, nullptr);
        m_device->DrawTriListWorld(TRenderMatrix::Identity(), groundVb, sizeof(TGroundVertex), 2, kVfXYZ | kVfDiffuse);
        DrawModelShadowPatch(*m_device, shader, item->texture, corners, 1.0f);
        EXPECT_EQ(m_device->EndFrame(), 0);
        const std::vector<uint32_t> shown = Shown();

        const TVec3 seen = Vec3TransformCoord(at, view);
        const float x = seen.x * projection.At(0, 0) / seen.z, y = seen.y * projection.At(1, 1) / seen.z;
        const uint32_t under = AtClip(shown, x, y);
        EXPECT_TRUE(Near(AtClip(shown, x, y - 0.5f), kSnow)) << "the ground nearer the camera is lit";
        EXPECT_LT(under & 0xFF, (kSnow & 0xFF) - 40)
            << "the ground under the model is in its shadow: " << std::hex << under;
    }
    groundVb->Release();
    EXPECT_EQ(m_device->Render()->GetRenderState(ERenderState::DepthBias), 0u) << "what is drawn next gets none";
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST(ShippedModels, EveryGeneratedModelGetsItsBuffersAndTexturesThroughTheGraphicsManager)
{
    GraphicsTest::CRunFolderPack pack;
    if (!pack.IsOpen())
        GTEST_SKIP() << "no DATA.PACK in " << TestSupport::RunDir();
    std::string error;
    void* window = nullptr;
    std::unique_ptr<CDevice3D> device;
    ASSERT_TRUE(TestSupport::OpenTestDevice3D(64, 48, window, device, error)) << error;
    {
        CGraphicsMgr mgr(*device);
        ASSERT_EQ(mgr.Init(TTexBlockOptions{}), 0) << mgr.TexBlocks()->LastError();
        ASSERT_NE(mgr.Models(), nullptr);
        for (const char* name : {"010_AlliedMediumTank", "020_Soldier", "050_House", "041_Bomber"})
        {
            SCOPED_TRACE(name);
            TModel3D* model = mgr.Models()->FindOrLoad(MakeNameKey(name));
            ASSERT_TRUE(model->loadError.empty()) << model->loadError;
            const CModelBuffers* buffers = ModelBuffers(*model);
            ASSERT_NE(buffers, nullptr);
            for (const TStaticMeshDevice& mesh : buffers->Statics())
            {
                EXPECT_NE(mesh.vb, nullptr);
                ASSERT_NE(mesh.textures.colour[0], nullptr);
                EXPECT_NE(mesh.textures.colour[0]->texture, nullptr);
                EXPECT_EQ(mesh.textures.colour[0]->path->rfind(model->Folder(), 0), 0u)
                    << *mesh.textures.colour[0]->path;
            }
            for (const TSkinnedMeshDevice& mesh : buffers->Skinned())
                EXPECT_NE(mesh.ib, nullptr);
        }
        EXPECT_EQ(mgr.Models()->Count(), 4u);
    }
    TestSupport::CloseTestDevice3D(window, device);
}
} // namespace

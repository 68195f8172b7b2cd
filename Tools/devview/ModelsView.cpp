/*
 * Builds the grid of models once, then poses, shadows and draws it each frame. Init sets the
 * camera first, because Place turns screen cells into ground points through it, and BuildGround
 * makes the snow plane. Update fills each model's world matrix and pose, PreRender turns these
 * into a shadow texture, and Render lays the textures on the ground before it draws the models and
 * labels. The entries in m_shown hold pointers to models from the graphics manager's list; Release
 * gives them back, from Exit or the destructor.
 */
#include "ModelsView.h"

#include "Base/FrameClock.h"
#include "Base/NameKey.h"
#include "Graphics/Device3D.h"
#include "Graphics/Font.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Image.h"
#include "Graphics/ModelDevice.h"
#include "Graphics/ModelDraw.h"
#include "Graphics/RenderTargetPool.h"
#include "Graphics/Shader.h"
#include "Graphics/ViewMaths.h"
#include "Modes/ModeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <utility>

using namespace Platform;

namespace
{
// The readable names of the models the generator makes; others show their folder name.
struct TLabel
{
    // Compared without regard to case against the model's name.
    const char* name;
    const char* label;
};
constexpr TLabel kLabels[] = {
    {"010_ALLIEDMEDIUMTANK", "Allied medium tank"},
    {"011_AXISHEAVYTANK", "Axis heavy tank"},
    {"012_LIGHTTANK", "Light tank"},
    {"020_SOLDIER", "Soldier"},
    {"030_TRUCK", "Truck"},
    {"031_ARTILLERYGUN", "Artillery gun"},
    {"040_FIGHTER", "Fighter"},
    {"041_BOMBER", "Bomber"},
    {"042_TRANSPORT", "Transport"},
    {"050_HOUSE", "House"},
    {"051_FARM", "Farm"},
    {"052_BRIDGELIGHT", "Light bridge"},
    {"053_TEMPBRIDGE", "Temporary bridge"},
    {"054_BRIDGEHEAVY", "Heavy bridge"},
    {"055_BUNKER", "Bunker"},
    {"060_TABLEBORDER", "Table border"},
    {"070_SIMPLE", "Simple marker"},
    {"080_SANDBAGS", "Sandbags"},
    {"081_FOXHOLES", "Foxholes"},
    {"082_MARKERALLIED", "Allied pennant"},
    {"083_MARKERAXIS", "Axis pennant"},
};

// Falls back to the part after the first underscore, so 090_CRATE would show as CRATE. A name
// without an underscore stays whole, because npos + 1 wraps round to 0.
std::string LabelOf(const ModelsView::TShownModel& model)
{
    std::string label = model.name.substr(model.name.find('_') + 1);
    for (const TLabel& known : kLabels)
        if (strcasecmp(known.name, model.name.c_str()) == 0)
            label = known.label;
    return model.axisPicture.empty() ? label : label + " (Axis)";
}

// The sun: from high in the south-west, so shadows fall back and to the right of the models.
constexpr TVec3 kSunDirection{0.42f, 0.55f, -0.72f};
constexpr float kAmbient[4] = {0.40f, 0.43f, 0.50f, 1.0f};
constexpr float kSunColour[4] = {0.78f, 0.74f, 0.66f, 1.0f};
constexpr uint32_t kLabelColour = 0xFF1C2430u;
constexpr uint32_t kTitleColour = 0xFF243448u;
// The camera: looking north and down at the rows from this far back.
constexpr float kCameraDistance = 5200.0f;
// Radians, about 47 degrees below the horizon.
constexpr float kCameraPitch = -0.82f;
// Radians a second, so a full turn takes about 18 seconds.
constexpr float kTurnPerSecond = 0.35f;
constexpr float kGroundHalf = 40000.0f;
constexpr int kGroundTiles = 24;
constexpr float kSnowRepeat = 60.0f; // texture repeats across the ground

// Scales the three axes alone; the last diagonal element stays 1, so a translation multiplied in
// afterwards keeps its length.
TMatrix4 Scaling(float s)
{
    TMatrix4 m = kIdentityMatrix;
    m.At(0, 0) = m.At(1, 1) = m.At(2, 2) = s;
    return m;
}

// A cold white snow picture with soft drifts and sparkle, from a generator of its own.
TImage SnowPicture()
{
    constexpr uint32_t kSide = 128;
    TImage image;
    image.width = image.height = kSide;
    image.pixels.resize(kSide * kSide);
    // A fixed seed gives the same picture on every run.
    uint32_t state = 0x2545F491u;
    auto next = [&state]
    {
        state = state * 1664525u + 1013904223u;
        // The middle bits, 0 to 255: the low bits of such a generator repeat after a short period.
        return (state >> 16) & 0xFF;
    };
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
        {
            // Stays within -3.5 to 3.5, which the cast below cuts to whole steps of -3 to 3.
            const float drift =
                2.0f * std::sin(x * 0.098f + std::sin(y * 0.049f) * 2.0f) + 1.5f * std::sin(y * 0.147f + x * 0.024f);
            const int grain = static_cast<int>(next() % 7) - 3;
            // Five of the 256 values pass, so about one pixel in fifty sparkles.
            const int sparkle = next() > 250 ? 10 : 0;
            // The clamp matters for blue: 242 + 3 + 3 + 10 is 258, which would spill into the
            // green bits when the channels are packed.
            auto channel = [&](int base)
            { return std::clamp(base + static_cast<int>(drift) + grain + sparkle, 0, 255); };
            image.pixels[y * kSide + x] = 0xFF000000u | channel(226) << 16 | channel(232) << 8 | channel(242);
        }
    return image;
}

struct TGroundVertex // position, normal, u, v: the short model vertex
{
    // Eight floats, 32 bytes; the order must match kModelShortVertexFormat, and the size serves as
    // the stride when the buffer is made and drawn.
    float x, y, z, nx, ny, nz, u, v;
};
} // namespace

CModelsView::~CModelsView()
{
    Release();
}

// Without graphics it still returns 0 and leaves the view empty; Render then stops at the null
// m_ground.
int CModelsView::Init()
{
    CGraphicsMgr* graphics = g_pGraphicsMgr;
    if (!graphics || !graphics->Models() || !g_pDevice3D)
        return 0;
    // The camera first: the places on the ground are found through its view.
    const float yaw = 1.5707964f;
    const TVec3 forward{std::cos(kCameraPitch) * std::cos(yaw), std::cos(kCameraPitch) * std::sin(yaw),
                        std::sin(kCameraPitch)};
    // Stepping back along the line of sight would aim at the origin; the extra 900 moves the aim
    // to (0, 900) on the ground. The eye ends near (0, -2648, 3802).
    graphics->Camera()->SetFromAngles(
        {-forward.x * kCameraDistance, -forward.y * kCameraDistance + 900.0f, -forward.z * kCameraDistance}, yaw,
        kCameraPitch);
    const std::vector<ModelsView::TShownModel> catalogue = ModelsView::ListShownModels();
    // Stops at 45 models, as CellOf would put the next one in a sixth row below the grid.
    for (size_t i = 0; i < catalogue.size() && i < ModelsView::kColumns * ModelsView::kRows; ++i)
    {
        // Held by pointer so that its address stays put while m_shown grows: the host keeps a
        // pointer to the instance, and the animation and tank controllers are given the host's
        // address.
        auto shown = std::make_unique<TShown>();
        shown->label = LabelOf(catalogue[i]);
        shown->model = graphics->Models()->FindOrLoad(MakeNameKey(catalogue[i].name));
        // An Axis copy asks for the same model name as the entry before it; the variant slot in
        // its own instance is what sets it apart.
        if (!catalogue[i].axisPicture.empty())
            shown->instance.variantSlot = shown->model->AddTextureVariant(catalogue[i].axisPicture);
        shown->instance.main.Init(shown->model);
        shown->host.model = shown->model;
        shown->host.instance = &shown->instance;
        // Needs the model, instance and host filled in above, since it sets up the controllers
        // from them.
        Place(*shown, static_cast<int>(i));
        m_shown.push_back(std::move(shown));
    }
    BuildGround();
    return 0;
}

// Finds the ground point under the cell, starts an animation, then scales the model to the cell.
// On a 1600 x 900 screen, index 10 has its cell at (208, 244), 168 wide with a model part 123
// high, so its foot row is at y = 320.26.
void CModelsView::Place(TShown& shown, int index)
{
    const ModelsView::TCell cell =
        ModelsView::CellOf(index, g_pDevice3D->BackBufferWidth(), g_pDevice3D->BackBufferHeight());
    shown.cell = cell;
    TVec3 left, right;
    const float footY = static_cast<float>(cell.y) + cell.modelH * 0.62f;
    g_pGraphicsMgr->ScreenToPlane(cell.x + cell.w * 0.5f, footY, 0.0f, shown.base);
    g_pGraphicsMgr->ScreenToPlane(static_cast<float>(cell.x), footY, 0.0f, left);
    g_pGraphicsMgr->ScreenToPlane(static_cast<float>(cell.x + cell.w), footY, 0.0f, right);
    // The cell's width measured on the ground at its own foot row. Farther rows cover more ground,
    // so their models get a larger scale and look about as big as the near ones.
    const float cellWidth = std::fabs(right.x - left.x);
    const char* animation = CModelMgr::LoadAnimFile("WALK", *shown.model)   ? "WALK"
                            : CModelMgr::LoadAnimFile("IDLE", *shown.model) ? "IDLE"
                                                                            : nullptr;
    // The animation first: its first frame gives the bounds of models that are all skin.
    if (animation)
    {
        TAnimAspect entry;
        entry.name = entry.file = MakeNameKey(animation);
        entry.loop = 1;
        // Setup returns 0 on success; otherwise Update passes on an unfilled pose request.
        shown.animated = shown.animation.Setup(&shown.host, shown.model, {entry}) == 0;
        if (shown.animated)
            shown.animation.Play(animation, 0.0f);
    }
    // Fit the model's turning footprint to the cell's width and its height to the cell's.
    const TModelBox& box = shown.model->box;
    // The farthest side from the origin, not from the box's middle, because the model turns about
    // its origin. With min.x = -20 and extent.x = 50 the sides lie 20 and 30 away, so 30 counts.
    // The 0.01 keeps an empty box from dividing by zero.
    const float reach = std::max({std::fabs(box.min.x), std::fabs(box.min.x + box.extent.x), std::fabs(box.min.y),
                                  std::fabs(box.min.y + box.extent.y), 0.01f});
    // A model that reaches below its origin (the table border's sunk foot) stands on its lowest
    // point instead, so that all of it shows above the snow.
    const float sunk = std::max(-box.min.z, 0.0f);
    const float height = std::max(box.min.z + box.extent.z + sunk, 0.01f);
    // The tighter limit wins, and both are shares of the cell's width. For a cell 600 wide, reach
    // 30 and height 25 they are 6 and 13.2, so the scale is 6.
    shown.scale = std::min(0.3f * cellWidth / reach, 0.55f * cellWidth / height);
    shown.base.z += sunk * shown.scale;
    // Each model starts about 26 degrees on from the one before, so neighbours do not face the
    // same way.
    shown.turn = 0.6f + 0.45f * static_cast<float>(index);
    // In world units, hence the scale: reach 30 at scale 6 gives 396.
    shown.instance.shadowSize = 2.2f * std::max(reach, height) * shown.scale;
    shown.instance.shadowTexSize = 256;
    // Copied only after the base has been raised by the sunk part.
    shown.host.position = shown.base;

    // Tried on every model, but kept only where an active turret was found; Update takes a null
    // tank to mean there is nothing to aim.
    auto tank = CSKC_Tank::Create(&shown.host);
    if (tank->turret && tank->turret->active)
        shown.tank = std::move(tank);
}

void CModelsView::BuildGround()
{
    g_pDevice3D->CreateTextureFromImage(SnowPicture(), &m_snow);
    std::vector<TGroundVertex> vertices;
    const float step = 2.0f * kGroundHalf / kGroundTiles;
    // 2.5 repeats a tile, so the coordinates run from 0 to 60 across the plane and rely on the
    // wrap addressing set in DrawGround.
    const float uvStep = kSnowRepeat / kGroundTiles;
    for (int j = 0; j < kGroundTiles; ++j)
        for (int i = 0; i < kGroundTiles; ++i)
        {
            auto corner = [&](int di, int dj)
            {
                return TGroundVertex{-kGroundHalf + (i + di) * step,
                                     -kGroundHalf + (j + dj) * step,
                                     0.0f,
                                     0.0f,
                                     0.0f,
                                     1.0f,
                                     (i + di) * uvStep,
                                     (j + dj) * uvStep};
            };
            // Two triangles sharing the diagonal from (0, 0) to (1, 1).
            for (const auto& [di, dj] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}})
                vertices.push_back(corner(di, dj));
        }
    // 24 x 24 tiles of 6 vertices make 3456 vertices, or 1152 triangles.
    m_groundTriangles = static_cast<uint32_t>(vertices.size() / 3);
    g_pDevice3D->CreateStaticVB(&m_ground, static_cast<uint32_t>(vertices.size()), sizeof(TGroundVertex),
                                kModelShortVertexFormat, vertices.data());
}

void CModelsView::Update()
{
    const uint32_t frame = g_frameClock.frameNumber;
    m_seconds = g_frameClock.totalSeconds;
    for (const std::unique_ptr<TShown>& s : m_shown)
    {
        // Worked out from the total time rather than added up frame by frame, so the turning speed
        // does not depend on the frame rate.
        const float heading = s->turn + kTurnPerSecond * m_seconds;
        s->host.heading = heading;
        // Scale, then turn, then move: with the move earlier, the base position would be scaled
        // and swung round too. The position ends up in row 3, where Render reads it.
        s->world = MultiplyMatrix(MultiplyMatrix(Scaling(s->scale), RotationMatrixZ(heading)),
                                  TranslationMatrix(s->base.x, s->base.y, s->base.z));
        TPoseRequest request;
        if (s->animated)
        {
            s->animation.Update();
            s->animation.FillPoseRequest(request);
        }
        if (s->tank)
        {
            // A target circling the tank, rising and falling, so the turret sweeps and the cannon nods.
            const float a = 1.3f * m_seconds, range = 2500.0f + 1500.0f * std::sin(0.7f * m_seconds);
            s->tank->AimAt(s->base.x + range * std::cos(a), s->base.y + range * std::sin(a),
                           s->base.z + 60.0f + 60.0f * std::sin(0.9f * m_seconds));
        }
        // Comes last, once the heading, the pose request and the turret's aim are set for this
        // frame.
        UpdateInstance(s->instance.main, request, s->instance.scale, frame, &s->host);
    }
}

void CModelsView::PreRender()
{
    TShaderTable* shaders = g_pGraphicsMgr ? g_pGraphicsMgr->Shaders() : nullptr;
    CShader* shader = shaders ? shaders->Shader(SHADER_3DMODEL) : nullptr;
    CRenderTargetPool* pool = g_pGraphicsMgr ? g_pGraphicsMgr->RenderTargets() : nullptr;
    if (!shader || !pool || !g_pModeMgr)
        return;
    const int32_t frame = static_cast<int32_t>(g_pModeMgr->FrameCounter());
    pool->RecycleUnused(frame);
    // Uses the world matrix and pose left by Update. The texture belongs to the pool, so the entry
    // only points at it and Release does not free it.
    for (const std::unique_ptr<TShown>& s : m_shown)
        s->shadow = RenderModelShadow(*g_pDevice3D, *pool, s->instance, s->world, kSunDirection, *shader, frame);
}

void CModelsView::DrawGround()
{
    CShader* shader = g_pGraphicsMgr->Shaders()->Shader(SHADER_3DMODEL);
    CRenderDevice* render = g_pDevice3D->Render();
    // Saved here and put back at the end, so that drawing the ground without culling does not
    // affect the models.
    const uint32_t cull = render->GetRenderState(ERenderState::CullMode);
    render->SetRenderState(ERenderState::CullMode, kCullNone);
    // The ground's vertices are already in world coordinates.
    g_shaderGlobals.world = kIdentityMatrix;
    g_pDevice3D->SetMaterialColor(1.0f);
    shader->Activate(TECH_DEFAULT);
    g_pDevice3D->SetTexture(0, m_snow);
    g_pDevice3D->SetWrapAddressing(0);
    g_pDevice3D->SetSamplerFiltering(0, true);
    g_pDevice3D->DrawTriListWorld(TRenderMatrix::Identity(), m_ground, sizeof(TGroundVertex), m_groundTriangles,
                                  kModelShortVertexFormat);
    if (shader->IsActive())
        shader->Deactivate();
    render->SetRenderState(ERenderState::CullMode, cull);
}

void CModelsView::Render()
{
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->Shaders() || !g_pDevice3D || !m_ground)
        return;
    // These shader globals serve both the ground and the models, so they are set before the first
    // draw.
    std::copy(kAmbient, kAmbient + 4, g_shaderGlobals.ambientColour);
    std::copy(kSunColour, kSunColour + 4, g_shaderGlobals.lightColour);
    g_shaderGlobals.lightDirection[0] = kSunDirection.x;
    g_shaderGlobals.lightDirection[1] = kSunDirection.y;
    g_shaderGlobals.lightDirection[2] = kSunDirection.z;
    g_shaderGlobals.alpha = 1.0f;
    DrawGround();
    CShader& shader = *g_pGraphicsMgr->Shaders()->Shader(SHADER_3DMODEL);
    // All the shadow patches go down before the first model, so that none is drawn over a
    // neighbour already standing there.
    for (const std::unique_ptr<TShown>& s : m_shown)
    {
        TVec3 corners[4];
        // Takes the same sun direction and shadow size that PreRender used, so that the patch
        // lines up with its texture.
        const TShadowView light = MakeShadowView({s->world.At(3, 0), s->world.At(3, 1), s->world.At(3, 2)},
                                                 kSunDirection, s->instance.shadowSize);
        if (s->shadow && ShadowPatchCorners(light, 1.0f, corners))
            DrawModelShadowPatch(*g_pDevice3D, shader, s->shadow->texture, corners, 0.85f);
    }
    g_pDevice3D->SetSamplerFiltering(0, true);
    for (const std::unique_ptr<TShown>& s : m_shown)
        DrawModelInstance(*g_pDevice3D, s->instance, s->world, shader, 1.0f);

    const CFont* title = g_pGraphicsMgr->Font(FindFontByName("FNT_MONO20b"));
    const CFont* label = g_pGraphicsMgr->Font(FindFontByName("FNT_MONO12B"));
    if (title)
        title->DrawTextCentred(*g_pGraphicsMgr,
                               {0, 0, g_pDevice3D->BackBufferWidth(), g_pDevice3D->BackBufferHeight() / 10},
                               "Generated models", kTitleColour);
    if (label)
        for (const std::unique_ptr<TShown>& s : m_shown)
        {
            const ModelsView::TCell& c = s->cell;
            label->DrawTextCentred(*g_pGraphicsMgr, {c.x, c.y + c.modelH, c.w, c.h - c.modelH}, s->label, kLabelColour);
        }
}

void CModelsView::Exit()
{
    Release();
}

// Can run twice, from Exit and then the destructor: the list is emptied and both pointers are
// nulled, so the second run finds nothing.
void CModelsView::Release()
{
    CModelMgr* models = g_pGraphicsMgr ? g_pGraphicsMgr->Models() : nullptr;
    for (std::unique_ptr<TShown>& s : m_shown)
    {
        // Kept aside because the entry goes first: its instance, host and animation refer to the
        // model, which is given back only after they are gone.
        TModel3D* model = s->model;
        s.reset();
        if (models)
            models->Release(model);
    }
    m_shown.clear();
    for (CRenderResource** r :
         {reinterpret_cast<CRenderResource**>(&m_snow), reinterpret_cast<CRenderResource**>(&m_ground)})
        if (*r)
            std::exchange(*r, nullptr)->Release();
}

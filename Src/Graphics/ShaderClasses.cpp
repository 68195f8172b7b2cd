/*
 * Defines what sets one effect wrapper apart from another: a constant record of parameter names,
 * technique slots and vertex layout, and the code that computes the values. Begin calls
 * SetSceneParams and Activate then calls SetObjectParams; both read the scene and g_shaderGlobals
 * as they stand at that moment, so drawing code must fill them first. Names in a record follow the
 * order of the class's PARAM_ constants, which index the handles found by Load. Wrappers keep a
 * reference to their record, so it must outlive them. MakeShaderWrapper picks the class for a
 * shader index.
 */
#include "Graphics/ShaderClasses.h"

#include "Base/Maths.h"
#include "Platform/RenderDevice.h"

#include <algorithm>
#include <cmath>

using Platform::EDeclType;
using Platform::EDeclUsage;
using Platform::TRenderMatrix;
using Platform::TVertexElement;

namespace
{
// Element (r, c) comes from rowMajor[r * 4 + c]. The translation sits in row 3, so its y is
// element 13. Points are row vectors in this layout, which is why world stands to the left of view
// and projection in the products below.
TRenderMatrix ToRender(const float* rowMajor)
{
    TRenderMatrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.m[r][c] = rowMajor[r * 4 + c];
    return m;
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float Mean3(const float* c)
{
    return (c[0] + c[1] + c[2]) / 3.0f;
}

TVertexElement Element(uint16_t offset, EDeclType type, EDeclUsage usage, uint8_t usageIndex = 0)
{
    return {offset, type, usage, usageIndex};
}

const char* const kDefault = "Default";
} // namespace

// Expresses a world-space direction in the object's own axes by multiplying it, as a row vector,
// by the inverse of the world's upper 3x3 part. The result is normalized, so uniform scale drops
// out. With a quarter turn whose rows are (0, 1, 0), (-1, 0, 0), (0, 0, 1), n = (0, 1, 0) gives
// (1, 0, 0). It is a true inverse and not the transpose, so the matrix need not be a pure
// rotation.
TVec3 LightInObjectFrame(const TMatrix4& world, const float n[3])
{
    auto a = [&world](int r, int c) { return world.At(r, c); };
    // Inverse of the 3x3 rotation part by its adjugate.
    const float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1), c01 = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2),
                c02 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
    const float c10 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2), c11 = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0),
                c12 = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
    const float c20 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0), c21 = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1),
                c22 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
    const float det = a(0, 0) * c00 + a(0, 1) * c10 + a(0, 2) * c20;
    // A flattened matrix has no inverse, and dividing by its determinant would yield infinities or
    // NaN; the direction is then only normalized, not turned. A uniform scale of 0.00005 already
    // lands here, with a determinant near 1.25e-13. NaN fails the first comparison, hence the
    // second test.
    if (std::fabs(det) < 1e-12f || !std::isfinite(det))
        return Vec3Normalized({n[0], n[1], n[2]});
    const float inv[3][3] = {
        {c00 / det, c01 / det, c02 / det}, {c10 / det, c11 / det, c12 / det}, {c20 / det, c21 / det, c22 / det}};
    TVec3 out;
    out.x = n[0] * inv[0][0] + n[1] * inv[1][0] + n[2] * inv[2][0];
    out.y = n[0] * inv[0][1] + n[1] * inv[1][1] + n[2] * inv[2][1];
    out.z = n[0] * inv[0][2] + n[1] * inv[1][2] + n[2] * inv[2][2];
    return Vec3Normalized(out);
}

// --- CSH_None ---

namespace
{
const TShaderClassInfo kNoneInfo;
}

CSH_None::CSH_None(TShaderTable& table) : CShader(table, kNoneInfo)
{
}

int CSH_None::Init(const char*, int index)
{
    // A null name leaves just the folder as the path, which is no effect file. The result of that
    // load is dropped and 0 returned, because a failure here would stop TShaderTable::Create at
    // row 0.
    CShader::Init(nullptr, index);
    return 0;
}

// --- CSH_MergeColor ---

namespace
{
const TShaderClassInfo kMergeColorInfo = {{"Color"}, {{TECH_2D, "_2D"}}, {}};
} // namespace

CSH_MergeColor::CSH_MergeColor(TShaderTable& table) : CShader(table, kMergeColorInfo)
{
}

void CSH_MergeColor::SetSceneParams()
{
    SetColour(PARAM_COLOR, g_shaderGlobals.colour);
}

// --- CSH_Terrain ---

namespace
{
const TShaderClassInfo kTerrainInfo = {
    {"g_VPMat", "g_FadeNoise", "g_FadeMap", "g_Time", "g_PosCam", "g_VecShine", "g_Weather", "g_LightDir",
     "g_LightColor", "g_AmbientLightColor", "g_VertWorldDist", "g_VertTexDist", "g_SupplyGrid"},
    {{TECH_WATER, "Water"},
     {TECH_TERRAIN_ATTR, "TerrainAttr"},
     {TECH_SIMPLE_TERRAIN, "SimpleTerrain"},
     {TECH_SIMPLE_TERRAIN_LQ, "SimpleTerrain_LQ"},
     {TECH_COMPLEX_TERRAIN, "ComplexTerrain"},
     {TECH_ATTR_TRACE_SIMPLE, "AttrTraceSimple"},
     {TECH_ATTR_TRACE_COMPLEX, "AttrTraceComplex"}},
    {Element(0, EDeclType::UByte4, EDeclUsage::TexCoord, 0), Element(4, EDeclType::UByte4, EDeclUsage::TexCoord, 1)}};
} // namespace

CSH_Terrain::CSH_Terrain(TShaderTable& table) : CShader(table, kTerrainInfo)
{
}

void CSH_Terrain::SetSceneParams()
{
    const TShaderScene& s = Scene();
    SetMatrix(PARAM_VP, ViewProjection());
    // Both fades are 1 up to a camera height of 10000 and 0 from 75000 on; at 42500 the result is
    // 1 - 32500 / 65000 = 0.5.
    const float fade = 1.0f - Clamp01((s.cameraPosition.z - 10000.0f) / 65000.0f);
    SetFloat(PARAM_FADE_NOISE, fade);
    SetFloat(PARAM_FADE_MAP, fade);
    SetVector(PARAM_POS_CAM, s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z, 1.0f);
    // 0.3490658 radians is 20 degrees. The view direction is turned by that angle about the z axis
    // with its height kept: (1, 0, 0) becomes about (0.94, 0.34, 0).
    const float c = std::cos(0.3490658f), sn = std::sin(0.3490658f);
    const TVec3& v = s.cameraView;
    SetVector(PARAM_VEC_SHINE, v.x * c - v.y * sn, v.x * sn + v.y * c, v.z, 0.0f);
    SetFloat(PARAM_TIME, s.totalSeconds);
    SetVector(PARAM_AMBIENT, s.ambientColour);
    SetVector(PARAM_LIGHT_COLOR, s.sunColour);
    SetVector(PARAM_WEATHER, WeatherVector(s.weather));
    SetVector(PARAM_LIGHT_DIR, -s.sunDirection.x, -s.sunDirection.y, -s.sunDirection.z, 1.0f);
    SetFloat(PARAM_VERT_WORLD_DIST, g_shaderGlobals.paramA);
    SetFloat(PARAM_VERT_TEX_DIST, g_shaderGlobals.paramB);
    SetVector(PARAM_SUPPLY_GRID, g_shaderGlobals.supplyGrid);
    UseDeclaration();
}

// --- CSH_Decals ---

namespace
{
const TShaderClassInfo kDecalsInfo = {{"g_VPMatrix", "g_fTimeAct", "g_fMultColor"}, {{TECH_DEFAULT, kDefault}}, {}};
} // namespace

CSH_Decals::CSH_Decals(TShaderTable& table) : CShader(table, kDecalsInfo)
{
}

void CSH_Decals::SetSceneParams()
{
    SetMatrix(PARAM_VP, ViewProjection());
    SetFloat(PARAM_MULT_COLOR, g_shaderGlobals.decalColourFactor);
}

void CSH_Decals::SetObjectParams()
{
    // The decal's age in seconds: a clock at 12.5 and a start time of 10 give 2.5. It is an object
    // value, so Activate sends it and a bare Begin does not.
    SetFloat(PARAM_TIME_ACT, Scene().gameSeconds - g_shaderGlobals.decalStartTime);
}

// --- CSH_Forest ---

namespace
{
const TShaderClassInfo kForestInfo = {
    {"g_vCamRight", "g_vCamUp", "g_vCamPos", "g_VPMatrix", "g_fLightFactor", "g_FadeNoise", "g_vDirShadow",
     "g_vDirRightShadow", "g_fShadowIntensity", "g_vWindowOrigin", "g_vTreeRects"},
    {{TECH_DEFAULT, kDefault}, {TECH_SHADOW, "Shadow"}},
    {Element(0, EDeclType::UByte4, EDeclUsage::TexCoord, 0), Element(4, EDeclType::UByte4, EDeclUsage::TexCoord, 1),
     Element(8, EDeclType::UByte4, EDeclUsage::TexCoord, 2)}};
} // namespace

CSH_Forest::CSH_Forest(TShaderTable& table) : CShader(table, kForestInfo)
{
}

void CSH_Forest::SetSceneParams()
{
    const TShaderScene& s = Scene();
    SetMatrix(PARAM_VP, ViewProjection());
    SetVector(PARAM_CAM_RIGHT, s.cameraRight.x, s.cameraRight.y, s.cameraRight.z, 0.0f);
    SetVector(PARAM_CAM_UP, s.cameraUp.x, s.cameraUp.y, s.cameraUp.z, 0.0f);
    SetVector(PARAM_CAM_POS, s.cameraPosition.x, s.cameraPosition.y, s.cameraPosition.z, 1.0f);
    // The sun lights the trees best when it shines the way the camera looks (never below 0.25).
    const TVec2 sun = Vec2NormalizedOr({s.sunDirection.x, s.sunDirection.y}, {});
    // A vertical direction has no horizontal part and falls back to the zero vector, so the
    // product below is 0 and the floor of 0.25 applies.
    const TVec2 view = Vec2NormalizedOr({s.cameraView.x, s.cameraView.y}, {});
    const float facing = std::max(sun.x * view.x + sun.y * view.y, 0.25f);
    // With a facing of 0.6, a mean sun of 0.8 and a mean ambient of 0.2 the factor is 0.48 + 0.3 =
    // 0.78. It is not clamped, so bright colours can take it above 1.
    SetFloat(PARAM_LIGHT_FACTOR, facing * Mean3(s.sunColour) + 1.5f * Mean3(s.ambientColour));
    // Runs from 2 at camera heights up to 1500 down to 1 at 5000 and above; 3250 gives 1.5.
    SetFloat(PARAM_FADE_NOISE, 2.0f - Clamp01((s.cameraPosition.z - 1500.0f) / 3500.0f));
    if (Param(PARAM_DIR_SHADOW) && Param(PARAM_DIR_RIGHT_SHADOW))
    {
        const TVec3& d = s.shadowDirection;
        // A sun straight overhead casts no shadow: the horizontal length is kept from zero.
        const float horizontal = std::max(std::sqrt(d.x * d.x + d.y * d.y), 1e-6f);
        const TVec2 unit = Vec2NormalizedOr({d.x, d.y}, {});
        // This is the drop per unit of horizontal travel. For a direction of (0.6, 0, -0.8) it is
        // about 1.33, giving a shadow vector of (1.33, 0, 0) and a right vector of (0, 1, 0), a
        // quarter turn from it. For a direction straight down unit is zero, so both vectors have
        // zero x and y however large k gets.
        const float k = -d.z / horizontal;
        SetVector(PARAM_DIR_RIGHT_SHADOW, -unit.y, unit.x, 0.0f, 1.0f);
        SetVector(PARAM_DIR_SHADOW, unit.x * k, unit.y * k, 0.0f, 1.0f);
    }
    SetFloat(PARAM_SHADOW_INTENSITY, s.shadowIntensity);
    SetVector(PARAM_WINDOW_ORIGIN, s.forestWindow);
    SetVectorArray(PARAM_TREE_RECTS, s.forestTreeRects, 9);
    UseDeclaration();
}

// --- CSH_Roads ---

namespace
{
// Two positions of 12 bytes each and a texture pair of 8 make 32 bytes. The vertices that drawing
// code supplies must be packed the same way.
const TShaderClassInfo kRoadsInfo = {{"g_VPMatrix", "g_ScaleZoom"},
                                     {{TECH_DEFAULT, kDefault}},
                                     {Element(0, EDeclType::Float3, EDeclUsage::Position, 0),
                                      Element(12, EDeclType::Float3, EDeclUsage::Position, 1),
                                      Element(24, EDeclType::Float2, EDeclUsage::TexCoord, 0)}};
} // namespace

CSH_Roads::CSH_Roads(TShaderTable& table) : CShader(table, kRoadsInfo)
{
}

void CSH_Roads::SetSceneParams()
{
    SetMatrix(PARAM_VP, ViewProjection());
    SetFloat(PARAM_SCALE_ZOOM, Scene().zoomScale);
    UseDeclaration();
}

// --- CSH_Rivers ---

namespace
{
const TShaderClassInfo kRiversInfo = {
    {"g_VPMatrix", "g_ScaleZoom", "g_DespTexV", "g_TexIntensity"},
    {{TECH_DEFAULT, kDefault}},
    {Element(0, EDeclType::Float3, EDeclUsage::Position, 0), Element(12, EDeclType::Float3, EDeclUsage::Position, 1),
     Element(24, EDeclType::Color, EDeclUsage::Color, 0), Element(28, EDeclType::Float2, EDeclUsage::TexCoord, 0)}};
} // namespace

CSH_Rivers::CSH_Rivers(TShaderTable& table) : CShader(table, kRiversInfo)
{
}

void CSH_Rivers::SetSceneParams()
{
    const float zoom = Scene().zoomScale;
    SetMatrix(PARAM_VP, ViewProjection());
    SetFloat(PARAM_SCALE_ZOOM, zoom);
    // The intensity is 1 up to a zoom scale of 1.5 and 0 from 4 on; a scale of 2.75 gives 1 - 0.4
    // * 1.25 = 0.5.
    SetFloat(PARAM_TEX_INTENSITY, Clamp01(1.0f - 0.4f * (zoom - 1.5f)));
    UseDeclaration();
}

void CSH_Rivers::SetObjectParams()
{
    SetFloat(PARAM_DESP_TEX_V, g_shaderGlobals.uvShift1[1]);
}

// --- CSH_MoveArrow ---

namespace
{
const TShaderClassInfo kMoveArrowInfo = {{"g_VPMatrix", "g_ScaleZoom", "g_Color", "g_Size"},
                                         {{TECH_DEFAULT, "Normal"}, {TECH_SHADOW, "Shadow"}},
                                         {Element(0, EDeclType::Float3, EDeclUsage::Position, 0),
                                          Element(12, EDeclType::Float3, EDeclUsage::Position, 1),
                                          Element(24, EDeclType::Color, EDeclUsage::Color, 0)}};
} // namespace

CSH_MoveArrow::CSH_MoveArrow(TShaderTable& table) : CShader(table, kMoveArrowInfo)
{
}

void CSH_MoveArrow::SetSceneParams()
{
    SetMatrix(PARAM_VP, ViewProjection());
    SetFloat(PARAM_SCALE_ZOOM, Scene().zoomScale);
    UseDeclaration();
}

void CSH_MoveArrow::SetObjectParams()
{
    SetColour(PARAM_COLOR, g_shaderGlobals.colour);
    SetFloat(PARAM_SIZE, g_shaderGlobals.paramA);
}

// --- CSH_3DModel ---

namespace
{
// The last three names are arrays for the instanced technique. The light and ambient colours serve
// both kinds of draw, and the remaining names belong to single models.
const TShaderClassInfo k3DModelInfo = {
    {"g_LightColor", "g_AmbientLightColor", "g_WVPMatrix", "g_ShadowSize", "g_ShadowTexelSize", "g_HighlightColor",
     "g_LightDir", "g_fAlpha", "g_aWVPMatrix", "g_afFactorColor", "g_aLightDir"},
    {{TECH_DEFAULT, kDefault},
     {TECH_SHADOW, "DrawShadow"},
     {TECH_GENSHADOW, "GenShadow"},
     {TECH_HIGHLIGHT, "Highlight"},
     {TECH_INSTANCING, "Instancing"}},
    {Element(0, EDeclType::Float3, EDeclUsage::Position, 0), Element(12, EDeclType::UByte4, EDeclUsage::TexCoord, 0),
     Element(16, EDeclType::UByte4, EDeclUsage::TexCoord, 1)}};
} // namespace

CSH_3DModel::CSH_3DModel(TShaderTable& table) : CShader(table, k3DModelInfo)
{
}

// The values of this wrapper are sent by SetObjectParams, so a bare Begin leaves the effect's
// earlier ones in place.
void CSH_3DModel::SetSceneParams()
{
}

void CSH_3DModel::SetObjectParams()
{
    const TShaderGlobals& g = g_shaderGlobals;
    const TRenderMatrix vp = ViewProjection();
    if (CurrentTechnique() == TECH_INSTANCING)
    {
        // Up to 40 copies: each record's world x VP, tint and light direction.
        const int count = g.instances ? std::min(g.instanceCount, kMaxShaderInstances) : 0;
        // A null list or a count of 0 or less sends no arrays. Copies beyond the fortieth are left
        // out, since the local arrays end there, so a batch of 100 has to be split by the caller.
        if (count > 0)
        {
            TRenderMatrix matrices[kMaxShaderInstances];
            float factors[kMaxShaderInstances * 4];
            float lights[kMaxShaderInstances * 4];
            for (int i = 0; i < count; ++i)
            {
                const TShaderInstance& r = g.instances[i];
                matrices[i] = ToRender(r.world) * vp;
                std::copy(r.factorColour, r.factorColour + 4, factors + i * 4);
                // Three floats are copied at a stride of four, with 1 as the fourth: copy 2 fills
                // lights[8] to lights[10], and lights[11] is 1. The direction goes out as stored,
                // without the turn and negation of the single-model branch, so the record must
                // already hold the form the effect expects.
                std::copy(r.lightDirection, r.lightDirection + 3, lights + i * 4);
                lights[i * 4 + 3] = 1.0f;
            }
            SetVectorArray(PARAM_FACTOR_ARRAY, factors, static_cast<uint32_t>(count));
            SetVectorArray(PARAM_LIGHT_DIR_ARRAY, lights, static_cast<uint32_t>(count));
            SetMatrixArray(PARAM_WVP_ARRAY, matrices, static_cast<uint32_t>(count));
        }
        // Within this class only the instanced technique puts the declaration on the device; the
        // others leave the layout that is already there.
        UseDeclaration();
    }
    else
    {
        SetMatrix(PARAM_WVP, ToRender(g.world.m) * vp);
        SetFloat(PARAM_SHADOW_SIZE, g.shadowSize);
        SetFloat(PARAM_SHADOW_TEXEL_SIZE, g.shadowTexelSize);
        SetFloat(PARAM_ALPHA, g.alpha);
        SetVector(PARAM_HIGHLIGHT, g.highlightColour);
        const TVec3 n = LightInObjectFrame(g.world, g.lightDirection);
        SetVector(PARAM_LIGHT_DIR, -n.x, -n.y, -n.z, 1.0f);
    }
    SetVector(PARAM_AMBIENT, g.ambientColour);
    SetVector(PARAM_LIGHT_COLOR, g.lightColour);
}

// --- CSH_DirArrow ---

namespace
{
const TShaderClassInfo kDirArrowInfo = {{"g_WVPMatrix", "g_Color", "g_LengthScale"},
                                        {{TECH_DEFAULT, "Normal"}, {TECH_SHADOW, "Shadow"}},
                                        {Element(0, EDeclType::Float3, EDeclUsage::Position, 0),
                                         Element(12, EDeclType::Float1, EDeclUsage::Position, 1),
                                         Element(16, EDeclType::Color, EDeclUsage::Color, 0)}};
} // namespace

CSH_DirArrow::CSH_DirArrow(TShaderTable& table) : CShader(table, kDirArrowInfo)
{
}

void CSH_DirArrow::SetSceneParams()
{
    // The world matrix is read here, during Begin, so an arrow moved afterwards needs another
    // Begin. CSH_3DModel differs and reads it in SetObjectParams.
    SetMatrix(PARAM_WVP, ToRender(g_shaderGlobals.world.m) * ViewProjection());
    UseDeclaration();
}

void CSH_DirArrow::SetObjectParams()
{
    SetColour(PARAM_COLOR, g_shaderGlobals.colour);
    SetFloat(PARAM_LENGTH_SCALE, g_shaderGlobals.paramA);
}

// --- CSH_Generic ---

namespace
{
const TShaderClassInfo kGenericInfo = {
    {"g_VPMatrix", "g_Color"}, {{TECH_WORLD_COLOR, "World_Color"}, {TECH_WORLD_COLOR_TEX, "World_Color_Tex"}}, {}};
} // namespace

CSH_Generic::CSH_Generic(TShaderTable& table) : CShader(table, kGenericInfo)
{
}

void CSH_Generic::SetSceneParams()
{
    // The default slot is empty in this class, so Activate does something only for
    // TECH_WORLD_COLOR and TECH_WORLD_COLOR_TEX.
    SetMatrix(PARAM_VP, ViewProjection());
}

void CSH_Generic::SetObjectParams()
{
    SetColour(PARAM_COLOR, g_shaderGlobals.colour);
}

// --- CSH_Sprites ---

namespace
{
// Writes 1 in the fifth field, which Element leaves at its default. The sprite layout below adds
// up to 12 + 8 + 8 + 4 = 32 bytes per instance.
TVertexElement InstanceElement(uint16_t offset, EDeclType type, EDeclUsage usage, uint8_t usageIndex)
{
    return {offset, type, usage, usageIndex, 1};
}

// The particle sprite record (TParticleSprite), one per instance: place, frame rectangle, shape,
// and the turn, alpha and plane as four bytes.
const TShaderClassInfo kSpritesInfo = {{"g_VPMatrix", "g_SpriteRight", "g_SpriteUp"},
                                       {{TECH_DEFAULT, kDefault}, {TECH_INSTANCING, "Particles"}},
                                       {InstanceElement(0, EDeclType::Float3, EDeclUsage::Position, 0),
                                        InstanceElement(12, EDeclType::UShort4N, EDeclUsage::TexCoord, 0),
                                        InstanceElement(20, EDeclType::Half4, EDeclUsage::TexCoord, 1),
                                        InstanceElement(28, EDeclType::UByte4, EDeclUsage::TexCoord, 2)}};
} // namespace

CSH_Sprites::CSH_Sprites(TShaderTable& table) : CShader(table, kSpritesInfo)
{
}

void CSH_Sprites::SetSceneParams()
{
    SetMatrix(PARAM_VP, ViewProjection());
    // The layout belongs to the instanced technique alone; the default one draws with what the
    // device already has. The test works because Begin stores the slot before it calls this
    // method.
    if (CurrentTechnique() == TECH_INSTANCING)
        UseDeclaration();
}

void CSH_Sprites::SetObjectParams()
{
    const TShaderGlobals& g = g_shaderGlobals;
    SetVector(PARAM_SPRITE_RIGHT, g.spriteRight);
    SetVector(PARAM_SPRITE_UP, g.spriteUp);
}

// --- CSH_3DModelBump ---

namespace
{
const TShaderClassInfo k3DModelBumpInfo = {
    {"g_WVPMatrix", "g_WMatrix", "g_LightDir", "g_LightColor", "g_AmbientLightColor", "g_PosCam"},
    {{TECH_DEFAULT, kDefault}},
    {Element(0, EDeclType::Float3, EDeclUsage::Position, 0), Element(12, EDeclType::Float3, EDeclUsage::Normal, 0),
     Element(24, EDeclType::Float3, EDeclUsage::Tangent, 0), Element(36, EDeclType::Float2, EDeclUsage::TexCoord, 0)}};
} // namespace

CSH_3DModelBump::CSH_3DModelBump(TShaderTable& table) : CShader(table, k3DModelBumpInfo)
{
}

void CSH_3DModelBump::SetSceneParams()
{
    UseDeclaration();
}

void CSH_3DModelBump::SetObjectParams()
{
    const TShaderGlobals& g = g_shaderGlobals;
    // Both start as identity, so without a device the product below is simply the world matrix.
    TRenderMatrix view = TRenderMatrix::Identity(), projection = TRenderMatrix::Identity();
    if (Platform::CRenderDevice* device = Render())
    {
        device->GetTransform(Platform::ETransform::View, view);
        device->GetTransform(Platform::ETransform::Projection, projection);
    }
    const TRenderMatrix world = ToRender(g.world.m);
    SetMatrix(PARAM_WVP, world * view * projection);
    SetMatrix(PARAM_WORLD, world);
    SetVector(PARAM_AMBIENT, g.ambientColour);
    SetVector(PARAM_LIGHT_COLOR, g.lightColour);
    const TVec3 n = LightInObjectFrame(g.world, g.lightDirection);
    SetVector(PARAM_LIGHT_DIR, -n.x, -n.y, -n.z, 1.0f);
    // The camera in the object's frame, taking the world matrix as rigid: (p - t) times the
    // transposed rotation.
    const TVec3& p = Scene().cameraPosition;
    const float d[3] = {p.x - g.world.At(3, 0), p.y - g.world.At(3, 1), p.z - g.world.At(3, 2)};
    float local[3];
    // Each component is the dot product of d with one axis row. With rows (0, 1, 0), (-1, 0, 0),
    // (0, 0, 1) and d = (0, 50, 0) the camera is at (50, 0, 0). The rows must have length 1,
    // because a scale would be multiplied in instead of divided out.
    for (int i = 0; i < 3; ++i)
        local[i] = d[0] * g.world.At(i, 0) + d[1] * g.world.At(i, 1) + d[2] * g.world.At(i, 2);
    SetVector(PARAM_POS_CAM, local[0], local[1], local[2], 1.0f);
}

// --- CSH_Weather ---

namespace
{
const TShaderClassInfo kWeatherInfo = {{"g_uvDesp", "g_uvDesp2", "g_uvDespAlpha", "g_GlobalAlpha"},
                                       {{TECH_DEFAULT, kDefault}, {TECH_TWO_LAYERS, "TwoLayers"}},
                                       {}};
} // namespace

CSH_Weather::CSH_Weather(TShaderTable& table) : CShader(table, kWeatherInfo)
{
}

// Everything is sent from the globals during Begin, so the shifts and the alpha must be written
// before it. Each shift has two values and is padded with zeros to the four that a vector needs.
// All three shifts are sent for either technique.
void CSH_Weather::SetSceneParams()
{
    const TShaderGlobals& g = g_shaderGlobals;
    SetVector(PARAM_UV_DESP, g.uvShift1[0], g.uvShift1[1], 0.0f, 0.0f);
    SetVector(PARAM_UV_DESP2, g.uvShift2[0], g.uvShift2[1], 0.0f, 0.0f);
    SetVector(PARAM_UV_DESP_ALPHA, g.uvShiftAlpha[0], g.uvShiftAlpha[1], 0.0f, 0.0f);
    SetFloat(PARAM_GLOBAL_ALPHA, g.alpha);
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<CShader> MakeShaderWrapper(int index, TShaderTable& table)
{
    // The cases must agree with kShaderRows, since Create pairs the class chosen here with that
    // row's file. Index 0 and unknown values get CSH_None, so the result is never null and Create
    // calls Init on it without a test.
    switch (index)
    {
    case SHADER_MERGECOLOR:
        return std::make_unique<CSH_MergeColor>(table);
    case SHADER_TERRAIN:
        return std::make_unique<CSH_Terrain>(table);
    case SHADER_DECALS:
        return std::make_unique<CSH_Decals>(table);
    case SHADER_FOREST:
        return std::make_unique<CSH_Forest>(table);
    case SHADER_ROADS:
        return std::make_unique<CSH_Roads>(table);
    case SHADER_RIVERS:
        return std::make_unique<CSH_Rivers>(table);
    case SHADER_MOVEARROW:
        return std::make_unique<CSH_MoveArrow>(table);
    case SHADER_3DMODEL:
        return std::make_unique<CSH_3DModel>(table);
    case SHADER_DIRARROW:
        return std::make_unique<CSH_DirArrow>(table);
    case SHADER_GENERIC:
        return std::make_unique<CSH_Generic>(table);
    case SHADER_SPRITES:
        return std::make_unique<CSH_Sprites>(table);
    case SHADER_3DMODEL_BUMP:
        return std::make_unique<CSH_3DModelBump>(table);
    case SHADER_WEATHER:
        return std::make_unique<CSH_Weather>(table);
    default:
        return std::make_unique<CSH_None>(table);
    }
}

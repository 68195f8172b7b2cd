// Values of the render layer: results, render/sampler/stage states, formats, vertex layouts,
// matrices, lights and presentation parameters. Plain data only; the device (RenderDevice.h)
// gives them meaning. Matrices are row-major and points are row vectors (p' = p x M); clip
// depth runs from 0 to 1; screen pixels count from the top-left corner.
#pragma once

#include <cstdint>

namespace Platform
{
// Outcome of a device call. Everything but Ok is a failure the caller must look at.
enum class ERenderResult
{
    Ok,
    InvalidCall,
    NotAvailable,
    DeviceLost,
    DeviceNotReset,
    OutOfMemory,
};

// Short name of a result for error reports.
const char* RenderResultName(ERenderResult result);

inline bool Succeeded(ERenderResult r)
{
    return r == ERenderResult::Ok;
}

enum class ERenderState
{
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    ZEnable,
    ZWriteEnable,
    ZFunc,
    DepthBias, // float bits: added to the 0..1 depth
    AlphaTestEnable,
    AlphaRef, // 0..255
    AlphaFunc,
    Lighting,
    Ambient, // ARGB
    ColorVertex,
    DiffuseMaterialSource,
    AmbientMaterialSource,
    EmissiveMaterialSource,
    NormalizeNormals,
    FogEnable,
    FogColor, // ARGB
    FogTableMode,
    FogStart,   // float bits
    FogEnd,     // float bits
    FogDensity, // float bits
    MultisampleAntialias,
    TextureFactor, // ARGB
    ColorWriteEnable,
    Count
};

enum ERenderBlend : uint32_t
{
    kBlendZero = 1,
    kBlendOne,
    kBlendSrcColor,
    kBlendInvSrcColor,
    kBlendSrcAlpha,
    kBlendInvSrcAlpha,
    kBlendDestAlpha,
    kBlendInvDestAlpha,
    kBlendDestColor,
    kBlendInvDestColor,
};

// Which screen winding is culled: CullCCW drops triangles that run counter-clockwise on screen.
enum ERenderCull : uint32_t
{
    kCullNone = 1,
    kCullCW,
    kCullCCW,
};

enum ERenderCompare : uint32_t
{
    kCmpNever = 1,
    kCmpLess,
    kCmpEqual,
    kCmpLessEqual,
    kCmpGreater,
    kCmpNotEqual,
    kCmpGreaterEqual,
    kCmpAlways,
};

enum ERenderFogMode : uint32_t
{
    kFogNone = 0,
    kFogExp,
    kFogExp2,
    kFogLinear,
};

enum ERenderMaterialSource : uint32_t
{
    kMaterialSourceMaterial = 0,
    kMaterialSourceColor1,
    kMaterialSourceColor2,
};

enum class ESamplerState
{
    MagFilter,
    MinFilter,
    MipFilter,
    AddressU,
    AddressV,
    Count
};

enum ERenderFilter : uint32_t
{
    kFilterNone = 0,
    kFilterPoint,
    kFilterLinear,
};

enum ERenderAddress : uint32_t
{
    kAddressWrap = 1,
    kAddressMirror,
    kAddressClamp,
};

enum class ETexStageState
{
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    Count
};

enum ERenderTexOp : uint32_t
{
    kTexOpDisable = 1,
    kTexOpSelectArg1,
    kTexOpSelectArg2,
    kTexOpModulate,
    kTexOpModulate2x,
    kTexOpAdd,
};

enum ERenderTexArg : uint32_t
{
    kTexArgDiffuse = 0,
    kTexArgCurrent,
    kTexArgTexture,
    kTexArgFactor,
};

enum class ETransform
{
    World,
    View,
    Projection,
    Count
};

enum class EPrimitive
{
    LineList,
    LineStrip,
    TriangleList,
    TriangleStrip,
};

enum class EPool
{
    Managed, // survives a reset
    Default, // must be released before a reset
};

// Resource usage flags.
enum : uint32_t
{
    kUsageDynamic = 1u << 0,
    kUsageWriteOnly = 1u << 1,
    kUsageRenderTarget = 1u << 2,
    kUsageAutoGenMipmap = 1u << 3,
};

// Lock flags.
enum : uint32_t
{
    kLockDiscard = 1u << 0,
    kLockNoOverwrite = 1u << 1,
    kLockReadOnly = 1u << 2,
};

// Clear flags.
enum : uint32_t
{
    kClearTarget = 1u << 0,
    kClearDepth = 1u << 1,
    kClearStencil = 1u << 2,
};

enum class ETextureFormat
{
    A8R8G8B8, // 32-bit words, alpha in the top byte (bytes B, G, R, A in memory)
    X8R8G8B8, // the same, alpha ignored (reads as opaque)
    DXT1,
    DXT3,
    DXT5,
};

// Depth-stencil formats the presentation can ask for, in the order they are preferred.
enum class EDepthFormat
{
    None,
    D32,
    D24X8,
    D24S8,
    D24X4S4,
    D15S1,
    Count
};

// Bits of a flexible vertex format: the fields present, in this order in memory.
enum : uint32_t
{
    kVfXYZ = 0x002,      // 3 floats
    kVfXYZRHW = 0x004,   // 4 floats: screen x, y (pixels), z 0..1, reciprocal w
    kVfNormal = 0x010,   // 3 floats
    kVfDiffuse = 0x040,  // ARGB word
    kVfSpecular = 0x080, // ARGB word (skipped by the built-in drawing)
    kVfTexCountMask = 0xF00,
    kVfTexCountShift = 8, // each set of texture coordinates is 2 floats
    kVfTex1 = 0x100,
    kVfTex2 = 0x200,
};

// Bytes of one vertex of a flexible vertex format.
uint32_t VertexFormatStride(uint32_t format);

enum class EDeclType : uint8_t
{
    Float1,
    Float2,
    Float3,
    Float4,
    Color,  // ARGB word, read as 4 components 0..1 in r, g, b, a order
    UByte4, // 4 bytes read as 0..255
    UByte4N,
    Short2,
    UShort4N, // 4 unsigned 16-bit words read as 0..1
    Half4,    // 4 half-precision floats
};

enum class EDeclUsage : uint8_t
{
    Position,
    Normal,
    Tangent,
    TexCoord,
    Color,
    BlendWeight,
    BlendIndices,
};

// One element of a vertex declaration (all elements come from stream 0). A per-instance element
// steps once per instance of an instanced draw rather than once per vertex.
struct TVertexElement
{
    uint16_t offset = 0;
    EDeclType type = EDeclType::Float3;
    EDeclUsage usage = EDeclUsage::Position;
    uint8_t usageIndex = 0;
    uint8_t perInstance = 0;
};

// Attribute slot that a declaration element feeds, -1 when there is none. Built-in drawing uses
// slots 0 position, 1 normal, 2 colour 0 and 3 texture coordinates 0; programs of our own read
// the same numbering (layout(location = N)).
int VertexAttributeSlot(EDeclUsage usage, int usageIndex);

struct TRenderMatrix
{
    float m[4][4];

    static TRenderMatrix Identity();
    // Row-vector product: the transform of this followed by that of b.
    TRenderMatrix operator*(const TRenderMatrix& b) const;
    bool operator==(const TRenderMatrix&) const = default;
};

struct TRenderViewport
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
    bool operator==(const TRenderViewport&) const = default;
};

struct TRenderColor
{
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

enum class ELightType
{
    Point = 1,
    Spot,
    Directional,
};

struct TRenderLight
{
    ELightType type = ELightType::Directional;
    TRenderColor diffuse, specular, ambient;
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 1};
    float range = 0.0f;
    float attenuation0 = 0.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
};

struct TRenderMaterial
{
    TRenderColor diffuse, ambient, specular, emissive;
    float power = 0.0f;
};

// How the device presents: back-buffer size, windowed or full screen, multisampling, depth.
struct TPresentParams
{
    int width = 640;
    int height = 480;
    bool windowed = true;
    int samples = 0; // 0 = none, else 2..16
    EDepthFormat depthFormat = EDepthFormat::D24S8;
    bool verticalSync = true;
};

// What the adapter offers, probed once when it is created.
struct TRenderCaps
{
    bool depthFormats[static_cast<int>(EDepthFormat::Count)] = {};
    int maxSamples = 0;
    uint32_t maxPrimitiveCount = 0;
    uint32_t textureMemoryBytes = 0;
    bool compressedTextures = false; // DXT data goes to the GPU as is

    bool IsDepthFormatUsable(EDepthFormat f) const { return depthFormats[static_cast<int>(f)]; }
    // 0 (none) always fits; 1 never does; otherwise up to maxSamples.
    bool IsSampleCountUsable(int samples) const { return samples == 0 || (samples >= 2 && samples <= maxSamples); }
};

// Cooperative level of a device, asked while it is lost.
enum class ECooperativeLevel
{
    Ok,
    Lost,     // still unusable (window minimised or hidden): wait
    NotReset, // usable again: release default-pool resources and reset
};
} // namespace Platform

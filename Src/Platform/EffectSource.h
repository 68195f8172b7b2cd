// The text of an effect file (DATA/SHADERS/*.fx): named parameters, blocks of GLSL 3.30 code and
// named techniques of one pass each, read line by line. The reader is bounded: it never reads
// past the text, refuses more than the limits below, and names the file and line of the first
// fault it finds. Parsing allocates only the returned description; nothing touches the GPU.
//
// Format: a line whose first character is '@' is a directive; every other line belongs to the
// code block opened last (outside a block only blank lines and // comments may stand).
//   @param float|vector|matrix NAME          one value (a vector is four floats)
//   @param vector[N]|matrix[N] NAME          an array of N (1..256) values
//   @param texture NAME STAGE                a sampler reading texture stage STAGE (0..7)
//   @code common [vertex|fragment]           GLSL put before both stages of every technique (or
//                                            before every vertex or every fragment stage only)
//   @code vertex NAME / @code fragment NAME  one stage's GLSL, with its main()
//   @technique NAME VERTEX FRAGMENT [blend=none|alpha|add] [zwrite=on|off] [ztest=on|off]
//              [cull=none|cw|ccw]            one pass; the listed states hold during the pass
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform
{
inline constexpr size_t kMaxEffectTextBytes = 1u << 20;
inline constexpr size_t kMaxEffectNameChars = 63;
inline constexpr int kMaxEffectParams = 64;
inline constexpr int kMaxEffectArray = 256;
inline constexpr int kMaxEffectCodeBlocks = 64;
inline constexpr int kMaxEffectTechniques = 32;
inline constexpr int kEffectTextureStages = 8;

enum class EEffectParamKind
{
    Float,
    Vector,
    Matrix,
    Texture,
};

struct TEffectParamDecl
{
    std::string name;
    EEffectParamKind kind = EEffectParamKind::Float;
    int count = 0; // array length; 0 for a single value
    int stage = 0; // textures only
    int line = 0;
};

enum class EEffectCodeKind
{
    Common,
    CommonVertex,
    CommonFragment,
    Vertex,
    Fragment,
};

struct TEffectCode
{
    EEffectCodeKind kind = EEffectCodeKind::Common;
    std::string name; // empty for common code
    std::string text;
    int firstLine = 0; // file line of the block's first text line
};

// A pass state a technique sets: -1 leaves the device's value alone.
struct TEffectPassStates
{
    int blend = -1; // 0 none, 1 alpha (source alpha, inverse source alpha), 2 add (source alpha, one)
    int zwrite = -1;
    int ztest = -1;
    int cull = -1; // 0 none, 1 clockwise, 2 counter-clockwise (the render layer's cull values)
};

struct TEffectTechniqueDecl
{
    std::string name;
    int vertex = -1;   // index into codes
    int fragment = -1; // index into codes
    TEffectPassStates states;
    int line = 0;
};

struct TEffectSource
{
    std::string fileName;
    std::vector<TEffectParamDecl> params;
    std::vector<TEffectCode> codes;
    std::vector<TEffectTechniqueDecl> techniques;
};

// Reads an effect's text. False with "FILE:LINE: what" in `error` on the first fault.
bool ParseEffectSource(std::string_view fileName, std::string_view text, TEffectSource& out, std::string& error);

// The GLSL of one technique's stage as the device compiles it (without the #version line and the
// device's own vertex prelude): parameter declarations, the common code and the stage's code, each
// block marked with #line so that the compiler's line numbers are the file's. Vertex stages also
// get ScreenToClip(vec4), which turns a pre-transformed screen vertex (pixels, z, rhw) into a clip
// position for FinishPosition.
std::string BuildEffectStageSource(const TEffectSource& source, const TEffectTechniqueDecl& technique, bool vertex);
} // namespace Platform

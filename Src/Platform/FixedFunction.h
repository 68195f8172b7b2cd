// Built-in shader programs that stand for fixed-function drawing: one program per combination
// of vertex layout and the states that change the shading (lighting and its light, material
// sources, texture stage 0, fog mode, alpha test), generated as GLSL and compiled on first use.
// The cache owns its GL programs and deletes them with itself (context current).
#pragma once

#include "Platform/RenderTypes.h"

#include <cstdint>
#include <map>
#include <string>

namespace Platform
{
// What decides which built-in program draws.
struct TFixedKey
{
    bool pretransformed = false;
    bool hasNormal = false;
    bool hasDiffuse = false;
    bool hasTexCoord = false;
    bool lighting = false;
    int lightType = 0; // 0 none, 1 directional, 2 point
    bool diffuseFromVertex = false;
    bool ambientFromVertex = false;
    bool emissiveFromVertex = false;
    bool normalize = false;
    bool textured = false;
    uint32_t colorOp = kTexOpModulate, colorArg1 = kTexArgTexture, colorArg2 = kTexArgCurrent;
    uint32_t alphaOp = kTexOpSelectArg1, alphaArg1 = kTexArgTexture, alphaArg2 = kTexArgCurrent;
    uint32_t fogMode = kFogNone;
    uint32_t alphaFunc = 0; // 0: no alpha test

    uint64_t Pack() const;
};

// Uniform locations of a built-in program.
struct TFixedProgram
{
    uint32_t gl = 0;
    int world = -1, view = -1, proj = -1, viewport = -1, clipFix = -1;
    int matDiffuse = -1, matAmbient = -1, matEmissive = -1, globalAmbient = -1;
    int lightDiffuse = -1, lightAmbient = -1, lightDir = -1, lightPos = -1, lightAtten = -1;
    int texture = -1, factor = -1, fog = -1, fogColor = -1, alphaRef = -1;
};

// GLSL that every vertex stage of ours gets: FinishPosition fits a row-vector clip position
// (depth 0..1, y up) to the render target (half-pixel centres, rows from the top, depth bias).
extern const char* const kVertexPrelude;

class CFixedFunctionPrograms
{
public:
    CFixedFunctionPrograms() = default;
    ~CFixedFunctionPrograms();
    CFixedFunctionPrograms(const CFixedFunctionPrograms&) = delete;
    CFixedFunctionPrograms& operator=(const CFixedFunctionPrograms&) = delete;

    // The program for a key, compiled on first use; null when it does not compile (a fault of
    // the generator, reported on stderr).
    const TFixedProgram* Get(const TFixedKey& key);
    size_t Count() const { return m_programs.size(); }

private:
    std::map<uint64_t, TFixedProgram> m_programs;
};

// Compiles and links a vertex and fragment source pair; 0 with the log in `errors` on failure.
uint32_t BuildGlProgram(const std::string& vertex, const std::string& fragment, std::string* errors);
} // namespace Platform

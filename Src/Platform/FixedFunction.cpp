/*
 * Writes GLSL that reproduces fixed-function drawing states and keeps one linked program for each
 * state. CFixedFunctionPrograms::Get packs the key into an integer and looks it up; on a miss it
 * generates both stages from the key's fields, links them and records the uniform locations.
 * Failed builds are stored as well, with a zero handle, so a bad key is compiled and reported
 * once. The building and deleting of programs need a current GL context, the destructor included.
 */
#include "Platform/FixedFunction.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <vector>

namespace Platform
{
// #version must come before any other code, so this text goes first in a vertex shader.
// FinishPosition turns y over and maps depth from 0..w to GL's -w..w: with no depth offset, z =
// 0.25 at w = 1 becomes -0.5. The offsets are multiplied by w so that they are constant shifts
// after the divide.
const char* const kVertexPrelude = R"(#version 330 core
uniform vec4 u_ClipFix;
vec4 FinishPosition(vec4 c)
{
    c.z += u_ClipFix.z * c.w;
    return vec4(c.x + c.w * u_ClipFix.x, -c.y + c.w * u_ClipFix.y, 2.0 * c.z - c.w, c.w);
}
)";

// Joins the fields into 38 bits, the first one highest. A field that changes the generated source
// must be put here too, or two different states would share one program.
uint64_t TFixedKey::Pack() const
{
    uint64_t k = 0;
    // Each put moves the earlier bits up and fills the gap: k = 1 followed by the value 2 in two
    // bits gives binary 110. The mask cuts a value too wide for its field, so a width must hold
    // the field's largest value.
    auto put = [&k](uint64_t v, int bits) { k = (k << bits) | (v & ((1ull << bits) - 1)); };
    put(pretransformed, 1);
    put(hasNormal, 1);
    put(hasDiffuse, 1);
    put(hasTexCoord, 1);
    put(lighting, 1);
    put(static_cast<uint64_t>(lightType), 2);
    put(diffuseFromVertex, 1);
    put(ambientFromVertex, 1);
    put(emissiveFromVertex, 1);
    put(normalize, 1);
    put(textured, 1);
    put(colorOp, 4);
    put(colorArg1, 3);
    put(colorArg2, 3);
    put(alphaOp, 4);
    put(alphaArg1, 3);
    put(alphaArg2, 3);
    put(fogMode, 2);
    put(alphaFunc, 4);
    return k;
}

namespace
{
// The compiler's or linker's text about a shader or program.
std::string InfoLog(GLuint object, bool program)
{
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The buffer starts as zeros and is one longer than the reported length, so it ends in a zero
    // even when there is no log.
    std::vector<char> log(static_cast<size_t>(length) + 1);
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

// Returns 0 on failure, adding the log to `errors` if given. On success the caller owns the
// shader.
uint32_t CompileShader(GLenum kind, const std::string& source, std::string* errors)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        if (errors)
            *errors += InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The names returned must match those FragmentSource declares.
const char* ArgExpression(uint32_t arg)
{
    switch (arg)
    {
    case kTexArgTexture:
        return "tex";
    case kTexArgFactor:
        return "u_Factor";
    default: // diffuse, and the current colour of the first stage
        return "v_Color";
    }
}

// The swizzle lets one function serve both colour (".rgb") and alpha (".a"). Sums and doubled
// products are capped at 1: 0.7 * 0.8 * 2 = 1.12 becomes 1. An operation without a case
// multiplies.
std::string OpExpression(uint32_t op, uint32_t arg1, uint32_t arg2, const char* swizzle)
{
    std::string a = std::string(ArgExpression(arg1)) + swizzle, b = std::string(ArgExpression(arg2)) + swizzle;
    switch (op)
    {
    case kTexOpSelectArg1:
        return a;
    case kTexOpSelectArg2:
        return b;
    case kTexOpModulate2x:
        return "min(" + a + " * " + b + " * 2.0, 1.0)";
    case kTexOpAdd:
        return "min(" + a + " + " + b + ", 1.0)";
    case kTexOpDisable:
        return std::string("v_Color") + swizzle;
    default:
        return a + " * " + b;
    }
}

// There are three kinds of answer: null when the test can't pass, an empty string when it needs no
// test, otherwise the GLSL operator.
const char* CompareOperator(uint32_t func)
{
    switch (func)
    {
    case kCmpNever:
        return nullptr;
    case kCmpLess:
        return "<";
    case kCmpEqual:
        return "==";
    case kCmpLessEqual:
        return "<=";
    case kCmpGreater:
        return ">";
    case kCmpNotEqual:
        return "!=";
    case kCmpGreaterEqual:
        return ">=";
    default:
        return "";
    }
}

std::string VertexSource(const TFixedKey& k)
{
    std::string s = kVertexPrelude;
    s += R"(
layout(location = 0) in vec4 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Color;
layout(location = 3) in vec2 a_TexCoord;
uniform mat4 u_World, u_View, u_Proj;
uniform vec4 u_Viewport;
uniform vec4 u_MatDiffuse, u_MatAmbient, u_MatEmissive, u_GlobalAmbient;
uniform vec4 u_LightDiffuse, u_LightAmbient, u_LightAtten;
uniform vec3 u_LightDir, u_LightPos;
out vec4 v_Color;
out vec2 v_TexCoord;
out float v_FogDepth;
void main()
{
)";
    s += k.hasDiffuse ? "    vec4 vertexColor = a_Color;\n" : "    vec4 vertexColor = vec4(1.0);\n";
    s += k.hasTexCoord ? "    v_TexCoord = a_TexCoord;\n" : "    v_TexCoord = vec2(0.0);\n";
    if (k.pretransformed)
    {
        // The position's w holds the reciprocal, so it is inverted first. In a viewport 800 wide
        // starting at 0, x = 200 gives 200 / 800 * 2 - 1 = -0.5. A fog depth of 0 makes both
        // exponential fog factors 1, which leaves the colour as it is.
        s += R"(
    float w = a_Position.w > 0.0 ? 1.0 / a_Position.w : 1.0;
    vec2 ndc = vec2((a_Position.x - u_Viewport.x) / u_Viewport.z * 2.0 - 1.0,
                    1.0 - (a_Position.y - u_Viewport.y) / u_Viewport.w * 2.0);
    vec4 clip = vec4(ndc * w, a_Position.z * w, w);
    v_FogDepth = 0.0;
    v_Color = vertexColor;
)";
    }
    else
    {
        s += R"(
    vec4 world = u_World * vec4(a_Position.xyz, 1.0);
    vec4 eye = u_View * world;
    vec4 clip = u_Proj * eye;
    v_FogDepth = eye.z;
)";
        if (!k.lighting)
            s += "    v_Color = vertexColor;\n";
        else
        {
            s += std::string("    vec4 matDiffuse = ") + (k.diffuseFromVertex ? "vertexColor" : "u_MatDiffuse") + ";\n";
            s += std::string("    vec4 matAmbient = ") + (k.ambientFromVertex ? "vertexColor" : "u_MatAmbient") + ";\n";
            s += std::string("    vec4 matEmissive = ") + (k.emissiveFromVertex ? "vertexColor" : "u_MatEmissive") +
                 ";\n";
            // Without normals n is zero and so is every dot product with it, leaving only ambient
            // and emissive light.
            s += k.hasNormal ? "    vec3 n = mat3(u_World) * a_Normal;\n" : "    vec3 n = vec3(0.0);\n";
            // The test is made in the shader because normalize has no defined result for a zero
            // vector.
            if (k.normalize && k.hasNormal)
                s += "    if (dot(n, n) > 0.0) n = normalize(n);\n";
            s += "    vec3 ambient = u_GlobalAmbient.rgb;\n    vec3 diffuse = vec3(0.0);\n";
            // Type 1 shines along a direction, type 2 from a point; for other values only the
            // global ambient remains. The point light adds nothing beyond the range in
            // u_LightAtten.w, not even its ambient part. With factors 1, 0.1 and 0, a distance of
            // 10 gives 1 / (1 + 1) = 0.5.
            if (k.lightType == 1)
                s += R"(
    vec3 toLight = -normalize(u_LightDir);
    ambient += u_LightAmbient.rgb;
    diffuse += u_LightDiffuse.rgb * max(dot(n, toLight), 0.0);
)";
            else if (k.lightType == 2)
                s += R"(
    vec3 offset = u_LightPos - world.xyz;
    float dist = length(offset);
    if (dist <= u_LightAtten.w)
    {
        float att = 1.0 / max(u_LightAtten.x + u_LightAtten.y * dist + u_LightAtten.z * dist * dist, 1e-6);
        vec3 toLight = dist > 0.0 ? offset / dist : vec3(0.0);
        ambient += u_LightAmbient.rgb * att;
        diffuse += u_LightDiffuse.rgb * max(dot(n, toLight), 0.0) * att;
    }
)";
            // Light changes only the colour; alpha is the diffuse material's.
            s += R"(
    vec3 lit = matEmissive.rgb + matAmbient.rgb * ambient + matDiffuse.rgb * diffuse;
    v_Color = vec4(clamp(lit, 0.0, 1.0), matDiffuse.a);
)";
        }
    }
    s += "    gl_Position = FinishPosition(clip);\n}\n";
    return s;
}

std::string FragmentSource(const TFixedKey& k)
{
    std::string s = R"(#version 330 core
in vec4 v_Color;
in vec2 v_TexCoord;
in float v_FogDepth;
uniform sampler2D u_Texture;
uniform vec4 u_Factor;
uniform vec4 u_Fog;
uniform vec3 u_FogColor;
uniform float u_AlphaRef;
out vec4 o_Color;
void main()
{
)";
    s += k.textured ? "    vec4 tex = texture(u_Texture, v_TexCoord);\n" : "    vec4 tex = vec4(1.0);\n";
    s += "    vec3 rgb = " + OpExpression(k.colorOp, k.colorArg1, k.colorArg2, ".rgb") + ";\n";
    // Switching the colour operation off switches alpha off too, so both come straight from
    // v_Color.
    uint32_t alphaOp = k.colorOp == kTexOpDisable ? kTexOpDisable : k.alphaOp;
    s += "    float a = " + OpExpression(alphaOp, k.alphaArg1, k.alphaArg2, ".a") + ";\n";
    if (k.alphaFunc)
    {
        // Alpha is rounded to a whole step of 0 to 255 before the comparison, so u_AlphaRef is on
        // that scale: 0.5 becomes floor(127.5 + 0.5) = 128. The pixel is dropped when the
        // comparison does not hold.
        const char* op = CompareOperator(k.alphaFunc);
        if (!op)
            s += "    discard;\n";
        else if (*op)
            s += std::string("    if (!(floor(a * 255.0 + 0.5) ") + op + " u_AlphaRef)) discard;\n";
    }
    // f is the share of the pixel's own colour that remains. Linear fog from 10 to 50 at depth 30
    // gives (50 - 30) / 40 = 0.5. The lower limit of 1e-6 avoids dividing by zero when start and
    // end are equal.
    if (k.fogMode == kFogLinear)
        s += "    float f = clamp((u_Fog.y - v_FogDepth) / max(u_Fog.y - u_Fog.x, 1e-6), 0.0, 1.0);\n";
    else if (k.fogMode == kFogExp)
        s += "    float f = clamp(exp(-u_Fog.z * v_FogDepth), 0.0, 1.0);\n";
    else if (k.fogMode == kFogExp2)
        s += "    float f = clamp(exp(-(u_Fog.z * v_FogDepth) * (u_Fog.z * v_FogDepth)), 0.0, 1.0);\n";
    if (k.fogMode != kFogNone)
        s += "    rgb = mix(u_FogColor, rgb, f);\n";
    s += "    o_Color = vec4(rgb, a);\n}\n";
    return s;
}
} // namespace

// Returns 0 if either stage or the link fails, with all GL objects made here released. On success
// the caller owns the program.
uint32_t BuildGlProgram(const std::string& vertex, const std::string& fragment, std::string* errors)
{
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex, errors);
    if (!vs)
        return 0;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment, errors);
    if (!fs)
    {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader until its program is deleted, so both can be given up now,
    // whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        if (errors)
            *errors += InfoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

CFixedFunctionPrograms::~CFixedFunctionPrograms()
{
    for (auto& entry : m_programs)
        if (entry.second.gl)
            glDeleteProgram(entry.second.gl);
}

const TFixedProgram* CFixedFunctionPrograms::Get(const TFixedKey& key)
{
    const uint64_t packed = key.Pack();
    auto found = m_programs.find(packed);
    // A stored zero handle means an earlier build failed; the answer is null without another try.
    if (found != m_programs.end())
        return found->second.gl ? &found->second : nullptr;
    std::string errors;
    TFixedProgram p;
    p.gl = BuildGlProgram(VertexSource(key), FragmentSource(key), &errors);
    if (!p.gl)
        std::fprintf(stderr, "Built-in drawing program %llx does not compile:\n%s\n",
                     static_cast<unsigned long long>(packed), errors.c_str());
    else
    {
        // A uniform the linked program doesn't use gets location -1, which GL ignores when a value
        // is set.
        auto at = [&p](const char* name) { return glGetUniformLocation(p.gl, name); };
        p.world = at("u_World");
        p.view = at("u_View");
        p.proj = at("u_Proj");
        p.viewport = at("u_Viewport");
        p.clipFix = at("u_ClipFix");
        p.matDiffuse = at("u_MatDiffuse");
        p.matAmbient = at("u_MatAmbient");
        p.matEmissive = at("u_MatEmissive");
        p.globalAmbient = at("u_GlobalAmbient");
        p.lightDiffuse = at("u_LightDiffuse");
        p.lightAmbient = at("u_LightAmbient");
        p.lightDir = at("u_LightDir");
        p.lightPos = at("u_LightPos");
        p.lightAtten = at("u_LightAtten");
        p.texture = at("u_Texture");
        p.factor = at("u_Factor");
        p.fog = at("u_Fog");
        p.fogColor = at("u_FogColor");
        p.alphaRef = at("u_AlphaRef");
    }
    // The program is stored before the handle is tested, so that a failure is remembered too.
    auto inserted = m_programs.emplace(packed, p).first;
    return inserted->second.gl ? &inserted->second : nullptr;
}
} // namespace Platform

// Effect shaders: fourteen wrappers (CShader and its CSH_ classes), each owning one effect
// compiled from a file under DATA/SHADERS/, its parameter and technique handles (looked up once
// per load) and, for most, a vertex declaration. Drawing code fills TShaderGlobals and brackets
// its draws with Activate / Deactivate; each wrapper then sets its parameters from the device's
// transforms, the scene values (TShaderScene: camera, sun, weather, clocks) and the globals.
// TShaderTable owns the wrappers; the graphics manager owns the table, fills its scene values
// and reloads it around device resets. A missing or uncompilable effect is a load error with the
// file's name and the compiler's text; a failed effect call or declaration afterwards is fatal
// and goes through the device's one call check with the call's name. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Platform/RenderEffect.h"
#include "Platform/RenderTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
class CRenderDevice;
class CRenderVertexDecl;
} // namespace Platform

class CDevice3D;

inline constexpr int kShaderCount = 14;
inline constexpr int kTechniqueSlots = 18;
inline constexpr int kMaxShaderInstances = 40;

// Shader indices: the table's rows in order.
enum EShaderIndex : int
{
    SHADER_NONE,
    SHADER_MERGECOLOR,
    SHADER_TERRAIN,
    SHADER_DECALS,
    SHADER_FOREST,
    SHADER_ROADS,
    SHADER_RIVERS,
    SHADER_MOVEARROW,
    SHADER_3DMODEL,
    SHADER_DIRARROW,
    SHADER_GENERIC,
    SHADER_SPRITES,
    SHADER_3DMODEL_BUMP,
    SHADER_WEATHER,
};

// Technique slots, one numbering for every wrapper (slots 2 and 4 are unused).
enum ETechniqueSlot : int
{
    TECH_DEFAULT = 0, // "Default", or "Normal" for the arrows
    TECH_2D = 1,
    TECH_SHADOW = 3, // "DrawShadow" for models, "Shadow" for arrows and forests
    TECH_GENSHADOW = 5,
    TECH_WATER = 6,
    TECH_WORLD_COLOR = 7,
    TECH_WORLD_COLOR_TEX = 8,
    TECH_HIGHLIGHT = 9,
    TECH_TERRAIN_ATTR = 10,
    TECH_INSTANCING = 11,
    TECH_SIMPLE_TERRAIN = 12,
    TECH_SIMPLE_TERRAIN_LQ = 13,
    TECH_COMPLEX_TERRAIN = 14,
    TECH_ATTR_TRACE_SIMPLE = 15,
    TECH_ATTR_TRACE_COMPLEX = 16,
    TECH_TWO_LAYERS = 17,
};

// One model copy of an instanced draw (92 bytes as the model batches write it).
struct TShaderInstance
{
    float world[16] = {}; // row-major
    float factorColour[4] = {};
    float lightDirection[3] = {};
};
static_assert(sizeof(TShaderInstance) == 92, "the instance record is 92 bytes");

// Shared per-draw inputs that drawing code writes before it activates a wrapper; wrappers only
// read them. Everything is zero at program start.
struct TShaderGlobals
{
    uint32_t colour = 0; // ARGB
    TMatrix4 world;
    float ambientColour[4] = {};
    float lightColour[4] = {};
    float lightDirection[3] = {}; // world space
    float paramA = 0.0f;          // arrow length or size, terrain vertex world distance
    float paramB = 0.0f;          // terrain vertex texture distance
    // The terrain's supply overlay: the world position of texel (0, 0)'s corner and the world
    // units per texel; a zero spacing means no overlay.
    float supplyGrid[4] = {};
    float alpha = 0.0f;
    float shadowSize = 0.0f;
    float shadowTexelSize = 0.0f;
    float decalStartTime = 0.0f; // seconds on the running game's real-time clock
    float decalColourFactor = 0.0f;
    float uvShift1[2] = {}; // its second value is also the rivers' texture scroll
    float uvShift2[2] = {};
    float uvShiftAlpha[2] = {};
    float highlightColour[4] = {};
    // The camera axes particle sprites are expanded along (right, up), and in the right axis's
    // fourth value the brightness of their red, green and blue (the up axis's is unused).
    float spriteRight[4] = {};
    float spriteUp[4] = {};
    const TShaderInstance* instances = nullptr;
    int32_t instanceCount = 0; // at most kMaxShaderInstances
};

extern TShaderGlobals g_shaderGlobals;

// What the wrappers read of the camera, the graphic world, the weather and the clocks; the
// graphics manager fills the camera and the running time every frame, the graphic world the sun,
// shadow and weather as it draws and the battle clock as it draws decals. Without a graphic world
// they keep the values below.
struct TShaderScene
{
    TVec3 cameraPosition;
    TVec3 cameraRight;
    TVec3 cameraUp;
    TVec3 cameraView; // the view direction
    float zoomScale = 1.0f;
    TVec3 sunDirection{0.0f, 0.0f, -1.0f}; // from the sun toward the ground
    float sunColour[4] = {};
    float ambientColour[4] = {};
    TVec3 shadowDirection{0.0f, 0.0f, -1.0f};
    float shadowIntensity = 0.0f;
    int32_t weather = 2;        // row of the weather table (ChooseWeatherIndex)
    float totalSeconds = 0.0f;  // the mode manager's running time
    float gameSeconds = 0.0f;   // the battle's real-time clock (g_worldClock)
    float forestWindow[4] = {}; // corner x, y of the forest window and world units per window step
    // Per tree kind: its picture's u0, v0, du, dv in the "TREES" block.
    float forestTreeRects[36] = {};
};

// The weather table's vector (rain, snow, fog, cloudy, clear) of a row; rows outside 0..4 read as clear.
const float* WeatherVector(int32_t index);
// The row for the shaders: clear (4) when weather effects are off, fog (2) without a schedule,
// else the scheduled weather.
int32_t ChooseWeatherIndex(bool weatherEffectsOn, bool scheduleLoaded, int32_t scheduledWeather);

// Scales the three floats of v by s in place and copies them to out.
void Vec3ScaleInPlace(float* out, float* v, float s);

class TShaderTable;

// What a wrapper class looks up in its effect: parameter names in handle order, technique names
// by slot, and the vertex layout of its declaration (empty: none).
struct TShaderClassInfo
{
    std::vector<const char*> parameters;
    std::vector<std::pair<int, const char*>> techniques;
    std::vector<Platform::TVertexElement> declaration;
};

class CShader
{
public:
    using TEffectHandle = Platform::TEffectHandle;

    CShader(TShaderTable& table, const TShaderClassInfo& info) : m_table(table), m_info(info) {}
    virtual ~CShader();
    CShader(const CShader&) = delete;
    CShader& operator=(const CShader&) = delete;

    // Stores the index, builds the path "DATA/SHADERS/" + file and loads; 0 or the load's error.
    virtual int Init(const char* fileName, int index);
    // Sets the scene parameters, chooses the slot's technique and starts it; the pass count (0
    // without an effect).
    virtual int Begin(int slot);
    // The same without the scene parameters and without remembering the slot.
    virtual void BeginNoParams(int slot);
    virtual void End();
    virtual void BeginPass(int pass);
    virtual void EndPass();
    // Reloads the effect after a device reset (a failure is fatal: the file changed under us).
    virtual void OnDeviceReset();
    // Drops the effect before a device reset.
    virtual void OnDeviceLost();
    // Per-object values, set by Activate after Begin.
    virtual void SetObjectParams() {}
    // Reads and compiles the effect, looks up handles, rebuilds the declaration; 0 or 1 with
    // LoadError() saying why.
    virtual int Load();
    // Per-frame values, set inside every Begin.
    virtual void SetSceneParams() = 0;

    // Begins the slot's technique, sets the object values and opens its pass; nothing when the
    // wrapper has no technique in the slot.
    void Activate(int slot);
    void ActivateOrDefault(int slot) { Activate(slot); }
    // Closes the pass and the technique when active.
    void Deactivate();

    int Index() const { return m_index; }
    const std::string& Path() const { return m_path; }
    Platform::CRenderEffect* Effect() const { return m_effect.get(); }
    TEffectHandle Technique(int slot) const;
    bool IsActive() const { return m_active != 0; }
    int CurrentTechnique() const { return m_currentTechnique; }
    Platform::CRenderVertexDecl* Declaration() const { return m_declaration; }
    const std::string& LoadError() const { return m_loadError; }
    // Handle of the class's i-th parameter (0 when the effect lacks it) and their number.
    TEffectHandle Param(int i) const { return i >= 0 && i < static_cast<int>(m_params.size()) ? m_params[i] : 0; }
    int ParamCount() const { return static_cast<int>(m_params.size()); }

protected:
    // Assignments skip null handles; a failed one is fatal.
    void SetMatrix(int param, const Platform::TRenderMatrix& m);
    void SetMatrixArray(int param, const Platform::TRenderMatrix* m, uint32_t count);
    void SetVector(int param, const float v[4]);
    void SetVector(int param, float x, float y, float z, float w);
    void SetVectorArray(int param, const float* v, uint32_t count);
    void SetFloat(int param, float value);
    void SetColour(int param, uint32_t argb);
    // Puts the wrapper's declaration on the device.
    void UseDeclaration();
    // The table's drawing device; null without one.
    Platform::CRenderDevice* Render() const;
    // View x projection of the device.
    Platform::TRenderMatrix ViewProjection() const;
    const TShaderScene& Scene() const;

    TShaderTable& m_table;

private:
    const TShaderClassInfo& m_info;
    // The device's call check, naming the effect file.
    bool Check(Platform::ERenderResult result, const char* call) const;

    int m_index = 0;
    std::unique_ptr<Platform::CRenderEffect> m_effect;
    std::string m_path;
    TEffectHandle m_techniques[kTechniqueSlots] = {};
    uint8_t m_active = 0;
    int m_currentTechnique = -1;
    std::vector<TEffectHandle> m_params;
    Platform::CRenderVertexDecl* m_declaration = nullptr;
    std::string m_loadError;
};

// Compiles an effect file's text (the default compiles on the table's device; tests record).
using TEffectCompiler = std::function<int(const std::string& path, const std::string& text,
                                          std::unique_ptr<Platform::CRenderEffect>& out, std::string& error)>;

// The fourteen wrappers by shader index, and the one activated last.
class TShaderTable
{
public:
    // The wrappers compile their effects, make their declarations and read the transforms on
    // `device` (null: nothing loads but row 0).
    explicit TShaderTable(CDevice3D* device);
    ~TShaderTable();
    TShaderTable(const TShaderTable&) = delete;
    TShaderTable& operator=(const TShaderTable&) = delete;

    // Builds the wrappers and loads them in index order: 0, or the first failure's code with
    // LastError() naming the effect file and why (the later wrappers stay built but unloaded).
    int Create();
    // Deletes the wrappers.
    void Destroy();
    CShader* Shader(int index) const;
    // Before a device reset: every wrapper drops its effect.
    void OnDeviceLost();
    // After a device reset: every wrapper reloads its effect.
    void OnDeviceReset();
    // Why the last Create failed; empty after a success.
    const std::string& LastError() const { return m_lastError; }
    CDevice3D* Device() const { return m_device; }

    CShader* current = nullptr;
    TShaderScene scene;
    TEffectCompiler compileEffect;

private:
    CDevice3D* m_device;
    std::vector<std::unique_ptr<CShader>> m_shaders;
    std::string m_lastError;
};

// Index of the first row named so (ignoring case): "NINGUNO", "MERGECOLOR", "TERRAIN", ...;
// -1 for null or an unknown name.
int FindShaderByName(const char* name);
// The row's name and effect file (null for row 0); null outside 0..13.
const char* ShaderName(int index);
const char* ShaderFileName(int index);

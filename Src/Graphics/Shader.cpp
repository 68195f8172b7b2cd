/*
 * Turns the rows of one fixed table into live effects and carries values from drawing code into
 * them. TShaderTable builds a wrapper per row and runs its Init and Load, which fill the handle
 * arrays that the setters index later. Activate stores the slot, lets the derived class write its
 * values and opens pass 0; Deactivate closes it again. Around a device reset the effect is dropped
 * and loaded anew, and while none is held the setters and brackets do nothing.
 */
#include "Graphics/Shader.h"

#include "Base/Color.h"
#include "Base/DataFile.h"
#include "Graphics/Device3D.h"
#include "Graphics/ShaderClasses.h"
#include "Platform/RenderDevice.h"

#include <algorithm>
#include <cctype>
#include <cstring>

using Platform::ERenderResult;
using Platform::TRenderMatrix;

TShaderGlobals g_shaderGlobals;

namespace
{
struct TShaderRow
{
    const char* name;
    const char* file;
};

// Row i must describe the same shader as EShaderIndex value i, because Create gives row i's file
// to the wrapper that MakeShaderWrapper builds for i.
constexpr TShaderRow kShaderRows[kShaderCount] = {
    {"NINGUNO", nullptr},
    {"MERGECOLOR", "MergeColor.fx"},
    {"TERRAIN", "Terrain.fx"},
    {"DECALS", "Decals.fx"},
    {"FOREST", "Forest.fx"},
    {"ROADS", "Roads.fx"},
    {"RIVERS", "Rivers.fx"},
    {"MOVEARROW", "MoveArrow.fx"},
    {"3DMODEL", "3DModel.fx"},
    {"DIRARROW", "DirArrow.fx"},
    {"GENERIC", "Generic.fx"},
    {"SPRITES", "Sprites.fx"},
    {"3DMODEL_BUMP", "3DModelBump.fx"},
    {"WEATHER", "Weather.fx"},
};

constexpr float kWeatherTable[5][4] = {
    {0.0f, 0.5f, 1.0f, 0.3f}, // rain
    {1.0f, 1.0f, 1.0f, 0.4f}, // snow
    {0.8f, 0.8f, 1.0f, 0.2f}, // fog
    {1.0f, 1.0f, 1.0f, 0.2f}, // cloudy
    {1.0f, 1.0f, 1.0f, 0.0f}, // clear
};

constexpr const char* kShaderFolder = "DATA/SHADERS/";

// Compiles on a drawing device.
int CompileOnDevice(Platform::CRenderDevice* device, const std::string& path, const std::string& text,
                    std::unique_ptr<Platform::CRenderEffect>& out, std::string& error)
{
    if (!device)
    {
        error = path + ": there is no drawing device to compile it on";
        return 1;
    }
    return Platform::LoadRenderEffect(*device, path, text, out, &error) == ERenderResult::Ok ? 0 : 1;
}
} // namespace

const float* WeatherVector(int32_t index)
{
    // The range is tested before indexing, so -1 or 5 reads row 4 and the result always points at
    // four floats.
    return kWeatherTable[index >= 0 && index < 5 ? index : 4];
}

int32_t ChooseWeatherIndex(bool weatherEffectsOn, bool scheduleLoaded, int32_t scheduledWeather)
{
    if (!weatherEffectsOn)
        return 4;
    return scheduleLoaded ? scheduledWeather : 2;
}

void Vec3ScaleInPlace(float* out, float* v, float s)
{
    for (int i = 0; i < 3; ++i)
    {
        v[i] *= s;
        out[i] = v[i];
    }
}

int FindShaderByName(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < kShaderCount; ++i)
    {
        const char* a = kShaderRows[i].name;
        const char* b = name;
        // The casts keep bytes above 127 from reaching toupper as negative values, which it does
        // not accept. Both strings must also end together: "TERR" stops before the A of TERRAIN
        // and does not match.
        while (*a && *b && std::toupper(static_cast<unsigned char>(*a)) == std::toupper(static_cast<unsigned char>(*b)))
            ++a, ++b;
        if (*a == '\0' && *b == '\0')
            return i;
    }
    return -1;
}

const char* ShaderName(int index)
{
    return index >= 0 && index < kShaderCount ? kShaderRows[index].name : nullptr;
}

const char* ShaderFileName(int index)
{
    return index >= 0 && index < kShaderCount ? kShaderRows[index].file : nullptr;
}

// ---------------------------------------------------------------------------------------------

CShader::~CShader()
{
    if (m_declaration)
        m_declaration->Release();
}

bool CShader::Check(ERenderResult result, const char* call) const
{
    return CheckDeviceCall(result, call, m_path.c_str());
}

int CShader::Init(const char* fileName, int index)
{
    m_index = index;
    m_path = kShaderFolder;
    if (fileName)
        m_path += fileName;
    if (m_path.size() > kMaxDataPath)
        m_path.resize(kMaxDataPath);
    return Load();
}

// Compiles into a local effect first, so a missing file or a failed compile leaves the held effect
// and its handles as they were. A declaration failure comes later, when the new effect is already
// in place.
int CShader::Load()
{
    m_loadError.clear();
    std::vector<uint8_t> bytes;
    if (!LoadDataFile(m_path.c_str(), bytes))
    {
        m_loadError = "the effect file " + m_path + " is missing or cannot be read";
        return 1;
    }
    const std::string text(bytes.begin(), bytes.end());
    std::unique_ptr<Platform::CRenderEffect> effect;
    const int result = m_table.compileEffect ? m_table.compileEffect(m_path, text, effect, m_loadError)
                                             : CompileOnDevice(Render(), m_path, text, effect, m_loadError);
    // Success without an effect counts as a failure: a result of 0 with a null pointer becomes 1,
    // while a non-zero compiler code is passed on.
    if (result != 0 || !effect)
    {
        if (m_loadError.empty())
            m_loadError = m_path + " does not compile";
        return result != 0 ? result : 1;
    }
    m_effect = std::move(effect);

    // Handles come from the effect just compiled, so they are looked up again after each compile.
    // Position i in the class's name list is the index the setters take.
    m_params.assign(m_info.parameters.size(), 0);
    for (size_t i = 0; i < m_info.parameters.size(); ++i)
        m_params[i] = m_effect->GetParameterByName(m_info.parameters[i]);
    // Slots the class does not list stay 0, which Activate reads as no technique.
    std::fill(std::begin(m_techniques), std::end(m_techniques), 0);
    for (const auto& [slot, name] : m_info.techniques)
        m_techniques[slot] = m_effect->GetTechniqueByName(name);

    const std::vector<Platform::TVertexElement>& elements = m_info.declaration;
    if (!elements.empty())
    {
        if (m_declaration)
            m_declaration->Release();
        // Cleared right after the release, so that a failure below leaves null and not a released
        // pointer that the destructor would release again.
        m_declaration = nullptr;
        Platform::CRenderDevice* device = Render();
        if (!device)
        {
            m_loadError = m_path + ": there is no drawing device for its vertex declaration";
            return 1;
        }
        if (!Check(device->CreateVertexDeclaration(elements, &m_declaration), "CreateVertexDeclaration"))
            return 1;
    }
    return 0;
}

CShader::TEffectHandle CShader::Technique(int slot) const
{
    return slot >= 0 && slot < kTechniqueSlots ? m_techniques[slot] : 0;
}

int CShader::Begin(int slot)
{
    if (!m_effect)
        return 0;
    // The slot is stored before SetSceneParams because CSH_Sprites asks CurrentTechnique there,
    // and CSH_3DModel asks it later in SetObjectParams.
    m_currentTechnique = slot;
    SetSceneParams();
    uint32_t passes = 0;
    if (!Check(m_effect->SetTechnique(Technique(slot)), "SetTechnique") || !Check(m_effect->Begin(&passes), "Begin"))
        return 0;
    return static_cast<int>(passes);
}

void CShader::BeginNoParams(int slot)
{
    if (!m_effect)
        return;
    // CurrentTechnique keeps its earlier value here, so code that branches on it does not see this
    // slot.
    uint32_t passes = 0;
    if (Check(m_effect->SetTechnique(Technique(slot)), "SetTechnique"))
        Check(m_effect->Begin(&passes), "Begin");
}

void CShader::End()
{
    if (!m_effect)
        return;
    m_currentTechnique = -1;
    Check(m_effect->End(), "End");
}

void CShader::BeginPass(int pass)
{
    if (m_effect)
        Check(m_effect->BeginPass(static_cast<uint32_t>(pass)), "BeginPass");
}

void CShader::EndPass()
{
    if (m_effect)
        Check(m_effect->EndPass(), "EndPass");
}

void CShader::OnDeviceReset()
{
    if (Load() != 0)
        ReportDeviceFailure(m_loadError.c_str(), kDeviceFailureExitCode);
}

void CShader::OnDeviceLost()
{
    // The old handles stay in their arrays, but the setters also test m_effect and so use none of
    // them until Load replaces them. The vertex declaration is kept until then as well.
    m_effect.reset();
}

void CShader::Activate(int slot)
{
    if (!Technique(slot))
        return;
    Begin(slot);
    // Object values go in between Begin and BeginPass, so the pass opens with both sets of values
    // in place. Further passes of a technique are not opened here.
    SetObjectParams();
    BeginPass(0);
    m_table.current = this;
    m_active = 1;
}

void CShader::Deactivate()
{
    if (!m_active)
        return;
    EndPass();
    End();
    m_table.current = nullptr;
    m_active = 0;
}

void CShader::SetMatrix(int param, const TRenderMatrix& m)
{
    // Handle 0 means the effect has no such parameter, so the write is skipped without an error.
    // The other setters make the same test.
    if (const TEffectHandle h = Param(param); h && m_effect)
        Check(m_effect->SetMatrix(h, m), "SetMatrix");
}

void CShader::SetMatrixArray(int param, const TRenderMatrix* m, uint32_t count)
{
    if (const TEffectHandle h = Param(param); h && m_effect)
        Check(m_effect->SetMatrixArray(h, m, count), "SetMatrixArray");
}

void CShader::SetVector(int param, const float v[4])
{
    if (const TEffectHandle h = Param(param); h && m_effect)
        Check(m_effect->SetVector(h, v), "SetVector");
}

void CShader::SetVector(int param, float x, float y, float z, float w)
{
    const float v[4] = {x, y, z, w};
    SetVector(param, v);
}

void CShader::SetVectorArray(int param, const float* v, uint32_t count)
{
    // The count is in four-float vectors, so v must hold count * 4 floats.
    if (const TEffectHandle h = Param(param); h && m_effect)
        Check(m_effect->SetVectorArray(h, v, count), "SetVectorArray");
}

void CShader::SetFloat(int param, float value)
{
    if (const TEffectHandle h = Param(param); h && m_effect)
        Check(m_effect->SetFloat(h, value), "SetFloat");
}

void CShader::SetColour(int param, uint32_t argb)
{
    float rgba[4];
    ColorToFloat4(argb, rgba);
    SetVector(param, rgba[0], rgba[1], rgba[2], rgba[3]);
}

void CShader::UseDeclaration()
{
    if (Platform::CRenderDevice* device = Render(); m_declaration && device)
        Check(device->SetVertexDeclaration(m_declaration), "SetVertexDeclaration");
}

Platform::CRenderDevice* CShader::Render() const
{
    return m_table.Device() ? m_table.Device()->Render() : nullptr;
}

TRenderMatrix CShader::ViewProjection() const
{
    TRenderMatrix vp = TRenderMatrix::Identity();
    if (Render())
        m_table.Device()->GetViewProjection(vp);
    return vp;
}

const TShaderScene& CShader::Scene() const
{
    return m_table.scene;
}

// ---------------------------------------------------------------------------------------------

TShaderTable::TShaderTable(CDevice3D* device) : m_device(device)
{
}

TShaderTable::~TShaderTable()
{
    Destroy();
}

int TShaderTable::Create()
{
    m_lastError.clear();
    m_shaders.clear();
    for (int i = 0; i < kShaderCount; ++i)
        m_shaders.push_back(MakeShaderWrapper(i, *this));
    // Loading starts only after the whole list is built, so Shader(i) finds a wrapper even when
    // its load failed. Row 0 passes because CSH_None::Init returns 0 whatever Load says.
    for (int i = 0; i < kShaderCount; ++i)
        if (const int result = m_shaders[static_cast<size_t>(i)]->Init(kShaderRows[i].file, i); result != 0)
        {
            m_lastError = m_shaders[static_cast<size_t>(i)]->LoadError();
            return result;
        }
    return 0;
}

void TShaderTable::Destroy()
{
    // This may point at one of the wrappers, so it is cleared before they are deleted.
    current = nullptr;
    m_shaders.clear();
}

CShader* TShaderTable::Shader(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_shaders.size() ? m_shaders[static_cast<size_t>(index)].get()
                                                                       : nullptr;
}

void TShaderTable::OnDeviceLost()
{
    for (auto& shader : m_shaders)
        shader->OnDeviceLost();
}

void TShaderTable::OnDeviceReset()
{
    for (auto& shader : m_shaders)
        shader->OnDeviceReset();
}

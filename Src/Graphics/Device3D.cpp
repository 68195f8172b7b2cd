/*
 * Drives the rendering device: creates it, puts windowed or full-screen presentation into effect,
 * runs the frame and wraps transforms, states, buffers, draws and textures. Init must succeed
 * first; ApplyPresentation then makes the device on its first run and resets it afterwards.
 * Methods such as BeginFrame use m_device without a test, so they need that first presentation.
 * Failures pass through CheckDeviceCall to one replaceable handler, while a lost device is only
 * noted in m_deviceLost for PollLostDevice to mend. The class's int methods answer 0 to go on and
 * 1 for failure.
 */
#include "Graphics/Device3D.h"

#include "Base/DataFile.h"
#include "Graphics/Image.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/ViewMaths.h"
#include "Platform/MessageBox.h"
#include "Platform/PngFile.h"
#include "Platform/TextureBlocks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

using namespace Platform;

// Neither the constructor nor the destructor touches this pointer, so whoever sets it must also
// clear it.
CDevice3D* g_pDevice3D = nullptr;

namespace
{
// The BMP stands in where a picture is decoded to pixels, the DDS where a texture is made straight
// from file bytes.
constexpr const char* kPinkyBmp = "DATA/GRAPHICS/PINKY.BMP";
constexpr const char* kPinkyDds = "DATA/GRAPHICS/PINKY.dds";

// _Exit runs no destructors or exit handlers and need not flush open streams, so everything
// buffered is flushed by hand first.
void DefaultFailureHandler(const char* what, int exitCode)
{
    std::fprintf(stderr, "Fatal: %s\n", what);
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

// Never null, because SetDeviceFailureHandler puts the default back when given null;
// ReportDeviceFailure can therefore call it without a test.
TDeviceFailureHandler g_failureHandler = DefaultFailureHandler;

// Reads a loose file whole, bypassing the pack.
bool ReadLooseFile(const char* path, std::vector<uint8_t>& bytes)
{
    TDataFile file;
    file.usePack = 0;
    if (OpenDataFile(path, file))
        return false;
    bytes.resize(GetDataFileSize(file));
    return ReadDataFile(file, bytes.size(), bytes.data()) == 0;
}

TRenderColor Color3(const float rgb[3], float a)
{
    return {rgb[0], rgb[1], rgb[2], a};
}
} // namespace

void SetDeviceFailureHandler(TDeviceFailureHandler handler)
{
    g_failureHandler = handler ? handler : DefaultFailureHandler;
}

// The default handler ends the program, but one set from outside may return. Code that calls this
// must therefore still answer with a failure of its own, as the callers below do.
void ReportDeviceFailure(const char* what, int exitCode)
{
    g_failureHandler(what, exitCode);
}

// Turns a result into true or a reported failure. With the subject "Map" and the call "Reset" the
// text starts "Map: device call Reset failed", followed by the result's name in brackets. After a
// false answer the caller has only to leave, as the report is already made.
bool CheckDeviceCall(ERenderResult result, const char* call, const char* subject)
{
    if (Succeeded(result))
        return true;
    std::string what = subject ? std::string(subject) + ": " : std::string();
    what += std::string("device call ") + call + " failed (" + RenderResultName(result) + ")";
    ReportDeviceFailure(what.c_str(), kDeviceFailureExitCode);
    return false;
}

// Gives a level, not a sample count: "4" is the second name and gives 2, which
// MultisampleLevelToSamples turns back into 4 samples. Null and unknown names give 0, no
// multisampling.
int ParseMultisamplingName(const char* text)
{
    if (!text)
        return 0;
    static const char* const names[] = {"2", "4", "6", "8"};
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(text, names[i]) == 0)
            return i + 1;
    return 0;
}

// Levels 1 to 4 stand for 2, 4, 6 and 8 samples; anything else means none.
int MultisampleLevelToSamples(int level)
{
    return level >= 1 && level <= 4 ? level * 2 : 0;
}

// The row number is the format index that EncodeImageAsDds and SaveImageAsDds take, so the order
// matters to their callers. The size 4 is repeated in FindTextureFormatByName and in the range
// check of EncodeImageAsDds.
const TTextureFormatRow TextureFormatTable[4] = {{"A8R8G8B8", ETextureFormat::A8R8G8B8},
                                                 {"DXT1", ETextureFormat::DXT1},
                                                 {"DXT3", ETextureFormat::DXT3},
                                                 {"DXT5", ETextureFormat::DXT5}};

int FindTextureFormatByName(const char* name)
{
    if (!name)
        return -1;
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(name, TextureFormatTable[i].name) == 0)
            return i;
    return -1;
}

// Pushes the fog away as the camera rises. Up to 4000 it stays at 15000 to 150000; at 14000, d is
// 20000 and the range becomes 35000 to 178000. Above 80000 there is no fog, and start and end are
// left alone. The negated comparison also turns away a NaN height.
bool ComputeDistanceFog(float cameraHeight, float& start, float& end)
{
    if (!(cameraHeight <= 80000.0f))
        return false;
    const float d = cameraHeight > 4000.0f ? 2.0f * (cameraHeight - 4000.0f) : 0.0f;
    start = 15000.0f + d;
    end = 150000.0f + 1.4f * d;
    return true;
}

// Takes the first usable format in the order of the table. The two without stencil stand first, so
// a stencil buffer is had only when neither D32 nor D24X8 is usable. D15S1 comes last and is
// marked so that ProbeCaps can warn about it.
TDepthChoice ChooseDepthStencilFormat(const TRenderCaps& caps)
{
    struct TCandidate
    {
        EDepthFormat format;
        bool stencil;
    };
    static const TCandidate candidates[] = {{EDepthFormat::D32, false},
                                            {EDepthFormat::D24X8, false},
                                            {EDepthFormat::D24S8, true},
                                            {EDepthFormat::D24X4S4, true},
                                            {EDepthFormat::D15S1, true}};
    for (const TCandidate& c : candidates)
        if (caps.IsDepthFormatUsable(c.format))
            return {c.format, c.stencil, c.format == EDepthFormat::D15S1};
    return {};
}

// ---------------------------------------------------------------------------------------------

CDevice3D::CDevice3D(const TDevice3DSettings& settings) : m_settings(settings)
{
    // This is only the wish from the settings; FitMultisampling lowers it to a usable count when a
    // presentation is applied.
    m_multisampleType = MultisampleLevelToSamples(ParseMultisamplingName(settings.multisampling.c_str()));
}

// The device goes before the adapter that created it. The lists are then emptied without calling
// the release function of any slot.
CDevice3D::~CDevice3D()
{
    m_device.reset();
    m_adapter.reset();
    for (int list = 2; list >= 0; --list)
        m_lists[list].clear();
}

// Sets the starting camera values and creates the adapter, but not the device; that comes with the
// first ApplyWindowed or ApplyFullScreen. m_window is stored only once the capabilities have
// passed.
int CDevice3D::Init(void* window)
{
    m_backBufferWidth = m_settings.width;
    m_backBufferHeight = m_settings.height;
    m_nearPlane = 200.0f;
    m_farPlane = 2000000.0f;
    m_fieldOfView = 0.785398f;
    m_clearColor = 0xFF080B0A;
    std::string error;
    m_adapter = CRenderAdapter::Create(window, &error);
    if (!m_adapter)
    {
        std::fprintf(stderr, "No drawing device: %s\n", error.c_str());
        return 1;
    }
    if (ProbeCaps(m_adapter->Caps()))
        return 1;
    m_window = window;
    return 0;
}

// Derives from the capabilities what the later calls rely on: primitive limits, depth format,
// stencil and the highest multisampling level. No usable depth format is fatal, whereas a 15-bit
// one only brings a warning.
int CDevice3D::ProbeCaps(const TRenderCaps& caps)
{
    m_caps = caps;
    m_maxPrimitiveCount = caps.maxPrimitiveCount;
    // A limit whose low 16 bits are all ones is divided by three for indexed draws: 65535 gives
    // 21845. Any other limit is taken as it stands.
    m_maxIndexedCount =
        (caps.maxPrimitiveCount & 0xFFFF) == 0xFFFF ? caps.maxPrimitiveCount / 3 : caps.maxPrimitiveCount;
    // One GL context serves both presentations: the windowed and full-screen choices agree.
    const TDepthChoice choice = ChooseDepthStencilFormat(caps);
    if (choice.format == EDepthFormat::None)
    {
        ShowMessageBox(EBoxKind::Error, "Critical Error", "Could not found any usable depth-stencil format");
        ReportDeviceFailure("Could not found any usable depth-stencil format", kCriticalErrorExitCode);
        return 1;
    }
    if (choice.fifteenBit)
        ShowMessageBox(EBoxKind::Warning, "Warning", "Ojo, usando zbuffer de 15 bits");
    m_depthFormatWindowed = m_depthFormatFullScreen = choice.format;
    m_stencil = choice.stencil;
    // Climbs from no multisampling and stops at the first unusable count, so the result is the top
    // of an unbroken run. If 2 and 4 samples work but 6 do not, the level is 2, even where 8 would
    // work.
    m_maxMultisampleLevel = 0;
    for (int level = 0; level <= 4; ++level)
    {
        if (!caps.IsSampleCountUsable(MultisampleLevelToSamples(level)))
            break;
        m_maxMultisampleLevel = level;
    }
    return 0;
}

// Counts down to the next usable number of samples, passing over 1 even if it is usable: a wish
// for 8 where 4 is the best goes 8, 7, 6, 5, 4. The lower count replaces the wish. The loop ends
// only on a usable count, so 0 has to be one.
void CDevice3D::FitMultisampling(bool /*windowed: one context serves both*/)
{
    while (m_multisampleType == 1 || !m_caps.IsSampleCountUsable(m_multisampleType))
        --m_multisampleType;
}

int CDevice3D::ApplyWindowed()
{
    return ApplyPresentation(false);
}

int CDevice3D::ApplyFullScreen()
{
    return ApplyPresentation(true);
}

// m_fullScreen changes only when a presentation succeeds, so this repeats the last one that
// worked.
int CDevice3D::ApplyCurrentPresentation()
{
    return ApplyPresentation(m_fullScreen);
}

// The comparison is with the count in force after fitting, and it spares a full device reset when
// nothing changes.
int CDevice3D::SetMultisampling(int level)
{
    const int samples = MultisampleLevelToSamples(level);
    if (samples == m_multisampleType)
        return 0;
    m_multisampleType = samples;
    return ApplyCurrentPresentation();
}

// The slots stay registered after their release, so the same fields are visited again before the
// next reset; a release function has to accept a field that was not made again in between. It must
// not register or unregister slots either, as the lists are being walked.
void CDevice3D::ReleaseDefaultPoolResources()
{
    for (auto& list : m_lists)
        for (TResourceSlot& slot : list)
            slot.release(slot.field);
}

// A slot is known by the address of the owner's field, not by the resource held in it. An unknown
// address changes nothing. The list number must be 0 to 2 and is not checked.
void CDevice3D::UnregisterDefaultPoolResource(int list, const void* field)
{
    auto& slots = m_lists[list];
    auto found = std::find_if(slots.begin(), slots.end(), [field](const TResourceSlot& s) { return s.field == field; });
    if (found != slots.end())
        slots.erase(found);
}

// Brings a presentation into effect in a fixed order: the beforeReset hook, release of the
// default-pool resources, fitting of the samples, creation or reset, viewport and states, then the
// afterReset and presentationApplied hooks. When it answers 1 after the release, the later hooks
// have not run, so what they would make again is still missing.
int CDevice3D::ApplyPresentation(bool fullScreen)
{
    if (!m_adapter)
        return 1;
    if (m_hooks.beforeReset)
        m_hooks.beforeReset();
    // Has to come before the reset, so that the registered default-pool resources are no longer
    // held when the device is rebuilt.
    ReleaseDefaultPoolResources();
    FitMultisampling(!fullScreen);
    TPresentParams params;
    params.width = m_backBufferWidth;
    params.height = m_backBufferHeight;
    params.windowed = !fullScreen;
    params.samples = m_multisampleType;
    params.depthFormat = fullScreen ? m_depthFormatFullScreen : m_depthFormatWindowed;
    params.verticalSync = m_settings.verticalSync;
    if (m_device)
    {
        const ERenderResult r = m_device->Reset(params);
        if (r == ERenderResult::DeviceLost)
        {
            // The window became unusable again: stay lost and let the main loop retry.
            m_deviceLost = true;
            return 1;
        }
        // A refused full-screen mode is answered but not reported, because the default handler
        // would end the program. m_fullScreen keeps its earlier value, so the caller can still
        // return to the presentation that worked.
        if (fullScreen && r == ERenderResult::InvalidCall)
        {
            m_deviceLost = false;
            return 1;
        }
        if (!CheckDeviceCall(r, "Reset"))
            return 1;
    }
    else if (!CheckDeviceCall(m_adapter->CreateDevice(params, m_device), "CreateDevice"))
        return 1;
    // Read back from the device so that the cached viewports match the new back buffer.
    ReadFullViewport();
    // Measured once, while the figure is still zero, and turned from bytes into megabytes:
    // 536870912 becomes 512.
    if (m_textureMemoryMB == 0.0f)
        m_textureMemoryMB = static_cast<float>(m_device->Caps().textureMemoryBytes) / 1048576.0f;
    if (ApplyDefaultStates())
        return 1;
    // Recorded only after the states went through. m_deviceLost is cleared after the hooks, so
    // during a recovery they still run with it set.
    m_fullScreen = fullScreen;
    m_inScene = false;
    if (m_hooks.afterReset)
        m_hooks.afterReset();
    if (m_hooks.presentationApplied)
        m_hooks.presentationApplied();
    m_deviceLost = false;
    return 0;
}

// Puts the fixed-function states the drawing code starts from onto a new or reset device:
// source-alpha blending, culling, lighting and alpha test, with ambient material colour taken from
// the vertices. It ends with the projection, which has to be set anew as well.
int CDevice3D::ApplyDefaultStates()
{
    struct TState
    {
        ERenderState state;
        uint32_t value;
    } states[] = {{ERenderState::AlphaBlendEnable, 1},
                  {ERenderState::CullMode, kCullCCW},
                  {ERenderState::Lighting, 1},
                  {ERenderState::SrcBlend, kBlendSrcAlpha},
                  {ERenderState::DestBlend, kBlendInvSrcAlpha},
                  {ERenderState::Ambient, 0xFF000000u},
                  {ERenderState::AlphaTestEnable, 1},
                  {ERenderState::AlphaFunc, kCmpGreater},
                  {ERenderState::ColorVertex, 1},
                  {ERenderState::AmbientMaterialSource, kMaterialSourceColor1}};
    for (const TState& s : states)
        if (!CheckDeviceCall(m_device->SetRenderState(s.state, s.value), "SetRenderState"))
            return 1;
    m_device->SetTextureStageState(0, ETexStageState::AlphaOp, kTexOpModulate);
    return ApplyProjection();
}

// Makes the current viewport equal to the full one, so RestoreFullViewport does nothing until
// another rectangle is set. It has to run while the back buffer is the target, or the full size
// would be that of a texture.
void CDevice3D::ReadFullViewport()
{
    m_fullViewport = m_device->GetViewport();
    m_currentViewport = m_fullViewport;
}

// Acts only once the device says it can be reset; until then it waits for the next call. The
// result of the attempt is not passed on: if the device is lost again, m_deviceLost stays set and
// a later call retries.
int CDevice3D::PollLostDevice()
{
    if (!m_deviceLost || !m_device)
        return 0;
    if (m_device->TestCooperativeLevel() == ECooperativeLevel::NotReset)
        ApplyCurrentPresentation();
    return 0;
}

// Takes the frame last shown, not the one being drawn, so there must have been at least one
// successful Present. Failures go to stderr and not to the failure handler: a missing screenshot
// does not end the program.
int CDevice3D::SaveLastFrameAsPng(const char* path)
{
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!m_device || !m_device->ReadLastPresentedFrame(w, h, pixels))
    {
        std::fprintf(stderr, "Screenshot %s: no frame has been shown yet\n", path ? path : "");
        return 1;
    }
    std::string error;
    if (!WritePngFile(path, w, h, pixels.data(), &error))
    {
        std::fprintf(stderr, "Screenshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// --- frame ---

int CDevice3D::BeginFrame()
{
    // The hook is asked anew each frame, and EndFrame takes the mark off again after presenting.
    m_device->SetBackBufferUnseen(m_hooks.frameUnseen && m_hooks.frameUnseen());
    // Stencil is cleared only if the chosen depth format has one; under Direct3D rules, asking to
    // clear a missing stencil makes the whole call fail.
    uint32_t flags = kClearTarget | kClearDepth | (m_stencil ? uint32_t{kClearStencil} : 0u);
    if (!CheckDeviceCall(m_device->Clear(flags, m_clearColor, 1.0f, 0), "Clear") ||
        !CheckDeviceCall(m_device->BeginScene(), "BeginScene"))
        return 1;
    // Set only after BeginScene succeeded, so EndFrame does not close a scene that was never
    // opened.
    m_inScene = true;
    if (m_hooks.frameBegun)
        m_hooks.frameBegun();
    return 0;
}

// Closes the scene if one is open, then presents. A device lost at this point is not a failure:
// the answer is still 0, so the main loop goes on and PollLostDevice can recover.
int CDevice3D::EndFrame()
{
    if (m_inScene && !CheckDeviceCall(m_device->EndScene(), "EndScene"))
        return 1;
    const ERenderResult r = m_device->Present();
    m_device->SetBackBufferUnseen(false);
    if (r == ERenderResult::DeviceLost)
    {
        m_deviceLost = true;
        m_inScene = false;
        return 0;
    }
    if (!CheckDeviceCall(r, "Present"))
        return 1;
    m_inScene = false;
    return 0;
}

// Keeps the present target in a single slot, so a second call before EndRenderToTexture would lose
// the way back to the first target. It opens a scene of its own and leaves m_inScene as it was.
int CDevice3D::BeginRenderToTexture(CRenderTexture* texture)
{
    m_savedTarget = m_device->GetRenderTarget();
    if (!CheckDeviceCall(m_device->SetRenderTarget(texture, false), "SetRenderTarget"))
        return 1;
    m_renderingToTexture = true;
    const bool white = m_hooks.whiteRenderTargetClear && m_hooks.whiteRenderTargetClear();
    // Clears colour alone, without depth. The usual value is transparent black, so untouched
    // pixels keep alpha 0; the hook can choose opaque white.
    if (!CheckDeviceCall(m_device->Clear(kClearTarget, white ? 0xFFFFFFFFu : 0x00000000u, 1.0f, 0), "Clear") ||
        !CheckDeviceCall(m_device->BeginScene(), "BeginScene"))
        return 1;
    return 0;
}

// The scene is ended before the target is put back. Changing the target can change the viewport,
// so it is read again; with a stale copy SetViewportRect could skip a call that is needed.
int CDevice3D::EndRenderToTexture()
{
    if (!CheckDeviceCall(m_device->EndScene(), "EndScene") ||
        !CheckDeviceCall(m_device->SetRenderTarget(m_savedTarget, true), "SetRenderTarget"))
        return 1;
    m_savedTarget = nullptr;
    m_renderingToTexture = false;
    m_currentViewport = m_device->GetViewport();
    return 0;
}

// Holds one saved pair, not a stack: a second push before PopViewProjection overwrites the first.
// Both old matrices are read before either new one is set, so a failed read leaves the device
// unchanged. The viewChanged hook is not told.
int CDevice3D::PushViewProjection(const TRenderMatrix& projection, const TRenderMatrix& view)
{
    if (!CheckDeviceCall(m_device->GetTransform(ETransform::Projection, m_savedProjection), "GetTransform") ||
        !CheckDeviceCall(m_device->GetTransform(ETransform::View, m_savedView), "GetTransform") ||
        !CheckDeviceCall(m_device->SetTransform(ETransform::Projection, projection), "SetTransform") ||
        !CheckDeviceCall(m_device->SetTransform(ETransform::View, view), "SetTransform"))
        return 1;
    return 0;
}

int CDevice3D::PopViewProjection()
{
    if (!CheckDeviceCall(m_device->SetTransform(ETransform::Projection, m_savedProjection), "SetTransform") ||
        !CheckDeviceCall(m_device->SetTransform(ETransform::View, m_savedView), "SetTransform"))
        return 1;
    return 0;
}

// The factor is height over width, 0.75 for 1024 x 768. The casts come before the division because
// whole numbers would give 0 there. The width must not be zero.
int CDevice3D::ApplyProjection()
{
    const float widthFactor = static_cast<float>(m_backBufferHeight) / static_cast<float>(m_backBufferWidth);
    const TRenderMatrix p = ToRenderMatrix(BuildPerspectiveMatrix(m_fieldOfView, widthFactor, m_nearPlane, m_farPlane));
    return CheckDeviceCall(m_device->SetTransform(ETransform::Projection, p), "SetTransform") ? 0 : 1;
}

// Without a device the planes are only kept, and ApplyDefaultStates uses them once there is one.
// Init sets its own planes, so values given before it are lost.
int CDevice3D::SetClipPlanes(float nearPlane, float farPlane)
{
    m_nearPlane = nearPlane;
    m_farPlane = farPlane;
    return m_device ? ApplyProjection() : 0;
}

// The hook receives the projection read back from the device, so one set by PushViewProjection is
// passed on as well. Without a device it gets the identity and is still called.
int CDevice3D::SetViewTransform(const TRenderMatrix& view)
{
    if (m_device && !CheckDeviceCall(m_device->SetTransform(ETransform::View, view), "SetTransform"))
        return 1;
    if (m_hooks.viewChanged)
    {
        TRenderMatrix projection = TRenderMatrix::Identity();
        if (m_device)
            m_device->GetTransform(ETransform::Projection, projection);
        m_hooks.viewChanged(view, projection);
    }
    return 0;
}

int CDevice3D::GetViewProjection(TRenderMatrix& out)
{
    TRenderMatrix view, projection;
    if (!CheckDeviceCall(m_device->GetTransform(ETransform::View, view), "GetTransform") ||
        !CheckDeviceCall(m_device->GetTransform(ETransform::Projection, projection), "GetTransform"))
        return 1;
    // With Direct3D's row vectors the view is applied first and so stands on the left; swapping
    // the factors gives a different matrix.
    out = view * projection;
    return 0;
}

int CDevice3D::SetWorldTransform(const TRenderMatrix& world)
{
    if (m_device && !CheckDeviceCall(m_device->SetTransform(ETransform::World, world), "SetTransform"))
        return 1;
    return 0;
}

// Skips the device call when the cached viewport already matches. The cache is updated only after
// success, and a viewport set on the device past these methods would make it wrong.
int CDevice3D::RestoreFullViewport()
{
    if (m_currentViewport == m_fullViewport)
        return 0;
    if (!CheckDeviceCall(m_device->SetViewport(m_fullViewport), "SetViewport"))
        return 1;
    m_currentViewport = m_fullViewport;
    return 0;
}

// The depth range is fixed at 0 to 1 and takes part in the comparison, so a repeated rectangle
// costs no device call.
int CDevice3D::SetViewportRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    const TRenderViewport v{x, y, width, height, 0.0f, 1.0f};
    if (v == m_currentViewport)
        return 0;
    if (!CheckDeviceCall(m_device->SetViewport(v), "SetViewport"))
        return 1;
    m_currentViewport = v;
    return 0;
}

// Must be called again when the camera changes height, as the range is worked out only here. Above
// 80000 the fog goes off even when on is true. Without a cameraHeight hook the height counts as 0,
// which gives 15000 to 150000.
void CDevice3D::SetDistanceFog(bool on)
{
    const float height = m_hooks.cameraHeight ? m_hooks.cameraHeight() : 0.0f;
    float start = 0.0f, end = 0.0f;
    if (on && ComputeDistanceFog(height, start, end))
    {
        m_device->SetRenderState(ERenderState::FogEnable, 1);
        m_device->SetRenderState(ERenderState::FogColor, 0xFFFFFFFFu);
        m_device->SetRenderState(ERenderState::FogTableMode, kFogLinear);
        // Linear fog is computed from start and end; density has a part only in the exponential
        // modes.
        m_device->SetRenderStateF(ERenderState::FogDensity, 4e-06f);
        m_device->SetRenderStateF(ERenderState::FogStart, start);
        m_device->SetRenderStateF(ERenderState::FogEnd, end);
    }
    else
        m_device->SetRenderState(ERenderState::FogEnable, 0);
}

// Fills light 0. Kind 1 makes a point light with position, range and attenuation; any other kind
// makes a directional light that uses the direction alone, as given and without normalising it.
// The alpha of both colours is 0.
int CDevice3D::SetSunLight(const TLightDesc& desc)
{
    TRenderLight light;
    light.diffuse = Color3(desc.diffuse, 0.0f);
    light.ambient = Color3(desc.ambient, 0.0f);
    if (desc.kind == 1)
    {
        light.type = ELightType::Point;
        std::copy(desc.position, desc.position + 3, light.position);
        light.range = desc.range;
        light.attenuation0 = desc.attenuation[0];
        light.attenuation1 = desc.attenuation[1];
        light.attenuation2 = desc.attenuation[2];
    }
    else
    {
        light.type = ELightType::Directional;
        std::copy(desc.direction, desc.direction + 3, light.direction);
    }
    return CheckDeviceCall(m_device->SetLight(0, light), "SetLight") ? 0 : 1;
}

// A white material leaves lit colours untinted, so only alpha varies.
int CDevice3D::SetMaterialColor(float alpha)
{
    TRenderMaterial m;
    m.diffuse = m.ambient = {1.0f, 1.0f, 1.0f, alpha};
    return CheckDeviceCall(m_device->SetMaterial(m), "SetMaterial") ? 0 : 1;
}

// Black diffuse and ambient take out the influence of the lights, and white emission gives full
// brightness in their place.
int CDevice3D::SetMaterialColorEx()
{
    TRenderMaterial m;
    m.diffuse = m.ambient = {0.0f, 0.0f, 0.0f, 1.0f};
    m.emissive = {1.0f, 1.0f, 1.0f, 1.0f};
    return CheckDeviceCall(m_device->SetMaterial(m), "SetMaterial") ? 0 : 1;
}

int CDevice3D::SetTexture(int stage, CRenderTexture* texture)
{
    return CheckDeviceCall(m_device->SetTexture(stage, texture), "SetTexture") ? 0 : 1;
}

// Without linear filtering the mip filter is none, not point, so only the top level is sampled,
// however small the picture is drawn.
void CDevice3D::SetSamplerFiltering(int sampler, bool linear)
{
    m_device->SetSamplerState(sampler, ESamplerState::MagFilter, linear ? kFilterLinear : kFilterPoint);
    m_device->SetSamplerState(sampler, ESamplerState::MinFilter, linear ? kFilterLinear : kFilterPoint);
    m_device->SetSamplerState(sampler, ESamplerState::MipFilter, linear ? kFilterLinear : kFilterNone);
}

// Sets both directions in turn; if U fails, V is not tried.
int CDevice3D::SetWrapAddressing(int sampler)
{
    return CheckDeviceCall(m_device->SetSamplerState(sampler, ESamplerState::AddressU, kAddressWrap),
                           "SetSamplerState") &&
                   CheckDeviceCall(m_device->SetSamplerState(sampler, ESamplerState::AddressV, kAddressWrap),
                                   "SetSamplerState")
               ? 0
               : 1;
}

int CDevice3D::SetClampAddressing(int sampler)
{
    return CheckDeviceCall(m_device->SetSamplerState(sampler, ESamplerState::AddressU, kAddressClamp),
                           "SetSamplerState") &&
                   CheckDeviceCall(m_device->SetSamplerState(sampler, ESamplerState::AddressV, kAddressClamp),
                                   "SetSamplerState")
               ? 0
               : 1;
}

int CDevice3D::SetDepthBias(float bias)
{
    return CheckDeviceCall(m_device->SetRenderStateF(ERenderState::DepthBias, bias), "SetRenderState") ? 0 : 1;
}

// --- buffers and draws ---

namespace
{
// Locks a whole buffer range, copies the bytes in and unlocks.
ERenderResult CopyIntoBuffer(CRenderBuffer* buffer, uint32_t bytes, const void* data, uint32_t flags)
{
    void* dst = nullptr;
    ERenderResult r = buffer->Lock(0, bytes, flags, &dst);
    if (!Succeeded(r))
        return r;
    // Null data still locks and unlocks the buffer but leaves its contents undefined;
    // CreateDynamicVB can be asked for such an empty buffer.
    if (data)
        std::memcpy(dst, data, bytes);
    return buffer->Unlock();
}
} // namespace

// The byte size is count times stride in 32 bits, so the product must fit. Managed buffers outlive
// a device reset under Direct3D rules and need no slot in the default-pool lists.
int CDevice3D::CreateStaticVB(CRenderVertexBuffer** out, uint32_t count, uint32_t stride, uint32_t format,
                              const void* data)
{
    // A static buffer takes its vertices as it is made.
    return CheckDeviceCall(m_device->CreateVertexBuffer(count * stride, 0, format, EPool::Managed, out, data),
                           "CreateVertexBuffer")
               ? 0
               : 1;
}

// Here the vertices come from the callback, which writes to the address it is given, so the caller
// needs no finished array of its own.
int CDevice3D::CreateStaticVBInPlace(CRenderVertexBuffer** out, uint32_t count, uint32_t stride, uint32_t format,
                                     const std::function<bool(void*)>& fill)
{
    return CheckDeviceCall(m_device->CreateVertexBufferInPlace(count * stride, format, EPool::Managed, out, fill),
                           "CreateVertexBuffer")
               ? 0
               : 1;
}

// Indices take two bytes each, so a buffer of 300 triangles has 900 indices and 1800 bytes.
int CDevice3D::CreateIndexBuffer16(CRenderIndexBuffer** out, uint32_t count, const uint16_t* data)
{
    return CheckDeviceCall(m_device->CreateIndexBuffer(count * 2, 0, EPool::Managed, out, data), "CreateIndexBuffer")
               ? 0
               : 1;
}

// A default-pool buffer has to be released before a reset, so its owner should register it. If
// filling fails after creation the answer is 1, but *out already holds the buffer and the caller
// still owns it.
int CDevice3D::CreateDynamicVB(CRenderVertexBuffer** out, uint32_t count, uint32_t stride, uint32_t format,
                               const void* data)
{
    if (!CheckDeviceCall(
            m_device->CreateVertexBuffer(count * stride, kUsageDynamic | kUsageWriteOnly, format, EPool::Default, out),
            "CreateVertexBuffer"))
        return 1;
    return CheckDeviceCall(CopyIntoBuffer(*out, count * stride, data, kLockDiscard), "Lock") ? 0 : 1;
}

// Copies the old vertices aside, drops the old buffer and makes a new one. Growing from 100 to 150
// positions creates 1800 bytes and fills the first 1200; the remaining 50 are undefined until
// written. Shrinking keeps the first newCount. The holder must contain a buffer of at least
// oldCount positions on entry.
int CDevice3D::ResizePositionVB(CRenderVertexBuffer** holder, uint32_t oldCount, uint32_t newCount)
{
    constexpr uint32_t kStride = 12;
    std::vector<uint8_t> kept(size_t{oldCount} * kStride);
    void* src = nullptr;
    if (!CheckDeviceCall((*holder)->Lock(0, oldCount * kStride, kLockReadOnly, &src), "Lock"))
        return 1;
    std::memcpy(kept.data(), src, kept.size());
    (*holder)->Unlock();
    (*holder)->Release();
    *holder = nullptr;
    // The holder was set to null just before, so it does not keep pointing at the released buffer
    // if creation fails.
    if (!CheckDeviceCall(m_device->CreateVertexBuffer(newCount * kStride, kUsageDynamic | kUsageWriteOnly, 0,
                                                      EPool::Default, holder),
                         "CreateVertexBuffer"))
        return 1;
    return CheckDeviceCall(CopyIntoBuffer(*holder, std::min(oldCount, newCount) * kStride, kept.data(), kLockDiscard),
                           "Lock")
               ? 0
               : 1;
}

// The discard lock gives up the former contents of the whole buffer, so a fill shorter than the
// buffer does not preserve the rest. A null buffer is reported like a failed lock and gives 1.
int CDevice3D::FillDynamicVB(CRenderVertexBuffer* buffer, uint32_t bytes, const void* data)
{
    if (!buffer)
        return CheckDeviceCall(ERenderResult::InvalidCall, "Lock") ? 0 : 1;
    return CheckDeviceCall(CopyIntoBuffer(buffer, bytes, data, kLockDiscard), "Lock") ? 0 : 1;
}

// Differs from FillDynamicVB in that data must not be null, since it is copied without a test.
int CDevice3D::LockDynamicVB(CRenderVertexBuffer* buffer, uint32_t bytes, const void* data)
{
    void* dst = nullptr;
    if (!buffer || !CheckDeviceCall(buffer->Lock(0, bytes, kLockDiscard, &dst), "Lock"))
        return buffer ? 1 : (CheckDeviceCall(ERenderResult::InvalidCall, "Lock") ? 0 : 1);
    std::memcpy(dst, data, bytes);
    buffer->Unlock();
    return 0;
}

// The count is in primitives, not vertices: 10 triangles need 30 vertices, 10 lines need 20. A
// null world keeps the matrix set last. The first failing call ends the chain, so nothing is drawn
// with half-set state.
int CDevice3D::DrawList(const TRenderMatrix* world, CRenderVertexBuffer* vb, uint32_t stride, EPrimitive type,
                        uint32_t count, uint32_t format)
{
    if ((world && !CheckDeviceCall(m_device->SetTransform(ETransform::World, *world), "SetTransform")) ||
        !CheckDeviceCall(m_device->SetStreamSource(vb, 0, stride), "SetStreamSource") ||
        !CheckDeviceCall(m_device->SetVertexFormat(format), "SetFVF") ||
        !CheckDeviceCall(m_device->DrawPrimitive(type, 0, count), "DrawPrimitive"))
        return 1;
    return 0;
}

int CDevice3D::DrawIndexedList(const TRenderMatrix* world, CRenderVertexBuffer* vb, CRenderIndexBuffer* ib,
                               uint32_t stride, EPrimitive type, uint32_t count, uint32_t vertices, uint32_t format,
                               CRenderVertexDecl* declaration)
{
    // A declaration takes precedence over the format code. The layout is set here, ahead of the
    // chain below, and its result is tested there before the draw.
    const bool layout = declaration
                            ? CheckDeviceCall(m_device->SetVertexDeclaration(declaration), "SetVertexDeclaration")
                            : CheckDeviceCall(m_device->SetVertexFormat(format), "SetFVF");
    // A null index buffer leaves the one bound earlier in place. The draw starts at index 0 and
    // vertex 0; vertices states how many the indices may reach, and count is again in primitives.
    if ((world && !CheckDeviceCall(m_device->SetTransform(ETransform::World, *world), "SetTransform")) ||
        !CheckDeviceCall(m_device->SetStreamSource(vb, 0, stride), "SetStreamSource") ||
        (ib && !CheckDeviceCall(m_device->SetIndices(ib), "SetIndices")) || !layout ||
        !CheckDeviceCall(m_device->DrawIndexedPrimitive(type, 0, 0, vertices, 0, count), "DrawIndexedPrimitive"))
        return 1;
    return 0;
}

int CDevice3D::DrawTriListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, uint32_t stride,
                                uint32_t triangles, uint32_t format)
{
    return DrawList(&world, vb, stride, EPrimitive::TriangleList, triangles, format);
}

int CDevice3D::DrawTriList(CRenderVertexBuffer* vb, uint32_t stride, uint32_t triangles, uint32_t format)
{
    return DrawList(nullptr, vb, stride, EPrimitive::TriangleList, triangles, format);
}

int CDevice3D::DrawLineListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, uint32_t stride, uint32_t lines,
                                 uint32_t format)
{
    return DrawList(&world, vb, stride, EPrimitive::LineList, lines, format);
}

int CDevice3D::DrawLineList(CRenderVertexBuffer* vb, uint32_t stride, uint32_t lines, uint32_t format)
{
    return DrawList(nullptr, vb, stride, EPrimitive::LineList, lines, format);
}

int CDevice3D::DrawIndexedTriListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, CRenderIndexBuffer* ib,
                                       uint32_t stride, uint32_t triangles, uint32_t vertices, uint32_t format)
{
    return DrawIndexedList(&world, vb, ib, stride, EPrimitive::TriangleList, triangles, vertices, format);
}

int CDevice3D::DrawIndexedTriListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, CRenderIndexBuffer* ib,
                                       uint32_t stride, uint32_t triangles, uint32_t vertices,
                                       CRenderVertexDecl* declaration)
{
    return DrawIndexedList(&world, vb, ib, stride, EPrimitive::TriangleList, triangles, vertices, 0, declaration);
}

// Brings neither matrix nor indices, so both must already be set, for example by
// BindIndexedStream.
int CDevice3D::DrawIndexedTriList(CRenderVertexBuffer* vb, uint32_t stride, uint32_t triangles, uint32_t vertices,
                                  uint32_t format)
{
    return DrawIndexedList(nullptr, vb, nullptr, stride, EPrimitive::TriangleList, triangles, vertices, format);
}

int CDevice3D::DrawIndexedLineListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, CRenderIndexBuffer* ib,
                                        uint32_t stride, uint32_t lines, uint32_t vertices, uint32_t format)
{
    return DrawIndexedList(&world, vb, ib, stride, EPrimitive::LineList, lines, vertices, format);
}

// The stride is fixed at 28 bytes, so only buffers with vertices of that size fit. The identity
// matrix means their positions are taken as world positions.
int CDevice3D::BindIndexedStream(CRenderVertexBuffer* vb, CRenderIndexBuffer* ib)
{
    if (!CheckDeviceCall(m_device->SetTransform(ETransform::World, TRenderMatrix::Identity()), "SetTransform") ||
        !CheckDeviceCall(m_device->SetStreamSource(vb, 0, 28), "SetStreamSource") ||
        !CheckDeviceCall(m_device->SetIndices(ib), "SetIndices") ||
        !CheckDeviceCall(m_device->SetVertexFormat(0), "SetFVF"))
        return 1;
    return 0;
}

// Does the same setup as DrawList but stops before the draw, so the caller can issue several draws
// from one binding.
int CDevice3D::BindStream(const TRenderMatrix& world, CRenderVertexBuffer* vb, uint32_t stride, uint32_t format)
{
    if (!CheckDeviceCall(m_device->SetTransform(ETransform::World, world), "SetTransform") ||
        !CheckDeviceCall(m_device->SetStreamSource(vb, 0, stride), "SetStreamSource") ||
        !CheckDeviceCall(m_device->SetVertexFormat(format), "SetFVF"))
        return 1;
    return 0;
}

// --- textures ---

int CDevice3D::CreateRenderTargetTexture(uint32_t width, uint32_t height, CRenderTexture** out)
{
    // A single level in the default pool: the texture must be given up before a reset and made
    // again afterwards.
    return CheckDeviceCall(m_device->CreateTexture(width, height, 1, kUsageRenderTarget, ETextureFormat::A8R8G8B8,
                                                   EPool::Default, out),
                           "CreateTexture")
               ? 0
               : 1;
}

namespace
{
// Copies rows of ARGB words into a locked level.
void CopyRows(const TLockedRect& rect, const uint32_t* pixels, uint32_t width, uint32_t height)
{
    // Copies row by row because the pitch, the bytes from one row to the next, may exceed width
    // times 4. A row 5 pixels wide has 20 bytes, while the pitch may be 32.
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(rect.bits) + rect.pitch * y, pixels + size_t{y} * width, size_t{width} * 4);
}
} // namespace

// Expects width times height words without gaps between rows. Only level 0 is written here; other
// levels depend on the usage. If writing fails, *out already holds the new texture.
int CDevice3D::CreateArgbTexture(uint32_t width, uint32_t height, int levels, uint32_t usage, EPool pool,
                                 const uint32_t* pixels, CRenderTexture** out)
{
    if (!CheckDeviceCall(m_device->CreateTexture(width, height, levels, usage, ETextureFormat::A8R8G8B8, pool, out),
                         "CreateTexture"))
        return 1;
    // A dynamic texture is written again through locks: its level is made in memory now.
    if (!(usage & kUsageDynamic))
        return CheckDeviceCall((*out)->WriteLevel(0, pixels, size_t{width} * height * 4), "WriteLevel") ? 0 : 1;
    TLockedRect rect;
    if (!CheckDeviceCall((*out)->LockRect(0, kLockDiscard, rect), "LockRect"))
        return 1;
    CopyRows(rect, pixels, width, height);
    return CheckDeviceCall((*out)->UnlockRect(0), "UnlockRect") ? 0 : 1;
}

// Level count 0 asks for the whole chain, and the usage flag has the smaller levels generated from
// the top one. CreateFullChainTexture computes them itself instead.
int CDevice3D::CreateTextureFromImage(const TImage& image, CRenderTexture** out)
{
    return CreateArgbTexture(image.width, image.height, 0, kUsageAutoGenMipmap, EPool::Managed, image.pixels.data(),
                             out);
}

// One level in the default pool, meant to be rewritten with WriteImageToTexture and released
// before a reset.
int CDevice3D::CreateDynamicTextureFromImage(const TImage& image, CRenderTexture** out)
{
    return CreateArgbTexture(image.width, image.height, 1, kUsageDynamic, EPool::Default, image.pixels.data(), out);
}

// An image smaller than the texture is accepted and lands in the top left corner. The discard lock
// makes the remaining area undefined, so it should not be shown. The rows are copied as four bytes
// per pixel, so the texture must have such a format.
int CDevice3D::WriteImageToTexture(CRenderTexture* texture, const TImage& image)
{
    if (!texture || image.width > texture->Width() || image.height > texture->Height())
        return CheckDeviceCall(ERenderResult::InvalidCall, "LockRect") ? 0 : 1;
    TLockedRect rect;
    if (!CheckDeviceCall(texture->LockRect(0, kLockDiscard, rect), "LockRect"))
        return 1;
    CopyRows(rect, image.pixels.data(), image.width, image.height);
    return CheckDeviceCall(texture->UnlockRect(0), "UnlockRect") ? 0 : 1;
}

// A failure is only answered, not sent to the failure handler.
int CDevice3D::ReadTexturePixels(CRenderTexture* texture, std::vector<uint32_t>& pixels)
{
    if (!texture || !Succeeded(texture->ReadLevel(0, pixels)))
        return 1;
    return 0;
}

// Covers missing files alone: a null path or a failed load falls through to the placeholder
// without a message. Bytes that load but cannot be decoded are for the caller to handle.
bool CDevice3D::ReadPictureOrPinky(const char* path, const char* pinky, std::vector<uint8_t>& bytes)
{
    return (path && LoadDataFile(path, bytes)) || LoadDataFile(pinky, bytes);
}

// Tries up to three sources: the named picture, the placeholder when that cannot be loaded, and
// the loose PINKY.BMP when the loaded bytes cannot be decoded.
int CDevice3D::DecodePictureOrPinky(const char* path, TDecodedImage& picture)
{
    std::vector<uint8_t> bytes;
    if (!ReadPictureOrPinky(path, kPinkyBmp, bytes))
        return 1;
    std::string error;
    if (DecodeImageBytes(bytes.data(), bytes.size(), picture, &error))
        return 0;
    std::fprintf(stderr, "%s: %s; showing %s\n", path ? path : "", error.c_str(), kPinkyBmp);
    // Reads past the pack, so a loose placeholder can still serve when the bytes loaded before,
    // perhaps the packed placeholder itself, were unreadable.
    if (ReadLooseFile(kPinkyBmp, bytes) && DecodeImageBytes(bytes.data(), bytes.size(), picture, &error))
        return 0;
    ReportDeviceFailure("the placeholder DATA/GRAPHICS/PINKY.BMP is missing or unreadable", kDeviceFailureExitCode);
    return 1;
}

int CDevice3D::CreateFullChainTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                                      CRenderTexture** out)
{
    // The levels are built by reading width times height words, so a wrong pixel count is refused
    // before any are read.
    if (width == 0 || height == 0 || pixels.size() != size_t{width} * height)
    {
        CheckDeviceCall(ERenderResult::InvalidCall, "CreateTexture");
        return 1;
    }
    // The picture is level 0 as it stands; the smaller levels are made from it, and every level
    // goes to the GPU as the texture is made.
    const int levels = Platform::FullMipCount(width, height);
    // Sized once and not grown, so the pointers kept in texels stay good until the texture is
    // made. An 8 x 4 picture has four levels, and three of them are stored here.
    std::vector<std::vector<uint32_t>> smaller(static_cast<size_t>(levels - 1));
    std::vector<const void*> texels{pixels.data()};
    for (int level = 1; level < levels; ++level)
    {
        smaller[static_cast<size_t>(level - 1)] =
            NextMipLevel(static_cast<const uint32_t*>(texels.back()), Platform::MipSide(width, level - 1),
                         Platform::MipSide(height, level - 1));
        texels.push_back(smaller[static_cast<size_t>(level - 1)].data());
    }
    return CheckDeviceCall(m_device->CreateTexture(width, height, levels, 0, ETextureFormat::A8R8G8B8, EPool::Managed,
                                                   out, texels.data()),
                           "CreateTexture")
               ? 0
               : 1;
}

// A DDS keeps its format and its stored levels, while other pictures become an ARGB texture with
// one level. If the bytes cannot be decoded, the DDS placeholder is decoded into the same
// variables and takes the first path.
int CDevice3D::CreateTextureFromMemory(const uint8_t* bytes, size_t size, CRenderTexture** out)
{
    std::vector<uint8_t> fallback;
    TDdsImage dds;
    TDecodedImage picture;
    std::string error;
    bool isDds = size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0;
    bool decoded = isDds ? DecodeDds(bytes, size, dds, &error) : DecodeImageBytes(bytes, size, picture, &error);
    if (!decoded)
    {
        // An unreadable picture shows the placeholder rather than stopping the program.
        std::fprintf(stderr, "Texture refused (%s); showing %s\n", error.c_str(), kPinkyDds);
        if (!LoadDataFile(kPinkyDds, fallback) || !DecodeDds(fallback.data(), fallback.size(), dds, &error))
        {
            ReportDeviceFailure("the placeholder DATA/GRAPHICS/PINKY.dds is missing or unreadable",
                                kDeviceFailureExitCode);
            return 1;
        }
        // The placeholder is a DDS whatever the refused picture was, so the choice below has to
        // follow it.
        isDds = true;
    }
    if (!isDds)
        return CreateArgbTexture(picture.width, picture.height, 1, 0, EPool::Managed, picture.pixels.data(), out);
    // Levels of their whole sizes go to the GPU as the texture is made.
    std::vector<const void*> texels;
    for (size_t level = 0; level < dds.levels.size(); ++level)
        if (dds.levels[level].size() == Platform::TextureLevelSize(dds.format, Platform::MipSide(dds.width, int(level)),
                                                                   Platform::MipSide(dds.height, int(level))))
            texels.push_back(dds.levels[level].data());
    // One level of unexpected size makes the two counts differ. The texture is then created empty
    // and the loop below writes the levels one at a time, which lets the failing one be reported;
    // when all sizes fit, that loop does not run.
    const bool whole = !texels.empty() && texels.size() == dds.levels.size() &&
                       texels.size() <= static_cast<size_t>(Platform::FullMipCount(dds.width, dds.height));
    if (!CheckDeviceCall(m_device->CreateTexture(dds.width, dds.height, static_cast<int>(dds.levels.size()), 0,
                                                 dds.format, EPool::Managed, out, whole ? texels.data() : nullptr),
                         "CreateTexture"))
        return 1;
    for (int level = 0; level < static_cast<int>(dds.levels.size()) && !whole; ++level)
    {
        const std::vector<uint8_t>& data = dds.levels[static_cast<size_t>(level)];
        if (!CheckDeviceCall((*out)->WriteLevel(level, data.data(), data.size()), "WriteLevel"))
            return 1;
    }
    return 0;
}

// The sizes given back belong to the picture actually used, so after a fallback they are the
// placeholder's.
int CDevice3D::LoadTextureFile(const char* path, CRenderTexture** out, uint32_t* width, uint32_t* height)
{
    TDecodedImage picture;
    if (DecodePictureOrPinky(path, picture))
        return 1;
    if (width)
        *width = picture.width;
    if (height)
        *height = picture.height;
    return CreateFullChainTexture(picture.width, picture.height, picture.pixels, out);
}

// Width and height are reported before padding and before any placeholder is loaded. A 100 x 60
// picture reports 100 and 60 but sits in a 128 x 64 texture, with 28 columns and 4 rows added, so
// the caller must scale its texture coordinates.
int CDevice3D::LoadBmpImage(const char* path, uint32_t* width, uint32_t* height, CRenderTexture** out)
{
    TImage image;
    const int failed = image.LoadBmp(path);
    if (width)
        *width = image.width;
    if (height)
        *height = image.height;
    if (!failed)
    {
        const uint32_t w = NextPowerOfTwo(image.width), h = NextPowerOfTwo(image.height);
        if (w != image.width || h != image.height)
            image.Pad(w - image.width, h - image.height);
    }
    else
    {
        // Drops whatever the failed load left behind before the placeholder is read into the same
        // image.
        image.Clear();
        if (image.LoadBmp(kPinkyBmp) || image.width == 0)
        {
            ReportDeviceFailure("the placeholder DATA/GRAPHICS/PINKY.BMP is missing or unreadable",
                                kDeviceFailureExitCode);
            return 1;
        }
    }
    return CreateTextureFromImage(image, out);
}

// The pixels are moved, not copied. On failure out is left untouched.
int CDevice3D::DecodeImageFile(TImage& out, const char* path)
{
    TDecodedImage picture;
    if (DecodePictureOrPinky(path, picture))
        return 1;
    out.pixels = std::move(picture.pixels);
    out.width = picture.width;
    out.height = picture.height;
    return 0;
}

// Deals with a missing file here; a damaged one is caught in CreateTextureFromMemory, which falls
// back to the same placeholder.
int CDevice3D::LoadDdsTexture(const char* path, CRenderTexture** out)
{
    std::vector<uint8_t> bytes;
    if (!ReadPictureOrPinky(path, kPinkyDds, bytes))
    {
        ReportDeviceFailure("the placeholder DATA/GRAPHICS/PINKY.dds is missing", kDeviceFailureExitCode);
        return 1;
    }
    return CreateTextureFromMemory(bytes.data(), bytes.size(), out);
}

// The index is a row of TextureFormatTable, so the -1 that FindTextureFormatByName gives for an
// unknown name is refused here. A mipLevels of 0 or less asks for the full chain. The image must
// hold at least width times height pixels.
int CDevice3D::EncodeImageAsDds(const TImage& image, int formatIndex, std::vector<uint8_t>& out, int mipLevels)
{
    if (formatIndex < 0 || formatIndex > 3 || image.width == 0 || image.height == 0 ||
        image.pixels.size() < size_t{image.width} * image.height)
        return 1;
    const TDecodedImage picture{image.width, image.height, image.pixels};
    out = EncodeDdsWithMips(picture, TextureFormatTable[formatIndex].format, mipLevels);
    return 0;
}

// Encodes before opening the file, so an image or index that is refused leaves the path untouched.
int CDevice3D::SaveImageAsDds(const char* path, const TImage& image, int formatIndex, int mipLevels)
{
    std::vector<uint8_t> bytes;
    if (EncodeImageAsDds(image, formatIndex, bytes, mipLevels))
        return 1;
    TDataFile file;
    if (OpenDataFileForWrite(path, file))
        return 1;
    return WriteDataFile(file, bytes.size(), bytes.data()) ? 1 : 0;
}

// CDevice3D: the one owner of the drawing device. It probes the adapter, chooses the depth
// format and multisampling, creates and resets the device (windowed or full screen), keeps the
// lists of default-pool resources that it releases (nulling their owners' fields) before every
// reset, and wraps the device calls that drawing code makes: frames, render to texture,
// transforms, fog, the sun light, materials, samplers, buffers, draws and texture loading.
// A failed device call is fatal: CheckDeviceCall, the one check that every drawing wrapper
// (device, graphics manager, shaders, draw blocks, model buffers) uses, hands it to the device
// failure handler with the call's name (by default: a line on stderr and exit code 4). Missing
// or unreadable pictures never stop the program: the PINKY pictures stand in. Main thread only;
// one instance (g_pDevice3D).
#pragma once

#include "Platform/RenderDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct TImage;
struct TDecodedImage;

// Exit code of a program ended by a failed device call, and of a critical error box.
inline constexpr int kDeviceFailureExitCode = 4;
inline constexpr int kCriticalErrorExitCode = 3;

// The depth bias of a quad laid flat on the ground (the world quad, a model's shadow patch): the
// quad lies in the ground's own plane, so without it the depth test would pick between the two by
// the rounding of their depths, which changes with where on the map they lie.
inline constexpr float kOnGroundDepthBias = -0.1f;

// What ends the program on a fatal device failure: `what` names the failing call. The default
// writes it to stderr and exits with `exitCode`; tests install one that records and returns,
// after which the failing operation returns 1.
using TDeviceFailureHandler = void (*)(const char* what, int exitCode);
// Installs a handler; null restores the default.
void SetDeviceFailureHandler(TDeviceFailureHandler handler);
// Reports a fatal failure through the installed handler.
void ReportDeviceFailure(const char* what, int exitCode);
// The one check of a device or effect call's result: true when it succeeded; otherwise the
// handler gets "device call CALL failed (RESULT)", after "SUBJECT: " when a subject is given,
// with kDeviceFailureExitCode, and the answer is false.
bool CheckDeviceCall(Platform::ERenderResult result, const char* call, const char* subject = nullptr);

// Presentation values taken from the set-up.
struct TDevice3DSettings
{
    int width = 1024;
    int height = 768;
    bool fullScreen = false;
    bool verticalSync = true;
    std::string multisampling; // "2", "4", "6", "8", anything else: none
};

// Calls out to the layers above (graphics manager, camera, input, developer switches); each
// may be left empty.
struct TDevice3DHooks
{
    std::function<void()> beforeReset;         // shaders release their device objects
    std::function<void()> afterReset;          // shaders and camera rebuild
    std::function<void()> presentationApplied; // input devices follow the window mode
    std::function<float()> cameraHeight;       // z of the camera position, for the fog
    std::function<void(const Platform::TRenderMatrix& view, const Platform::TRenderMatrix& projection)> viewChanged;
    std::function<bool()> whiteRenderTargetClear; // developer switch: render targets clear to white
    std::function<void()> frameBegun;             // once a frame's scene began: per-frame shader values
    std::function<bool()> frameUnseen;            // asked as a frame begins: true skips its back-buffer drawing
};

// The map's light description handed to SetSunLight.
struct TLightDesc
{
    uint32_t kind = 0; // 0 or 2 directional, 1 point
    float diffuse[3] = {0, 0, 0};
    float ambient[3] = {0, 0, 0};
    float direction[3] = {0, 0, -1};
    float position[3] = {0, 0, 0};
    float range = 0.0f;
    float attenuation[3] = {0, 0, 0};
};

// Multisampling level (0-4) of the set-up's text: "2" -> 1, "4" -> 2, "6" -> 3, "8" -> 4.
int ParseMultisamplingName(const char* text);
// Sample count of a level: 0, 2, 4, 6, 8; 0 for any other level.
int MultisampleLevelToSamples(int level);

struct TTextureFormatRow
{
    const char* name;
    Platform::ETextureFormat format;
};
// "A8R8G8B8", "DXT1", "DXT3", "DXT5", by index.
extern const TTextureFormatRow TextureFormatTable[4];
// Index of the row named so (any letter case), -1 when none.
int FindTextureFormatByName(const char* name);

// Fog distances for a camera height; false when the fog is off at that height.
bool ComputeDistanceFog(float cameraHeight, float& start, float& end);

// Depth-stencil format chosen from what the adapter offers.
struct TDepthChoice
{
    Platform::EDepthFormat format = Platform::EDepthFormat::None;
    bool stencil = false;
    bool fifteenBit = false; // the last resort, worth a warning
};
TDepthChoice ChooseDepthStencilFormat(const Platform::TRenderCaps& caps);

class CDevice3D
{
public:
    using TRenderMatrix = Platform::TRenderMatrix;
    using CRenderTexture = Platform::CRenderTexture;
    using CRenderVertexBuffer = Platform::CRenderVertexBuffer;
    using CRenderIndexBuffer = Platform::CRenderIndexBuffer;

    explicit CDevice3D(const TDevice3DSettings& settings);
    ~CDevice3D();
    CDevice3D(const CDevice3D&) = delete;
    CDevice3D& operator=(const CDevice3D&) = delete;

    // --- creation and presentation ---
    // Opens the adapter on the window (an SDL window made for OpenGL, as an opaque pointer) and
    // probes it; 1 when no context can be made. Creates no device.
    int Init(void* window);
    // Takes the adapter's capabilities: primitive counts, depth formats, multisample levels.
    // No usable depth format is a critical error (box, exit code 3); returns 1 then.
    int ProbeCaps(const Platform::TRenderCaps& caps);
    // Creates the device the first time, resets it later: windowed or full screen.
    int ApplyWindowed();
    // 1 when the full-screen presentation cannot be applied (the device keeps its old one).
    int ApplyFullScreen();
    // Applies the presentation in force (windowed or full screen), as after a lost device.
    int ApplyCurrentPresentation();
    // Changes the multisampling level and re-applies the presentation when the count changes.
    int SetMultisampling(int level);
    // Lowers the multisample type until the adapter accepts it.
    void FitMultisampling(bool windowed);
    // Releases every registered default-pool resource and nulls its owner's field.
    void ReleaseDefaultPoolResources();
    // The main loop's branch while the device is lost: waits while the window is unusable,
    // resets to the presentation in force once it is usable again. Returns 0.
    int PollLostDevice();
    // Whether a frame has been shown (a headless run's unseen frames are not).
    bool HasShownFrame() const { return m_device && m_device->HasPresented(); }
    // Writes the last presented frame as a PNG file; 1 (reason on stderr) on failure.
    int SaveLastFrameAsPng(const char* path);

    // Registers the address of an owner's field holding a default-pool resource (list 0-2);
    // the field is released and nulled before every reset.
    template <typename T> void RegisterDefaultPoolResource(int list, T** field)
    {
        m_lists[list].push_back({field, [](void* f)
                                 {
                                     T** p = static_cast<T**>(f);
                                     if (*p)
                                         (*p)->Release();
                                     *p = nullptr;
                                 }});
    }
    // Removes the first registration of the field from a list.
    void UnregisterDefaultPoolResource(int list, const void* field);

    // --- frame ---
    int BeginFrame();
    // Ends the scene and presents; a lost device sets the lost flag and returns normally.
    int EndFrame();
    int BeginRenderToTexture(CRenderTexture* texture);
    int EndRenderToTexture();
    int PushViewProjection(const TRenderMatrix& projection, const TRenderMatrix& view);
    // Puts back the projection and view that PushViewProjection saved.
    int PopViewProjection();
    // Builds the perspective projection (depth 0 at the near plane, 1 at the far plane).
    int ApplyProjection();
    int SetViewTransform(const TRenderMatrix& view);
    int GetViewProjection(TRenderMatrix& out);
    int SetWorldTransform(const TRenderMatrix& world);
    int RestoreFullViewport();
    int SetViewportRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
    void SetDistanceFog(bool on);
    int SetSunLight(const TLightDesc& light);
    int SetMaterialColor(float alpha);
    int SetMaterialColorEx();
    int SetTexture(int stage, CRenderTexture* texture);
    void SetSamplerFiltering(int sampler, bool linear);
    int SetWrapAddressing(int sampler);
    int SetClampAddressing(int sampler);
    int SetDepthBias(float bias);

    // --- buffers and draws (stream 0, offset 0) ---
    int CreateStaticVB(CRenderVertexBuffer** out, uint32_t count, uint32_t stride, uint32_t format, const void* data);
    // The same with the vertices written in place by `fill`; 0 with `out` null when it refuses.
    int CreateStaticVBInPlace(CRenderVertexBuffer** out, uint32_t count, uint32_t stride, uint32_t format,
                              const std::function<bool(void*)>& fill);
    int CreateIndexBuffer16(CRenderIndexBuffer** out, uint32_t count, const uint16_t* data);
    // A dynamic default-pool buffer; the caller registers its field when it keeps it.
    int CreateDynamicVB(CRenderVertexBuffer** out, uint32_t count, uint32_t stride, uint32_t format, const void* data);
    // Resizes a buffer of 12-byte positions, keeping the first min(old, new) of them.
    int ResizePositionVB(CRenderVertexBuffer** holder, uint32_t oldCount, uint32_t newCount);
    int FillDynamicVB(CRenderVertexBuffer* buffer, uint32_t bytes, const void* data);
    int LockDynamicVB(CRenderVertexBuffer* buffer, uint32_t bytes, const void* data);
    int DrawTriListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, uint32_t stride, uint32_t triangles,
                         uint32_t format);
    int DrawTriList(CRenderVertexBuffer* vb, uint32_t stride, uint32_t triangles, uint32_t format);
    int DrawLineListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, uint32_t stride, uint32_t lines,
                          uint32_t format);
    int DrawLineList(CRenderVertexBuffer* vb, uint32_t stride, uint32_t lines, uint32_t format);
    int DrawIndexedTriListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, CRenderIndexBuffer* ib,
                                uint32_t stride, uint32_t triangles, uint32_t vertices, uint32_t format);
    // The same with a vertex declaration in place of a flexible vertex format.
    int DrawIndexedTriListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, CRenderIndexBuffer* ib,
                                uint32_t stride, uint32_t triangles, uint32_t vertices,
                                Platform::CRenderVertexDecl* declaration);
    // Uses the index buffer the caller set.
    int DrawIndexedTriList(CRenderVertexBuffer* vb, uint32_t stride, uint32_t triangles, uint32_t vertices,
                           uint32_t format);
    int DrawIndexedLineListWorld(const TRenderMatrix& world, CRenderVertexBuffer* vb, CRenderIndexBuffer* ib,
                                 uint32_t stride, uint32_t lines, uint32_t vertices, uint32_t format);
    // Identity world, the stream with a 28-byte stride, the indices, no vertex format; no draw.
    int BindIndexedStream(CRenderVertexBuffer* vb, CRenderIndexBuffer* ib);
    int BindStream(const TRenderMatrix& world, CRenderVertexBuffer* vb, uint32_t stride, uint32_t format);

    // --- textures ---
    int CreateRenderTargetTexture(uint32_t width, uint32_t height, CRenderTexture** out);
    // Full mip chain generated from the image, A8R8G8B8, managed.
    int CreateTextureFromImage(const TImage& image, CRenderTexture** out);
    // One level, dynamic, default pool.
    int CreateDynamicTextureFromImage(const TImage& image, CRenderTexture** out);
    // Rewrites level 0 from an image no larger than it.
    int WriteImageToTexture(CRenderTexture* texture, const TImage& image);
    // Level 0 as top-down ARGB words; 1 when it cannot be read.
    int ReadTexturePixels(CRenderTexture* texture, std::vector<uint32_t>& pixels);
    // A texture in the file's own format and levels (DDS), else one A8R8G8B8 level; an
    // unreadable picture shows PINKY.dds.
    int CreateTextureFromMemory(const uint8_t* bytes, size_t size, CRenderTexture** out);
    // Any picture file as a full-chain A8R8G8B8 texture; PINKY.BMP when missing or unreadable;
    // 1 when no picture at all can be had. The size is the file's as stored.
    int LoadTextureFile(const char* path, CRenderTexture** out, uint32_t* width, uint32_t* height);
    // A BMP (with its mask) padded to powers of two; PINKY.BMP when it cannot be read.
    int LoadBmpImage(const char* path, uint32_t* width, uint32_t* height, CRenderTexture** out);
    // The pixels of any picture file; PINKY.BMP when missing or unreadable; 1 when neither.
    int DecodeImageFile(TImage& out, const char* path);
    int LoadDdsTexture(const char* path, CRenderTexture** out);
    // Encodes an image as DDS bytes in a format of TextureFormatTable with `mipLevels` levels
    // (0: the full chain); 1 for an unknown format index or an empty image.
    int EncodeImageAsDds(const TImage& image, int formatIndex, std::vector<uint8_t>& out, int mipLevels);
    // The same written to a loose file (folders made as needed); 1 when it cannot be written.
    int SaveImageAsDds(const char* path, const TImage& image, int formatIndex, int mipLevels);

    // --- state ---
    Platform::CRenderDevice* Render() const { return m_device.get(); }
    TDevice3DHooks& Hooks() { return m_hooks; }
    bool IsDeviceLost() const { return m_deviceLost; }
    bool IsFullScreen() const { return m_fullScreen; }
    bool InScene() const { return m_inScene; }
    bool HasStencil() const { return m_stencil; }
    int BackBufferWidth() const { return m_backBufferWidth; }
    int BackBufferHeight() const { return m_backBufferHeight; }
    uint32_t MaxPrimitiveCount() const { return m_maxPrimitiveCount; }
    uint32_t MaxIndexedCount() const { return m_maxIndexedCount; }
    float TextureMemoryMB() const { return m_textureMemoryMB; }
    Platform::EDepthFormat DepthFormatWindowed() const { return m_depthFormatWindowed; }
    Platform::EDepthFormat DepthFormatFullScreen() const { return m_depthFormatFullScreen; }
    int MaxMultisampleLevel() const { return m_maxMultisampleLevel; }
    int MultisampleType() const { return m_multisampleType; }
    float NearPlane() const { return m_nearPlane; }
    float FarPlane() const { return m_farPlane; }
    float FieldOfView() const { return m_fieldOfView; }
    // The developer tools may widen or narrow the view.
    void SetFieldOfView(float radians) { m_fieldOfView = radians; }
    // The developer tools may bring the clipping planes in (the model viewer's close camera) and
    // put them back; the projection follows when there is a device.
    int SetClipPlanes(float nearPlane, float farPlane);
    uint32_t ClearColor() const { return m_clearColor; }
    size_t RegisteredResources(int list) const { return m_lists[list].size(); }
    // Vertex and index buffers the device made so far (0 without a device).
    uint64_t BuffersMade() const { return m_device ? m_device->BuffersMade() : 0; }
    // The graphic world's drawing is tallied between these two calls: the buffers made while it
    // draws (a steady frame of the world makes none; the input script's `buffers` reads them).
    void BeginWorldDraw() { m_worldDrawStart = BuffersMade(); }
    void EndWorldDraw() { m_worldBuffersMade += BuffersMade() - m_worldDrawStart; }
    uint64_t WorldBuffersMade() const { return m_worldBuffersMade; }

private:
    struct TResourceSlot
    {
        void* field;
        void (*release)(void* field);
    };

    int ApplyPresentation(bool fullScreen);
    int ApplyDefaultStates();
    void ReadFullViewport();
    // Reads a picture file's bytes, or PINKY's when it is missing; false when neither exists.
    bool ReadPictureOrPinky(const char* path, const char* pinky, std::vector<uint8_t>& bytes);
    // Decodes a picture file: PINKY.BMP when it is missing, the loose PINKY.BMP when it cannot
    // be decoded; 1 when no picture can be had (a fatal report when the placeholder is broken).
    int DecodePictureOrPinky(const char* path, TDecodedImage& picture);
    // An A8R8G8B8 texture whose level 0 gets the pixels, sent whole; a dynamic one takes them
    // through a discarding lock, so that its level stays in memory for the writes to come.
    int CreateArgbTexture(uint32_t width, uint32_t height, int levels, uint32_t usage, Platform::EPool pool,
                          const uint32_t* pixels, CRenderTexture** out);
    int CreateFullChainTexture(uint32_t width, uint32_t height, const std::vector<uint32_t>& pixels,
                               CRenderTexture** out);
    int DrawList(const TRenderMatrix* world, CRenderVertexBuffer* vb, uint32_t stride, Platform::EPrimitive type,
                 uint32_t count, uint32_t format);
    int DrawIndexedList(const TRenderMatrix* world, CRenderVertexBuffer* vb, CRenderIndexBuffer* ib, uint32_t stride,
                        Platform::EPrimitive type, uint32_t count, uint32_t vertices, uint32_t format,
                        Platform::CRenderVertexDecl* declaration = nullptr);

    TDevice3DSettings m_settings;
    TDevice3DHooks m_hooks;
    std::unique_ptr<Platform::CRenderAdapter> m_adapter;
    std::unique_ptr<Platform::CRenderDevice> m_device;
    Platform::TRenderCaps m_caps;
    void* m_window = nullptr;
    bool m_fullScreen = false;
    bool m_inScene = false;
    int m_backBufferWidth = 0, m_backBufferHeight = 0;
    Platform::EDepthFormat m_depthFormatWindowed = Platform::EDepthFormat::None;
    Platform::EDepthFormat m_depthFormatFullScreen = Platform::EDepthFormat::None;
    uint32_t m_maxPrimitiveCount = 0, m_maxIndexedCount = 0;
    float m_textureMemoryMB = 0.0f;
    std::vector<TResourceSlot> m_lists[3];
    bool m_stencil = false;
    float m_nearPlane = 200.0f, m_farPlane = 2000000.0f;
    float m_fieldOfView = 0.785398f;
    Platform::TRenderViewport m_fullViewport, m_currentViewport;
    CRenderTexture* m_savedTarget = nullptr;
    bool m_renderingToTexture = false;
    TRenderMatrix m_savedProjection = TRenderMatrix::Identity(), m_savedView = TRenderMatrix::Identity();
    uint32_t m_clearColor = 0xFF080B0A;
    int m_maxMultisampleLevel = 0;
    int m_multisampleType = 0;
    bool m_deviceLost = false;
    uint64_t m_worldDrawStart = 0;
    uint64_t m_worldBuffersMade = 0;
};

// The program's one device, set by the start-up.
extern CDevice3D* g_pDevice3D;

// The drawing device: one OpenGL 3.3 core context on the game window, presented through an
// off-screen back buffer (multisampled when asked, with the chosen depth format). It keeps
// render, sampler and texture-stage states, transforms, one light and a material, and draws
// them through built-in shader programs (fixed-function drawing). Resources are reference
// counted; those of the default pool must all be released before Reset, as the device refuses
// otherwise. The device is lost when the window is minimised or hidden, when its presentation
// changes behind its back, or on ForceDeviceLost (tests); Present then reports it and the owner
// resets. Every call answers an ERenderResult; nothing throws. Main thread only.
#pragma once

#include "Platform/RenderTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Platform
{
class CRenderDevice;
class CFixedFunctionPrograms;

// Base of every device object: reference counted; Release deletes it at zero. An object that
// outlives its device keeps working as plain memory and draws nothing.
class CRenderResource
{
public:
    CRenderResource(const CRenderResource&) = delete;
    CRenderResource& operator=(const CRenderResource&) = delete;

    void AddRef() { ++m_refs; }
    // Drops one reference; deletes the object at zero. Returns the references left.
    int Release();
    EPool Pool() const { return m_pool; }

protected:
    CRenderResource(CRenderDevice* device, EPool pool);
    virtual ~CRenderResource();
    // Deletes the GL objects (while the context is current).
    virtual void DestroyGpuObjects() = 0;
    // Reads into memory what lives only on the GPU, before the device goes.
    virtual void KeepInMemory() {}
    CRenderDevice* m_device;

private:
    friend class CRenderDevice;
    EPool m_pool;
    int m_refs = 1;
};

// A vertex or 16-bit index buffer. A lock hands out the buffer's bytes in memory; the unlock
// sends the locked range to the GPU (nothing for a read-only lock). A vertex buffer keeps its
// bytes (given, or zeros) on the GPU alone until it is first locked, when they are read back; a
// Write sends bytes to the GPU without bringing the rest into memory.
class CRenderBuffer : public CRenderResource
{
public:
    // Locks `size` bytes from `offset` (size 0: to the end).
    ERenderResult Lock(uint32_t offset, uint32_t size, uint32_t flags, void** data);
    ERenderResult Unlock();
    // Sends `size` bytes at `offset` as a lock and unlock of that range would, without reading
    // the buffer back into memory when its bytes live on the GPU alone.
    ERenderResult Write(uint32_t offset, uint32_t size, const void* data);
    uint32_t Size() const { return m_size; }
    uint32_t Usage() const { return m_usage; }
    uint32_t GlName() const { return m_gl; }

protected:
    // The buffer holds `initial`'s `size` bytes, or zeros without them; with `keepBytes` its
    // bytes stay in memory from the start (Bytes), else they live on the GPU alone.
    CRenderBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t usage, const void* initial,
                  bool keepBytes);
    // A buffer whose bytes are still to be written (FillInPlace).
    CRenderBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t usage);
    ~CRenderBuffer() override;
    void DestroyGpuObjects() override;
    void KeepInMemory() override;

private:
    friend class CRenderDevice;
    const uint8_t* Bytes() const { return m_bytes.data(); }
    // Maps the GPU's store and has `fill` write it whole; `filled` is false when it refuses or the
    // store was lost while mapped. OutOfMemory when the store cannot be mapped at all.
    ERenderResult FillInPlace(const std::function<bool(void*)>& fill, bool& filled);
    // Makes the bytes in memory from the GPU's (zeros when the GPU side is gone).
    void FetchBytes();

    std::vector<uint8_t> m_bytes; // empty while the bytes live on the GPU alone
    uint32_t m_size;
    uint32_t m_usage;
    uint32_t m_gl = 0;
    bool m_locked = false;
    bool m_lockReadOnly = false;
    bool m_lockDiscard = false;
    uint32_t m_lockOffset = 0, m_lockSize = 0;
};

class CRenderVertexBuffer : public CRenderBuffer
{
public:
    uint32_t Format() const { return m_format; }

private:
    friend class CRenderDevice;
    CRenderVertexBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t usage, uint32_t format,
                        const void* initial);
    CRenderVertexBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t format);
    uint32_t m_format;
};

class CRenderIndexBuffer : public CRenderBuffer
{
private:
    friend class CRenderDevice;
    CRenderIndexBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t usage, const void* initial);
};

struct TLockedRect
{
    void* bits = nullptr;
    size_t pitch = 0;
};

// A 2D texture with its mip levels. A level of a managed or dynamic texture is locked in memory:
// its first lock reads it back from the GPU, and it stays in memory from then on. Render
// targets live on the GPU only and cannot be locked.
class CRenderTexture : public CRenderResource
{
public:
    uint32_t Width(int level = 0) const;
    uint32_t Height(int level = 0) const;
    int Levels() const { return m_levelCount; }
    ETextureFormat Format() const { return m_format; }
    uint32_t Usage() const { return m_usage; }

    ERenderResult LockRect(int level, uint32_t flags, TLockedRect& out);
    // Sends the level to the GPU; level 0 of an automatically mipmapped texture regenerates the chain.
    ERenderResult UnlockRect(int level);
    // Sends a whole level (`size` bytes in the texture's format, rows packed) to the GPU as
    // UnlockRect would, without a lock; refused while a level is locked or for another size.
    ERenderResult WriteLevel(int level, const void* texels, size_t size);
    // Reads a level back from the GPU as top-down ARGB words.
    ERenderResult ReadLevel(int level, std::vector<uint32_t>& argb);

private:
    friend class CRenderDevice;
    CRenderTexture(CRenderDevice* device, EPool pool, uint32_t width, uint32_t height, int levels, uint32_t usage,
                   ETextureFormat format, const void* const* initial);
    ~CRenderTexture() override;
    void DestroyGpuObjects() override;
    void KeepInMemory() override;
    size_t LevelSize(int level) const;
    // Sends a level's bytes in the texture's format to the GPU.
    void UploadLevel(int level, const uint8_t* bytes, size_t size);
    // Makes a level in memory from the GPU's (zeros when the GPU side is gone).
    void FetchLevel(int level);
    uint32_t RenderTargetFbo(bool withDepth);

    uint32_t m_width, m_height;
    uint32_t m_usage;
    ETextureFormat m_format;
    int m_levelCount = 0;                       // 0 for render targets
    std::vector<std::vector<uint8_t>> m_levels; // each empty until made in memory
    int m_lockedLevel = -1;
    bool m_lockReadOnly = false;
    uint32_t m_gl = 0;
    uint32_t m_fbo = 0;
    uint32_t m_depth = 0; // renderbuffer while rendering into it with depth
};

// A vertex layout for vertex buffers that no flexible format describes.
class CRenderVertexDecl : public CRenderResource
{
public:
    const std::vector<TVertexElement>& Elements() const { return m_elements; }

private:
    friend class CRenderDevice;
    CRenderVertexDecl(CRenderDevice* device, std::vector<TVertexElement> elements);
    void DestroyGpuObjects() override {}
    std::vector<TVertexElement> m_elements;
};

// A shader program of our own, written in GLSL 3.30. Its vertex stage must end with
// `gl_Position = FinishPosition(clip);` where clip is the position after row-vector
// world x view x projection (depth 0..1): the device supplies FinishPosition, which fits it to
// the render target. Vertex inputs use the slots of VertexAttributeSlot.
class CRenderProgram : public CRenderResource
{
public:
    // Sets uniforms by name; a name the program lacks is ignored (answered with false).
    bool SetFloats(const char* name, const float* values, int count);
    // Sets a single float uniform.
    bool SetFloat(const char* name, float value);
    bool SetMatrices(const char* name, const TRenderMatrix* matrices, int count);
    bool SetInt(const char* name, int value);

private:
    friend class CRenderDevice;
    CRenderProgram(CRenderDevice* device, uint32_t gl);
    ~CRenderProgram() override;
    void DestroyGpuObjects() override;
    int Location(const char* name);
    uint32_t m_gl;
    std::map<std::string, int> m_locations;
};

class CRenderAdapter;

class CRenderDevice
{
public:
    ~CRenderDevice();
    CRenderDevice(const CRenderDevice&) = delete;
    CRenderDevice& operator=(const CRenderDevice&) = delete;

    // --- presentation ---
    // Rebuilds the back buffer and the window mode, and returns every state to its default.
    // Refused (InvalidCall) while default-pool resources are alive or the presentation cannot
    // be applied; DeviceLost while the window is minimised or hidden.
    ERenderResult Reset(const TPresentParams& params);
    const TPresentParams& Params() const { return m_params; }
    // Shows the back buffer; DeviceLost when the device is (or just became) lost.
    ERenderResult Present();
    ECooperativeLevel TestCooperativeLevel();
    bool IsLost() const { return m_lost; }
    // Test hook: the next Present reports the device lost, as a presentation change would.
    void ForceDeviceLost() { m_forcedLoss = true; }
    // While on, nothing is drawn into the back buffer and Present shows nothing: a frame no one
    // will see (a headless run's frame that is not pictured) costs no drawing. Render-target
    // textures are still drawn, since later frames may show them.
    void SetBackBufferUnseen(bool unseen) { m_backBufferUnseen = unseen; }
    // Whether a Present has shown a frame since the device was made (or last reset).
    bool HasPresented() const { return m_havePresented; }
    // Reads the frame shown by the last Present as top-down ARGB rows; false before any.
    bool ReadLastPresentedFrame(uint32_t& width, uint32_t& height, std::vector<uint32_t>& argb);
    // Reads the current render target (back buffer or texture) as top-down ARGB rows.
    ERenderResult ReadRenderTarget(uint32_t& width, uint32_t& height, std::vector<uint32_t>& argb);
    int LiveDefaultPoolResources() const { return m_defaultPoolAlive; }

    // --- frame ---
    ERenderResult BeginScene();
    ERenderResult EndScene();
    // Clears the viewport's rectangle of the current target.
    ERenderResult Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil);
    ERenderResult SetViewport(const TRenderViewport& viewport);
    TRenderViewport GetViewport() const { return m_viewport; }
    // Draws into level 0 of a render-target texture (null: the back buffer). The viewport
    // becomes the whole target. With depth, a depth buffer of the target's size is attached.
    ERenderResult SetRenderTarget(CRenderTexture* texture, bool withDepth);
    CRenderTexture* GetRenderTarget() const { return m_target; }

    // --- states ---
    ERenderResult SetRenderState(ERenderState state, uint32_t value);
    ERenderResult SetRenderStateF(ERenderState state, float value);
    uint32_t GetRenderState(ERenderState state) const { return m_renderStates[static_cast<int>(state)]; }
    ERenderResult SetSamplerState(int sampler, ESamplerState state, uint32_t value);
    uint32_t GetSamplerState(int sampler, ESamplerState state) const;
    ERenderResult SetTextureStageState(int stage, ETexStageState state, uint32_t value);
    ERenderResult SetTransform(ETransform which, const TRenderMatrix& m);
    ERenderResult GetTransform(ETransform which, TRenderMatrix& m) const;
    ERenderResult SetLight(int index, const TRenderLight& light);
    ERenderResult LightEnable(int index, bool on);
    ERenderResult SetMaterial(const TRenderMaterial& material);
    ERenderResult SetTexture(int stage, CRenderTexture* texture);
    // A program of our own in place of the built-in drawing (null: built-in again).
    ERenderResult SetProgram(CRenderProgram* program);

    // --- resources ---
    // A buffer of `bytes` zeros, or of the bytes at `initial` when given.
    ERenderResult CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t format, EPool pool,
                                     CRenderVertexBuffer** out, const void* initial = nullptr);
    // A static buffer whose `bytes` bytes `fill` writes where the GPU keeps them (it may read
    // back what it wrote), as if they were given as `initial`: no copy is made in memory. When
    // `fill` answers false the buffer is dropped and `out` is null (the answer is still Ok, the
    // caller's reading having failed); OutOfMemory when the GPU's store cannot be mapped.
    ERenderResult CreateVertexBufferInPlace(uint32_t bytes, uint32_t format, EPool pool, CRenderVertexBuffer** out,
                                            const std::function<bool(void*)>& fill);
    ERenderResult CreateIndexBuffer(uint32_t bytes, uint32_t usage, EPool pool, CRenderIndexBuffer** out,
                                    const void* initial = nullptr);
    // levels 0 = a full chain. Render targets must be A8R8G8B8 or X8R8G8B8 in the default pool.
    // Every level starts as zeros, or as the bytes at `initial[level]` when given (one pointer a
    // level, each level whole in the texture's format, rows packed), as WriteLevel would send
    // them; neither a render target nor an automatically mipmapped texture takes them.
    ERenderResult CreateTexture(uint32_t width, uint32_t height, int levels, uint32_t usage, ETextureFormat format,
                                EPool pool, CRenderTexture** out, const void* const* initial = nullptr);
    ERenderResult CreateVertexDeclaration(const std::vector<TVertexElement>& elements, CRenderVertexDecl** out);
    // Compiles and links; on failure `errors` holds the compiler's text.
    ERenderResult CreateProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                CRenderProgram** out, std::string* errors);

    // --- drawing ---
    ERenderResult SetStreamSource(CRenderVertexBuffer* buffer, uint32_t offset, uint32_t stride);
    ERenderResult SetIndices(CRenderIndexBuffer* buffer);
    // Selects the flexible vertex format (and drops the declaration).
    ERenderResult SetVertexFormat(uint32_t format);
    ERenderResult SetVertexDeclaration(CRenderVertexDecl* decl);
    ERenderResult DrawPrimitive(EPrimitive type, uint32_t startVertex, uint32_t primitiveCount);
    // Indices are added to baseVertex; minIndex and vertexCount bound the vertices used.
    ERenderResult DrawIndexedPrimitive(EPrimitive type, int baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                       uint32_t startIndex, uint32_t primitiveCount);
    // Draws `instanceCount` instances of `primitiveCount` primitives each, from instance
    // `firstInstance` of stream 0: a declaration of per-instance elements only, read by a program
    // of our own that numbers each instance's vertices with gl_VertexID (0 up).
    ERenderResult DrawInstanced(EPrimitive type, uint32_t primitiveCount, uint32_t firstInstance,
                                uint32_t instanceCount);

    const TRenderCaps& Caps() const { return m_caps; }
    // Vertex and index buffers made so far, by every caller.
    uint64_t BuffersMade() const { return m_buffersMade; }
    // Built-in programs compiled so far (one per vertex layout and state combination used).
    size_t BuiltInProgramCount() const;

private:
    friend class CRenderAdapter;
    friend class CRenderResource;
    friend class CRenderBuffer;
    friend class CRenderTexture;
    CRenderDevice(CRenderAdapter* adapter, void* window, const TRenderCaps& caps);

    ERenderResult BuildBackBuffer(const TPresentParams& params);
    void DestroyBackBuffer();
    void ResetStates();
    void BindTargetFramebuffer();
    bool WindowUnusable() const;
    bool PresentationChanged() const;
    ERenderResult ApplyWindowMode(bool windowed);
    ERenderResult PrepareDraw(uint32_t firstVertexByte);
    // Whether draws and clears now land nowhere: the back buffer is the target of an unseen frame.
    bool DrawsUnseen() const { return m_backBufferUnseen && !m_target; }
    void ApplyFixedStates();
    void ApplySampler(int sampler);
    void Track(CRenderResource* r);
    void Untrack(CRenderResource* r);
    void MakeCurrent();

    CRenderAdapter* m_adapter;
    void* m_window;
    TRenderCaps m_caps;
    TPresentParams m_params;
    bool m_created = false;
    bool m_lost = false;
    bool m_forcedLoss = false;
    bool m_wasShown = false;
    bool m_inScene = false;
    int m_defaultPoolAlive = 0;
    uint64_t m_buffersMade = 0;
    std::unordered_set<CRenderResource*> m_resources;

    uint32_t m_backFbo = 0, m_backColor = 0, m_backDepth = 0;
    uint32_t m_resolveFbo = 0, m_resolveColor = 0;
    bool m_havePresented = false;
    bool m_backBufferUnseen = false;
    uint32_t m_vao = 0;
    std::array<uint32_t, 8> m_samplers{};

    std::array<uint32_t, static_cast<int>(ERenderState::Count)> m_renderStates{};
    std::array<std::array<uint32_t, static_cast<int>(ESamplerState::Count)>, 8> m_samplerStates{};
    std::array<uint32_t, static_cast<int>(ETexStageState::Count)> m_stage0{};
    std::array<TRenderMatrix, 3> m_transforms{};
    TRenderLight m_light;
    bool m_lightOn = false;
    TRenderMaterial m_material;
    std::array<CRenderTexture*, 8> m_textures{};
    TRenderViewport m_viewport;
    CRenderTexture* m_target = nullptr;
    bool m_targetDepth = false;

    CRenderVertexBuffer* m_stream = nullptr;
    uint32_t m_streamOffset = 0, m_streamStride = 0;
    CRenderIndexBuffer* m_indices = nullptr;
    uint32_t m_format = 0;
    CRenderVertexDecl* m_decl = nullptr;
    CRenderProgram* m_program = nullptr;
    std::unique_ptr<CFixedFunctionPrograms> m_builtIn;
};

// The GL context on a window, the probe of what it offers, and the factory of its one device
// (the adapter of the system's words). The window must have been made for OpenGL.
class CRenderAdapter
{
public:
    // Creates the context on an SDL window passed as an opaque pointer; null on failure, with
    // the reason in `error`.
    static std::unique_ptr<CRenderAdapter> Create(void* window, std::string* error);
    ~CRenderAdapter();
    CRenderAdapter(const CRenderAdapter&) = delete;
    CRenderAdapter& operator=(const CRenderAdapter&) = delete;

    const TRenderCaps& Caps() const { return m_caps; }
    // Test hook: probe results to use in place of the real ones (for format and sample choice).
    void OverrideCaps(const TRenderCaps& caps) { m_caps = caps; }
    // Creates the device with a first Reset; the adapter must outlive it.
    ERenderResult CreateDevice(const TPresentParams& params, std::unique_ptr<CRenderDevice>& out);
    void* Window() const { return m_window; }
    void* Context() const { return m_context; }

private:
    CRenderAdapter() = default;
    void Probe();
    void* m_window = nullptr;
    void* m_context = nullptr;
    TRenderCaps m_caps;
};
} // namespace Platform

/*
 * Carries out a device interface with render states, vertex formats, lockable resources and a
 * lost/reset cycle on an OpenGL 3.3 core context. The adapter makes the context, probes it and
 * hands out a device; resources register with that device, so either side can go first. Most state
 * setters only store values, which PrepareDraw turns into GL calls just before a draw. Drawing
 * lands in an off-screen back buffer or a texture, and Present copies the back buffer to the
 * window. Once Present reports a loss, it keeps doing so until Reset succeeds.
 */
#include "Platform/RenderDevice.h"

#include "Platform/FixedFunction.h"
#include "Platform/TextureBlocks.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace Platform
{
// ---------------------------------------------------------------------------------------------
// Plain values

const char* RenderResultName(ERenderResult result)
{
    switch (result)
    {
    case ERenderResult::Ok:
        return "ok";
    case ERenderResult::InvalidCall:
        return "invalid call";
    case ERenderResult::NotAvailable:
        return "not available";
    case ERenderResult::DeviceLost:
        return "device lost";
    case ERenderResult::DeviceNotReset:
        return "device not reset";
    case ERenderResult::OutOfMemory:
        return "out of memory";
    }
    return "unknown";
}

// Adds up the parts in the order PrepareDraw lays them out, so a change to either must be made to
// both. Position, diffuse colour and one texture set give 12 + 4 + 8 = 24 bytes. A transformed
// position wins over a plain one when both bits are set.
uint32_t VertexFormatStride(uint32_t format)
{
    uint32_t stride = 0;
    if (format & kVfXYZRHW)
        stride += 16;
    else if (format & kVfXYZ)
        stride += 12;
    if (format & kVfNormal)
        stride += 12;
    if (format & kVfDiffuse)
        stride += 4;
    if (format & kVfSpecular)
        stride += 4;
    // Each texture coordinate set counts as two floats.
    stride += ((format & kVfTexCountMask) >> kVfTexCountShift) * 8;
    return stride;
}

// The numbers are the attribute locations vertex shaders read from, so they cannot move without
// changing the shaders. Texture sets 0 to 7 take slots 3 to 10, which is why the second position
// and second colour sit at 11 and 13. PrepareDraw leaves out an element whose slot is -1.
int VertexAttributeSlot(EDeclUsage usage, int usageIndex)
{
    switch (usage)
    {
    case EDeclUsage::Position:
        return usageIndex == 0 ? 0 : usageIndex == 1 ? 11 : -1;
    case EDeclUsage::Normal:
        return usageIndex == 0 ? 1 : -1;
    case EDeclUsage::Color:
        return usageIndex == 0 ? 2 : usageIndex == 1 ? 13 : -1;
    case EDeclUsage::TexCoord:
        return usageIndex < 8 ? 3 + usageIndex : -1;
    case EDeclUsage::Tangent:
        return usageIndex == 0 ? 12 : -1;
    case EDeclUsage::BlendWeight:
        return usageIndex == 0 ? 14 : -1;
    case EDeclUsage::BlendIndices:
        return usageIndex == 0 ? 15 : -1;
    }
    return -1;
}

TRenderMatrix TRenderMatrix::Identity()
{
    TRenderMatrix m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// Element [i][j] is row i of this matrix times column j of `b`. The sum is built in a separate
// matrix, so the result may be assigned back to either operand.
TRenderMatrix TRenderMatrix::operator*(const TRenderMatrix& b) const
{
    TRenderMatrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

namespace
{
// Each stage has its own GL texture unit and its own sampler object.
constexpr int kStages = 8;
// The zeros a new buffer without bytes is sent, a block at a time.
constexpr uint32_t kZeroBlockBytes = 256 * 1024;
// GL 3.3 guarantees at least 16 vertex attributes, and VertexAttributeSlot hands out 0 to 15.
constexpr int kAttributeSlots = 16;

// Splits alpha, red, green and blue from the top byte down and stores them in the order GL wants:
// 0x80FF0000 becomes red 1, green 0, blue 0 and alpha 128/255, about 0.5.
void ColorToFloats(uint32_t argb, float out[4])
{
    out[0] = ((argb >> 16) & 255) / 255.0f;
    out[1] = ((argb >> 8) & 255) / 255.0f;
    out[2] = (argb & 255) / 255.0f;
    out[3] = (argb >> 24) / 255.0f;
}

// Float render states are kept as their bit pattern in the integer state array; memcpy gets the
// float back without breaking the aliasing rules.
float BitsToFloat(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

GLenum GlBlend(uint32_t blend)
{
    switch (blend)
    {
    case kBlendZero:
        return GL_ZERO;
    case kBlendSrcColor:
        return GL_SRC_COLOR;
    case kBlendInvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
        return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor:
        return GL_DST_COLOR;
    case kBlendInvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    // kBlendOne ends up here as well, together with values that have no case of their own.
    default:
        return GL_ONE;
    }
}

GLenum GlCompare(uint32_t cmp)
{
    switch (cmp)
    {
    case kCmpNever:
        return GL_NEVER;
    case kCmpLess:
        return GL_LESS;
    case kCmpEqual:
        return GL_EQUAL;
    case kCmpLessEqual:
        return GL_LEQUAL;
    case kCmpGreater:
        return GL_GREATER;
    case kCmpNotEqual:
        return GL_NOTEQUAL;
    case kCmpGreaterEqual:
        return GL_GEQUAL;
    // kCmpAlways and unknown values both let everything pass.
    default:
        return GL_ALWAYS;
    }
}

// GL format of a depth buffer; 0 for formats GL cannot give.
GLenum GlDepthFormat(EDepthFormat f)
{
    switch (f)
    {
    case EDepthFormat::D32:
        return GL_DEPTH_COMPONENT32;
    case EDepthFormat::D24X8:
        return GL_DEPTH_COMPONENT24;
    case EDepthFormat::D24S8:
        return GL_DEPTH24_STENCIL8;
    default:
        return 0;
    }
}

// Only D24S8 of these can reach a working device: GlDepthFormat gives 0 for the other two and
// Reset refuses them.
bool DepthFormatHasStencil(EDepthFormat f)
{
    return f == EDepthFormat::D24S8 || f == EDepthFormat::D24X4S4 || f == EDepthFormat::D15S1;
}

// A combined format has to be attached to the depth and stencil points together, or the stencil
// half would not be usable.
GLenum DepthAttachment(GLenum glFormat)
{
    return glFormat == GL_DEPTH24_STENCIL8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT;
}

// Meant for compressed formats only, since anything other than DXT1 and DXT3 comes out as DXT5.
// The RGBA form of DXT1 keeps its one-bit alpha.
GLenum GlCompressedFormat(ETextureFormat f)
{
    switch (f)
    {
    case ETextureFormat::DXT1:
        return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case ETextureFormat::DXT3:
        return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    default:
        return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

// Lists use fresh vertices for each primitive, strips share them: 10 triangles need 30 vertices as
// a list and 12 as a strip.
uint32_t PrimitiveVertices(EPrimitive type, uint32_t count)
{
    switch (type)
    {
    case EPrimitive::LineList:
        return count * 2;
    case EPrimitive::LineStrip:
        return count + 1;
    case EPrimitive::TriangleList:
        return count * 3;
    case EPrimitive::TriangleStrip:
        return count + 2;
    }
    return 0;
}

GLenum GlPrimitive(EPrimitive type)
{
    switch (type)
    {
    case EPrimitive::LineList:
        return GL_LINES;
    case EPrimitive::LineStrip:
        return GL_LINE_STRIP;
    case EPrimitive::TriangleList:
        return GL_TRIANGLES;
    case EPrimitive::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    }
    return GL_TRIANGLES;
}

// Reads whatever framebuffer is bound for reading, so the caller binds it first. Rows come out in
// storage order, which is top row first because every target here is drawn that way; no flip is
// needed.
void ReadBoundFramebuffer(uint32_t width, uint32_t height, std::vector<uint32_t>& argb)
{
    argb.assign(static_cast<size_t>(width) * height, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_BGRA, GL_UNSIGNED_BYTE,
                 argb.data());
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Resources

CRenderResource::CRenderResource(CRenderDevice* device, EPool pool) : m_device(device), m_pool(pool)
{
    // The device keeps a plain pointer and takes no reference. Track reads m_pool, which the
    // initialiser list has already set.
    m_device->Track(this);
}

CRenderResource::~CRenderResource()
{
    // A null device means the device was destroyed first and has already let go of this object.
    if (m_device)
        m_device->Untrack(this);
}

int CRenderResource::Release()
{
    int left = --m_refs;
    // The count is copied before the delete, because no member may be touched afterwards.
    if (left == 0)
        delete this;
    return left;
}

// The GPU store is always made; m_bytes is an optional copy of it in memory. An empty m_bytes
// means that the GPU has the only copy, and Lock, Write and KeepInMemory all test for that.
CRenderBuffer::CRenderBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t usage, const void* initial,
                             bool keepBytes)
    : CRenderResource(device, pool), m_size(size), m_usage(usage)
{
    if (keepBytes)
    {
        if (initial)
            m_bytes.assign(static_cast<const uint8_t*>(initial), static_cast<const uint8_t*>(initial) + size);
        else
            m_bytes.resize(size);
    }
    glGenBuffers(1, &m_gl);
    // The copy targets are used for uploads because binding the element array target would change
    // the vertex array object that draws depend on.
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_gl);
    const GLenum hint = (usage & kUsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (initial || keepBytes)
    {
        // With a copy kept, the data comes from it, and resize has already zeroed it when no bytes
        // were given. Without a copy, the caller's bytes go straight to the GPU.
        glBufferData(GL_COPY_WRITE_BUFFER, size, m_bytes.empty() ? initial : m_bytes.data(), hint);
        return;
    }
    // A new store's bytes are undefined: its zeros are sent a block at a time, so no copy of the
    // whole buffer is made in memory.
    glBufferData(GL_COPY_WRITE_BUFFER, size, nullptr, hint);
    // The block is made once and shared by all buffers. A 600 KiB buffer is cleared in pieces of
    // 256, 256 and 88 KiB.
    static const std::vector<uint8_t> zeros(kZeroBlockBytes);
    for (uint32_t offset = 0; offset < size; offset += kZeroBlockBytes)
        glBufferSubData(GL_COPY_WRITE_BUFFER, offset, std::min<uint32_t>(kZeroBlockBytes, size - offset), zeros.data());
}

// Makes the store without setting its contents. It is meant to be followed by FillInPlace, and
// bytes which the fill leaves out stay undefined.
CRenderBuffer::CRenderBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t usage)
    : CRenderResource(device, pool), m_size(size), m_usage(usage)
{
    glGenBuffers(1, &m_gl);
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_gl);
    glBufferData(GL_COPY_WRITE_BUFFER, size, nullptr, (usage & kUsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
}

// Lets the caller write straight into the mapped GPU store. `filled` is separate from the result:
// a fill that declines, or a store GL reports as damaged on unmapping, gives Ok with `filled`
// false.
ERenderResult CRenderBuffer::FillInPlace(const std::function<bool(void*)>& fill, bool& filled)
{
    filled = false;
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_gl);
    void* store = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, m_size, GL_MAP_READ_BIT | GL_MAP_WRITE_BIT);
    if (!store)
        return ERenderResult::OutOfMemory;
    const bool wrote = fill(store);
    // The callback may have bound another buffer to this target, for instance by creating one, so
    // the binding is set again before unmapping.
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_gl);
    // The unmap stands first in the condition so that it happens even when the callback returned
    // false.
    filled = glUnmapBuffer(GL_COPY_WRITE_BUFFER) == GL_TRUE && wrote;
    return ERenderResult::Ok;
}

// The GL-backed kinds delete their GL objects while their device still lives.
CRenderBuffer::~CRenderBuffer()
{
    if (m_device)
        DestroyGpuObjects();
}

void CRenderBuffer::DestroyGpuObjects()
{
    if (m_gl)
        glDeleteBuffers(1, &m_gl);
    // Clearing the name makes a second call harmless and tells the other methods that only memory
    // is left.
    m_gl = 0;
}

// The device's destructor calls this before the GL name goes, so a buffer that outlives its device
// can still be locked and read.
void CRenderBuffer::KeepInMemory()
{
    if (m_bytes.empty())
        FetchBytes();
}

void CRenderBuffer::FetchBytes()
{
    m_bytes.resize(m_size);
    // Without a GL store the bytes stay at the zeros from resize.
    if (!m_gl)
        return;
    glBindBuffer(GL_COPY_READ_BUFFER, m_gl);
    glGetBufferSubData(GL_COPY_READ_BUFFER, 0, static_cast<GLsizeiptr>(m_size), m_bytes.data());
}

// Hands out a pointer into the memory copy, never into the GPU store; the changes reach the GPU in
// Unlock. The first lock of a buffer without a copy reads the whole store back, which may wait for
// the GPU, and the copy is then kept for later locks.
ERenderResult CRenderBuffer::Lock(uint32_t offset, uint32_t size, uint32_t flags, void** data)
{
    // One lock at a time. Checking the offset first keeps m_size - offset from wrapping below zero
    // in the lines that follow.
    if (!data || m_locked || offset > m_size)
        return ERenderResult::InvalidCall;
    // A size of zero means up to the end: offset 40 in a buffer of 100 bytes locks 60.
    if (size == 0)
        size = m_size - offset;
    if (size > m_size - offset)
        return ERenderResult::InvalidCall;
    if (m_bytes.empty())
        FetchBytes();
    m_locked = true;
    m_lockReadOnly = (flags & kLockReadOnly) != 0;
    m_lockDiscard = (flags & kLockDiscard) != 0;
    // Unlock needs this range to send back only what was locked.
    m_lockOffset = offset;
    m_lockSize = size;
    *data = m_bytes.data() + offset;
    return ERenderResult::Ok;
}

ERenderResult CRenderBuffer::Write(uint32_t offset, uint32_t size, const void* data)
{
    if (!data || m_locked || offset > m_size || size > m_size - offset)
        return ERenderResult::InvalidCall;
    // Returning here matters because Lock would take a size of zero as the rest of the buffer.
    if (size == 0)
        return ERenderResult::Ok;
    // When a memory copy exists, the write goes through Lock and Unlock so that both copies stay
    // equal. Otherwise the bytes go to the GPU alone and no copy has to be fetched.
    if (!m_bytes.empty() || !m_gl)
    {
        void* target = nullptr;
        const ERenderResult locked = Lock(offset, size, 0, &target);
        if (locked != ERenderResult::Ok)
            return locked;
        std::memcpy(target, data, size);
        return Unlock();
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_gl);
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, data);
    return ERenderResult::Ok;
}

ERenderResult CRenderBuffer::Unlock()
{
    if (!m_locked)
        return ERenderResult::InvalidCall;
    m_locked = false;
    // A read-only lock has nothing to send, and a buffer whose device is gone lives in memory
    // only.
    if (m_lockReadOnly || !m_gl)
        return ERenderResult::Ok;
    glBindBuffer(GL_COPY_WRITE_BUFFER, m_gl);
    // The new store starts out undefined, so the discard case sends the whole copy and not just
    // the locked range.
    if (m_lockDiscard) // orphan the old storage so the GPU never waits on a buffer still in use
        glBufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_bytes.size()), m_bytes.data(),
                     (m_usage & kUsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    else
        glBufferSubData(GL_COPY_WRITE_BUFFER, m_lockOffset, m_lockSize, m_bytes.data() + m_lockOffset);
    return ERenderResult::Ok;
}

// Vertex bytes live on the GPU alone until something locks the buffer, which saves holding large
// meshes twice.
CRenderVertexBuffer::CRenderVertexBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t usage,
                                         uint32_t format, const void* initial)
    : CRenderBuffer(device, pool, size, usage, initial, false), m_format(format)
{
}

CRenderVertexBuffer::CRenderVertexBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t format)
    : CRenderBuffer(device, pool, size, 0), m_format(format)
{
}

// The indices stay in memory: every indexed draw checks them against its vertex buffer.
CRenderIndexBuffer::CRenderIndexBuffer(CRenderDevice* device, EPool pool, uint32_t size, uint32_t usage,
                                       const void* initial)
    : CRenderBuffer(device, pool, size, usage, initial, true)
{
}

// m_levels keeps one byte array per lockable level, empty while only the GPU has the level's data.
// When `initial` is given, it must hold a pointer for each level, each to as many bytes as
// LevelSize reports.
CRenderTexture::CRenderTexture(CRenderDevice* device, EPool pool, uint32_t width, uint32_t height, int levels,
                               uint32_t usage, ETextureFormat format, const void* const* initial)
    : CRenderResource(device, pool), m_width(width), m_height(height), m_usage(usage), m_format(format)
{
    // Automatic mipmaps need the whole chain on the GPU, even though just the top level is open to
    // the caller.
    const int glLevels = (usage & kUsageAutoGenMipmap) ? FullMipCount(width, height) : levels;
    glGenTextures(1, &m_gl);
    glBindTexture(GL_TEXTURE_2D, m_gl);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    // GL otherwise expects a chain down to 1 x 1 and treats a texture with fewer levels as
    // incomplete when a mipmap filter is used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, glLevels - 1);
    // This format's fourth byte has no meaning, so sampling is made to return full alpha whatever
    // the byte holds.
    if (format == ETextureFormat::X8R8G8B8)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_ONE);
    const bool gpuCompressed = IsCompressedFormat(format) && device->Caps().compressedTextures;
    const bool renderTarget = (usage & kUsageRenderTarget) != 0;
    // Render targets have no lockable levels, so LockRect refuses them at its range check.
    m_levelCount = renderTarget ? 0 : (usage & kUsageAutoGenMipmap) ? 1 : levels;
    m_levels.resize(static_cast<size_t>(m_levelCount));
    // Compressed levels the GPU cannot take are decoded into texels when sent, so their bytes
    // cannot be read back: they stay in memory from the start.
    const bool decodedHere = IsCompressedFormat(format) && !gpuCompressed;
    if (decodedHere)
        for (int level = 0; level < m_levelCount; ++level)
        {
            std::vector<uint8_t>& bytes = m_levels[static_cast<size_t>(level)];
            if (initial)
            {
                const auto* from = static_cast<const uint8_t*>(initial[level]);
                bytes.assign(from, from + LevelSize(level));
            }
            else
                bytes.resize(LevelSize(level));
        }
    // Without bytes given every level starts as zeros on the GPU. One zeroed block of the largest
    // level serves them all (the automatic mipmaps of a zero picture are zeros too); it comes
    // zeroed from the system, untouched until the GPU reads it.
    const size_t zeroBytes = gpuCompressed ? TextureLevelSize(format, width, height) : size_t{width} * height * 4;
    // The block stays null where it is not needed: render targets start undefined, decoded
    // textures are filled at the end, and given bytes are used directly.
    const std::unique_ptr<void, void (*)(void*)> zeros(
        renderTarget || decodedHere || initial ? nullptr : std::calloc(zeroBytes, 1), std::free);
    // The levels are packed without padding between rows, so the default alignment of four must
    // not apply.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int level = 0; level < glLevels; ++level)
    {
        const uint32_t w = MipSide(width, level), h = MipSide(height, level);
        // A null pointer makes GL set up the level without filling it.
        const void* texels = initial && !decodedHere ? initial[level] : zeros.get();
        if (gpuCompressed)
            glCompressedTexImage2D(GL_TEXTURE_2D, level, GlCompressedFormat(format), static_cast<GLsizei>(w),
                                   static_cast<GLsizei>(h), 0, static_cast<GLsizei>(TextureLevelSize(format, w, h)),
                                   texels);
        else
            glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0, GL_BGRA,
                         GL_UNSIGNED_BYTE, texels);
    }
    // This has to follow the loop above, since UploadLevel only replaces texels in levels that
    // already have storage.
    if (decodedHere)
        for (int level = 0; level < m_levelCount; ++level)
        {
            const std::vector<uint8_t>& bytes = m_levels[static_cast<size_t>(level)];
            UploadLevel(level, bytes.data(), bytes.size());
        }
}

CRenderTexture::~CRenderTexture()
{
    if (m_device)
        DestroyGpuObjects();
}

// Runs from the texture's destructor or earlier from the device's. All names are zeroed at the
// end, so the later call finds nothing to delete.
void CRenderTexture::DestroyGpuObjects()
{
    if (m_fbo)
        glDeleteFramebuffers(1, &m_fbo);
    if (m_depth)
        glDeleteRenderbuffers(1, &m_depth);
    if (m_gl)
        glDeleteTextures(1, &m_gl);
    m_fbo = m_depth = m_gl = 0;
}

uint32_t CRenderTexture::Width(int level) const
{
    return MipSide(m_width, level);
}

uint32_t CRenderTexture::Height(int level) const
{
    return MipSide(m_height, level);
}

// A render target has no levels to go through, so its picture is not kept when the device goes.
void CRenderTexture::KeepInMemory()
{
    for (int level = 0; level < m_levelCount; ++level)
        if (m_levels[static_cast<size_t>(level)].empty())
            FetchLevel(level);
}

size_t CRenderTexture::LevelSize(int level) const
{
    return TextureLevelSize(m_format, Width(level), Height(level));
}

// Brings one level back from the GPU in the texture's own format, and leaves zeros when there is
// no GL texture.
void CRenderTexture::FetchLevel(int level)
{
    std::vector<uint8_t>& bytes = m_levels[static_cast<size_t>(level)];
    bytes.resize(LevelSize(level));
    if (!m_gl)
        return;
    glBindTexture(GL_TEXTURE_2D, m_gl);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The compressed read is valid because levels that were decoded for the GPU are kept in memory
    // from the start and never come here.
    if (IsCompressedFormat(m_format))
        glGetCompressedTexImage(GL_TEXTURE_2D, level, bytes.data());
    else
        glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, bytes.data());
}

// Gives access to a whole level in memory, fetched on first use and kept afterwards. m_lockedLevel
// is -1 when nothing is locked, so one level of a texture can be locked at a time.
ERenderResult CRenderTexture::LockRect(int level, uint32_t flags, TLockedRect& out)
{
    if (level < 0 || level >= m_levelCount || m_lockedLevel >= 0)
        return ERenderResult::InvalidCall;
    if (m_levels[static_cast<size_t>(level)].empty())
        FetchLevel(level);
    m_lockedLevel = level;
    m_lockReadOnly = (flags & kLockReadOnly) != 0;
    out.bits = m_levels[static_cast<size_t>(level)].data();
    // Callers must step from row to row by this pitch; for compressed formats it is worked out
    // from the format as well as the width.
    out.pitch = TextureLevelPitch(m_format, Width(level));
    return ERenderResult::Ok;
}

ERenderResult CRenderTexture::UnlockRect(int level)
{
    if (level != m_lockedLevel)
        return ERenderResult::InvalidCall;
    m_lockedLevel = -1;
    // No sub-rectangle was recorded by LockRect, so the full level is sent again after a writable
    // lock.
    if (!m_lockReadOnly)
    {
        const std::vector<uint8_t>& bytes = m_levels[static_cast<size_t>(level)];
        UploadLevel(level, bytes.data(), bytes.size());
    }
    return ERenderResult::Ok;
}

// Replaces a full level without locking it, and the size must match the level exactly.
ERenderResult CRenderTexture::WriteLevel(int level, const void* texels, size_t size)
{
    if (level < 0 || level >= m_levelCount || m_lockedLevel >= 0 || !texels || size != LevelSize(level))
        return ERenderResult::InvalidCall;
    std::vector<uint8_t>& kept = m_levels[static_cast<size_t>(level)];
    // A memory copy is updated only if one already exists; otherwise the level stays on the GPU
    // alone.
    if (!kept.empty())
        std::memcpy(kept.data(), texels, size);
    UploadLevel(level, static_cast<const uint8_t*>(texels), size);
    return ERenderResult::Ok;
}

// The one way texels reach an existing level, shared by the constructor, UnlockRect and
// WriteLevel. It picks between plain texels, compressed blocks and blocks decoded here, depending
// on the format and on what the GPU can take.
void CRenderTexture::UploadLevel(int level, const uint8_t* bytes, size_t size)
{
    if (!m_gl)
        return;
    const uint32_t w = Width(level), h = Height(level);
    glBindTexture(GL_TEXTURE_2D, m_gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!IsCompressedFormat(m_format))
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA,
                        GL_UNSIGNED_BYTE, bytes);
    else if (m_device && m_device->Caps().compressedTextures)
        glCompressedTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h),
                                  GlCompressedFormat(m_format), static_cast<GLsizei>(size), bytes);
    else // no compressed textures on this GPU: decode here and send plain texels
    {
        std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
        DecodeDxtLevel(m_format, w, h, bytes, size, argb.data());
        glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA,
                        GL_UNSIGNED_BYTE, argb.data());
    }
    // The smaller levels are derived from the top one, so they have to be rebuilt each time it
    // changes.
    if (level == 0 && (m_usage & kUsageAutoGenMipmap))
        glGenerateMipmap(GL_TEXTURE_2D);
}

// Reads from the GPU and not from the memory copy, and GL unpacks compressed levels on the way, so
// the result is ARGB words for every format.
ERenderResult CRenderTexture::ReadLevel(int level, std::vector<uint32_t>& argb)
{
    // A render target has a level count of zero here, yet its single GL level can be read.
    const int glLevels = (m_usage & kUsageRenderTarget) ? 1 : std::max(m_levelCount, 1);
    if (level < 0 || level >= glLevels || !m_gl)
        return ERenderResult::InvalidCall;
    argb.assign(static_cast<size_t>(Width(level)) * Height(level), 0);
    glBindTexture(GL_TEXTURE_2D, m_gl);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
    // The swizzle set in the constructor affects sampling only, so the alpha has to be filled in
    // by hand on a direct read.
    if (m_format == ETextureFormat::X8R8G8B8)
        for (uint32_t& p : argb)
            p |= 0xFF000000u;
    return ERenderResult::Ok;
}

// Makes the framebuffer on first use and leaves it bound, which is what BindTargetFramebuffer
// relies on.
uint32_t CRenderTexture::RenderTargetFbo(bool withDepth)
{
    if (!m_fbo)
    {
        glGenFramebuffers(1, &m_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_gl, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    // The depth buffer is made the first time it is asked for and kept, even if later passes do
    // without it.
    if (withDepth && !m_depth)
    {
        glGenRenderbuffers(1, &m_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(m_width),
                              static_cast<GLsizei>(m_height));
    }
    // Attached or detached on each call, because the same texture may be drawn to with depth in
    // one pass and without it in the next.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, withDepth ? m_depth : 0);
    return m_fbo;
}

// There is no GL object behind a declaration. Counting as managed means that it does not stand in
// the way of Reset.
CRenderVertexDecl::CRenderVertexDecl(CRenderDevice* device, std::vector<TVertexElement> elements)
    : CRenderResource(device, EPool::Managed), m_elements(std::move(elements))
{
}

// Takes over the GL program name, which is deleted together with this object.
CRenderProgram::CRenderProgram(CRenderDevice* device, uint32_t gl) : CRenderResource(device, EPool::Managed), m_gl(gl)
{
}

CRenderProgram::~CRenderProgram()
{
    if (m_device)
        DestroyGpuObjects();
}

void CRenderProgram::DestroyGpuObjects()
{
    if (m_gl)
        glDeleteProgram(m_gl);
    m_gl = 0;
}

// Misses are remembered as well: a uniform the shader lacks, or one the compiler removed as
// unused, is stored as -1 and the driver is asked once.
int CRenderProgram::Location(const char* name)
{
    auto found = m_locations.find(name);
    if (found != m_locations.end())
        return found->second;
    int location = m_gl ? glGetUniformLocation(m_gl, name) : -1;
    m_locations.emplace(name, location);
    return location;
}

// The count is in floats but the upload is in vectors of four, rounded up. Six floats become (6 +
// 3) / 4 = 2 vectors, so `values` must then have eight readable floats.
bool CRenderProgram::SetFloats(const char* name, const float* values, int count)
{
    int location = Location(name);
    if (location < 0)
        return false;
    // glUniform calls write to the current program, so this one must be made current first. Draws
    // choose their program again in PrepareDraw.
    glUseProgram(m_gl);
    glUniform4fv(location, (count + 3) / 4, values);
    return true;
}

bool CRenderProgram::SetFloat(const char* name, float value)
{
    int location = Location(name);
    if (location < 0)
        return false;
    glUseProgram(m_gl);
    glUniform1f(location, value);
    return true;
}

// The matrices must lie one after another in memory. They go out untransposed, so a row here
// arrives as a column in the shader, and a shader's matrix * vector equals a row vector times the
// matrix on this side.
bool CRenderProgram::SetMatrices(const char* name, const TRenderMatrix* matrices, int count)
{
    int location = Location(name);
    if (location < 0)
        return false;
    glUseProgram(m_gl);
    glUniformMatrix4fv(location, count, GL_FALSE, &matrices[0].m[0][0]);
    return true;
}

bool CRenderProgram::SetInt(const char* name, int value)
{
    int location = Location(name);
    if (location < 0)
        return false;
    glUseProgram(m_gl);
    glUniform1i(location, value);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Adapter

std::unique_ptr<CRenderAdapter> CRenderAdapter::Create(void* window, std::string* error)
{
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(window);
    // SDL can make a GL context only for a window created with this flag, so a clear reason is
    // given before trying.
    if (!sdlWindow || !(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL))
    {
        if (error)
            *error = "the window was not made for OpenGL";
        return nullptr;
    }
    // SDL reads these attributes when the context is created, so setting them later would have no
    // effect on it.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    if (!context)
    {
        if (error)
            *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<CRenderAdapter> adapter(new CRenderAdapter());
    adapter->m_window = window;
    adapter->m_context = context;
    // Probe issues GL calls straight away and needs the context to be current.
    SDL_GL_MakeCurrent(sdlWindow, context);
    adapter->Probe();
    return adapter;
}

// Devices must be destroyed before their adapter, because their destructors still make this
// context current.
CRenderAdapter::~CRenderAdapter()
{
    if (m_context)
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
}

// Fills in the capabilities by trying things out on small 16 x 16 buffers, and leaves no objects
// behind.
void CRenderAdapter::Probe()
{
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    m_caps.maxSamples = maxSamples;
    // A fixed limit of 1048576 primitives, not something asked of GL.
    m_caps.maxPrimitiveCount = 1u << 20;
    m_caps.compressedTextures = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    // A depth format is usable when a frame buffer with it is complete.
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 16, 16);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    // Entry 0 is left out, and formats without a GL counterpart are passed over.
    for (int f = 1; f < static_cast<int>(EDepthFormat::Count); ++f)
    {
        GLenum glFormat = GlDepthFormat(static_cast<EDepthFormat>(f));
        if (!glFormat)
            continue;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, glFormat, 16, 16);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(glFormat), GL_RENDERBUFFER, depth);
        // The error check comes first so that a refused storage call already marks the format
        // unusable.
        m_caps.depthFormats[f] =
            glGetError() == GL_NO_ERROR && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Detached at the same point where it was attached, so each format is judged without
        // traces of the one before.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(glFormat), GL_RENDERBUFFER, 0);
        glDeleteRenderbuffers(1, &depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteRenderbuffers(1, &color);
    glDeleteFramebuffers(1, &fbo);
    // Free video memory where the driver tells it (values in KiB), else a modest estimate.
    GLint kib[4] = {0, 0, 0, 0};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info"))
        glGetIntegerv(0x9049, kib);
    else if (epoxy_has_gl_extension("GL_ATI_meminfo"))
        glGetIntegerv(0x87FC, kib);
    // The product is formed in 64 bits and capped to fit the 32-bit field: 8 GiB free is reported
    // as 4294967295 bytes. If neither extension gave a figure, 512 MiB is assumed.
    m_caps.textureMemoryBytes =
        kib[0] > 0 ? static_cast<uint32_t>(std::min<int64_t>(int64_t{kib[0]} * 1024, 0xFFFFFFFFll)) : 512u << 20;
    // Leftover errors are drained so that they do not show up in a later glGetError check.
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

// The first Reset does the real setup of the device. If it fails, the device is destroyed again
// and `out` stays as it was.
ERenderResult CRenderAdapter::CreateDevice(const TPresentParams& params, std::unique_ptr<CRenderDevice>& out)
{
    std::unique_ptr<CRenderDevice> device(new CRenderDevice(this, m_window, m_caps));
    ERenderResult r = device->Reset(params);
    if (!Succeeded(r))
        return r;
    device->m_created = true;
    out = std::move(device);
    return ERenderResult::Ok;
}

// ---------------------------------------------------------------------------------------------
// Device

CRenderDevice::CRenderDevice(CRenderAdapter* adapter, void* window, const TRenderCaps& caps)
    : m_adapter(adapter), m_window(window), m_caps(caps), m_builtIn(std::make_unique<CFixedFunctionPrograms>())
{
    MakeCurrent();
    // A core context cannot draw without a vertex array object; this single one serves every draw
    // and has its attributes set anew each time.
    glGenVertexArrays(1, &m_vao);
    glBindVertexArray(m_vao);
    glGenSamplers(kStages, m_samplers.data());
    // The samplers must exist by now, because resetting the states writes to them.
    ResetStates();
}

CRenderDevice::~CRenderDevice()
{
    // The deletions below act on the current context, which may be another one at this moment.
    MakeCurrent();
    // Objects still held elsewhere lose their GL side now and become plain memory.
    for (CRenderResource* r : m_resources)
    {
        // The bytes have to be fetched before the GL names are deleted. Clearing the device
        // pointer last keeps the object's own destructor from calling back into a device that no
        // longer exists.
        r->KeepInMemory();
        r->DestroyGpuObjects();
        r->m_device = nullptr;
    }
    m_resources.clear();
    // Released by hand, while the context is known to be current.
    m_builtIn.reset();
    DestroyBackBuffer();
    glDeleteSamplers(kStages, m_samplers.data());
    glDeleteVertexArrays(1, &m_vao);
}

void CRenderDevice::MakeCurrent()
{
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(m_window), static_cast<SDL_GLContext>(m_adapter->Context()));
}

void CRenderDevice::Track(CRenderResource* r)
{
    m_resources.insert(r);
    // Reset refuses to run while this count is above zero, so callers must release their
    // default-pool resources first.
    if (r->m_pool == EPool::Default)
        ++m_defaultPoolAlive;
}

// Runs from the base destructor, when the derived part of the object is already gone, so the
// pointer is only compared and not followed.
void CRenderDevice::Untrack(CRenderResource* r)
{
    m_resources.erase(r);
    if (r->m_pool == EPool::Default)
        --m_defaultPoolAlive;
    // A binding never outlives what it points at.
    for (CRenderTexture*& t : m_textures)
        if (t == r)
            t = nullptr;
    // More than clearing the pointer is needed: the deleted framebuffer may have been the bound
    // one, so drawing has to move back to the back buffer, together with its viewport.
    if (m_target == r)
        SetRenderTarget(nullptr, false);
    if (m_stream == r)
        m_stream = nullptr;
    if (m_indices == r)
        m_indices = nullptr;
    if (m_decl == r)
        m_decl = nullptr;
    if (m_program == r)
        m_program = nullptr;
}

size_t CRenderDevice::BuiltInProgramCount() const
{
    return m_builtIn->Count();
}

// A hidden window counts as unusable only if it was visible at the last Reset. That lets a program
// that starts with a hidden window keep rendering.
bool CRenderDevice::WindowUnusable() const
{
    Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(m_window));
    return (flags & SDL_WINDOW_MINIMIZED) || ((flags & SDL_WINDOW_HIDDEN) && m_wasShown);
}

bool CRenderDevice::PresentationChanged() const
{
    bool fullScreen = (SDL_GetWindowFlags(static_cast<SDL_Window*>(m_window)) & SDL_WINDOW_FULLSCREEN) != 0;
    // The two flags are opposites in the normal case, so equal values mean that the window has
    // left the mode it was set to.
    return fullScreen == m_params.windowed;
}

ERenderResult CRenderDevice::ApplyWindowMode(bool windowed)
{
    SDL_Window* window = static_cast<SDL_Window*>(m_window);
    // The desktop kind of full screen keeps the display's own resolution; Present scales the back
    // buffer to fit.
    if (SDL_SetWindowFullscreen(window, windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return ERenderResult::InvalidCall;
    bool fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    // The flags are read back because a call that reports success need not have changed the
    // window.
    return fullScreen == !windowed ? ERenderResult::Ok : ERenderResult::InvalidCall;
}

// Brings the device into a fresh state, both at creation and after a loss. The arguments are
// checked before anything is torn down, so a refused call leaves the old back buffer in place.
ERenderResult CRenderDevice::Reset(const TPresentParams& params)
{
    MakeCurrent();
    if (m_defaultPoolAlive > 0)
        return ERenderResult::InvalidCall;
    if (WindowUnusable())
        return ERenderResult::DeviceLost;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    // The size is limited by what a renderbuffer can hold, and the depth format must both have a
    // GL counterpart and have passed the adapter's probe.
    if (params.width <= 0 || params.height <= 0 || params.width > maxSize || params.height > maxSize ||
        !m_caps.IsSampleCountUsable(params.samples) || !GlDepthFormat(params.depthFormat) ||
        !m_caps.IsDepthFormatUsable(params.depthFormat))
        return ERenderResult::InvalidCall;
    ERenderResult r = ApplyWindowMode(params.windowed);
    if (!Succeeded(r))
        return r;
    SDL_GL_SetSwapInterval(params.verticalSync ? 1 : 0); // a driver without the choice keeps its own
    r = BuildBackBuffer(params);
    if (!Succeeded(r))
        return r;
    // Stored before ResetStates, which takes the size of the default viewport from it.
    m_params = params;
    // All bindings, transforms and states return to their defaults, so callers have to set them
    // again after each Reset.
    ResetStates();
    m_inScene = false;
    m_lost = false;
    m_forcedLoss = false;
    m_wasShown = !(SDL_GetWindowFlags(static_cast<SDL_Window*>(m_window)) & SDL_WINDOW_HIDDEN);
    return ERenderResult::Ok;
}

// Makes two framebuffers of the same size. The first is drawn to and may be multisampled; the
// second has single samples, so it can be read back, and keeps the last presented picture.
ERenderResult CRenderDevice::BuildBackBuffer(const TPresentParams& params)
{
    DestroyBackBuffer();
    const GLsizei w = params.width, h = params.height, samples = params.samples;
    const GLenum depthFormat = GlDepthFormat(params.depthFormat);
    glGenFramebuffers(1, &m_backFbo);
    glGenRenderbuffers(1, &m_backColor);
    glGenRenderbuffers(1, &m_backDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, m_backFbo);
    glBindRenderbuffer(GL_RENDERBUFFER, m_backColor);
    // A sample count of zero gives ordinary storage through the same call.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_backColor);
    glBindRenderbuffer(GL_RENDERBUFFER, m_backDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, DepthAttachment(depthFormat), GL_RENDERBUFFER, m_backDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenFramebuffers(1, &m_resolveFbo);
    glGenRenderbuffers(1, &m_resolveColor);
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFbo);
    glBindRenderbuffer(GL_RENDERBUFFER, m_resolveColor);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_resolveColor);
    complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // The new resolve buffer holds no presented picture yet.
    m_havePresented = false;
    m_target = nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, m_backFbo);
    if (!complete)
    {
        // The parts that were made are freed again, so a failure leaves no back buffer at all.
        DestroyBackBuffer();
        return ERenderResult::OutOfMemory;
    }
    return ERenderResult::Ok;
}

// GL ignores names that are zero, so this also works before anything was built or after only part
// of it was.
void CRenderDevice::DestroyBackBuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLuint fbos[2] = {m_backFbo, m_resolveFbo};
    GLuint rbs[3] = {m_backColor, m_backDepth, m_resolveColor};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(3, rbs);
    m_backFbo = m_resolveFbo = m_backColor = m_backDepth = m_resolveColor = 0;
}

// Writes the default of each stored state and then brings GL into line where a setting takes
// effect at once: samplers, framebuffer and viewport.
void CRenderDevice::ResetStates()
{
    auto rs = [this](ERenderState s, uint32_t v) { m_renderStates[static_cast<int>(s)] = v; };
    auto bits = [](float f)
    {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        return b;
    };
    // Zero means off for the switches, so blending, fog, alpha test and the like need no line of
    // their own.
    m_renderStates.fill(0);
    rs(ERenderState::SrcBlend, kBlendOne);
    rs(ERenderState::DestBlend, kBlendZero);
    rs(ERenderState::CullMode, kCullCCW);
    rs(ERenderState::ZEnable, 1);
    rs(ERenderState::ZWriteEnable, 1);
    rs(ERenderState::ZFunc, kCmpLessEqual);
    rs(ERenderState::AlphaFunc, kCmpAlways);
    rs(ERenderState::Lighting, 1);
    rs(ERenderState::ColorVertex, 1);
    rs(ERenderState::DiffuseMaterialSource, kMaterialSourceColor1);
    rs(ERenderState::AmbientMaterialSource, kMaterialSourceMaterial);
    rs(ERenderState::EmissiveMaterialSource, kMaterialSourceMaterial);
    // Fog distances are floats stored as bits; a plain integer 1 would be read back as a number
    // close to zero.
    rs(ERenderState::FogEnd, bits(1.0f));
    rs(ERenderState::FogDensity, bits(1.0f));
    rs(ERenderState::MultisampleAntialias, 1);
    rs(ERenderState::TextureFactor, 0xFFFFFFFFu);
    rs(ERenderState::ColorWriteEnable, 0xF);
    for (int s = 0; s < kStages; ++s)
    {
        // The values must stand in the order of ESamplerState, which is used to index them.
        m_samplerStates[static_cast<size_t>(s)] = {kFilterPoint, kFilterPoint, kFilterNone, kAddressWrap, kAddressWrap};
        ApplySampler(s);
    }
    // The order is colour operation with its two arguments, then alpha operation with its two;
    // PrepareDraw reads them back by position.
    m_stage0 = {kTexOpModulate, kTexArgTexture, kTexArgCurrent, kTexOpSelectArg1, kTexArgTexture, kTexArgCurrent};
    m_transforms.fill(TRenderMatrix::Identity());
    m_light = TRenderLight{};
    m_lightOn = false;
    m_material = TRenderMaterial{};
    m_textures.fill(nullptr);
    m_stream = nullptr;
    m_streamOffset = m_streamStride = 0;
    m_indices = nullptr;
    m_format = 0;
    m_decl = nullptr;
    m_program = nullptr;
    m_target = nullptr;
    m_targetDepth = true;
    // The target is bound before the viewport is set, and the viewport is checked against that
    // target's size.
    BindTargetFramebuffer();
    SetViewport({0, 0, static_cast<uint32_t>(m_params.width), static_cast<uint32_t>(m_params.height), 0.0f, 1.0f});
}

void CRenderDevice::BindTargetFramebuffer()
{
    if (m_target)
        m_target->RenderTargetFbo(m_targetDepth);
    else
        glBindFramebuffer(GL_FRAMEBUFFER, m_backFbo);
}

// Shows the finished back buffer and is the place where a loss is noticed. Once m_lost is set,
// each call returns DeviceLost until Reset clears it.
ERenderResult CRenderDevice::Present()
{
    MakeCurrent();
    if (m_lost)
        return ERenderResult::DeviceLost;
    if (m_forcedLoss || WindowUnusable() || PresentationChanged())
    {
        m_lost = true;
        return ERenderResult::DeviceLost;
    }
    // Nothing is copied or swapped in this mode, so m_havePresented keeps its earlier value.
    if (m_backBufferUnseen)
        return ERenderResult::Ok;
    const GLint w = m_params.width, h = m_params.height;
    // The scissor test also clips framebuffer blits, so it has to be off.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_backFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
    // A multisampled source can be resolved only between rectangles of equal size, so scaling and
    // flipping are left to a second blit.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The back buffer keeps its rows top first; the window wants them bottom first.
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(m_window), &dw, &dh);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Swapping the two target heights turns the picture over: source row 0 lands at the top edge,
    // dh. The linear filter is used only if the sizes differ, which keeps an unscaled picture
    // exact.
    glBlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT, (dw == w && dh == h) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(m_window));
    m_havePresented = true;
    // The window's framebuffer is bound at this point; later draws expect the current target.
    BindTargetFramebuffer();
    return ERenderResult::Ok;
}

// NotReset tells the caller that Reset may be tried now, while Lost means waiting until the window
// is usable again.
ECooperativeLevel CRenderDevice::TestCooperativeLevel()
{
    if (!m_lost)
        return ECooperativeLevel::Ok;
    return WindowUnusable() ? ECooperativeLevel::Lost : ECooperativeLevel::NotReset;
}

// Works from the resolve buffer, so drawing done since the last Present does not appear in the
// result.
bool CRenderDevice::ReadLastPresentedFrame(uint32_t& width, uint32_t& height, std::vector<uint32_t>& argb)
{
    if (!m_havePresented)
        return false;
    MakeCurrent();
    width = static_cast<uint32_t>(m_params.width);
    height = static_cast<uint32_t>(m_params.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
    ReadBoundFramebuffer(width, height, argb);
    BindTargetFramebuffer();
    return true;
}

ERenderResult CRenderDevice::ReadRenderTarget(uint32_t& width, uint32_t& height, std::vector<uint32_t>& argb)
{
    MakeCurrent();
    // A texture target's framebuffer is already bound, since SetRenderTarget binds it and other
    // readers restore it.
    if (m_target)
    {
        width = m_target->Width();
        height = m_target->Height();
        ReadBoundFramebuffer(width, height, argb);
        return ERenderResult::Ok;
    }
    width = static_cast<uint32_t>(m_params.width);
    height = static_cast<uint32_t>(m_params.height);
    // A multisampled buffer is read through the resolve buffer (which then no longer holds the
    // last presented frame).
    if (m_params.samples > 0)
    {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_backFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFbo);
        glBlitFramebuffer(0, 0, static_cast<GLint>(width), static_cast<GLint>(height), 0, 0, static_cast<GLint>(width),
                          static_cast<GLint>(height), GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_resolveFbo);
        // The resolve buffer now holds an unpresented picture, so ReadLastPresentedFrame must
        // report that it has none.
        m_havePresented = false;
    }
    ReadBoundFramebuffer(width, height, argb);
    BindTargetFramebuffer();
    return ERenderResult::Ok;
}

// Begin and End only check that they alternate; the draw methods do not ask whether a scene is
// open.
ERenderResult CRenderDevice::BeginScene()
{
    if (m_inScene)
        return ERenderResult::InvalidCall;
    m_inScene = true;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::EndScene()
{
    if (!m_inScene)
        return ERenderResult::InvalidCall;
    m_inScene = false;
    // Hands the queued commands to the GPU without waiting for them to finish.
    glFlush();
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::Clear(uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    const bool hasDepth = m_target ? m_targetDepth : true;
    // The depth buffer of a texture target is made with stencil bits, so both come and go together
    // there.
    const bool hasStencil = m_target ? m_targetDepth : DepthFormatHasStencil(m_params.depthFormat);
    if (((flags & kClearDepth) && !hasDepth) || ((flags & kClearStencil) && !hasStencil))
        return ERenderResult::InvalidCall;
    // Standing after the argument check, this gives the same errors whether or not the drawing is
    // seen.
    if (DrawsUnseen())
        return ERenderResult::Ok;
    MakeCurrent();
    GLbitfield bits = 0;
    float c[4];
    ColorToFloats(argb, c);
    // GL clears obey the write masks, and the last draw may have left some of them closed. The
    // next draw sets its own colour and depth masks.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearColor(c[0], c[1], c[2], c[3]);
    glClearDepth(z);
    glClearStencil(static_cast<GLint>(stencil));
    if (flags & kClearTarget)
        bits |= GL_COLOR_BUFFER_BIT;
    if (flags & kClearDepth)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (flags & kClearStencil)
        bits |= GL_STENCIL_BUFFER_BIT;
    // The viewport does not limit glClear, so the scissor rectangle is used to keep the clear
    // inside it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(m_viewport.x), static_cast<GLint>(m_viewport.y),
              static_cast<GLsizei>(m_viewport.width), static_cast<GLsizei>(m_viewport.height));
    glClear(bits);
    // Switched off again because draws and blits would be clipped as well.
    glDisable(GL_SCISSOR_TEST);
    return ERenderResult::Ok;
}

// Refuses a rectangle that reaches outside the current target and then keeps the previous one. The
// y value goes to GL unflipped, as rows run from the top in every target.
ERenderResult CRenderDevice::SetViewport(const TRenderViewport& v)
{
    const uint32_t tw = m_target ? m_target->Width() : static_cast<uint32_t>(m_params.width);
    const uint32_t th = m_target ? m_target->Height() : static_cast<uint32_t>(m_params.height);
    // Comparing with the room left avoids an overflow in x + width: on a target 800 wide, x 700
    // leaves 100, so a width of 200 is refused. The negated depth test also refuses NaN.
    if (v.width == 0 || v.height == 0 || v.x > tw || v.y > th || v.width > tw - v.x || v.height > th - v.y ||
        !(v.minZ >= 0.0f && v.minZ <= v.maxZ && v.maxZ <= 1.0f))
        return ERenderResult::InvalidCall;
    m_viewport = v;
    glViewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
               static_cast<GLsizei>(v.height));
    glDepthRange(v.minZ, v.maxZ);
    return ERenderResult::Ok;
}

// A null texture selects the back buffer, which always has its depth buffer. No reference is
// taken; Untrack switches back to the back buffer if the texture is deleted.
ERenderResult CRenderDevice::SetRenderTarget(CRenderTexture* texture, bool withDepth)
{
    if (texture && (!(texture->Usage() & kUsageRenderTarget) || !texture->m_gl))
        return ERenderResult::InvalidCall;
    MakeCurrent();
    m_target = texture;
    m_targetDepth = texture ? withDepth : true;
    BindTargetFramebuffer();
    const uint32_t w = texture ? texture->Width() : static_cast<uint32_t>(m_params.width);
    const uint32_t h = texture ? texture->Height() : static_cast<uint32_t>(m_params.height);
    // A new target always starts with a viewport covering all of it, so a custom viewport has to
    // be set after this call.
    if (w && h)
        SetViewport({0, 0, w, h, 0.0f, 1.0f});
    return ERenderResult::Ok;
}

// Only stores the value; it reaches GL with the next draw.
ERenderResult CRenderDevice::SetRenderState(ERenderState state, uint32_t value)
{
    if (state >= ERenderState::Count)
        return ERenderResult::InvalidCall;
    m_renderStates[static_cast<int>(state)] = value;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::SetRenderStateF(ERenderState state, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    // Stored as raw bits, to be turned back by BitsToFloat.
    return SetRenderState(state, bits);
}

ERenderResult CRenderDevice::SetSamplerState(int sampler, ESamplerState state, uint32_t value)
{
    if (sampler < 0 || sampler >= kStages || state >= ESamplerState::Count)
        return ERenderResult::InvalidCall;
    m_samplerStates[static_cast<size_t>(sampler)][static_cast<size_t>(state)] = value;
    // Unlike render states, sampler settings go to GL immediately, because each stage has a
    // sampler object that keeps them.
    ApplySampler(sampler);
    return ERenderResult::Ok;
}

uint32_t CRenderDevice::GetSamplerState(int sampler, ESamplerState state) const
{
    if (sampler < 0 || sampler >= kStages || state >= ESamplerState::Count)
        return 0;
    return m_samplerStates[static_cast<size_t>(sampler)][static_cast<size_t>(state)];
}

// Sends all five settings of a stage. Filters other than linear count as point sampling, and
// address modes other than clamp and mirror count as repeat.
void CRenderDevice::ApplySampler(int sampler)
{
    const auto& s = m_samplerStates[static_cast<size_t>(sampler)];
    const GLuint gl = m_samplers[static_cast<size_t>(sampler)];
    const bool magLinear = s[static_cast<int>(ESamplerState::MagFilter)] == kFilterLinear;
    const bool minLinear = s[static_cast<int>(ESamplerState::MinFilter)] == kFilterLinear;
    const uint32_t mip = s[static_cast<int>(ESamplerState::MipFilter)];
    // GL names the minifying and the mipmap filter in one value, so the pair is combined here:
    // linear with point mipmaps becomes GL_LINEAR_MIPMAP_NEAREST. With no mipmap filter only the
    // top level is sampled.
    GLenum minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == kFilterPoint)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip == kFilterLinear)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(gl, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(gl, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    auto wrap = [](uint32_t a) -> GLint {
        return a == kAddressClamp ? GL_CLAMP_TO_EDGE : a == kAddressMirror ? GL_MIRRORED_REPEAT : GL_REPEAT;
    };
    glSamplerParameteri(gl, GL_TEXTURE_WRAP_S, wrap(s[static_cast<int>(ESamplerState::AddressU)]));
    glSamplerParameteri(gl, GL_TEXTURE_WRAP_T, wrap(s[static_cast<int>(ESamplerState::AddressV)]));
}

ERenderResult CRenderDevice::SetTextureStageState(int stage, ETexStageState state, uint32_t value)
{
    if (stage < 0 || stage >= kStages || state >= ETexStageState::Count)
        return ERenderResult::InvalidCall;
    // Built-in drawing uses one texture stage; later stages are accepted and have no effect.
    if (stage == 0)
        m_stage0[static_cast<size_t>(state)] = value;
    return ERenderResult::Ok;
}

// Transforms are used by the built-in programs alone. A program set with SetProgram has to receive
// its matrices through its own uniforms.
ERenderResult CRenderDevice::SetTransform(ETransform which, const TRenderMatrix& m)
{
    if (which >= ETransform::Count)
        return ERenderResult::InvalidCall;
    m_transforms[static_cast<size_t>(which)] = m;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::GetTransform(ETransform which, TRenderMatrix& m) const
{
    if (which >= ETransform::Count)
        return ERenderResult::InvalidCall;
    m = m_transforms[static_cast<size_t>(which)];
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::SetLight(int index, const TRenderLight& light)
{
    // The built-in programs work with a single light, so any other index is refused.
    if (index != 0)
        return ERenderResult::InvalidCall;
    m_light = light;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::LightEnable(int index, bool on)
{
    if (index != 0)
        return ERenderResult::InvalidCall;
    m_lightOn = on;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::SetMaterial(const TRenderMaterial& material)
{
    m_material = material;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::SetTexture(int stage, CRenderTexture* texture)
{
    if (stage < 0 || stage >= kStages)
        return ERenderResult::InvalidCall;
    // A plain pointer without a reference: the texture may be released while set, and Untrack then
    // clears the stage.
    m_textures[static_cast<size_t>(stage)] = texture;
    return ERenderResult::Ok;
}

// Null brings the built-in programs back.
ERenderResult CRenderDevice::SetProgram(CRenderProgram* program)
{
    m_program = program;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::CreateVertexBuffer(uint32_t bytes, uint32_t usage, uint32_t format, EPool pool,
                                                CRenderVertexBuffer** out, const void* initial)
{
    // Dynamic buffers are not allowed in the managed pool, and an empty buffer is refused.
    if (!out || bytes == 0 || (pool == EPool::Managed && (usage & kUsageDynamic)))
        return ERenderResult::InvalidCall;
    MakeCurrent();
    *out = new CRenderVertexBuffer(this, pool, bytes, usage, format, initial);
    ++m_buffersMade;
    return ERenderResult::Ok;
}

// Creates a buffer whose contents are produced directly in GPU memory, which avoids a second copy
// on the caller's side.
ERenderResult CRenderDevice::CreateVertexBufferInPlace(uint32_t bytes, uint32_t format, EPool pool,
                                                       CRenderVertexBuffer** out,
                                                       const std::function<bool(void*)>& fill)
{
    if (!out || bytes == 0 || !fill)
        return ERenderResult::InvalidCall;
    MakeCurrent();
    *out = new CRenderVertexBuffer(this, pool, bytes, format);
    bool filled = false;
    const ERenderResult result = (*out)->FillInPlace(fill, filled);
    // A callback that declines gives Ok with a null `*out`, so callers have to test the pointer as
    // well as the result.
    if (result != ERenderResult::Ok || !filled)
    {
        (*out)->Release();
        *out = nullptr;
        return result;
    }
    ++m_buffersMade;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::CreateIndexBuffer(uint32_t bytes, uint32_t usage, EPool pool, CRenderIndexBuffer** out,
                                               const void* initial)
{
    if (!out || bytes == 0 || (pool == EPool::Managed && (usage & kUsageDynamic)))
        return ERenderResult::InvalidCall;
    MakeCurrent();
    *out = new CRenderIndexBuffer(this, pool, bytes, usage, initial);
    ++m_buffersMade;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::CreateTexture(uint32_t width, uint32_t height, int levels, uint32_t usage,
                                           ETextureFormat format, EPool pool, CRenderTexture** out,
                                           const void* const* initial)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const uint32_t limit = static_cast<uint32_t>(maxSize);
    if (!out || width == 0 || height == 0 || width > limit || height > limit || levels < 0)
        return ERenderResult::InvalidCall;
    const bool target = (usage & kUsageRenderTarget) != 0;
    // Render targets must be uncompressed and in the default pool, dynamic textures also belong
    // there, and starting texels cannot be combined with a render target or automatic mipmaps.
    if ((target && (pool != EPool::Default || IsCompressedFormat(format))) ||
        ((usage & kUsageDynamic) && pool != EPool::Default) ||
        (initial && (usage & (kUsageRenderTarget | kUsageAutoGenMipmap))))
        return ERenderResult::InvalidCall;
    const int full = FullMipCount(width, height);
    // Zero asks for the full chain, and a larger number than the size allows is cut down to it.
    if (levels == 0 || levels > full)
        levels = full;
    // The caller sees the top level only; the constructor sets up the rest of the chain itself.
    if (usage & kUsageAutoGenMipmap)
        levels = 1;
    MakeCurrent();
    *out = new CRenderTexture(this, pool, width, height, levels, usage, format, initial);
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::CreateVertexDeclaration(const std::vector<TVertexElement>& elements,
                                                     CRenderVertexDecl** out)
{
    if (!out || elements.empty())
        return ERenderResult::InvalidCall;
    *out = new CRenderVertexDecl(this, elements);
    return ERenderResult::Ok;
}

// Builds a program from two sources. The fragment source gets its #version line here and so must
// not bring one, as GLSL accepts it only at the very start.
ERenderResult CRenderDevice::CreateProgram(const std::string& vertexSource, const std::string& fragmentSource,
                                           CRenderProgram** out, std::string* errors)
{
    if (!out)
        return ERenderResult::InvalidCall;
    MakeCurrent();
    GLuint gl = BuildGlProgram(kVertexPrelude + vertexSource, "#version 330 core\n" + fragmentSource, errors);
    if (!gl)
        return ERenderResult::InvalidCall;
    *out = new CRenderProgram(this, gl);
    return ERenderResult::Ok;
}

// The offset and stride are kept for PrepareDraw and for the bounds checks of the draws. A null
// buffer clears the stream and is accepted with any stride.
ERenderResult CRenderDevice::SetStreamSource(CRenderVertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    if (buffer && (stride == 0 || offset > buffer->Size()))
        return ERenderResult::InvalidCall;
    m_stream = buffer;
    m_streamOffset = offset;
    m_streamStride = stride;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::SetIndices(CRenderIndexBuffer* buffer)
{
    m_indices = buffer;
    return ERenderResult::Ok;
}

// A format and a declaration exclude each other, so setting one drops the other.
ERenderResult CRenderDevice::SetVertexFormat(uint32_t format)
{
    m_format = format;
    m_decl = nullptr;
    return ERenderResult::Ok;
}

ERenderResult CRenderDevice::SetVertexDeclaration(CRenderVertexDecl* decl)
{
    m_decl = decl;
    // Clearing the declaration with null leaves the format as it is, and PrepareDraw then works
    // from that format.
    if (decl)
        m_format = 0;
    return ERenderResult::Ok;
}

// Sends the stored values on every draw and keeps no record of what GL already has, so code that
// changes these GL states in between need not restore them.
void CRenderDevice::ApplyFixedStates()
{
    auto rs = [this](ERenderState s) { return m_renderStates[static_cast<int>(s)]; };
    if (rs(ERenderState::AlphaBlendEnable))
    {
        glEnable(GL_BLEND);
        glBlendFunc(GlBlend(rs(ERenderState::SrcBlend)), GlBlend(rs(ERenderState::DestBlend)));
    }
    else
        glDisable(GL_BLEND);
    // Rows run top first in every target, so a clockwise triangle on screen has a positive
    // area in GL's window coordinates: GL's counter-clockwise front is the screen's clockwise.
    const uint32_t cull = rs(ERenderState::CullMode);
    if (cull == kCullCCW || cull == kCullCW)
    {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        // Culling the screen's counter-clockwise triangles means removing GL's back faces here;
        // the other mode removes the front ones.
        glCullFace(cull == kCullCCW ? GL_BACK : GL_FRONT);
    }
    else
        glDisable(GL_CULL_FACE);
    // With the depth test disabled GL writes no depth either, whatever the mask below says.
    if (rs(ERenderState::ZEnable))
    {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GlCompare(rs(ERenderState::ZFunc)));
    }
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(rs(ERenderState::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    const uint32_t mask = rs(ERenderState::ColorWriteEnable);
    // The bits stand for red, green, blue and alpha from the lowest up, so 7 leaves the target's
    // alpha untouched.
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    if (rs(ERenderState::MultisampleAntialias))
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
}

// Puts everything a draw needs into GL: fixed states, vertex layout, textures, program and
// uniforms. firstVertexByte is where vertex 0, or the first instance, begins in the stream. The
// draw methods check their ranges before calling this, so no bounds are tested here.
ERenderResult CRenderDevice::PrepareDraw(uint32_t firstVertexByte)
{
    if (!m_stream || !m_stream->GlName() || (!m_format && !m_decl))
        return ERenderResult::InvalidCall;
    ApplyFixedStates();
    auto rs = [this](ERenderState s) { return m_renderStates[static_cast<int>(s)]; };
    // A pixel is 2 / width wide in clip coordinates, so 1 / width is half a pixel: 1/800 for a
    // viewport 800 wide. SetViewport refuses zero sizes, which keeps the divisions valid.
    const float clipFix[4] = {1.0f / static_cast<float>(m_viewport.width), 1.0f / static_cast<float>(m_viewport.height),
                              BitsToFloat(rs(ERenderState::DepthBias)), 0.0f};

    // Vertex inputs.
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_stream->GlName());
    // An array left on from an earlier layout would be read from a buffer that may be shorter or
    // deleted.
    for (int slot = 0; slot < kAttributeSlots; ++slot)
        glDisableVertexAttribArray(static_cast<GLuint>(slot));
    const GLsizei stride = static_cast<GLsizei>(m_streamStride);
    auto attribute = [&](int slot, GLint size, GLenum type, GLboolean normalised, uint32_t offset, GLuint divisor = 0)
    {
        glEnableVertexAttribArray(static_cast<GLuint>(slot));
        // GL remembers the buffer bound at this moment for the slot, so the stream has to be bound
        // beforehand. The last argument is a byte offset in the form of a pointer.
        glVertexAttribPointer(static_cast<GLuint>(slot), size, type, normalised, stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(firstVertexByte + offset)));
        // Set even when zero, because the vertex array object keeps the divisor from an earlier
        // instanced draw.
        glVertexAttribDivisor(static_cast<GLuint>(slot), divisor);
    };
    TFixedKey key;
    // A declaration wins over a format. Elements without a slot are left out, while the others may
    // stand at any offset inside the stride.
    if (m_decl)
    {
        for (const TVertexElement& e : m_decl->Elements())
        {
            const int slot = VertexAttributeSlot(e.usage, e.usageIndex);
            if (slot < 0)
                continue;
            switch (e.type)
            {
            case EDeclType::Float1:
            case EDeclType::Float2:
            case EDeclType::Float3:
            case EDeclType::Float4:
                // The four float types must stay consecutive in the enum: Float3 lies two after
                // Float1, so it gives 3 components.
                attribute(slot, static_cast<int>(e.type) - static_cast<int>(EDeclType::Float1) + 1, GL_FLOAT, GL_FALSE,
                          e.offset, e.perInstance);
                break;
            case EDeclType::Color:
                // GL_BGRA as the size reorders the bytes of an ARGB word, so the shader receives
                // red, green, blue and alpha between 0 and 1.
                attribute(slot, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, e.offset, e.perInstance);
                break;
            case EDeclType::UByte4:
                attribute(slot, 4, GL_UNSIGNED_BYTE, GL_FALSE, e.offset, e.perInstance);
                break;
            case EDeclType::UByte4N:
                attribute(slot, 4, GL_UNSIGNED_BYTE, GL_TRUE, e.offset, e.perInstance);
                break;
            case EDeclType::Short2:
                attribute(slot, 2, GL_SHORT, GL_FALSE, e.offset, e.perInstance);
                break;
            case EDeclType::UShort4N:
                attribute(slot, 4, GL_UNSIGNED_SHORT, GL_TRUE, e.offset, e.perInstance);
                break;
            case EDeclType::Half4:
                attribute(slot, 4, GL_HALF_FLOAT, GL_FALSE, e.offset, e.perInstance);
                break;
            }
            // Slots 1, 2 and 3 are the normal, first colour and first texture set; the built-in
            // program is chosen by which of them are there.
            key.hasNormal |= slot == 1;
            key.hasDiffuse |= slot == 2;
            key.hasTexCoord |= slot == 3;
        }
    }
    else
    {
        // Walks the parts in the same order as VertexFormatStride: with position, normal and one
        // texture set the offsets are 0, 12 and 24.
        uint32_t offset = 0;
        if (m_format & kVfXYZRHW)
        {
            attribute(0, 4, GL_FLOAT, GL_FALSE, offset);
            offset += 16;
            key.pretransformed = true;
        }
        else if (m_format & kVfXYZ)
        {
            attribute(0, 3, GL_FLOAT, GL_FALSE, offset);
            offset += 12;
        }
        if (m_format & kVfNormal)
        {
            attribute(1, 3, GL_FLOAT, GL_FALSE, offset);
            offset += 12;
            key.hasNormal = true;
        }
        if (m_format & kVfDiffuse)
        {
            attribute(2, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, offset);
            offset += 4;
            key.hasDiffuse = true;
        }
        // The second colour is stepped over without being given a slot, so that the texture sets
        // after it are found at the right place.
        if (m_format & kVfSpecular)
            offset += 4;
        const uint32_t sets = (m_format & kVfTexCountMask) >> kVfTexCountShift;
        for (uint32_t i = 0; i < sets && i < 8; ++i, offset += 8)
            attribute(3 + static_cast<int>(i), 2, GL_FLOAT, GL_FALSE, offset);
        key.hasTexCoord = sets > 0;
    }

    // Textures.
    for (int stage = 0; stage < kStages; ++stage)
    {
        CRenderTexture* t = m_textures[static_cast<size_t>(stage)];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
        // An empty stage is unbound, or it would keep the texture of an earlier draw.
        glBindTexture(GL_TEXTURE_2D, t ? t->m_gl : 0);
        // The sampler object takes precedence over filter and wrap settings stored in the texture
        // itself.
        glBindSampler(static_cast<GLuint>(stage), m_samplers[static_cast<size_t>(stage)]);
    }
    glActiveTexture(GL_TEXTURE0);

    // With the caller's own program the work ends here: matrices, material, light, fog and the
    // alpha test are left to that program, and only u_ClipFix is set if the program uses it.
    if (m_program)
    {
        glUseProgram(m_program->m_gl);
        const int location = m_program->Location("u_ClipFix");
        if (location >= 0)
            glUniform4fv(location, 1, clipFix);
        return ERenderResult::Ok;
    }

    // The built-in program for this layout and state.
    key.lighting = rs(ERenderState::Lighting) && !key.pretransformed;
    // These fields are filled only when lighting is on, so lighting states that cannot matter do
    // not change the key.
    if (key.lighting)
    {
        // 0 stands for no light, 1 for a directional one and 2 for any other type.
        key.lightType = !m_lightOn ? 0 : m_light.type == ELightType::Directional ? 1 : 2;
        // Colour from the vertices needs both the state and a vertex layout that has the colour;
        // otherwise the material supplies all three parts.
        const bool vertexColor = rs(ERenderState::ColorVertex) && key.hasDiffuse;
        key.diffuseFromVertex = vertexColor && rs(ERenderState::DiffuseMaterialSource) == kMaterialSourceColor1;
        key.ambientFromVertex = vertexColor && rs(ERenderState::AmbientMaterialSource) == kMaterialSourceColor1;
        key.emissiveFromVertex = vertexColor && rs(ERenderState::EmissiveMaterialSource) == kMaterialSourceColor1;
        key.normalize = rs(ERenderState::NormalizeNormals) != 0;
    }
    key.colorOp = m_stage0[0];
    key.colorArg1 = m_stage0[1];
    key.colorArg2 = m_stage0[2];
    key.alphaOp = m_stage0[3];
    key.alphaArg1 = m_stage0[4];
    key.alphaArg2 = m_stage0[5];
    // A disabled colour operation turns texturing off altogether, even with a texture set.
    key.textured = m_textures[0] != nullptr && key.colorOp != kTexOpDisable;
    // Vertices that come already transformed get no fog, just as they get no lighting.
    key.fogMode = (rs(ERenderState::FogEnable) && !key.pretransformed) ? rs(ERenderState::FogTableMode) : kFogNone;
    const uint32_t alphaFunc = rs(ERenderState::AlphaFunc);
    // A core context has no alpha test of its own, so the program has to do it. A test that always
    // passes or has an unknown comparison becomes 0, the same key as no test.
    key.alphaFunc = (rs(ERenderState::AlphaTestEnable) && alphaFunc != kCmpAlways && alphaFunc >= kCmpNever &&
                     alphaFunc <= kCmpAlways)
                        ? alphaFunc
                        : 0;
    const TFixedProgram* p = m_builtIn->Get(key);
    if (!p)
        return ERenderResult::InvalidCall;
    glUseProgram(p->gl);
    // World, view and projection are entries 0, 1 and 2, sent untransposed as in SetMatrices.
    glUniformMatrix4fv(p->world, 1, GL_FALSE, &m_transforms[0].m[0][0]);
    glUniformMatrix4fv(p->view, 1, GL_FALSE, &m_transforms[1].m[0][0]);
    glUniformMatrix4fv(p->proj, 1, GL_FALSE, &m_transforms[2].m[0][0]);
    glUniform4f(p->viewport, static_cast<float>(m_viewport.x), static_cast<float>(m_viewport.y),
                static_cast<float>(m_viewport.width), static_cast<float>(m_viewport.height));
    glUniform4fv(p->clipFix, 1, clipFix);
    auto color = [](int location, const TRenderColor& c) { glUniform4f(location, c.r, c.g, c.b, c.a); };
    color(p->matDiffuse, m_material.diffuse);
    color(p->matAmbient, m_material.ambient);
    color(p->matEmissive, m_material.emissive);
    float f[4];
    ColorToFloats(rs(ERenderState::Ambient), f);
    glUniform4fv(p->globalAmbient, 1, f);
    color(p->lightDiffuse, m_light.diffuse);
    color(p->lightAmbient, m_light.ambient);
    glUniform3fv(p->lightDir, 1, m_light.direction);
    glUniform3fv(p->lightPos, 1, m_light.position);
    glUniform4f(p->lightAtten, m_light.attenuation0, m_light.attenuation1, m_light.attenuation2, m_light.range);
    // The sampler uniform holds a unit number, and the built-in programs read stage 0.
    glUniform1i(p->texture, 0);
    ColorToFloats(rs(ERenderState::TextureFactor), f);
    glUniform4fv(p->factor, 1, f);
    // The fog start, end and density come back from their stored bits here.
    glUniform4f(p->fog, BitsToFloat(rs(ERenderState::FogStart)), BitsToFloat(rs(ERenderState::FogEnd)),
                BitsToFloat(rs(ERenderState::FogDensity)), 0.0f);
    ColorToFloats(rs(ERenderState::FogColor), f);
    glUniform3fv(p->fogColor, 1, f);
    // Only the low byte counts, and it is passed on in the range 0 to 255 without scaling.
    glUniform1f(p->alphaRef, static_cast<float>(rs(ERenderState::AlphaRef) & 255));
    return ERenderResult::Ok;
}

// Draws from the stream without indices, after checking that the last vertex lies inside the
// buffer.
ERenderResult CRenderDevice::DrawPrimitive(EPrimitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    if (!m_stream || m_streamStride == 0)
        return ERenderResult::InvalidCall;
    const uint64_t vertices = PrimitiveVertices(type, primitiveCount);
    // Computed in 64 bits so that large arguments cannot wrap past the check. Two listed triangles
    // from vertex 4 with a stride of 24 end at (4 + 6) * 24 = 240 bytes, plus the stream offset.
    const uint64_t end = m_streamOffset + (uint64_t{startVertex} + vertices) * m_streamStride;
    if (primitiveCount == 0 || end > m_stream->Size())
        return ERenderResult::InvalidCall;
    if (DrawsUnseen())
        return ERenderResult::Ok;
    MakeCurrent();
    ERenderResult r = PrepareDraw(m_streamOffset);
    if (!Succeeded(r))
        return r;
    // The stream offset is already in the attribute pointers, so only the start vertex is passed
    // on.
    glDrawArrays(GlPrimitive(type), static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
    return ERenderResult::Ok;
}

// The index range given by the caller is not relied on: the lowest and highest index are taken
// from the buffer's memory copy, which costs one pass over the indices per draw.
ERenderResult CRenderDevice::DrawIndexedPrimitive(EPrimitive type, int baseVertex, uint32_t minIndex,
                                                  uint32_t vertexCount, uint32_t startIndex, uint32_t primitiveCount)
{
    if (!m_stream || !m_indices || m_streamStride == 0 || !m_indices->GlName())
        return ERenderResult::InvalidCall;
    (void)minIndex;
    (void)vertexCount;
    const uint64_t count = PrimitiveVertices(type, primitiveCount);
    // Indices are 16 bits wide, hence two bytes for each.
    if (primitiveCount == 0 || (uint64_t{startIndex} + count) * 2 > m_indices->Size())
        return ERenderResult::InvalidCall;
    // Every index must land inside the vertex buffer: the GPU does not check.
    const uint8_t* indexBytes = m_indices->Bytes() + size_t{startIndex} * 2;
    int64_t lowest = INT64_MAX, highest = -1;
    for (uint64_t i = 0; i < count; ++i)
    {
        // Put together from single bytes, low byte first.
        const int64_t index = indexBytes[2 * i] | (indexBytes[2 * i + 1] << 8);
        lowest = std::min(lowest, index);
        highest = std::max(highest, index);
    }
    // Only whole vertices count: 1000 bytes with a stride of 24 hold 41.
    const int64_t vertices = (int64_t{m_stream->Size()} - m_streamOffset) / m_streamStride;
    // baseVertex may be negative as long as the sum is not. With a base of 10 and indices 0 to 3
    // the buffer needs at least 14 vertices.
    if (baseVertex + lowest < 0 || baseVertex + highest >= vertices)
        return ERenderResult::InvalidCall;
    if (DrawsUnseen())
        return ERenderResult::Ok;
    MakeCurrent();
    ERenderResult r = PrepareDraw(m_streamOffset);
    if (!Succeeded(r))
        return r;
    // The element buffer binding belongs to the vertex array object, so it must follow
    // PrepareDraw, which binds that object.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indices->GlName());
    // The second-to-last argument is a byte offset into the index buffer, and GL adds baseVertex
    // to each index it reads.
    glDrawElementsBaseVertex(GlPrimitive(type), static_cast<GLsizei>(count), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(static_cast<uintptr_t>(startIndex) * 2), baseVertex);
    return ERenderResult::Ok;
}

// Draws one shape many times with the stream advancing per instance. No attribute changes from
// vertex to vertex, so the program has to form the shape from the vertex number; this is why a
// declaration and a program of the caller's are both required.
ERenderResult CRenderDevice::DrawInstanced(EPrimitive type, uint32_t primitiveCount, uint32_t firstInstance,
                                           uint32_t instanceCount)
{
    if (!m_stream || !m_decl || !m_program || m_streamStride == 0 || primitiveCount == 0 || instanceCount == 0)
        return ERenderResult::InvalidCall;
    for (const TVertexElement& e : m_decl->Elements())
        if (!e.perInstance)
            return ERenderResult::InvalidCall;
    // The stream holds one record per instance, so the range is checked against instances and not
    // vertices.
    const uint64_t end = m_streamOffset + (uint64_t{firstInstance} + instanceCount) * m_streamStride;
    if (end > m_stream->Size())
        return ERenderResult::InvalidCall;
    if (DrawsUnseen())
        return ERenderResult::Ok;
    MakeCurrent();
    // GL 3.3 has no draw call with a first instance, so the attribute pointers are moved instead:
    // instance 5 with a stride of 32 starts 160 bytes after the stream offset.
    ERenderResult r = PrepareDraw(static_cast<uint32_t>(m_streamOffset + uint64_t{firstInstance} * m_streamStride));
    if (!Succeeded(r))
        return r;
    glDrawArraysInstanced(GlPrimitive(type), 0, static_cast<GLsizei>(PrimitiveVertices(type, primitiveCount)),
                          static_cast<GLsizei>(instanceCount));
    return ERenderResult::Ok;
}

} // namespace Platform

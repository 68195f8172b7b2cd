// What the world device's draw files share: a block's dynamic default-pool vertex buffer whose
// field is registered with the device (a reset releases it; it is made again when next filled),
// a static mesh's managed buffers, a visual's kept mesh (managed buffers refilled in place and
// grown only), a picture, and the lookup of a loaded shader. A failed device
// call ends the program through the device's one call check; the functions here then report
// false.
#pragma once

#include "Graphics/World/GRWorldDevice.h"
#include "Platform/RenderDevice.h"

#include <cstdint>
#include <memory>

class CDevice3D;
class CGraphicsMgr;
class CShader;

class CWorldVertexBuffer
{
public:
    // Registers the buffer's field; the buffer itself is made on first use.
    CWorldVertexBuffer(CDevice3D& device, uint32_t bytes, uint32_t format);
    // Takes the field off the device's list and releases the buffer.
    ~CWorldVertexBuffer();
    CWorldVertexBuffer(const CWorldVertexBuffer&) = delete;
    CWorldVertexBuffer& operator=(const CWorldVertexBuffer&) = delete;

    // Makes the buffer when it has none; false on a failed call or without a device.
    bool Create();
    // Makes the buffer when it has none and fills its first `bytes` (the rest discarded).
    bool Fill(const void* data, uint32_t bytes);
    // Makes the buffer when it has none and writes `bytes` at `offset`, keeping the rest.
    bool Write(uint32_t offset, const void* data, uint32_t bytes);
    // Makes the buffer at least `bytes` large (at least twice its size when it must grow: a new
    // buffer is made then, the old bytes dropped); false on a failed call or without a device.
    bool Reserve(uint32_t bytes);

    Platform::CRenderVertexBuffer* vb = nullptr;

private:
    CDevice3D& m_device;
    uint32_t m_bytes;
    uint32_t m_format;
};

// A static vertex buffer and its 16-bit indices, released with the holder.
class CStaticMeshBuffers final : public CGRWBuffer
{
public:
    ~CStaticMeshBuffers() override;
    Platform::CRenderVertexBuffer* vb = nullptr;
    Platform::CRenderIndexBuffer* ib = nullptr;
    uint32_t vertices = 0;
    uint32_t indices = 0;
};

// A visual's own mesh: managed vertex and 16-bit index buffers (a reset keeps them), refilled in
// place and made anew only when a mesh outgrows them; released with the holder.
class CKeptMeshBuffers final : public CGRWBuffer
{
public:
    ~CKeptMeshBuffers() override;
    // Copies the mesh in; false on a failed call (the program then ends) or an empty mesh.
    bool Fill(CDevice3D& device, const void* vertices, uint32_t vertexCount, uint32_t stride, uint32_t format,
              const uint16_t* indices, uint32_t indexCount);
    Platform::CRenderVertexBuffer* vb = nullptr;
    Platform::CRenderIndexBuffer* ib = nullptr;

private:
    uint32_t m_vertexBytes = 0;
    uint32_t m_indexCount = 0;
};

// Fills a visual's kept mesh, made in `slot` when it holds none; without a device (or with a
// failed call) the slot is left empty.
void FillKeptMesh(CDevice3D& device, std::unique_ptr<CGRWBuffer>& slot, const void* vertices, uint32_t vertexCount,
                  uint32_t stride, uint32_t format, const uint16_t* indices, uint32_t indexCount);

// A picture on the device (a terrain tile, a neutral or plain stage), released with the holder.
class CWorldPicture final : public CGRWBuffer
{
public:
    ~CWorldPicture() override;
    Platform::CRenderTexture* texture = nullptr;
};

// A one-pixel picture of one ARGB colour on the device (its texture null without a device).
std::unique_ptr<CWorldPicture> MakePlainPicture(CDevice3D& device, uint32_t argb);
// Managed buffers of a static mesh (`format` 0: the layout comes from the shader's declaration);
// without a device, or for an empty mesh, buffers that hold nothing.
std::unique_ptr<CGRWBuffer> MakeStaticMesh(CDevice3D& device, const void* vertices, uint32_t vertexCount,
                                           uint32_t stride, uint32_t format, const uint16_t* indices,
                                           uint32_t indexCount);

// The shader of a table row when its effect is loaded; null otherwise.
CShader* LoadedShader(const CGraphicsMgr& graphics, int index);

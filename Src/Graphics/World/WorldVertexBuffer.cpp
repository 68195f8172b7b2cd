/*
 * Creates, fills and releases the vertex buffers, index buffers and textures that world drawing
 * uses. Dynamic blocks are made lazily: their filling methods go through Create, so a block that
 * lost its buffer gets a new one at the next fill, without the old contents. Kept meshes reuse
 * their buffers while a new mesh fits, and static meshes are filled once. Each holder releases
 * what it owns in its destructor.
 */
#include "Graphics/World/WorldVertexBuffer.h"

#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Image.h"
#include "Graphics/Shader.h"

#include <algorithm>
#include <cstring>

using namespace Platform;

CWorldVertexBuffer::CWorldVertexBuffer(CDevice3D& device, uint32_t bytes, uint32_t format)
    : m_device(device), m_bytes(bytes), m_format(format)
{
    // The device is given the address of vb itself, so the object must stay where it is until the
    // destructor unregisters that same address.
    m_device.RegisterDefaultPoolResource(0, &vb);
}

CWorldVertexBuffer::~CWorldVertexBuffer()
{
    m_device.UnregisterDefaultPoolResource(0, &vb);
    if (vb)
        vb->Release();
}

bool CWorldVertexBuffer::Create()
{
    CRenderDevice* render = m_device.Render();
    if (!render)
        return false;
    // An existing buffer ends the test early, so repeated calls keep it and its contents.
    return vb || CheckDeviceCall(render->CreateVertexBuffer(m_bytes, kUsageDynamic | kUsageWriteOnly, m_format,
                                                            EPool::Default, &vb),
                                 "CreateVertexBuffer", "world block");
}

bool CWorldVertexBuffer::Fill(const void* data, uint32_t bytes)
{
    return Create() && m_device.LockDynamicVB(vb, bytes, data) == 0;
}

bool CWorldVertexBuffer::Write(uint32_t offset, const void* data, uint32_t bytes)
{
    // The subtraction comes after the offset check and so cannot wrap: with 100 bytes and offset
    // 90, at most 10 pass, however large `bytes` is.
    if (!Create() || bytes == 0 || offset > m_bytes || bytes > m_bytes - offset)
        return false;
    return CheckDeviceCall(vb->Write(offset, bytes, data), "Write");
}

bool CWorldVertexBuffer::Reserve(uint32_t bytes)
{
    if (bytes > m_bytes)
    {
        if (vb)
            vb->Release();
        vb = nullptr;
        // Growing at least twofold keeps slowly rising requests from remaking the buffer each
        // time: from 1000 bytes, a request for 1200 gives 2000, one for 5000 gives 5000.
        m_bytes = std::max(bytes, 2 * m_bytes);
    }
    return Create();
}

CKeptMeshBuffers::~CKeptMeshBuffers()
{
    if (vb)
        vb->Release();
    if (ib)
        ib->Release();
}

bool CKeptMeshBuffers::Fill(CDevice3D& device, const void* vertices, uint32_t vertexCount, uint32_t stride,
                            uint32_t format, const uint16_t* indices, uint32_t indexCount)
{
    const uint32_t bytes = vertexCount * stride;
    if (bytes == 0 || indexCount == 0 || !device.Render())
        return false;
    // m_vertexBytes is the size the buffer was made with, not that of the last mesh, so a small
    // mesh does not shrink it and a later larger one may still fit.
    if (!vb || bytes > m_vertexBytes)
    {
        if (vb)
            vb->Release();
        vb = nullptr;
        // Zeroed before the call, so a failed creation leaves no capacity recorded for a buffer
        // that is gone.
        m_vertexBytes = 0;
        if (device.CreateStaticVB(&vb, vertexCount, stride, format, vertices))
            return false;
        m_vertexBytes = bytes;
    }
    else if (device.FillDynamicVB(vb, bytes, vertices))
        return false;
    if (!ib || indexCount > m_indexCount)
    {
        if (ib)
            ib->Release();
        ib = nullptr;
        m_indexCount = 0;
        if (device.CreateIndexBuffer16(&ib, indexCount, indices))
            return false;
        m_indexCount = indexCount;
        return true;
    }
    void* dst = nullptr;
    const uint32_t indexBytes = indexCount * static_cast<uint32_t>(sizeof(uint16_t));
    if (!CheckDeviceCall(ib->Lock(0, indexBytes, kLockDiscard, &dst), "Lock", "kept mesh"))
        return false;
    std::memcpy(dst, indices, indexBytes);
    return CheckDeviceCall(ib->Unlock(), "Unlock", "kept mesh");
}

void FillKeptMesh(CDevice3D& device, std::unique_ptr<CGRWBuffer>& slot, const void* vertices, uint32_t vertexCount,
                  uint32_t stride, uint32_t format, const uint16_t* indices, uint32_t indexCount)
{
    if (!slot)
        slot = std::make_unique<CKeptMeshBuffers>();
    // The cast is unchecked: the slot must be empty or hold a CKeptMeshBuffers, never the result
    // of MakeStaticMesh.
    if (!static_cast<CKeptMeshBuffers&>(*slot).Fill(device, vertices, vertexCount, stride, format, indices, indexCount))
        slot.reset();
}

CShader* LoadedShader(const CGraphicsMgr& graphics, int index)
{
    TShaderTable* shaders = graphics.Shaders();
    CShader* shader = shaders ? shaders->Shader(index) : nullptr;
    return shader && shader->Effect() ? shader : nullptr;
}

CWorldPicture::~CWorldPicture()
{
    if (texture)
        texture->Release();
}

std::unique_ptr<CWorldPicture> MakePlainPicture(CDevice3D& device, uint32_t argb)
{
    auto picture = std::make_unique<CWorldPicture>();
    TImage image;
    image.width = image.height = 1;
    image.pixels = {argb};
    device.CreateTextureFromImage(image, &picture->texture);
    return picture;
}

std::unique_ptr<CGRWBuffer> MakeStaticMesh(CDevice3D& device, const void* vertices, uint32_t vertexCount,
                                           uint32_t stride, uint32_t format, const uint16_t* indices,
                                           uint32_t indexCount)
{
    auto buffers = std::make_unique<CStaticMeshBuffers>();
    if (!device.Render() || vertexCount == 0 || indexCount == 0 ||
        device.CreateStaticVB(&buffers->vb, vertexCount, stride, format, vertices) ||
        device.CreateIndexBuffer16(&buffers->ib, indexCount, indices))
        return buffers;
    // Set only once both buffers exist, so a holder that failed halfway still counts zero vertices
    // and indices.
    buffers->vertices = vertexCount;
    buffers->indices = indexCount;
    return buffers;
}

CStaticMeshBuffers::~CStaticMeshBuffers()
{
    if (vb)
        vb->Release();
    if (ib)
        ib->Release();
}

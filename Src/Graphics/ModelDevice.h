// The drawing device's side of models (`CModelBuffers`, one per loaded model, made by
// `CModelBufferMaker` as soon as the model manager has read the model): per static mesh a
// managed index buffer and vertex buffer (32-byte position, normal, u, v through the flexible
// format, or 44-byte long vertices through the long-vertex declaration); per skinned mesh its
// index buffer and a pool of dynamic write-only vertex buffers in the default pool, one per draw
// of the mesh in the busiest frame, beside the processor pool the skinning fills, reused from
// frame to frame; the shared packed buffers of the static batches; and every texture a mesh
// names, bound through the graphics manager's texture list and released with the model. The
// dynamic buffers are registered with the device, which releases them before a reset; they are
// made again when next drawn. A failed device call ends the program as every device wrapper does.
#pragma once

#include "Graphics/Model/ModelInstance.h"
#include "Graphics/Model/ModelMgr.h"
#include "Platform/RenderDevice.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CDevice3D;
class CTexture;
class CTextureList;

// Flexible format of short model vertices: position, normal, one pair of texture coordinates.
inline constexpr uint32_t kModelShortVertexFormat = Platform::kVfXYZ | Platform::kVfNormal | Platform::kVfTex1;

// The layout of long model vertices: position, normal, tangent, u and v (44 bytes).
const std::vector<Platform::TVertexElement>& LongModelVertexElements();

// The texture records a mesh draws with; null where it has none.
struct TMeshTextures
{
    std::array<CTexture*, kColourVariantSlots> colour{};
    CTexture* specular = nullptr;
    CTexture* bump = nullptr;
};

struct TStaticMeshDevice
{
    Platform::CRenderIndexBuffer* ib = nullptr;
    Platform::CRenderVertexBuffer* vb = nullptr;
    TMeshTextures textures;
};

// One dynamic vertex buffer of a skinned mesh's pool, with the frame whose skinning it holds.
struct TDynamicModelBuffer
{
    Platform::CRenderVertexBuffer* vb = nullptr; // registered with the device; null after a reset
    uint32_t filledFrame = 0;
    bool filled = false;
};

struct TSkinnedMeshDevice
{
    Platform::CRenderIndexBuffer* ib = nullptr;
    std::vector<std::unique_ptr<TDynamicModelBuffer>> pool; // entries never move: the device holds their fields
    TMeshTextures textures;
};

class CModelBuffers final : public CModelDeviceObjects
{
public:
    // Creates the buffers of every mesh and batch of `model` and binds its textures.
    CModelBuffers(CDevice3D& device, CTextureList& textures, TModel3D& model,
                  Platform::CRenderVertexDecl* longDeclaration);
    ~CModelBuffers() override;
    CModelBuffers(const CModelBuffers&) = delete;
    CModelBuffers& operator=(const CModelBuffers&) = delete;

    // The colour texture of a variant slot (bound on first use, for variants added later); slot
    // 0 when the slot is outside 0..9 or the mesh has no picture there.
    CTexture* StaticColour(size_t mesh, int32_t slot);
    CTexture* SkinnedColour(size_t mesh, int32_t slot);
    // The dynamic buffer of the pool slot the instance entry was last skinned into, filled from
    // the processor's array when it does not hold that skinning yet (made when missing); null
    // when the entry was never skinned.
    Platform::CRenderVertexBuffer* SkinnedBuffer(size_t mesh, const TSkinnedEntry& entry);

    // How a mesh's vertices reach the device: the flexible format (0 for long vertices) and the
    // declaration (null for short vertices).
    uint32_t VertexFormat() const { return m_longDeclaration ? 0 : kModelShortVertexFormat; }
    Platform::CRenderVertexDecl* Declaration() const { return m_longDeclaration; }

    const std::vector<TStaticMeshDevice>& Statics() const { return m_statics; }
    const std::vector<TSkinnedMeshDevice>& Skinned() const { return m_skinned; }
    Platform::CRenderVertexBuffer* PackedVertices() const { return m_packedVB; }
    Platform::CRenderIndexBuffer* PackedIndices() const { return m_packedIB; }

private:
    CTexture* Bind(const TModelTextureRef& ref);
    CTexture* Colour(TMeshTextures& textures, const std::array<TModelTextureRef, kColourVariantSlots>& refs,
                     int32_t slot);
    void BindMaterial(TMeshTextures& out, const std::array<TModelTextureRef, kColourVariantSlots>& colour,
                      const TModelTextureRef& specular, const TModelTextureRef& bump);

    CDevice3D& m_device;
    CTextureList& m_textures;
    TModel3D& m_model;
    Platform::CRenderVertexDecl* m_longDeclaration;
    std::vector<TStaticMeshDevice> m_statics;
    std::vector<TSkinnedMeshDevice> m_skinned;
    Platform::CRenderVertexBuffer* m_packedVB = nullptr;
    Platform::CRenderIndexBuffer* m_packedIB = nullptr;
};

// The factory the graphics manager gives its model manager; owns the long-vertex declaration.
class CModelBufferMaker final : public CModelDeviceFactory
{
public:
    CModelBufferMaker(CDevice3D& device, CTextureList& textures) : m_device(device), m_textures(textures) {}
    ~CModelBufferMaker() override;
    CModelBufferMaker(const CModelBufferMaker&) = delete;
    CModelBufferMaker& operator=(const CModelBufferMaker&) = delete;

    std::unique_ptr<CModelDeviceObjects> Create(TModel3D& model) override;

private:
    CDevice3D& m_device;
    CTextureList& m_textures;
    Platform::CRenderVertexDecl* m_longDeclaration = nullptr;
};

// The device objects of a model, null when it has none.
inline CModelBuffers* ModelBuffers(const TModel3D& model)
{
    return dynamic_cast<CModelBuffers*>(model.device.get());
}

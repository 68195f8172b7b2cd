/*
 * Gives a loaded model its device side. Create makes one CModelBuffers per model, whose
 * constructor uploads index buffers, static vertices and packed batches and binds the base
 * textures. Work that depends on drawing is put off: variant colours are bound, and skinned vertex
 * buffers made or refilled, when a draw first asks for them. The meshes here, in the model and in
 * its file data share one index, so the three lists must stay parallel. The long-vertex
 * declaration belongs to the maker and is only lent to the buffers, so the maker has to live until
 * the last model is drawn.
 */
#include "Graphics/ModelDevice.h"

#include "Graphics/Device3D.h"
#include "Graphics/Texture.h"

#include <utility>

using namespace Platform;

namespace
{
// Releases a device object held in a field and nulls the field.
template <typename T> void ReleaseField(T*& field)
{
    if (field)
        field->Release();
    field = nullptr;
}

uint32_t Count(size_t n)
{
    return static_cast<uint32_t>(n);
}
} // namespace

const std::vector<TVertexElement>& LongModelVertexElements()
{
    // Offsets must match the packed vertex: three Float3 fields of 12 bytes put the coordinates at
    // 36, and their 8 bytes end the vertex at 44.
    static const std::vector<TVertexElement> elements = {
        {0, EDeclType::Float3, EDeclUsage::Position, 0},
        {12, EDeclType::Float3, EDeclUsage::Normal, 0},
        {24, EDeclType::Float3, EDeclUsage::Tangent, 0},
        {36, EDeclType::Float2, EDeclUsage::TexCoord, 0},
    };
    return elements;
}

// The declaration is kept just for long-vertex models. VertexFormat() tests that member, so it has
// to be set before the body creates vertex buffers.
CModelBuffers::CModelBuffers(CDevice3D& device, CTextureList& textures, TModel3D& model,
                             CRenderVertexDecl* longDeclaration)
    : m_device(device), m_textures(textures), m_model(model),
      m_longDeclaration(model.file.LongVertices() ? longDeclaration : nullptr)
{
    m_statics.resize(model.statics.size());
    for (size_t i = 0; i < m_statics.size(); ++i)
    {
        const TStaticMeshBuffers& mesh = model.statics[i];
        const TStaticMeshData& data = model.file.staticMeshes[i];
        TStaticMeshDevice& out = m_statics[i];
        // A mesh without triangles draws nothing and needs no buffers.
        if (!data.indices.empty() && !data.vertices.empty())
        {
            m_device.CreateIndexBuffer16(&out.ib, Count(data.indices.size()), data.indices.data());
            m_device.CreateStaticVB(&out.vb, Count(data.vertices.size()), mesh.stride, VertexFormat(),
                                    mesh.vertexData.data());
        }
        BindMaterial(out.textures, mesh.colour, mesh.specular, mesh.bump);
    }
    m_skinned.resize(model.skinned.size());
    for (size_t i = 0; i < m_skinned.size(); ++i)
    {
        const TSkinnedMeshBuffers& mesh = model.skinned[i];
        const TSkinnedMeshData& data = model.file.skinnedMeshes[i];
        // Skinned meshes get no vertex buffer here because their vertices change with the pose;
        // SkinnedBuffer makes those on demand.
        if (!data.indices.empty() && !data.vertices.empty())
            m_device.CreateIndexBuffer16(&m_skinned[i].ib, Count(data.indices.size()), data.indices.data());
        BindMaterial(m_skinned[i].textures, mesh.colour, mesh.specular, mesh.bump);
    }
    if (!model.packedVertices.empty() && !model.packedIndices.empty())
    {
        // The array's size is divided by the bytes per vertex, since the device wants a vertex
        // count.
        m_device.CreateStaticVB(&m_packedVB, Count(model.packedVertices.size() / kPackedVertexBytes),
                                kPackedVertexBytes, 0, model.packedVertices.data());
        m_device.CreateIndexBuffer16(&m_packedIB, Count(model.packedIndices.size()), model.packedIndices.data());
    }
}

CModelBuffers::~CModelBuffers()
{
    auto release = [this](TMeshTextures& t)
    {
        // Covers variant slots bound later by Colour too. A slot that fell back to 0 stays null
        // here, so slot 0's texture is not released twice.
        for (CTexture*& c : t.colour)
            if (c)
                m_textures.ReleaseTexture(std::exchange(c, nullptr));
        for (CTexture** c : {&t.specular, &t.bump})
            if (*c)
                m_textures.ReleaseTexture(std::exchange(*c, nullptr));
    };
    for (TStaticMeshDevice& mesh : m_statics)
    {
        ReleaseField(mesh.ib);
        ReleaseField(mesh.vb);
        release(mesh.textures);
    }
    for (TSkinnedMeshDevice& mesh : m_skinned)
    {
        ReleaseField(mesh.ib);
        for (std::unique_ptr<TDynamicModelBuffer>& slot : mesh.pool)
        {
            // The device holds the address of this field, so it must forget it before the slot is
            // freed with the pool.
            m_device.UnregisterDefaultPoolResource(0, &slot->vb);
            ReleaseField(slot->vb);
        }
        release(mesh.textures);
    }
    ReleaseField(m_packedVB);
    ReleaseField(m_packedIB);
}

CTexture* CModelBuffers::Bind(const TModelTextureRef& ref)
{
    switch (ref.loader)
    {
    case TModelTextureRef::kNeutral:
    {
        CTexture* neutral = ref.path == "NeutralBump" ? m_textures.NeutralBump() : m_textures.NeutralSpecular();
        // This path skips LoadTexture, so the reference is counted by hand to balance the
        // ReleaseTexture call in the destructor.
        if (neutral)
            ++neutral->refCount;
        return neutral;
    }
    case TModelTextureRef::kDdsFile:
        return m_textures.LoadTexture("", ref.path.c_str(), TEXKIND_DDS);
    case TModelTextureRef::kImageFile:
        return m_textures.LoadTexture("", ref.path.c_str(), TEXKIND_FILE);
    default:
        return nullptr;
    }
}

void CModelBuffers::BindMaterial(TMeshTextures& out, const std::array<TModelTextureRef, kColourVariantSlots>& colour,
                                 const TModelTextureRef& specular, const TModelTextureRef& bump)
{
    // Variant slots 1 and up stay null until Colour is asked for them.
    out.colour[0] = Bind(colour[0]);
    out.specular = Bind(specular);
    out.bump = Bind(bump);
}

CTexture* CModelBuffers::Colour(TMeshTextures& textures, const std::array<TModelTextureRef, kColourVariantSlots>& refs,
                                int32_t slot)
{
    // Falls back before the cache is read: slot 12, or a slot 3 without a picture, both use the
    // texture cached for slot 0.
    if (slot < 0 || slot >= kColourVariantSlots || !refs[slot].Bound())
        slot = 0;
    // A reference into the array, so the texture bound below is remembered. A null result is not
    // remembered and is tried again on the next call.
    CTexture*& texture = textures.colour[slot];
    if (!texture)
        texture = Bind(refs[slot]);
    return texture;
}

CTexture* CModelBuffers::StaticColour(size_t mesh, int32_t slot)
{
    return Colour(m_statics[mesh].textures, m_model.statics[mesh].colour, slot);
}

CTexture* CModelBuffers::SkinnedColour(size_t mesh, int32_t slot)
{
    return Colour(m_skinned[mesh].textures, m_model.skinned[mesh].colour, slot);
}

CRenderVertexBuffer* CModelBuffers::SkinnedBuffer(size_t mesh, const TSkinnedEntry& entry)
{
    const TSkinnedMeshBuffers& cpu = m_model.skinned[mesh];
    if (entry.buffer < 0 || static_cast<size_t>(entry.buffer) >= cpu.pool.size())
        return nullptr;
    const std::vector<float>& vertices = cpu.pool[static_cast<size_t>(entry.buffer)];
    if (vertices.empty())
        return nullptr;
    auto& pool = m_skinned[mesh].pool;
    // Fills the pool up to the wanted index: asking for buffer 2 of an empty pool adds three
    // slots, two of them still without a device buffer. Each slot is its own allocation, so growth
    // leaves the registered addresses valid.
    while (pool.size() <= static_cast<size_t>(entry.buffer))
    {
        pool.push_back(std::make_unique<TDynamicModelBuffer>());
        m_device.RegisterDefaultPoolResource(0, &pool.back()->vb);
    }
    TDynamicModelBuffer& slot = *pool[static_cast<size_t>(entry.buffer)];
    const uint32_t bytes = Count(vertices.size() * sizeof(float));
    // Also taken after a device reset, which nulls the field, whatever the frame stamp says. With
    // a stride of 32, 800 floats are 3200 bytes and so 100 vertices.
    if (!slot.vb)
    {
        if (m_device.CreateDynamicVB(&slot.vb, bytes / cpu.stride, cpu.stride, VertexFormat(), vertices.data()))
            return nullptr;
    }
    else if (!slot.filled || slot.filledFrame != entry.lastFrame)
    {
        // Reached when the skinning is newer than the upload. If the shadow and the scene draw the
        // same skinning, the second draw skips the copy.
        if (m_device.FillDynamicVB(slot.vb, bytes, vertices.data()))
            return nullptr;
    }
    // Stamped after success alone, so a failed creation or fill is tried again at the next draw.
    slot.filled = true;
    slot.filledFrame = entry.lastFrame;
    return slot.vb;
}

CModelBufferMaker::~CModelBufferMaker()
{
    ReleaseField(m_longDeclaration);
}

std::unique_ptr<CModelDeviceObjects> CModelBufferMaker::Create(TModel3D& model)
{
    // Made once, for the first long-vertex model, and then shared by later ones.
    if (model.file.LongVertices() && !m_longDeclaration && m_device.Render())
    {
        CheckDeviceCall(m_device.Render()->CreateVertexDeclaration(LongModelVertexElements(), &m_longDeclaration),
                        "CreateVertexDeclaration", "model buffers");
    }
    return std::make_unique<CModelBuffers>(m_device, m_textures, model, m_longDeclaration);
}

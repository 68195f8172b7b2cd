// Draw blocks: the batches every 2D visual of the game is drawn in. The manager sorts visuals
// into blocks by key (kind, layer, clip group, filtering, plus the texture block of quads and
// the font of texts); a block holds one vertex buffer and draws with one call. Setters of the
// visuals only mark their block changed; FlushDirty rebuilds each changed block once per frame
// (deleting the blocks left empty) and Render draws every block in ascending layer order,
// blocks of one layer in creation order. The manager owns its blocks and clip groups; visuals
// belong to their creator until DeleteVisual. The device behind the blocks is an interface so
// that the program draws through the graphics device and tests record what would be drawn.
// Main thread only.
#pragma once

#include "Base/NameKey.h"
#include "Graphics/Vertex2D.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

class CDrawBlockMgr;
class CFont;
class CTexBlockMgr;
class CVisual2D;
class CV2D_Lines;
class CV2D_NoTexQuad;
class CV2D_Quad;
class CV2D_Text;
class CV2D_Tris;
class TDB_Quad;
class TDB_Text;
class TDB_Lines;
struct TTexBlock;
struct TTexEntry;
namespace Platform
{
class CRenderTexture;
}

// The draw-block type numbers, as the visual kinds report them.
enum EDrawBlockType : int32_t
{
    DBT_QUAD = 0,
    DBT_LINES = 1,
    DBT_TEXT = 2,
    DBT_NOTEX_QUAD = 4,
    DBT_TRIS = 5,
};

// The layers of the map's own 2D overlays: names and labels that stand over places and units of
// the map. They lie below zero, so every interface screen (layers from 0 up) draws over them.
enum EMapOverlayLayer : int32_t
{
    MAPLAYER_RIVER_NAMES = -100,
    MAPLAYER_NAME_PLATES,
    MAPLAYER_LABEL_BACKS,
    MAPLAYER_LABELS,
    MAPLAYER_FLOATING_TEXTS,
};

// A rectangle of the screen its visuals are clipped to, and the visuals made in it (not owned).
struct TClipGroup
{
    TScreenRect rect;
    std::vector<CVisual2D*> visuals;
};

// A block's vertex buffer as the device keeps it; Lost() once a device reset took it away.
class CDrawBlockBuffer
{
public:
    virtual ~CDrawBlockBuffer() = default;
    virtual bool Lost() const = 0;
};

enum class EDrawBlockPrimitive
{
    TexturedQuads, // 28-byte vertices, four per quad, drawn with the shared quad indices
    ColouredQuads, // 20-byte vertices, four per quad
    Lines,         // 20-byte vertices, two per line
    Triangles,     // 20-byte vertices, three per triangle
};

class TDrawBlock;

// What the blocks ask of the drawing device.
class CDrawBlockDevice
{
public:
    virtual ~CDrawBlockDevice() = default;
    // A dynamic buffer for `vertices` vertices; null when the device refused (already reported).
    virtual std::unique_ptr<CDrawBlockBuffer> CreateBuffer(const TDrawBlock& block, uint32_t vertices, uint32_t stride,
                                                           uint32_t format) = 0;
    // Replaces the buffer's contents with `bytes` bytes; 0 or 1.
    virtual int Fill(const TDrawBlock& block, CDrawBlockBuffer& buffer, const void* data, uint32_t bytes) = 0;
    // Makes the shared quad indices reach at least `quads` quads.
    virtual int ReserveQuads(int32_t quads) = 0;
    // Around the drawing of all blocks: identity world, the shared indices, no multisampling;
    // afterwards multisampling, linear filtering and the full viewport again.
    virtual void BeginBlocks() = 0;
    virtual void EndBlocks() = 0;
    // The viewport of a clip group (null: the full one); 1 when nothing can be drawn in it.
    virtual int SetClip(const TClipGroup* group) = 0;
    virtual void SetFiltering(bool linear) = 0;
    // Remakes the texture of a dynamic texture block from its image after a device reset.
    virtual void RestoreTexture(TTexBlock& block) = 0;
    // Draws the block's vertices.
    virtual int Draw(const TDrawBlock& block, EDrawBlockPrimitive primitive, Platform::CRenderTexture* texture) = 0;
};

// The vertices a block builds: textured or coloured, by its kind.
struct TBlockVertices
{
    std::vector<TVertex2DTex> textured;
    std::vector<TVertex2DColor> coloured;
};

class TDrawBlock
{
public:
    TDrawBlock(CDrawBlockMgr& manager, int32_t type);
    virtual ~TDrawBlock();
    TDrawBlock(const TDrawBlock&) = delete;
    TDrawBlock& operator=(const TDrawBlock&) = delete;

    virtual TDB_Quad* AsQuad() { return nullptr; }
    virtual TDB_Lines* AsLines() { return nullptr; }
    virtual TDB_Text* AsText() { return nullptr; }
    // Draws the block (nothing when it has no vertices); 0 or 1.
    virtual int Draw() = 0;
    // Builds the vertices again and clears the changed flag.
    virtual int Rebuild();
    // Builds the vertices of the visible visuals into the buffer (made or grown as needed).
    int FillVertices();

    // True when the block has this key (the texture block and font count for their kinds only).
    bool HasKey(int32_t type, int32_t layer, const TClipGroup* clip, uint8_t filter, const TTexBlock* texBlock,
                int32_t font) const;

    int32_t Type() const { return m_type; }
    int32_t Layer() const { return m_layer; }
    TClipGroup* Clip() const { return m_clip; }
    uint8_t Filter() const { return m_filter; }
    uint8_t Changed() const { return m_changed; }
    int32_t VertexCount() const { return m_vertexCount; }
    int32_t VertexCapacity() const { return m_vertexCapacity; }
    CDrawBlockBuffer* Buffer() const { return m_buffer.get(); }
    const std::vector<CVisual2D*>& Visuals() const { return m_visuals; }
    CDrawBlockMgr& Manager() const { return m_manager; }

protected:
    friend class CDrawBlockMgr;
    friend class CVisual2D;
    // Appends the vertices of the visible visuals.
    virtual void CollectVertices(TBlockVertices& out) const = 0;
    // Common preparation of a draw: the buffer after a reset, the viewport, the filtering;
    // false when there is nothing to draw.
    bool PrepareDraw();
    bool IsQuadKind() const;

    CDrawBlockMgr& m_manager;
    int32_t m_type;
    std::vector<CVisual2D*> m_visuals;
    int32_t m_layer = 0;
    TClipGroup* m_clip = nullptr;
    int32_t m_vertexCapacity = 0;
    int32_t m_vertexCount = 0;
    std::unique_ptr<CDrawBlockBuffer> m_buffer;
    uint8_t m_changed = 0;
    uint8_t m_filter = 0;
};

class TDB_Quad final : public TDrawBlock
{
public:
    TDB_Quad(CDrawBlockMgr& manager, TTexBlock* texBlock) : TDrawBlock(manager, DBT_QUAD), m_texBlock(texBlock) {}
    TDB_Quad* AsQuad() override { return this; }
    int Draw() override;
    TTexBlock* TexBlock() const { return m_texBlock; }

private:
    void CollectVertices(TBlockVertices& out) const override;
    TTexBlock* m_texBlock;
};

class TDB_Text final : public TDrawBlock
{
public:
    TDB_Text(CDrawBlockMgr& manager, int32_t font) : TDrawBlock(manager, DBT_TEXT), m_font(font) {}
    TDB_Text* AsText() override { return this; }
    int Draw() override;
    int32_t Font() const { return m_font; }

private:
    void CollectVertices(TBlockVertices& out) const override;
    int32_t m_font;
};

class TDB_NoTexQuad final : public TDrawBlock
{
public:
    explicit TDB_NoTexQuad(CDrawBlockMgr& manager) : TDrawBlock(manager, DBT_NOTEX_QUAD) {}
    int Draw() override;

private:
    void CollectVertices(TBlockVertices& out) const override;
};

class TDB_Lines final : public TDrawBlock
{
public:
    explicit TDB_Lines(CDrawBlockMgr& manager) : TDrawBlock(manager, DBT_LINES) {}
    TDB_Lines* AsLines() override { return this; }
    int Draw() override;

private:
    void CollectVertices(TBlockVertices& out) const override;
};

class TDB_Tris final : public TDrawBlock
{
public:
    explicit TDB_Tris(CDrawBlockMgr& manager) : TDrawBlock(manager, DBT_TRIS) {}
    int Draw() override;

private:
    void CollectVertices(TBlockVertices& out) const override;
};

class CDrawBlockMgr
{
public:
    // The font of a slot (null when none); the slots are those of the graphics manager.
    using TFontLookup = std::function<const CFont*(int32_t slot)>;

    // `device` must outlive the manager; `texBlocks` may be null (quads then count no uses).
    CDrawBlockMgr(CDrawBlockDevice& device, TFontLookup fonts, CTexBlockMgr* texBlocks);
    ~CDrawBlockMgr();
    CDrawBlockMgr(const CDrawBlockMgr&) = delete;
    CDrawBlockMgr& operator=(const CDrawBlockMgr&) = delete;

    // --- visuals (each the caller's until DeleteVisual) ---
    // A quad of a texture-block picture; a missing block or picture gives the default one.
    CV2D_Quad* CreateQuadByName(const TNameKey& block, const TNameKey& picture, int32_t layer, TClipGroup* clip);
    // A quad of an entry; null without an entry.
    CV2D_Quad* CreateQuad(TTexEntry* entry, int32_t layer, TClipGroup* clip);
    CV2D_NoTexQuad* CreateNoTexQuad(int32_t layer, TClipGroup* clip);
    CV2D_Lines* CreateLines(int32_t layer, TClipGroup* clip);
    CV2D_Tris* CreateTris(int32_t layer, TClipGroup* clip);
    // A text in font slot `font` (0..36).
    CV2D_Text* CreateText(int32_t font, int32_t layer, TClipGroup* clip);
    // Detaches a visual from its block and clip group and deletes it; nothing for null.
    void DeleteVisual(CVisual2D* visual);

    // --- clip groups ---
    TClipGroup* CreateClipGroup(const TScreenRect& rect);
    // Its visuals and their blocks draw unclipped from now on.
    void DeleteClipGroup(TClipGroup* group);

    // --- block lookup: the first block with the visual's key, made when none; the visual is
    // appended to it and the block marked changed ---
    TDrawBlock* AttachToBlock(CVisual2D& visual, int32_t layer, TClipGroup* clip);
    TDrawBlock* GetQuadBlock(CVisual2D& visual, TTexBlock* texBlock, int32_t layer, TClipGroup* clip);
    TDrawBlock* GetTextBlock(CVisual2D& visual, int32_t font, int32_t layer, TClipGroup* clip);

    // Queues a block for the next flush (once).
    void MarkChanged(TDrawBlock& block);
    // Before the scene: rebuilds every changed block, deletes the empty ones.
    void FlushDirty();
    // Inside the scene, after the 3D world: draws every block in layer order.
    void Render();

    const std::vector<std::unique_ptr<TDrawBlock>>& Blocks() const { return m_blocks; }
    const std::vector<TDrawBlock*>& ChangedBlocks() const { return m_changed; }
    const std::vector<std::unique_ptr<TClipGroup>>& ClipGroups() const { return m_clipGroups; }
    const CFont* Font(int32_t slot) const { return m_fonts ? m_fonts(slot) : nullptr; }
    CTexBlockMgr* TexBlocks() const { return m_texBlocks; }
    CDrawBlockDevice& Device() const { return m_device; }

private:
    TDrawBlock* FindOrMakeBlock(int32_t type, int32_t layer, TClipGroup* clip, uint8_t filter, TTexBlock* texBlock,
                                int32_t font);
    TDrawBlock* Attach(CVisual2D& visual, TDrawBlock* block);
    // Gives a new visual its block's layer and clip group (joining the group) and its bounds.
    template <typename T> T* Adopt(std::unique_ptr<T> visual, TDrawBlock* block);

    CDrawBlockDevice& m_device;
    TFontLookup m_fonts;
    CTexBlockMgr* m_texBlocks;
    std::vector<std::unique_ptr<TDrawBlock>> m_blocks;
    std::vector<TDrawBlock*> m_changed;
    std::vector<std::unique_ptr<TClipGroup>> m_clipGroups;
};

// Deletes a visual through its manager: lets owners hold visuals in std::unique_ptr.
struct TVisual2DDeleter
{
    CDrawBlockMgr* manager = nullptr;
    void operator()(CVisual2D* visual) const;
};
template <typename T> using TVisual2DPtr = std::unique_ptr<T, TVisual2DDeleter>;

// The program's draw-block manager; null until start-up creates it.
extern CDrawBlockMgr* g_pDrawBlockMgr;

// Writes one line "text: LAYER X Y W H ARGB TEXT" for every visible text of the blocks, in the
// order they are drawn: where the screen's texts stand, for checks that none covers another.
void WriteShownTexts(std::FILE* out, const CDrawBlockMgr& blocks);

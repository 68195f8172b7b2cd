/*
 * Groups 2D visuals into blocks and turns each block into one vertex buffer and one draw call.
 * Creating a visual finds or makes the block for its key, appends the visual and queues the block;
 * FlushDirty then rebuilds the queued blocks and Render draws them all from their buffers. Blocks,
 * visuals and clip groups refer to each other by raw pointers, so visuals and groups have to be
 * removed through DeleteVisual and DeleteClipGroup.
 */
#include "Graphics/DrawBlocks.h"

#include "Graphics/Font.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"

#include <algorithm>

CDrawBlockMgr* g_pDrawBlockMgr = nullptr;

namespace
{
// The corners run clockwise from the top left, the same order TDB_Quad writes, because both kinds
// are drawn with the same shared quad indices.
void AppendColouredQuad(std::vector<TVertex2DColor>& out, float left, float top, float right, float bottom,
                        uint32_t colour)
{
    out.push_back({left, top, 0, 1, colour});
    out.push_back({right, top, 0, 1, colour});
    out.push_back({right, bottom, 0, 1, colour});
    out.push_back({left, bottom, 0, 1, colour});
}

template <typename T> void RemoveFirst(std::vector<T*>& list, const T* item)
{
    const auto at = std::find(list.begin(), list.end(), item);
    if (at != list.end())
        list.erase(at);
}
} // namespace

// --- TDrawBlock ---

TDrawBlock::TDrawBlock(CDrawBlockMgr& manager, int32_t type) : m_manager(manager), m_type(type)
{
}

TDrawBlock::~TDrawBlock() = default;

// A block is drawn with one viewport, one filter setting and one texture, so visuals that differ
// in any of these cannot share it. Kinds other than quads and texts ignore the last two arguments,
// which is why AttachToBlock can pass null and -1.
bool TDrawBlock::HasKey(int32_t type, int32_t layer, const TClipGroup* clip, uint8_t filter, const TTexBlock* texBlock,
                        int32_t font) const
{
    if (m_type != type || m_layer != layer || m_clip != clip || m_filter != filter)
        return false;
    if (type == DBT_QUAD)
        return static_cast<const TDB_Quad*>(this)->TexBlock() == texBlock;
    if (type == DBT_TEXT)
        return static_cast<const TDB_Text*>(this)->Font() == font;
    return true;
}

bool TDrawBlock::IsQuadKind() const
{
    return m_type == DBT_QUAD || m_type == DBT_TEXT || m_type == DBT_NOTEX_QUAD;
}

int TDrawBlock::FillVertices()
{
    TBlockVertices vertices;
    CollectVertices(vertices);
    const bool textured = m_type == DBT_QUAD || m_type == DBT_TEXT;
    // CollectVertices fills just one of the two arrays, the one that belongs to the block's kind.
    const size_t count = textured ? vertices.textured.size() : vertices.coloured.size();
    const uint32_t stride = textured ? sizeof(TVertex2DTex) : sizeof(TVertex2DColor);
    const void* data = textured ? static_cast<const void*>(vertices.textured.data()) : vertices.coloured.data();
    m_vertexCount = static_cast<int32_t>(count);
    CDrawBlockDevice& device = m_manager.Device();
    // The buffer grows to the exact count and is not shrunk: with room for 40 vertices, 24 reuse
    // it and 48 replace it. If creation fails, m_buffer stays null, so the next call tries again
    // although the capacity already holds the new count.
    if (m_vertexCount > m_vertexCapacity || !m_buffer || m_buffer->Lost())
    {
        m_vertexCapacity = m_vertexCount;
        // The old buffer is let go before the new one is requested, so the two never exist
        // together.
        m_buffer.reset();
        if (m_vertexCount > 0)
        {
            m_buffer = device.CreateBuffer(*this, static_cast<uint32_t>(count), stride,
                                           textured ? kVertex2DTexFormat : kVertex2DColorFormat);
            if (!m_buffer)
                return 1;
        }
    }
    if (m_vertexCount > 0)
        return device.Fill(*this, *m_buffer, data, static_cast<uint32_t>(count * stride));
    return 0;
}

int TDrawBlock::Rebuild()
{
    int result = FillVertices();
    if (result == 0 && IsQuadKind())
        result = m_manager.Device().ReserveQuads(m_vertexCount / 4);
    // Cleared even after a failure: FlushDirty empties its queue regardless, and a flag left set
    // would make MarkChanged ignore this block from then on.
    m_changed = 0;
    return result;
}

bool TDrawBlock::PrepareDraw()
{
    // The count dates from the last fill, so a block that has not been flushed yet, or whose
    // visuals were all hidden then, stops here.
    if (m_vertexCount == 0)
        return false;
    // A buffer lost to a reset, or never created because the device refused, is filled again from
    // the visuals at draw time, without waiting for a change to queue the block.
    if ((!m_buffer || m_buffer->Lost()) && FillVertices() != 0)
        return false;
    CDrawBlockDevice& device = m_manager.Device();
    if (device.SetClip(m_clip) != 0)
        return false;
    device.SetFiltering(m_filter != 0);
    return true;
}

// --- the block kinds ---

void TDB_Quad::CollectVertices(TBlockVertices& out) const
{
    for (const CVisual2D* visual : m_visuals)
    {
        if (!visual->Visible())
            continue;
        // A quad block holds only quads, a text block only texts, and so on.
        const auto& quad = static_cast<const CV2D_Quad&>(*visual);
        // The hotspot is the point of the picture that lands on the position. With x = 100,
        // hotspot 16 and width 32 the quad spans 84 to 116; without an entry it starts at 100.
        const TTexEntry* entry = quad.Entry();
        const int32_t left = quad.Position().x - (entry ? entry->hotspotX : 0);
        const int32_t top = quad.Position().y - (entry ? entry->hotspotY : 0);
        const auto l = static_cast<float>(left), t = static_cast<float>(top);
        const auto r = static_cast<float>(left + quad.Bounds().w), b = static_cast<float>(top + quad.Bounds().h);
        // The four values are used as left, top, right and bottom texture coordinates.
        const float* tex = quad.TexRect();
        const uint32_t c = quad.Color();
        out.textured.push_back({l, t, 0, 1, c, tex[0], tex[1]});
        out.textured.push_back({r, t, 0, 1, c, tex[2], tex[1]});
        out.textured.push_back({r, b, 0, 1, c, tex[2], tex[3]});
        out.textured.push_back({l, b, 0, 1, c, tex[0], tex[3]});
    }
}

int TDB_Quad::Draw()
{
    if (!PrepareDraw())
        return 0;
    CDrawBlockDevice& device = m_manager.Device();
    // This has to precede the draw call, which reads the texture pointer that the restore is meant
    // to fill.
    if (m_texBlock && !m_texBlock->texture && m_texBlock->dynamic)
        device.RestoreTexture(*m_texBlock);
    return device.Draw(*this, EDrawBlockPrimitive::TexturedQuads, m_texBlock ? m_texBlock->texture : nullptr);
}

void TDB_Text::CollectVertices(TBlockVertices& out) const
{
    const CFont* font = m_manager.Font(m_font);
    // A slot without a font yields no vertices, so PrepareDraw then skips the block.
    if (!font)
        return;
    for (const CVisual2D* visual : m_visuals)
    {
        if (!visual->Visible())
            continue;
        const auto& text = static_cast<const CV2D_Text&>(*visual);
        // Each line carries its own place, so the text's position is not added here, unlike in the
        // line and triangle blocks.
        for (const TTextLine& line : text.Lines())
            font->BuildBlockVertices(line.text, text.Color(), out.textured, line.x, line.y);
    }
}

int TDB_Text::Draw()
{
    if (!PrepareDraw())
        return 0;
    const CFont* font = m_manager.Font(m_font);
    return m_manager.Device().Draw(*this, EDrawBlockPrimitive::TexturedQuads, font ? font->Texture() : nullptr);
}

void TDB_NoTexQuad::CollectVertices(TBlockVertices& out) const
{
    for (const CVisual2D* visual : m_visuals)
    {
        if (!visual->Visible())
            continue;
        // Only the width and height come from the bounds; the corner is the position itself, with
        // no hotspot.
        const TPointI& p = visual->Position();
        const TScreenRect& b = visual->Bounds();
        AppendColouredQuad(out.coloured, static_cast<float>(p.x), static_cast<float>(p.y),
                           static_cast<float>(p.x + b.w), static_cast<float>(p.y + b.h), visual->Color());
    }
}

int TDB_NoTexQuad::Draw()
{
    return PrepareDraw() ? m_manager.Device().Draw(*this, EDrawBlockPrimitive::ColouredQuads, nullptr) : 0;
}

void TDB_Lines::CollectVertices(TBlockVertices& out) const
{
    for (const CVisual2D* visual : m_visuals)
    {
        if (!visual->Visible())
            continue;
        // End points are stored relative to the visual: x1 = 5 at position 100 is drawn at 105.
        // The colour is that of each line, not of the visual.
        const TPointI& p = visual->Position();
        for (const TLine2D& line : static_cast<const CV2D_Lines*>(visual)->Lines())
        {
            out.coloured.push_back(
                {static_cast<float>(line.x1 + p.x), static_cast<float>(line.y1 + p.y), 0, 1, line.color});
            out.coloured.push_back(
                {static_cast<float>(line.x2 + p.x), static_cast<float>(line.y2 + p.y), 0, 1, line.color});
        }
    }
}

int TDB_Lines::Draw()
{
    return PrepareDraw() ? m_manager.Device().Draw(*this, EDrawBlockPrimitive::Lines, nullptr) : 0;
}

void TDB_Tris::CollectVertices(TBlockVertices& out) const
{
    for (const CVisual2D* visual : m_visuals)
    {
        if (!visual->Visible())
            continue;
        const TPointI& p = visual->Position();
        // The corners keep their stored order and share the triangle's colour, so 2 triangles
        // append 6 vertices.
        for (const TTri2D& t : static_cast<const CV2D_Tris*>(visual)->Tris())
            for (const auto& [x, y] : {std::pair{t.x1, t.y1}, std::pair{t.x2, t.y2}, std::pair{t.x3, t.y3}})
                out.coloured.push_back({static_cast<float>(x + p.x), static_cast<float>(y + p.y), 0, 1, t.color});
    }
}

int TDB_Tris::Draw()
{
    return PrepareDraw() ? m_manager.Device().Draw(*this, EDrawBlockPrimitive::Triangles, nullptr) : 0;
}

// --- CDrawBlockMgr ---

CDrawBlockMgr::CDrawBlockMgr(CDrawBlockDevice& device, TFontLookup fonts, CTexBlockMgr* texBlocks)
    : m_device(device), m_fonts(std::move(fonts)), m_texBlocks(texBlocks)
{
}

CDrawBlockMgr::~CDrawBlockMgr()
{
    // Visuals still attached belong to their owners; they are not deleted here.
    m_changed.clear();
    // The queue was emptied first because it points into the blocks, and the groups go last
    // because blocks point to them. The visuals' own block and group pointers are not reset, so
    // owners must delete their visuals while the manager exists.
    m_blocks.clear();
    m_clipGroups.clear();
}

TDrawBlock* CDrawBlockMgr::FindOrMakeBlock(int32_t type, int32_t layer, TClipGroup* clip, uint8_t filter,
                                           TTexBlock* texBlock, int32_t font)
{
    // The first match wins. Two blocks can come to have equal keys once DeleteClipGroup has
    // cleared their clip, and new visuals then join the earlier one.
    for (const auto& block : m_blocks)
        if (block->HasKey(type, layer, clip, filter, texBlock, font))
            return block.get();
    std::unique_ptr<TDrawBlock> block;
    switch (type)
    {
    case DBT_QUAD:
        block = std::make_unique<TDB_Quad>(*this, texBlock);
        break;
    case DBT_LINES:
        block = std::make_unique<TDB_Lines>(*this);
        break;
    case DBT_TEXT:
        block = std::make_unique<TDB_Text>(*this, font);
        break;
    case DBT_NOTEX_QUAD:
        block = std::make_unique<TDB_NoTexQuad>(*this);
        break;
    case DBT_TRIS:
        block = std::make_unique<TDB_Tris>(*this);
        break;
    default:
        // The null travels through Attach to the create methods, which then return null as well.
        return nullptr;
    }
    block->m_layer = layer;
    block->m_clip = clip;
    block->m_filter = filter;
    // In front of the first block of a higher layer: layers ascend, creation order within one.
    const auto at = std::find_if(m_blocks.begin(), m_blocks.end(),
                                 [layer](const std::unique_ptr<TDrawBlock>& b) { return b->m_layer > layer; });
    // With layers -100, 0, 0, 5 a new block of layer 0 goes in just before the 5. Block pointers
    // held elsewhere survive the insertion, since the vector moves only the owning pointers.
    return m_blocks.insert(at, std::move(block))->get();
}

// Links the visual and its block in both directions; the order of attachment is the order of the
// vertices within the block. The visual is not taken out of an earlier block here, so one that
// changes blocks must be detached first.
TDrawBlock* CDrawBlockMgr::Attach(CVisual2D& visual, TDrawBlock* block)
{
    if (!block)
        return nullptr;
    MarkChanged(*block);
    block->m_visuals.push_back(&visual);
    visual.m_block = block;
    return block;
}

TDrawBlock* CDrawBlockMgr::AttachToBlock(CVisual2D& visual, int32_t layer, TClipGroup* clip)
{
    return Attach(visual, FindOrMakeBlock(visual.GetType(), layer, clip, visual.m_filter, nullptr, -1));
}

TDrawBlock* CDrawBlockMgr::GetQuadBlock(CVisual2D& visual, TTexBlock* texBlock, int32_t layer, TClipGroup* clip)
{
    return Attach(visual, FindOrMakeBlock(DBT_QUAD, layer, clip, visual.m_filter, texBlock, -1));
}

TDrawBlock* CDrawBlockMgr::GetTextBlock(CVisual2D& visual, int32_t font, int32_t layer, TClipGroup* clip)
{
    return Attach(visual, FindOrMakeBlock(DBT_TEXT, layer, clip, visual.m_filter, nullptr, font));
}

void CDrawBlockMgr::MarkChanged(TDrawBlock& block)
{
    // The flag mirrors membership of the queue. FlushDirty depends on this: a block queued twice
    // could be erased at its first entry and used again at the second.
    if (!block.m_changed)
        m_changed.push_back(&block);
    block.m_changed = 1;
}

template <typename T> T* CDrawBlockMgr::Adopt(std::unique_ptr<T> visual, TDrawBlock* block)
{
    // With no block the visual is still owned by the unique_ptr and is destroyed on return.
    if (!block)
        return nullptr;
    T* v = visual.release();
    // The visual takes over the block's layer and clip so that both agree with the key it was
    // sorted by. Joining the group's list lets DeleteClipGroup find it later.
    v->m_layer = block->m_layer;
    v->m_clip = block->m_clip;
    if (v->m_clip)
        v->m_clip->visuals.push_back(v);
    v->UpdateBounds();
    return v;
}

CV2D_Quad* CDrawBlockMgr::CreateQuadByName(const TNameKey& block, const TNameKey& picture, int32_t layer,
                                           TClipGroup* clip)
{
    // Without a texture-block manager the entry is null, and so is the resulting quad.
    return CreateQuad(m_texBlocks ? m_texBlocks->FindTextureOrDefault(block, picture) : nullptr, layer, clip);
}

CV2D_Quad* CDrawBlockMgr::CreateQuad(TTexEntry* entry, int32_t layer, TClipGroup* clip)
{
    if (!entry)
        return nullptr;
    auto quad = std::make_unique<CV2D_Quad>();
    // The quad is attached first because SetTextureEntry needs the block as well as the entry.
    TDrawBlock* block = GetQuadBlock(*quad, entry->block, layer, clip);
    if (!block)
        return nullptr;
    CV2D_Quad* q = quad.release();
    q->SetTextureEntry(block, entry);
    return q;
}

CV2D_NoTexQuad* CDrawBlockMgr::CreateNoTexQuad(int32_t layer, TClipGroup* clip)
{
    auto quad = std::make_unique<CV2D_NoTexQuad>();
    TDrawBlock* block = AttachToBlock(*quad, layer, clip);
    return Adopt(std::move(quad), block);
}

CV2D_Lines* CDrawBlockMgr::CreateLines(int32_t layer, TClipGroup* clip)
{
    auto lines = std::make_unique<CV2D_Lines>();
    TDrawBlock* block = AttachToBlock(*lines, layer, clip);
    return Adopt(std::move(lines), block);
}

CV2D_Tris* CDrawBlockMgr::CreateTris(int32_t layer, TClipGroup* clip)
{
    auto tris = std::make_unique<CV2D_Tris>();
    TDrawBlock* block = AttachToBlock(*tris, layer, clip);
    return Adopt(std::move(tris), block);
}

CV2D_Text* CDrawBlockMgr::CreateText(int32_t font, int32_t layer, TClipGroup* clip)
{
    auto text = std::make_unique<CV2D_Text>();
    // The slot is given to the text and, separately, to the block key. The two must agree, because
    // the block builds the glyph vertices with its own slot.
    text->SetFont(font);
    TDrawBlock* block = GetTextBlock(*text, font, layer, clip);
    return Adopt(std::move(text), block);
}

void CDrawBlockMgr::DeleteVisual(CVisual2D* visual)
{
    if (!visual)
        return;
    // Both links are cut before the delete; otherwise the next rebuild or DeleteClipGroup would
    // follow a pointer to freed memory.
    visual->DetachFromBlock();
    if (visual->m_clip)
        RemoveFirst(visual->m_clip->visuals, visual);
    delete visual;
}

TClipGroup* CDrawBlockMgr::CreateClipGroup(const TScreenRect& rect)
{
    auto group = std::make_unique<TClipGroup>();
    group->rect = rect;
    m_clipGroups.push_back(std::move(group));
    // The group is allocated on its own, so the returned pointer stays valid while the list grows,
    // until DeleteClipGroup.
    return m_clipGroups.back().get();
}

void CDrawBlockMgr::DeleteClipGroup(TClipGroup* group)
{
    if (!group)
        return;
    for (CVisual2D* visual : group->visuals)
    {
        // The clip affects only the viewport set at draw time, not the vertices, so the blocks
        // need no rebuild. Their key changes with it, and unclipped visuals may join them later.
        visual->m_clip = nullptr;
        if (visual->m_block)
            visual->m_block->m_clip = nullptr;
    }
    group->visuals.clear();
    const auto at = std::find_if(m_clipGroups.begin(), m_clipGroups.end(),
                                 [group](const std::unique_ptr<TClipGroup>& g) { return g.get() == group; });
    if (at != m_clipGroups.end())
        m_clipGroups.erase(at);
}

void CDrawBlockMgr::FlushDirty()
{
    // Nothing called in this loop may queue a block, as growing m_changed would invalidate the
    // iteration.
    for (TDrawBlock* block : m_changed)
    {
        // Emptiness is judged only here, so a block that loses its last visual and gains another
        // before the flush is kept. Erasing destroys the block, and its pointer in the queue is
        // not used again before the queue is cleared.
        if (block->m_visuals.empty())
        {
            const auto at = std::find_if(m_blocks.begin(), m_blocks.end(),
                                         [block](const std::unique_ptr<TDrawBlock>& b) { return b.get() == block; });
            if (at != m_blocks.end())
                m_blocks.erase(at);
            continue;
        }
        block->Rebuild();
    }
    m_changed.clear();
}

void CDrawBlockMgr::Render()
{
    m_device.BeginBlocks();
    // The results are ignored, so one block that cannot be drawn does not stop the others. Later
    // blocks paint over earlier ones, which is what the ascending layers are for.
    for (const auto& block : m_blocks)
        block->Draw();
    m_device.EndBlocks();
}

void TVisual2DDeleter::operator()(CVisual2D* visual) const
{
    // A default-made deleter has no manager and deletes directly, with no detaching from a block
    // or clip group at this point.
    if (manager)
        manager->DeleteVisual(visual);
    else
        delete visual;
}

void WriteShownTexts(std::FILE* out, const CDrawBlockMgr& blocks)
{
    for (const std::unique_ptr<TDrawBlock>& block : blocks.Blocks())
        for (CVisual2D* visual : block->Visuals())
        {
            // The values come from the visuals and not from the vertex buffers, so a text is
            // listed even if its clip group hides it. One in layer 3 at 10, 20, sized 80 by 16,
            // gives "text: 3 10 20 80 16", then eight hex digits of colour and the string.
            const CV2D_Text* text = visual->AsText();
            if (!text || !text->Visible())
                continue;
            const TScreenRect& at = text->Bounds();
            std::fprintf(out, "text: %d %d %d %d %d %08X %s\n", block->Layer(), at.x, at.y, at.w, at.h,
                         static_cast<unsigned>(text->Color()), text->Text().c_str());
        }
}

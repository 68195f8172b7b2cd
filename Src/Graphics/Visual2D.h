// 2D visuals: the retained screen-space primitives of the interface and the overlays: textured
// quads, untextured quads, coloured lines, coloured triangles and texts. A visual never draws
// itself: it belongs to one draw block, chosen by its key, and every setter that changes what is
// seen only marks that block changed (a setter given the value it already holds does nothing).
// Visuals are made and deleted only by the draw-block manager. Coordinates are screen pixels,
// origin top left, y downwards; a text's anchor is its first line's pen and baseline.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Font.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Grows `rect` so that it reaches the point (px, py).
TScreenRect RectAddPoint(const TScreenRect& rect, int32_t px, int32_t py);
// Grows `rect` so that it covers `other`.
TScreenRect RectUnion(const TScreenRect& rect, const TScreenRect& other);
// True when any of the eight words of the keys differs.
bool NameKeyDiffers(const TNameKey& a, const TNameKey& b);
// True when either coordinate differs by more than 1e-05.
bool Vec2Differs(float x, float y, const TVec2& stored);
// Keeps the colour's red, green and blue and packs them with a new alpha (0..1).
void SetColorAlphaF(uint32_t& colour, float alpha);

class CVisual2D
{
public:
    CVisual2D() = default;
    virtual ~CVisual2D() = default;
    CVisual2D(const CVisual2D&) = delete;
    CVisual2D& operator=(const CVisual2D&) = delete;

    // Moves the anchor.
    virtual void SetPosition(int32_t x, int32_t y);
    // The draw-block type of the kind.
    virtual int32_t GetType() const = 0;
    // One line naming the kind and its contents.
    virtual void Describe(char* buffer, size_t size) const = 0;
    virtual CV2D_Quad* AsQuad() { return nullptr; }
    virtual CV2D_Lines* AsLines() { return nullptr; }
    virtual CV2D_Text* AsText() { return nullptr; }
    virtual CV2D_NoTexQuad* AsNoTexQuad() { return nullptr; }
    virtual CV2D_Tris* AsTris() { return nullptr; }
    // Enters the block of the visual's current key.
    virtual void Reattach();
    // Recomputes the bounds from what the visual holds.
    virtual void UpdateBounds() = 0;

    void SetVisible(bool visible);
    void SetColor(uint32_t argb);
    // Changes only when the alpha differs from the stored one by more than 1/255.
    void SetAlpha(float alpha);
    void SetSizeWH(int32_t width, int32_t height);
    void SetSize(const TPointI& size) { SetSizeWH(size.x, size.y); }
    // Moves the visual into another clip group (null: none) and so into another block.
    void SetClipGroup(TClipGroup* group);
    // Linear (true) or point (false) filtering: part of the block key.
    void SetFiltering(bool linear);
    // Leaves the block (which is marked changed); the block is kept as the visual's until it
    // attaches again.
    void DetachFromBlock();
    // Queues the visual's block for rebuilding.
    void MarkChanged();

    TDrawBlock* Block() const { return m_block; }
    uint32_t Color() const { return m_color; }
    int32_t Layer() const { return m_layer; }
    const TScreenRect& Bounds() const { return m_bounds; }
    const TPointI& Position() const { return m_position; }
    TClipGroup* ClipGroup() const { return m_clip; }
    bool Visible() const { return m_visible != 0; }
    uint8_t Filter() const { return m_filter; }

protected:
    friend class CDrawBlockMgr;

    TDrawBlock* m_block = nullptr;
    uint32_t m_color = 0xFFFFFFFFu;
    int32_t m_layer = 0;
    TScreenRect m_bounds;
    TPointI m_position;
    TClipGroup* m_clip = nullptr;
    uint8_t m_visible = 1;
    uint8_t m_filter = 0;
};

class CV2D_Quad final : public CVisual2D
{
public:
    // Drops the quad's use of its texture block.
    ~CV2D_Quad() override;
    int32_t GetType() const override { return DBT_QUAD; }
    void Describe(char* buffer, size_t size) const override;
    CV2D_Quad* AsQuad() override { return this; }
    void Reattach() override;
    void UpdateBounds() override;

    // The first binding, at creation: the block's layer and clip group, one use of the entry's
    // texture block, the entry's rectangle and size.
    void SetTextureEntry(TDrawBlock* block, TTexEntry* entry);
    // Shows another entry, moving to the quad block of its texture block when that differs.
    void ChangeTexture(TTexBlock* texBlock, TTexEntry* entry);
    // ChangeTexture when the entry is not the current one.
    void SetTextureIfOther(TTexEntry* entry);
    // The picture of that name in the quad's texture block (else the default picture).
    void SetTextureByKey(const TNameKey& key);
    // Shows the part (fx0, fy0) - (fx1, fy1) of the entry, in fractions of it; the size stays.
    void SetSubRect(float fx0, float fy0, float fx1, float fy1);

    TTexBlock* TexBlock() const { return m_texBlock; }
    TTexEntry* Entry() const { return m_entry; }
    // The texture rectangle: left, top, right, bottom.
    const float* TexRect() const { return m_rect; }

private:
    void BindEntry(TTexEntry* entry);
    void AddUse(TTexBlock* block);
    void DropUse();

    TTexBlock* m_texBlock = nullptr;
    TTexEntry* m_entry = nullptr;
    float m_rect[4] = {0, 0, 0, 0};
};

class CV2D_NoTexQuad final : public CVisual2D
{
public:
    int32_t GetType() const override { return DBT_NOTEX_QUAD; }
    void Describe(char* buffer, size_t size) const override;
    CV2D_NoTexQuad* AsNoTexQuad() override { return this; }
    void UpdateBounds() override;
};

struct TLine2D
{
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0; // relative to the position
    uint32_t color = 0;
};

class CV2D_Lines final : public CVisual2D
{
public:
    int32_t GetType() const override { return DBT_LINES; }
    void Describe(char* buffer, size_t size) const override;
    CV2D_Lines* AsLines() override { return this; }
    void UpdateBounds() override;

    void AddLine(uint32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The closed outline p1-p2-p3-p4.
    void AddQuadOutline(uint32_t colour, const TPointI& p1, const TPointI& p2, const TPointI& p3, const TPointI& p4);
    // The outline of the pixels of a rectangle: through (x, y) and (x + w - 1, y + h - 1).
    void AddBox(const TScreenRect& rect, uint32_t colour);
    // Replaces line `index` (below the count).
    void SetLine(int32_t index, const TLine2D& line);
    void Clear();
    const std::vector<TLine2D>& Lines() const { return m_lines; }

private:
    std::vector<TLine2D> m_lines;
};

struct TTri2D
{
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0; // relative to the position
    uint32_t color = 0;
};

class CV2D_Tris final : public CVisual2D
{
public:
    int32_t GetType() const override { return DBT_TRIS; }
    void Describe(char* buffer, size_t size) const override;
    CV2D_Tris* AsTris() override { return this; }
    void UpdateBounds() override;

    void AddTri(uint32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void AddTriRecord(const TTri2D& tri);
    // Replaces triangle `index` (below the count).
    void SetTri(int32_t index, const TTri2D& tri);
    // A fan over a convex polygon: triangles (p0, p[i-1], p[i]).
    void AddPolygonFan(uint32_t colour, const std::vector<TPointI>& polygon);
    // Rewrites the fan's triangles from index `first` on (they must exist).
    void SetFanAt(const std::vector<TPointI>& polygon, int32_t first, uint32_t colour);
    const std::vector<TTri2D>& Tris() const { return m_tris; }

private:
    std::vector<TTri2D> m_tris;
};

class CV2D_Text final : public CVisual2D
{
public:
    // Bytes of SetTextF's formatted text, terminator included: longer output is cut.
    static constexpr size_t kFormatBufferSize = 1024;

    int32_t GetType() const override { return DBT_TEXT; }
    void Describe(char* buffer, size_t size) const override;
    CV2D_Text* AsText() override { return this; }
    void Reattach() override;
    void UpdateBounds() override;
    // When boxed, moves the box (the text stays centred in it); else moves the text.
    void SetPosition(int32_t x, int32_t y) override;

    // Sets the font slot (at creation; a different slot moves the text to that font's block).
    void SetFont(int32_t font);
    // Lays out a new text; the same text again does nothing.
    void SetText(const char* text);
    void SetTextF(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The first six characters of a buffer.
    void SetShortText(const char* buffer);
    // Wraps the text to `width` pixels, `spacing` pixels from one line's top to the next.
    void SetWrap(int32_t width, int32_t spacing);
    // Centres the text's bounds in a box, now and after every change.
    void SetClipBox(const TScreenRect& box);
    void SetTextColorBox(const char* text, uint32_t colour, const TScreenRect& box);
    // Where the text-entry cursor stands before character `index`, relative to the position.
    TPointI GetCharPosition(int32_t index) const;

    int32_t FontSlot() const { return m_font; }
    const std::string& Text() const { return m_text; }
    const std::vector<TTextLine>& Lines() const { return m_lines; }
    int32_t LineSpacing() const { return m_lineSpacing; }
    bool Wrapping() const { return m_wrapping != 0; }
    bool Boxed() const { return m_boxed != 0; }
    const TScreenRect& Box() const { return m_box; }
    // The font of the slot, or null.
    const CFont* Font() const;

private:
    void Layout();
    void CentreInBox();
    void MoveLines(int32_t x, int32_t y);

    int32_t m_font = -1;
    std::string m_text;
    bool m_hasText = false;
    uint8_t m_wrapping = 0;
    int32_t m_wrapWidth = 0;
    int32_t m_lineSpacing = 0;
    std::vector<TTextLine> m_lines;
    TScreenRect m_box;
    uint8_t m_boxed = 0;
};

/*
 * Keeps the state of flat screen items (textured and plain quads, line lists, triangle lists and
 * text) and the draw blocks that list them. A setter first compares the new value with the stored
 * one and returns if nothing changes; otherwise it stores it, reports the item's block to the
 * manager through MarkChanged and refreshes the bounds where they depend on it. A change of
 * filter, clip group, font or texture block can call for another draw block, so the item leaves
 * its list with DetachFromBlock, takes the new value and is attached again. The block pointer
 * outlives the detaching, because the way back to the manager goes through it. Line and triangle
 * corners are relative to the item's position, while text lines hold absolute places.
 */
#include "Graphics/Visual2D.h"

#include "Base/Color.h"
#include "Base/TextFormat.h"
#include "Graphics/TexBlockMgr.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// One step of an 8-bit colour channel on the 0 to 1 scale.
constexpr float kAlphaStep = 1.0f / 255.0f;
// Float noise allowed on top of one alpha step, so that exactly one step changes nothing.
constexpr float kAlphaNoise = 1e-6f;

// The two overloads let the bounds templates below treat lines and triangles alike.
std::array<TPointI, 2> Corners(const TLine2D& l)
{
    return {{{l.x1, l.y1}, {l.x2, l.y2}}};
}

std::array<TPointI, 3> Corners(const TTri2D& t)
{
    return {{{t.x1, t.y1}, {t.x2, t.y2}, {t.x3, t.y3}}};
}

// The rectangle from the smallest to the largest corner of the records (one pixel wider and
// taller), placed at the position; 1 x 1 at the position without records.
template <typename T> TScreenRect RecordBounds(const TPointI& position, const std::vector<T>& records)
{
    TPointI low, high;
    bool first = true;
    for (const T& record : records)
        for (const TPointI& p : Corners(record))
        {
            // The first corner seeds both extremes; starting from a default point would pull the
            // origin into the bounds of records that lie away from it.
            low = first ? p : TPointI{std::min(low.x, p.x), std::min(low.y, p.y)};
            high = first ? p : TPointI{std::max(high.x, p.x), std::max(high.y, p.y)};
            first = false;
        }
    // Corners are pixels that belong to the shape, hence the + 1: a line from (2, 3) to (5, 3) is
    // 4 wide and 1 high.
    return {position.x + low.x, position.y + low.y, high.x - low.x + 1, high.y - low.y + 1};
}

// Grows bounds to reach every corner of a new record.
template <typename T> TScreenRect GrowBounds(TScreenRect bounds, const TPointI& position, const T& record)
{
    for (const TPointI& p : Corners(record))
        bounds = RectAddPoint(bounds, p.x + position.x, p.y + position.y);
    return bounds;
}
} // namespace

// The far edges are x + w and y + h, and a point beyond them becomes the new edge: (0, 0, 1, 1)
// with the point (5, 5) gives (0, 0, 5, 5). A point inside changes nothing.
TScreenRect RectAddPoint(const TScreenRect& rect, int32_t px, int32_t py)
{
    const int32_t x = std::min(rect.x, px), y = std::min(rect.y, py);
    const int32_t right = std::max(rect.x + rect.w, px), bottom = std::max(rect.y + rect.h, py);
    return {x, y, right - x, bottom - y};
}

TScreenRect RectUnion(const TScreenRect& rect, const TScreenRect& other)
{
    // Two opposite corners are enough to cover the other rectangle: (0, 0, 2, 2) with (5, 1, 3, 4)
    // gives (0, 0, 8, 5).
    return RectAddPoint(RectAddPoint(rect, other.x, other.y), other.x + other.w, other.y + other.h);
}

bool NameKeyDiffers(const TNameKey& a, const TNameKey& b)
{
    return !NameKeyEquals(a, b);
}

// Each axis is compared by itself, and a difference of exactly the epsilon still counts as equal.
bool Vec2Differs(float x, float y, const TVec2& stored)
{
    return std::fabs(x - stored.x) > kMathEpsilon || std::fabs(y - stored.y) > kMathEpsilon;
}

void SetColorAlphaF(uint32_t& colour, float alpha)
{
    // The lambda copies the colour, so the channels come from the old value; they go back to 0 to
    // 1 because the packing takes floats.
    auto channel = [colour](int shift) { return static_cast<float>((colour >> shift) & 0xFFu) * kAlphaStep; };
    colour = PackColorARGB(alpha, channel(16), channel(8), channel(0));
}

// --- CVisual2D ---

void CVisual2D::MarkChanged()
{
    // An item that has no block yet has nobody to tell; its setters still store their values.
    if (m_block)
        m_block->Manager().MarkChanged(*m_block);
}

void CVisual2D::SetPosition(int32_t x, int32_t y)
{
    if (x == m_position.x && y == m_position.y)
        return;
    m_position = {x, y};
    MarkChanged();
    UpdateBounds();
}

void CVisual2D::Reattach()
{
    // The general route, by layer and clip group alone. Quads and text have their own versions,
    // since their blocks also depend on a texture block or a font.
    if (m_block)
        m_block->Manager().AttachToBlock(*this, m_layer, m_clip);
}

void CVisual2D::SetVisible(bool visible)
{
    const uint8_t value = visible ? 1 : 0;
    if (value == m_visible)
        return;
    m_visible = value;
    MarkChanged();
}

void CVisual2D::SetColor(uint32_t argb)
{
    if (argb == m_color)
        return;
    m_color = argb;
    MarkChanged();
}

void CVisual2D::SetAlpha(float alpha)
{
    const float stored = static_cast<float>(m_color >> 24) * kAlphaStep;
    // Compared with the stored byte, not with the last request, so a slow fade gets through once
    // it is more than a step away. With 128 stored (0.50196), a request for 0.5 changes nothing.
    // The negated test also turns away a NaN.
    if (!(std::fabs(stored - alpha) > kAlphaStep + kAlphaNoise))
        return;
    SetColorAlphaF(m_color, alpha);
    MarkChanged();
}

// Only the extent changes, not the corner. On a textured quad, binding a picture later puts the
// picture's own size back.
void CVisual2D::SetSizeWH(int32_t width, int32_t height)
{
    if (width == m_bounds.w && height == m_bounds.h)
        return;
    m_bounds.w = width;
    m_bounds.h = height;
    MarkChanged();
}

// Takes the item out of its block's list but leaves m_block set: Reattach does nothing without it,
// and the block losing the item must still be marked as changed.
void CVisual2D::DetachFromBlock()
{
    if (!m_block)
        return;
    auto& visuals = m_block->m_visuals;
    const auto at = std::find(visuals.begin(), visuals.end(), this);
    if (at != visuals.end())
        visuals.erase(at);
    MarkChanged();
}

// Membership is kept on both sides, the group's list and m_clip, so both change here. A null group
// means no clipping group.
void CVisual2D::SetClipGroup(TClipGroup* group)
{
    if (group == m_clip)
        return;
    DetachFromBlock();
    if (m_clip)
    {
        auto& members = m_clip->visuals;
        const auto at = std::find(members.begin(), members.end(), this);
        if (at != members.end())
            members.erase(at);
    }
    m_clip = group;
    if (m_clip)
        m_clip->visuals.push_back(this);
    // Only now, as the block is looked up with the new m_clip.
    Reattach();
}

void CVisual2D::SetFiltering(bool linear)
{
    const uint8_t value = linear ? 1 : 0;
    if (value == m_filter)
        return;
    DetachFromBlock();
    // The filter is not an argument of the lookup, so it has to be stored in the item before
    // Reattach passes the item on.
    m_filter = value;
    Reattach();
}

// --- CV2D_Quad ---

CV2D_Quad::~CV2D_Quad()
{
    DropUse();
}

void CV2D_Quad::Describe(char* buffer, size_t size) const
{
    SprintfSafe(buffer, size, "Tipo: QUAD.  TexBlock: %s  Tex: %s", m_texBlock ? m_texBlock->name.text : "",
                m_entry ? m_entry->name.text : "");
}

// Counts one more quad on a texture block, through the texture manager when the quad's block leads
// to one and directly on the counter otherwise. DropUse chooses the same way; each use added needs
// one drop.
void CV2D_Quad::AddUse(TTexBlock* block)
{
    if (!block)
        return;
    if (m_block && m_block->Manager().TexBlocks())
        m_block->Manager().TexBlocks()->AddUse(*block);
    else
        ++block->useCount;
}

void CV2D_Quad::DropUse()
{
    if (!m_texBlock)
        return;
    if (m_block && m_block->Manager().TexBlocks())
        m_block->Manager().TexBlocks()->DropUse(*m_texBlock);
    else
        --m_texBlock->useCount;
}

// Takes over the picture's texture rectangle and pixel size, undoing any earlier SetSubRect or
// SetSizeWH. With u0 0.25 and du 0.5 the quad spans 0.25 to 0.75. A null entry clears the picture
// but leaves the old rectangle and size.
void CV2D_Quad::BindEntry(TTexEntry* entry)
{
    m_entry = entry;
    if (!entry)
        return;
    m_rect[0] = entry->u0;
    m_rect[1] = entry->v0;
    m_rect[2] = entry->u0 + entry->du;
    m_rect[3] = entry->v0 + entry->dv;
    m_bounds.w = static_cast<int32_t>(entry->width);
    m_bounds.h = static_cast<int32_t>(entry->height);
}

// First binding of a quad to a block and a picture, neither of which may be null. Layer and clip
// group come from the block. The quad joins the clip group's list here, but not the block's own
// list.
void CV2D_Quad::SetTextureEntry(TDrawBlock* block, TTexEntry* entry)
{
    m_block = block;
    m_layer = block->Layer();
    m_clip = block->Clip();
    if (m_clip)
        m_clip->visuals.push_back(this);
    // m_block is already set at this point, which lets AddUse find the texture manager.
    m_texBlock = entry->block;
    AddUse(m_texBlock);
    BindEntry(entry);
    UpdateBounds();
}

// Within the same texture block the quad stays in its draw block and the use count is untouched;
// another texture block means swapping the use and finding a new draw block.
void CV2D_Quad::ChangeTexture(TTexBlock* texBlock, TTexEntry* entry)
{
    if (texBlock == m_texBlock)
    {
        BindEntry(entry);
        MarkChanged();
    }
    else
    {
        // Must run before m_texBlock is overwritten, as it releases the block stored there.
        DropUse();
        AddUse(texBlock);
        m_texBlock = texBlock;
        DetachFromBlock();
        if (m_block)
            m_block->Manager().GetQuadBlock(*this, m_texBlock, m_layer, m_clip);
        BindEntry(entry);
    }
    UpdateBounds();
}

void CV2D_Quad::SetTextureIfOther(TTexEntry* entry)
{
    if (entry && entry != m_entry)
        ChangeTexture(entry->block, entry);
}

// Looks for the name in the current texture block only, in the manager's language. If it is
// missing, the first picture of the default block stands in; if there is none either, the quad
// keeps what it has.
void CV2D_Quad::SetTextureByKey(const TNameKey& key)
{
    if (m_entry && !NameKeyDiffers(key, m_entry->name))
        return;
    CTexBlockMgr* blocks = m_block ? m_block->Manager().TexBlocks() : nullptr;
    TTexEntry* entry = m_texBlock ? m_texBlock->FindEntry(key, blocks ? blocks->Options().language : 0) : nullptr;
    if (!entry && blocks && blocks->DefaultBlock() && !blocks->DefaultBlock()->entries.empty())
        entry = &blocks->DefaultBlock()->entries[0];
    if (entry)
        ChangeTexture(entry->block, entry);
}

void CV2D_Quad::SetSubRect(float fx0, float fy0, float fx1, float fy1)
{
    if (!m_entry)
        return;
    const TTexEntry& e = *m_entry;
    auto fraction = [](float value, float origin, float extent) { return extent != 0 ? (value - origin) / extent : 0; };
    // The stored rectangle is turned back into fractions so the comparison is in the caller's
    // units; a picture without extent gives 0 instead of dividing by zero.
    const float current[4] = {fraction(m_rect[0], e.u0, e.du), fraction(m_rect[1], e.v0, e.dv),
                              fraction(m_rect[2], e.u0, e.du), fraction(m_rect[3], e.v0, e.dv)};
    const float wanted[4] = {fx0, fy0, fx1, fy1};
    bool differs = false;
    for (int i = 0; i < 4; ++i)
        differs = differs || std::fabs(current[i] - wanted[i]) > kMathEpsilon;
    if (!differs)
        return;
    // The limits are those of the whole texture, not of the picture, so fractions outside 0 to 1
    // can reach into its surroundings.
    m_rect[0] = std::max(0.0f, e.u0 + e.du * fx0);
    m_rect[1] = std::max(0.0f, e.v0 + e.dv * fy0);
    m_rect[2] = std::min(1.0f, e.u0 + e.du * fx1);
    m_rect[3] = std::min(1.0f, e.v0 + e.dv * fy1);
    MarkChanged();
}

void CV2D_Quad::Reattach()
{
    if (m_block)
        m_block->Manager().GetQuadBlock(*this, m_texBlock, m_layer, m_clip);
}

void CV2D_Quad::UpdateBounds()
{
    // The position marks the picture's hotspot: at x 100 with a hotspot of 16 the left edge is 84.
    m_bounds.x = m_position.x - (m_entry ? m_entry->hotspotX : 0);
    m_bounds.y = m_position.y - (m_entry ? m_entry->hotspotY : 0);
}

// --- CV2D_NoTexQuad ---

void CV2D_NoTexQuad::Describe(char* buffer, size_t size) const
{
    SprintfSafe(buffer, size, "Tipo: NOTEX_QUAD.");
}

void CV2D_NoTexQuad::UpdateBounds()
{
    m_bounds.x = m_position.x;
    m_bounds.y = m_position.y;
}

// --- CV2D_Lines ---

void CV2D_Lines::Describe(char* buffer, size_t size) const
{
    SprintfSafe(buffer, size, "Tipo: LINEAS.  NumLineas: %d", static_cast<int>(m_lines.size()));
}

void CV2D_Lines::UpdateBounds()
{
    m_bounds = RecordBounds(m_position, m_lines);
}

void CV2D_Lines::AddLine(uint32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    m_lines.push_back({x1, y1, x2, y2, colour});
    MarkChanged();
    // Adding can only widen the bounds, so the older records need no new scan.
    m_bounds = GrowBounds(m_bounds, m_position, m_lines.back());
}

// Draws a closed loop, so the points must follow each other around the shape or the sides will
// cross.
void CV2D_Lines::AddQuadOutline(uint32_t colour, const TPointI& p1, const TPointI& p2, const TPointI& p3,
                                const TPointI& p4)
{
    AddLine(colour, p1.x, p1.y, p2.x, p2.y);
    AddLine(colour, p2.x, p2.y, p3.x, p3.y);
    AddLine(colour, p3.x, p3.y, p4.x, p4.y);
    AddLine(colour, p4.x, p4.y, p1.x, p1.y);
}

void CV2D_Lines::AddBox(const TScreenRect& r, uint32_t colour)
{
    // Line ends lie on the last pixel inside the box: x 10 with width 4 runs from 10 to 13.
    AddQuadOutline(colour, {r.x, r.y}, {r.x + r.w - 1, r.y}, {r.x + r.w - 1, r.y + r.h - 1}, {r.x, r.y + r.h - 1});
}

// Replaces an existing line; an index outside the list is ignored and does not extend it.
void CV2D_Lines::SetLine(int32_t index, const TLine2D& line)
{
    if (index < 0 || static_cast<size_t>(index) >= m_lines.size())
        return;
    m_lines[static_cast<size_t>(index)] = line;
    MarkChanged();
    // A full rescan, because the replaced line may have been the one that reached furthest.
    UpdateBounds();
}

void CV2D_Lines::Clear()
{
    m_lines.clear();
    MarkChanged();
    UpdateBounds();
}

// --- CV2D_Tris ---

void CV2D_Tris::Describe(char* buffer, size_t size) const
{
    SprintfSafe(buffer, size, "Tipo: TRIANGLES.  NumTris: %d", static_cast<int>(m_tris.size()));
}

void CV2D_Tris::UpdateBounds()
{
    m_bounds = RecordBounds(m_position, m_tris);
}

void CV2D_Tris::AddTri(uint32_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3)
{
    AddTriRecord({x1, y1, x2, y2, x3, y3, colour});
}

void CV2D_Tris::AddTriRecord(const TTri2D& tri)
{
    m_tris.push_back(tri);
    MarkChanged();
    m_bounds = GrowBounds(m_bounds, m_position, tri);
}

void CV2D_Tris::SetTri(int32_t index, const TTri2D& tri)
{
    if (index < 0 || static_cast<size_t>(index) >= m_tris.size())
        return;
    m_tris[static_cast<size_t>(index)] = tri;
    MarkChanged();
    UpdateBounds();
}

// Each triangle joins the first point to one further side, so n points give n - 2 triangles and
// fewer than three give none. The shape fills properly when it is convex.
void CV2D_Tris::AddPolygonFan(uint32_t colour, const std::vector<TPointI>& p)
{
    for (size_t i = 2; i < p.size(); ++i)
        AddTri(colour, p[0].x, p[0].y, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y);
}

// Overwrites the triangles of an earlier fan from record `first` on: five points with first 4
// rewrite records 4, 5 and 6. SetTri skips records that do not exist.
void CV2D_Tris::SetFanAt(const std::vector<TPointI>& p, int32_t first, uint32_t colour)
{
    for (size_t i = 2; i < p.size(); ++i)
        SetTri(first + static_cast<int32_t>(i) - 2, {p[0].x, p[0].y, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, colour});
}

// --- CV2D_Text ---

const CFont* CV2D_Text::Font() const
{
    return m_block && m_font >= 0 && m_font < kFontSlots ? m_block->Manager().Font(m_font) : nullptr;
}

void CV2D_Text::Describe(char* buffer, size_t size) const
{
    SprintfSafe(buffer, size, "Tipo: TEXT.  Texto: %s", m_text.c_str());
}

void CV2D_Text::Reattach()
{
    if (m_block)
        m_block->Manager().GetTextBlock(*this, m_font, m_layer, m_clip);
}

void CV2D_Text::SetFont(int32_t font)
{
    if (font == m_font)
        return;
    DetachFromBlock();
    m_font = font;
    Reattach();
    // After the reattaching, since wrapping and bounds are measured with the new font, which is
    // reached through the block.
    Layout();
}

void CV2D_Text::UpdateBounds()
{
    // Starts from one pixel at the position, so the bounds include that point even without a font
    // or lines.
    TScreenRect bounds{m_position.x, m_position.y, 1, 1};
    if (const CFont* font = Font())
        for (const TTextLine& line : m_lines)
            bounds = RectUnion(bounds, font->GetTextBox(line.text, line.x, line.y));
    m_bounds = bounds;
}

// Rebuilds the lines from the text: wrapped when wrapping is on and there is a font, otherwise the
// whole text as one line.
void CV2D_Text::Layout()
{
    m_lines.clear();
    const CFont* font = Font();
    if (m_wrapping && font)
    {
        m_lines = font->WrapText(m_text, m_wrapWidth);
        for (size_t i = 0; i < m_lines.size(); ++i)
        {
            m_lines[i].x = m_position.x;
            m_lines[i].y = m_position.y + m_lineSpacing * static_cast<int32_t>(i);
        }
    }
    else
    {
        TTextLine line;
        line.x = m_position.x;
        line.y = m_position.y;
        line.text = m_text;
        line.length = line.span = static_cast<int32_t>(m_text.size());
        m_lines.push_back(std::move(line));
    }
    // Centring reads the bounds, so they must be fresh first.
    UpdateBounds();
    if (m_boxed)
        CentreInBox();
}

void CV2D_Text::SetText(const char* text)
{
    const char* value = text ? text : "";
    // m_hasText lets the very first call through even when its text equals the initial one.
    if (m_hasText && m_text == value)
        return;
    m_text = value;
    m_hasText = true;
    MarkChanged();
    Layout();
}

void CV2D_Text::SetTextF(const char* format, ...)
{
    char text[kFormatBufferSize];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Output longer than the buffer is cut to fit; a formatting error shows as empty text.
    SetText(length < 0 ? "" : text);
}

void CV2D_Text::SetShortText(const char* buffer)
{
    char copy[7] = {};
    // Copies at most six characters; the seventh byte stays zero and ends the string.
    if (buffer)
        std::strncpy(copy, buffer, 6);
    SetText(copy);
}

void CV2D_Text::SetWrap(int32_t width, int32_t spacing)
{
    if (m_wrapping && width == m_wrapWidth && spacing == m_lineSpacing)
        return;
    m_wrapWidth = width;
    m_lineSpacing = spacing;
    m_wrapping = 1;
    MarkChanged();
    Layout();
}

// The box centres the text and does not cut it: text wider than the box sticks out on both sides.
// From then on each Layout centres again.
void CV2D_Text::SetClipBox(const TScreenRect& box)
{
    if (m_boxed && box == m_box)
        return;
    m_boxed = 1;
    m_box = box;
    CentreInBox();
}

void CV2D_Text::SetTextColorBox(const char* text, uint32_t colour, const TScreenRect& box)
{
    SetText(text);
    SetColor(colour);
    SetClipBox(box);
}

void CV2D_Text::CentreInBox()
{
    // The bounds may begin away from the position, and the last term makes up for that. Box x 100
    // and width 50, bounds x 12 and width 20, position 10: 100 + 15 - 2 = 113, which puts the
    // bounds' left edge at 115.
    MoveLines(m_box.x + (m_box.w - m_bounds.w) / 2 + (m_position.x - m_bounds.x),
              m_box.y + (m_box.h - m_bounds.h) / 2 + (m_position.y - m_bounds.y));
}

// Shifts the lines without wrapping again, as the breaks do not depend on the place.
void CV2D_Text::MoveLines(int32_t x, int32_t y)
{
    if (x == m_position.x && y == m_position.y)
        return;
    m_position = {x, y};
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        m_lines[i].x = x;
        m_lines[i].y = y + m_lineSpacing * static_cast<int32_t>(i);
    }
    MarkChanged();
    UpdateBounds();
}

void CV2D_Text::SetPosition(int32_t x, int32_t y)
{
    // For boxed text x and y are the corner of the box, and the text is centred in it anew.
    if (m_boxed)
        SetClipBox({x, y, m_box.w, m_box.h});
    else
        MoveLines(x, y);
}

// Where the text before character `index` ends: x from the start of its line, y from the text's
// position. An index past the end gives the end of the last line.
TPointI CV2D_Text::GetCharPosition(int32_t index) const
{
    const CFont* font = Font();
    if (m_lines.empty() || !font)
        return {};
    int32_t start = 0;
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        const TTextLine& line = m_lines[i];
        const bool last = i + 1 == m_lines.size();
        // A line's span can exceed its length by characters that are not drawn. With "ab" (length
        // 2, span 3) before "cde", index 2 is the end of the first line and index 3 the start of
        // the second.
        const int32_t span = last ? line.length : line.span;
        if (index < start + span)
        {
            const int32_t cut = std::clamp(index - start, 0, line.length);
            int32_t w = 0, h = 0;
            font->MeasureText(std::string_view(line.text).substr(0, static_cast<size_t>(cut)), w, h);
            return {w - 1, line.y - m_position.y};
        }
        start += span;
    }
    const TTextLine& last = m_lines.back();
    int32_t w = 0, h = 0;
    font->MeasureText(last.text, w, h);
    return {w - 1, last.y - m_position.y};
}

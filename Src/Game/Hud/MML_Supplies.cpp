/*
 * Shows each side's supply coverage as a picture with one texel per network cell, stretched over
 * the minimap. Update compares the network's words with the copy last painted and calls Refill
 * when they differ, when the domination grid changed or when the debug option asks for it. Refill
 * paints the images and uploads them; Rebuild only places the quads. The picture size is fixed in
 * Init, and the words are used only while the network still has that size.
 */
#include "DevTools/DebugDrawMgr.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Hud/IE_MiniMap.h"
#include "Game/Hud/MinimapLayer.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Image.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"

#include <algorithm>

namespace
{
const CSupplyNetwork* BattleSupplies()
{
    const CGameWorld* world = g_pGame ? g_pGame->GameWorld() : nullptr;
    return world ? world->supplies.get() : nullptr;
}

// The picture's image, made to the picture's size when it has none.
TImage& EntryImage(TTexEntry& entry)
{
    if (!entry.image)
    {
        // The image is made on first use and stays with the entry, so later repaints write into
        // the same pixels.
        entry.image = std::make_unique<TImage>();
        entry.image->Allocate(entry.width, entry.height, 0);
    }
    return *entry.image;
}
} // namespace

// Gives an ARGB pixel, red for side 1 and green for side 0. A word of 0x8000 has alpha 64, so it
// becomes 0x40FF0000 or 0x4000FF00; the largest word reaches only alpha 127, which leaves the map
// visible underneath. Any other side gives opaque blue.
uint32_t CMML_Supplies::SupplyPixel(int32_t side, uint16_t word)
{
    // The word's top seven bits become the alpha (word / 512); its low bits fall under the colour.
    if (side == 1)
        return ((uint32_t{word} & ~1u) | 0x1FEu) << 15;
    if (side == 0)
        return ((uint32_t{word} & 0xFFFFFE01u) << 15) | 0xFF00u;
    return 0xFF0000FFu;
}

void CMML_Supplies::PaintSupplyPixels(int32_t side, const uint16_t* words, TImage& image)
{
    // Without words the picture becomes fully transparent. Otherwise there must be at least one
    // word per pixel, which the size check in NetworkWords is there to ensure.
    if (!words)
    {
        std::fill(image.pixels.begin(), image.pixels.end(), 0u);
        return;
    }
    const size_t count = image.pixels.size();
    for (size_t i = 0; i < count; ++i)
        image.pixels[i] = SupplyPixel(side, words[i]);
}

void CMML_Supplies::UploadTexture(TTexEntry& entry)
{
    TTexBlock* block = entry.block;
    if (!block || !g_pDevice3D)
        return;
    // The first upload goes through the block, which has no device texture yet; later ones write
    // the new pixels into the existing texture.
    if (!block->texture)
        block->UploadImage(*g_pDevice3D);
    else
        g_pDevice3D->WriteImageToTexture(block->texture, EntryImage(entry));
}

// Without a usable network the size comes from the world rectangle, in whole cells and at least
// one per axis, so a texture never has a zero side.
TPointI CMML_Supplies::TextureSize(const CSupplyNetwork* network, const TRectF& world)
{
    if (network && network->CellsAcross() > 0 && network->CellsDown() > 0)
        return {network->CellsAcross(), network->CellsDown()};
    const auto cells = [](float size) { return std::max(1, static_cast<int32_t>(size / CSupplyNetwork::kCellSize)); };
    return {cells(world.w), cells(world.h)};
}

CMML_Supplies::~CMML_Supplies()
{
    CDrawBlockMgr* blocks = m_element ? m_element->DrawBlocks() : nullptr;
    for (int32_t side = 0; side < 2; ++side)
    {
        // The quad was made from the texture's entry, so it is deleted before the texture is
        // released.
        if (blocks && m_quads[side])
            blocks->DeleteVisual(m_quads[side]);
        if (blocks && blocks->TexBlocks() && m_textures[side])
            blocks->TexBlocks()->ReleaseTexture(m_textures[side]);
    }
}

int32_t CMML_Supplies::Init(CIE_MiniMap& element, uint32_t drawLayer)
{
    CMinimapLayer::Init(element, drawLayer);
    m_size = TextureSize(BattleSupplies(), element.WorldRect());
    CDrawBlockMgr* blocks = element.DrawBlocks();
    CTexBlockMgr* textures = blocks ? blocks->TexBlocks() : nullptr;
    // Having no texture manager is not a failure: the quads and textures stay null and the other
    // methods pass over them.
    if (!textures)
        return 0;
    const char* names[2] = {kAlliesTexture, kAxisTexture};
    for (int32_t side = 0; side < 2; ++side)
    {
        m_textures[side] =
            textures->CreateDynamicBlock(names[side], static_cast<uint32_t>(m_size.x), static_cast<uint32_t>(m_size.y));
        m_quads[side] = blocks->CreateQuad(m_textures[side], static_cast<int32_t>(drawLayer), element.ClipGroup());
        // The quads start hidden until ApplyVisibility finds both the minimap shown and the layer
        // enabled.
        if (m_quads[side])
            m_quads[side]->SetVisible(false);
    }
    return 0;
}

void CMML_Supplies::ApplyVisibility(bool shown)
{
    for (CV2D_Quad* quad : m_quads)
        if (quad)
            quad->SetVisible(shown && Enabled());
}

void CMML_Supplies::SetEnabled(bool enabled)
{
    CMinimapLayer::SetEnabled(enabled);
    // The switch alone never shows the pictures of a hidden minimap.
    ApplyVisibility(ElementShown());
}

void CMML_Supplies::Show(bool shown)
{
    ApplyVisibility(shown);
}

void CMML_Supplies::Rebuild()
{
    if (!m_element)
        return;
    const TPointI origin = m_element->MapOrigin();
    const TPointI& size = m_element->MapSize();
    for (CV2D_Quad* quad : m_quads)
        if (quad)
        {
            quad->SetPosition(origin.x, origin.y);
            quad->SetSizeWH(size.x, size.y);
        }
}

void CMML_Supplies::Update()
{
    // Both checks run every frame, so that a change of either is taken at once.
    const bool gridChanged = TakeGridChange(BattleDominationGrid());
    // The supplies page's refresh option repaints both pictures every frame.
    const bool refreshed = g_pDebugDrawMgr && g_pDebugDrawMgr->TraceOn(TRACE_SUPPLIES) &&
                           g_pDebugDrawMgr->Option(DBGOPT_SUPPLY_REFRESH) != 0;
    if (gridChanged || refreshed || WordsChanged())
        Refill();
    // The pictures follow the map as it is zoomed and panned; unchanged values mark nothing.
    Rebuild();
}

const uint16_t* CMML_Supplies::NetworkWords(int32_t side) const
{
    const CSupplyNetwork* network = BattleSupplies();
    // The words are read as m_size.x times m_size.y entries, so a network of other dimensions is
    // treated as absent; reading it would run past its end or shear the picture.
    const bool fits = network && network->CellsAcross() == m_size.x && network->CellsDown() == m_size.y;
    return fits ? network->AccessibilityWords(side) : nullptr;
}

// An empty copy stands for a cleared picture, so a missing network asks for one repaint and then
// no more. The length is compared first because std::equal reads as many words as the copy holds.
bool CMML_Supplies::WordsChanged() const
{
    const size_t count = static_cast<size_t>(std::max(0, m_size.x)) * static_cast<size_t>(std::max(0, m_size.y));
    for (int32_t side = 0; side < 2; ++side)
    {
        const uint16_t* words = NetworkWords(side);
        const std::vector<uint16_t>& painted = m_painted[side];
        if (!words)
        {
            if (!painted.empty())
                return true;
            continue;
        }
        if (painted.size() != count || !std::equal(painted.begin(), painted.end(), words))
            return true;
    }
    return false;
}

void CMML_Supplies::FillPixels(int32_t side)
{
    if (TTexEntry* entry = m_textures[side & 1])
        PaintSupplyPixels(side, NetworkWords(side), EntryImage(*entry));
}

void CMML_Supplies::Refill()
{
    const size_t count = static_cast<size_t>(std::max(0, m_size.x)) * static_cast<size_t>(std::max(0, m_size.y));
    for (int32_t side = 0; side < 2; ++side)
    {
        const uint16_t* words = NetworkWords(side);
        // The copy is taken even when the side has no texture; otherwise WordsChanged would report
        // a change every frame.
        if (words)
            m_painted[side].assign(words, words + count);
        else
            m_painted[side].clear();
        if (m_textures[side])
        {
            FillPixels(side);
            UploadTexture(*m_textures[side]);
        }
    }
    ++m_refills;
}

/*
 * Keeps a widget's look, colour, visibility and rectangle apart from the quad that draws them. The
 * setters store the state first and pass it on only if a quad exists; Show makes the quad late and
 * then applies what was stored. Texture uses are counted in m_uses, one entry for each Acquire.
 */
#include "Interface/ItfImageQuad.h"

#include "Graphics/DrawBlocks.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"

#include <algorithm>
#include <cmath>

CItfImageQuad::~CItfImageQuad()
{
    if (!g_pDrawBlockMgr)
        return;
    g_pDrawBlockMgr->DeleteVisual(m_quad);
    if (CTexBlockMgr* blocks = g_pDrawBlockMgr->TexBlocks())
        for (TTexEntry* entry : m_uses)
            blocks->ReleaseTexture(entry);
}

TTexEntry* CItfImageQuad::Acquire(const TNameKey& block, const TNameKey& picture)
{
    CTexBlockMgr* blocks = g_pDrawBlockMgr ? g_pDrawBlockMgr->TexBlocks() : nullptr;
    if (!blocks)
        return nullptr;
    TTexEntry* entry = blocks->GetTexture(block, picture);
    m_uses.push_back(entry);
    return entry;
}

void CItfImageQuad::Release(TTexEntry* entry)
{
    const auto it = std::find(m_uses.begin(), m_uses.end(), entry);
    if (!entry || it == m_uses.end())
        return;
    // Erases a single entry: a picture acquired twice stays in use until its second Release.
    m_uses.erase(it);
    if (g_pDrawBlockMgr && g_pDrawBlockMgr->TexBlocks())
        g_pDrawBlockMgr->TexBlocks()->ReleaseTexture(entry);
}

void CItfImageQuad::Show(int32_t look, TTexEntry* entry, int32_t layer)
{
    m_look = look;
    if (!entry || !g_pDrawBlockMgr)
        return;
    if (!m_quad)
    {
        m_quad = g_pDrawBlockMgr->CreateQuad(entry, layer, nullptr);
        if (!m_quad)
            return;
        // Catches the new quad up with a colour and visibility that may have been set before it
        // existed.
        m_quad->SetColor(m_colour);
        m_quad->SetVisible(Visible());
    }
    else
        m_quad->SetTextureIfOther(entry);
    ApplyPlace();
}

void CItfImageQuad::Place(const TPointI& position, const TPointI& size)
{
    m_position = position;
    m_size = size;
    m_placed = 1;
    ApplyPlace();
}

void CItfImageQuad::ApplyPlace()
{
    if (!m_quad || !m_placed)
        return;
    m_quad->SetPosition(m_position.x, m_position.y);
    m_quad->SetSize(m_size);
}

void CItfImageQuad::SetVisible(bool visible)
{
    m_visible = visible ? 1 : 0;
    if (m_quad)
        m_quad->SetVisible(visible);
}

void CItfImageQuad::SetColour(uint32_t colour)
{
    m_colour = colour;
    if (m_quad)
        m_quad->SetColor(colour);
}

uint32_t CItfImageQuad::FadedColour(float fade, uint32_t normal)
{
    const float level = std::clamp(fade, 0.0f, 1.0f);
    if (level == 0.0f)
        return normal;
    // Fade 0.25 gives 0.75 * 255 = 191.25, rounded to 191 (0xBF), so the colour is 0xFFBFBFBF;
    // fade 1 gives opaque black.
    const uint32_t grey = static_cast<uint32_t>(std::lround((1.0f - level) * 255.0f)) & 0xFFu;
    return 0xFF000000u | (grey << 16) | (grey << 8) | grey;
}

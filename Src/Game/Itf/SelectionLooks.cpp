/*
 * Draws the selection through visuals with two different lifetimes. Markers live in the graphic
 * world of the running battle, so a slot remembers which world made its marker and the pointer is
 * used only while World() still returns that one. The box and the text line come from the
 * draw-block manager and are made together on the first request that finds one. ShowBox and
 * ShowText store the wanted state before they try to draw, so the header's queries answer the same
 * with or without graphics. Markers look up their units through g_pMarkerTargets, which the
 * constructor points at the entity lookup below.
 */
#include "Game/Itf/SelectionLooks.h"

#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/UnitMapRules.h"
#include "Game/NoticeBand.h"
#include "Graphics/Visual/MarkerTargets.h"
#include "Graphics/Visual/VI_SelectionMarker.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>

namespace
{
// The selection markers read the battle's entities by node id.
class CEntMarkerTargets final : public CMarkerTargets
{
public:
    // The answer is built in one shared member, so the returned pointer describes this unit only
    // until the next Find overwrites it. Negative ids are turned away before the cast, which would
    // make 4294967295 of -1.
    const TMarkerTarget* Find(int32_t nodeId) override
    {
        const CEnt* entity = nodeId >= 0 ? FindEntityById(static_cast<uint32_t>(nodeId)) : nullptr;
        if (!entity || entity->removed)
            return nullptr;
        // Starting afresh keeps the parent and strength of the unit asked for before from showing
        // on one that has none.
        m_found = TMarkerTarget{};
        m_found.kind = entity->kind;
        m_found.position = entity->position;
        // A battalion's marker takes the colour of its formation.
        if (const CEnt* superior = entity->kind == ENT_BATTALION ? SuperiorOf(*entity) : nullptr)
            m_found.parentId = static_cast<int32_t>(superior->Id());
        if (const auto* unit = BattalionRules(entity->gameEntity.get()))
        {
            m_found.strength = unit->men;
            m_found.fullStrength = unit->maxMen;
        }
        return &m_found;
    }

private:
    TMarkerTarget m_found;
};

CEntMarkerTargets g_entMarkerTargets;
} // namespace

// A slot with a negative nodeId is free but may keep its marker for the next unit. The marker is a
// plain pointer: the destructor must kill it by hand, and only while its world is the running one.
struct CSelectionLooks::TMarkerSlot
{
    int32_t nodeId = -1;
    CVI_SelectionMarker* marker = nullptr;
    CGRWorld* world = nullptr; // the world the marker lives in
};

CSelectionLooks::CSelectionLooks(int32_t localSide)
{
    if (localSide != 0)
    {
        m_fill = kFillOther;
        m_outline = kOutlineOther;
    }
    g_pMarkerTargets = &g_entMarkerTargets;
}

CSelectionLooks::~CSelectionLooks()
{
    // A marker made in another world is left alone, since its pointer can no longer be relied on.
    for (const std::unique_ptr<TMarkerSlot>& slot : m_markers)
        if (slot->marker && slot->world == World())
            KillVisual(slot->marker);
    if (g_pMarkerTargets == &g_entMarkerTargets)
        g_pMarkerTargets = nullptr;
}

CGRWorld* CSelectionLooks::World()
{
    return g_pGame ? g_pGame->GRWorld() : nullptr;
}

// Repeated calls change nothing: a unit that already has a slot keeps it, and taking the mark off
// a unit without one returns early.
void CSelectionLooks::MarkUnit(int32_t nodeId, bool on)
{
    auto found = std::find_if(m_markers.begin(), m_markers.end(),
                              [nodeId](const std::unique_ptr<TMarkerSlot>& slot) { return slot->nodeId == nodeId; });
    if (!on)
    {
        if (found == m_markers.end())
            return;
        (*found)->nodeId = -1;
        if ((*found)->marker && (*found)->world == World())
            (*found)->marker->SetTarget(-1);
        return;
    }
    if (found != m_markers.end())
        return;
    // A free slot is reused before a new marker is made.
    auto free = std::find_if(m_markers.begin(), m_markers.end(),
                             [](const std::unique_ptr<TMarkerSlot>& slot) { return slot->nodeId < 0; });
    TMarkerSlot* slot = nullptr;
    if (free != m_markers.end())
        slot = free->get();
    else
        slot = m_markers.emplace_back(std::make_unique<TMarkerSlot>()).get();
    // The id is entered before a marker is sought, so MarkedCount and IsMarked count the unit even
    // when there is no world to draw in.
    slot->nodeId = nodeId;
    CGRWorld* world = World();
    // A slot left from another battle forgets its marker without killing it, and the current world
    // then makes a new one.
    if (slot->world != world)
    {
        slot->marker = nullptr;
        slot->world = world;
    }
    if (!slot->marker && world)
        slot->marker = world->CreateSelectionMarker();
    if (!slot->marker)
        return;
    slot->marker->SetTarget(nodeId);
    // Filed where its unit stands, so that the world's grid lists it from the next frame on.
    if (const TMarkerTarget* unit = g_entMarkerTargets.Find(nodeId))
        slot->marker->SetPosition(unit->position);
}

size_t CSelectionLooks::MarkedCount() const
{
    return static_cast<size_t>(std::count_if(m_markers.begin(), m_markers.end(),
                                             [](const std::unique_ptr<TMarkerSlot>& slot)
                                             { return slot->nodeId >= 0; }));
}

bool CSelectionLooks::IsMarked(int32_t nodeId) const
{
    return nodeId >= 0 &&
           std::any_of(m_markers.begin(), m_markers.end(),
                       [nodeId](const std::unique_ptr<TMarkerSlot>& slot) { return slot->nodeId == nodeId; });
}

bool CSelectionLooks::MakeScreenVisuals()
{
    // The fill quad stands for all three visuals: they are made together, so HideBox too tests
    // just this one.
    if (m_fillQuad)
        return true;
    if (!g_pDrawBlockMgr)
        return false;
    const TVisual2DDeleter deleter{g_pDrawBlockMgr};
    m_fillQuad = TVisual2DPtr<CV2D_NoTexQuad>(g_pDrawBlockMgr->CreateNoTexQuad(kBoxDrawOrder, nullptr), deleter);
    m_outlineLines = TVisual2DPtr<CV2D_Lines>(g_pDrawBlockMgr->CreateLines(kBoxDrawOrder, nullptr), deleter);
    m_textLine = TVisual2DPtr<CV2D_Text>(g_pDrawBlockMgr->CreateText(kTextFont, kTextDrawOrder, nullptr), deleter);
    m_fillQuad->SetColor(m_fill);
    m_textLine->SetColor(kTextColour);
    m_fillQuad->SetVisible(false);
    m_outlineLines->SetVisible(false);
    m_textLine->SetVisible(false);
    return true;
}

void CSelectionLooks::ShowBox(const TClickRect& rect)
{
    m_box = rect;
    m_boxShown = 1;
    if (!MakeScreenVisuals())
        return;
    m_fillQuad->SetPosition(rect.x, rect.y);
    m_fillQuad->SetSizeWH(rect.w, rect.h);
    m_fillQuad->SetVisible(true);
    // ShowBox runs again at each step of a drag, so the lines of the previous box must go before
    // the new ones are added.
    m_outlineLines->Clear();
    m_outlineLines->AddBox(TScreenRect{rect.x, rect.y, rect.w, rect.h}, m_outline);
    m_outlineLines->SetVisible(true);
}

void CSelectionLooks::HideBox()
{
    m_boxShown = 0;
    if (!m_fillQuad)
        return;
    m_fillQuad->SetVisible(false);
    m_outlineLines->SetVisible(false);
}

void CSelectionLooks::ShowText(const std::string& text)
{
    m_text = text;
    m_textShown = 1;
    if (!MakeScreenVisuals())
        return;
    m_textLine->SetText(text.c_str());
    // The line stands centred in the notice band, below the scale gauge.
    const int32_t width = g_pSetup ? g_pSetup->detail.screenWidth : 0;
    // The text must be set before its bounds are read, because the width decides the left edge:
    // with the band's middle at 512 and a text 200 wide, the line starts at 512 - 100 = 412.
    m_textLine->SetPosition(NoticeBandMiddle(width) - m_textLine->Bounds().w / 2, kNoticeLineTop);
    m_textLine->SetVisible(true);
}

void CSelectionLooks::HideText()
{
    m_textShown = 0;
    if (m_textLine)
        m_textLine->SetVisible(false);
}

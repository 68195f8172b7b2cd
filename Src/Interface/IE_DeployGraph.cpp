/*
 * Draws a unit's formation with a fixed set of markers that are made once in Init and then only
 * moved, sized, shown or hidden. Update fetches the record, ShowGraph turns it into rectangles
 * relative to the element, and Redraw applies these to the markers. Place and SetVisible call
 * Redraw alone, since neither changes the layout.
 */
#include "Interface/IE_DeployGraph.h"

#include "Graphics/Visual2D.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/WidgetVisuals.h"

namespace
{
constexpr const char* kDataIdName = "DEPLOY_GRAPH";
}

CIE_DeployGraph::~CIE_DeployGraph()
{
    for (CV2D_NoTexQuad* marker : m_markers)
        DeleteWidgetVisual(marker);
}

int32_t CIE_DeployGraph::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_DeployGraph::Init");
    // The current size serves as the default when SIZE is not given.
    int32_t size[2] = {m_size.x, m_size.y};
    if (reader.ReadInt2(node, "SIZE", size) != 0 || reader.ReadColor(node, "COLOR", m_colour) != 0)
        return 1;
    SetSize(size[0], size[1]);
    for (CV2D_NoTexQuad*& marker : m_markers)
        marker = CreateWidgetRect(m_layer, m_colour);
    return 0;
}

void CIE_DeployGraph::ShowGraph(const TItfDeployGraph* graph)
{
    // Without a record the layout becomes empty, so Redraw hides all the markers.
    m_layout = graph ? LayoutDeployGraph(*graph, m_size, kMarkerSize) : std::vector<TScreenRect>{};
    Redraw();
}

void CIE_DeployGraph::Update()
{
    CItfElem::Update();
    TItfMsgData answer;
    const bool answered = RequestData(FindDataId(kDataIdName), answer);
    ShowGraph(answered ? answer.data.value.deployGraph : nullptr);
}

void CIE_DeployGraph::Redraw()
{
    for (size_t i = 0; i < kDeployGraphMaxSlots; ++i)
    {
        CV2D_NoTexQuad* marker = m_markers[i];
        if (!marker)
            continue;
        const bool used = i < m_layout.size();
        if (used)
        {
            // An element at (100, 50) with a rectangle at (10, 20) puts its marker at (110, 70).
            // The sum saturates instead of overflowing.
            marker->SetPosition(ItfSaturatingAdd(m_pos.x, m_layout[i].x), ItfSaturatingAdd(m_pos.y, m_layout[i].y));
            marker->SetSizeWH(m_layout[i].w, m_layout[i].h);
        }
        marker->SetVisible(IsVisible() && used);
    }
}

void CIE_DeployGraph::Place()
{
    CItfElem::Place();
    Redraw();
}

void CIE_DeployGraph::SetVisible(bool visible)
{
    CItfElem::SetVisible(visible);
    Redraw();
}

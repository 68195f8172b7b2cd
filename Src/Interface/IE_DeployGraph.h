// The deploy graph (TYPE "DEPLOY_GRAPH"): the formation of a unit as marker squares, one per
// member, scaled into the element. Every frame it asks its block's owner for DEPLOY_GRAPH, which
// a regiment's panel answers with the regiment's deployment record (TItfDeployGraph); with no
// answer it shows nothing. It owns its markers.
#pragma once

#include "Interface/DeployGraphLayout.h"
#include "Interface/ItfElem.h"

#include <cstdint>
#include <vector>

class CV2D_NoTexQuad;

class CIE_DeployGraph : public CItfElem
{
public:
    static constexpr uint32_t kDefaultColour = 0xFFFFFFFFu;
    static constexpr int32_t kMarkerSize = 4;

    CIE_DeployGraph() = default;
    // Deletes the markers.
    ~CIE_DeployGraph() override;

    // The common keywords, then SIZE and COLOR.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The base update, then the owner's record drawn (nothing when it does not answer).
    void Update() override;
    // Places the element; the markers follow.
    void Place() override;
    // The markers follow the element's visibility.
    void SetVisible(bool visible) override;

    // Shows a record; null shows nothing.
    void ShowGraph(const TItfDeployGraph* graph);

    // The markers' rectangles, relative to the element.
    const std::vector<TScreenRect>& Markers() const { return m_layout; }
    uint32_t Colour() const { return m_colour; }

private:
    void Redraw();

    uint32_t m_colour = kDefaultColour;
    std::vector<TScreenRect> m_layout;
    CV2D_NoTexQuad* m_markers[kDeployGraphMaxSlots] = {};
};

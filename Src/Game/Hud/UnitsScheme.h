// The units scheme beside the minimap: one item per own unit (groups, divisions, regiments,
// battalions), arranged by the chain of command in a panel that scrolls sideways. Pointing at an
// item marks the unit's area on the map, a click selects the unit and a double click also brings
// the camera to it. The minimap widget makes it, shows and hides it and asks it whether a screen
// point lies over one of its items (message 16); message 17 rebuilds it.
#pragma once

#include "Base/Node.h"

#include <cstdint>

class CIE_MiniMap;

class CUnitsScheme final : public CNode
{
public:
    CUnitsScheme() = default;
    ~CUnitsScheme() override;
    using CNode::Init;

    // Places the scheme for `widget` and makes its panel; 0 on success.
    int32_t Init(CIE_MiniMap& widget);
    // Input events (message 0), the hit-test query (16) and the rebuild (17).
    void ReceiveMessage(TNodeMsg* msg) override;
    // Shows or hides the panel and its items, building them first when not built.
    void SetShown(bool shown);
    // Per frame while the widget updates.
    void Update();
    // Outlines each item's rectangle (the widget's developer mark).
    void DrawDebug() const;

    bool Shown() const { return m_shown != 0; }

private:
    CIE_MiniMap* m_widget = nullptr;
    uint8_t m_shown = 0;
};

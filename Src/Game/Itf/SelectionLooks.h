// What the selection shows: a selection marker in the battle's graphic world under each selected
// unit (made on demand, reused, hidden when its unit leaves), and on the screen the box of a box
// selection (a filled quad and its four outline lines) and the transient message line. Without a
// graphic world or a draw-block manager (tests, servers) it draws nothing but still answers what
// it would show. Owned by the selection; its visuals go with it.
#pragma once

#include "Graphics/DrawBlocks.h"
#include "Interface/ClickArea.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGRWorld;
class CV2D_Lines;
class CV2D_NoTexQuad;
class CV2D_Text;

class CSelectionLooks
{
public:
    // The box colours: fill and outline, for local side 0 and for the other sides.
    static constexpr uint32_t kFillSide0 = 0x1040A020u;
    static constexpr uint32_t kOutlineSide0 = 0xA040A020u;
    static constexpr uint32_t kFillOther = 0x10FF0000u;
    static constexpr uint32_t kOutlineOther = 0xA0FF0000u;
    static constexpr int32_t kBoxDrawOrder = 100000;
    static constexpr int32_t kTextDrawOrder = 4096;
    static constexpr int32_t kTextFont = 34;
    static constexpr uint32_t kTextColour = 0xE8E8E0DCu;

    explicit CSelectionLooks(int32_t localSide);
    ~CSelectionLooks();
    CSelectionLooks(const CSelectionLooks&) = delete;
    CSelectionLooks& operator=(const CSelectionLooks&) = delete;

    // A marker under the unit of that node id (on) or none for it (off).
    void MarkUnit(int32_t nodeId, bool on);
    // How many markers stand under a unit now.
    size_t MarkedCount() const;
    // Whether a marker stands under the unit.
    bool IsMarked(int32_t nodeId) const;

    // Shows the box at a screen rectangle, or hides it.
    void ShowBox(const TClickRect& rect);
    void HideBox();
    bool BoxShown() const { return m_boxShown != 0; }
    const TClickRect& BoxRect() const { return m_box; }
    uint32_t FillColour() const { return m_fill; }
    uint32_t OutlineColour() const { return m_outline; }

    // The message line: shown with a text, or hidden.
    void ShowText(const std::string& text);
    void HideText();
    bool TextShown() const { return m_textShown != 0; }
    const std::string& Text() const { return m_text; }

private:
    struct TMarkerSlot;
    // The graphic world of the running battle, null without one.
    static CGRWorld* World();
    // Makes the screen visuals once a draw-block manager exists; false without one.
    bool MakeScreenVisuals();

    std::vector<std::unique_ptr<TMarkerSlot>> m_markers;
    uint8_t m_boxShown = 0;
    TClickRect m_box;
    uint32_t m_fill = kFillSide0;
    uint32_t m_outline = kOutlineSide0;
    uint8_t m_textShown = 0;
    std::string m_text;
    TVisual2DPtr<CV2D_NoTexQuad> m_fillQuad;
    TVisual2DPtr<CV2D_Lines> m_outlineLines;
    TVisual2DPtr<CV2D_Text> m_textLine;
};

// The slider (TYPE "SLIDER"): a horizontal knob over a list of values (texts or integers) or a
// range (integers or floats), showing a value of its block's owner. Dragging the knob takes the
// nearest value; a click beside the knob steps by CLICK_INCREMENT towards the click. Every
// change by the player moves the knob, shows the value in the linked text and sends the ORDER
// command with the value (the chosen text, the integer or the float). A list of one value or an
// empty range keeps the knob at the left edge. It owns its knob, its knob's click area, its
// linked text and its fill bar.
#pragma once

#include "Graphics/Vertex2D.h"
#include "Interface/ItfElem.h"
#include "Interface/SliderScale.h"

#include <cstdint>
#include <string>
#include <vector>

class CCA_2D_Box;
class CV2D_NoTexQuad;
class CV2D_Quad;
class CV2D_Text;
struct TItfEvent;

class CIE_Slider : public CItfElem
{
public:
    static constexpr uint32_t kDefaultTextColour = 0xFFFFFFFFu;

    CIE_Slider() = default;
    // Deletes the knob, its click area, the linked text and the bar.
    ~CIE_Slider() override;

    // Drags of the knob, clicks beside it, ACTIVATE and DISABLE.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The common keywords, then DATAID, ORDER, SIZE, VALUES or MIN_VALUE and MAX_VALUE,
    // CLICK_INCREMENT, LINKED_TEXTVIS and the knob's picture.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The base update, then the value from the owner and the knob placed.
    void Update() override;
    // Places the element; the knob, its click area, the text and the bar follow.
    void Place() override;
    // The knob, its click area, the text and the bar follow the element's visibility.
    void SetVisible(bool visible) override;

    // A drag that starts at (x, y) takes the knob when it starts on it.
    void StartDrag(int32_t x, int32_t y);
    // The dragged knob follows the cursor's x and takes the nearest value.
    void DragTo(int32_t cursorX);
    // A click at screen x beside the knob steps the value towards it.
    void ClickAt(int32_t x);

    int32_t Mode() const { return m_scale.mode; }
    float Value() const { return m_value; }
    int32_t KnobPosition() const { return m_knob; }
    bool Dragging() const { return m_dragging != 0; }
    const std::vector<std::string>& Values() const { return m_values; }
    const TSliderScale& Scale() const { return m_scale; }
    // What the linked text shows for the current value.
    std::string ValueText() const;
    const CV2D_Text* LinkedText() const { return m_text; }
    const CV2D_Quad* Knob() const { return m_knobQuad; }
    CCA_2D_Box* KnobArea() const { return m_knobArea; }

private:
    int32_t ReadRange(const TDtbNode* node, CItfReader& reader);
    int32_t ReadLinkedText(const TDtbNode* node, CItfReader& reader);
    int32_t ReadKnob(const TDtbNode* node, CItfReader& reader);
    void OnInput(const TItfEvent& event);
    // The value changed by the player: the knob, the text and the command follow.
    void ChangeValue(float value);
    void SetValueFromOwner(const TItfMsgData& answer);
    void PlaceKnob();
    void SendValue() const;
    // The knob's rectangle on the screen.
    TScreenRect KnobRect() const;
    // The list entry of the value; -1 outside the list.
    int32_t ListIndex() const;

    int32_t m_command = 0;
    int32_t m_dataId = -1;
    TSliderScale m_scale;
    std::vector<std::string> m_values;
    float m_value = 0.0f;
    float m_increment = 1.0f;
    int32_t m_knob = 0;
    int32_t m_dragKnob = 0;   // the knob position when the drag started
    int32_t m_dragStartX = 0; // the x the drag started at
    CV2D_Quad* m_knobQuad = nullptr;
    CCA_2D_Box* m_knobArea = nullptr;
    TPointI m_knobSize;
    TPointI m_knobOffset;
    CV2D_Text* m_text = nullptr;
    TPointI m_textPos; // relative to the element
    int32_t m_textFont = -1;
    uint32_t m_textColour = kDefaultTextColour;
    uint8_t m_hasBar = 0;
    CV2D_NoTexQuad* m_bar = nullptr;
    uint8_t m_dragging = 0;
};

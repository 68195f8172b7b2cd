// The base of the two-state widgets (check box, radio button): a flag asked of the block's owner
// every frame, whether the pointer is on it, and its picture of four looks, placed and shown with
// the element. The widgets say which colour their picture takes and what a click does.
#pragma once

#include "Interface/ItfCheckLooks.h"
#include "Interface/ItfElem.h"

#include <cstdint>

class CItfTwoStateElem : public CItfElem
{
public:
    // The base update, then the flag from the owner and the look of its state.
    void Update() override;
    // Places the element; the picture follows.
    void Place() override;
    // The picture follows the element's visibility.
    void SetVisible(bool visible) override;

    // The colour the picture takes in the current state.
    virtual uint32_t LookColour() const = 0;

    bool Checked() const { return m_checked != 0; }
    int32_t DataId() const { return m_dataId; }
    const CItfCheckLooks& Looks() const { return m_looks; }

protected:
    // Reads SIZE, by default the unchecked picture's size; 0, or 1 with the failure in `reader`.
    int32_t ReadSize(const TDtbNode* node, CItfReader& reader);
    // The end of Init: the look of the state shown as the element is, and the click area made.
    void FinishInit();
    // Shows the look of the state in its colour, at the element.
    void ShowLook();
    // Pointer in and out: the pointer looks follow.
    void TrackPointer(int32_t eventType);

    int32_t m_dataId = -1;
    uint8_t m_checked = 0;
    uint8_t m_pointerInside = 0;
    CItfCheckLooks m_looks;
};

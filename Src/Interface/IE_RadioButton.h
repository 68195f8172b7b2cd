// Radio buttons (TYPE "RADIO_BUTTON") and their group (TYPE "RADIO_BUTTONS_GROUP"). A radio
// button shows a flag it asks its block's owner for; a click turns an unchecked button on, sends
// its command with true to the owner and tells its group, which turns every other button of the
// group off (each sends its command with false). A checked button ignores clicks. The group
// finds its buttons by name once the whole screen is read.
#pragma once

#include "Interface/ItfTwoStateElem.h"

#include <cstdint>
#include <vector>

struct TItfEvent;

class CIE_RadioButton : public CItfTwoStateElem
{
public:
    static constexpr const char* kDefaultSound = "BUTTON_CLICK_DEFAULT";
    static constexpr uint32_t kHoverColour = 0xFFFFFF80u;
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    CIE_RadioButton() = default;

    // Pointer events and the left button released over it (the end of a drag, or a click as the
    // input manager reports a press and release in place); SET_GROUP and SET_RADIO_BUTTON_OFF;
    // ACTIVATE and DEACTIVATE as every element.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The common keywords, then SOUND, DATAID, ORDER, IMAGE (required) and SIZE.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The hover colour while the pointer is on it, else white.
    uint32_t LookColour() const override;

    // Turns an unchecked button on as a click does; a checked one stays as it is.
    void Click();
    // Turns the button off and sends its command with false.
    void TurnOff();

    int32_t GroupId() const { return m_group; }
    int32_t Command() const { return m_command; }

private:
    void SendState() const;

    int32_t m_command = -1;
    int32_t m_group = -1;
    int32_t m_sound = -1;
};

class CIE_RadioButtonsGroup : public CItfElem
{
public:
    CIE_RadioButtonsGroup() = default;

    // NOTIF_RADIO_BUTTON_ON: every other button of the group is turned off.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The common keywords, then BUTTONS (required, at least two names).
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // Finds each button by name in the screen and tells it its group; 1 when a name is missing.
    int32_t AfterLoadLink() override;

    const std::vector<int32_t>& ButtonIds() const { return m_ids; }
    const std::vector<TNameKey>& ButtonNames() const { return m_names; }

private:
    std::vector<int32_t> m_ids;
    std::vector<TNameKey> m_names;
};

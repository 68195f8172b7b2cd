// The check box (TYPE "CHECKBOX"): shows a flag that it asks its block's owner for every frame
// and toggles it when clicked, telling the owner with its command (the value word is the new
// state) and playing its sound; its hot key sends the command without toggling. Four looks
// (checked, unchecked, each with the pointer on it) with a hover tint when it has no pointer
// looks. ACTIVATE shows and enables it, DEACTIVATE shows it disabled, DISABLE hides it.
#pragma once

#include "Interface/ItfTwoStateElem.h"

#include <cstdint>

struct TItfEvent;

class CIE_Checkbox : public CItfTwoStateElem
{
public:
    static constexpr const char* kDefaultSound = "BUTTON_CLICK_DEFAULT";
    static constexpr uint32_t kHoverTint = 0xFFFFFF80u;
    static constexpr uint32_t kUncheckedTint = 0xFFC0C0FFu;
    static constexpr uint32_t kDisabledColour = 0xFF808080u;
    static constexpr uint32_t kWhite = 0xFFFFFFFFu;

    CIE_Checkbox() = default;
    // Stops listening for its hot key.
    ~CIE_Checkbox() override;

    // Pointer and button events, the hot key, and ACTIVATE, DEACTIVATE, DISABLE.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The common keywords, then SOUND, DATAID (required), ORDER, IMAGE (required), SIZE and KEY.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // Shows or hides it with its picture; a hot key is listened for while shown.
    void SetVisible(bool visible) override;

    // Toggles the state as a click does: the command with the new state goes to the owner.
    void Toggle();

    bool Enabled() const { return m_enabled != 0; }
    int32_t Command() const { return m_command; }
    int32_t HotKey() const { return m_hotKey; }
    int32_t Sound() const { return m_sound; }
    // Grey while disabled; the hover tint while the pointer is on it without pointer looks; a
    // blue tint when unchecked without an unchecked look; else white.
    uint32_t LookColour() const override;

private:
    void OnInput(const TItfEvent& event);
    void OnCommand(int32_t command);
    void SendState() const;

    int32_t m_command = 0;
    uint8_t m_enabled = 1;
    int32_t m_hotKey = 0;
    int32_t m_sound = -1;
};

// The button (TYPE "BUTTON"): sends its interface command to the owner of its block (or to a
// linked element of its block) when clicked, every frame while held when it allows that, or
// when its hot key is pressed; plays its sound when pressed. Its picture shows one of four
// looks (idle, pressed, pointer in, disabled), each defaulting to the idle one. ACTIVATE enables
// it, DEACTIVATE shows it disabled, DISABLE hides it.
#pragma once

#include "Interface/ItfElem.h"
#include "Interface/ItfImageQuad.h"

#include <cstdint>

struct TItfEvent;
struct TTexEntry;

class CIE_Button : public CItfElem
{
public:
    enum ELook : int32_t
    {
        LOOK_IDLE = 0,
        LOOK_PRESSED = 1,
        LOOK_POINTER_IN = 2,
        LOOK_DISABLED = 3,
    };
    static constexpr const char* kDefaultSound = "BUTTON_CLICK_DEFAULT";
    static constexpr uint32_t kHoverTint = 0xFFFFFF80u;
    static constexpr uint32_t kPressedColour = 0xFFC0C0FFu;
    static constexpr uint32_t kDisabledColour = 0xFF808080u;

    CIE_Button() = default;
    // Stops listening for its hot key.
    ~CIE_Button() override;

    // Pointer and button events, the hot key, and the commands ACTIVATE, DEACTIVATE, DISABLE.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The common keywords, then SOUND, ORDER, ALLOW_MOUSEHOLD, LINKED_IE, IMAGE, SIZE and KEY.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // The base update, then the command again while held.
    void Update() override;
    void Place() override;
    // Shows or hides it; enabled follows, and so does listening for its hot key.
    void SetVisible(bool visible) override;
    // Greys the picture by the fade level (0: the normal colour).
    void SetFade(float fade) override;

    // Sends the command to the owner, or to the linked element; nothing for NONE or a linked
    // name that no element of the block holds.
    void SendCommand();

    int32_t Command() const { return m_command; }
    int32_t HotKey() const { return m_hotKey; }
    int32_t Sound() const { return m_sound; }
    bool Enabled() const { return m_enabled != 0; }
    bool Pressed() const { return m_pressed != 0; }
    bool Holding() const { return m_holding != 0; }
    const TNameKey& LinkedName() const { return m_linked; }
    const CItfImageQuad& Image() const { return m_image; }

private:
    int32_t ReadImage(const TDtbNode* node, CItfReader& reader);
    void OnInput(const TItfEvent& event);
    void OnCommand(int32_t command);
    // The pointer-in look with its colour when the pointer is inside, else the idle look.
    void ShowRestingLook();
    void ShowLook(int32_t look, uint32_t colour);

    uint8_t m_pressed = 0;
    int32_t m_command = 0;
    int32_t m_hotKey = 0;
    uint8_t m_enabled = 1;
    uint8_t m_allowHold = 0;
    TNameKey m_linked;
    uint8_t m_holding = 0;
    TTexEntry* m_looks[4] = {};
    uint8_t m_hasLook[4] = {};
    uint8_t m_hasImage = 0;
    CItfImageQuad m_image;
    uint32_t m_normalColour = CItfImageQuad::kWhite;
    uint32_t m_hoverTint = kHoverTint;
    int32_t m_sound = -1;
};

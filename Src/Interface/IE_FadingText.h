// The fading text (FADINGTEXT): the battle's latest message. Every update it asks the owner for
// BATTLEMESSAGE; a new message is shown at full strength for 30 updates and then fades out over
// the next 30. A width given by the file's SIZE wraps the text to it, so that a long message
// keeps to its corner of the screen. The element takes the size of its text. It owns its text
// visual.
#pragma once

#include "Interface/ItfElem.h"

#include <cstdint>

class CV2D_Text;

class CIE_FadingText final : public CItfElem
{
public:
    // Updates a new message stays: 30 at full strength, then 30 fading.
    static constexpr int32_t kShowUpdates = 60;
    static constexpr int32_t kFadeUpdates = 30;

    CIE_FadingText() = default;
    ~CIE_FadingText() override;

    // Reads COLOR, FONT and an optional SIZE after the common keywords; 0 or 1.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // Takes a new message from the owner and steps the fade.
    void Update() override;
    // The text follows the element's position.
    void Place() override;
    // The text follows the element.
    void SetVisible(bool visible) override;

    // The alpha of a counter value: counter / 30 below 31 (never below 0), else 1.
    static float AlphaOf(int32_t counter);

    int32_t Counter() const { return m_counter; }
    const CV2D_Text* Text() const { return m_text; }

private:
    CV2D_Text* m_text = nullptr;
    const char* m_last = nullptr; // the message pointer shown last
    int32_t m_counter = 0;
    int32_t m_font = 0;
    uint32_t m_colour = 0xFFFFFFFFu;
};

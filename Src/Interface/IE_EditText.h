// The edit field (EDIT_TEXT): a TEditLine, or a TEditBox for more than one line, with an
// optional border and background. A click gives it the keyboard focus (the input manager then
// sends it the keys and the typed text); Enter, losing the focus or its destruction report the
// text to the owner with the field's ORDER; Escape drops the focus and tells the owner
// CANCEL_TEXT_ENTRY. While not focused it shows the owner's value of its DATAID. The field owns
// its editor and its visuals.
#pragma once

#include "Interface/EditText.h"
#include "Interface/ItfElem.h"

#include <cstdint>
#include <memory>

class CV2D_Lines;
class CV2D_NoTexQuad;

class CIE_EditText final : public CItfElem
{
public:
    CIE_EditText() = default;
    // A focused field reports its text first.
    ~CIE_EditText() override;

    // Clicks take the focus, keys and typed text go to the editor, commands as listed above.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Reads the field's keywords after the common ones and makes its editor; 0 or 1.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // While not focused: the owner's value of the data id replaces the text.
    void Update() override;
    // The text starts at the element's position; border and background lie 2 pixels around.
    void Place() override;
    // Hiding (or showing a disabled field) drops the focus with a report.
    void SetVisible(bool visible) override;

    // Takes or drops the keyboard focus; dropping it with `notify` reports the text.
    void SetFocus(bool focus, bool notify);

    bool Focused() const { return m_focused != 0; }
    bool Enabled() const { return m_enabled != 0; }
    TEditField* Editor() const { return m_editor.get(); }
    const CV2D_Lines* Border() const { return m_border; }
    const CV2D_NoTexQuad* Background() const { return m_background; }

private:
    int32_t ReadKeywords(const TDtbNode* node, CItfReader& reader);
    // Sends the owner `command` with the text in the value word.
    void SendText(int32_t command) const;
    void HandleCommand(int32_t command, const TItfMsgData& data);
    void ShowParts();

    std::unique_ptr<TEditField> m_editor;
    CV2D_Lines* m_border = nullptr;
    CV2D_NoTexQuad* m_background = nullptr;
    int32_t m_dataId = -1;
    int32_t m_command = 0;
    uint8_t m_focused = 0;
    uint8_t m_enabled = 1;
    uint8_t m_resetOnEnter = 1;
    uint8_t m_keepFocus = 0;
};

// The two text editors of the interface: TEditLine, one line limited by a character count and
// the pixel width of its field, and TEditBox, a wrapped text limited by a character count, a
// pixel height and a word length of 28 characters. Both take the typed-text stream of the input
// manager (codes below 32 are edit codes) and tell their target node about Enter (ENTER with a
// pointer to the text) and Escape (CANCEL) through interface messages. An editor owns its text
// buffer and its two visuals (text and caret); refused keys are dropped silently and never write
// outside the buffer.
#pragma once

#include "Base/Maths.h"
#include "Graphics/DrawBlocks.h"

#include <cstdint>
#include <string>
#include <string_view>

class CFont;
class CInputManager;
class CV2D_NoTexQuad;
class CV2D_Text;
struct TItfEvent;

// Edit styles of EDIT_TEXT: a file name refuses the characters no file name may hold.
enum EEditStyle : int32_t
{
    EDITSTYLE_NORMAL = 0,
    EDITSTYLE_FILENAME = 1,
};

// The key index of Enter (RETURN) in interface key strokes.
inline constexpr int32_t kEditEnterKey = 109;
// The longest word a TEditBox lets the player type.
inline constexpr int32_t kEditBoxMaxWord = 28;

// What both editors share: the buffer, the caret, the visuals, the edit codes and the messages
// to the target. The kinds differ in how a character goes in, where the caret stands and what a
// deletion may do.
class TEditField
{
public:
    TEditField();
    virtual ~TEditField();
    TEditField(const TEditField&) = delete;
    TEditField& operator=(const TEditField&) = delete;

    // Empties the text (every byte zero) and puts the caret at 0.
    void Clear();
    // Copies at most the capacity of `text` and puts the caret at the end.
    void SetText(const char* text);
    // The text visual follows the flag; hiding also hides the caret.
    void SetVisible(bool visible);
    // Shows or hides the caret.
    void ShowCaret(bool shown);
    // Moves the text's top-left corner.
    void SetPosition(int32_t x, int32_t y);
    // Acts on a key stroke (Enter) or on typed text (every byte waiting in `input`'s stream).
    void HandleInput(const TItfEvent& event, CInputManager& input);
    // Acts on one byte of the typed-text stream: an edit code below 32, else a character.
    void HandleTypedByte(uint8_t byte);

    // The node told about Enter and Escape (-1: nobody).
    void SetTarget(int32_t nodeId) { m_target = nodeId; }
    int32_t Target() const { return m_target; }
    const char* Text() const { return m_text.c_str(); }
    int32_t Length() const;
    int32_t Capacity() const { return m_capacity; }
    int32_t Caret() const { return m_caret; }
    bool InsertMode() const { return m_insert != 0; }
    const TPointI& Position() const { return m_position; }
    CV2D_Text* TextVisual() const { return m_textVisual.get(); }
    CV2D_NoTexQuad* CaretQuad() const { return m_caretQuad.get(); }

protected:
    // Makes the buffer and the visuals (text in `font` on `layer`, caret one layer above);
    // without a manager the editor edits without visuals and measures every text as 0 wide.
    void CreateField(CDrawBlockMgr* manager, int32_t capacity, int32_t font, const TPointI& position, uint32_t colour,
                     int32_t layer);
    // Puts one typed character in, by the kind's rules.
    virtual void InsertChar(uint8_t c) = 0;
    // Places and sizes the caret quad.
    virtual void PlaceCaret() = 0;
    // Whether the caret may move one right.
    virtual bool CanMoveRight() const;
    // Where End puts the caret.
    virtual int32_t EndCaret() const;
    // Removes the character at `at` (below the length); false when a rule kept it.
    virtual bool RemoveAt(int32_t at);
    // After every edit code (the box recomputes its word length).
    virtual void AfterEdit() {}
    // After Enter has been reported: whether the text is emptied.
    virtual bool ClearsOnEnter() const = 0;

    // Lays the text visual out again.
    void RefreshText();
    // The width of a text in the field's font.
    int32_t TextWidth(std::string_view text) const;
    // Sizes and places the caret quad at (x, y): 2 pixels wide inserting, `overwriteWidth` else.
    void SetCaretQuad(int32_t x, int32_t y, int32_t overwriteWidth);
    // Shifts the text from `at` one right and puts c there; the caret moves past it.
    void InsertAt(int32_t at, uint8_t c);
    // Replaces the character at the caret (appends at the end); the caret moves past it.
    void OverwriteAtCaret(uint8_t c);
    // Removes the last character; the caret stays within the text.
    void DropLast();
    void SendToTarget(int32_t command, bool withText);

    std::string m_text; // the characters, never longer than the capacity
    int32_t m_capacity = 0;
    int32_t m_caret = 0;
    uint8_t m_insert = 1;
    uint32_t m_colour = 0xFFFFFFFFu;
    TPointI m_position;
    const CFont* m_font = nullptr;
    int32_t m_target = -1;
    TVisual2DPtr<CV2D_Text> m_textVisual;
    TVisual2DPtr<CV2D_NoTexQuad> m_caretQuad;

private:
    void EditCode(uint8_t code);
    void Enter();
};

// One line of at most `capacity` characters that never grows as wide as its field.
class TEditLine final : public TEditField
{
public:
    // Makes the editor: its text's top-left corner at `position`, `fieldWidth` pixels wide.
    void Create(CDrawBlockMgr* manager, int32_t capacity, int32_t font, const TPointI& position, int32_t fieldWidth,
                uint32_t colour, int32_t layer);
    // NORMAL or FILENAME.
    void SetStyle(int32_t style) { m_style = style; }
    // Whether Enter empties the line.
    void SetResetOnEnter(bool reset) { m_resetOnEnter = reset ? 1 : 0; }

private:
    void InsertChar(uint8_t c) override;
    void PlaceCaret() override;
    bool CanMoveRight() const override;
    int32_t EndCaret() const override;
    bool ClearsOnEnter() const override { return m_resetOnEnter != 0; }

    int32_t m_fieldWidth = 0;
    int32_t m_style = EDITSTYLE_NORMAL;
    uint8_t m_resetOnEnter = 1;
};

// A text wrapped to its box (less 3 pixels), no taller than its maximum height, whose words
// stay within 28 characters; Enter always empties it.
class TEditBox final : public TEditField
{
public:
    // Makes the editor in the box at `position` of `size`, at most `maxHeight` pixels of text.
    void Create(CDrawBlockMgr* manager, int32_t capacity, int32_t font, const TPointI& position, const TPointI& size,
                int32_t maxHeight, uint32_t colour, int32_t layer);
    // The length of the word the caret stands in (kept up to date after every edit).
    int32_t WordLength() const { return m_wordLength; }
    // The pixel height of the laid-out text.
    int32_t LaidOutHeight() const;
    const TPointI& Size() const { return m_size; }

    // The characters between the nearest space before `at` and the next space (or end) from it.
    static int32_t WordLengthAt(std::string_view text, int32_t at);

private:
    void InsertChar(uint8_t c) override;
    void PlaceCaret() override;
    bool RemoveAt(int32_t at) override;
    void AfterEdit() override;
    bool ClearsOnEnter() const override { return true; }

    TPointI m_size;
    int32_t m_maxHeight = 0;
    int32_t m_wordLength = 0;
};

/*
 * Edits typed text behind a caret, either as one line bounded by pixel width or as a wrapped box
 * bounded by word length and height. Typed bytes below 32 are editing codes; the rest go to the
 * form's InsertChar. Both paths change m_text and m_caret, keeping the caret within 0..Length(),
 * and RefreshText then hands the text to the visual and places the caret. Enter and escape reach
 * m_target as commands.
 */
#include "Interface/EditText.h"

#include "Base/Node.h"
#include "Base/TextEntry.h"
#include "Graphics/Font.h"
#include "Graphics/Visual2D.h"
#include "Input/InputManager.h"
#include "Interface/ItfEvent.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kCommandCancel = 201;
constexpr int32_t kCommandEnter = 207;
constexpr int32_t kBoxWrapMargin = 3;
constexpr const char* kFilenameRefused = "\\/:*?\"<>|";

bool IsSpace(char c)
{
    return c == ' ';
}
} // namespace

// --- TEditField ---

TEditField::TEditField() = default;

TEditField::~TEditField() = default;

// Without a manager the field has no font or visuals but still edits its text. Nothing is laid out
// here, because the box must set its wrapping first; both Create methods end with RefreshText.
void TEditField::CreateField(CDrawBlockMgr* manager, int32_t capacity, int32_t font, const TPointI& position,
                             uint32_t colour, int32_t layer)
{
    m_capacity = std::max(capacity, 0);
    m_text.clear();
    m_caret = 0;
    m_insert = 1;
    m_colour = colour;
    m_position = position;
    m_font = manager ? manager->Font(font) : nullptr;
    m_textVisual.reset();
    m_caretQuad.reset();
    if (!manager)
        return;
    m_textVisual = TVisual2DPtr<CV2D_Text>(manager->CreateText(font, layer, nullptr), TVisual2DDeleter{manager});
    m_textVisual->SetColor(colour);
    m_caretQuad = TVisual2DPtr<CV2D_NoTexQuad>(manager->CreateNoTexQuad(layer + 1, nullptr), TVisual2DDeleter{manager});
    m_caretQuad->SetColor(colour);
    m_caretQuad->SetVisible(false);
}

int32_t TEditField::Length() const
{
    return static_cast<int32_t>(m_text.size());
}

void TEditField::Clear()
{
    m_text.clear();
    m_caret = 0;
    RefreshText();
    AfterEdit();
}

// Null counts as empty. Only the capacity is applied here; the width, height and word limits act
// when characters are typed.
void TEditField::SetText(const char* text)
{
    const std::string_view value = text ? text : "";
    m_text.assign(value.substr(0, std::min(value.size(), static_cast<size_t>(m_capacity))));
    m_caret = Length();
    RefreshText();
    AfterEdit();
}

void TEditField::SetVisible(bool visible)
{
    if (m_textVisual)
        m_textVisual->SetVisible(visible);
    if (!visible)
        ShowCaret(false);
}

void TEditField::ShowCaret(bool shown)
{
    if (m_caretQuad)
        m_caretQuad->SetVisible(shown);
    AfterEdit();
}

void TEditField::SetPosition(int32_t x, int32_t y)
{
    m_position = {x, y};
    RefreshText();
}

void TEditField::HandleInput(const TItfEvent& event, CInputManager& input)
{
    if (event.type == UIE_KEY_STROKE && event.key == kEditEnterKey)
        Enter();
    else if (event.type == UIE_TEXT)
        for (uint8_t byte = input.PopTypedChar(); byte != 0; byte = input.PopTypedChar())
            HandleTypedByte(byte);
}

void TEditField::HandleTypedByte(uint8_t byte)
{
    if (byte < 32)
        EditCode(byte);
    else
        InsertChar(byte);
}

// Codes that break get the caret placed and AfterEdit run at the end; return and escape leave
// early because Clear does both itself.
void TEditField::EditCode(uint8_t code)
{
    switch (code)
    {
    case TEXTEDIT_RIGHT:
        if (CanMoveRight())
            ++m_caret;
        break;
    case TEXTEDIT_LEFT:
        if (m_caret > 0)
            --m_caret;
        break;
    case TEXTEDIT_INSERT:
        m_insert = m_insert ? 0 : 1;
        break;
    case TEXTEDIT_DELETE:
        if (m_caret < Length())
            RemoveAt(m_caret);
        RefreshText();
        break;
    case TEXTEDIT_BACKSPACE:
        // The caret steps back only if the character really went, since the box can refuse a
        // removal, and it moves before RefreshText places the quad from it.
        if (m_caret > 0 && RemoveAt(m_caret - 1))
            --m_caret;
        RefreshText();
        break;
    case TEXTEDIT_HOME:
        m_caret = 0;
        break;
    case TEXTEDIT_END:
        m_caret = EndCaret();
        break;
    case TEXTEDIT_RETURN:
        Enter();
        return;
    case TEXTEDIT_ESCAPE:
        SendToTarget(kCommandCancel, false);
        Clear();
        return;
    default:
        return;
    }
    PlaceCaret();
    AfterEdit();
}

void TEditField::Enter()
{
    SendToTarget(kCommandEnter, true);
    if (ClearsOnEnter())
        Clear();
}

bool TEditField::CanMoveRight() const
{
    return m_caret < Length();
}

int32_t TEditField::EndCaret() const
{
    return Length();
}

bool TEditField::RemoveAt(int32_t at)
{
    m_text.erase(static_cast<size_t>(at), 1);
    return true;
}

void TEditField::RefreshText()
{
    if (m_textVisual)
    {
        m_textVisual->SetPosition(m_position.x, m_position.y + (m_font ? m_font->MaxAscent() : 0));
        m_textVisual->SetText(m_text.c_str());
    }
    PlaceCaret();
}

int32_t TEditField::TextWidth(std::string_view text) const
{
    int32_t w = 0, h = 0;
    if (m_font)
        m_font->MeasureText(text, w, h);
    return w;
}

void TEditField::SetCaretQuad(int32_t x, int32_t y, int32_t overwriteWidth)
{
    if (!m_caretQuad)
        return;
    const int32_t height = m_font ? m_font->LineHeight() : 1;
    const int32_t width = m_insert ? 2 : overwriteWidth;
    if (width != m_caretQuad->Bounds().w || height != m_caretQuad->Bounds().h)
    {
        m_caretQuad->SetSizeWH(width, height);
        m_caretQuad->SetColor(m_colour);
    }
    m_caretQuad->SetPosition(x, y);
}

void TEditField::InsertAt(int32_t at, uint8_t c)
{
    m_text.insert(m_text.begin() + at, static_cast<char>(c));
    m_caret = at + 1;
}

// At the end there is nothing to replace and the text grows by one, so callers check the capacity
// first.
void TEditField::OverwriteAtCaret(uint8_t c)
{
    if (m_caret < Length())
        m_text[static_cast<size_t>(m_caret)] = static_cast<char>(c);
    else
        m_text.push_back(static_cast<char>(c));
    ++m_caret;
}

void TEditField::DropLast()
{
    if (!m_text.empty())
        m_text.pop_back();
    m_caret = std::min(m_caret, Length());
}

void TEditField::SendToTarget(int32_t command, bool withText)
{
    TItfMsgData data;
    data.command = command;
    if (withText)
    {
        // The receiver gets a pointer into m_text, good only until the next edit: Enter sends
        // before it clears, and a receiver must copy what it keeps.
        data.data.dataId = -1;
        data.data.answered = 0;
        data.data.value.text = m_text.c_str();
    }
    SendNodeMessage(m_target, MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
}

// --- TEditLine ---

void TEditLine::Create(CDrawBlockMgr* manager, int32_t capacity, int32_t font, const TPointI& position,
                       int32_t fieldWidth, uint32_t colour, int32_t layer)
{
    m_fieldWidth = fieldWidth;
    CreateField(manager, capacity, font, position, colour, layer);
    RefreshText();
}

bool TEditLine::CanMoveRight() const
{
    return m_caret < Length() && m_caret < m_capacity;
}

// In a full line End lands on the last character, where overwriting still works, not behind it:
// capacity 8 gives 7 for length 8 and 5 for length 5.
int32_t TEditLine::EndCaret() const
{
    return Length() >= m_capacity && m_capacity > 0 ? m_capacity - 1 : Length();
}

void TEditLine::InsertChar(uint8_t c)
{
    if (IsSpace(static_cast<char>(c)) && m_caret == 0)
        return;
    if (m_style == EDITSTYLE_FILENAME && std::strchr(kFilenameRefused, c) != nullptr)
        return;
    if (m_insert)
    {
        if (Length() < m_capacity && m_caret < m_capacity)
            InsertAt(m_caret, c);
    }
    else if (m_caret < m_capacity)
        OverwriteAtCaret(c);
    m_caret = std::min(m_caret, m_capacity);
    // Characters go from the end, not at the caret, so inserting into the middle of a full line
    // pushes out its tail. Without a font widths are 0 and a positive field width trims nothing.
    while (!m_text.empty() && TextWidth(m_text) >= m_fieldWidth)
        DropLast();
    RefreshText();
}

void TEditLine::PlaceCaret()
{
    const std::string_view text(m_text);
    const int32_t before = TextWidth(text.substr(0, static_cast<size_t>(m_caret)));
    const char under = m_caret < Length() ? text[static_cast<size_t>(m_caret)] : ' ';
    // At x 100 with 24 pixels of text before the caret, the quad starts at 123. Behind the last
    // character the overwrite width is that of a space.
    SetCaretQuad(m_position.x + before - 1, m_position.y, std::max(TextWidth(std::string_view(&under, 1)), 1));
}

// --- TEditBox ---

void TEditBox::Create(CDrawBlockMgr* manager, int32_t capacity, int32_t font, const TPointI& position,
                      const TPointI& size, int32_t maxHeight, uint32_t colour, int32_t layer)
{
    m_size = size;
    m_maxHeight = maxHeight;
    CreateField(manager, capacity, font, position, colour, layer);
    // Wrapping comes before RefreshText, since the caret's place and the box's height are read
    // back from the visual's layout.
    if (m_textVisual)
        m_textVisual->SetWrap(size.x - kBoxWrapMargin, m_font ? m_font->LineHeight() : 1);
    RefreshText();
}

// Counts the non-space characters touching `at` on both sides, so a position just behind a word
// still measures it: in "ab cde", 1 and 2 give 2, and 3 gives 3.
int32_t TEditBox::WordLengthAt(std::string_view text, int32_t at)
{
    const auto n = static_cast<int32_t>(text.size());
    int32_t start = std::clamp(at, 0, n), end = start;
    while (start > 0 && !IsSpace(text[static_cast<size_t>(start - 1)]))
        --start;
    while (end < n && !IsSpace(text[static_cast<size_t>(end)]))
        ++end;
    return end - start;
}

int32_t TEditBox::LaidOutHeight() const
{
    const int32_t lines = m_textVisual ? static_cast<int32_t>(m_textVisual->Lines().size()) : 1;
    return lines * (m_font ? m_font->LineHeight() : 1);
}

void TEditBox::InsertChar(uint8_t c)
{
    const bool space = IsSpace(static_cast<char>(c));
    if (space && m_caret == 0)
        return;
    const bool atEnd = m_caret >= Length();
    if (m_insert || atEnd)
    {
        // Growing the text needs spare capacity and a word still below the limit; a space is
        // exempt from the word limit because it can only split.
        if (Length() >= m_capacity || (!space && WordLengthAt(m_text, m_caret) >= kEditBoxMaxWord))
            return;
        if (m_insert)
            InsertAt(m_caret, c);
        else
            OverwriteAtCaret(c);
    }
    else
    {
        // Overwriting a space with another character fuses its neighbours: in "ab cd" at caret 2
        // the new word has 2 + 1 + 2 = 5 characters. Other replacements can't lengthen a word.
        const bool joins = IsSpace(m_text[static_cast<size_t>(m_caret)]) && !space;
        if (joins && WordLengthAt(m_text, m_caret) + 1 + WordLengthAt(m_text, m_caret + 1) > kEditBoxMaxWord)
            return;
        OverwriteAtCaret(c);
    }
    RefreshText();
    // The height is counted from the visual's lines, so each drop needs a refresh before the next
    // test. The empty check ends the loop even if one line exceeds m_maxHeight.
    while (!m_text.empty() && LaidOutHeight() > m_maxHeight)
    {
        DropLast();
        RefreshText();
    }
    AfterEdit();
}

bool TEditBox::RemoveAt(int32_t at)
{
    // Blanking the character first lets WordLengthAt measure the word before `at` and the word
    // after it separately. On refusal the space stays in the text, and false tells EditCode to
    // leave the caret where it is.
    m_text[static_cast<size_t>(at)] = ' ';
    // The words on either side would become one: it must stay within the word length.
    if (WordLengthAt(m_text, at) + WordLengthAt(m_text, at + 1) > kEditBoxMaxWord)
        return false;
    return TEditField::RemoveAt(at);
}

void TEditBox::AfterEdit()
{
    m_wordLength = WordLengthAt(m_text, m_caret);
}

void TEditBox::PlaceCaret()
{
    if (!m_textVisual)
        return;
    // The visual answers from its own layout, so it must already hold the current text;
    // RefreshText therefore sets the text before calling this.
    const TPointI at = m_textVisual->GetCharPosition(m_caret);
    const int32_t lineTop = m_position.y + at.y;
    const char under = m_caret < Length() ? m_text[static_cast<size_t>(m_caret)] : ' ';
    SetCaretQuad(m_position.x + at.x, lineTop, std::max(TextWidth(std::string_view(&under, 1)) - 1, 2));
}

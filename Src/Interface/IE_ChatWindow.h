// The chat window (CHAT_WINDOW): an input line and a fixed number of output lines. While shown
// it hears the network session's chat lines (through the chat channel) and, unless its owner
// took the keys away, the keys and the typed text; a window kept on the chat hears the lines
// while hidden too. Enter sends the input line's text as a chat line. Each received line shows the
// sender's name (cut to 34 characters, followed by ": ") in the colour of the sender's side and
// the text wrapped to the rest of the width; when every output line is used the lines move up.
// The window owns its input line and its visuals.
#pragma once

#include "Interface/EditText.h"
#include "Interface/ItfElem.h"

#include <cstdint>
#include <string>
#include <vector>

class CV2D_Text;
struct TItfChatNotice;

class CIE_ChatWindow final : public CItfElem
{
public:
    static constexpr int32_t kMaxNameChars = 34;
    static constexpr uint32_t kAlliesColour = 0xFF0000FFu;
    static constexpr uint32_t kAxisColour = 0xFFFF0000u;
    static constexpr uint32_t kNeutralColour = 0xFFFFFFFFu;

    // One output line: the name part, the text and the name's colour.
    struct TChatLine
    {
        std::string name;
        std::string text;
        uint32_t colour = kNeutralColour;
    };

    CIE_ChatWindow() = default;
    // Stops hearing the chat and releases the output lines.
    ~CIE_ChatWindow() override;

    // Keys and typed text go to the input line; chat lines from the session are shown; the
    // input line's Enter sends its text.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Reads the window's keywords (all required) after the common ones; 0 or 1.
    int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader) override;
    // A session that started after the window was shown hears it from now on.
    void Update() override;
    // The input line and the output lines follow the element's position.
    void Place() override;
    // Shown: it hears the chat, and the keys and the typed text while it takes them; hidden: it
    // hears no keys, and the chat only while kept on it.
    void SetVisible(bool visible) override;
    // Whether the shown window takes the keys and the typed text (default yes); an owner that
    // opens and closes typing gives and takes them, so keys pressed while closed never reach the
    // input line.
    void SetKeysTaken(bool taken);
    // Keeps the window the session's chat receiver while hidden, so that no line is lost.
    void KeepOnChat(bool kept);

    // Shows a received line: the name part, then the text wrapped over as many lines as it takes.
    void AddChatLine(const TItfChatNotice& notice);
    // The colour of a sender's name: blue for side 0, red for side 1, white for anything else.
    static uint32_t SideColour(int32_t side);

    const std::vector<TChatLine>& Lines() const { return m_lines; }
    int32_t UsedLines() const { return m_used; }
    const TEditLine& Input() const { return m_input; }
    float LastTypingTime() const { return m_lastTyping; }
    // When the last chat line arrived (frame clock seconds); 0 before the first.
    float LastMessageTime() const { return m_lastMessage; }
    bool HearsKeys() const { return m_hearingKeys != 0; }
    bool HearsChat() const { return m_hearingChat != 0; }
    const CV2D_Text* NameVisual(int32_t line) const { return m_nameVisuals[static_cast<size_t>(line)]; }
    const CV2D_Text* TextVisual(int32_t line) const { return m_textVisuals[static_cast<size_t>(line)]; }

private:
    int32_t ReadKeywords(const TDtbNode* node, CItfReader& reader);
    void PushLine(const TChatLine& line);
    // Writes the lines into their visuals and places them.
    void ShowLines();
    int32_t TextWidth(const std::string& text) const;
    // Starts or stops hearing the keys and the typed text.
    void HearKeys(bool on);
    // Becomes or stops being the session's chat receiver.
    void HearChat(bool on);

    TPointI m_outPos;
    int32_t m_outWidth = 0;
    int32_t m_outLineCount = 0;
    TPointI m_inpPos;
    int32_t m_inpWidth = 0;
    int32_t m_font = 0;
    TEditLine m_input;
    std::vector<TChatLine> m_lines;
    std::vector<CV2D_Text*> m_nameVisuals;
    std::vector<CV2D_Text*> m_textVisuals;
    int32_t m_used = 0;
    float m_lastTyping = 0.0f;
    float m_lastMessage = 0.0f;
    uint8_t m_hearingKeys = 0;
    uint8_t m_hearingChat = 0;
    uint8_t m_keysTaken = 1;
    uint8_t m_chatKept = 0;
};

// The in-game chat controller: RETURN opens and closes chat typing in a network battle. While
// typing is open the keyboard is captured for the chat window and this controller (so RETURN
// still reaches it to close typing); closing gives the keys back to the game, and the window
// takes none until typing opens again. The chat window hears the battle's lines also while
// hidden: a line that arrives shows the "INGAMECHAT" window, which stays shown while typing is
// open and for 11 s of the frame clock after the later of the opening and the last line, then hides. Chat is allowed
// only in network games (game type 1 or 2) and is closed while the network client's single-player flag is set (local
// games and replays). Holds one reference to its screen; leaves every list when deleted.
#pragma once

#include "Interface/ItfManager.h"
#include "Interface/ItfScreenRef.h"

class CIE_ChatWindow;

class CIC_InGameChat final : public CItfCtr
{
public:
    static constexpr const char* kScreenName = "INGAMECHAT";
    static constexpr const char* kChatWindowElem = "_CHAT_WINDOW";
    // Seconds the window stays shown after the opening or the last message.
    static constexpr float kShowSeconds = 11.0f;

    CIC_InGameChat() : CItfCtr(ITFCTR_INGAME_CHAT) {}
    // Gives the keyboard back when typing is open and leaves the listener list.
    ~CIC_InGameChat() override;
    // Loads and owns the screen (hidden while typing is closed), keeps the chat window, joins the
    // listener list and the update list; 0. A screen file that cannot be read is reported and
    // the chat stays closed (RETURN is not heard).
    int32_t Init() override;
    // RETURN strokes switch typing.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Shows the window when a line arrived; hides it once its time is over.
    void Update() override;

    // Whether RETURN may open typing now: a network game without the single-player flag.
    static bool ChatAllowed();
    // Opens or closes typing with the keyboard capture.
    void SetTyping(bool open);
    // Closes typing (the keys go back to the game) and hides the window at once.
    void Hide();

    bool TypingOpen() const { return m_typing != 0; }
    float OpenTime() const { return m_openTime; }
    CGraphicItf* Screen() const { return m_screen.Get(); }
    CIE_ChatWindow* ChatWindow() const { return m_chatWindow; }

private:
    CItfScreenRef m_screen;
    CIE_ChatWindow* m_chatWindow = nullptr;
    uint8_t m_typing = 0;
    uint8_t m_listening = 0;
    float m_openTime = 0.0f;
    // The chat window's last-line time this controller has already shown.
    float m_seenMessage = 0.0f;
};

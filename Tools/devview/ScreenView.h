// The screen view: one interface screen, owned by the view as a mode owns its screen. It answers
// every data request of the screen's widgets with a sample (CWidgetSamples), keeps the values
// the widgets send, fills the lists it knows with sample rows, stands in for the chat's network
// session (CSampleChat) and prints each command it receives with its value ("command NAME
// WORDS", "request DATAID") and each scroll of a list it filled ("list NAME scrolled PIXELS"), so
// that a run shows what the widgets send; with a message window asked for, the window opens over
// the screen with a key and a kind. 1 when the screen cannot be loaded.
#pragma once

#include "Modes/Mode.h"
#include "SampleChat.h"
#include "WidgetSamples.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ScreenView
{
struct TScreenAsked
{
    std::string screen;   // the screen's name (ITF_<name>.DTB)
    std::string msgKey;   // the message window's text key; empty: no window
    int32_t msgKind = -1; // its kind
};

// Reads "KEY,KIND" (KIND a number) into the asked message window; false when malformed.
bool ParseMsgWin(const std::string& text, TScreenAsked& asked);
} // namespace ScreenView

class CScreenView final : public CMode
{
public:
    explicit CScreenView(ScreenView::TScreenAsked asked) : m_asked(std::move(asked)) {}
    int Init() override;
    // Answers data requests with samples and prints every message it gets.
    void ProcessMessage(TNodeMsg& msg) override;
    // Delivers the sample chat and prints the lists' scrolls.
    void Update() override;

private:
    // A list the view filled, and how far it was scrolled when last looked at.
    struct TWatchedList
    {
        std::string name;
        int32_t scrolled = 0;
    };

    // Appends the sample rows to the lists of the screen that have them.
    void FillLists();

    ScreenView::TScreenAsked m_asked;
    CWidgetSamples m_samples;
    CSampleChat m_chat;
    std::vector<TWatchedList> m_lists;
};

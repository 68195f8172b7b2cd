// The screen view: one interface screen, owned by the view as a mode owns its screen. It answers
// every data request of the screen's widgets with a sample (CWidgetSamples), keeps the values
// the widgets send, fills the lists it knows with sample rows, stands in for the chat's network
// session (CSampleChat) and prints each command it receives with its value ("command NAME
// WORDS", "request DATAID") and each scroll of a list it filled ("list NAME scrolled PIXELS"), so
// that a run shows what the widgets send; with a message window asked for, the window opens over
// the screen with a key and a kind. Asked for several screens, it shows each in turn for
// kFramesPerScreen frames, the k-th (from 0) from frame k * kFramesPerScreen + 1 on, so that one
// run pictures them all. 1 when the first screen cannot be loaded; a later one that cannot be
// loaded ends the run unsuccessfully.
#pragma once

#include "Modes/Mode.h"
#include "SampleChat.h"
#include "WidgetSamples.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ScreenView
{
// The frames each screen of several stands shown.
inline constexpr uint32_t kFramesPerScreen = 3;

struct TScreenAsked
{
    std::vector<std::string> screens; // the screens' names (ITF_<name>.DTB), in the order shown
    std::string msgKey;               // the message window's text key; empty: no window
    int32_t msgKind = -1;             // its kind
};

// Reads "NAME[,NAME...]" into the asked screens; false when a name is empty.
bool ParseScreens(const std::string& text, TScreenAsked& asked);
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
    // Once the frames of a screen asked among several have been drawn, shows the next one.
    void PostRender() override;

private:
    // A list the view filled, and how far it was scrolled when last looked at.
    struct TWatchedList
    {
        std::string name;
        int32_t scrolled = 0;
    };

    // Shows the asked screen `index` and fills its lists; false when it cannot be loaded.
    bool ShowScreen(size_t index);
    // Appends the sample rows to the lists of the screen that have them.
    void FillLists();

    ScreenView::TScreenAsked m_asked;
    CWidgetSamples m_samples;
    CSampleChat m_chat;
    std::vector<TWatchedList> m_lists;
    size_t m_shown = 0;        // the asked screen shown
    uint32_t m_framesDone = 0; // the frames drawn so far
};

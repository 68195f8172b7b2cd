// The screen view: one interface screen, owned by the view as a mode owns its screen. It answers
// every data request of the screen's widgets with a sample value of the data id's kind and prints
// each command it receives ("command NAME ITEM", "request DATAID") so that a run shows what the
// widgets send; with a message window asked for, the window opens over the screen with a key
// and a kind. 1 when the screen cannot be loaded.
#pragma once

#include "Modes/Mode.h"

#include <cstdint>
#include <string>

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

private:
    ScreenView::TScreenAsked m_asked;
};

// The minimap controller of the battle: it runs the "MINIMAP" window, loaded and owned at the
// start and hidden until the player opens it. The "M" key stroke opens and closes it, the window's
// CLOSE button hides it and its fold button opens or closes it; the layer switches go to the
// window's minimap element "__MINIMAP__". The roads switch names a layer the minimap never makes
// and is ignored. The controller holds one reference to its screen and hears the keys as a
// listener of the input manager while it lives.
#pragma once

#include "Interface/ItfManager.h"
#include "Interface/ItfScreenRef.h"

class CIC_MiniMap final : public CItfCtr
{
public:
    static constexpr const char* kScreenName = "MINIMAP";
    static constexpr const char* kMinimapElem = "__MINIMAP__";

    CIC_MiniMap() : CItfCtr(ITFCTR_MINIMAP) {}
    // Leaves the listener list; the screen reference goes back to the screen list.
    ~CIC_MiniMap() override;
    // Loads the screen (or takes the loaded one), owns it, shows it and hides it at once, and
    // joins the listener list; 0. A screen file that cannot be read is reported and the battle
    // goes on without the window ("M" then does nothing).
    int32_t Init() override;
    // "M" strokes and the window's commands.
    void ReceiveMessage(TNodeMsg* msg) override;

    // Whether the window is open.
    bool IsOpen() const;
    // Opens or closes the window (the header's minimap switch does too).
    void SetOpen(bool open);
    CGraphicItf* Screen() const { return m_screen.Get(); }

private:
    // An interface command of the window.
    void HandleCommand(int32_t command);

    CItfScreenRef m_screen;
    uint8_t m_listening = 0;
};

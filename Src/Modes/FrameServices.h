// The program-wide work of one frame that the mode manager runs around the current mode: the
// per-frame updates of sound, cursor, input devices, interface, network client and trace pages before the
// mode's Update, the scene's begin, 2D draw lists, debug drawing, cursor and present around its Render, and
// the performance meters' close of the frame. The manager reaches
// them only through this door: the program's door reaches the managers it has made (a manager
// not made is skipped); a test's door records the order.
#pragma once

#include <cstdint>

class CFrameServices
{
public:
    virtual ~CFrameServices() = default;

    // The sound manager's per-frame update, on the real-time clock and the frame number.
    virtual void UpdateSound(float totalSeconds, uint32_t frame) = 0;
    // The cursor takes the mouse's position and its animation frame.
    virtual void UpdateCursor() = 0;
    // The input devices' poll: this frame's queue of raw events.
    virtual void PollInput() = 0;
    // The interface input manager: this frame's events to the selection, click areas and listeners.
    virtual void UpdateInterfaceInput() = 0;
    // The interface manager: the shown screens' widgets and the in-game controllers.
    virtual void UpdateInterface() = 0;
    // The network client: received messages, pings, and a replay's orders.
    virtual void UpdateNetwork(float totalSeconds) = 0;
    // The trace pages: switched by this frame's keys, then the active ones draw.
    virtual void UpdateTraces() = 0;
    // Rebuilds the 2D draw blocks that changed, before the scene begins.
    virtual void FlushDrawBlocks() = 0;
    // Clears the back buffer and begins the scene.
    virtual void BeginScene() = 0;
    // Draws the 2D draw blocks over what the mode drew.
    virtual void RenderDrawBlocks() = 0;
    // Draws this frame's debug text, lines and screen triangles (with the switched-on trace pages)
    // over the scene, then frees them.
    virtual void DrawDebugScreen() = 0;
    // Draws the cursor over everything, inside the scene.
    virtual void DrawCursor() = 0;
    // Ends the scene and presents it.
    virtual void EndScene() = 0;
    // The performance meters close frame `frame`.
    virtual void UpdatePerfMeters(uint32_t frame) = 0;
    // Closes the frame: the camera's per-frame flags.
    virtual void EndFrame() = 0;
};

// The program's door: the global managers start-up made.
class CProgramFrameServices final : public CFrameServices
{
public:
    void UpdateSound(float totalSeconds, uint32_t frame) override;
    void UpdateCursor() override;
    void PollInput() override;
    void UpdateInterfaceInput() override;
    void UpdateInterface() override;
    void UpdateNetwork(float totalSeconds) override;
    void UpdateTraces() override;
    void FlushDrawBlocks() override;
    void BeginScene() override;
    void RenderDrawBlocks() override;
    void DrawDebugScreen() override;
    void DrawCursor() override;
    void EndScene() override;
    void UpdatePerfMeters(uint32_t frame) override;
    void EndFrame() override;
};

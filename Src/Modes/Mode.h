// The mode base class: every screen of the game is a mode, one of which is current. The mode
// manager creates a mode by id, enters it at the start of a frame (which builds it with Init),
// calls its frame operations while it is current, and deletes it when another mode takes over.
#pragma once

#include "Base/ModeNames.h"

#include <cstdint>

class CMode
{
public:
    virtual ~CMode() = default;

    // Builds the mode's screen and state; 0 on success, else an error code.
    virtual int Init() { return 0; }
    // Per frame, after the global updates.
    virtual void Update() {}
    // Per frame, before the scene begins.
    virtual void PreRender() {}
    // Inside the scene.
    virtual void Render() {}
    // After the frame is presented.
    virtual void PostRender() {}
    // Entering the mode: builds it; Init's result.
    virtual int Enter() { return Init(); }
    // Leaving the mode, just before the manager deletes it.
    virtual void Exit() {}
    // After every rebuild of the camera's view.
    virtual void OnCameraUpdate() {}
    // Whether a quick save may start now.
    virtual bool CanQuickSave() { return true; }

    int32_t ModeId() const { return m_modeId; }
    // Set by the manager's factory right after construction.
    void SetModeId(int32_t id) { m_modeId = id; }

private:
    int32_t m_modeId = MODE_NONE;
};

// A screen that is not built yet: it shows nothing and waits for the player to close the window.
class CModeWaiting final : public CMode
{
};

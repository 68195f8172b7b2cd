// The airfield's and the air group's panels. The airfield panel
// (`CEIC_Airfield`) shows the "PANEL_AIRFIELD" screen with one sub-panel per
// air group (the first two sub-panel blocks bound to the airfield's two groups,
// any further block hidden) and launches the active group: the air group
// panel's LAUNCH puts it in pointing mode 1, and the next click on the map
// submits an AIR_ATTACK order for that group, aimed at the clicked entity, or
// at the ground under the cursor when the click is on an airfield or on
// nothing. Targets off the map, and water for a paratrooper mission, are
// refused (pointing and cursor mode 11) and a click there ends the mode without
// an order. The air group panel (`CEIC_Airgroup`) has no screen: its
// sub-panel's commands reach it, LAUNCH goes to its airfield's panel and every
// other command to the group's brain. Both ignore what the pause gate holds
// back; neither changes the world itself.
#pragma once

#include "Base/Maths.h"
#include "Game/Itf/EntItfCtr.h"

#include <cstdint>

class CBR_Airfield;
class CClickArea;
class CGraphicItf;
struct TItfEvent;

class CEIC_Airfield : public CEntItfCtr
{
public:
    // The pointing modes: none, choosing the launch target, and a target that
    // cannot be chosen.
    static constexpr int32_t kModeNone = 0;
    static constexpr int32_t kModeLaunch = 1;
    static constexpr int32_t kModeRefused = 11;
    // The sub-panel blocks bound to air groups; any further one is hidden.
    static constexpr int32_t kBoundSubPanels = 2;
    // The terrain attribute bit of water.
    static constexpr uint8_t kWaterFlag = 0x40;

    CEIC_Airfield();
    // Gives the screen back (hidden first when the owner still holds it).
    ~CEIC_Airfield() override;

    // Stores the owner and takes the "PANEL_AIRFIELD" screen.
    void Open(CEnt* ownerEnt) override;
    // Sub-ids 0 panel input, 1 map input (consumed written back), 2 selected, 3
    // deselected, 4 panel command (nothing); while the game is paused only 0, 2
    // and 3 are handled.
    bool HandleMessage(TNodeMsg& msg) override;
    // Pointing and cursor mode back to 0, the default cursor.
    void EndPointingMode() override;

    // Makes air group `index` the active one and starts choosing its target
    // (LAUNCH).
    void StartLaunch(int32_t index);
    // Sets the pointing mode and the cursor mode with the mode's cursor.
    void SetPointingMode(int32_t mode);
    // Sets only the cursor mode with its cursor.
    void SetCursorMode(int32_t mode);

    int32_t PointingMode() const { return m_pointingMode; }
    int32_t CursorMode() const { return m_cursorMode; }
    int32_t ActiveGroup() const { return m_activeGroup; }
    CGraphicItf* Screen() const { return m_screen; }

protected:
    // The ground point under the event's pixel; false where the program draws
    // nothing.
    virtual bool GroundAt(const TItfEvent& event, TVec3& out) const;

private:
    // The cursor id a pointing or cursor mode shows.
    static int32_t CursorOfMode(int32_t mode);
    // The owner's airfield brain; null when the owner has none.
    CBR_Airfield* Brain() const;
    // Binds the first sub-panel blocks to the air groups and hides the rest.
    void BindSubPanels();
    // A click of the first button on the panel's own areas (sub-id 0).
    void OnPanelInput(const TItfEvent& event, const CClickArea* area);
    // Map input (sub-id 1); true when consumed.
    bool OnMapInput(const TItfEvent& event, const CClickArea* area);
    // Whether a target at `ground` is refused: off the map, or water for a
    // paratrooper mission.
    bool TargetRefused(const TVec3& ground) const;
    // The AIR_ATTACK order of the active group toward the clicked entity or the
    // ground.
    void SubmitLaunch(const TItfEvent& event, const CClickArea* area) const;

    CGraphicItf* m_screen = nullptr;
    int32_t m_pointingMode = kModeNone;
    int32_t m_cursorMode = kModeNone;
    int32_t m_activeGroup = 0;
};

class CEIC_Airgroup final : public CEntItfCtr
{
public:
    CEIC_Airgroup();

    // Stores the owner; the linked id is the group's airfield.
    void Open(CEnt* ownerEnt) override;
    // Ignored while paused. Sub-id 1 answers not consumed; sub-id 4: LAUNCH makes
    // this group its airfield's active group and puts the airfield panel in
    // pointing mode 1, any other command goes to the group's brain.
    bool HandleMessage(TNodeMsg& msg) override;

private:
    // LAUNCH: the airfield's panel starts choosing the target of this group.
    void Launch() const;
};

// The command queue of a unit of the local player (`CCC_UnitPlayer`): besides the queue it shows
// each waiting order as a flag on the map, from where the order before it ends: a line for moves
// and attacks, a road arrow for moves along roads, a direction arrow for a facing and a small
// banner for holds and stances, in the colours of their order; a first straight move also puts
// a short-lived marker at its goal. The flags follow the unit, are highlighted while it is
// selected, and a move's flag can be dragged: letting go submits the changed move as an order.
// Lines and banners carry a click area of the interface input manager that follows their visual
// and goes with it: pressing one selects the unit, and a line's area takes the first button's
// drags (the queue is the areas' owner and hears their input). The flag visuals belong to the
// graphic world; without one the flags are kept without them (and without areas).
#pragma once

#include "Game/Ent/Brain/CommandCtr.h"

#include <cstdint>
#include <vector>

class CClickArea;
class CVisual;

// What a flag draws.
enum EFlagVisual : int32_t
{
    FLAG_MOVE_LINE = 0,
    FLAG_ROAD_ARROW = 1,
    FLAG_DIR_ARROW = 2,
    FLAG_BANNER = 3,
};

// Where a flag's far end stands.
enum EFlagTarget : int32_t
{
    FLAGTARGET_POINT = 0,  // the command's point
    FLAGTARGET_ENTITY = 1, // the target entity (the unit itself when it is gone)
    FLAGTARGET_START = 2,  // where the order before it ends
};

// How a command's flag looks: its visual, its colour (ARGB), the road arrow's colour, the banner
// picture and where it ends.
struct TFlagLook
{
    EFlagVisual visual = FLAG_MOVE_LINE;
    uint32_t colour = 0;
    uint32_t roadColour = 0;
    const char* banner = nullptr;
    EFlagTarget target = FLAGTARGET_POINT;
};

// The look of a flagged command's flag.
TFlagLook FlagLookOf(const TOD_Command& command);
// Alpha, red, green and blue fractions packed to ARGB.
uint32_t PackColour(float alpha, float red, float green, float blue);

// One flag: what it draws, its visual (owned by the graphic world; null without one), the
// command it shows, its colour and, for lines and banners, the click area that picks it (owned
// by the interface input manager; null without one).
struct TCommandFlag
{
    EFlagVisual type = FLAG_MOVE_LINE;
    CVisual* visual = nullptr;
    const TOD_Command* command = nullptr;
    uint32_t colour = 0;
    CClickArea* area = nullptr;
};

class CCC_UnitPlayer final : public CCommandCtr
{
public:
    static constexpr float kTargetMarkerRadius = 50.0f;
    static constexpr float kTargetMarkerSeconds = 1.33f;

    CCC_UnitPlayer() = default;
    // Takes every flag down.
    ~CCC_UnitPlayer() override;

    // The input of the flags' click areas: a press selects the unit, a line's drag moves its end
    // with the mouse and letting go submits the move's new goal.
    void ReceiveMessage(TNodeMsg* msg) override;
    // The base, then the flag of the new command.
    const TOD_Command* AddCommand(const TOD_Command& command) override;
    // The flags follow the unit (and the dragged flag the mouse).
    void Update() override;
    void SetVisible(bool on) override;
    // Flag size and alpha.
    void SetHighlight(bool on, bool force) override;
    // The base block and two markers.
    void Save(CSaveStream& stream) const override;
    // Makes every flag again from the queue.
    void RebuildVisuals() override;
    // The base block and two markers; not dragging, highlighted as the unit is selected.
    void Load(CSaveStream& stream) override;
    ECommandCtrKind Kind() const override { return COMMANDCTR_PLAYER; }

    const std::vector<TCommandFlag>& Flags() const { return m_flags; }
    // The dragged flag's command, or null.
    const TOD_Command* Dragged() const { return m_dragged; }
    // Where the dragged flag now ends.
    const TVec2& DragPoint() const { return m_dragPoint; }
    uint8_t highlighted = 0;

private:
    void Remove(TCommandList::iterator at) override;
    // Makes the flag of a command that starts where `start` is.
    void AddFlag(const TOD_Command& command, const TVec2& start);
    // The click area of a line or a banner, following its visual, on while the queue is shown;
    // null without an input manager.
    CClickArea* MakeArea(CVisual& visual, EFlagVisual type);
    // A drag began on a click area: the move whose line it is becomes the dragged flag, unless a
    // road arrow walks on from its end.
    void StartDrag(const CClickArea* area);
    // The dragged flag ends at the ground under the mouse.
    void FollowDrag();
    // Letting go: the move's new goal goes out as an order.
    void EndDrag();
    // The unit becomes the selection.
    void SelectUnit();
    // Takes a flag down: its visual dies; a dragged flag is let go.
    void TakeDown(size_t index);
    // The index of the flag showing `command`, or the flag count.
    size_t FlagOf(const TOD_Command* command) const;
    // Where a flag ends: its command's point, or the drag's point for the dragged flag.
    TVec2 EndOf(const TCommandFlag& flag) const;

    std::vector<TCommandFlag> m_flags;
    const TOD_Command* m_dragged = nullptr;
    TVec2 m_dragPoint;
};

// The command queue of a unit (`CCommandCtr`): the ordered list of the commands its unit still
// has to carry out, head first, owned copies. Orders reach it through the brain; a clearing
// order (STOP, FLEE, the instant holds, artillery bombing) empties it, a queued order without
// its append byte replaces it and starts at once, an appended one waits in line, and an order
// that does not queue goes straight to the brain. It keeps the commands' points current, repairs
// them when the map changes (a bridge that falls, ground that closes) and is saved with its
// brain. The local player's units show their queue as flags (`CCC_UnitPlayer`), the enemy's as a
// direction arrow (`CCC_UnitOpponent`); `CreateCommandCtr` picks the kind for a brain.
#pragma once

#include "Base/Maths.h"
#include "Base/Node.h"
#include "Game/Order.h"

#include <cstdint>
#include <list>
#include <memory>

class CBrain;
class CEnt;
class CSaveStream;
class CVisual;

// The queue kinds: what a queue shows and what its saved block holds.
enum ECommandCtrKind : int32_t
{
    COMMANDCTR_PLAIN = 0,
    COMMANDCTR_PLAYER = 1,
    COMMANDCTR_OPPONENT = 2,
};

// The terrain attribute bit a straight move may not cross.
inline constexpr uint8_t kImpassableFlag = 64;
// How far a move blocked by impassable ground is pulled back before the first blocked point.
inline constexpr float kBlockedMovePullBack = 50.0f;

using TCommandList = std::list<std::unique_ptr<TOD_Command>>;

class CCommandCtr : public CNode
{
public:
    CCommandCtr() = default;
    // Clears the queue.
    ~CCommandCtr() override;

    // Stores the owning brain; 0.
    virtual int32_t Attach(CBrain& owner);
    // Takes an order for the unit: clears, replaces, appends or hands it on (see the head).
    // The copy the queue now holds, or null when the order did not join the queue.
    virtual const TOD_Command* AddCommand(const TOD_Command& command);
    // Removes the head; false when the queue is empty.
    virtual bool PopHead();
    // Removes the last command; false when the queue is empty.
    virtual bool PopTail();
    // Removes every command; false when the queue was empty.
    virtual bool Clear();
    // Once per frame: what the queue shows follows its unit.
    virtual void Update() {}
    // Shows or hides what the queue draws.
    virtual void SetVisible(bool on) { visible = on ? 1 : 0; }
    // Highlights what the queue draws while its unit is selected; `force` redoes it unchanged.
    virtual void SetHighlight(bool on, bool force)
    {
        (void)on;
        (void)force;
    }
    // Writes the queue's block: marker, count, each command, marker.
    virtual void Save(CSaveStream& stream) const;
    // Rebuilds every visual from the queue (after a load).
    virtual void RebuildVisuals() {}
    // Reads what Save wrote, appending each command; a damaged block sets the stream's error.
    virtual void Load(CSaveStream& stream);
    virtual ECommandCtrKind Kind() const { return COMMANDCTR_PLAIN; }

    // Hands the head to the brain's command handler; false when the queue is empty.
    bool StartHead();
    // The last command's point, or the unit's position with an empty queue.
    TVec2 GetTargetPosition() const;
    // The heading toward the last command's point from the nearest earlier point that differs
    // (else from the unit); the unit's heading with an empty queue.
    float GetFinalHeading() const;
    // Whether the head is a move kind that follows a road route.
    bool HeadIsRoadMove() const;
    // Rewrites every command's point from its target, itself, or the command before it.
    void RefreshPoints();
    // The command of that sequence number (the last such) takes the point; the head restarts.
    void SetPointOfSequence(uint32_t sequence, const TVec2& point);
    // A bridge (its road node's number) became impassable: routes that cross it end before it,
    // and a unit about to cross it stops with its queue cleared.
    void CutRoutesAtBridge(uint32_t bridgeNode);
    // The first straight move that crosses impassable ground ends 50 units before it; the
    // commands behind it go. A unit already standing there stops with its queue cleared.
    void PullBackBlockedMove();
    // Moves every command of `other` to the end of this queue, as they stand.
    void TakeCommands(CCommandCtr& other);

    const TCommandList& Commands() const { return m_commands; }
    size_t Count() const { return m_commands.size(); }
    // The unit the queue belongs to (its brain's owner), or null.
    CEnt* Unit() const;

    CBrain* brain = nullptr;
    uint8_t visible = 0;

protected:
    // The unit's position on the map plane (the origin without a unit).
    TVec2 UnitPosition() const;
    // Removes a command from the queue (the kinds first take down what shows it).
    virtual void Remove(TCommandList::iterator at);
    // A command's point changed (the kinds move what shows it).
    virtual void PointChanged(const TOD_Command& command) { (void)command; }
    // The brain begins a command.
    void Start(const TOD_Command& command);
    // Stops the unit where it stands: queue cleared, motor idle.
    void StopUnit();

    TCommandList m_commands;
};

// Commands that wait in the queue.
bool IsQueuedCommand(uint32_t code);
// Commands the player's queue shows a flag for.
bool IsFlaggedCommand(uint32_t code);
// Commands that empty the queue whatever their append byte.
bool IsClearingCommand(uint32_t code);
// The move kinds whose route the queue follows (MOVE, MOVE_FLEE, MOVE_SABOTAGE, MOVE_REPAIR).
bool IsMoveCommand(uint32_t code);
// Kills a visual the queue shows while its graphic world lives (the world deletes every visual
// when it goes).
void KillQueueVisual(CVisual* visual);
// The entity of a node id, or null when no entity holds it.
CEnt* EntityOfId(uint32_t id);

// The queue kind a brain shows to a player of `localSide`: plain for every brain but a
// battalion's; for a battalion plain for unit type 12, the player's kind for a unit of that side,
// else the opponent's.
ECommandCtrKind CommandCtrKindFor(const CBrain& brain, int32_t localSide);
// A new queue of that kind, attached to the brain.
std::unique_ptr<CCommandCtr> CreateCommandCtr(CBrain& brain, ECommandCtrKind kind);
// The queue a brain shows to a player of `localSide`, attached to the brain.
std::unique_ptr<CCommandCtr> CreateCommandCtr(CBrain& brain, int32_t localSide);
// The queue for the local player.
std::unique_ptr<CCommandCtr> CreateCommandCtr(CBrain& brain);
// The queue as this peer shows it: `queue` itself when its kind is the one for `localSide`,
// else a queue of that kind holding its commands.
std::unique_ptr<CCommandCtr> ConvertCommandCtr(std::unique_ptr<CCommandCtr> queue, CBrain& brain, int32_t localSide);

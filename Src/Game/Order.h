// Orders: the only way a decision of a player or of the computer changes the battle. An order is
// a small polymorphic object written into the bytes of a turn bundle, carried to every peer and
// rebuilt there from its bytes, then executed at the same tick everywhere. Orders own what they
// hold (a command's route and id list); copies are deep. Reading is bounded: a short buffer, an
// unknown order type or a command code of 40 or more fails the read and yields no order. A
// command queued in a unit is also saved in saved games, in a form of its own that keeps its
// route; loading a short or damaged record yields no command.
#pragma once

#include "Base/NameTables.h"
#include "Game/Route.h"

#include <cstdint>
#include <memory>
#include <vector>

class CByteBuffer;
class CSaveStream;

enum EOrderType : uint32_t
{
    ORDER_COMMAND = 0,
    ORDER_CHANGE_TIME_ZOOM = 1,
    ORDER_START_BREAK_TIME = 2,
};

// The unit command codes; the value is the index in the command-name table (g_CommandNames).
enum ECommandCode : uint32_t
{
    CMD_NONE,
    CMD_AIR_ATTACK,
    CMD_ATTACK,
    CMD_ATTACK_NOT_PURSUE,
    CMD_ASSAULT,
    CMD_ATTACK_RANGE,
    CMD_MOVE,
    CMD_MINE,
    CMD_UNMINE,
    CMD_STOP,
    CMD_HOLD,
    CMD_FORTIFY,
    CMD_INST_HOLD,
    CMD_INST_FORTIFY,
    CMD_GROUP_UNGROUP,
    CMD_CHANGE_COMMANDER,
    CMD_REUNIFY,
    CMD_DEPLOYMENT,
    CMD_SET_MULTISEL,
    CMD_CREATE_MULTISEL,
    CMD_MOVE_FLEE,
    CMD_FLEE,
    CMD_MOVE_SABOTAGE,
    CMD_SABOTAGE,
    CMD_MOVE_REPAIR,
    CMD_REPAIR,
    CMD_ORIENTATE,
    CMD_EXPLORER_SETROUTEPOINT,
    CMD_DEPLOYEXPLORER,
    CMD_CANCELEXPLORER,
    CMD_STARTARTILLERYBOMBING,
    CMD_ATTACKANY_STATIONARY,
    CMD_COVER_UNIT,
    CMD_BUILD_BRIDGE,
    CMD_MODIFY_MOVE_COMM,
    CMD_MODIFY_FLEE_POS,
    CMD_INC_VALUE,
    CMD_DEC_VALUE,
    CMD_COMM_SET_VALUE,
    CMD_TOGGLE_VALUE,
};

// A deployment kind that carries its four points.
inline constexpr uint32_t kDeployKindWithPoints = 6;
// Speed order modes.
enum ETimeZoomMode : uint32_t
{
    TIMEZOOM_DECREASE = 0,
    TIMEZOOM_INCREASE = 1,
    TIMEZOOM_RESET = 2,
};

class TOrder
{
public:
    explicit TOrder(uint32_t orderType) : type(orderType) {}
    virtual ~TOrder() = default;

    // Appends the order's bytes; the base writes the type.
    virtual void Write(CByteBuffer& out) const;
    // Trace hook of executed orders.
    virtual void Log() const {}
    // One line of text into buffer (always terminated when size > 0); the base writes "".
    virtual void Describe(char* buffer, uint32_t size) const;
    // Reads the fields after the type (already consumed); false when the bytes are short or a
    // value is out of range, and the order must then be dropped.
    virtual bool Read(CByteBuffer& in) = 0;
    // The size of the concrete order object.
    virtual uint32_t GetSize() const = 0;
    // Gives `copy` (a copy of this order) its own copies of the parts this order owns.
    virtual void CloneRoute(TOrder& copy) const { (void)copy; }
    // A deep copy: the copy owns its own route and id list.
    virtual std::unique_ptr<TOrder> Clone() const = 0;

    uint32_t type;
};

class TOD_Command final : public TOrder
{
public:
    TOD_Command() : TOrder(ORDER_COMMAND) {}
    TOD_Command(const TOD_Command& other);
    TOD_Command& operator=(const TOD_Command& other);

    void Write(CByteBuffer& out) const override;
    // "Command: <name>  ID: <sequence>", or "<INVALID>" for a code of 40 or more.
    void Describe(char* buffer, uint32_t size) const override;
    bool Read(CByteBuffer& in) override;
    uint32_t GetSize() const override { return sizeof(TOD_Command); }
    // For a move kind with a route: the copy gets its own deep copy of it.
    void CloneRoute(TOrder& copy) const override;
    std::unique_ptr<TOrder> Clone() const override;

    uint32_t sequence = 0;
    uint32_t command = CMD_NONE;
    uint32_t entity = 0;
    float position[2] = {0.0f, 0.0f};
    uint8_t append = 0;
    uint8_t prepare = 1;

    // Parameters; which of them travel depends on the command code.
    uint32_t target = 0;
    std::unique_ptr<TRoute> route; // moves only; never on the wire
    uint8_t forced = 0;
    uint8_t byRoad = 0;
    uint32_t deployKind = 0;
    float deployPoints[8] = {}; // four x, y pairs
    std::vector<uint32_t> ids;  // multiselections
    float heading = 0.0f;
    uint8_t routePoint = 0;
    float from[2] = {0.0f, 0.0f};
    float to[2] = {0.0f, 0.0f};
    uint32_t moveOption = 0;
    uint32_t valueIndex = 0;
    uint32_t value = 0;
};

class TOD_ChangeTimeZoom final : public TOrder
{
public:
    TOD_ChangeTimeZoom() : TOrder(ORDER_CHANGE_TIME_ZOOM) {}

    void Write(CByteBuffer& out) const override;
    // "DECREASE", "INCREASE", "RESET" or "UNKNOWN", cut to the buffer.
    void Describe(char* buffer, uint32_t size) const override;
    bool Read(CByteBuffer& in) override;
    uint32_t GetSize() const override { return sizeof(TOD_ChangeTimeZoom); }
    std::unique_ptr<TOrder> Clone() const override;

    uint32_t mode = TIMEZOOM_DECREASE;
};

class TOD_StartBreakTime final : public TOrder
{
public:
    TOD_StartBreakTime() : TOrder(ORDER_START_BREAK_TIME) {}

    void Write(CByteBuffer& out) const override;
    bool Read(CByteBuffer& in) override;
    uint32_t GetSize() const override { return sizeof(TOD_StartBreakTime); }
    std::unique_ptr<TOrder> Clone() const override;

    int32_t slot = -1; // session slot of the player who asked; -1 for none
};

using TOrderList = std::vector<std::unique_ptr<TOrder>>;

// A new order of the type with its defaults; null for an unknown type.
std::unique_ptr<TOrder> CreateOrderByType(uint32_t type);
// Reads one order (type and fields); null when the type is unknown or the bytes are bad.
std::unique_ptr<TOrder> ReadOrder(CByteBuffer& in);

// Whether commands of this code own a route (the move kinds).
bool CommandHasRoute(uint32_t code);
// Whether commands of this code name another entity as their target (attacks, clearing a mine
// field, a new commander, sabotage, repair, cover).
bool CommandHasTarget(uint32_t code);

// Writes a queued command into a saved game: marker, sequence, code, entity (not the wire's
// order), position, append, prepare, the parameters of its code (a move with its route, the
// deployment points and the move option as counted blocks, no multiselection ids), marker.
void SaveCommand(CSaveStream& stream, const TOD_Command& command);
// Reads what SaveCommand wrote (markers are not compared); null when the stream is short or the
// record damaged (an unknown code, a route byte other than 0 or 1), and the stream has failed.
std::unique_ptr<TOD_Command> LoadCommand(CSaveStream& stream);

// The order sequence counter: numbers executed commands program-wide; starting a battle resets it.
extern uint32_t g_orderSequence;

// Command makers of the interface, the computer opponent and the route planner. Each makes a
// command with sequence 0, append 0, prepare 1 and zero fields unless its arguments say otherwise.
std::unique_ptr<TOD_Command> NewCmd(uint32_t entity, uint32_t code);
std::unique_ptr<TOD_Command> NewCmdAttackNotPursue(uint32_t entity, float x, float y, uint32_t target);
std::unique_ptr<TOD_Command> NewCmdAssault(uint32_t entity, float x, float y, uint32_t target);
std::unique_ptr<TOD_Command> NewCmdAttackRange(uint32_t entity, float x, float y, uint32_t target);
std::unique_ptr<TOD_Command> NewCmdMove(uint32_t entity, float x, float y, uint8_t forced, uint8_t byRoad);
std::unique_ptr<TOD_Command> NewCmdMine(uint32_t entity, float x, float y);
std::unique_ptr<TOD_Command> NewCmdUnmine(uint32_t entity, uint32_t mineField);
std::unique_ptr<TOD_Command> NewCmdChangeCommander(uint32_t entity, uint32_t newCommander);
// points: four x, y pairs, kept only for kDeployKindWithPoints (null for none).
std::unique_ptr<TOD_Command> NewCmdDeployment(uint32_t entity, uint32_t deployKind, const float* points);
std::unique_ptr<TOD_Command> NewCmdSetMultisel(uint32_t entity, const std::vector<uint32_t>& ids);
std::unique_ptr<TOD_Command> NewCmdCreateMultisel(uint32_t entity, const std::vector<uint32_t>& ids);
std::unique_ptr<TOD_Command> NewCmdMoveFlee(uint32_t entity, float x, float y, uint8_t byRoad);
std::unique_ptr<TOD_Command> NewCmdMoveSabotage(uint32_t entity, float x, float y, uint8_t byRoad);
std::unique_ptr<TOD_Command> NewCmdSabotage(uint32_t entity, uint32_t bridge, float x, float y);
std::unique_ptr<TOD_Command> NewCmdMoveRepair(uint32_t entity, float x, float y, uint8_t byRoad);
std::unique_ptr<TOD_Command> NewCmdRepair(uint32_t entity, uint32_t bridge, float x, float y);
std::unique_ptr<TOD_Command> NewCmdOrientate(uint32_t entity, float heading);
std::unique_ptr<TOD_Command> NewCmdDeployExplorer(uint32_t entity);
std::unique_ptr<TOD_Command> NewCmdCancelExplorer(uint32_t entity);
std::unique_ptr<TOD_Command> NewCmdCoverUnit(uint32_t entity, uint32_t unit);
std::unique_ptr<TOD_Command> NewCmdBuildBridge(uint32_t entity, float fromX, float fromY, float toX, float toY);
std::unique_ptr<TOD_Command> NewCmdModifyMoveComm(uint32_t entity, float x, float y, uint32_t moveOption);
std::unique_ptr<TOD_Command> NewCmdModifyFleePos(uint32_t entity, float x, float y);
std::unique_ptr<TOD_Command> NewCmdIncValue(uint32_t entity, uint32_t valueIndex);
std::unique_ptr<TOD_Command> NewCmdDecValue(uint32_t entity, uint32_t valueIndex);
std::unique_ptr<TOD_Command> NewCmdSetValue(uint32_t entity, uint32_t valueIndex, uint32_t value);
std::unique_ptr<TOD_Command> NewCmdToggleValue(uint32_t entity, uint32_t valueIndex, uint32_t value);
std::unique_ptr<TOD_ChangeTimeZoom> NewTimeZoomOrder(uint32_t mode);
std::unique_ptr<TOD_StartBreakTime> NewBreakTimeOrder(int32_t slot);
// The slot a break order carries: -1 outside a network game (mark 0), or with mark -1 when the
// program started in the skip-menus mode; otherwise the local player's session slot.
int32_t BreakOrderSlot(int32_t networkGameMark, bool startedInSkipMenus, int32_t localSessionSlot);

// The orders of one turn as they travel: their count and their bytes, one order after another.
struct TOrderBundle
{
    uint16_t count = 0;
    std::vector<uint8_t> bytes; // at most the carrier's room, and never above 65535

    uint16_t Length() const { return static_cast<uint16_t>(bytes.size()); }
};

// Writes orders[first..] into the bundle, as many whole orders as fit in maxBytes (the room its
// carrier leaves; 65535 at the most); returns how many were taken. An order that cannot fit even
// in an empty bundle is taken and left out (it could never be carried), so a caller that removes
// the taken orders never stalls.
size_t EncodeOrderBundle(const TOrderList& orders, size_t first, size_t maxBytes, TOrderBundle& out);
// Rebuilds exactly `count` orders from exactly the bundle's bytes. On any fault (short bytes, an
// unknown type, a bad field, bytes left over) `out` is emptied and false returned: a damaged
// bundle is dropped whole, so none of its orders is executed.
bool DecodeOrderBundle(const TOrderBundle& bundle, TOrderList& out);

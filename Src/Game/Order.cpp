/*
 * Builds, copies, serialises and describes orders, chiefly the commands given to entities. One
 * function maps a command's code to the layout of its parameters, and the wire format, the saved
 * format and the route and target queries all follow it. On the wire an order opens with its type,
 * which ReadOrder uses up to choose the class before that class reads the rest. Bundles pack whole
 * orders back to back with a count, and decoding accepts one only when count and bytes agree
 * exactly. The factory functions fill in an entity, a code and the parameters its layout carries.
 */
#include "Game/Order.h"

#include "Base/ByteBuffer.h"
#include "Base/LittleEndian.h"
#include "Game/SaveStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

uint32_t g_orderSequence = 0;

namespace
{
// How a command's parameters travel.
enum class EParams
{
    None,
    Target,
    // Two flags; a saved game adds the route, which the wire leaves out.
    Move,
    Deployment,
    // A counted list that travels on the wire but is left out of a saved game.
    Ids,
    Heading,
    RoutePoint,
    Bridge,
    MoveOption,
    Value,
};

// The single place where a code gets its layout. Write, Read, SaveCommand and LoadCommand all
// switch on the result, so moving a code to another layout changes the wire format and the saved
// format together, and data written before no longer reads back.
EParams ParamsOf(uint32_t code)
{
    switch (code)
    {
    case CMD_ATTACK:
    case CMD_ATTACK_NOT_PURSUE:
    case CMD_ASSAULT:
    case CMD_ATTACK_RANGE:
    case CMD_UNMINE:
    case CMD_CHANGE_COMMANDER:
    case CMD_SABOTAGE:
    case CMD_REPAIR:
    case CMD_COVER_UNIT:
        return EParams::Target;
    case CMD_MOVE:
    case CMD_MOVE_FLEE:
    case CMD_MOVE_SABOTAGE:
    case CMD_MOVE_REPAIR:
        return EParams::Move;
    case CMD_DEPLOYMENT:
        return EParams::Deployment;
    case CMD_SET_MULTISEL:
    case CMD_CREATE_MULTISEL:
        return EParams::Ids;
    case CMD_ORIENTATE:
        return EParams::Heading;
    case CMD_EXPLORER_SETROUTEPOINT:
        return EParams::RoutePoint;
    case CMD_BUILD_BRIDGE:
        return EParams::Bridge;
    case CMD_MODIFY_MOVE_COMM:
        return EParams::MoveOption;
    case CMD_INC_VALUE:
    case CMD_DEC_VALUE:
    case CMD_COMM_SET_VALUE:
    case CMD_TOGGLE_VALUE:
        return EParams::Value;
    // Codes without a case, CMD_MINE among them, carry only the common fields. A new code with
    // parameters needs a case above, or its parameters are silently left out.
    default:
        return EParams::None;
    }
}

// Copies text into buffer, cut to size - 1 characters and terminated.
void CopyCut(char* buffer, uint32_t size, const char* text)
{
    // A size of 0 has no room even for the terminator, and size - 1 would wrap round to a huge
    // number.
    if (!buffer || size == 0)
        return;
    // With a size of 8 at most 7 characters are copied, which leaves buffer[7] for the terminator.
    const size_t n = std::min<size_t>(std::strlen(text), size - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

// The start of every command factory. Fields it does not name keep the defaults of TOD_Command,
// and a command without a place gets position 0, 0.
std::unique_ptr<TOD_Command> MakeCommand(uint32_t entity, uint32_t code, float x = 0.0f, float y = 0.0f)
{
    auto c = std::make_unique<TOD_Command>();
    c->entity = entity;
    c->command = code;
    c->position[0] = x;
    c->position[1] = y;
    return c;
}

// Meant for codes of the Target layout: with another code the target would be set in memory but
// neither sent nor saved.
std::unique_ptr<TOD_Command> TargetCommand(uint32_t entity, uint32_t code, uint32_t target, float x = 0.0f,
                                           float y = 0.0f)
{
    auto c = MakeCommand(entity, code, x, y);
    c->target = target;
    return c;
}

// Meant for codes of the Move layout. The route is not set here.
std::unique_ptr<TOD_Command> MoveCommand(uint32_t entity, uint32_t code, float x, float y, uint8_t forced,
                                         uint8_t byRoad)
{
    auto c = MakeCommand(entity, code, x, y);
    c->forced = forced;
    c->byRoad = byRoad;
    return c;
}

std::unique_ptr<TOD_Command> ValueCommand(uint32_t entity, uint32_t code, uint32_t valueIndex, uint32_t value)
{
    auto c = MakeCommand(entity, code);
    c->valueIndex = valueIndex;
    c->value = value;
    return c;
}

// The ids are copied, so the caller's list may change or go away afterwards.
std::unique_ptr<TOD_Command> IdsCommand(uint32_t entity, uint32_t code, const std::vector<uint32_t>& ids)
{
    auto c = MakeCommand(entity, code);
    c->ids = ids;
    return c;
}
} // namespace

void TOrder::Write(CByteBuffer& out) const
{
    // The type comes first because ReadOrder must know the class before it can read the rest; each
    // derived Write calls this before adding its own fields.
    out.WriteU32(type);
}

void TOrder::Describe(char* buffer, uint32_t size) const
{
    // An order class that does not override this describes itself as an empty text.
    CopyCut(buffer, size, "");
}

// The base is built with the fixed type instead of being copied; the assignment does the rest.
TOD_Command::TOD_Command(const TOD_Command& other) : TOrder(ORDER_COMMAND)
{
    *this = other;
}

// Copies member by member because the route is owned through a unique_ptr and has to be
// duplicated. A field added to the class must be added here too, or Clone loses it without a word.
TOD_Command& TOD_Command::operator=(const TOD_Command& other)
{
    // Besides saving work, this keeps memcpy from being given one array as both source and
    // destination.
    if (this == &other)
        return *this;
    sequence = other.sequence;
    command = other.command;
    entity = other.entity;
    std::memcpy(position, other.position, sizeof position);
    append = other.append;
    prepare = other.prepare;
    target = other.target;
    // Each command owns its route, so the copy gets a duplicate; a source without a route also
    // drops the one held here.
    route = other.route ? std::make_unique<TRoute>(*other.route) : nullptr;
    forced = other.forced;
    byRoad = other.byRoad;
    deployKind = other.deployKind;
    std::memcpy(deployPoints, other.deployPoints, sizeof deployPoints);
    ids = other.ids;
    heading = other.heading;
    routePoint = other.routePoint;
    std::memcpy(from, other.from, sizeof from);
    std::memcpy(to, other.to, sizeof to);
    moveOption = other.moveOption;
    valueIndex = other.valueIndex;
    value = other.value;
    return *this;
}

// Writes the common fields and then only the parameters of the command's layout. Read takes them
// in the same order, apart from the type, which ReadOrder has already used up.
void TOD_Command::Write(CByteBuffer& out) const
{
    TOrder::Write(out);
    out.WriteU32(sequence);
    out.WriteU32(entity);
    out.WritePos(position[0], position[1]);
    // The code must go out ahead of the parameters, since Read picks their layout by it.
    out.WriteU32(command);
    out.WriteU8(append);
    out.WriteU8(prepare);
    switch (ParamsOf(command))
    {
    case EParams::Target:
        out.WriteU32(target);
        break;
    case EParams::Move:
        // Only the flags are sent: a move command read from the wire starts without a route.
        out.WriteU8(forced);
        out.WriteU8(byRoad);
        break;
    case EParams::Deployment:
        out.WriteU32(deployKind);
        for (float v : deployPoints)
            out.WriteFloat(v);
        break;
    case EParams::Ids:
        // The length goes first so that the reader knows where the list ends: three ids take 4 + 3
        // * 4 = 16 bytes.
        out.WriteU32(static_cast<uint32_t>(ids.size()));
        for (uint32_t id : ids)
            out.WriteU32(id);
        break;
    case EParams::Heading:
        out.WriteFloat(heading);
        break;
    case EParams::RoutePoint:
        out.WriteU8(routePoint);
        break;
    case EParams::Bridge:
        out.WritePos(from[0], from[1]);
        out.WritePos(to[0], to[1]);
        break;
    case EParams::MoveOption:
        out.WriteU32(moveOption);
        break;
    case EParams::Value:
        out.WriteU32(valueIndex);
        out.WriteU32(value);
        break;
    case EParams::None:
        break;
    }
}

// Expects the order's type to have been read already. On false the command may be half filled,
// which is why ReadOrder throws it away.
bool TOD_Command::Read(CByteBuffer& in)
{
    sequence = in.ReadU32();
    entity = in.ReadU32();
    in.ReadPos(position[0], position[1]);
    command = in.ReadU32();
    append = in.ReadU8();
    prepare = in.ReadU8();
    // A code outside the table has no known parameter layout: the rest cannot be read.
    if (in.Failed() || command >= static_cast<uint32_t>(kCommandCount))
        return false;
    // A command that is read into again must not keep the route or ids of its earlier content.
    // Other parameters outside the new layout simply keep their old values.
    route.reset();
    ids.clear();
    switch (ParamsOf(command))
    {
    case EParams::Target:
        target = in.ReadU32();
        break;
    case EParams::Move:
        forced = in.ReadU8();
        byRoad = in.ReadU8();
        break;
    case EParams::Deployment:
        deployKind = in.ReadU32();
        for (float& v : deployPoints)
            v = in.ReadFloat();
        break;
    case EParams::Ids:
    {
        // A number above 2147483647 turns negative in the cast and is refused by the first test
        // below. With 10 bytes left the limit is 10 / 4 = 2 ids.
        const int32_t count = static_cast<int32_t>(in.ReadU32());
        // The count comes from the wire: writers never send a negative one, and it may not claim
        // more ids than the bytes hold.
        if (count < 0 || count > in.BytesLeft() / 4)
            return false;
        for (int32_t i = 0; i < count; ++i)
            ids.push_back(in.ReadU32());
        break;
    }
    case EParams::Heading:
        heading = in.ReadFloat();
        break;
    case EParams::RoutePoint:
        routePoint = in.ReadU8();
        break;
    case EParams::Bridge:
        in.ReadPos(from[0], from[1]);
        in.ReadPos(to[0], to[1]);
        break;
    case EParams::MoveOption:
        moveOption = in.ReadU32();
        break;
    case EParams::Value:
        valueIndex = in.ReadU32();
        value = in.ReadU32();
        break;
    case EParams::None:
        break;
    }
    // The parameter reads above are not checked one by one; this single test covers them.
    return !in.Failed();
}

void TOD_Command::Describe(char* buffer, uint32_t size) const
{
    if (!buffer || size == 0)
        return;
    // Only codes below kCommandCount may index the name table; a greater one is shown with
    // kInvalidName.
    const char* name = command < static_cast<uint32_t>(kCommandCount)
                           ? g_CommandNames.Name(static_cast<int32_t>(command))
                           : kInvalidName;
    std::snprintf(buffer, size, "Command: %s  ID: %d", name, static_cast<int>(sequence));
}

// Gives `copy` its own duplicate of this command's route. When the copy is not a command, this
// code is not of the Move layout or there is no route, the copy is left as it was.
void TOD_Command::CloneRoute(TOrder& copy) const
{
    if (copy.type != ORDER_COMMAND || !CommandHasRoute(command) || !route)
        return;
    // The cast holds because the type field was checked above; TOrder itself does not tell the
    // class.
    static_cast<TOD_Command&>(copy).route = std::make_unique<TRoute>(*route);
}

// The copy constructor duplicates the route as well, so the clone shares nothing with this
// command.
std::unique_ptr<TOrder> TOD_Command::Clone() const
{
    return std::make_unique<TOD_Command>(*this);
}

void TOD_ChangeTimeZoom::Write(CByteBuffer& out) const
{
    TOrder::Write(out);
    out.WriteU32(mode);
}

void TOD_ChangeTimeZoom::Describe(char* buffer, uint32_t size) const
{
    static const char* const kNames[] = {"DECREASE", "INCREASE", "RESET"};
    // Read takes any number as the mode, so one above 2 must not index the names and is shown as
    // UNKNOWN.
    CopyCut(buffer, size, mode < 3 ? kNames[mode] : "UNKNOWN");
}

bool TOD_ChangeTimeZoom::Read(CByteBuffer& in)
{
    mode = in.ReadU32();
    return !in.Failed();
}

std::unique_ptr<TOrder> TOD_ChangeTimeZoom::Clone() const
{
    return std::make_unique<TOD_ChangeTimeZoom>(*this);
}

void TOD_StartBreakTime::Write(CByteBuffer& out) const
{
    TOrder::Write(out);
    // The slot may be -1, as BreakOrderSlot can give. It travels as 0xFFFFFFFF, and the cast in
    // Read turns it back into -1.
    out.WriteU32(static_cast<uint32_t>(slot));
}

bool TOD_StartBreakTime::Read(CByteBuffer& in)
{
    slot = static_cast<int32_t>(in.ReadU32());
    return !in.Failed();
}

std::unique_ptr<TOrder> TOD_StartBreakTime::Clone() const
{
    return std::make_unique<TOD_StartBreakTime>(*this);
}

// Makes a blank order for its own Read to fill. A type without a case gives null, so a new order
// class must be added here before ReadOrder can accept it.
std::unique_ptr<TOrder> CreateOrderByType(uint32_t type)
{
    switch (type)
    {
    case ORDER_COMMAND:
        return std::make_unique<TOD_Command>();
    case ORDER_CHANGE_TIME_ZOOM:
        return std::make_unique<TOD_ChangeTimeZoom>();
    case ORDER_START_BREAK_TIME:
        return std::make_unique<TOD_StartBreakTime>();
    default:
        return nullptr;
    }
}

// After a null the buffer stands somewhere inside the failed order, so no later order can be found
// in it; DecodeOrderBundle gives up at that point.
std::unique_ptr<TOrder> ReadOrder(CByteBuffer& in)
{
    const uint32_t type = in.ReadU32();
    if (in.Failed())
        return nullptr;
    std::unique_ptr<TOrder> order = CreateOrderByType(type);
    if (!order || !order->Read(in))
        return nullptr;
    return order;
}

// The Move layout is the one whose route is saved and handed on by CloneRoute.
bool CommandHasRoute(uint32_t code)
{
    return ParamsOf(code) == EParams::Move;
}

bool CommandHasTarget(uint32_t code)
{
    return ParamsOf(code) == EParams::Target;
}

// Follows the same layouts as Write but in a format of its own: the code comes before the entity,
// a route is included and the order's type is not written. LoadCommand must mirror each field in
// this order.
void SaveCommand(CSaveStream& stream, const TOD_Command& command)
{
    stream.WriteMarker();
    stream.WriteU32(command.sequence);
    stream.WriteU32(command.command);
    stream.WriteU32(command.entity);
    stream.WriteVec2(command.position);
    stream.WriteU8(command.append);
    stream.WriteU8(command.prepare);
    switch (ParamsOf(command.command))
    {
    case EParams::Target:
        stream.WriteU32(command.target);
        break;
    case EParams::Move:
        stream.WriteU8(command.forced);
        stream.WriteU8(command.byRoad);
        // One byte, 0 or 1, tells the loader whether a route follows.
        stream.WriteU8(command.route ? 1 : 0);
        if (command.route)
            command.route->Save(stream);
        break;
    case EParams::Deployment:
    {
        // The points go out as one raw block, so each float's bits are first put in little-endian
        // order, the order ReadF32LE expects on loading.
        uint8_t points[sizeof command.deployPoints];
        for (size_t i = 0; i < std::size(command.deployPoints); ++i)
        {
            uint32_t bits;
            std::memcpy(&bits, &command.deployPoints[i], 4);
            WriteU32LE(points + 4 * i, bits);
        }
        stream.WriteU32(command.deployKind);
        stream.WriteBlock(points, sizeof points);
        break;
    }
    case EParams::Heading:
        stream.WriteF32(command.heading);
        break;
    case EParams::RoutePoint:
        stream.WriteU8(command.routePoint);
        break;
    case EParams::Bridge:
        stream.WriteVec2(command.from);
        stream.WriteVec2(command.to);
        break;
    case EParams::MoveOption:
    {
        // The option is saved as a four-byte block and not as a plain u32, so the loader has to
        // read a block too.
        uint8_t option[4];
        WriteU32LE(option, command.moveOption);
        stream.WriteBlock(option, sizeof option);
        break;
    }
    case EParams::Value:
        stream.WriteU32(command.valueIndex);
        stream.WriteU32(command.value);
        break;
    case EParams::Ids: // a queue never holds multiselections: their ids are not saved
    case EParams::None:
        break;
    }
    stream.WriteMarker();
}

// Rebuilds what SaveCommand wrote, or returns null. Bad values only set the stream's error on the
// way, and the test at the end turns that into the null, so a caller never sees a half-loaded
// command.
std::unique_ptr<TOD_Command> LoadCommand(CSaveStream& stream)
{
    auto command = std::make_unique<TOD_Command>();
    stream.ReadMarker();
    command->sequence = stream.ReadU32();
    command->command = stream.ReadU32();
    command->entity = stream.ReadU32();
    stream.ReadVec2(command->position);
    command->append = stream.ReadU8();
    command->prepare = stream.ReadU8();
    // Only codes of the table were ever queued: another code is damage, and its parameters could
    // not be told apart from what follows.
    if (command->command >= static_cast<uint32_t>(kCommandCount))
        stream.error = 1;
    switch (ParamsOf(command->command))
    {
    case EParams::Target:
        command->target = stream.ReadU32();
        break;
    case EParams::Move:
    {
        command->forced = stream.ReadU8();
        command->byRoad = stream.ReadU8();
        // SaveCommand writes only 0 or 1, so a greater byte is damage. No route is begun on a
        // stream that has already failed.
        const uint8_t hasRoute = stream.ReadU8();
        if (hasRoute > 1)
            stream.error = 1;
        else if (hasRoute == 1 && !stream.Failed())
        {
            command->route = std::make_unique<TRoute>();
            command->route->Load(stream);
        }
        break;
    }
    case EParams::Deployment:
    {
        command->deployKind = stream.ReadU32();
        // Zeroed first, so the conversion below never reads bytes that a short block left unset.
        uint8_t points[sizeof command->deployPoints] = {};
        stream.ReadBlock(points, sizeof points);
        for (size_t i = 0; i < std::size(command->deployPoints); ++i)
            command->deployPoints[i] = ReadF32LE(points + 4 * i);
        break;
    }
    case EParams::Heading:
        command->heading = stream.ReadF32();
        break;
    case EParams::RoutePoint:
        command->routePoint = stream.ReadU8();
        break;
    case EParams::Bridge:
        stream.ReadVec2(command->from);
        stream.ReadVec2(command->to);
        break;
    case EParams::MoveOption:
    {
        uint8_t option[4] = {};
        stream.ReadBlock(option, sizeof option);
        command->moveOption = ReadU32LE(option);
        break;
    }
    case EParams::Value:
        command->valueIndex = stream.ReadU32();
        command->value = stream.ReadU32();
        break;
    // Nothing was saved for these layouts, so nothing may be read, or the closing marker would be
    // missed.
    case EParams::Ids:
    case EParams::None:
        break;
    }
    stream.ReadMarker();
    if (stream.Failed())
        return nullptr;
    return command;
}

// For commands that need no more than their entity. The position stays 0, 0, and any parameter the
// code's layout carries is left for the caller to fill.
std::unique_ptr<TOD_Command> NewCmd(uint32_t entity, uint32_t code)
{
    return MakeCommand(entity, code);
}

std::unique_ptr<TOD_Command> NewCmdAttackNotPursue(uint32_t entity, float x, float y, uint32_t target)
{
    return TargetCommand(entity, CMD_ATTACK_NOT_PURSUE, target, x, y);
}

std::unique_ptr<TOD_Command> NewCmdAssault(uint32_t entity, float x, float y, uint32_t target)
{
    return TargetCommand(entity, CMD_ASSAULT, target, x, y);
}

std::unique_ptr<TOD_Command> NewCmdAttackRange(uint32_t entity, float x, float y, uint32_t target)
{
    return TargetCommand(entity, CMD_ATTACK_RANGE, target, x, y);
}

std::unique_ptr<TOD_Command> NewCmdMove(uint32_t entity, float x, float y, uint8_t forced, uint8_t byRoad)
{
    return MoveCommand(entity, CMD_MOVE, x, y, forced, byRoad);
}

// The place to mine is the common position, which is why CMD_MINE gets by without a layout.
std::unique_ptr<TOD_Command> NewCmdMine(uint32_t entity, float x, float y)
{
    return MakeCommand(entity, CMD_MINE, x, y);
}

// The mine field is named by its id alone, carried in `target`; the position stays 0, 0.
std::unique_ptr<TOD_Command> NewCmdUnmine(uint32_t entity, uint32_t mineField)
{
    return TargetCommand(entity, CMD_UNMINE, mineField);
}

std::unique_ptr<TOD_Command> NewCmdChangeCommander(uint32_t entity, uint32_t newCommander)
{
    return TargetCommand(entity, CMD_CHANGE_COMMANDER, newCommander);
}

std::unique_ptr<TOD_Command> NewCmdDeployment(uint32_t entity, uint32_t deployKind, const float* points)
{
    auto c = MakeCommand(entity, CMD_DEPLOYMENT);
    c->deployKind = deployKind;
    // Points are taken for this one kind only; for others the pointer is ignored and may be null.
    // It must reach as many floats as deployPoints holds, since the whole array is copied.
    if (deployKind == kDeployKindWithPoints && points)
        std::memcpy(c->deployPoints, points, sizeof c->deployPoints);
    return c;
}

std::unique_ptr<TOD_Command> NewCmdSetMultisel(uint32_t entity, const std::vector<uint32_t>& ids)
{
    return IdsCommand(entity, CMD_SET_MULTISEL, ids);
}

std::unique_ptr<TOD_Command> NewCmdCreateMultisel(uint32_t entity, const std::vector<uint32_t>& ids)
{
    return IdsCommand(entity, CMD_CREATE_MULTISEL, ids);
}

std::unique_ptr<TOD_Command> NewCmdMoveFlee(uint32_t entity, float x, float y, uint8_t byRoad)
{
    // The 1 is `forced`: a flight is always a forced move, whereas the moves to sabotage and
    // repair pass 0.
    return MoveCommand(entity, CMD_MOVE_FLEE, x, y, 1, byRoad);
}

std::unique_ptr<TOD_Command> NewCmdMoveSabotage(uint32_t entity, float x, float y, uint8_t byRoad)
{
    return MoveCommand(entity, CMD_MOVE_SABOTAGE, x, y, 0, byRoad);
}

// The bridge's id travels in `target`, beside the position; the repair command does the same.
std::unique_ptr<TOD_Command> NewCmdSabotage(uint32_t entity, uint32_t bridge, float x, float y)
{
    return TargetCommand(entity, CMD_SABOTAGE, bridge, x, y);
}

std::unique_ptr<TOD_Command> NewCmdMoveRepair(uint32_t entity, float x, float y, uint8_t byRoad)
{
    return MoveCommand(entity, CMD_MOVE_REPAIR, x, y, 0, byRoad);
}

std::unique_ptr<TOD_Command> NewCmdRepair(uint32_t entity, uint32_t bridge, float x, float y)
{
    return TargetCommand(entity, CMD_REPAIR, bridge, x, y);
}

std::unique_ptr<TOD_Command> NewCmdOrientate(uint32_t entity, float heading)
{
    auto c = MakeCommand(entity, CMD_ORIENTATE);
    c->heading = heading;
    return c;
}

std::unique_ptr<TOD_Command> NewCmdDeployExplorer(uint32_t entity)
{
    return MakeCommand(entity, CMD_DEPLOYEXPLORER);
}

std::unique_ptr<TOD_Command> NewCmdCancelExplorer(uint32_t entity)
{
    return MakeCommand(entity, CMD_CANCELEXPLORER);
}

std::unique_ptr<TOD_Command> NewCmdCoverUnit(uint32_t entity, uint32_t unit)
{
    return TargetCommand(entity, CMD_COVER_UNIT, unit);
}

std::unique_ptr<TOD_Command> NewCmdBuildBridge(uint32_t entity, float fromX, float fromY, float toX, float toY)
{
    // Both ends have fields of their own, so the common position stays 0, 0.
    auto c = MakeCommand(entity, CMD_BUILD_BRIDGE);
    c->from[0] = fromX;
    c->from[1] = fromY;
    c->to[0] = toX;
    c->to[1] = toY;
    return c;
}

std::unique_ptr<TOD_Command> NewCmdModifyMoveComm(uint32_t entity, float x, float y, uint32_t moveOption)
{
    // The place travels with the common fields and the option as the layout's single parameter.
    auto c = MakeCommand(entity, CMD_MODIFY_MOVE_COMM, x, y);
    c->moveOption = moveOption;
    return c;
}

std::unique_ptr<TOD_Command> NewCmdModifyFleePos(uint32_t entity, float x, float y)
{
    // The new place is the common position, so this code needs no parameters.
    return MakeCommand(entity, CMD_MODIFY_FLEE_POS, x, y);
}

std::unique_ptr<TOD_Command> NewCmdIncValue(uint32_t entity, uint32_t valueIndex)
{
    // A step up or down has no value of its own, but the Value layout still writes the field, so
    // it is sent as 0.
    return ValueCommand(entity, CMD_INC_VALUE, valueIndex, 0);
}

std::unique_ptr<TOD_Command> NewCmdDecValue(uint32_t entity, uint32_t valueIndex)
{
    return ValueCommand(entity, CMD_DEC_VALUE, valueIndex, 0);
}

std::unique_ptr<TOD_Command> NewCmdSetValue(uint32_t entity, uint32_t valueIndex, uint32_t value)
{
    return ValueCommand(entity, CMD_COMM_SET_VALUE, valueIndex, value);
}

std::unique_ptr<TOD_Command> NewCmdToggleValue(uint32_t entity, uint32_t valueIndex, uint32_t value)
{
    return ValueCommand(entity, CMD_TOGGLE_VALUE, valueIndex, value);
}

std::unique_ptr<TOD_ChangeTimeZoom> NewTimeZoomOrder(uint32_t mode)
{
    auto order = std::make_unique<TOD_ChangeTimeZoom>();
    order->mode = mode;
    return order;
}

std::unique_ptr<TOD_StartBreakTime> NewBreakTimeOrder(int32_t slot)
{
    auto order = std::make_unique<TOD_StartBreakTime>();
    order->slot = slot;
    return order;
}

// A mark of 0 gives -1, and so does a mark of -1 when the game was started in skip-menus mode. Any
// other pair gives the local session's slot: a mark of -1 without that start, or a mark of 1 with
// it.
int32_t BreakOrderSlot(int32_t networkGameMark, bool startedInSkipMenus, int32_t localSessionSlot)
{
    if (networkGameMark == 0 || (networkGameMark == -1 && startedInSkipMenus))
        return -1;
    return localSessionSlot;
}

// Packs whole orders from index `first` and returns how many it used up, so the next call can
// start at first + that number. The result exceeds out.count only when the first order alone is
// too big: it is then 1 with a count of 0, which lets the caller get past that order. It is 0 when
// `first` is at or past the end.
size_t EncodeOrderBundle(const TOrderList& orders, size_t first, size_t maxBytes, TOrderBundle& out)
{
    // The bundle's length travels as a u16.
    maxBytes = std::min<size_t>(maxBytes, UINT16_MAX);
    out.count = 0;
    CByteBuffer buffer(256);
    int32_t whole = 0; // where the last order that fits ends
    size_t taken = 0;
    for (size_t i = first; i < orders.size() && out.count < UINT16_MAX; ++i)
    {
        // The order is written first and measured afterwards. With 100 bytes allowed and orders of
        // 40, the third ends at 120, so `whole` stays at 80, two orders are taken and the surplus
        // bytes are not copied out.
        orders[i]->Write(buffer);
        if (static_cast<size_t>(buffer.WritePosition()) > maxBytes)
        {
            // Only an order too big for any bundle is taken without being carried.
            if (whole == 0)
                ++taken;
            break;
        }
        whole = buffer.WritePosition();
        ++out.count;
        ++taken;
    }
    out.bytes.assign(buffer.Data(), buffer.Data() + whole);
    return taken;
}

// All or nothing: one order that cannot be read empties the list, so the caller never acts on part
// of a bundle.
bool DecodeOrderBundle(const TOrderBundle& bundle, TOrderList& out)
{
    out.clear();
    CByteBuffer in = CByteBuffer::View(bundle.bytes.data(), static_cast<int32_t>(bundle.bytes.size()));
    for (uint16_t i = 0; i < bundle.count; ++i)
    {
        std::unique_ptr<TOrder> order = ReadOrder(in);
        if (!order)
        {
            out.clear();
            return false;
        }
        out.push_back(std::move(order));
    }
    // Bytes left over mean that the count and the content disagree, so the bundle is refused even
    // though each counted order read well.
    if (in.BytesLeft() != 0)
    {
        out.clear();
        return false;
    }
    return true;
}

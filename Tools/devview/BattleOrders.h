// The battle view's scripted orders: a text file of one unit command a line, submitted to the
// running game at its tick as a player's interface would. A line reads
//   TICK UNIT COMMAND X Y FLAGS TARGET
// where UNIT and TARGET are unit names (in double quotes when they hold spaces; TARGET "-" for
// none), COMMAND a name of the command table ("MOVE", "ATTACK", "HOLD", ...), X Y the point,
// FLAGS "-" or letters of "a" (append to the queue), "f" (forced march), "r" (by road). A
// BUILD_BRIDGE line gives both ends of the bridge:
//   TICK UNIT BUILD_BRIDGE X Y X2 Y2 FLAGS TARGET
// A value order gives the value's index, and for COMM_SET_VALUE and TOGGLE_VALUE the value:
//   TICK UNIT INC_VALUE INDEX      TICK UNIT DEC_VALUE INDEX
//   TICK UNIT COMM_SET_VALUE INDEX VALUE      TICK UNIT TOGGLE_VALUE INDEX VALUE
// A unit without a name of its own (an air group) is named by its entity script, the first
// entity of that script standing for it. Blank
// lines and lines starting with "#" are skipped. Parsing refuses a bad line naming it; names are
// looked up in the world only when the order's tick comes, so units that arrive later can be
// named.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CGameWorld;
class TOD_Command;

namespace BattleView
{
struct TScriptedOrder
{
    int32_t line = 0;
    uint32_t tick = 0;
    std::string unit;
    uint32_t command = 0;
    float x = 0.0f, y = 0.0f;
    float x2 = 0.0f, y2 = 0.0f;         // BUILD_BRIDGE's second end
    uint32_t valueIndex = 0, value = 0; // the value orders'
    uint8_t append = 0, forced = 0, byRoad = 0;
    std::string target; // empty for none
};

// Parses the orders' text, in tick order (lines of one tick keep their order); false with
// `error` naming the first bad line and what is wrong with it.
bool ParseOrders(const std::string& text, std::vector<TScriptedOrder>& out, std::string& error);
// Reads the orders' file through the data files (the pack, then loose files), else from the
// plain path; false with `error` when it cannot be read or does not parse.
bool LoadOrders(const std::string& path, std::vector<TScriptedOrder>& out, std::string& error);
// The command for the world's units: the first entity of each name (else of that script) in list
// order; null with
// `error` when a name names no entity.
std::unique_ptr<TOD_Command> MakeCommand(const TScriptedOrder& order, const CGameWorld& world, std::string& error);
} // namespace BattleView

/*
 * Reads timed orders from text, one to a line, and turns them into game commands. LoadOrders
 * fetches the text and hands it to ParseOrders, which splits and checks each line, stops at the
 * first wrong one and sorts the result by tick. MakeCommand then builds the command for one order.
 * Names are looked up only there, against the world given, so a file that parses can still fail on
 * a unit the world does not hold.
 */
#include "BattleOrders.h"

#include "Base/DataFile.h"
#include "Base/NameTables.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/Order.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace
{
constexpr size_t kFieldsPerLine = 7;
// A bridge's line carries its second end after the first.
constexpr size_t kFieldsPerBridgeLine = 9;
// Stands for an empty field. Field counts are exact, so a line without flags or target still has
// to write it; as a unit name it is refused.
constexpr const char* kNone = "-";
// Value orders: TICK UNIT COMMAND INDEX, with the value behind for setting and toggling.
constexpr size_t kFieldsPerStepLine = 4;
constexpr size_t kFieldsPerValueLine = 5;

bool IsValueCommand(uint32_t command)
{
    return command == CMD_INC_VALUE || command == CMD_DEC_VALUE || command == CMD_COMM_SET_VALUE ||
           command == CMD_TOGGLE_VALUE;
}

// Splits a line into words; a word in double quotes may hold spaces. False for an open quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words)
{
    words.clear();
    size_t i = 0;
    while (i < line.size())
    {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')
        {
            ++i;
            continue;
        }
        // A quote counts only at the start of a word; inside one, as in ab"c, it is an ordinary
        // character. Whatever follows the closing quote starts a new word, and a pair with nothing
        // between gives an empty word.
        if (line[i] == '"')
        {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                return false;
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        const size_t end = line.find_first_of(" \t\r", i);
        words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        i = end == std::string::npos ? line.size() : end;
    }
    return true;
}

// The whole text has to be used up, so "12x" fails although 12 was read, as do an empty text and a
// number too large for its type. The output may already be changed on failure, so callers go by
// the result.
template <typename TNumber> bool ParseNumber(const std::string& text, TNumber& out)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, out);
    return error == std::errc() && last == end;
}

// Letters may come in any order and repeat: "ra" sets byRoad and append. The dash counts only when
// it stands alone, so "a-" is refused. Flags are only ever set here, never cleared, so the order
// must come in fresh.
bool ParseFlags(const std::string& text, BattleView::TScriptedOrder& order)
{
    if (text == kNone)
        return true;
    for (char flag : text)
    {
        uint8_t* field = flag == 'a'   ? &order.append
                         : flag == 'f' ? &order.forced
                         : flag == 'r' ? &order.byRoad
                                       : nullptr;
        if (!field)
            return false;
        *field = 1;
    }
    return true;
}

// A value order's line (the tick and unit already read); an empty text when it is sound.
std::string ParseValueLine(const std::vector<std::string>& words, BattleView::TScriptedOrder& order)
{
    const bool valued = order.command == CMD_COMM_SET_VALUE || order.command == CMD_TOGGLE_VALUE;
    // The count is checked before the words behind the command are read, so the indexes below stay
    // within the list.
    if (words.size() != (valued ? kFieldsPerValueLine : kFieldsPerStepLine))
        return valued ? "needs 5 fields: TICK UNIT " + words[2] + " INDEX VALUE"
                      : "needs 4 fields: TICK UNIT " + words[2] + " INDEX";
    if (!ParseNumber(words[3], order.valueIndex))
        return "the value index " + words[3] + " is not a whole number from 0";
    if (valued && !ParseNumber(words[4], order.value))
        return "the value " + words[4] + " is not a whole number from 0";
    return {};
}

// One line's order; an empty text when it is sound, else what is wrong.
std::string ParseLine(const std::vector<std::string>& words, BattleView::TScriptedOrder& order)
{
    // Value orders are told apart first because they are shorter and would fail the count of the
    // ordinary form. The size test guards the look at the third word.
    if (words.size() > 2 && IsValueCommand(static_cast<uint32_t>(CommandFromName(words[2].c_str()))))
    {
        if (!ParseNumber(words[0], order.tick))
            return "the tick " + words[0] + " is not a whole number from 0";
        order.unit = words[1];
        if (order.unit.empty() || order.unit == kNone)
            return "names no unit";
        order.command = static_cast<uint32_t>(CommandFromName(words[2].c_str()));
        return ParseValueLine(words, order);
    }
    const bool bridge = words.size() > 2 && CommandFromName(words[2].c_str()) == CMD_BUILD_BRIDGE;
    if (bridge && words.size() != kFieldsPerBridgeLine)
        return "needs 9 fields: TICK UNIT BUILD_BRIDGE X Y X2 Y2 FLAGS TARGET";
    if (!bridge && words.size() != kFieldsPerLine)
        return "needs 7 fields: TICK UNIT COMMAND X Y FLAGS TARGET";
    if (!ParseNumber(words[0], order.tick))
        return "the tick " + words[0] + " is not a whole number from 0";
    order.unit = words[1];
    if (order.unit.empty() || order.unit == kNone)
        return "names no unit";
    order.command = static_cast<uint32_t>(CommandFromName(words[2].c_str()));
    // The lookup's result was made unsigned, so a negative one turns into a huge number and is
    // refused by this same test.
    if (order.command >= static_cast<uint32_t>(kCommandCount))
        return "the command " + words[2] + " is not in the command table";
    if (!ParseNumber(words[3], order.x) || !ParseNumber(words[4], order.y))
        return "the point " + words[3] + " " + words[4] + " is not two numbers";
    // The second end of a bridge pushes the last two fields back by two: flags and target are
    // words 7 and 8 there, 5 and 6 otherwise.
    const size_t flags = bridge ? 7 : 5;
    if (bridge && (!ParseNumber(words[5], order.x2) || !ParseNumber(words[6], order.y2)))
        return "the second end " + words[5] + " " + words[6] + " is not two numbers";
    if (!ParseFlags(words[flags], order))
        return "the flags " + words[flags] + " are not \"-\" or letters of \"afr\"";
    order.target = words[flags + 1] == kNone ? std::string() : words[flags + 1];
    // The two sides are equal exactly when the line is wrong: a command that needs a target has
    // none, or one that takes none was given one.
    if (CommandHasTarget(order.command) == order.target.empty())
        return order.target.empty() ? "the command " + words[2] + " needs a target unit"
                                    : "the command " + words[2] + " takes no target";
    return {};
}

// Every entity's name is tried before any script name, so a match by name wins even if it stands
// later in the list. Among equal names the first entity in the world's order is taken.
const CEnt* FindByName(const CGameWorld& world, const std::string& name)
{
    for (const std::unique_ptr<CEnt>& entity : world.entities)
        if (entity->name == name)
            return entity.get();
    for (const std::unique_ptr<CEnt>& entity : world.entities)
        if (entity->scriptName == name)
            return entity.get();
    return nullptr;
}
} // namespace

bool BattleView::ParseOrders(const std::string& text, std::vector<TScriptedOrder>& out, std::string& error)
{
    out.clear();
    std::istringstream lines(text);
    std::string line;
    std::vector<std::string> words;
    // Counts blank and comment lines too, so the number in an error is the one an editor shows.
    for (int32_t number = 1; std::getline(lines, line); ++number)
    {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        TScriptedOrder order;
        order.line = number;
        const std::string wrong = SplitWords(line, words) ? ParseLine(words, order) : "has an unclosed quote";
        if (!wrong.empty())
        {
            // The orders read before the wrong line stay in the output, so a caller has to go by
            // the result and not by whether the list is empty.
            error = "line " + std::to_string(number) + ": " + wrong;
            return false;
        }
        out.push_back(std::move(order));
    }
    // A stable sort keeps orders of one tick in the order they were written: ticks 20, 10, 10
    // become the two 10s as they stood, then 20.
    std::stable_sort(out.begin(), out.end(),
                     [](const TScriptedOrder& a, const TScriptedOrder& b) { return a.tick < b.tick; });
    return true;
}

bool BattleView::LoadOrders(const std::string& path, std::vector<TScriptedOrder>& out, std::string& error)
{
    std::vector<uint8_t> bytes;
    std::string text;
    // The game's own data loader is tried first, and a plain file at the same path only when that
    // fails.
    if (LoadDataFile(path.c_str(), bytes))
        text.assign(bytes.begin(), bytes.end());
    else
    {
        std::ifstream plain(path, std::ios::binary);
        if (!plain)
        {
            error = path + " cannot be read";
            return false;
        }
        text.assign(std::istreambuf_iterator<char>(plain), std::istreambuf_iterator<char>());
    }
    if (ParseOrders(text, out, error))
        return true;
    error = path + ": " + error;
    return false;
}

std::unique_ptr<TOD_Command> BattleView::MakeCommand(const TScriptedOrder& order, const CGameWorld& world,
                                                     std::string& error)
{
    const CEnt* unit = FindByName(world, order.unit);
    const CEnt* target = order.target.empty() ? nullptr : FindByName(world, order.target);
    if (!unit || (!order.target.empty() && !target))
    {
        // The unit is named first when both are missing; the target is named only if the unit was
        // found.
        error = "no unit named \"" + (unit ? order.target : order.unit) + "\"";
        return nullptr;
    }
    const auto id = static_cast<uint32_t>(unit->Id());
    // Value commands are complete once made and return here, as a point, flags or target were
    // never read for them.
    if (order.command == CMD_INC_VALUE)
        return NewCmdIncValue(id, order.valueIndex);
    if (order.command == CMD_DEC_VALUE)
        return NewCmdDecValue(id, order.valueIndex);
    if (order.command == CMD_COMM_SET_VALUE)
        return NewCmdSetValue(id, order.valueIndex, order.value);
    if (order.command == CMD_TOGGLE_VALUE)
        return NewCmdToggleValue(id, order.valueIndex, order.value);
    std::unique_ptr<TOD_Command> command = order.command == CMD_BUILD_BRIDGE
                                               ? NewCmdBuildBridge(id, order.x, order.y, order.x2, order.y2)
                                               : NewCmd(id, order.command);
    // For a bridge this is the first end; the second went in when the command was made.
    command->position[0] = order.x;
    command->position[1] = order.y;
    command->append = order.append;
    // Parsing accepts "f" and "r" on any command that takes flags, but they reach only commands
    // with a route; on others they are dropped without an error.
    if (CommandHasRoute(order.command))
    {
        command->forced = order.forced;
        command->byRoad = order.byRoad;
    }
    if (target)
        command->target = static_cast<uint32_t>(target->Id());
    return command;
}

/*
 * Turns the parsed tree of a battle file into plain records. Both entry points build a short-lived
 * CSectionReader over the caller's path and error string, then call its section methods one after
 * another. Each method looks up its keyword, checks the node's kind and appends what it can use to
 * the caller's vector, while problems go through Fault, which keeps the first message and raises a
 * flag. Reading goes on after a fault, so the records can be partly filled when the result is
 * false. Unit trees are read by recursion, with a depth limit.
 */
#include "Base/BattleSections.h"

#include "Base/Date.h"
#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"

#include <cerrno>
#include <cstdlib>

namespace
{
// Reads the sections, keeping the first fault found.
class CSectionReader
{
public:
    // Both strings are held by reference, so they must outlive the reader. The error string is not
    // cleared here: after a read without faults it still holds whatever the caller had in it.
    CSectionReader(const std::string& path, std::string& error) : m_path(path), m_error(error) {}

    bool Failed() const { return m_failed; }
    // Records a fault at a node (only the first is kept); returns false for the caller.
    bool Fault(const TDtbNode* node, const std::string& what)
    {
        // The flag decides which fault is first, not the text, so an error string that was already
        // filled on entry is still overwritten by the first fault.
        if (!m_failed)
            m_error = BattleFault(m_path, node, what);
        m_failed = true;
        // The constant false lets a bool method record a fault and give up in one statement,
        // "return Fault(...)".
        return false;
    }
    // The section `keyword` when present: null when absent, or when it is not of `kind` (a fault).
    const TDtbNode* Section(const TDtbNode* root, const char* keyword, EDtbNodeKind kind, const char* shape)
    {
        const TDtbNode* node = FindDtbChild(root, keyword, nullptr, false);
        // Absent and wrong kind both give null, but only the second is a fault. Callers therefore
        // loop on "list && ..." and need no error path of their own.
        if (node && node->kind != kind)
        {
            Fault(node, std::string(keyword) + " must be " + shape);
            return nullptr;
        }
        return node;
    }
    // A plain value's text, or null (a fault naming `what`) for a block or list.
    const char* Text(const TDtbNode* node, const std::string& what)
    {
        if (node && node->kind == DTB_VALUE && node->value)
            return node->value;
        // A null node ends here too; its message then carries no line number.
        Fault(node, what + " must be a plain value");
        return nullptr;
    }
    // A whole number written in decimal; false (a fault) for any other text.
    bool Integer(const TDtbNode* node, const std::string& what, int32_t& out)
    {
        const char* text = Text(node, what);
        if (!text)
            return false;
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        // Four refusals: no digits at all, text left over after the number ("12a"), a value too
        // large for long, and one that fits a 64-bit long but not 32 bits, such as 3000000000. On
        // refusal `out` is left alone, so the caller's default stays.
        if (end == text || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
            return Fault(node, what + " \"" + text + "\" is no whole number");
        out = static_cast<int32_t>(value);
        return true;
    }
    // A list of exactly two numbers.
    bool Pair(const TDtbNode* node, const std::string& what, TVec2& out)
    {
        // The context carries the address of `failed`, which is read back after the call to learn
        // whether the two numbers were whole. `out` is written only on success.
        int32_t failed = 0;
        const TDtbReadCtx ctx{"BattleSections", "ReadBattleSections", "", &failed};
        float pair[2] = {0.0f, 0.0f};
        if (node)
            GetDtbFloat2(node, &ctx, pair);
        if (!node || failed)
            return Fault(node, what + " must be a pair of numbers ( x y )");
        out = {pair[0], pair[1]};
        return true;
    }

    void Goals(const TDtbNode* root, std::vector<int32_t>& out)
    {
        // The editor writes an empty block; a list names the goals.
        const TDtbNode* goals = FindDtbChild(root, "GOALS", nullptr, false);
        // An absent section and an empty block both mean no goals and raise no fault. A block with
        // children falls through to the kind check below and is one.
        if (!goals || (goals->kind == DTB_BLOCK && goals->childCount == 0))
            return;
        if (goals->kind != DTB_LIST)
        {
            Fault(goals, "GOALS must list goal names ( ANNIHILATION SURRENDER POINTS )");
            return;
        }
        for (uint32_t i = 0; i < goals->childCount; ++i)
        {
            const char* name = Text(goals->Child(i), "a goal");
            // An unknown name is a fault and is left out, while the names after it are still read.
            // A goal listed twice is stored twice.
            const int32_t goal = name ? g_GoalTypeNames.Find(name) : -1;
            if (goal >= 0)
                out.push_back(goal);
            else if (name)
                Fault(goals->Child(i),
                      std::string("GOALS: \"") + name + "\" is no goal (ANNIHILATION, SURRENDER, POINTS)");
        }
    }

    void CityValuePoints(const TDtbNode* root, std::vector<TCityValuePoints>& out)
    {
        const TDtbNode* list =
            Section(root, "CITY_VALUE_POINTS", DTB_LIST, "a list of \"NAME\" GAME TACTIC SUPPLY SIDE");
        // Groups lie flat in the list, five items each. With 7 items, the group at 0 is read
        // whole; at 5 the test 5 + 5 > 7 finds a short one, which ends the reading.
        for (uint32_t i = 0; list && i < list->childCount; i += 5)
        {
            TCityValuePoints group;
            const char* name = Text(list->Child(i), "CITY_VALUE_POINTS: a place's name");
            group.name = name ? name : "";
            if (i + 5 > list->childCount)
            {
                // The short group is kept with zeros, as the world applies it, and ends the list.
                Fault(list->Child(i), "CITY_VALUE_POINTS: the group of \"" + group.name +
                                          "\" lacks its values (NAME GAME TACTIC SUPPLY SIDE)");
                out.push_back(group);
                return;
            }
            // Integer leaves its target alone on a fault, so a bad value stays 0 and the group is
            // still stored.
            Integer(list->Child(i + 1), "CITY_VALUE_POINTS: the game value", group.game);
            Integer(list->Child(i + 2), "CITY_VALUE_POINTS: the tactic value", group.tactic);
            Integer(list->Child(i + 3), "CITY_VALUE_POINTS: the supply value", group.supply);
            const char* side = Text(list->Child(i + 4), "CITY_VALUE_POINTS: the side");
            // A side name that matches none is no fault here, unlike an unknown goal or country.
            group.side = side ? SideFromName(side) : -1;
            out.push_back(group);
        }
    }

    void Stats(const TDtbNode* root, std::vector<std::string>& out)
    {
        const TDtbNode* list = Section(root, "STATS", DTB_LIST, "a list of unit names");
        for (uint32_t i = 0; list && i < list->childCount; ++i)
            if (const char* name = Text(list->Child(i), "STATS: a unit name"))
                out.emplace_back(name);
    }

    void CityCountries(const TDtbNode* root, std::vector<TCityCountry>& out)
    {
        const TDtbNode* list = Section(root, "CITY_COUNTRIES", DTB_LIST, "a list of \"NAME\" COUNTRY");
        // An odd count is a fault, yet the whole pairs are still read: of 5 items, those at 0-1
        // and 2-3 are used and the last is dropped by the loop's i + 1 test.
        if (list && list->childCount % 2 != 0)
            Fault(list, "CITY_COUNTRIES must hold pairs of a place's name and a country");
        for (uint32_t i = 0; list && i + 1 < list->childCount; i += 2)
        {
            const char* name = Text(list->Child(i), "CITY_COUNTRIES: a place's name");
            const char* country = Text(list->Child(i + 1), "CITY_COUNTRIES: a country");
            if (!name || !country)
                continue;
            TCityCountry entry{name, CountryFromNameKey(MakeNameKey(country))};
            // An unknown country is reported but the entry is kept with its negative code. Only a
            // pair with a name or country that is not plain text is dropped.
            if (entry.country < 0)
                Fault(list->Child(i + 1), std::string("CITY_COUNTRIES: \"") + country + "\" is no country key");
            out.push_back(std::move(entry));
        }
    }

    void Units(const TDtbNode* root, const char* keyword, bool reinforcements, std::vector<TBattleUnit>& out)
    {
        const TDtbNode* list = Section(root, keyword, DTB_LIST, "a list of unit blocks ( { } ... )");
        for (uint32_t i = 0; list && i < list->childCount; ++i)
        {
            TBattleUnit unit;
            // Top units start at depth 1. A false result drops the unit with everything below it;
            // a unit that had lesser faults still returns true and is stored.
            if (Unit(list->Child(i), keyword, reinforcements, 1, unit))
                out.push_back(std::move(unit));
        }
    }

private:
    // An optional text keyword of a unit block.
    void OptionalText(const TDtbNode* block, const char* keyword, const std::string& where, std::string& out)
    {
        if (const TDtbNode* node = FindDtbChild(block, keyword, nullptr, false))
            if (const char* text = Text(node, where + keyword))
                out = text;
    }

    // Fills one unit and, through CHILDS, its subtree. False means the unit cannot be used: not a
    // block, nested too deep, no UNIT, no usable POS, or a CHILDS that is no list. Other faults
    // are recorded and leave the field at its default or negative code.
    bool Unit(const TDtbNode* block, const std::string& section, bool reinforcement, int32_t depth, TBattleUnit& unit)
    {
        const std::string where = section + ": ";
        if (block->kind != DTB_BLOCK)
            return Fault(block, where + "each unit must be a block { .UNIT .POS ... }");
        // Checked before any recursion, so the file cannot drive the call depth: with a limit of
        // 8, the eighth level is read and a block on the ninth is refused.
        if (depth > kMaxBattleUnitDepth)
            return Fault(block, where + "units nest deeper than " + std::to_string(kMaxBattleUnitDepth));
        const TDtbNode* script = FindDtbChild(block, "UNIT", nullptr, false);
        if (!script)
            return Fault(block, where + "a unit without UNIT (its entity script)");
        if (const char* text = Text(script, where + "UNIT"))
            unit.script = text;
        const TDtbNode* position = FindDtbChild(block, "POS", nullptr, false);
        if (!position)
            return Fault(block, where + "a unit without POS");
        if (!Pair(position, where + "a unit's POS", unit.position))
            return false;
        OptionalText(block, "NAME", where, unit.name);
        OptionalText(block, "SHORT", where, unit.shortName);
        OptionalText(block, "OFFICER", where, unit.officer);
        if (const TDtbNode* angle = FindDtbChild(block, "ANGLE", nullptr, false))
            if (const char* text = Text(angle, where + "ANGLE"))
                unit.angle = static_cast<float>(std::atof(text));
        if (const TDtbNode* deployment = FindDtbChild(block, "DEPLOYMENT", nullptr, false))
            if (const char* text = Text(deployment, where + "DEPLOYMENT"))
            {
                unit.deployment = g_FormationNames.Find(text);
                if (unit.deployment < 0)
                    Fault(deployment, where + "DEPLOYMENT \"" + text + "\" is no formation");
            }
        if (reinforcement)
            Reinforcement(block, where, unit);
        Commands(block, where, unit.commands);
        if (const TDtbNode* childs = FindDtbChild(block, "CHILDS", nullptr, false))
        {
            // This refuses the whole unit, not just its children, although its other fields were
            // already read.
            if (childs->kind != DTB_LIST)
                return Fault(childs, where + "CHILDS must be a list of unit blocks");
            for (uint32_t i = 0; i < childs->childCount; ++i)
            {
                TBattleUnit child;
                // Children are read with the reinforcement flag off, so arrival keywords inside
                // them are not looked at. A refused child is left out alone; its parent and
                // siblings stay.
                if (Unit(childs->Child(i), section, false, depth + 1, child))
                    unit.children.push_back(std::move(child));
            }
        }
        return true;
    }

    void Reinforcement(const TDtbNode* block, const std::string& where, TBattleUnit& unit)
    {
        const TDtbNode* time = FindDtbChild(block, "REINFORCEMENT_TIME", nullptr, false);
        // Null here means either no node or a node that is no plain value. Text has already
        // reported the latter, so none of the branches below runs for it.
        const char* text = time ? Text(time, where + "REINFORCEMENT_TIME") : nullptr;
        TDate date;
        date.SetDefault();
        // The parsed date serves only as a check, with 0 as Parse's success. What the unit keeps
        // is the text as written, and only when it parsed.
        if (!time)
            Fault(block, where + "a reinforcement without REINFORCEMENT_TIME");
        else if (text && date.Parse(text) != 0)
            Fault(time, where + "REINFORCEMENT_TIME \"" + text + "\" is no date of the form \"YYYY/MM/DD - HH:MM\"");
        else if (text)
            unit.reinforcementTime = text;
        OptionalText(block, "REINFORCEMENT_TEXT", where, unit.reinforcementText);
    }

    // COMMANDS: MOVE followed by its point, INST_HOLD and INST_FORTIFY followed by one item.
    void Commands(const TDtbNode* block, const std::string& where, std::vector<TBattleCommand>& out)
    {
        const TDtbNode* list = FindDtbChild(block, "COMMANDS", nullptr, false);
        if (!list)
            return;
        if (list->kind != DTB_LIST)
        {
            Fault(list, where + "COMMANDS must be a list ( MOVE ( x y ) ... )");
            return;
        }
        // Looked up once, when the first COMMANDS list is read, and kept for the rest of the run;
        // the command names must be in place by then.
        static const int32_t kMove = g_CommandNames.Find("MOVE");
        static const int32_t kHold = g_CommandNames.Find("INST_HOLD");
        static const int32_t kFortify = g_CommandNames.Find("INST_FORTIFY");
        // Every command takes two items, its name and the one after it: in ( MOVE ( 10 20 )
        // INST_HOLD 0 ) the names sit at 0 and 2.
        for (uint32_t i = 0; i < list->childCount; i += 2)
        {
            const char* name = Text(list->Child(i), where + "a command");
            const int32_t code = name ? g_CommandNames.Find(name) : -1;
            if (code != kMove && code != kHold && code != kFortify)
            {
                if (name)
                    Fault(list->Child(i),
                          where + "COMMANDS: \"" + name + "\" is none of MOVE, INST_HOLD, INST_FORTIFY");
                // After a bad name the pairing of the remaining items can't be relied on, so the
                // list ends here. Commands already read are kept.
                return;
            }
            if (i + 1 >= list->childCount)
            {
                Fault(list->Child(i), where + "COMMANDS: " + name + " needs the item after it");
                return;
            }
            TBattleCommand command{code, {}};
            // Only MOVE has its second item read. For the other two it is stepped over and the
            // point keeps its default.
            if (code == kMove && !Pair(list->Child(i + 1), where + "COMMANDS: MOVE's point", command.point))
                return;
            out.push_back(command);
        }
    }

    const std::string& m_path;
    std::string& m_error;
    bool m_failed = false;
};
} // namespace

std::string BattleFault(const std::string& path, const TDtbNode* node, const std::string& what)
{
    std::string text = path;
    if (node && node->line >= 0)
        text += " line " + std::to_string(node->line);
    return text + ": " + what;
}

bool ReadBattleSections(const TDtbNode* root, const std::string& path, TBattleSections& out, std::string& error)
{
    // Emptied first, so records of an earlier read never mix with this one, even when the root is
    // refused.
    out = TBattleSections{};
    CSectionReader reader(path, error);
    if (!root || root->kind != DTB_BLOCK)
        return reader.Fault(root, "the battle file must be a block { }");
    reader.Goals(root, out.goals);
    reader.CityValuePoints(root, out.cityValuePoints);
    reader.Stats(root, out.stats);
    reader.CityCountries(root, out.cityCountries);
    reader.Units(root, "ARMIES", false, out.armies);
    reader.Units(root, "REINFORCEMENTS", true, out.reinforcements);
    return !reader.Failed();
}

bool ReadBattleGoals(const TDtbNode* root, const std::string& path, std::vector<int32_t>& out, std::string& error)
{
    out.clear();
    CSectionReader reader(path, error);
    reader.Goals(root, out);
    return !reader.Failed();
}

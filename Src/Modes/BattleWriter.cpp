/*
 * Turns a battle document into the text of a battle file, held in a string; nothing here touches
 * the disk. WriteBattleText runs once from the opening brace to the closing one, taking most
 * values from the battle description and the cities and units from the document. Small helpers
 * format each value, CLineWriter adds line starts and indentation, and WriteUnit calls itself for
 * subordinates. Values are not checked on the way, so the document has to be complete before the
 * call.
 */
#include "Modes/BattleWriter.h"

#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Modes/BattleDocument.h"

#include <cstdio>
#include <string_view>

namespace
{
// The deployments written by name: the custom one (and any other) writes no line.
constexpr int32_t kNamedDeployments = 6;

// Nothing is escaped, so the text must hold no double quote: one inside would end the value early
// when read back.
std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

std::string Integer(int32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return text;
}

// Six decimals, so 15 becomes "15.000000". The buffer holds even the largest float, which takes 46
// characters without its sign.
std::string Float(float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    return text;
}

// Keeps one decimal and pads each number to five characters: 12.34 and 150 give "(  12.3 150.0 )".
// Finer positions are rounded in the file, which is why placed coordinates are held to the tenth.
std::string Pair(float x, float y)
{
    char text[96];
    std::snprintf(text, sizeof text, "( %5.1f %5.1f )", static_cast<double>(x), static_cast<double>(y));
    return text;
}

std::string Bool(bool value)
{
    return value ? "TRUE" : "FALSE";
}

// An index outside the table, such as the -1 of a place without a country, gives the invalid name
// instead of reading past the array.
std::string CountryKey(int32_t country)
{
    return country >= 0 && country < kCountryCount ? NameKeyText(g_NameTables.countries[country].code) : kInvalidName;
}

// Writes the lines of one battle file into a text.
class CLineWriter
{
public:
    explicit CLineWriter(std::string& out) : m_out(out) {}

    void Line(int32_t level, std::string_view content)
    {
        // The line break goes before the content, so the text starts with a break and ends right
        // after the last brace without one.
        m_out += "\r\n";
        m_out.append(static_cast<size_t>(level) * 4, ' ');
        m_out += content;
    }
    void Blank(int32_t level) { Line(level, {}); }
    // The value is written as handed over; callers quote the texts themselves and leave numbers
    // and names bare.
    void Value(int32_t level, std::string_view key, std::string_view value)
    {
        m_out += "\r\n";
        m_out.append(static_cast<size_t>(level) * 4, ' ');
        m_out += '.';
        m_out += key;
        m_out += "\t\t ";
        m_out += value;
    }
    // Puts the key and its opening bracket on separate lines of the same level. The caller closes
    // the block with a Line of that level, as nothing here tracks open blocks.
    void Open(int32_t level, std::string_view key, const char* brace)
    {
        m_out += "\r\n";
        m_out.append(static_cast<size_t>(level) * 4, ' ');
        m_out += '.';
        m_out += key;
        Line(level, brace);
    }

private:
    std::string& m_out;
};

// Each generation goes two levels deeper: a unit's braces at level 2 put its values and CHILDS at
// 3 and its children's braces at 4. A reinforcement date on a subordinate is not written.
void WriteUnit(CLineWriter& w, const TEditorUnit& unit, int32_t level, bool topLevel)
{
    w.Line(level, "{");
    const int32_t in = level + 1;
    if (topLevel && unit.reinforcementDate)
    {
        w.Value(in, "REINFORCEMENT_TIME", Quoted(BattleDateText(*unit.reinforcementDate)));
        w.Value(in, "REINFORCEMENT_TEXT", Quoted("New reinforcements!"));
    }
    // Empty texts mean the unit has none, so their lines are left out. UNIT and POS are written
    // unconditionally, since the unit reader counts a missing one as an error.
    if (!unit.name.empty())
        w.Value(in, "NAME", Quoted(unit.name));
    if (!unit.shortName.empty())
        w.Value(in, "SHORT", Quoted(unit.shortName));
    if (!unit.officer.empty())
        w.Value(in, "OFFICER", Quoted(unit.officer));
    w.Value(in, "UNIT", Quoted(unit.script));
    w.Value(in, "POS", Pair(unit.position.x, unit.position.y));
    w.Value(in, "ANGLE", Float(unit.AngleInDegrees()));
    // Values 0 to 5 write a line; the default of -1 and anything from 6 up write none.
    if (unit.deployment >= 0 && unit.deployment < kNamedDeployments)
        w.Value(in, "DEPLOYMENT", g_FormationNames.Name(unit.deployment));
    if (!unit.children.empty())
    {
        w.Open(in, "CHILDS", "(");
        for (const TEditorUnit* child : unit.children)
            WriteUnit(w, *child, in + 1, false);
        w.Line(in, ")");
    }
    w.Line(level, "}");
}

void WritePoints(CLineWriter& w, int32_t level, const TDeployPolygon& polygon)
{
    for (const TVec2& point : polygon.points)
        w.Line(level, Pair(point.x, point.y));
}

// The left and top edges count as inside, the right and bottom ones do not: with x 0 and width
// 100, a city at 0 is in and one at 100 is out.
bool InsideArea(const TEditorCity& city, const TRectF& area)
{
    const float x = static_cast<float>(city.x), y = static_cast<float>(city.y);
    return x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h;
}
} // namespace

std::string BattleDateText(const TDate& date)
{
    char text[64];
    std::snprintf(text, sizeof text, "%4d/%02d/%02d - %02d:%02d", static_cast<int>(date.year),
                  static_cast<int>(date.month), static_cast<int>(date.day), static_cast<int>(date.hour),
                  static_cast<int>(date.minute));
    return text;
}

// Appends to `out` without emptying it, so the caller passes an empty string to get just this
// battle.
void WriteBattleText(const CBattleDocument& document, std::string& out)
{
    const TBattleInfo& b = document.Battle();
    CLineWriter w(out);
    w.Line(0, "{");
    w.Value(1, "NAME", Quoted(b.name));
    w.Value(1, "AUTHOR", Quoted(b.author));
    w.Value(1, "SIZE", Integer(b.size));
    w.Value(1, "ONLINE", Bool(b.online != 0));
    w.Value(1, "INTRO_TEXT", Quoted(b.introText));
    w.Value(1, "ROADS_FILE", Quoted(b.roadsFile));
    w.Blank(1);
    // Both times come from the description's own texts, not from StartDate() and EndDate(), so a
    // change to those dates shows in the file only once the texts carry it.
    w.Value(1, "TIME_START", Quoted(b.timeStart));
    w.Value(1, "END_GAME_DATE", Quoted(b.endDate));
    w.Value(1, "OFFENSIVE_FACTION", g_SideNames.Name(b.offensiveSide));
    w.Value(1, "OBJETIVE_POINTS", Float(b.objectivePoints));
    w.Value(1, "OBJETIVE_POINTS_OFFENSIVE", Float(b.offensivePoints));
    w.Value(1, "OBJETIVE_POINTS_DEFENSIVE", Float(b.defensivePoints));
    w.Value(1, "TIMEOUTS", Integer(b.timeouts));
    w.Value(1, "MAXGARRISONS_ALLIES", Integer(b.maxGarrisons[0]));
    w.Value(1, "MAXGARRISONS_AXIS", Integer(b.maxGarrisons[1]));

    w.Blank(1);
    w.Open(1, "PLAYING_AREA", "{");
    w.Value(2, "POS", Pair(b.playingArea.x, b.playingArea.y));
    w.Value(2, "SIZE", Pair(b.playingArea.w, b.playingArea.h));
    w.Line(1, "}");

    w.Blank(1);
    w.Open(1, "GOALS", "{");
    w.Line(1, "}");

    w.Blank(1);
    w.Open(1, "CITY_VALUE_POINTS", "(");
    w.Line(2, "// NAME     -     GAME - TACTIC - SUPPLY     -     FACTION");
    w.Line(1, ")");

    w.Blank(1);
    w.Open(1, "BASE_CITIES", "(");
    for (const TEditorCity& city : document.Cities())
    {
        // Only places that produce are base cities, wherever they lie; the playing area is not
        // asked here, unlike in CITY_COUNTRIES below.
        if (city.production <= 0)
            continue;
        w.Line(2, "{");
        w.Value(3, "NAME", Quoted(city.name));
        w.Value(3, "PRODUCTION", Integer(city.production));
        w.Value(3, "COUNTRY", CountryKey(city.country));
        w.Line(2, "}");
    }
    w.Line(1, ")");

    w.Blank(1);
    w.Open(1, "AIRFIELD_DATA", "{");
    for (int32_t side = 0; side < 2; ++side)
    {
        const TAirfieldData& a = b.airfields[side];
        w.Open(2, g_SideNames.Name(side), "{");
        w.Value(3, "NUM_FIGHTERS", Integer(a.fighters));
        w.Value(3, "NUM_BOMBERS", Integer(a.bombers));
        w.Value(3, "NUM_TRANSPORTERS", Integer(a.transporters));
        w.Value(3, "NUM_PARATROOPERS", Integer(a.paratroopers));
        w.Value(3, "BOMBS_CAPACITY", Integer(a.bombsCapacity));
        w.Value(3, "SUPPLIES_CAPACITY", Integer(a.suppliesCapacity));
        w.Line(2, "}");
    }
    w.Line(1, "}");

    w.Blank(1);
    w.Open(1, "DEPLOY_ZONES", "{");
    for (int32_t side = 0; side < kSideCount; ++side)
    {
        w.Open(2, g_SideNames.Name(side), "(");
        WritePoints(w, 3, b.deployZones[side]);
        w.Line(2, ")");
    }
    w.Line(1, "}");

    w.Blank(1);
    w.Open(1, "DEPLOY_FRONTIER", "(");
    // The frontier is a list of lines, so each gets its own brackets, while a deploy zone is one
    // polygon whose points stand directly in the side's block.
    for (const TDeployPolygon& line : b.deployFrontier)
    {
        w.Line(2, "(");
        WritePoints(w, 3, line);
        w.Line(2, ")");
    }
    w.Line(1, ")");

    w.Blank(1);
    w.Open(1, "STATS", "(");
    w.Line(1, ")");

    w.Blank(1);
    w.Open(1, "CITY_COUNTRIES", "(");
    for (const TEditorCity& city : document.Cities())
        if (InsideArea(city, b.playingArea))
            w.Line(2, Quoted(city.name) + " " + CountryKey(city.country));
    w.Line(1, ")");

    for (const bool reinforcements : {false, true})
    {
        w.Blank(1);
        w.Open(1, reinforcements ? "REINFORCEMENTS" : "ARMIES", "(");
        // The first pass takes top units without a reinforcement date, the second those with one,
        // so each lands in exactly one block. Subordinates are passed over because WriteUnit
        // writes them inside their parent; without the parent test they would appear twice.
        for (const auto& unit : document.Units())
            if (!unit->parent && (unit->reinforcementDate != nullptr) == reinforcements)
                WriteUnit(w, *unit, 2, true);
        w.Line(1, ")");
    }
    w.Line(0, "}");
}

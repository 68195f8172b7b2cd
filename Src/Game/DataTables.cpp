/*
 * Loads the unit parameter file into the one global g_dataTables and answers a few questions from
 * it. Init and InitFromText both end in InitFromRoot, which resets the tables, prepares the name
 * tables and then runs one reader per section until one reports an error. The readers find rows by
 * arm, weapon or state name, convert units while storing, and collect errors in a flag of their
 * own that becomes their return value. GetWeaponTerrainModifier and KillRelationLines only read
 * the tables, so they make sense after a load that returned 0.
 */
#include "Game/DataTables.h"

#include "Base/Dtb.h"
#include "Base/Log.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <strings.h>

// The arms' weapon pointers point into this object's own weapon rows. A copy of it would therefore
// still refer to the weapons of the global, not to its own.
TDataTables g_dataTables;

namespace
{
// The position in this list is the weapon's index: it selects the row in weapons and
// weaponModifiers and the name in g_WeaponNames. The same strings are the row keys in the
// parameter file and the keys of the translated names, so a new or moved name affects these uses
// together.
constexpr const char* kWeapons[kWeaponCount] = {"GUN_155", "GUN_75",        "GUN_88",        "GUN_37",
                                                "BAZOOKA", "MACHINEGUN",    "ASSAULT_RIFLE", "RIFLE",
                                                "HANDGUN", "RIFLE_GRENADE", "MINE",          "BOMB"};
// One km/h is 1/3.6 m/s, so 36 in the file becomes 10.
constexpr float kKmhToMs = 0.2777778f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kPercent = 0.01f;
constexpr size_t kMaxReportLine = 500;

// One reader's error flag and the DTB context that raises it.
struct TReader
{
    explicit TReader(const char* function)
    {
        ctx.sourceFile = "DataTables";
        ctx.function = function;
        // The context points at this object's own error member, so a reader has to stay where it
        // was built: a copy would still raise the error of the original. It is also why code
        // holding only a const context can raise the error.
        ctx.error = &error;
    }

    int32_t error = 0;
    TDtbReadCtx ctx;
};

// Item `index` of a list entry; null, with the error raised, when the entry is no list or is shorter.
const TDtbNode* ListItem(const TDtbNode* list, uint32_t index, const TDtbReadCtx& ctx)
{
    if (!list || list->kind != DTB_LIST || index >= list->childCount)
    {
        ctx.SetError();
        return nullptr;
    }
    return list->Child(index);
}

float ListFloat(const TDtbNode* list, uint32_t index, const TDtbReadCtx& ctx)
{
    // A missing item has already raised the error inside ListItem, so callers learn of it from the
    // reader's flag and not from the number returned here.
    return GetDtbFloat(ListItem(list, index, ctx), &ctx);
}

// Reads `count` reals of the required entry `name`, each multiplied by `scale`; a missing entry
// raises the error and leaves `out` untouched.
void ReadReals(const TDtbNode* block, const char* name, float* out, uint32_t count, float scale, const TDtbReadCtx& ctx)
{
    const TDtbNode* entry = FindDtbChild(block, name, &ctx, true);
    if (!entry)
        return;
    // A list longer than count is accepted and its tail ignored; a shorter one raises the error
    // through ListItem. With kPercent as scale, an item of 80 is stored as 0.8.
    for (uint32_t i = 0; i < count; ++i)
        out[i] = ListFloat(entry, i, ctx) * scale;
}

// A single value of a section: a real (optionally squared or turned from degrees into radians)
// or an integer; either may have to be above 0 (a divisor, a game speed).
enum class EConvert
{
    None,
    // Stores value times value, so 20 becomes 400 and can be compared with a squared distance
    // without a square root.
    Squared,
    Degrees,
    // Stores the value unchanged, but raises the error unless it is above 0; for a real it must
    // also be finite.
    Positive,
};

// Logs that the value of `key` must be above 0 and raises the error.
void RefuseReal(const char* key, float value, const TDtbReadCtx& ctx)
{
    std::fprintf(LogFile() ? LogFile() : stderr, "%s: %s must be above 0, not %g\n", kUnitParamsPath, key,
                 static_cast<double>(value));
    ctx.SetError();
}

// One row of a ReadSingles table. Exactly one of real and integer is to be set: integer decides
// which branch runs, and without it real is written through unchecked. Since the rows are filled
// by position, an integer row needs nullptr in the second place.
struct TSingle
{
    const char* key;
    float* real = nullptr;
    int32_t* integer = nullptr;
    EConvert convert = EConvert::None;
};

// Looks up each key of the table in the block and writes the value straight through the row's
// pointer. Returns the error flag of a reader of its own, so a caller with further work must take
// that result over itself.
int ReadSingles(const TDtbNode* block, const char* function, std::initializer_list<TSingle> singles)
{
    TReader r(function);
    for (const TSingle& s : singles)
    {
        const TDtbNode* node = FindDtbChild(block, s.key, &r.ctx, true);
        // A missing key has raised the error by now, but reading goes on, so the remaining keys
        // are still looked up and checked in the same run.
        if (!node)
            continue;
        // For integers only Positive has an effect; Squared and Degrees are applied to reals
        // alone.
        if (s.integer)
        {
            *s.integer = GetDtbInt(node, &r.ctx);
            if (s.convert == EConvert::Positive && *s.integer <= 0)
            {
                std::fprintf(LogFile() ? LogFile() : stderr, "%s: %s must be above 0, not %d\n", kUnitParamsPath, s.key,
                             *s.integer);
                r.ctx.SetError();
            }
            continue;
        }
        // The value is stored before it is checked, so a refused one stays in the table and only
        // the returned error tells of it. As a Degrees value, 90 is stored as about 1.5708.
        const float v = GetDtbFloat(node, &r.ctx);
        *s.real = s.convert == EConvert::Squared ? v * v : s.convert == EConvert::Degrees ? v * kDegToRad : v;
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused too.
        if (s.convert == EConvert::Positive && !(v > 0.0f && std::isfinite(v)))
            RefuseReal(s.key, v, r.ctx);
    }
    return r.error;
}

// The count of an ARM_WEAPONS pair: digits followed by x or X ("2x"); -1 for any other form.
int32_t ParseWeaponCount(const char* text)
{
    if (!text)
        return -1;
    const size_t length = std::strlen(text);
    // The shortest valid form is one digit and the x. "12X" passes and gives 12, while "x" and
    // "12" do not.
    if (length < 2 || length > 49 || (text[length - 1] != 'x' && text[length - 1] != 'X'))
        return -1;
    int32_t count = 0;
    for (size_t i = 0; i + 1 < length; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        // Once above 1000 the count stops growing, so a long run of digits cannot overflow: the
        // largest result is 1000 * 10 + 9 = 10009. The later characters are still checked for
        // being digits. "0x" gives 0, which the caller has to refuse.
        count = count > 1000 ? count : count * 10 + (text[i] - '0');
    }
    return count;
}

int32_t WeaponFromName(const char* name)
{
    // The name test in the loop condition makes a null name fall through to -1. Letter case is
    // ignored, so "rifle" finds RIFLE.
    for (int32_t w = 0; name && w < kWeaponCount; ++w)
        if (::strcasecmp(kWeapons[w], name) == 0)
            return w;
    return -1;
}

// One row per arm of 13 reals, one per target arm.
int ReadArmMatrix(const TDtbNode* block, const char* function, float (&matrix)[kArmCount][kArmCount])
{
    TReader r(function);
    // Rows are found by arm name, so their order in the file does not matter, but the columns are
    // taken by position and must follow the arm indexes.
    for (int32_t a = 0; a < kArmCount; ++a)
        ReadReals(block, g_NameTables.arms[a].name, matrix[a], kArmCount, 1.0f, r.ctx);
    return r.error;
}

// Six rows per activity state into the first six columns of `table`.
void ReadStateRows(const TDtbNode* root, const char* key, float (&table)[kActivityStateCount][7], const TReader& r)
{
    const TDtbNode* block = FindDtbChild(root, key, &r.ctx, true);
    if (!block)
        return;
    // The rows hold seven floats but only six are read, so the seventh column keeps what the reset
    // in Release gave it.
    for (int32_t s = 0; s < kActivityStateCount; ++s)
        ReadReals(block, g_ActivityStateNames.Name(s), table[s], 6, 1.0f, r.ctx);
}

// Reads a list of reals into `out`; a non-list or an item that is no value raises the error.
void ReadRealList(const TDtbNode* list, std::vector<float>& out, const TDtbReadCtx& ctx)
{
    out.clear();
    if (!list || list->kind != DTB_LIST)
    {
        ctx.SetError();
        return;
    }
    // A value is pushed for a faulty item as well, so the vector ends up as long as the list and
    // positions still match the file.
    for (uint32_t i = 0; i < list->childCount; ++i)
        out.push_back(GetDtbFloat(list->Child(i), &ctx));
}

// Reads a list of game speeds of `key`: each must be above 0, or the clock would stand still.
void ReadSpeedList(const char* key, const TDtbNode* list, std::vector<float>& out, const TDtbReadCtx& ctx)
{
    ReadRealList(list, out, ctx);
    // Only the first bad speed is reported. The list stays filled even then, and an empty list
    // passes without an error.
    for (float v : out)
        if (!(v > 0.0f && std::isfinite(v)))
        {
            RefuseReal(key, v, ctx);
            return;
        }
}
} // namespace

const TNameArray g_WeaponNames = {kWeapons, kWeaponCount};

int CDataTables::Init()
{
    CDtbReader reader;
    const int opened = OpenDtbFile(reader, kUnitParamsPath, false, false);
    // A file that cannot be opened is reported before any reset, so the tables from an earlier
    // load stay as they were.
    if (opened != 0)
        return opened;
    // The nodes belong to the reader, so the sections must be processed before the file is closed.
    // The report below can run after that because it works from g_dataTables alone.
    const int result = InitFromRoot(reader.Root());
    CloseDtbFile(reader);
    if (result == 0 && g_pSetup && g_pSetup->logs.killRelations)
        for (const std::string& line : KillRelationLines())
            std::fprintf(LogFile() ? LogFile() : stderr, "%s\n", line.c_str());
    return result;
}

int CDataTables::InitFromText(std::string_view text)
{
    CDtbReader reader;
    if (reader.ParseText(text) != 0)
    {
        // Text that does not parse also empties the tables. On the other path InitFromRoot does
        // this reset itself.
        Release();
        return 1;
    }
    return InitFromRoot(reader.Root());
}

int CDataTables::InitFromRoot(const TDtbNode* root)
{
    // The reset has to come first because InitTable_ArmWeapons appends after the current
    // weaponCount: on top of an earlier load the arms would gather their weapons twice. It also
    // means that a null root leaves empty tables behind.
    Release();
    // The readers take their row names from g_NameTables, so these must be ready before the first
    // section runs.
    InitNameTables();
    if (!root)
        return 1;
    struct TSection
    {
        const char* key; // null: the reader takes the file's root
        int (*reader)(const TDtbNode*);
        // Only matters for a section with a key, since a reader that takes the root always has its
        // node. Of the keyed sections, TIME_ZOOM is the one that must exist.
        bool required;
    };
    // The rows run from top to bottom. Sections with a null key are spread over several top-level
    // entries of the file, so their readers look these up for themselves.
    const TSection sections[] = {
        {"ARM_PARAMS", InitTable_ArmParams, false},
        {"WEAPON_PARAMS", InitTable_WeaponParams, false},
        {"WEAPON_MODIFIERS", InitTable_WeaponModifiers, false},
        {"WEAPON_MIN_RANGES", InitTable_WeaponMinRanges, false},
        {"ARM_WEAPONS", InitTable_ArmWeapons, false},
        {"ARM_VS_ARM_PREFERENCE", InitTable_ArmVsArmPreference, false},
        {"ARM_VS_ARM_TACTIC_DIST", InitTable_ArmVsArmTacticDist, false},
        {nullptr, InitTable_UnitStateModifiers, true},
        {"VISION_MODIFIERS", InitTable_VisionModifiers, false},
        {"SHOW_RADIUS_MODIFIERS", InitTable_ShowRadiusModifiers, false},
        {nullptr, Init_ArmTerrainModifiers, true},
        {"MOTOR_PARAMS", Init_MotorParams, false},
        {"TIME_ZOOM", Init_TimeZoomParams, true},
        {"FLEE_PARAMS", Init_FleeParams, false},
        {"HOLD_FORTIFY_PARAMS", Init_HoldFortifyParams, false},
        {"COMMAND_PARAMS", Init_CommandParams, false},
        {"SUPPLY_PARAMS", InitTable_SupplyParams, false},
        {nullptr, Init_Misc, true},
    };
    for (const TSection& s : sections)
    {
        // Looked up without a context and as not required, so an absent optional section raises no
        // error and its tables stay at their reset values.
        const TDtbNode* node = s.key ? FindDtbChild(root, s.key, nullptr, false) : root;
        if (!node)
        {
            if (s.required)
                return 1;
            continue;
        }
        // The first failing section ends the load. What was read up to then stays in g_dataTables,
        // so a caller must go by the result and not by whether the tables hold data.
        if (const int result = s.reader(node))
            return result;
    }
    return 0;
}

void CDataTables::Release()
{
    // Assigns over the object instead of replacing it, so a pointer to a weapon row keeps its
    // address but sees reset values until the next load.
    g_dataTables = TDataTables{};
}

// Starts from 1 and lets the ground, then the fortress, change it. Column 0 is forest, 1 deep
// forest and 2 fortress, as read by InitTable_WeaponModifiers. With a row of 0.8, 0.5, 0.6, forest
// gives 0.8 and forest in a fortress 0.6, while deep forest gives 0.5 with or without the
// fortress.
float CDataTables::GetWeaponTerrainModifier(int32_t weapon, uint8_t cellByte, bool inFortress)
{
    // An index outside the table, such as the -1 of an unknown weapon name, gets the neutral
    // factor and never reaches the array.
    if (weapon < 0 || weapon >= kWeaponCount)
        return 1.0f;
    const float* modifiers = g_dataTables.weaponModifiers[weapon];
    float value = 1.0f;
    // Deep forest is tested first, so it wins when a cell carries both bits.
    if (cellByte & FL_DEEP_FOREST)
        value = modifiers[1];
    else if (cellByte & FL_FOREST)
        value = modifiers[0];
    // The fortress factor can only lower the result: with a fortress factor of 1.2 on open ground
    // the value stays 1.
    if (inFortress && !(value < modifiers[2]))
        value = modifiers[2];
    return value;
}

// Builds one line for each pairing of an armed arm with a target arm, itself included, giving what
// part of the total effect each carried weapon contributes. A weapon carried twice is listed
// twice, because the arm's weapon list holds one pointer per piece.
std::vector<std::string> CDataTables::KillRelationLines()
{
    std::vector<std::string> lines;
    for (const TArmParams& attacker : g_dataTables.arms)
    {
        if (attacker.weaponCount <= 0)
            continue;
        for (const TArmParams& target : g_dataTables.arms)
        {
            float shares[kMaxArmWeapons] = {};
            float sum = 0.0f;
            for (int32_t k = 0; k < attacker.weaponCount; ++k)
            {
                const TWeaponParams& w = *attacker.weapons[k];
                // A zero resistance or cadence would divide by zero, so such a weapon keeps a
                // share of 0. Otherwise, with strength 4 against an unarmoured target of
                // resistance 10, power 10 at cadence 2 gives 10 / 10 / 2 * 4 = 2, and power 30 at
                // cadence 3 gives 4. The lines then show 33.33% and 66.67%. Strength is common to
                // the weapons of a line and cancels out there.
                if (target.resistance != 0.0f && w.cadence != 0.0f)
                    shares[k] = (target.armoured ? w.armourEfficiency : 1.0f) * (w.power / target.resistance) /
                                w.cadence * static_cast<float>(attacker.strength);
                sum += shares[k];
            }
            // The target's index is its distance from the start of the arms array, so the loop
            // must run over references to the real elements, not over copies.
            std::string line = std::string(GetArmName(static_cast<int32_t>(attacker.arm))) + " vs " +
                               GetArmName(static_cast<int32_t>(&target - g_dataTables.arms)) + ": ";
            for (int32_t k = 0; k < attacker.weaponCount; ++k)
            {
                char piece[96];
                // If no weapon has any effect, the sum is 0 and the percentages are printed as
                // 0.00 instead of dividing by it.
                std::snprintf(piece, sizeof piece, "%s : %3.2f%%   ",
                              g_WeaponNames.Name(static_cast<int32_t>(attacker.weapons[k]->weapon)),
                              sum > 0.0f ? shares[k] / sum * 100.0f : 0.0f);
                line += piece;
            }
            // Caps the text at kMaxReportLine characters, which may cut the last weapon short.
            if (line.size() > kMaxReportLine)
                line.resize(kMaxReportLine);
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// Reads one list of eight values per arm, taken by position. An arm without an entry raises the
// error, yet the loop goes on, so the other arms are still filled.
int CDataTables::InitTable_ArmParams(const TDtbNode* block)
{
    TReader r("CDataTables::InitTable_ArmParams");
    for (int32_t i = 0; i < kArmCount; ++i)
    {
        const char* name = g_NameTables.arms[i].name;
        const TDtbNode* entry = FindDtbChild(block, name, &r.ctx, true);
        if (!entry)
            continue;
        TArmParams& arm = g_dataTables.arms[i];
        arm.arm = static_cast<uint32_t>(i);
        arm.strength = GetDtbInt(ListItem(entry, 0, r.ctx), &r.ctx);
        arm.resistance = ListFloat(entry, 1, r.ctx);
        // The file gives km/h and the table holds metres per second.
        arm.speed = ListFloat(entry, 2, r.ctx) * kKmhToMs;
        arm.param4 = ListFloat(entry, 3, r.ctx);
        arm.param5 = ListFloat(entry, 4, r.ctx);
        // Decides in KillRelationLines whether a weapon's armourEfficiency counts against this
        // arm.
        arm.armoured = GetDtbBool(ListItem(entry, 5, r.ctx), &r.ctx);
        arm.visionRadius = ListFloat(entry, 6, r.ctx);
        arm.param8 = ListFloat(entry, 7, r.ctx);
        arm.displayName = TranslateString(MakeNameKey(name), &r.ctx);
        for (int32_t side = 0; side < kSideCount; ++side)
        {
            TNameKey key;
            FormatNameKey(key, "DETAIL_%s_%s", g_NameTables.arms[i].code.text, g_SideNames.Name(side));
            // Detail texts are optional: no context is passed, so a missing one raises no error,
            // and an empty string is stored in place of null.
            const char* text = TranslateString(key, nullptr);
            arm.detailText[side] = text ? text : "";
        }
    }
    return r.error;
}

int CDataTables::InitTable_WeaponParams(const TDtbNode* block)
{
    TReader r("CDataTables::InitTable_WeaponParams");
    for (int32_t i = 0; i < kWeaponCount; ++i)
    {
        const TDtbNode* entry = FindDtbChild(block, kWeapons[i], &r.ctx, true);
        if (!entry)
            continue;
        TWeaponParams& w = g_dataTables.weapons[i];
        // The row records its own index because arms refer to weapons by pointer;
        // KillRelationLines gets the name back from it.
        w.weapon = static_cast<uint32_t>(i);
        w.value1 = ListFloat(entry, 0, r.ctx);
        w.value2 = ListFloat(entry, 1, r.ctx);
        // Given in percent and stored as a factor: 50 becomes 0.5, which halves the weapon's
        // effect on an armoured target.
        w.armourEfficiency = ListFloat(entry, 2, r.ctx) * kPercent;
        w.power = ListFloat(entry, 3, r.ctx);
        w.value5 = ListFloat(entry, 4, r.ctx);
        w.cadence = ListFloat(entry, 5, r.ctx);
        // The key is written straight into the row, from an item that must be text, unlike its
        // numeric neighbours.
        MakeNameKey(w.textKey, GetDtbString(ListItem(entry, 6, r.ctx), &r.ctx));
        w.value8 = ListFloat(entry, 7, r.ctx);
        w.displayName = TranslateString(MakeNameKey(kWeapons[i]), &r.ctx);
    }
    return r.error;
}

int CDataTables::InitTable_WeaponModifiers(const TDtbNode* block)
{
    TReader r("CDataTables::InitTable_WeaponModifiers");
    // The three columns must stay in the order forest, deep forest, fortress, since
    // GetWeaponTerrainModifier picks them by number.
    for (int32_t i = 0; i < kWeaponCount; ++i)
        ReadReals(block, kWeapons[i], g_dataTables.weaponModifiers[i], 3, 1.0f, r.ctx);
    return r.error;
}

int CDataTables::InitTable_WeaponMinRanges(const TDtbNode* block)
{
    TReader r("CDataTables::InitTable_WeaponMinRanges");
    for (int32_t i = 0; i < kWeaponCount; ++i)
    {
        // Not required, so a weapon without an entry raises no error and keeps its reset minRange.
        const TDtbNode* entry = FindDtbChild(block, kWeapons[i], &r.ctx, false);
        if (!entry)
            continue;
        const float range = GetDtbFloat(entry, &r.ctx);
        // A nearest range below 0 or no number at all is no range.
        if (!(range >= 0.0f) || !std::isfinite(range))
        {
            std::fprintf(LogFile() ? LogFile() : stderr, "%s: WEAPON_MIN_RANGES %s must be 0 or more, not %g\n",
                         kUnitParamsPath, kWeapons[i], static_cast<double>(range));
            // Here a refused value is not stored, unlike in ReadSingles, and the loop goes on to
            // the next weapon.
            r.ctx.SetError();
        }
        else
            g_dataTables.weapons[i].minRange = range;
    }
    return r.error;
}

// Turns pairs of count and weapon name into one pointer per carried piece. The list "2x" RIFLE
// "1x" BAZOOKA gives two pointers to the RIFLE row, one to the BAZOOKA row and a weaponCount of 3.
// An empty list is valid and leaves the arm unarmed, but an arm with no entry is an error.
int CDataTables::InitTable_ArmWeapons(const TDtbNode* block)
{
    TReader r("CDataTables::InitTable_ArmWeapons");
    // Unlike the two parameter readers above, this one stops at the first arm with an error.
    for (int32_t i = 0; i < kArmCount && !r.error; ++i)
    {
        const TDtbNode* entry = FindDtbChild(block, g_NameTables.arms[i].name, &r.ctx, true);
        if (!entry)
            break;
        // An odd number of items would leave a count without its name, and the pair loop would
        // read one item past the end.
        if (entry->kind != DTB_LIST || entry->childCount % 2 != 0)
        {
            r.ctx.SetError();
            break;
        }
        TArmParams& arm = g_dataTables.arms[i];
        for (uint32_t p = 0; p < entry->childCount; p += 2)
        {
            const int32_t count = ParseWeaponCount(GetDtbString(entry->Child(p), &r.ctx));
            const int32_t weapon = WeaponFromName(GetDtbString(entry->Child(p + 1), &r.ctx));
            // An arm carries at most kMaxArmWeapons pieces: a longer list is refused, not cut.
            if (count < 1 || weapon < 0 || count > kMaxArmWeapons - arm.weaponCount)
            {
                r.ctx.SetError();
                // Leaves only the pair loop; the raised error then ends the outer loop. Pieces of
                // earlier pairs stay in the arm.
                break;
            }
            // The room was checked above, so the index stays below kMaxArmWeapons. The pointer
            // refers to a fixed row, so it does not matter whether that row has been filled yet.
            for (int32_t k = 0; k < count; ++k)
                arm.weapons[arm.weaponCount++] = &g_dataTables.weapons[weapon];
        }
    }
    return r.error;
}

int CDataTables::InitTable_ArmVsArmPreference(const TDtbNode* block)
{
    const int error =
        ReadArmMatrix(block, "CDataTables::InitTable_ArmVsArmPreference", g_dataTables.armVsArmPreference);
    // A zero entry is the negated mirror entry, walked in place row by row.
    auto& pref = g_dataTables.armVsArmPreference;
    // If row 0 has 0 for arm 1 and row 1 has 3 for arm 0, the first becomes -3. Entries other than
    // zero are never changed, so the walking order does not affect the outcome. Where both are
    // zero they stay zero, as does a zero on the diagonal.
    for (int32_t a = 0; a < kArmCount; ++a)
        for (int32_t b = 0; b < kArmCount; ++b)
            if (pref[a][b] == 0.0f)
                pref[a][b] = -pref[b][a];
    return error;
}

int CDataTables::InitTable_ArmVsArmTacticDist(const TDtbNode* block)
{
    // Zeros stay as they are here; the mirror rule applies to the preferences only.
    return ReadArmMatrix(block, "CDataTables::InitTable_ArmVsArmTacticDist", g_dataTables.armVsArmTacticDist);
}

int CDataTables::InitTable_UnitStateModifiers(const TDtbNode* root)
{
    TReader r("CDataTables::InitTable_UnitStateModifiers");
    ReadStateRows(root, "ATTACK_MODIFIERS", g_dataTables.attackModifiers, r);
    ReadStateRows(root, "DEFENSE_MODIFIERS", g_dataTables.defenseModifiers, r);
    // An error in either modifier table ends the reader before the supply costs are looked up.
    if (r.error)
        return r.error;
    if (const TDtbNode* costs = FindDtbChild(root, "SUPPLIES_COSTS", &r.ctx, true))
        for (int32_t s = 0; s < kActivityStateCount; ++s)
            ReadReals(costs, g_ActivityStateNames.Name(s), g_dataTables.suppliesCosts[s], 2, 1.0f, r.ctx);
    return r.error;
}

// Turns percentages into factors, so 80 becomes 0.8. Each weather has an entry of its own, while
// the hours share the single list TIME, with one item per hour.
int CDataTables::InitTable_VisionModifiers(const TDtbNode* block)
{
    TReader r("CDataTables::InitTable_VisionModifiers");
    for (int32_t w = 0; w < kWeatherCount; ++w)
        if (const TDtbNode* node = FindDtbChild(block, g_NameTables.ambientWeather[w].weather, &r.ctx, true))
            g_dataTables.visionWeather[w] = GetDtbFloat(node, &r.ctx) * kPercent;
    ReadReals(block, "TIME", g_dataTables.visionHour, kHourCount, kPercent, r.ctx);
    return r.error;
}

int CDataTables::InitTable_ShowRadiusModifiers(const TDtbNode* block)
{
    TReader r("CDataTables::InitTable_ShowRadiusModifiers");
    TDataTables& t = g_dataTables;
    // Starting from zero, a missing entry leaves a factor of exactly 1 and a time of 0, next to
    // the raised error.
    float move[2] = {}, fire[2] = {}, seen[2] = {};
    ReadReals(block, "MOVE", move, 2, 1.0f, r.ctx);
    ReadReals(block, "FIRE", fire, 2, 1.0f, r.ctx);
    ReadReals(block, "SEEN", seen, 2, 1.0f, r.ctx);
    // The file gives the change in percent, not the whole factor: 25 becomes 1.25 and -25 becomes
    // 0.75.
    t.showRadiusMove = 1.0f + move[0] * kPercent;
    t.showRadiusFire = 1.0f + fire[0] * kPercent;
    t.showRadiusSeen = 1.0f + seen[0] * kPercent;
    t.showTimeFire = fire[1];
    t.showTimeSeen = seen[1];
    return r.error;
}

// Works out in advance, for each arm and each terrain byte, the speed and vision factors, so that
// a lookup by cell byte is enough later. The list items are matched to terrain bits by position:
// item k belongs to bit k.
int CDataTables::Init_ArmTerrainModifiers(const TDtbNode* root)
{
    TReader r("CDataTables::Init_ArmTerrainModifiers");
    const TDtbNode* speedBlock = FindDtbChild(root, "SPEED_MODIFIERS", &r.ctx, true);
    const TDtbNode* visionBlock = FindDtbChild(root, "VISION_TERRAIN_MODIFIERS", &r.ctx, true);
    // Per arm the factors of FL_PLAIN .. FL_CITY; FL_NOTRANS stays 0.
    float speed[kArmCount][kTerrainClassCount] = {}, vision[kArmCount][kTerrainClassCount] = {};
    // The test for an error also protects the row lookups: if either block is missing, the flag is
    // already set and no row is looked up in a null block.
    for (int32_t a = 0; a < kArmCount && !r.error; ++a)
    {
        ReadReals(speedBlock, g_NameTables.arms[a].name, speed[a], 6, 1.0f, r.ctx);
        ReadReals(visionBlock, g_NameTables.arms[a].name, vision[a], 6, 1.0f, r.ctx);
    }
    float plainSum = 0.0f;
    for (int32_t a = 0; a < kArmCount; ++a)
    {
        TArmParams& arm = g_dataTables.arms[a];
        for (int32_t c = 0; c < kTerrainByteCount; ++c)
        {
            // Both factors start at 1, which is also the result for a byte without any terrain
            // bit.
            float s = 1.0f, v = 1.0f;
            for (int32_t bit = 0; bit < kTerrainClassCount; ++bit)
            {
                if (!(c & (1 << bit)))
                    continue;
                // For speed the slowest terrain wins. Since s starts at 1, a factor above 1 has no
                // effect: 1.2 alone still gives 1.
                if (speed[a][bit] <= s)
                    s = speed[a][bit];
                // For vision the factors multiply. Two bits with speeds 0.8 and 0.5 and visions
                // 0.9 and 0.5 give a speed of 0.5 and a vision of 0.45. The 0 of FL_NOTRANS brings
                // both down to 0.
                v *= vision[a][bit];
            }
            arm.speedByTerrain[c] = s;
            arm.visionByTerrain[c] = v;
        }
        // Indexed by the flag itself, this is the entry for a cell that is plain and nothing else.
        plainSum += arm.speedByTerrain[FL_PLAIN];
    }
    // The constant is 1/13, one share per arm, so it has to change together with kArmCount.
    g_dataTables.meanPlainSpeedFactor = plainSum * 0.07692308f;
    return r.error;
}

int CDataTables::Init_MotorParams(const TDtbNode* block)
{
    // The distances to the commander are stored squared, so they must be compared with squared
    // distances; the other values are kept as given. The strings are the lookup keys of the file,
    // COMMADER included, so a changed spelling would make the lookup fail.
    TMotorParams& m = g_dataTables.motor;
    return ReadSingles(block, "CDataTables::Init_MotorParams",
                       {
                           {"COLLISION_RADIUS", &m.collisionRadius},
                           {"COLLISION_RADIUS_ENEMY", &m.collisionRadiusEnemy},
                           {"MAX_DIST_TO_COMMADER", &m.maxDistToCommanderSq, nullptr, EConvert::Squared},
                           {"MIN_DIST_TO_COMMADER", &m.minDistToCommanderSq, nullptr, EConvert::Squared},
                           {"SPEED_MULT_FAR_COMMANDER", &m.speedMultFarCommander},
                           {"SPEED_MULT_FLEE", &m.speedMultFlee},
                           {"SPEED_MULT_ADJACENCY", &m.speedMultAdjacency},
                           {"ROAD_DIST_TO_NO_FORCED_MOVE", &m.roadDistToNoForcedMove},
                           {"RELOCATE_TRANS_DIST", &m.relocateTransDist},
                       });
}

int CDataTables::Init_TimeZoomParams(const TDtbNode* block)
{
    TTimeZoomParams& z = g_dataTables.timeZoom;
    const char* function = "CDataTables::Init_TimeZoomParams";
    TReader r(function);
    // ReadSingles reports through a reader of its own, so its result is put into this one's flag.
    // Errors from the lists below then add to it, and a failure here is not lost.
    r.error = ReadSingles(block, function,
                          {
                              {"FIXED_VALUE", &z.fixedZoom, nullptr, EConvert::Positive},
                              {"ZOOMLIMIT_MININDEX", nullptr, &z.zoomMinIndex},
                              {"ZOOMLIMIT_MAXINDEX", nullptr, &z.zoomMaxIndex},
                              {"MANUAL_STARTINDEX", nullptr, &z.manualStartIndex},
                          });
    // Both speed lists may be absent without an error, in contrast to the single values above.
    if (const TDtbNode* manual = FindDtbChild(block, "MANUAL_VALUES", &r.ctx, false))
        ReadSpeedList("MANUAL_VALUES", manual, z.manualZoomValues, r.ctx);
    if (const TDtbNode* lists = FindDtbChild(block, "AUTO_VALUES", &r.ctx, false))
    {
        // Three inner lists are needed, and the index below relies on that check. Further ones are
        // ignored.
        if (lists->kind != DTB_LIST || lists->childCount < 3)
            r.ctx.SetError();
        else
            for (uint32_t k = 0; k < 3; ++k)
                ReadSpeedList("AUTO_VALUES", lists->Child(k), z.autoZoomValues[k], r.ctx);
    }
    // Must follow ReadSingles, which fills the two values handed over, and is skipped when there
    // is no setup.
    if (g_pSetup)
        g_pSetup->SetTimeZoomTable(z.fixedZoom, z.manualStartIndex);
    return r.error;
}

int CDataTables::Init_FleeParams(const TDtbNode* block)
{
    // Angles are turned into radians here, so 90 in the file becomes about 1.5708. Only
    // REFRESH_FLEE_POS_DIST is squared; the two other distances are kept as given and must not be
    // compared with squared ones.
    TFleeParams& f = g_dataTables.flee;
    return ReadSingles(block, "CDataTables::Init_FleeParams",
                       {
                           {"DISTANCE_TO_FLEE", &f.distanceToFlee},
                           {"MIN_FLEEING_TIME", &f.minFleeingTime},
                           {"EFFECTIVENESS_TO_FLEE", &f.effectivenessToFlee},
                           {"REFRESH_FLEE_POS_DIST", &f.refreshFleePosDistSq, nullptr, EConvert::Squared},
                           {"REFRESH_FLEE_POS_TIME", &f.refreshFleePosTime},
                           {"ANGLE_TO_FREE_FLEE", &f.angleToFreeFlee, nullptr, EConvert::Degrees},
                           {"ANGLE_TO_ENEMY_TO_AVOID_FLEE", &f.angleToEnemyToAvoidFlee, nullptr, EConvert::Degrees},
                           {"DISTANCE_TO_ENEMY_TO_FLEE", &f.distanceToEnemyToFlee},
                       });
}

int CDataTables::Init_HoldFortifyParams(const TDtbNode* block)
{
    // The section as a whole is optional, but once it is present a missing value among these fails
    // the load.
    THoldFortifyParams& h = g_dataTables.holdFortify;
    return ReadSingles(block, "CDataTables::Init_HoldFortifyParams",
                       {
                           {"HOLD_FORTRESS", &h.holdFortress},
                           {"HOLD_TIME", &h.holdTime},
                           {"FORTIFY_FORTRESS", &h.fortifyFortress},
                           {"FORTIFY_TIME", &h.fortifyTime},
                           {"TIME_TO_REANUDATE_WHEN_ATTACKED", &h.timeToReanudateWhenAttacked},
                       });
}

int CDataTables::Init_CommandParams(const TDtbNode* block)
{
    // Radii and separations are stored as given, not squared, unlike the commander distances in
    // the motor section.
    TCommandParams& c = g_dataTables.command;
    return ReadSingles(block, "CDataTables::Init_CommandParams",
                       {
                           {"COMMAND_RADIUS_REGIMENT", &c.commandRadiusRegiment},
                           {"COMMAND_RADIUS_DIVISION", &c.commandRadiusDivision},
                           {"COMMAND_RADIUS_GROUP", &c.commandRadiusGroup},
                           {"MAX_SEPARATION_DIVISION", &c.maxSeparationDivision},
                           {"MIN_SEPARATION_DIVISION", &c.minSeparationDivision},
                           {"MAX_SEPARATION_GROUP", &c.maxSeparationGroup},
                           {"MIN_SEPARATION_GROUP", &c.minSeparationGroup},
                           {"MAX_SEPARATION_ATTACK_DIVISION", &c.maxSeparationAttackDivision},
                           {"MIN_SEPARATION_ATTACK_DIVISION", &c.minSeparationAttackDivision},
                           {"MAX_SEPARATION_ATTACK_GROUP", &c.maxSeparationAttackGroup},
                           {"MIN_SEPARATION_ATTACK_GROUP", &c.minSeparationAttackGroup},
                           {"MAX_SEPARATION_FLEE_DIVISION", &c.maxSeparationFleeDivision},
                           {"MIN_SEPARATION_FLEE_DIVISION", &c.minSeparationFleeDivision},
                           {"MAX_SEPARATION_FLEE_GROUP", &c.maxSeparationFleeGroup},
                           {"MIN_SEPARATION_FLEE_GROUP", &c.minSeparationFleeGroup},
                       });
}

int CDataTables::InitTable_SupplyParams(const TDtbNode* block)
{
    // The capacities, REQUEST_CHECKCITIES and UNIT_REQUEST_INTERVAL are integers and go through
    // the third place of the row; the rest are reals.
    TSupplyParams& s = g_dataTables.supply;
    return ReadSingles(block, "CDataTables::InitTable_SupplyParams",
                       {
                           {"CAPACITY_CITY", nullptr, &s.capacityCity},
                           {"CAPACITY_TOWN", nullptr, &s.capacityTown},
                           {"CAPACITY_VILLAGE", nullptr, &s.capacityVillage},
                           {"CAPACITY_SUPPLYDEPOT", nullptr, &s.capacitySupplyDepot},
                           {"REQUEST_CHECKCITIES", nullptr, &s.requestCheckCities},
                           {"UNIT_REQUEST_INTERVAL", nullptr, &s.unitRequestInterval},
                           {"SUPPLYDEPOT_MINCITYDISTANCE", &s.supplyDepotMinCityDistance},
                           {"REQUEST_RADIUS", &s.requestRadius},
                           {"REQUEST_RADIUS_NONEXCL", &s.requestRadiusNonExcl},
                           {"REQUEST_FRIEND_RADIUS", &s.requestFriendRadius},
                           {"UNIT_REQUEST_MAXPERC", &s.unitRequestMaxPerc},
                           {"SUPPLYDELIVER_DELAY_MIN", &s.supplyDeliverDelayMin},
                           {"SUPPLYDELIVER_DELAY_MAX", &s.supplyDeliverDelayMax},
                           {"SUPPLYGENERATION_INTERVAL", &s.supplyGenerationInterval},
                       });
}

// Reads single values that lie directly at the top level of the file, hence the root as block.
// They are all required, so adding a row here makes files without that key fail to load. Being the
// last section, it can fail with the earlier tables already filled.
int CDataTables::Init_Misc(const TDtbNode* root)
{
    // The rows marked Positive are the time zoom and three per-plane or per-unit amounts: a 0 or a
    // negative number there is logged and fails the load, while other rows accept any value.
    TMiscParams& m = g_dataTables.misc;
    return ReadSingles(root, "CDataTables::Init_Misc",
                       {
                           {"FIRST_SHOT_FACTOR", &m.firstShotFactor},
                           {"HEIGHT_DIFF_FACTOR", &m.heightDiffFactor},
                           {"FORTRESS_IN_FORTRESS_FACTOR", &m.fortressInFortressFactor},
                           {"EFFECTIVENESS_TO_DONT_SHOOT", &m.effectivenessToDontShoot},
                           {"EFFECTIVENESS_RATE_FACTOR", &m.effectivenessRateFactor},
                           {"REST_EFFECTIVENESS_RATE_FACTOR", &m.restEffectivenessRateFactor},
                           {"EFFECTIVENESS_DOWNRATE_FACTOR", &m.effectivenessDownrateFactor},
                           {"ADJACENCY_RADIUS", &m.adjacencyRadius},
                           {"ADJACENCY_DAMAGE", &m.adjacencyDamage},
                           {"ARTILLERY_MOVEMENT_MODIFIER", &m.artilleryMovementModifier},
                           {"VAL_FACTOR_SPECIFIED_OBJETIVE", &m.valFactorSpecifiedObjetive},
                           {"VAL_FACTOR_AP_VS_ARMOUR", &m.valFactorApVsArmour},
                           {"VAL_FACTOR_DISTANCE", &m.valFactorDistance},
                           {"AIRFIELD_MAX_PARATROOPERDIST", &m.airfieldMaxParatrooperDist},
                           {"PARATROOPERS_INITIALEFFECTIVENESS", &m.paratroopersInitialEffectiveness},
                           {"PARATROOPERS_INITIALSUPPLIES", &m.paratroopersInitialSupplies},
                           {"REFUELTIME_FIXED", &m.refuelTimeFixed},
                           {"REFUELTIME_FIGHTER", &m.refuelTimeFighter},
                           {"REFUELTIME_BOMBER", &m.refuelTimeBomber},
                           {"REFUELTIME_TROOPTRANSPORTER", &m.refuelTimeTroopTransporter},
                           {"UNHARMED_TIME_TO_REST", &m.unharmedTimeToRest},
                           {"IDLE_TIME_TO_HOLD", &m.idleTimeToHold},
                           {"CITYCONQUERED_SUPPLIESPERC", &m.cityConqueredSuppliesPerc},
                           {"COST_SABOTAGE_IMMEDIATE_BRIDGE", &m.costSabotageImmediateBridge},
                           {"COST_SABOTAGE_IMMEDIATE_BUNKER", &m.costSabotageImmediateBunker},
                           {"COST_SABOTAGE_CONTINUOUS_BRIDGE", &m.costSabotageContinuousBridge},
                           {"COST_SABOTAGE_CONTINUOUS_BUNKER", &m.costSabotageContinuousBunker},
                           {"COST_REPAIR_IMMEDIATE_BRIDGE", &m.costRepairImmediateBridge},
                           {"COST_REPAIR_IMMEDIATE_BUNKER", &m.costRepairImmediateBunker},
                           {"COST_REPAIR_CONTINUOUS_BRIDGE", &m.costRepairContinuousBridge},
                           {"COST_REPAIR_CONTINUOUS_BUNKER", &m.costRepairContinuousBunker},
                           {"SABOTAGE_TIME", &m.sabotageTime},
                           {"SABOTAGE_DESTRUCTTIME", &m.sabotageDestructTime},
                           {"REPAIR_TIME", &m.repairTime},
                           {"SABOTAGE_MAXDIST", &m.sabotageMaxDist},
                           {"REPAIR_MAXDIST", &m.repairMaxDist},
                           {"BUILD_TIME", &m.buildTime},
                           {"MAXDIST_TOKEEPBRIDGE", &m.maxDistToKeepBridge},
                           {"BRIDGE_MAXLENGTH", &m.bridgeMaxLength},
                           {"BRIDGE_MINLENGTH", &m.bridgeMinLength},
                           {"GARRISON_MINUNITSDIST", &m.garrisonMinUnitsDist},
                           {"CONQUERCITY_MINUNITSDIST", &m.conquerCityMinUnitsDist},
                           {"TIMEOUT_GAMEDURATION", &m.timeoutGameDuration},
                           {"TIMEOUT_TIMEZOOM", &m.timeoutTimeZoom, nullptr, EConvert::Positive},
                           {"MIN_UNITS_PERC_TO_LIVE", &m.minUnitsPercToLive},
                           {"PATHFINDER_COST_ROAD_USE", &m.pathfinderCostRoadUse},
                           {"FACTOR_EFFICIENCY_SHOOT_NIGHT", &m.factorEfficiencyShootNight},
                           {"LOST_EFFICIENCY_FLEE", &m.lostEfficiencyFlee},
                           {"BOMBS_PER_BOMBER", nullptr, &m.bombsPerBomber, EConvert::Positive},
                           {"AIRGROUP_BOMBING_RADIUS", &m.airgroupBombingRadius},
                           {"SUPPLIES_PER_TRANSPORTER", nullptr, &m.suppliesPerTransporter, EConvert::Positive},
                           {"PLANES_PER_PARATROOPER", nullptr, &m.planesPerParatrooper, EConvert::Positive},
                           {"AIRFIELD_BOMBS_CAPACITY", nullptr, &m.airfieldBombsCapacity},
                           {"AIRFIELD_SUPPLIES_CAPACITY", &m.airfieldSuppliesCapacity},
                           {"ENEMYATTACK_INTERVAL", &m.enemyAttackInterval},
                           {"DEFENSE_BASE", &m.defenseBase},
                           {"DEFENSE_PER_FIGHTER", &m.defensePerFighter},
                           {"SCORE_CITY", &m.scoreCity},
                           {"SCORE_TOWN", &m.scoreTown},
                           {"SCORE_VILLAGE", &m.scoreVillage},
                           {"ROADSUPPLYDEPOT_MINLENGTH", &m.roadSupplyDepotMinLength},
                           {"ROADSUPPLYDEPOT_NEWDEPOTDIST", &m.roadSupplyDepotNewDepotDist},
                           {"ARTILLERY_MIN_IDLE_TIME_TO_SHOOT", &m.artilleryMinIdleTimeToShoot},
                           {"CORPSE_DISSAPEARING_TIME", &m.corpseDissapearingTime},
                       });
}

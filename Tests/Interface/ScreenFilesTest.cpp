// The game's interface screen files under Data/DATA/INTERFACE: every one parses with the DTB
// reader, names only element types, commands, data ids, alignments, fonts, texture-block
// pictures, sounds, strings and keys that exist, and
// holds the element and block names, commands and data ids its owner addresses.
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/PackFile.h"
#include "Graphics/Font.h"
#include "Input/KeyNames.h"
#include "Interface/ItfNames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <strings.h>
#include <vector>

namespace
{
// Parses interface screen files and compares the names they mention with the program's lookup
// tables, with the data files and with lists of what the owners expect. ReadScreen does the
// reading: Parse builds the node tree, then WalkBlock and WalkElement sort its values into the
// sets of TScreenNames. Data() gathers pictures, sounds and strings once for all tests, and
// OwnerTable holds the expected names. CStaticPlacement walks the same tree again for positions.
// The gathered element nodes belong to the reader, so a TScreenFile must outlive their use. A
// screen listed here gets every ScreenFiles test.
const char* const kScreens[] = {"Game_Splash",
                                "Game_MainMenu",
                                "Game_Credits",
                                "Game_SettingsMenu",
                                "Game_BattleSelection",
                                "Game_GameSelection",
                                "PasswordWindow",
                                "Game_PreGameRoom",
                                "Game_LoadGame",
                                "Game_InputPlayerName",
                                "Game_Victory",
                                "Game_BattleIntro",
                                "Game_BattleEditor",
                                "InGame_SaveLoad",
                                "InGame_ScoreDetail",
                                "MsgPanel",
                                "HEADER",
                                "MINIMAP",
                                "COMPASS",
                                "SCALE_GAUGE",
                                "INGAMECHAT",
                                "PANEL_UNIT",
                                "PANEL_MULTISELECT",
                                "PANELUNITMINI_PLAYER",
                                "PANEL_AIRFIELD",
                                "PANEL_BRIDGE",
                                "PANEL_BUNKER",
                                "PANEL_CITY",
                                "PANEL_MINEFIELD"};

// Paths start at the source tree, so these checks cover the data files as they are edited and not
// a packed copy of them.
std::string DataFile(const std::string& relative)
{
    return TestSupport::SourceDir() + "/Data/DATA/" + relative;
}

// HEADER becomes INTERFACE/ITF_HEADER.DTB below the data folder. The screen lists hold the bare
// name, without prefix or ending.
std::string ScreenFile(const std::string& screen)
{
    return DataFile("INTERFACE/ITF_" + screen + ".DTB");
}

// A data file of the source tree parsed by the game's reader; null with the reason when it fails.
std::unique_ptr<CDtbReader> Parse(const std::string& path, std::string& error)
{
    // A file that cannot be read and a file with nothing in it both arrive here as empty text,
    // which is why the message below names both cases.
    const std::string text = TestSupport::ReadFile(path);
    auto reader = std::make_unique<CDtbReader>();
    // The error text is written only on failure and is never cleared on success. Callers that pass
    // one string to several calls, as Data() does, therefore still see an earlier failure after a
    // later file parses well.
    if (text.empty())
        error = path + " is missing or empty";
    else if (reader->ParseText(text) != 0)
        error = reader->SyntaxError();
    else
        return reader;
    return nullptr;
}

// A null node and a node without text both give an empty string, so callers test for empty() and
// need no null checks of their own.
std::string Value(const TDtbNode* node)
{
    const char* text = node ? GetDtbString(node, nullptr) : nullptr;
    return text ? text : "";
}

// Looks up one child by keyword and returns its text. A missing child and one with an empty value
// cannot be told apart here; code that needs the difference calls FindDtbChild itself.
std::string ChildValue(const TDtbNode* block, const char* keyword)
{
    return Value(FindDtbChild(block, keyword, nullptr, false));
}

// Every child of a block or list whose keyword is `keyword` (case-insensitive), in file order.
template <typename F> void ForEachNamed(const TDtbNode* block, const char* keyword, F&& f)
{
    // The null test sits in the loop condition, so a missing block simply gives no calls. Children
    // without a keyword have a null name and must be skipped before strcasecmp sees them.
    for (uint32_t i = 0; block && i < block->childCount; ++i)
        if (block->Child(i)->name && strcasecmp(block->Child(i)->name, keyword) == 0)
            f(block->Child(i));
}

// Calls f for each entry of a list node in file order. Null and nodes of another kind give no
// calls, so the result of FindDtbChild can be passed straight in when a list is optional.
template <typename F> void ForEachItem(const TDtbNode* list, F&& f)
{
    for (uint32_t i = 0; list && list->kind == DTB_LIST && i < list->childCount; ++i)
        f(list->Child(i));
}

// What a screen file names, gathered over its blocks, reference blocks and elements.
struct TScreenNames
{
    // Sets fold repeated uses into one entry, so a bad name is reported once per screen however
    // often it occurs. They compare exactly, including case. Blocks and elements share `names` and
    // `fonts`, while `strings` takes both IDTEXT and HELP_TEXT values.
    std::set<std::string> names, orders, dataIds, types, aligns, fonts, strings, sounds, keys;
    // The block is kept beside the picture because a picture name is looked up only within its own
    // texture block.
    std::set<std::pair<std::string, std::string>> pictures; // texture block, picture
    // Nodes borrowed from the reader's tree, in the order the walk meets them: elements of nested
    // blocks come before those of the block around them, and reference blocks come after the main
    // block. FindElement relies on this order.
    std::vector<const TDtbNode*> elements;
};

// Records the NAME of a block or an element in the same set. Nodes without a name are left out, so
// the set never holds an empty string.
void NoteName(const TDtbNode* node, TScreenNames& out)
{
    const std::string name = ChildValue(node, "NAME");
    if (!name.empty())
        out.names.insert(name);
}

// Collects what one element mentions. `texblock` is the texture block in force where the element
// stands, already resolved by WalkBlock, and serves pictures for which the element names no block
// of its own.
void WalkElement(const TDtbNode* e, const std::string& texblock, TScreenNames& out)
{
    out.elements.push_back(e);
    NoteName(e, out);
    // Pairs each keyword holding a single value with the set that receives it. A further keyword
    // of this kind needs one more row here and, if it is to be checked, a loop in one of the
    // tests.
    const std::pair<const char*, std::set<std::string>*> plain[] = {
        {"TYPE", &out.types},     {"ORDER", &out.orders},      {"DATAID", &out.dataIds}, {"FONT", &out.fonts},
        {"IDTEXT", &out.strings}, {"HELP_TEXT", &out.strings}, {"SOUND", &out.sounds},   {"KEY", &out.keys}};
    // The test is for the presence of the node, not for text. A keyword that is written with no
    // value puts an empty string in its set and is then looked up like any other name.
    for (const auto& [keyword, set] : plain)
        if (const TDtbNode* node = FindDtbChild(e, keyword, nullptr, false))
            set->insert(Value(node));
    // An element's own TEXBLOCK wins over the inherited one. With TEXBLOCK A on the block and B on
    // the element, a plain IMAGE X is recorded as (B, X); without B it is (A, X).
    const std::string own = ChildValue(e, "TEXBLOCK").empty() ? texblock : ChildValue(e, "TEXBLOCK");
    if (const TDtbNode* image = FindDtbChild(e, "IMAGE", nullptr, false))
    {
        // IMAGE comes in two forms: a single picture name, or a group with one picture for each
        // look of the widget.
        if (image->kind == DTB_VALUE)
            out.pictures.insert({own, Value(image)});
        else
        {
            // A group of looks may carry its own TEXBLOCK. Without one it falls back on the
            // enclosing block's texture block, not on the element's own as the plain form does.
            const std::string looks = ChildValue(image, "TEXBLOCK").empty() ? texblock : ChildValue(image, "TEXBLOCK");
            // Only the looks that are given are recorded; a group may leave out the ones it does
            // not use.
            for (const char* look : {"IDLE", "PRESSED", "MOUSEIN", "DISABLED", "CHECKED", "UNCHECKED",
                                     "CHECKED_MOUSEIN", "UNCHECKED_MOUSEIN"})
                if (!ChildValue(image, look).empty())
                    out.pictures.insert({looks, ChildValue(image, look)});
        }
    }
    // Each entry of an IMAGES list is a bare picture name, and all of them come from the element's
    // texture block.
    ForEachItem(FindDtbChild(e, "IMAGES", nullptr, false),
                [&](const TDtbNode* item) {
                    out.pictures.insert({own, Value(item)});
                });
    // Scrollbar and knob pictures name their texture block under a keyword of their own and
    // inherit nothing: if that keyword is absent, the pair carries an empty block name into the
    // picture check. Spelling out std::pair turns the literals into pointers, so both entries have
    // one type although their lengths differ.
    for (const auto& [block, picture] :
         {std::pair{"SCROLLBAR_TEXBLOCK", "SCROLLBAR_IMAGE"}, std::pair{"KNOB_TEXBLOCK", "KNOB_IMAGE"}})
        if (!ChildValue(e, picture).empty())
            out.pictures.insert({ChildValue(e, block), ChildValue(e, picture)});
}

// Gathers a block and, by recursion, everything nested in it. The texture block is handed down as
// an argument, so a change made by one sub-block does not reach its siblings.
void WalkBlock(const TDtbNode* block, const std::string& parentTexblock, TScreenNames& out)
{
    NoteName(block, out);
    // The nearest TEXBLOCK up the chain applies. If the main block names A, a sub-block names none
    // and a block inside that names B, their elements use A, A and B.
    const std::string texblock = ChildValue(block, "TEXBLOCK").empty() ? parentTexblock : ChildValue(block, "TEXBLOCK");
    // HELP_FONT goes into the same set as FONT, since both must be names that FindFontByName
    // knows.
    for (const char* keyword : {"FONT", "HELP_FONT"})
        if (!ChildValue(block, keyword).empty())
            out.fonts.insert(ChildValue(block, keyword));
    // ALIGN and ANCHOR draw on the same table of alignment names, so one set is enough for both.
    for (const char* keyword : {"ALIGN", "ANCHOR"})
        if (!ChildValue(block, keyword).empty())
            out.aligns.insert(ChildValue(block, keyword));
    // Sub-blocks are walked before the block's own elements. Swapping the two steps would change
    // the order of `elements`, and with it which of two elements of the same name FindElement
    // returns.
    ForEachItem(FindDtbChild(block, "SUB_BLOCKS", nullptr, false),
                [&](const TDtbNode* sub) { WalkBlock(sub, texblock, out); });
    ForEachItem(FindDtbChild(block, "ELEMENTS", nullptr, false),
                [&](const TDtbNode* e) { WalkElement(e, texblock, out); });
}

// A parsed screen file and what it names.
struct TScreenFile
{
    // Owns the tree that the pointers in `names` lead into. Moving a TScreenFile moves only this
    // pointer and leaves the nodes where they are, so the element pointers stay valid in the moved
    // object.
    std::unique_ptr<CDtbReader> reader;
    // Explains a null reader, and is also set when the file parses but has no MAINBLOCK.
    std::string error;
    TScreenNames names;
};

// Parses one screen and gathers its names. The result is built afresh on each call and nothing is
// cached, so tests cannot affect one another through it.
TScreenFile ReadScreen(const std::string& screen)
{
    TScreenFile file;
    file.reader = Parse(ScreenFile(screen), file.error);
    // With no reader there is no tree to walk, and the error from Parse goes back to the caller as
    // it is.
    if (!file.reader)
        return file;
    const TDtbNode* root = file.reader->Root();
    const TDtbNode* main = FindDtbChild(root, "MAINBLOCK", nullptr, false);
    // A MAINBLOCK written as a plain value or a list is rejected like a missing one. The reader is
    // kept in the result in that case, while all the name sets stay empty.
    if (!main || main->kind != DTB_BLOCK)
    {
        file.error = screen + " has no MAINBLOCK";
        return file;
    }
    // PINKY is the texture block assumed for pictures when neither the element nor any block
    // around it names one.
    WalkBlock(main, "PINKY", file.names);
    // Every reference block is walked as a root of its own, whether or not something refers to it,
    // so its names are checked as well. It starts again from the default texture block, because it
    // stands outside the main block.
    ForEachItem(FindDtbChild(root, "REF_BLOCKS", nullptr, false),
                [&](const TDtbNode* ref) { WalkBlock(ref, "PINKY", file.names); });
    return file;
}

// What exists in the data: the pictures of every texture block, the sounds and the string keys.
struct TDataNames
{
    // Keyed by texture block name. A block without pictures still has an entry with an empty set,
    // which keeps an unknown block distinct from an unknown picture.
    std::map<std::string, std::set<std::string>> pictures;
    // Blocks whose picture list the build writes (DIR_TEXLIST) and no data build was there to read.
    std::set<std::string> unread;
    std::set<std::string> sounds;
    // A list of texts, not a single one, so that a key defined twice stays visible. The string
    // test requires exactly one text for each key.
    std::map<std::string, std::vector<std::string>> stringKeys; // key -> the texts of its entries
    // Empty when all three data files parsed. Tests check it first, since an unread file would
    // otherwise make every name that depends on it look unknown.
    std::string error;
};

// The picture list LTX_<block>.DTB that the build writes into folder alias `dir`, read from the
// run folder's pack; without a data build the block joins `unread`.
void ReadBuiltList(const std::string& block, const std::string& dir, std::set<std::string>& names,
                   std::set<std::string>& unread)
{
    // Declared before the reading starts so that it outlives the time the global pointer refers to
    // it.
    CPackFile pack;
    // Null when the alias is not known. The pack is then not opened and the block ends up in
    // `unread`.
    const char* folder = FindDirAlias(dir);
    std::vector<uint8_t> bytes;
    // The current pack, whatever it is, must be back in place when this function returns, since
    // the pointer is global and shared with other code.
    CPackFile* previous = g_pPackFile;
    // Open reports success with 0. Without a pack in the run folder `bytes` stays empty, and that
    // decides the outcome below.
    if (folder && pack.Open((TestSupport::RunDir() + "/DATA.PACK").c_str()) == 0)
    {
        // LoadDataFile is given no pack argument, so the global is switched to the local pack for
        // this one call.
        g_pPackFile = &pack;
        LoadDataFile((std::string(folder) + "LTX_" + block + ".DTB").c_str(), bytes);
        // Restored at once: `pack` is destroyed at the end of this function, and a global still
        // aimed at it would dangle.
        g_pPackFile = previous;
    }
    CDtbReader list;
    // A list that could not be loaded and one that does not parse are treated alike. The caller
    // can still check that the block exists, but not which pictures it holds.
    if (bytes.empty() || list.ParseText(std::string(bytes.begin(), bytes.end())) != 0)
    {
        unread.insert(block);
        return;
    }
    // Adds to the set passed in and does not replace it, so pictures the caller already took from
    // a TEXLIST are kept.
    ForEachNamed(list.Root(), "TEX", [&](const TDtbNode* tex) { names.insert(ChildValue(tex, "NAME")); });
}

// Gives the shared table of existing names. It is filled on the first call and stays unchanged for
// the rest of the run, so the data files are parsed once and not once for each screen.
const TDataNames& Data()
{
    // The initializer of a local static runs a single time, even if several threads arrive
    // together. The lambda lets the table be filled step by step and still be const afterwards.
    static const TDataNames data = []
    {
        TDataNames d;
        // Each of the three files is parsed independently, so one failure does not stop the
        // others. If several fail, the message of the last one remains. The reader lives only
        // inside its if statement, which is enough because all names are copied into strings.
        if (auto blocks = Parse(DataFile("GRAPHICS/TexBlocks.dtb"), d.error))
            ForEachNamed(blocks->Root(), "BLOCK",
                         [&](const TDtbNode* block)
                         {
                             const std::string name = ChildValue(block, "NAME");
                             // operator[] creates the entry even if no picture follows. The
                             // reference stays valid while the lists are read, since std::map does
                             // not move its values.
                             std::set<std::string>& names = d.pictures[name];
                             ForEachNamed(FindDtbChild(block, "TEXLIST", nullptr, false), "TEX",
                                          [&](const TDtbNode* tex) { names.insert(ChildValue(tex, "NAME")); });
                             // A block may have both a written-out TEXLIST and a DIR_TEXLIST; both
                             // feed the same set. The value of DIR_TEXLIST is the folder alias
                             // handed to ReadBuiltList.
                             if (FindDtbChild(block, "DIR_TEXLIST", nullptr, false))
                                 ReadBuiltList(name, ChildValue(block, "DIR_TEXLIST"), names, d.unread);
                         });
        if (auto sounds = Parse(DataFile("SOUND/GlobalSounds.DTB"), d.error))
            ForEachNamed(sounds->Root(), "SOUND",
                         [&](const TDtbNode* sound) { d.sounds.insert(ChildValue(sound, "NAME")); });
        if (auto strings = Parse(DataFile("INTERFACE/Strings.DTB"), d.error))
            for (uint32_t i = 0; i < strings->Root()->childCount; ++i)
            {
                const TDtbNode* entry = strings->Root()->Child(i);
                // A string entry is a list of exactly two values, the key and then the text.
                // Anything else at the top level is passed over.
                if (entry->kind == DTB_LIST && entry->childCount == 2)
                    d.stringKeys[Value(entry->Child(0))].push_back(Value(entry->Child(1)));
            }
        return d;
    }();
    return data;
}

// The parameter is the bare screen name from kScreens. A plain pointer is enough, as the literals
// last for the whole run.
class ScreenFiles : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ScreenFiles, ParseWithCrLfLineEnds)
{
    // The tokenizer ends a // comment only at a carriage return: a file of bare line feeds would
    // lose everything after its first comment.
    const std::string text = TestSupport::ReadFile(ScreenFile(GetParam()));
    // An empty text would run through the loop below without a single check and so pass it.
    ASSERT_FALSE(text.empty());
    // The raw bytes are examined, because line ends can no longer be seen in the parsed tree. In
    // "a\r\nb\n" the line feed at byte 2 passes and the one at byte 4 fails. Testing i > 0 first
    // also keeps the look back inside the text when the file begins with a line feed.
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
    const TScreenFile file = ReadScreen(GetParam());
    ASSERT_TRUE(file.reader) << file.error;
    // Catches a file that parses but yields nothing, for instance one whose MAINBLOCK is missing
    // or has been swallowed by a comment.
    EXPECT_FALSE(file.names.elements.empty());
}

// Asks the program's own name tables instead of a copy kept here, so a name added to them is
// accepted without touching this test. An index of 0 or more counts as found.
TEST_P(ScreenFiles, NameOnlyTypesCommandsDataIdsAndAlignmentsOfTheNameTables)
{
    const TScreenFile file = ReadScreen(GetParam());
    ASSERT_TRUE(file.reader) << file.error;
    // EXPECT, not ASSERT, so that one run lists every unknown name of the screen instead of
    // stopping at the first.
    for (const std::string& type : file.names.types)
        EXPECT_GE(FindItfElemType(type.c_str()), 0) << "TYPE " << type;
    for (const std::string& order : file.names.orders)
        EXPECT_GE(FindItfCommand(order.c_str()), 0) << "ORDER " << order;
    for (const std::string& id : file.names.dataIds)
        EXPECT_GE(FindDataId(id.c_str()), 0) << "DATAID " << id;
    for (const std::string& align : file.names.aligns)
        EXPECT_GE(FindAlignName(align.c_str()), 0) << "alignment " << align;
}

TEST_P(ScreenFiles, NameOnlyFontsPicturesSoundsStringsAndKeysThatExist)
{
    const TScreenFile file = ReadScreen(GetParam());
    ASSERT_TRUE(file.reader) << file.error;
    const TDataNames& data = Data();
    // Stops before the comparisons, as an incomplete table would report good names as unknown.
    ASSERT_TRUE(data.error.empty()) << data.error;
    for (const std::string& font : file.names.fonts)
        EXPECT_GE(FindFontByName(font.c_str()), 0) << "font " << font;
    for (const auto& [block, picture] : file.names.pictures)
    {
        // The block is looked up before the picture. An unknown block ends the test for this
        // screen, since there is no picture set to search.
        const auto found = data.pictures.find(block);
        ASSERT_NE(found, data.pictures.end()) << "texture block " << block;
        // For a block in `unread` the set may be incomplete, so only the existence of the block is
        // checked. Without this skip the test would fail wherever no data build has been made.
        if (data.unread.count(block))
            continue;
        EXPECT_EQ(found->second.count(picture), 1u) << "picture " << picture << " of " << block;
    }
    for (const std::string& sound : file.names.sounds)
        EXPECT_EQ(data.sounds.count(sound), 1u) << "sound " << sound;
    // String keys must exist and must also fit in 31 characters; a key of 32 fails even when
    // Strings.DTB defines it.
    for (const std::string& key : file.names.strings)
    {
        EXPECT_EQ(data.stringKeys.count(key), 1u) << "string " << key;
        EXPECT_LE(key.size(), 31u) << key;
    }
    // Key names have a special value for "not found", so the comparison is with kNoKeyIndex and
    // not with zero as for the other tables.
    for (const std::string& key : file.names.keys)
        EXPECT_NE(FindKeyIndexByName(key.c_str()), kNoKeyIndex) << "key " << key;
    // Applies to block names as well as element names, because NoteName puts both in one set.
    for (const std::string& name : file.names.names)
        EXPECT_LE(name.size(), 31u) << "name " << name << " is longer than a name key";
}

// Where the blocks and the sized elements of a screen file land on a screen, worked out from the
// file alone by the placement rule of the loader: every one lies inside the screen, except the
// backdrops that cover it. (Texts size themselves from their font and are left to the load test.)
class CStaticPlacement
{
public:
    // Keeps the root without owning it. The reader behind it must live as long as this object,
    // which holds for the tests because they use it as a temporary beside their TScreenFile.
    CStaticPlacement(const TDtbNode* root, TPointI screen) : m_root(root), m_screen(screen) {}

    // The main block is placed as if its parent were a block at (0, 0) with the size of the
    // screen. The nesting depth starts at 0.
    void Check(const TDtbNode* main) { Block(main, {0, 0}, m_screen, 0); }

private:
    // Reads a pair of integers such as SIZE or POS. The zeros set beforehand are the result for a
    // null node.
    static TPointI Pair(const TDtbNode* node)
    {
        int32_t v[2] = {0, 0};
        if (node)
            GetDtbInt2(node, nullptr, v);
        return {v[0], v[1]};
    }

    // The size, position and alignment of a block or element node, a reference block's first.
    struct TPlace
    {
        TPointI size, pos;
        // Zero is the alignment used when neither the node nor its reference block names one.
        int32_t align = 0, anchor = 0;
        // Tells a node that was given a SIZE, directly or through a reference, from one that was
        // not. Elements without it are not checked, because their extent is not known from the
        // file.
        bool sized = false;
    };

    // Fills p in layers: the referenced block first, then the node's own values on top. Fields the
    // node does not mention keep what the reference gave, so the reference must be read before
    // anything else.
    void Read(const TDtbNode* node, TPlace& p, int depth)
    {
        const std::string ref = ChildValue(node, "REF_BLOCK");
        // References may lead to further references. They are followed at depths 0 to 4, so five
        // steps at most, and a block that refers to itself ends there instead of recursing for
        // ever.
        if (!ref.empty() && depth < 5)
            ForEachItem(FindDtbChild(m_root, "REF_BLOCKS", nullptr, false),
                        [&](const TDtbNode* entry)
                        {
                            // Reference names match without regard to case. The loop does not stop
                            // at a match, so if two entries share a name, the values of the later
                            // one win.
                            if (strcasecmp(ChildValue(entry, "NAME").c_str(), ref.c_str()) == 0)
                                Read(entry, p, depth + 1);
                        });
        if (const TDtbNode* size = FindDtbChild(node, "SIZE", nullptr, false))
        {
            p.size = Pair(size);
            p.sized = true;
        }
        if (const TDtbNode* pos = FindDtbChild(node, "POS", nullptr, false))
            p.pos = Pair(pos);
        // ALIGN sets the anchor too, and an ANCHOR read afterwards replaces only that half, so the
        // order of these two steps matters. If the reference gives both and the node gives only
        // ALIGN, the node's value takes the place of both.
        if (!ChildValue(node, "ALIGN").empty())
            p.align = p.anchor = FindAlignName(ChildValue(node, "ALIGN").c_str());
        if (!ChildValue(node, "ANCHOR").empty())
            p.anchor = FindAlignName(ChildValue(node, "ANCHOR").c_str());
    }

    // Places one block inside its parent, checks it, then does the same for its elements and
    // sub-blocks. `origin` is the parent's top left corner in screen pixels, so positions are
    // absolute at every level.
    void Block(const TDtbNode* node, TPointI origin, TPointI parentSize, int depth)
    {
        TPlace p;
        Read(node, p, 0);
        // The position comes from ItfAlignedPosition, the program's own function, so the test does
        // not carry a second version of the alignment arithmetic.
        const TPointI at = ItfAlignedPosition(origin, parentSize, p.pos, p.align, p.anchor, p.size);
        Expect("block " + ChildValue(node, "NAME"), at, p.size, false);
        ForEachItem(FindDtbChild(node, "ELEMENTS", nullptr, false),
                    [&](const TDtbNode* e)
                    {
                        TPlace ep;
                        Read(e, ep, 0);
                        // Only sized elements are judged, each placed relative to the block just
                        // computed. A name that begins with _BACK, such as _BACKGROUND_Allies,
                        // marks a backdrop; rfind with position 0 looks at the start of the name
                        // only.
                        if (ep.sized)
                            Expect("element " + ChildValue(e, "NAME"),
                                   ItfAlignedPosition(at, p.size, ep.pos, ep.align, ep.anchor, ep.size), ep.size,
                                   ChildValue(e, "NAME").rfind("_BACK", 0) == 0);
                    });
        // Limits the nesting: the main block is depth 0 and blocks down to depth 16 are placed.
        // Each sub-block gets this block's position and size as its parent area.
        if (depth < 16)
            ForEachItem(FindDtbChild(node, "SUB_BLOCKS", nullptr, false),
                        [&](const TDtbNode* sub) { Block(sub, at, p.size, depth + 1); });
    }

    // The two rules are opposites: ordinary things must fit in the screen, a backdrop must reach
    // every edge or go past it. Touching an edge is allowed in both.
    void Expect(const std::string& what, TPointI at, TPointI size, bool backdrop)
    {
        const std::string where = what + " at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + ") size " +
                                  std::to_string(size.x) + " x " + std::to_string(size.y);
        // On a 1280 x 720 screen a backdrop of 1920 x 1080 at (-320, -180) passes, as it ends at
        // (1600, 900). An ordinary block at x 1000 passes with width 280, which ends exactly at
        // 1280, and fails with 281.
        if (backdrop)
            EXPECT_TRUE(at.x <= 0 && at.y <= 0 && at.x + size.x >= m_screen.x && at.y + size.y >= m_screen.y)
                << where << " leaves part of the screen bare";
        else
            EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + size.x <= m_screen.x && at.y + size.y <= m_screen.y)
                << where << " leaves the " << m_screen.x << " x " << m_screen.y << " screen";
    }

    // The root and not the main block is kept, because REF_BLOCKS is a child of the root.
    const TDtbNode* m_root;
    TPointI m_screen;
};

TEST_P(ScreenFiles, BlocksAndSizedElementsLieInsideTheScreenFrom1280x720Up)
{
    const TScreenFile file = ReadScreen(GetParam());
    ASSERT_TRUE(file.reader) << file.error;
    const TDtbNode* root = file.reader->Root();
    // Two sizes are needed because alignment moves things with the screen: a block may fit one
    // size and leave the other. A backdrop must cover the larger one as well, so 1280 x 720 is not
    // enough for it.
    for (const TPointI screen : {TPointI{1280, 720}, TPointI{1920, 1080}})
    {
        // Adds the screen size to every failure reported from inside the placement code, whose own
        // messages for backdrops do not mention it.
        SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
        CStaticPlacement(root, screen).Check(FindDtbChild(root, "MAINBLOCK", nullptr, false));
    }
}

// The in-game panels stand at the bottom of the screen on the smaller 4:3 screen too.
TEST(ScreenFilePanels, BlocksAndSizedElementsLieInsideA1024x768Screen)
{
    // Only the panels are tried at this size. At 1024 pixels they have 256 fewer in width than on
    // the smallest screen of the test above.
    for (const char* screen : {"PANEL_UNIT", "PANEL_MULTISELECT", "PANELUNITMINI_PLAYER", "PANEL_AIRFIELD",
                               "PANEL_BRIDGE", "PANEL_BUNKER", "PANEL_CITY", "PANEL_MINEFIELD"})
    {
        // All panels share this one test, so the trace is what tells which file a failure belongs
        // to.
        SCOPED_TRACE(screen);
        const TScreenFile file = ReadScreen(screen);
        ASSERT_TRUE(file.reader) << file.error;
        const TDtbNode* root = file.reader->Root();
        CStaticPlacement(root, {1024, 768}).Check(FindDtbChild(root, "MAINBLOCK", nullptr, false));
    }
}

// Uses the screen name as the test's suffix, as in
// Interface/ScreenFiles.ParseWithCrLfLineEnds/HEADER. GoogleTest requires these suffixes to be
// unique and made of letters, digits and underscores, so an entry of kScreens must not be repeated
// or contain other characters.
INSTANTIATE_TEST_SUITE_P(Interface, ScreenFiles, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The names each screen's owner addresses: element and block names it sends commands to or looks
// up, the commands it handles from the screen's widgets, the data ids it answers, and the element
// types it relies on.
using TNames = std::vector<std::string>;

struct TOwnerNames
{
    // The bare screen name in the form ReadScreen expects.
    const char* screen;
    // The rows of OwnerTable fill these by position, so their order here is the order of the
    // braces there. An empty column means that nothing is demanded of that kind.
    TNames names, orders, dataIds, types;
};

// prefix0 .. prefixN, as the owners make numbered names.
TNames Numbered(const char* prefix, int first, int last)
{
    // Both ends are included: Numbered("_REGIMENT_", 0, 3) gives four names, _REGIMENT_0 to
    // _REGIMENT_3. If last is below first, the result is empty.
    TNames out;
    for (int i = first; i <= last; ++i)
        out.push_back(prefix + std::to_string(i));
    return out;
}

// Takes the first list by value and appends to that copy, so shared lists such as kPanelButtons
// are not changed. Repeated names are kept, which does no harm as each is only looked up.
TNames Join(TNames a, const TNames& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Demanded of both PANEL_UNIT and PANEL_MULTISELECT, so removing one of these elements from either
// file fails the owner test. Names are compared letter for letter and must keep the spelling of
// the screen files.
const TNames kPanelButtons = {"___PANELBUTTON_MINE",
                              "___PANELBUTTON_EXPLORER",
                              "___PANELBUTTON_ARTILLERY_BOMB",
                              "___PANELBUTTON_SABOTAGE",
                              "___PANELBUTTON_REPAIR",
                              "___PANELBUTTON_DEFEND",
                              "___PANELBUTTON_COVER",
                              "___PANELBUTTON_BRIDGE",
                              "___PANELBUTTON_GROUP_UNGROUP",
                              "___PANEL_REMAININSSUPPLIESTIME",
                              "___PANEL_BATTALION",
                              "___PANEL_GROUP",
                              "___EFFECTIVENESS_TEXT",
                              "___EFFECTIVENESS_BAR",
                              "___SUPPLYRATE_TEXT",
                              "___SUPPLYRATE_BAR",
                              "___SUPPLIES_TEXT",
                              "___SUPPLIES_BAR",
                              "___SPEED_TEXT",
                              "___SPEED_VALUE",
                              "___SPEED_BAR"};
// The commands that PANEL_UNIT and PANEL_MULTISELECT have in common. PANEL_UNIT adds its
// deployment commands and REUNIFY in OwnerTable.
const TNames kUnitOrders = {"ATTACK",
                            "ASSAULT",
                            "MOVE",
                            "STOP",
                            "HOLD",
                            "FORTIFY",
                            "GROUP_UNGROUP",
                            "CHANGE_COMMANDER",
                            "MINE",
                            "SABOTAGE",
                            "REPAIR",
                            "EXPLORER_SETROUTE",
                            "ARTILLERY_BOMB",
                            "ARTILLERY_DEFEND",
                            "ARTILLERY_COVER",
                            "FLEE",
                            "BUILD_BRIDGE",
                            "SELECT"};
// Each of these must be the ORDER of at least one element in the HEADER file. How many elements
// send it, and which, is not checked.
const TNames kHeaderOrders = {"TOGGLE_DOMINATION_FRONTIER",
                              "TOGGLE_SHOWALLUNITSRADIUS",
                              "TOGGLE_SHOWCOMMRADIUS",
                              "TOGGLE_SHOWBRIDGES",
                              "TOGGLE_SHOWCITIES",
                              "TOGGLE_SHOWROADS",
                              "TOGGLE_SHOWRIVERS",
                              "TOGGLE_SHOWMINEFIELDS",
                              "TOGGLE_SHOWMOVIES",
                              "TOGGLE_SHOWROUTES",
                              "TOGGLE_SHOWBUNKERS",
                              "TOGGLE_SHOWSCREENMARKERS",
                              "TOGGLE_SHOWUNITINFOICONS",
                              "TOGGLE_SHOWEXPLORERROUTE",
                              "TOGGLE_SHOW_SIMPLE_TERRAIN",
                              "TOGGLE_SHOWENTNAMES",
                              "TOGGLE_SUPPLYACCESIBILITY",
                              "TOGGLE_SHOWTACTICMAP",
                              "TOGGLE_SHOWDOMINATIONMAP",
                              "TOGGLE_SOUND",
                              "TOGGLE_SHOWTABLEBORDER",
                              "TOGGLE_MINIMAP",
                              "TOGGLE_WEATHER",
                              "TOGGLE_ALLIEDENEMY",
                              "TOGGLE_AXISENEMY",
                              "TOGGLE_SHOW3DMODELS",
                              "TOGGLE_SHADOWS",
                              "TOGGLE_FX",
                              "TOGGLE_FORESTS",
                              "TOGGLE_FXWEATHER",
                              "SELECT_AIRFIELD",
                              "TOGGLE_NATO_MODELS",
                              "SHOW_SAVELOAD_WINDOW",
                              "INC_TIMEZOOM",
                              "DEC_TIMEZOOM",
                              "TOGGLE_PAUSE",
                              "SCORE_DETAIL",
                              "START_BREAKTIME"};
// These are compared with DATAID values, not with commands. The two lists differ in spelling for
// related entries, such as TOGGLE_SUPPLYACCESIBILITY there and SHOWSUPPLYACCESS here, so one
// cannot be derived from the other.
const TNames kHeaderData = {"PLAYERFACTION",
                            "WEATHER",
                            "OFFENSIVE_FACTION",
                            "END_GAME_REMAINING_TIME",
                            "SCORE_OBJETIVE",
                            "SCORE_CURRENT",
                            "MONTH",
                            "MONTHDAY",
                            "YEAR",
                            "HOUR_DIGIT_UNDS",
                            "HOUR_DIGIT_DECS",
                            "MINUTE_DIGIT_UNDS",
                            "MINUTE_DIGIT_DECS",
                            "SECOND_DIGIT_UNDS",
                            "SECOND_DIGIT_DECS",
                            "SHOWALLUNITSRADIUS",
                            "SHOWCOMMRADIUS",
                            "SHOWDOMINATIONFRONTIER",
                            "SHOWBRIDGES",
                            "SHOWCITIES",
                            "SHOWROADS",
                            "SHOWRIVERS",
                            "SHOWMINEFIELDS",
                            "SHOWMOVIES",
                            "SHOWROUTES",
                            "SHOWBUNKERS",
                            "SHOWSCREENMARKERS",
                            "SHOWUNITINFOICONS",
                            "SHOWEXPLORERROUTE",
                            "SHOW_SIMPLE_TERRAIN",
                            "SHOWENTNAMES",
                            "SHOWSUPPLYACCESS",
                            "SHOWTACTICMAP",
                            "SHOWDOMINATIONMAP",
                            "SOUND",
                            "SHOWTABLEBORDER",
                            "SHOWMINIMAP",
                            "USE_WEATHER",
                            "SHOWALLIEDENEMY",
                            "SHOWAXISENEMY",
                            "SHOW3DMODELS",
                            "SHOWSHADOWS",
                            "SHOWFX",
                            "SHOWFORESTS",
                            "SHOWFXWEATHER",
                            "NATO_MODELS",
                            "IN_SAVELOAD_WINDOW",
                            "TIMEZOOM",
                            "BREAKTIME_USESLEFT",
                            "PAUSED"};
// Shared by InGame_ScoreDetail and Game_Victory. A data id added here is demanded of both screens;
// one needed by a single screen belongs in its own row, as INFO_TEXT does for Game_Victory.
const TNames kScoreData = {"SCORE_OBJETIVE",
                           "SCORE_CURRENT",
                           "SCORE_ALLIES",
                           "SCORE_AXIS",
                           "SCORE_ALLIES_INFANTRY",
                           "SCORE_ALLIES_ARTILLERY",
                           "SCORE_ALLIES_TANKS",
                           "SCORE_AXIS_INFANTRY",
                           "SCORE_AXIS_ARTILLERY",
                           "SCORE_AXIS_TANKS",
                           "SCORE_ALLIES_CITIES",
                           "SCORE_ALLIES_TOWNS",
                           "SCORE_ALLIES_VILLAGES",
                           "SCORE_AXIS_CITIES",
                           "SCORE_AXIS_TOWNS",
                           "SCORE_AXIS_VILLAGES",
                           "SCORE_ALLIES_CITIES_PROP",
                           "SCORE_ALLIES_TOWNS_PROP",
                           "SCORE_ALLIES_VILLAGES_PROP",
                           "SCORE_AXIS_CITIES_PROP",
                           "SCORE_AXIS_TOWNS_PROP",
                           "SCORE_AXIS_VILLAGES_PROP",
                           "SCORE_ALLIES_DIRECT_VICTORY",
                           "SCORE_AXIS_DIRECT_VICTORY"};
// The fixed names of the battle editor's fields. The numbered regiment and battalion names are
// joined on in OwnerTable.
const TNames kEditorFields = {"_UNIT_NAME",
                              "_UNIT_NAME_SHORT",
                              "_REINFORCEMENT_DATE_YEAR",
                              "_REINFORCEMENT_DATE_MONTH",
                              "_REINFORCEMENT_DATE_DAY",
                              "_REINFORCEMENT_DATE_HOUR",
                              "_BATTLE_NAME",
                              "_AUTHOR_NAME",
                              "_INTRO_TEXT",
                              "_MAP_SIZE",
                              "_START_DATE_YEAR",
                              "_START_DATE_MONTH",
                              "_START_DATE_DAY",
                              "_START_DATE_HOUR",
                              "_END_DATE_YEAR",
                              "_END_DATE_MONTH",
                              "_END_DATE_DAY",
                              "_END_DATE_HOUR",
                              "_SCORE_OBJETIVE",
                              "_SCORE_OBJETIVE_OFFENSIVE",
                              "_SCORE_OBJETIVE_DEFENSIVE",
                              "_PARATROOPERS_ALLIES",
                              "_PARATROOPERS_AXIS",
                              "_GARRISONS_ALLIES",
                              "_GARRISONS_AXIS",
                              "_TIMEOUTS",
                              "_FIGHTERS",
                              "_BOMBERS",
                              "_TRANSPORTERS",
                              "_BOMBS_CAPACITY",
                              "_SUPPLIES_CAPACITY",
                              "_NODE_PRODUCTION",
                              "_BATTLE_FILENAME",
                              "_ARMS_ART",
                              "_ARMS_ASS",
                              "_ARMS_ENG",
                              "_ARMS_INF",
                              "_ARMS_PAR",
                              "_ARMS_SUP",
                              "_ARMS_TNK",
                              "_ARMS_MOT",
                              "_ARMS_LTK",
                              "_ARMS_HVYTNK",
                              "_ARMS_SUPHVYTNK",
                              "_ARMS_MOTOART",
                              "_COUNTRIES_GER",
                              "_COUNTRIES_GB",
                              "_COUNTRIES_USA",
                              "_TYPE_DIV",
                              "_TYPE_REG",
                              "_TYPE_BAT",
                              "_OFFENSIVE_ALLIES",
                              "_OFFENSIVE_AXIS",
                              "_DEPLOY_SQUARE",
                              "_DEPLOY_VANGUARD",
                              "_DEPLOY_SUPPORT",
                              "_DEPLOY_COLUMN",
                              "_AIRFIELD_ALLIES",
                              "_AIRFIELD_AXIS",
                              "_REGIMENT_TEXT",
                              "_NODE_NAME",
                              "_SCORE_MAP",
                              "_CURRENT_SCORE_ALLIES",
                              "_CURRENT_SCORE_AXIS"};

// Builds the table on each call from the lists above. The names are literal, so similar ones must
// not be unified: PANEL_UNIT has _BATALLION_0 while Game_BattleEditor has _BATTALION_0. A screen
// may hold more than its row demands.
std::vector<TOwnerNames> OwnerTable()
{
    return {
        {"Game_MainMenu",
         {"__QUICKSTART"},
         {"PLAY_SINGLEPLAYER", "PLAY_MULTIPLAYER_CREATING", "PLAY_MULTIPLAYER_JOINING", "GO_SETTINGS", "GO_LOADGAME",
          "GO_QUICKLOADGAME", "GO_BATTLE_EDITOR", "GO_PLAYER_SETUP", "GO_CREDITS", "EXIT"},
         {},
         {"BUTTON"}},
        {"Game_Credits", {}, {"BACK"}, {}, {"TEXT", "BUTTON"}},
        {"Game_Splash", {}, {}, {}, {"IMAGE", "TEXT"}},
        {"MsgPanel",
         {"___BUTTON_YES", "___BUTTON_NO", "___BUTTON_OK", "___BUTTON_CANCEL", "___WINDOW_TEXT", "___WINDOW_TEXT_2",
          "___WINDOW_BG", "___PAUSE_IMG"},
         {"YES", "NO", "OK", "CANCEL"},
         {},
         {}},
        {"HEADER",
         {"___AIRFIELD_BUTTON", "___AIRFIELD_STOP_SIGN", "___BREAKTIME_CAPTION"},
         kHeaderOrders,
         kHeaderData,
         {"MESSAGE_HISTORY", "FADINGTEXT"}},
        {"MINIMAP",
         {"__MINIMAP__"},
         {"CLOSE", "TOGGLE_LAYER_ROADS", "TOGGLE_LAYER_SUPPLIES", "TOGGLE_LAYER_DOMINATION", "TOGGLE_OPENCLOSE"},
         {},
         {"MINIMAP"}},
        {"COMPASS", {}, {}, {"CURSORLATITUDE_STR", "CURSORLONGITUDE_STR"}, {"COMPASS"}},
        {"SCALE_GAUGE", {}, {}, {}, {"SCALE_GAUGE"}},
        {"INGAMECHAT", {"_CHAT_WINDOW"}, {}, {}, {"CHAT_WINDOW"}},
        {"PANEL_UNIT",
         Join(Join(Join(kPanelButtons,
                        {"_SELECT_REGIMENT", "_SELECT_DIVISION", "_REUNIFY", "_BATALLION", "_DEPLOY_BUTTONS_BLOCK"}),
                   Numbered("_REGIMENT_", 0, 3)),
              Numbered("_BATALLION_", 0, 3)),
         Join(kUnitOrders, {"REUNIFY", "DEPLOY_SQUARE", "DEPLOY_DEFENSE", "DEPLOY_OFFENSE", "DEPLOY_COLUMN",
                            "DEPLOY_VANGUARD", "DEPLOY_SUPPORT"}),
         {},
         {"DEPLOY_GRAPH"}},
        {"PANEL_MULTISELECT", Join(kPanelButtons, Numbered("_BAT_", 0, 15)), kUnitOrders, {}, {}},
        {"PANEL_AIRFIELD",
         {"_AIRGROUPSUBPANEL_1", "_AIRGROUPSUBPANEL_2", "___BLOCK_MISSION_ATTACK", "___BLOCK_MISSION_SUPPLIES",
          "___BLOCK_MISSION_PARATROOPERS", "___BUTTON_LAUNCH_ATTACK", "___BUTTON_LAUNCH_SUPPLIES",
          "___BUTTON_LAUNCH_PARACH", "___AIRFIELD_STOP_SIGN"},
         {"LAUNCH"},
         {},
         {}},
        {"InGame_SaveLoad",
         {"__EDIT_TEXT", "___EDIT_TEXT_CAPTION"},
         {"SAVE", "LOAD", "CANCEL", "SET_SAVEGAME_NAME"},
         {},
         {"LIST", "EDIT_TEXT"}},
        {"InGame_ScoreDetail",
         {"___OFFENSIVE_CAPTION_ALLIES", "___OFFENSIVE_CAPTION_AXIS"},
         {"CANCEL"},
         kScoreData,
         {}},
        {"Game_Victory",
         {"_MAIN_VICTORY_TEXT", "_MAIN_VICTORY_SUBTEXT", "_BACKGROUND_Allies", "_BACKGROUND_Axis",
          "___OFFENSIVE_CAPTION_ALLIES", "___OFFENSIVE_CAPTION_AXIS"},
         {},
         Join(kScoreData, {"INFO_TEXT"}),
         {}},
        {"Game_SettingsMenu",
         {"__MULTISAMPLING"},
         {"DETAIL_TOGGLE_PARTICLES", "DETAIL_TOGGLE_SHADOWS", "DETAIL_TOGGLE_FOG", "DETAIL_TOGGLE_GAMETABLE",
          "DETAIL_TOGGLE_DETAILED_CITIES", "DETAIL_TOGGLE_3DMODELS", "DETAIL_TOGGLE_NATOSYMBOLS",
          "DETAIL_TOGGLE_PERMANENT_CORPSES", "DETAIL_SET_FORESTSDENSITY", "DETAIL_SET_TERRAIN",
          "DETAIL_SET_MULTISAMPLING", "SET_MOUSE_SPEED", "SET_FXSOUND_VOLUME", "SET_MUSIC_VOLUME",
          "DETAIL_SET_QUALITY_LOW", "DETAIL_SET_QUALITY_MED", "DETAIL_SET_QUALITY_HIGH", "BACK"},
         {"DETAIL_MULTISAMPLING", "DETAIL_PARTICLES", "DETAIL_SHADOWS", "DETAIL_FORESTSDENSITY", "DETAIL_ROADS",
          "DETAIL_TERRAIN", "DETAIL_FOG", "DETAIL_GAMETABLE", "DETAIL_DETAILED_CITIES", "DETAIL_3DMODELS",
          "DETAIL_NATOSYMBOLS", "DETAIL_PERMANENT_CORPSES", "MOUSE_SPEED", "FXSOUND_VOLUME", "MUSIC_VOLUME",
          "GLOBAL_QUALITY_LOW", "GLOBAL_QUALITY_MED", "GLOBAL_QUALITY_HIGH"},
         {}},
        {"Game_BattleSelection",
         {"___BATTLE_NAME_LIST",    "___SERVERS_BLOCK",          "___DIFFICULTY_BLOCK",      "___PASSWORD_BLOCK",
          "___GAMENAME_BLOCK",      "___TIMEBLOCK_SINGLEPLAYER", "___TIMEBLOCK_MULTIPLAYER", "___TIMEBLOCK_UNAVAILABLE",
          "___TIMEOUT_LABEL",       "___TIMEOUT_CHECKBOX",       "___BACKGROUND_CREATE",     "___BACKGROUND_JOIN",
          "___BATTLE_SIZE_LIST",    "___BATTLE_FAVOURITE_LIST",  "___BATTLE_ONLINE_LIST",    "___BATTLE_AUTHOR_LIST",
          "___SCROLLBAR_BUTTON_UP", "___SCROLLBAR_BUTTON_DOWN",  "___BUTTON_FACTION_ALLIES", "___BUTTON_FACTION_AXIS"},
         {"CONTINUE",
          "BACK",
          "SET_PLAYERFACTION_ALLIES",
          "SET_PLAYERFACTION_AXIS",
          "SET_TIME_AUTO_25",
          "SET_TIME_AUTO_50",
          "SET_TIME_AUTO_100",
          "SET_TIME_MANUAL_25",
          "SET_TIME_MANUAL_50",
          "SET_TIME_MANUAL_75",
          "SET_TIME_FIXED_25",
          "SET_TIME_FIXED_50",
          "SET_TIME_FIXED_75",
          "SET_TIME_FIXED_100",
          "SET_TIME_FIXED_200",
          "SET_TIME_OUTS",
          "SET_AFFECT_WEATHER",
          "SET_AFFECT_SUPPLIES",
          "SET_FOG_OF_WAR",
          "SET_DIFFICULTY_EASY",
          "SET_DIFFICULTY_MEDIUM",
          "SET_DIFFICULTY_HARD",
          "SORT_NAME",
          "SORT_SIZE",
          "SORT_FAVOURITE",
          "SORT_ONLINE",
          "SORT_AUTHOR",
          "SET_SERVER1",
          "SET_SERVER2",
          "SET_GAME_PASSWORD",
          "SET_GAME_NAME"},
         {},
         {"LIST"}},
        {"Game_GameSelection",
         {"___CHAT_WINDOW", "___GAMES_LIST", "___BUTTON_BACK", "___BUTTON_CONTINUE"},
         {"BACK", "CONTINUE"},
         {},
         {"LIST", "CHAT_WINDOW"}},
        {"PasswordWindow", {"___PASSWORD_EDITTEXT"}, {"APPLY", "CANCEL", "SET_GAME_PASSWORD"}, {}, {"EDIT_TEXT"}},
        {"Game_PreGameRoom",
         {"___DELAY_LABEL", "___DELAY_VALUE", "___DELAY_SLIDER", "___BUTTON_START"},
         {"SET_MULTIPLAYER_DELAY", "TOGGLE_FACTION", "CONTINUE", "BACK"},
         {"GAME_NAME", "BATTLE_FILE", "PING", "PLAYERS_LEFT", "DELAY"},
         {}},
        {"Game_LoadGame", {}, {"LOAD", "BACK"}, {}, {"LIST"}},
        {"Game_InputPlayerName",
         {},
         {"SET_USER_NAME", "SET_USER_PASSWORD", "SET_USER_NICK", "BACK"},
         {"USER_NAME", "USER_PASSWORD", "USER_NICK"},
         {"EDIT_TEXT"}},
        {"Game_BattleIntro",
         {"___OFFENSIVE_TEXT_ALLIES", "___OFFENSIVE_TEXT_AXIS", "___TARGET_SCORE_TEXT_ALLIES",
          "___TARGET_SCORE_TEXT_AXIS", "___TARGET_SCORE_ALLIES", "___TARGET_SCORE_AXIS", "___ROUGH_TALLY_ALLIES",
          "___ROUGH_TALLY_AXIS", "___TIME_ICON", "___TIME", "___GARRISONMODE_CHECKBOX", "___PARATROOPERSMODE_CHECKBOX",
          "___OPPONENT_READY_TEXT"},
         {"CONTINUE", "BACK", "TOGGLE_GARRISON_MODE", "TOGGLE_PARATROOPER_MODE", "TOGGLE_OBJECTIVELINES"},
         {"WEATHER",
          "BATTLE_NAME",
          "BATTLE_INTRO_TEXT",
          "AFFECT_WEATHER",
          "AFFECT_SUPPLIES",
          "FOG_OF_WAR",
          "INITIALDEPLOY_TIME",
          "GARRISON_MODE",
          "PARATROOPERS_MODE",
          "GARRISONS_LEFT",
          "PARATROOPERS_LEFT",
          "INITIAL_DATE",
          "INITIAL_TIMEOUTS",
          "SHOW_OBJECTIVELINES",
          "INITIAL_TARGET_SCORE",
          "INITIAL_DEADLINE",
          "NUM_FIGHTERS_ALLIES_STR",
          "NUM_BOMBERS_ALLIES_STR",
          "NUM_TRANSPORTERS_ALLIES_STR",
          "NUM_FIGHTERS_AXIS_STR",
          "NUM_BOMBERS_AXIS_STR",
          "NUM_TRANSPORTERS_AXIS_STR",
          "ENEMY_NUM_DIVISIONS_STR",
          "ENEMY_NUM_REGIMENTS_STR",
          "ENEMY_NUM_BATTALIONS_STR",
          "GAME_SPEED"},
         {}},
        {"Game_BattleEditor",
         Join(Join(kEditorFields, Numbered("_REGIMENT_", 0, 3)), Numbered("_BATTALION_", 0, 3)),
         {"SET_EDITTEXT", "SET_CHECKBOX", "SELECT", "DEPLOY_VANGUARD", "DEPLOY_COLUMN", "DEPLOY_SQUARE",
          "DEPLOY_SUPPORT", "DELETE", "CREATE_BASE", "SAVE", "LOAD", "BACK", "QUIT"},
         {"GET_EDITTEXT", "GET_CHECKBOX", "GET_VALUE_STR", "GET_VALUE_INT", "INFO_TEXT"},
         {"LIST", "EDIT_TEXT", "CHECKBOX"}},
    };
}

TEST(ScreenFileOwners, EachScreenHoldsEveryNameItsOwnerAddresses)
{
    for (const TOwnerNames& owner : OwnerTable())
    {
        SCOPED_TRACE(owner.screen);
        const TScreenFile file = ReadScreen(owner.screen);
        ASSERT_TRUE(file.reader) << file.error;
        // Lines up each demanded list with the set gathered from the file, so one loop serves all
        // four columns. The pointers refer to `owner` and `file`, which both outlive the loop.
        const std::pair<const TNames*, const std::set<std::string>*> columns[] = {{&owner.names, &file.names.names},
                                                                                  {&owner.orders, &file.names.orders},
                                                                                  {&owner.dataIds, &file.names.dataIds},
                                                                                  {&owner.types, &file.names.types}};
        // The check runs in one direction, from the wanted names to the file. Names that the file
        // has beyond these are not reported.
        for (const auto& [wanted, held] : columns)
            for (const std::string& name : *wanted)
                EXPECT_EQ(held->count(name), 1u) << name;
    }
}

// The first element of a screen named `name`, or null.
const TDtbNode* FindElement(const TScreenFile& file, const char* name)
{
    // The order is that of the walk, nested blocks first, and not simply the order of lines in the
    // file. The comparison is exact, so a name in another case is not found.
    for (const TDtbNode* e : file.names.elements)
        if (ChildValue(e, "NAME") == name)
            return e;
    return nullptr;
}

TEST(ScreenFileOwners, MessageWindowButtonsSendTheirAnswersAndAreFoundBeforeTheirLabels)
{
    const TScreenFile file = ReadScreen("MsgPanel");
    ASSERT_TRUE(file.reader) << file.error;
    // Each button is listed with the one command it must send. These are the same four commands
    // that the owner table demands, but here each is tied to its button.
    const std::pair<const char*, const char*> buttons[] = {
        {"___BUTTON_YES", "YES"}, {"___BUTTON_NO", "NO"}, {"___BUTTON_OK", "OK"}, {"___BUTTON_CANCEL", "CANCEL"}};
    for (const auto& [name, order] : buttons)
    {
        // The window measures its text area from the OK button's top edge: a lookup by name must
        // find the button, not the label that shares its name.
        const TDtbNode* e = FindElement(file, name);
        // Ends the test if the element is absent, as the checks that follow would have no node to
        // read.
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(ChildValue(e, "TYPE"), "BUTTON") << name;
        EXPECT_EQ(ChildValue(e, "ORDER"), order) << name;
    }
    // For these elements only presence is required; their type and contents are left open.
    for (const char* image : {"___WINDOW_BG", "___WINDOW_TEXT", "___WINDOW_TEXT_2", "___PAUSE_IMG"})
        ASSERT_NE(FindElement(file, image), nullptr) << image;
}

TEST(ScreenFileOwners, MainMenuButtonsCarryHelpAndAClickSoundAndQuickstartLoadsTheLastGame)
{
    const TScreenFile file = ReadScreen("Game_MainMenu");
    ASSERT_TRUE(file.reader) << file.error;
    // Counted so that the checks in the loop cannot pass merely because no element has the type
    // BUTTON.
    int buttons = 0;
    for (const TDtbNode* e : file.names.elements)
        if (ChildValue(e, "TYPE") == "BUTTON")
        {
            ++buttons;
            // The command serves as the label in the message, because a button need not have a
            // name.
            EXPECT_FALSE(ChildValue(e, "HELP_TEXT").empty()) << ChildValue(e, "ORDER");
            EXPECT_FALSE(ChildValue(e, "SOUND").empty()) << ChildValue(e, "ORDER");
        }
    // Matches the ten commands demanded of Game_MainMenu in OwnerTable. A button added to or
    // removed from the menu needs this number changed, and usually that row as well.
    EXPECT_EQ(buttons, 10);
    const TDtbNode* quickstart = FindElement(file, "__QUICKSTART");
    ASSERT_NE(quickstart, nullptr);
    EXPECT_EQ(ChildValue(quickstart, "ORDER"), "GO_QUICKLOADGAME");
}

TEST(ScreenFileOwners, VictoryCaptionAndTextShowTheOwnersInfoText)
{
    const TScreenFile file = ReadScreen("Game_Victory");
    ASSERT_TRUE(file.reader) << file.error;
    // The two texts must both be of type VALUE and read the same data id. The owner table alone
    // would accept INFO_TEXT on any one element of the screen.
    for (const char* name : {"_MAIN_VICTORY_TEXT", "_MAIN_VICTORY_SUBTEXT"})
    {
        const TDtbNode* e = FindElement(file, name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(ChildValue(e, "TYPE"), "VALUE") << name;
        EXPECT_EQ(ChildValue(e, "DATAID"), "INFO_TEXT") << name;
    }
}

TEST(ScreenStrings, MessageWindowKeysHaveTextAndNoKeyIsDefinedTwice)
{
    const TDataNames& data = Data();
    ASSERT_TRUE(data.error.empty()) << data.error;
    // The keys as the message window's callers spell them, typos included.
    for (const char* key : {"MSGWIN_AWAITING_OPPONENT",
                            "MSGWIN_CONNECTING_SEVER",
                            "MSGWIN_CONNECTION_LOST",
                            "MSGWIN_CONNECTION_REJECTED_1",
                            "MSGWIN_CONNECTION_REJECTED_2",
                            "MSGWIN_CONNECTION_REJECTED_3",
                            "MSGWIN_CREATING_GAME",
                            "MSGWIN_CURRENT_VERSION",
                            "MSGWIN_DBSERVER_OFFLINE",
                            "MSGWIN_DESYNC",
                            "MSGWIN_DIFFERENT_BATTLEFILE",
                            "MSGWIN_DISCONNECT",
                            "MSGWIN_DOWNLOAD_PATCH",
                            "MSGWIN_GAME_TERMINATED",
                            "MSGWIN_JOINING_GAME",
                            "MSGWIN_LOADING",
                            "MSGWIN_LOAD_BATTLE",
                            "MSGWIN_LOAD_BATTLE_ERR",
                            "MSGWIN_OPPONENT_DISCONECTED",
                            "MSGWIN_OPPONENT_SURRENDERED",
                            "MSGWIN_QUICKSAVING",
                            "MSGWIN_QUICKSAVING_ADVICE",
                            "MSGWIN_QUIT_GAME",
                            "MSGWIN_RETRIEVING_GAMES",
                            "MSGWIN_SAVEFILE_LOAD_ERROR",
                            "MSGWIN_SAVE_BATTLE",
                            "MSGWIN_SAVE_BATTLE_ERR_1",
                            "MSGWIN_SAVE_BATTLE_ERR_2",
                            "MSGWIN_SAVE_BATTLE_ERR_3",
                            "MSGWIN_SAVE_CHANGES",
                            "MSGWIN_SAVE_ERROR_OFFICIALNAME",
                            "MSGWIN_SAVE_NO_BATTLE_NAME",
                            "MSGWIN_SAVE_NO_NAME",
                            "MSGWIN_SAVING",
                            "MSGWIN_SELECT_BATTLE",
                            "MSGWIN_SERVER_NOT_FOUND",
                            "MSGWIN_SERVER_VERSION",
                            "MSGWIN_SURRENDER",
                            "MSGWIN_TRY_AGAIN_LATER",
                            "MSGWIN_WRONG_GAME_VERSION",
                            "MSGWIN_WRONG_PASSWORD"})
    {
        const auto found = data.stringKeys.find(key);
        ASSERT_NE(found, data.stringKeys.end()) << key;
        // front() is valid here, because a key enters the map only together with its first text.
        EXPECT_FALSE(found->second.front().empty()) << key;
    }
    // Covers every key in Strings.DTB, not just the message window's. The size is exactly 1 for a
    // good key; 2 or more means repeated entries, even if their texts are equal.
    for (const auto& [key, texts] : data.stringKeys)
        EXPECT_EQ(texts.size(), 1u) << key << " is defined " << texts.size() << " times; only one entry is shown";
}

// The block of a screen file named `name`, depth first from `block` (the main block for "").
const TDtbNode* FindNamedBlock(const TDtbNode* block, const std::string& name)
{
    // Ends the recursion in two ways: a null block gives null back, and a match returns the block
    // itself before any of its sub-blocks are looked at.
    if (!block || ChildValue(block, "NAME") == name)
        return block;
    const TDtbNode* found = nullptr;
    ForEachItem(FindDtbChild(block, "SUB_BLOCKS", nullptr, false),
                [&](const TDtbNode* sub)
                {
                    // ForEachItem cannot be left early, so the remaining sub-blocks are still
                    // visited but no longer searched. Without this test a later branch without a
                    // match would overwrite the result with null.
                    if (!found)
                        found = FindNamedBlock(sub, name);
                });
    return found;
}

TEST(BattleScreenFiles, TheWindowsOverTheMapKeepTheClicksOnTheirBackgrounds)
{
    // A screen may appear more than once when several of its blocks need the flag, as HEADER does.
    // Each row reads its file again.
    const struct
    {
        const char* screen;
        const char* block; // "" for the main block
    } windows[] = {
        {"HEADER", "_HEADER_BAR"},
        {"HEADER", "_DISPLAY_OPTIONS"},
        {"MINIMAP", ""},
        {"COMPASS", ""},
        {"SCALE_GAUGE", ""},
        {"INGAMECHAT", ""},
        {"InGame_SaveLoad", ""},
        {"InGame_ScoreDetail", ""},
        {"PANEL_UNIT", ""},
        {"PANEL_MULTISELECT", ""},
        {"PANELUNITMINI_PLAYER", ""},
        {"PANEL_AIRFIELD", ""},
        {"PANEL_BRIDGE", ""},
        {"PANEL_BUNKER", ""},
        {"PANEL_CITY", ""},
        {"PANEL_MINEFIELD", ""},
    };
    for (const auto& w : windows)
    {
        const TScreenFile file = ReadScreen(w.screen);
        ASSERT_TRUE(file.reader) << w.screen << ": " << file.error;
        const TDtbNode* main = FindDtbChild(file.reader->Root(), "MAINBLOCK", nullptr, false);
        // For an empty name the main block is taken directly and no search is made, so it does not
        // matter whether the main block has a name of its own.
        const TDtbNode* block = *w.block ? FindNamedBlock(main, w.block) : main;
        ASSERT_NE(block, nullptr) << w.screen << " " << w.block;
        // The value must be the exact text TRUE. A missing USE_CLICKAREA reads as empty and fails
        // like any other value.
        EXPECT_EQ(ChildValue(block, "USE_CLICKAREA"), "TRUE") << w.screen << " " << w.block;
    }
    // The message window's frame is a picture of its own, hidden when only the pause picture shows.
    const TScreenFile window = ReadScreen("MsgPanel");
    ASSERT_TRUE(window.reader) << window.error;
    // Stays null if the element is not found, which the check after the loop turns into a failure.
    const TDtbNode* frame = nullptr;
    // Only elements directly in the main block are looked at, unlike FindElement, which also
    // covers nested and reference blocks. If the name occurs twice there, the last one is taken.
    ForEachItem(
        FindDtbChild(FindDtbChild(window.reader->Root(), "MAINBLOCK", nullptr, false), "ELEMENTS", nullptr, false),
        [&](const TDtbNode* e)
        {
            if (ChildValue(e, "NAME") == "___WINDOW_BG")
                frame = e;
        });
    ASSERT_NE(frame, nullptr);
    // Here the flag is demanded of the picture element itself and not of the main block, in
    // contrast to the windows in the table above.
    EXPECT_EQ(ChildValue(frame, "USE_CLICKAREA"), "TRUE");
}
} // namespace

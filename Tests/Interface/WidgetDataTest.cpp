// The data the widgets read, as the build packs it: every picture the fixed image tables, the arm
// and photo images name stands in its texture block, drawn so that it reads (night darker than
// day, the sides told apart, a missing arm dimmer than a found one); every demo unit's commander
// has a portrait; the compass aspect and its model load; and the widget test screen holds one
// element of every type but the minimap, whose pictures and texts all exist.
#include "Base/DataFile.h"
#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/PackFile.h"
#include "Base/StringTables.h"
#include "Graphics/Device3D.h"
#include "Graphics/Font.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/Model/ModelMgr.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/Aspect.h"
#include "Input/InputScript.h"
#include "Interface/ItfNames.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The run folder's DATA.PACK as the data layer's pack, and the texture blocks' layouts read from it.
class WidgetData : public ::testing::Test
{
protected:
    // Order matters here: the working folder changes first because the pack is opened by relative
    // name, and g_pPackFile is pointed at m_pack before the block manager starts reading. The
    // steps are ASSERTs, so a failure returns at once and the test body does not run.
    void SetUp() override
    {
        // The skip comes before any member or global is touched, so m_cwd is still null when
        // TearDown runs after it.
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            GTEST_SKIP() << "the build made no DATA.PACK";
        m_cwd = std::make_unique<TestSupport::CScopedWorkingFolder>(TestSupport::RunDir());
        m_previous = g_pPackFile;
        g_pPackFile = &m_pack;
        ASSERT_EQ(m_pack.Open("DATA.PACK"), 0) << m_pack.LastError();
        InitNameTables();
        TTexBlockOptions options;
        // No textures are made: the tests need only each picture's place in its atlas, and Pixels
        // decodes the DDS files itself.
        options.makeTextures = false;
        m_blocks = std::make_unique<CTexBlockMgr>(m_device, options);
        ASSERT_EQ(m_blocks->LoadDTB(), 0) << m_blocks->LastError();
        ASSERT_EQ(m_blocks->BuildOrLoadBlocks(), 0) << m_blocks->LastError();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp. A set m_cwd means the global pack
        // pointer was replaced, so only then is it put back; without the check a skip would
        // overwrite it with null.
        if (m_cwd)
            g_pPackFile = m_previous;
    }

    // The picture of that block, or null.
    const TTexEntry* Find(const std::string& block, const std::string& picture) const
    {
        // Null covers both an unknown block and a picture that the block doesn't hold.
        TTexBlock* b = m_blocks->FindBlock(MakeNameKey(block.c_str()));
        return b ? b->FindEntry(MakeNameKey(picture.c_str()), 0) : nullptr;
    }

    // A picture's pixels cut from its block's atlas.
    std::vector<uint32_t> Pixels(const std::string& block, const std::string& picture)
    {
        const TTexEntry* entry = Find(block, picture);
        if (!entry)
            return {};
        // Each atlas is decoded on first use and kept for the rest of the test, as many pictures
        // share one block. operator[] creates the empty entry that marks a block as not loaded
        // yet, and references into a std::map stay valid when others are added.
        std::vector<uint32_t>& atlas = m_atlases[block];
        uint32_t& width = m_atlasWidths[block];
        if (atlas.empty())
        {
            std::vector<uint8_t> bytes;
            TDdsImage dds;
            std::string error;
            // EXPECT rather than ASSERT, since a function that returns a value can't use ASSERT;
            // the steps after a failure still run.
            EXPECT_TRUE(LoadDataFile(entry->block->FilePath(".DDS").c_str(), bytes)) << block;
            EXPECT_TRUE(DecodeDds(bytes.data(), bytes.size(), dds, &error)) << error;
            EXPECT_TRUE(DdsLevelToArgb(dds, 0, atlas)) << block;
            width = dds.width;
        }
        // The height follows from the pixel count, for example 524288 pixels at width 1024 give
        // 512. A width of 0 gives height 0, so the loops below yield no pixels and nothing is
        // divided by zero.
        const uint32_t height = width ? static_cast<uint32_t>(atlas.size()) / width : 0;
        // u0 and v0 are fractions of the atlas size. Adding 0.5 before the cast rounds to the
        // nearest pixel: 255.9998 becomes 256, where plain truncation would start the cut one
        // column early.
        const uint32_t x0 = static_cast<uint32_t>(entry->u0 * static_cast<float>(width) + 0.5f);
        const uint32_t y0 = static_cast<uint32_t>(entry->v0 * static_cast<float>(height) + 0.5f);
        std::vector<uint32_t> out;
        // Rows run from the top down, and the cut is clipped to the atlas, so the result can hold
        // fewer than width times height pixels.
        for (uint32_t y = y0; y < y0 + entry->height && y < height; ++y)
            for (uint32_t x = x0; x < x0 + entry->width && x < width; ++x)
                out.push_back(atlas[size_t{y} * width + x]);
        return out;
    }

    // Members are destroyed in reverse order: the block manager goes before the device it was
    // given, and the pack goes last.
    CPackFile m_pack;
    CPackFile* m_previous = nullptr;
    std::unique_ptr<TestSupport::CScopedWorkingFolder> m_cwd;
    CDevice3D m_device{TDevice3DSettings{}};
    std::unique_ptr<CTexBlockMgr> m_blocks;
    std::map<std::string, std::vector<uint32_t>> m_atlases;
    std::map<std::string, uint32_t> m_atlasWidths;
};

struct TColourStats
{
    double r = 0, g = 0, b = 0, luma = 0; // means over the opaque pixels
    double lumaSpread = 0;                // brightest minus darkest opaque pixel
};

// Averages colour and brightness over the pixels that are at least half opaque, so a picture's
// transparent surround doesn't pull the means towards its hidden colour.
TColourStats Stats(const std::vector<uint32_t>& pixels)
{
    TColourStats s;
    double lo = 255, hi = 0, n = 0;
    for (uint32_t p : pixels)
    {
        if ((p >> 24) < 128)
            continue;
        // Pixels are packed as ARGB with blue in the low byte. The weights add up to 1, so y stays
        // within 0 to 255: r 100, g 120, b 60 gives 30 + 70.8 + 6.6 = 107.4.
        const double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF, y = 0.3 * r + 0.59 * g + 0.11 * b;
        s.r += r, s.g += g, s.b += b, s.luma += y, n += 1;
        lo = std::min(lo, y), hi = std::max(hi, y);
    }
    // With no opaque pixel every field stays 0, including lumaSpread, so an empty or fully
    // transparent picture fails the contrast check instead of reporting lo and hi's starting
    // values.
    if (n > 0)
        s.r /= n, s.g /= n, s.b /= n, s.luma /= n, s.lumaSpread = hi - lo;
    return s;
}

std::string Text(const TNameKey& key)
{
    return NameKeyText(key);
}

// Every (block, picture) pair the fixed image tables and the arm and photo images name.
std::vector<std::pair<std::string, std::string>> NamedPictures()
{
    std::vector<std::pair<std::string, std::string>> pairs;
    const TNameTables& t = g_NameTables;
    // The length is passed separately because the table arrives as a plain pointer. Duplicates are
    // kept, so the list's size is the sum of the table sizes.
    auto add = [&](const TImageKeyPair* table, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            pairs.emplace_back(Text(table[i].block), Text(table[i].image));
    };
    add(t.headerFaction, std::size(t.headerFaction));
    add(t.weather, std::size(t.weather));
    add(t.unitFlags, std::size(t.unitFlags));
    add(t.bridgeIcons, std::size(t.bridgeIcons));
    add(t.cityIcons, std::size(t.cityIcons));
    add(t.airfieldStatus, std::size(t.airfieldStatus));
    add(t.breakMarks, std::size(t.breakMarks));
    add(t.armFound, std::size(t.armFound));
    add(t.airfieldPanel, std::size(t.airfieldPanel));
    // Badge names are put together from the arm's code and the side's name, as in ARM_INF_Allies,
    // giving one picture for every arm on every side.
    for (int32_t arm = 0; arm < kArmCount; ++arm)
        for (int32_t side = 0; side < kSideCount; ++side)
            pairs.emplace_back("PANEL_UNIT", "ARM_" + Text(t.arms[arm].code) + "_" + g_SideNames.Name(side));
    pairs.emplace_back("PANEL_UNIT", "PHOTO_UNK");
    return pairs;
}

TEST_F(WidgetData, EveryPictureTheImageTablesNameIsInItsBlockAndReads)
{
    const auto pairs = NamedPictures();
    // The terms follow the order of the add calls, then 13 arms times 3 sides, then PHOTO_UNK: 55
    // + 39 + 1 = 95. A table that grows or shrinks has to be matched here.
    EXPECT_EQ(pairs.size(), 2u + 10 + 3 + 2 + 4 + 8 + 12 + 6 + 8 + 13 * 3 + 1);
    for (const auto& [block, picture] : pairs)
    {
        SCOPED_TRACE(block + " / " + picture);
        const TTexEntry* entry = Find(block, picture);
        // The entry is dereferenced next, so a missing picture ends the test here; the trace above
        // names which pair it was.
        ASSERT_NE(entry, nullptr);
        EXPECT_GE(std::min(entry->width, entry->height), 16u) << "big enough to read";
        EXPECT_GT(Stats(Pixels(block, picture)).lumaSpread, 40.0) << "a drawing, not a flat patch";
    }
}

TEST_F(WidgetData, PicturesTellTheirStatesApart)
{
    for (const char* kind : {"RAIN", "SNOW", "FOG", "CLOUDY", "CLEAR"})
    {
        const std::string stem = std::string("WEATHER_") + kind;
        // The 40 is added to the night side, so a night mean of 60 needs a day mean above 100.
        EXPECT_LT(Stats(Pixels("WEATHER", stem + "_NIGHT")).luma + 40, Stats(Pixels("WEATHER", stem + "_DAY")).luma)
            << kind << ": the night picture is clearly darker";
    }
    for (const char* arm : {"ART", "TNK", "ENG"})
    {
        const std::string stem = std::string("ARM_") + arm;
        // No margin is asked for here; any lower mean brightness is enough.
        EXPECT_LT(Stats(Pixels("PANEL_UNIT", stem + "_NOTFOUND")).luma,
                  Stats(Pixels("PANEL_UNIT", stem + "_FOUND")).luma)
            << arm << ": a missing arm is dimmer";
    }
    // The Allies' olive is green over blue, the Axis field grey nearly neutral.
    const TColourStats allies = Stats(Pixels("PANEL_UNIT", "ARM_INF_Allies"));
    const TColourStats axis = Stats(Pixels("PANEL_UNIT", "ARM_INF_Axis"));
    // Green minus blue measures the tint independently of brightness: a mean of 100, 120, 60 gives
    // 60 and counts as olive, while 110, 115, 108 gives 7 and counts as near grey.
    EXPECT_GT(allies.g - allies.b, 25.0);
    EXPECT_LT(std::abs(axis.g - axis.b), 15.0);
    // Each arm has a symbol of its own on the same side's badge.
    std::set<std::vector<uint32_t>> symbols;
    // The set holds whole pixel vectors, so two arms with identical badges fall together and leave
    // it smaller than kArmCount.
    for (int32_t arm = 0; arm < kArmCount; ++arm)
        symbols.insert(Pixels("PANEL_UNIT", "ARM_" + Text(g_NameTables.arms[arm].code) + "_Allies"));
    EXPECT_EQ(symbols.size(), static_cast<size_t>(kArmCount));
}

// The unit scripts the demo battles place ("Division_USA", "Batallion_Tank_GER", ...).
std::set<std::string> DemoUnitScripts()
{
    // A set, so a unit placed in several battles is checked once.
    std::set<std::string> scripts;
    // The capture takes the quoted text after .UNIT and at least one white space: .UNIT
    // "Division_USA" yields Division_USA.
    const std::regex unit(R"re(\.UNIT\s+"([^"]+)")re");
    for (const auto& file :
         std::filesystem::directory_iterator(std::filesystem::path(TestSupport::SourceDir()) / "Data/DATA/WORLD"))
    {
        // Only these two spellings of the extension are read, and subfolders are not entered.
        if (file.path().extension() != ".BAT" && file.path().extension() != ".bat")
            continue;
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // The regex iterators point into this string, so it needs a name and must outlive the
        // loop; a temporary would leave them dangling.
        const std::string s = text.str();
        for (std::sregex_iterator it(s.begin(), s.end(), unit), end; it != end; ++it)
            scripts.insert((*it)[1]);
    }
    return scripts;
}

TEST_F(WidgetData, EveryDemoUnitsCommanderHasAPortrait)
{
    const std::set<std::string> scripts = DemoUnitScripts();
    // An empty set would let the loop below pass without checking anything.
    ASSERT_FALSE(scripts.empty());
    // The keys must be spelled exactly as in the scripts' names, Batallion included.
    const std::map<std::string, std::string> ranks = {{"Division", "GEN"}, {"Regiment", "COL"}, {"Batallion", "MAJ"}};
    for (const std::string& script : scripts)
    {
        // The level ends at the first underscore and the country starts after the last, so middle
        // parts drop out: Batallion_Tank_GER gives Batallion and GER, and so PHOTO_GER_MAJ.
        const std::string level = script.substr(0, script.find('_'));
        const std::string country = script.substr(script.rfind('_') + 1);
        // This stops the test before ranks.at, which throws on an unknown level.
        ASSERT_EQ(ranks.count(level), 1u) << script;
        const std::string photo = "PHOTO_" + country + "_" + ranks.at(level);
        EXPECT_NE(Find("PANEL_UNIT", photo), nullptr) << script << " wants " << photo;
    }
    // Portraits of different ranks and countries differ.
    EXPECT_NE(Pixels("PANEL_UNIT", "PHOTO_USA_GEN"), Pixels("PANEL_UNIT", "PHOTO_USA_MAJ"));
    EXPECT_NE(Pixels("PANEL_UNIT", "PHOTO_USA_MAJ"), Pixels("PANEL_UNIT", "PHOTO_GER_MAJ"));
}

TEST_F(WidgetData, CompassAspectAndModelLoad)
{
    CAspectMgr aspects;
    ASSERT_EQ(LoadAspectFiles(aspects), 0) << aspects.LastError();
    const TAspect* compass = aspects.Find("COMPASS");
    ASSERT_NE(compass, nullptr);
    CModelMgr models;
    TModel3D* model = models.FindOrLoad(compass->model);
    ASSERT_TRUE(model->loadError.empty()) << model->loadError;
    ASSERT_EQ(model->file.staticMeshes.size(), 2u) << "the rose and the needle";
    // A flat round rose, face up, with the needle over it.
    EXPECT_NEAR(model->box.extent.x, model->box.extent.y, 0.1f);
    // z is the height axis: the model must be less than three tenths as tall as it is wide.
    EXPECT_LT(model->box.extent.z, 0.3f * model->box.extent.x);
    // Each value starts at the far end of its range, so the first vertex that qualifies replaces
    // it.
    float roseTop = -1e9f, needleLow = 1e9f, needleNorth = -1e9f;
    for (const TStaticMeshData& mesh : model->file.staticMeshes)
        for (const TStaticVertex& v : mesh.vertices)
        {
            // Meshes are told apart by name: rose vertices feed roseTop, and those of any other
            // mesh count as needle once they lie more than 1 unit from the vertical axis.
            if (NameKeyText(mesh.name) == "rose")
                roseTop = std::max(roseTop, v.pos.z);
            else if (std::hypot(v.pos.x, v.pos.y) > 1.0f) // the needle's blade, not its pivot
            {
                needleLow = std::min(needleLow, v.pos.z);
                needleNorth = std::max(needleNorth, v.pos.y);
            }
        }
    // The blade's lowest point is compared with the rose's highest, so the two can't meet at
    // whatever angle the needle is turned.
    EXPECT_GT(needleLow, roseTop) << "the needle's blade turns above the rose's points";
    EXPECT_GT(needleNorth, 0.5f * model->box.extent.y / 2) << "the needle reaches out towards north (+y)";
}

// Every element block of a screen's block tree, depth first.
void CollectElements(const TDtbNode* block, std::vector<const TDtbNode*>& out)
{
    // Either list may be absent. A block's own elements come before those of its sub-blocks, and
    // out receives pointers into the tree, so the tree must outlive it.
    if (const TDtbNode* elements = FindDtbChild(block, "ELEMENTS", nullptr, false))
        for (uint32_t i = 0; i < elements->childCount; ++i)
            out.push_back(elements->Child(i));
    if (const TDtbNode* subs = FindDtbChild(block, "SUB_BLOCKS", nullptr, false))
        for (uint32_t i = 0; i < subs->childCount; ++i)
            CollectElements(subs->Child(i), out);
}

std::string Upper(std::string s)
{
    // The cast parameter matters: toupper is undefined for negative values, which a plain char
    // above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Returns null when the block has no such key, which lets callers test and use an optional setting
// in one if.
const char* OptString(const TDtbNode* block, const char* key)
{
    const TDtbNode* node = FindDtbChild(block, key, nullptr, false);
    return node ? GetDtbString(node, nullptr) : nullptr;
}

TEST_F(WidgetData, DevWidgetsHoldsOneOfEveryElementButTheMinimapWithItsPicturesAndTexts)
{
    CDtbReader reader;
    ASSERT_EQ(OpenDtbFile(reader, "DATA/INTERFACE/ITF_DevWidgets.DTB", false, false), 0) << reader.SyntaxError();
    const TDtbNode* main = FindDtbChild(reader.Root(), "MAINBLOCK", nullptr, false);
    ASSERT_NE(main, nullptr);
    std::vector<const TDtbNode*> elements;
    CollectElements(main, elements);

    CStringTables strings;
    ASSERT_EQ(strings.LoadStringsDtb(), 0);
    // This is the fallback block for pictures whose element names no block of its own.
    const std::string mainBlock = OptString(main, "TEXBLOCK");
    std::map<std::string, int> types;
    std::set<std::string> names;
    for (const TDtbNode* e : elements)
    {
        const char* type = OptString(e, "TYPE");
        ASSERT_NE(type, nullptr);
        // Types are counted in upper case, so their spelling in the file may vary in case.
        ++types[Upper(type)];
        // insert reports false in second when the name is already there. Names that differ only in
        // case count as the same.
        if (const char* name = OptString(e, "NAME"))
            EXPECT_TRUE(names.insert(Upper(name)).second) << name << " names one element only";
        // Every name it gives is one of the name tables'.
        if (const char* id = OptString(e, "DATAID"))
            EXPECT_GE(FindDataId(id), 0) << type << " DATAID " << id;
        if (const char* order = OptString(e, "ORDER"))
            EXPECT_GE(FindItfCommand(order), 0) << type << " ORDER " << order;
        if (const char* dir = OptString(e, "DIR"))
            EXPECT_GE(FindBarDirection(dir), 0) << type << " DIR " << dir;
        for (const char* key : {"ALIGN", "ANCHOR"})
            if (const char* align = OptString(e, key))
                EXPECT_GE(FindAlignName(align), 0) << type << " " << key << " " << align;
        if (const char* font = OptString(e, "FONT"))
            EXPECT_GE(FindFontByName(font), 0) << type << " FONT " << font;
        for (const char* key : {"IDTEXT", "HELP_TEXT"})
            if (const char* text = OptString(e, key))
                EXPECT_NE(strings.Translate(MakeNameKey(text), nullptr), nullptr) << type << " " << key << " " << text;
        // Every picture it names stands in its block (the screen's block when it names none).
        auto expectPicture = [&](const char* block, const char* picture)
        { EXPECT_NE(Find(block ? block : mainBlock.c_str(), picture), nullptr) << type << ": " << picture; };
        if (const char* image = OptString(e, "IMAGE"))
            expectPicture(OptString(e, "TEXBLOCK"), image);
        if (const char* knob = OptString(e, "KNOB_IMAGE"))
            expectPicture(OptString(e, "KNOB_TEXBLOCK"), knob);
        if (const char* knob = OptString(e, "SCROLLBAR_IMAGE"))
            expectPicture(OptString(e, "SCROLLBAR_TEXBLOCK"), knob);
        // IMAGE can also be a block of several pictures. Its TEXBLOCK child says where they stand
        // and is skipped as a picture; each other child's string is looked up, so a TEXBLOCK and
        // two looks make two checks.
        if (const TDtbNode* looks = FindDtbChild(e, "IMAGE", nullptr, false); looks && looks->kind == DTB_BLOCK)
            for (uint32_t i = 0; i < looks->childCount; ++i)
                if (Upper(looks->Child(i)->name) != "TEXBLOCK")
                    expectPicture(OptString(looks, "TEXBLOCK"), GetDtbString(looks->Child(i), nullptr));
    }
    const std::set<std::string> everyType = {"BAR",
                                             "BUTTON",
                                             "DEPLOY_GRAPH",
                                             "IMAGE",
                                             "TEXT",
                                             "VALUE",
                                             "RANGETEXT",
                                             "RANGEIMAGE",
                                             "FADINGTEXT",
                                             "MESSAGE_HISTORY",
                                             "CHECKBOX",
                                             "SLIDER",
                                             "SCALE_GAUGE",
                                             "COMPASS",
                                             "LIST",
                                             "CHAT_WINDOW",
                                             "EDIT_TEXT",
                                             "RADIO_BUTTON",
                                             "RADIO_BUTTONS_GROUP"};
    // operator[] adds a zero entry for a type that is absent, so after this loop the map holds at
    // least the 19 listed types and the size check below can fail only through an extra one.
    for (const std::string& type : everyType)
        EXPECT_GE(types[type], 1) << type;
    EXPECT_EQ(types.count("MINIMAP"), 0u);
    EXPECT_EQ(types.size(), everyType.size()) << "no type outside the factory's table";
    // The two lists are one table: each follows the other.
    EXPECT_TRUE(names.count("DEV_LIST_NAMES") && names.count("DEV_LIST_SIZES"));
}

TEST_F(WidgetData, WidgetScriptReadsAndPointsOnlyAtElementsOfTheScreen)
{
    CDtbReader reader;
    ASSERT_EQ(OpenDtbFile(reader, "DATA/INTERFACE/ITF_DevWidgets.DTB", false, false), 0);
    std::vector<const TDtbNode*> elements;
    CollectElements(FindDtbChild(reader.Root(), "MAINBLOCK", nullptr, false), elements);
    std::set<std::string> names;
    // Names are kept as written here, so the script has to match their case exactly.
    for (const TDtbNode* e : elements)
        if (const char* name = OptString(e, "NAME"))
            names.insert(name);

    std::ifstream file(std::filesystem::path(TestSupport::SourceDir()) / "Tests/Fixtures/Input/Widgets.txt");
    std::stringstream text;
    text << file.rdbuf();
    std::vector<TInputCommand> script;
    std::string error;
    ASSERT_TRUE(ReadInputScript(text.str(), script, error)) << error;
    // This also guarantees that the front, back and size() - 2 accesses below are in range.
    ASSERT_GT(script.size(), 4u);
    // A shot before any input and one after all of it, then the end.
    EXPECT_EQ(script.front().kind, INPUTCMD_SHOT);
    EXPECT_EQ(script[script.size() - 2].kind, INPUTCMD_SHOT);
    EXPECT_EQ(script.back().kind, INPUTCMD_QUIT);
    std::set<std::string> pointedAt;
    std::set<int> kinds;
    for (const TInputCommand& c : script)
    {
        kinds.insert(c.kind);
        if (c.kind == INPUTCMD_MOVE_TO_ELEM)
        {
            pointedAt.insert(c.text);
            EXPECT_EQ(names.count(c.text), 1u) << c.text << " (line " << c.line << ") is not an element of DevWidgets";
        }
    }
    // The sets must be equal, so pointing the script at another element, or dropping one, means
    // changing this list too.
    EXPECT_EQ(pointedAt,
              (std::set<std::string>{"DEV_SLIDER", "DEV_CHECKBOX", "DEV_RADIO_50", "DEV_EDIT", "DEV_LIST_NAMES"}));
    // kinds is a set, so a count of 1 means the command occurs at least once, not exactly once.
    for (EInputCommand kind : {INPUTCMD_MOVE, INPUTCMD_DOWN, INPUTCMD_UP, INPUTCMD_KEY, INPUTCMD_WHEEL, INPUTCMD_TEXT})
        EXPECT_EQ(kinds.count(kind), 1u) << "the script drags, clicks, types and turns the wheel";
}
} // namespace

// Runs the developer viewer's representations view headless at three zooms over the first
// battle's staged town and checks what each zoom shows, by the criteria rows and the looks the
// view prints and by the picture at the places it prints: close up the town's houses (faded while
// units stand in it), the battalions' status icons and their life bars; farther out their arm
// symbols and flags; from high above only the settlements' name plates and the divisions' marks.
#include "TestSupport.h"
#include "WorldViewSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TestSupport::TScreenshot;
using WorldViewSupport::Channel;
using WorldViewSupport::Luminance;

constexpr uint32_t kFrames = 90;
constexpr const char* kTown = "VARENNOIS";
// The staged Allied regiment's battalions.
const std::vector<std::string> kAlliedBattalions = {"1st Infantry Battalion", "1st Tank Battalion",
                                                    "1st Engineer Battalion", "1st Field Artillery Battalion"};

// One look the view printed: its entity, slot, kind, whether it shows and its pixel (-1 off screen).
struct TLook
{
    std::string entity, slot, kind;
    bool visible = false;
    int32_t x = -1, y = -1;
};

// A settlement's buildings and their fade at the view's end.
struct TSettlement
{
    int32_t buildings = 0;
    double alpha = 0.0;
};

struct TViewRun
{
    TestSupport::TProgramRun run;
    TScreenshot shot;
    std::map<std::string, int> criteria;
    std::vector<TLook> looks;
    std::map<std::string, TSettlement> settlements;

    // The look of an entity's slot, or null.
    const TLook* Find(const std::string& entity, const std::string& slot) const
    {
        for (const TLook& look : looks)
            if (look.entity == entity && look.slot == slot)
                return &look;
        return nullptr;
    }
    // The slots shown on the screen.
    std::set<std::string> ShownSlots() const
    {
        std::set<std::string> slots;
        for (const TLook& look : looks)
            if (look.visible && look.x >= 0)
                slots.insert(look.slot);
        return slots;
    }
};

// A quoted name at the front of `words` ("NAME" with blanks inside).
std::string QuotedName(std::istringstream& words)
{
    std::string name;
    words >> std::ws;
    if (words.peek() == '"')
    {
        words.get();
        std::getline(words, name, '"');
    }
    return name;
}

void ReadOutput(TViewRun& view)
{
    WorldViewSupport::ReadPrintedPlaces(view.run.out,
                                        [&view](const std::string& kind, std::istringstream& words)
                                        {
                                            if (kind == "criteria")
                                            {
                                                std::string row;
                                                int shown = 0;
                                                words >> row >> shown;
                                                view.criteria[row] = shown;
                                            }
                                            else if (kind == "repr")
                                            {
                                                TLook look;
                                                look.entity = QuotedName(words);
                                                std::string word, screen;
                                                int visible = 0;
                                                words >> look.slot >> look.kind;
                                                // The DISCOVERY ICON kind is two words.
                                                if (look.kind == "DISCOVERY")
                                                    words >> word;
                                                words >> word >> visible >> screen;
                                                look.visible = visible != 0;
                                                if (!(words >> look.x >> look.y))
                                                    look.x = look.y = -1;
                                                view.looks.push_back(look);
                                            }
                                            else if (kind == "settlement")
                                            {
                                                const std::string name = QuotedName(words);
                                                std::string word;
                                                TSettlement settlement;
                                                words >> word >> settlement.buildings >> word >> settlement.alpha;
                                                view.settlements[name] = settlement;
                                            }
                                        });
}

// A bar's green (life) or the plate's light background, somewhere in the window about a point.
bool Green(uint32_t rgb)
{
    return Channel(rgb, 8) > 120 && Channel(rgb, 8) > Channel(rgb, 16) + 50 && Channel(rgb, 8) > Channel(rgb, 0) + 50;
}
bool PlateGrey(uint32_t rgb)
{
    return Luminance(rgb) > 170.0;
}

class ReprViewProgram : public ::testing::Test
{
protected:
    // The three runs serve every test of the suite.
    static void SetUpTestSuite()
    {
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            return;
        s_out = new TestSupport::CTempFolder;
        for (const char* zoom : {"0.4", "2", "10"})
            s_runs[zoom] = Run(zoom);
    }

    static void TearDownTestSuite()
    {
        s_runs.clear();
        delete s_out;
        s_out = nullptr;
    }

    void SetUp() override
    {
        if (!s_out)
            GTEST_SKIP() << "no DATA.PACK in the run folder";
    }

    static TViewRun Run(const std::string& zoom)
    {
        TViewRun view;
        view.run = WorldViewSupport::RunViewForShot("--view representations --headless --zoom " + zoom +
                                                        " --quit-after-frames " + std::to_string(kFrames),
                                                    s_out->Path() + "/repr_" + zoom + ".png", view.shot);
        ReadOutput(view);
        return view;
    }

    static const TViewRun& At(const std::string& zoom) { return s_runs.at(zoom); }

    static TestSupport::CTempFolder* s_out;
    static std::map<std::string, TViewRun> s_runs;
};

TestSupport::CTempFolder* ReprViewProgram::s_out = nullptr;
std::map<std::string, TViewRun> ReprViewProgram::s_runs;

TEST_F(ReprViewProgram, StagesTheBattleAndPrintsEveryCriteriaRow)
{
    for (const auto& [zoom, view] : s_runs)
    {
        SCOPED_TRACE("zoom " + zoom);
        EXPECT_EQ(view.criteria.size(), 52u);
        EXPECT_EQ(TestSupport::LinesStarting(view.run.out, "staged ").size(), 8u) << view.run.out;
        EXPECT_NE(view.run.out.find("charge laid on "), std::string::npos);
        EXPECT_NE(view.run.out.find("discovered 1st Grenadier Battalion"), std::string::npos);
        EXPECT_NE(view.run.out.find("state FLEE"), std::string::npos);
        EXPECT_NE(view.run.out.find("state FORTIFYING"), std::string::npos);
    }
}

// Close up: the houses (faded while both regiments stand in the town), the status icons, the
// arm badges and the life bars over the staged battalions, drawn where the view says.
TEST_F(ReprViewProgram, CloseUpShowsTheHousesIconsAndBars)
{
    const TViewRun& view = At("0.4");
    const std::set<std::string> shown = view.ShownSlots();
    for (const char* slot : {"STATUSICON_BG", "ARM_NEAR", "BAR", "NAMEPLATE"})
        EXPECT_TRUE(shown.count(slot)) << slot;
    const TLook* houses = view.Find(kTown, "MODEL");
    ASSERT_NE(houses, nullptr);
    EXPECT_EQ(houses->kind, "CITY");
    EXPECT_TRUE(houses->visible);
    ASSERT_TRUE(view.settlements.count(kTown));
    EXPECT_GT(view.settlements.at(kTown).buildings, 12);
    EXPECT_NEAR(view.settlements.at(kTown).alpha, 0.43, 0.01) << "units stand in the town: it fades";
    for (const auto& [name, settlement] : view.settlements)
        if (name != kTown)
            EXPECT_NEAR(settlement.alpha, 1.0, 0.01) << name << " is empty: it does not fade";
    // The battalion in the town stands under the town's plate; the others' bars are in the open.
    int32_t barsSeen = 0;
    for (const std::string& battalion : kAlliedBattalions)
    {
        if (battalion == kAlliedBattalions.front())
            continue;
        const TLook* bar = view.Find(battalion, "BAR");
        ASSERT_NE(bar, nullptr) << battalion;
        if (bar->visible && bar->x >= 0 && view.shot.Count(bar->x - 30, bar->y - 20, 60, 40, Green) > 4)
            ++barsSeen;
    }
    EXPECT_EQ(barsSeen, static_cast<int32_t>(kAlliedBattalions.size()) - 1) << "a green life bar over each battalion";
    const TLook* plate = view.Find(kTown, "NAMEPLATE");
    ASSERT_NE(plate, nullptr);
    EXPECT_GT(view.shot.Count(plate->x - 50, plate->y - 30, 100, 30, PlateGrey), 300) << "the town's plate";
}

// Farther out: the battalions' arm symbols and flags replace the badges, icons and bars; the
// houses still stand; the bridge with a charge laid shows its countdown over its integrity, and
// the structures their state icons.
TEST_F(ReprViewProgram, FartherOutShowsSymbolsAndFlags)
{
    const TViewRun& view = At("2");
    EXPECT_EQ(view.criteria.at("BATALLION_ARM"), 1);
    EXPECT_EQ(view.criteria.at("BATALLION_STATUS_ICON"), 0);
    for (const std::string& battalion : kAlliedBattalions)
    {
        SCOPED_TRACE(battalion);
        for (const char* slot : {"ARM", "FLAG"})
        {
            const TLook* look = view.Find(battalion, slot);
            ASSERT_NE(look, nullptr) << slot;
            EXPECT_TRUE(look->visible) << slot;
        }
        for (const char* slot : {"ARM_NEAR", "STATUSICON_BG", "BAR"})
            if (const TLook* look = view.Find(battalion, slot))
                EXPECT_FALSE(look->visible) << slot;
    }
    const TLook* houses = view.Find(kTown, "MODEL");
    ASSERT_NE(houses, nullptr);
    EXPECT_TRUE(houses->visible);
    const TLook* plate = view.Find(kTown, "NAMEPLATE");
    ASSERT_NE(plate, nullptr);
    EXPECT_GT(view.shot.Count(plate->x - 50, plate->y - 30, 100, 30, PlateGrey), 300) << "the town's plate";
    int32_t countdowns = 0, integrities = 0, stateIcons = 0;
    for (const TLook& look : view.looks)
        if (look.visible && look.x >= 0)
        {
            countdowns += look.slot == "BAR_DESTRUCT_TIME";
            integrities += look.slot == "BAR_INTEGRITY";
            stateIcons += look.slot == "STATUSICON_STATE" && look.kind == "MULTISPRITE";
        }
    EXPECT_EQ(countdowns, 1) << "only the charged bridge counts down";
    EXPECT_GE(integrities, 2);
    EXPECT_GE(stateIcons, 2);
}

// From high above: name plates and the divisions' marks; no battalion's picture or bar, no house.
TEST_F(ReprViewProgram, FromHighAboveOnlyPlatesAndDivisionMarksShow)
{
    const TViewRun& view = At("10");
    std::set<std::string> battalionSlots, plates;
    bool divisionShown = false;
    for (const TLook& look : view.looks)
    {
        if (!look.visible || look.x < 0)
            continue;
        if (look.slot == "NAMEPLATE")
            plates.insert(look.entity);
        if (look.entity.find("Division") != std::string::npos && (look.slot == "FLAG" || look.slot == "MARKER"))
            divisionShown = true;
        // The battalions' pennants (3D models) stand at every height; their pictures and bars do not.
        const bool model = look.kind == "3DMODEL" || look.kind == "STATUS_MODEL" || look.kind == "3DGROUP";
        if (look.entity.find("Battalion") != std::string::npos && !model && look.slot != "DISCOVERYICON")
            battalionSlots.insert(look.slot);
        EXPECT_NE(look.kind, "CITY") << look.entity;
    }
    std::string slots;
    for (const std::string& slot : battalionSlots)
        slots += slot + " ";
    EXPECT_TRUE(battalionSlots.empty()) << slots;
    EXPECT_TRUE(divisionShown);
    EXPECT_GE(plates.size(), 5u);
    int32_t platesSeen = 0;
    for (const TLook& look : view.looks)
        if (look.slot == "NAMEPLATE" && look.visible && look.x >= 0 &&
            view.shot.Count(look.x - 50, look.y - 30, 100, 30, PlateGrey) > 300)
            ++platesSeen;
    EXPECT_GE(platesSeen, 5);
}
} // namespace

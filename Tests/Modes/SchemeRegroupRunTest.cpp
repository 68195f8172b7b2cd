// Runs the real game program into the regiment clash battle (the battle file and set-up of
// Tests/Fixtures, script Tests/Fixtures/Input/SchemeRegroup.txt) and reads the units scheme beside
// the minimap from the texts the screen shows: the rifle battalion 2/1 stands inside its
// regiment's item; when the player takes it out of the regiment with its panel's Group/Ungroup
// button the scheme is rebuilt with 2/1 on its own at the top, beside the regiment, and 3/1 moves
// up into its place; the second press puts it back inside, behind the two that never left. A
// change of commander (the regiment's Command button, then 3/1 in its battalion list) rebuilds it
// with the new commander first.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr const char* kSchemeBattle = "Regiment_Clash.BAT";

// The scheme's white names (layer 4, right of the unit panel): name -> (x, y).
using TSchemeTexts = std::map<std::string, std::pair<int, int>>;

std::vector<TSchemeTexts> SchemeListings(const std::string& out)
{
    std::vector<TSchemeTexts> listings;
    for (const std::string& line : TestSupport::LinesStarting(out, "text"))
    {
        if (line == "texts:")
        {
            listings.emplace_back();
            continue;
        }
        int layer = 0, x = 0, y = 0, w = 0, h = 0, used = 0;
        unsigned argb = 0;
        if (listings.empty() ||
            std::sscanf(line.c_str(), "text: %d %d %d %d %d %x %n", &layer, &x, &y, &w, &h, &argb, &used) < 6 ||
            used == 0 || layer != 4 || argb != 0xFFFFFFFFu || x < 700 || y < 490)
            continue;
        listings.back()[line.substr(static_cast<size_t>(used))] = {x, y};
    }
    return listings;
}
} // namespace

TEST(SchemeRegroupRun, ABattalionTakenOutStandsAloneUntilPutBackAndANewCommanderStandsFirst)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "RegimentClash");
    folder.Write(
        std::string("DATA/WORLD/") + kSchemeBattle,
        TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kSchemeBattle));
    std::filesystem::create_directories(folder.Path() + "/OUTPUT/");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/SchemeRegroup.txt";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                         "--headless --start-mode MODE_GAME --log-orders --quit-after-frames 200 "
                                         "--input-script '" +
                                             script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(TestSupport::LinesStarting(run.out, "order: GROUP/UNGROUP 2nd Rifle Battalion ").size(), 2u) << run.out;
    const std::vector<TSchemeTexts> listings = SchemeListings(run.out);
    ASSERT_EQ(listings.size(), 4u) << run.out;
    const TSchemeTexts& opening = listings[0];
    const TSchemeTexts& ungrouped = listings[1];
    const TSchemeTexts& regrouped = listings[2];
    const TSchemeTexts& commanded = listings[3];
    for (const TSchemeTexts* listing : {&opening, &ungrouped, &regrouped, &commanded})
        for (const char* name : {"1 RR", "1/1", "2/1", "3/1"})
            ASSERT_EQ(listing->count(name), 1u) << name << "\n" << run.out;
    // Where a name stands in its regiment's item.
    const auto inRegiment = [](const TSchemeTexts& listing, const char* name)
    {
        return std::pair<int, int>{listing.at(name).first - listing.at("1 RR").first,
                                   listing.at(name).second - listing.at("1 RR").second};
    };

    // At the opening 2/1 stands inside 1 RR, between 1/1 and 3/1.
    EXPECT_GT(inRegiment(opening, "2/1").first, 0);
    EXPECT_GT(inRegiment(opening, "2/1").second, inRegiment(opening, "1/1").second);
    EXPECT_LT(inRegiment(opening, "2/1").second, inRegiment(opening, "3/1").second);
    // Taken out, it is a top-level item of its own on the regiment's row, and 3/1 moves up into its
    // place.
    EXPECT_EQ(ungrouped.at("2/1").second, ungrouped.at("1 RR").second) << run.out;
    EXPECT_EQ(inRegiment(ungrouped, "3/1"), inRegiment(opening, "2/1")) << run.out;
    // Put back, it stands inside the regiment again, behind the battalions that never left it.
    EXPECT_EQ(inRegiment(regrouped, "1/1"), inRegiment(opening, "1/1")) << run.out;
    EXPECT_EQ(inRegiment(regrouped, "3/1"), inRegiment(opening, "2/1")) << run.out;
    EXPECT_EQ(inRegiment(regrouped, "2/1"), inRegiment(opening, "3/1")) << run.out;
    // The new commander 3/1 stands first, where 1/1 stood; 1/1 takes the place it left.
    EXPECT_EQ(TestSupport::LinesStarting(run.out, "order: CHANGE_COMMANDER 1st Rifle Regiment ").size(), 1u) << run.out;
    EXPECT_EQ(inRegiment(commanded, "3/1"), inRegiment(opening, "1/1")) << run.out;
    EXPECT_EQ(inRegiment(commanded, "1/1"), inRegiment(opening, "2/1")) << run.out;
    EXPECT_EQ(inRegiment(commanded, "2/1"), inRegiment(opening, "3/1")) << run.out;
}

// Runs the real game program into the first battle (script Tests/Fixtures/Input/SchemeRegroup.txt)
// and reads the units scheme beside the minimap from the texts the screen shows: the tank
// battalion 2/1 stands inside its regiment's item, first as its commander; when the player takes
// it out of the regiment with its panel's Group/Ungroup button the scheme is rebuilt with 2/1 on
// its own at the top, beside the division, and the regiment's other battalions move up; the
// second press puts it back where it stood.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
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

TEST(SchemeRegroupRun, ABattalionTakenOutOfItsRegimentStandsAloneInTheSchemeUntilItIsPutBack)
{
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "FastSpeed");
    std::filesystem::create_directories(folder.Path() + "/OUTPUT/");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/SchemeRegroup.txt";
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                         "--headless --start-mode MODE_GAME --log-orders --quit-after-frames 200 "
                                         "--input-script '" +
                                             script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(TestSupport::LinesStarting(run.out, "order: GROUP/UNGROUP 1st Tank Battalion ").size(), 2u) << run.out;
    const std::vector<TSchemeTexts> listings = SchemeListings(run.out);
    ASSERT_EQ(listings.size(), 3u) << run.out;
    const TSchemeTexts& opening = listings[0];
    const TSchemeTexts& ungrouped = listings[1];
    const TSchemeTexts& regrouped = listings[2];
    for (const TSchemeTexts* listing : {&opening, &ungrouped, &regrouped})
        for (const char* name : {"7 ID", "1 IR", "1/1", "2/1", "3/1", "4/1", "2nd BAT"})
            ASSERT_EQ(listing->count(name), 1u) << name << "\n" << run.out;

    // At the opening 2/1 stands inside 1 IR, first: indented under it and just below it.
    EXPECT_GT(opening.at("2/1").first, opening.at("1 IR").first);
    EXPECT_LT(opening.at("2/1").second, opening.at("1/1").second);
    // Taken out, it is a top-level item of its own on the division's row, and 1/1 takes its place.
    EXPECT_EQ(ungrouped.at("2/1").second, ungrouped.at("7 ID").second) << run.out;
    EXPECT_EQ(ungrouped.at("1/1"), opening.at("2/1")) << run.out;
    // Put back, the scheme is as it was.
    EXPECT_EQ(regrouped, opening) << run.out;
}

// The visualisation manager's saved-game section: the round trip of its 23 switches, the file
// the save rewrites and the load reads first, and the short or damaged sections it refuses
// without changing a thing.
#include "Game/VisSaveSection.h"

#include "Base/Setup.h"
#include "Game/SaveStream.h"
#include "Graphics/World/VisualizationMgr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
class VisSaveSection : public testing::Test
{
protected:
    // Saves a game holding only the section of `vis`.
    void Save(CVisualizationMgr& vis)
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("V.DAT", nullptr, 0), 0);
        SaveVisSection(out, vis);
        ASSERT_EQ(out.Close(), 0);
    }
    std::string SavedPath() const { return folder.Path() + "/SAVED_GAMES/V.DAT"; }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CSetup setup;
};

TEST_F(VisSaveSection, RoundTripKeepsTheSwitchesAndSavingRewritesTheFile)
{
    {
        CVisualizationMgr out(setup);
        out.farView = 1;
        out.nearSwitch3 = 0;
        out.dominationSwitch = 0;
        out.showRivers = 0;
        out.reducedScene = 1;
        out.showWeather = 0;
        out.switch57 = 1; // in the file only
        Save(out);
    }
    const std::string file = TestSupport::ReadFile(folder.Path() + "/VisFlags.DAT");
    ASSERT_EQ(file.size(), 28u) << "the save wrote the flags file";
    EXPECT_EQ(file[23], 0) << "showWeather";

    CVisualizationMgr in(setup);
    in.UpdateVisCriteria(1.0f);
    ASSERT_EQ(in.CriteriaResult(0), 1);
    CSaveStream stream;
    ASSERT_EQ(stream.OpenRead("V.DAT"), 0);
    ASSERT_EQ(LoadVisSection(stream, in), 0);
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(in.farView, 1);
    EXPECT_EQ(in.nearSwitch3, 0) << "kept by the section only";
    EXPECT_EQ(in.dominationSwitch, 0);
    EXPECT_EQ(in.showRivers, 0);
    EXPECT_EQ(in.reducedScene, 1);
    EXPECT_EQ(in.showWeather, 0);
    EXPECT_EQ(in.switch57, 1) << "read from the file first";
    EXPECT_EQ(in.CriteriaResult(0), 0) << "the results are cleared";
}

// A section cut short, or one holding a byte that is no switch, is refused: the stream's error is
// set, and neither the file nor the section changes the manager.
TEST_F(VisSaveSection, AShortOrDamagedSectionChangesNothing)
{
    {
        CVisualizationMgr out(setup);
        out.showBridgeIcons = 0;
        out.switch46 = 0;
        Save(out);
    }
    const std::string whole = TestSupport::ReadFile(SavedPath());
    const size_t section = whole.size() - 4 - kVisSectionBytes - 4;
    struct TCase
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the switches", whole.substr(0, section + 4 + 10)},
        {"cut in the closing marker", whole.substr(0, whole.size() - 2)},
        {"a byte of 2", whole.substr(0, section + 4 + 3) + '\2' + whole.substr(section + 4 + 4)},
    };
    for (const TCase& c : cases)
    {
        folder.Write("SAVED_GAMES/V.DAT", c.bytes);
        CVisualizationMgr in(setup);
        in.UpdateVisCriteria(1.0f);
        CSaveStream stream;
        ASSERT_EQ(stream.OpenRead("V.DAT"), 0) << c.what;
        EXPECT_EQ(LoadVisSection(stream, in), 1) << c.what;
        EXPECT_TRUE(stream.Failed()) << c.what;
        EXPECT_EQ(in.showBridgeIcons, 1) << c.what;
        EXPECT_EQ(in.switch46, 1) << c.what << ": the file was not read either";
        EXPECT_EQ(in.CriteriaResult(0), 1) << c.what;
    }
}
} // namespace

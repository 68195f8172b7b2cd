// Runs the developer viewer's screen view on every interface screen file of the game's data
// (the minimap's aside, which only a battle can place) at two window sizes, one run a size that
// shows the screens in turn, and checks that each loads and places without an error and leaves a
// picture of several colours at the asked size.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The screen names of the data's ITF_<name>.DTB files, but the minimap's.
std::vector<std::string> ScreenNames()
{
    std::vector<std::string> names;
    const std::filesystem::path folder = std::filesystem::path(TestSupport::SourceDir()) / "Data/DATA/INTERFACE";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string file = entry.path().filename().string();
        if (file.rfind("ITF_", 0) != 0 || entry.path().extension() != ".DTB")
            continue;
        const std::string name = file.substr(4, file.size() - 8);
        if (name != "MINIMAP")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A line that reports a failure, in any letter case.
bool HasErrorLine(const std::string& text)
{
    std::string lower(text.size(), ' ');
    std::transform(text.begin(), text.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("error") != std::string::npos || lower.find("fail") != std::string::npos;
}

// The number of distinct colours of a picture.
size_t DistinctColours(const TestSupport::TScreenshot& shot)
{
    std::set<uint32_t> colours;
    for (uint32_t argb : shot.argb)
        colours.insert(argb & 0xFFFFFFu);
    return colours.size();
}

TEST(ScreenFilesRun, EveryScreenLoadsAndShowsAtTwoWindowSizes)
{
    const std::vector<std::string> names = ScreenNames();
    ASSERT_GE(names.size(), 29u) << "the screen files of the data";
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : ",") + name;
    TestSupport::CTempFolder folder;
    const std::pair<int32_t, int32_t> sizes[] = {{1280, 720}, {1920, 1080}};

    // One run a size: the view shows each screen for three frames, and the script pictures the
    // last frame of each.
    TestSupport::TProgramRun runs[2];
    std::vector<std::thread> sizeRuns;
    for (size_t s = 0; s < 2; ++s)
    {
        const std::string width = std::to_string(sizes[s].first);
        std::string script;
        for (size_t k = 0; k < names.size(); ++k)
            script += std::to_string((k + 1) * 3) + " shot " + folder.Path() + "/" + names[k] + "_" + width + ".png\n";
        const std::string scriptPath = folder.Write("Shots_" + width + ".txt", script);
        const std::string arguments = "--view screen --screen " + list + " --window-size " + width + "x" +
                                      std::to_string(sizes[s].second) + " --headless --quit-after-frames " +
                                      std::to_string(names.size() * 3) + " --input-script '" + scriptPath + "'";
        sizeRuns.emplace_back(
            [&runs, s, arguments]
            { runs[s] = TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), arguments); });
    }
    for (std::thread& run : sizeRuns)
        run.join();

    for (size_t s = 0; s < 2; ++s)
    {
        const auto [width, height] = sizes[s];
        const TestSupport::TProgramRun& run = runs[s];
        SCOPED_TRACE("at " + std::to_string(width) + "x" + std::to_string(height));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_FALSE(HasErrorLine(run.err)) << run.err;
        EXPECT_FALSE(HasErrorLine(run.out)) << run.out;
        for (const std::string& name : names)
        {
            SCOPED_TRACE(name);
            EXPECT_NE(run.out.find("screen " + name + " shown\n"), std::string::npos) << run.out;
            TestSupport::TScreenshot shot;
            ASSERT_TRUE(
                TestSupport::ReadScreenshot(folder.Path() + "/" + name + "_" + std::to_string(width) + ".png", shot));
            EXPECT_EQ(shot.width, static_cast<uint32_t>(width));
            EXPECT_EQ(shot.height, static_cast<uint32_t>(height));
            EXPECT_GE(DistinctColours(shot), 4u) << "the screen drew (almost) nothing";
        }
    }
}
} // namespace

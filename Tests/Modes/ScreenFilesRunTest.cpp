// Runs the developer viewer's screen view on every interface screen file of the game's data
// (the minimap's aside, which only a battle can place) at two window sizes, and checks that each
// loads and places without an error and leaves a picture of several colours at the asked size.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
struct TScreenRun
{
    std::string screen;
    int32_t width = 0;
    int32_t height = 0;
    std::string png;
    TestSupport::TProgramRun run;
};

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
    TestSupport::CTempFolder folder;
    std::vector<TScreenRun> runs;
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}})
        for (const std::string& name : names)
            runs.push_back(
                {name, width, height, folder.Path() + "/" + name + "_" + std::to_string(width) + ".png", {}});

    // The runs are independent programs: a few at a time keep the test short.
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i)
        workers.emplace_back(
            [&]
            {
                for (size_t k = next++; k < runs.size(); k = next++)
                {
                    TScreenRun& r = runs[k];
                    r.run = TestSupport::RunInstalledProgram(
                        "velmarra-devview", TestSupport::RunDir(),
                        "--view screen --screen " + r.screen + " --window-size " + std::to_string(r.width) + "x" +
                            std::to_string(r.height) + " --headless --quit-after-frames 3 --screenshot '" + r.png +
                            "'");
                }
            });
    for (std::thread& worker : workers)
        worker.join();

    for (const TScreenRun& r : runs)
    {
        SCOPED_TRACE(r.screen + " at " + std::to_string(r.width) + "x" + std::to_string(r.height));
        EXPECT_EQ(r.run.exitCode, 0) << r.run.err;
        EXPECT_NE(r.run.out.find("screen " + r.screen + " shown"), std::string::npos) << r.run.out;
        EXPECT_FALSE(HasErrorLine(r.run.err)) << r.run.err;
        EXPECT_FALSE(HasErrorLine(r.run.out)) << r.run.out;
        TestSupport::TScreenshot shot;
        ASSERT_TRUE(TestSupport::ReadScreenshot(r.png, shot));
        EXPECT_EQ(shot.width, static_cast<uint32_t>(r.width));
        EXPECT_EQ(shot.height, static_cast<uint32_t>(r.height));
        EXPECT_GE(DistinctColours(shot), 4u) << "the screen drew (almost) nothing";
    }
}
} // namespace

// What the whole-program tests of the viewer's world views share: the run of a view that ends
// in a screenshot, the pixel test of the snowy stand-in map they stand on, and the reading of the
// screen places a view prints on its last frame (one place a line, its kind the first word).
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

namespace WorldViewSupport
{
// Runs the viewer from the run folder with `arguments` and a screenshot into `png`, expects a
// clean end and reads the picture into `shot`.
inline TestSupport::TProgramRun RunViewForShot(const std::string& arguments, const std::string& png,
                                               TestSupport::TScreenshot& shot)
{
    TestSupport::TProgramRun run = TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(),
                                                                    arguments + " --screenshot '" + png + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(TestSupport::ReadScreenshot(png, shot)) << png;
    return run;
}

inline int Channel(uint32_t rgb, int shift)
{
    return static_cast<int>(rgb >> shift & 0xFF);
}

// Not the snowy ground (a very light, slightly blue grey).
inline bool NotSnow(uint32_t rgb)
{
    return std::min({Channel(rgb, 16), Channel(rgb, 8), Channel(rgb, 0)}) < 0xC8;
}

// Hands every printed line to `take` with its kind and the words after it.
inline void ReadPrintedPlaces(const std::string& out,
                              const std::function<void(const std::string& kind, std::istringstream& words)>& take)
{
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        take(kind, words);
    }
}
} // namespace WorldViewSupport

// What the whole-program tests of the viewer's world views share: the run of a view that ends
// in a screenshot, the luminance of the ground in it, the pixel test of the snowy stand-in map they stand on, and the
// reading of the screen places a view prints on its last frame (one place a line, its kind the first word).
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

inline double Luminance(uint32_t rgb)
{
    return 0.3 * (rgb >> 16 & 0xFF) + 0.59 * (rgb >> 8 & 0xFF) + 0.11 * (rgb & 0xFF);
}

// The mean luminance over the picture's lower half, where the ground lies, and its spread.
struct TLuminance
{
    double mean = 0.0;
    double spread = 0.0;
};
inline TLuminance LowerHalfLuminance(const TestSupport::TScreenshot& shot)
{
    double sum = 0.0, squares = 0.0;
    int64_t count = 0;
    for (uint32_t y = shot.height / 2; y < shot.height; ++y)
        for (uint32_t x = 0; x < shot.width; ++x)
        {
            const double l = Luminance(shot.Rgb(static_cast<int32_t>(x), static_cast<int32_t>(y)));
            sum += l;
            squares += l * l;
            ++count;
        }
    TLuminance result;
    if (count == 0)
        return result;
    result.mean = sum / static_cast<double>(count);
    result.spread = std::sqrt(std::max(0.0, squares / static_cast<double>(count) - result.mean * result.mean));
    return result;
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

// Runs the developer viewer's air view headless and looks for the planes in its picture: each of
// the wedge's 36 planes stands on the screen where the view says its slot is, with a plane's paint
// about that pixel, while the snow half way between neighbouring slots shows none; the other group
// flies its figure eight elsewhere.
#include "TestSupport.h"
#include "WorldViewSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TestSupport::TScreenshot;
using WorldViewSupport::Channel;
using WorldViewSupport::Luminance;

// One plane the view printed: its group, type and pixel (-1 off the screen).
struct TPlanePlace
{
    std::string group, type;
    int32_t x = -1, y = -1;
};

std::vector<TPlanePlace> ReadPlanes(const std::string& out)
{
    std::vector<TPlanePlace> planes;
    WorldViewSupport::ReadPrintedPlaces(out,
                                        [&planes](const std::string& kind, std::istringstream& words)
                                        {
                                            if (kind != "plane")
                                                return;
                                            TPlanePlace plane;
                                            std::string word, screen;
                                            int index = 0;
                                            float x = 0, y = 0, z = 0;
                                            words >> plane.group >> index >> plane.type >> word >> x >> y >> z >>
                                                screen;
                                            if (!(words >> plane.x >> plane.y))
                                                plane.x = plane.y = -1;
                                            planes.push_back(plane);
                                        });
    return planes;
}

// A plane's olive or field-grey paint, lit or shaded: darker than the snow and not blue-white.
bool PlanePaint(uint32_t rgb)
{
    return Luminance(rgb) < 140.0 && Channel(rgb, 0) + 8 < Channel(rgb, 16) + Channel(rgb, 8) / 4;
}

TEST(AirViewProgram, PlanesShowAtTheProjectedWedgeSlots)
{
    if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
        GTEST_SKIP() << "no DATA.PACK in the run folder";
    TestSupport::CTempFolder out;
    TScreenshot shot;
    const TestSupport::TProgramRun run =
        WorldViewSupport::RunViewForShot("--view air --headless --quit-after-frames 60", out.Path() + "/air.png", shot);
    const std::vector<TPlanePlace> planes = ReadPlanes(run.out);
    std::vector<TPlanePlace> wedge;
    int32_t eight = 0;
    for (const TPlanePlace& plane : planes)
        if (plane.group == "wedge")
            wedge.push_back(plane);
        else
            eight += plane.group == "eight";
    ASSERT_EQ(wedge.size(), 36u) << run.out;
    EXPECT_EQ(eight, 30);
    int32_t found = 0, between = 0;
    for (size_t i = 0; i < wedge.size(); ++i)
    {
        const TPlanePlace& plane = wedge[i];
        ASSERT_GE(plane.x, 0) << "slot " << i << " is off the screen";
        if (shot.Count(plane.x - 3, plane.y - 3, 7, 7, PlanePaint) >= 15)
            ++found;
        // Half way to the slot behind is open sky over the snow (slots stand 250 units apart).
        if (i + 1 < wedge.size())
        {
            const TPlanePlace& next = wedge[i + 1];
            const int32_t mx = (plane.x + next.x) / 2, my = (plane.y + next.y) / 2;
            if (shot.Count(mx - 1, my - 1, 3, 3, PlanePaint) == 9)
                ++between;
        }
    }
    EXPECT_GE(found, 34) << "a plane at (almost) every slot of the wedge";
    EXPECT_LE(between, 4) << "the planes are at their slots, not everywhere";
}
} // namespace

// Runs the real game program into the first battle at a manual speed with the weather off (so
// nothing veils the ground), on Tests/Fixtures/Input/MinefieldIcon.txt, with the camera 2000 m over
// the Allied mine belt by the Morvelle's seventh bridge (the shipped map's mine fields and bunkers
// all made from their entity scripts), and reads the pictures back:
// - far up, where the belt is no longer drawn, the belt's crater icon stands alone over the belt's
//   place, opaque; the header's minefields box hides it and shows it again as it was;
// - close to the camera the box takes the belt and its icon off the ground, and the icon is faint:
//   its strongest mark, with the belt's beneath it, stays well below its mark far up, as its look
//   shades it by the camera's distance, yet stands out of the belt's.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace
{
// The belt by the Morvelle's seventh bridge and the camera 2000 m over it, looking 60 degrees down.
constexpr float kBeltX = 101172.0f, kBeltY = 216100.0f, kBeltGround = 114.0f, kCameraHeight = 2000.0f;

// A rectangle of the screen.
struct TRect
{
    int32_t x, y, w, h;
};
// The icon close to the camera and far up, with a margin; a stretch of the belt below the icon.
constexpr TRect kNearIcon{610, 295, 60, 50};
constexpr TRect kFarIcon{610, 312, 60, 60};
constexpr TRect kBeltBelow{540, 420, 200, 80};

// Where two pictures differ within `rect`: how many pixels by more than `step` in any colour, their
// bounding box and the largest difference.
struct TChange
{
    int32_t count = 0, x0 = 0, y0 = 0, x1 = -1, y1 = -1, largest = 0;
    int32_t Width() const { return x1 - x0 + 1; }
    int32_t Height() const { return y1 - y0 + 1; }
};

TChange ChangeBetween(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b, const TRect& rect, int step)
{
    TChange change;
    change.x0 = rect.x + rect.w;
    change.y0 = rect.y + rect.h;
    for (int32_t y = rect.y; y < rect.y + rect.h; ++y)
        for (int32_t x = rect.x; x < rect.x + rect.w; ++x)
        {
            const uint32_t p = a.Rgb(x, y), q = b.Rgb(x, y);
            int32_t most = 0;
            for (const int shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int32_t>(p >> shift & 0xFFu) -
                                               static_cast<int32_t>(q >> shift & 0xFFu)));
            change.largest = std::max(change.largest, most);
            if (most <= step)
                continue;
            ++change.count;
            change.x0 = std::min(change.x0, x);
            change.y0 = std::min(change.y0, y);
            change.x1 = std::max(change.x1, x);
            change.y1 = std::max(change.y1, y);
        }
    return change;
}

class MinefieldIconRun : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<TestSupport::CTempFolder>();
        TestSupport::LinkRunFolderData(s_folder->Path());
        std::filesystem::create_directories(s_folder->Path() + "/OUTPUT/");
        std::string setup = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
        ASSERT_TRUE(TestSupport::ReplaceFirst(setup, ".TIME_ZOOM_MODE                 AUTO",
                                              ".TIME_ZOOM_MODE                 MANUAL"));
        ASSERT_TRUE(TestSupport::ReplaceFirst(setup, ".USE_WEATHER                    YES",
                                              ".USE_WEATHER                    NO"));
        s_folder->Write("DATA/SETUP/SetupDev.DTB", setup);
        const std::string input = TestSupport::SourceDir() + "/Tests/Fixtures/Input/MinefieldIcon.txt";
        s_run = TestSupport::RunInstalledProgram(
            "velmarra", s_folder->Path(),
            "--headless --start-mode MODE_GAME --camera-start " +
                TestSupport::CameraStartOver(kBeltX, kBeltY, kBeltGround, kCameraHeight) +
                " --quit-after-frames 200 --input-script '" + input + "'");
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override { ASSERT_EQ(s_run.exitCode, 0) << s_run.err; }
    static TestSupport::TScreenshot Shot(const char* name)
    {
        TestSupport::TScreenshot shot;
        EXPECT_TRUE(TestSupport::ReadScreenshot(s_folder->Path() + "/OUTPUT/" + name, shot)) << name;
        return shot;
    }

    static std::unique_ptr<TestSupport::CTempFolder> s_folder;
    static TestSupport::TProgramRun s_run;
};
std::unique_ptr<TestSupport::CTempFolder> MinefieldIconRun::s_folder;
TestSupport::TProgramRun MinefieldIconRun::s_run;

TEST_F(MinefieldIconRun, TheBeltsIconStandsOverItFaintCloseAndOpaqueFarAndTheHeadersBoxSwitchesIt)
{
    // The shipped map's mine fields and bunkers all found their entity scripts: the battle started
    // with no object left without its entity.
    EXPECT_EQ(s_run.err.find("has no entity"), std::string::npos) << s_run.err;
    // Far up the box takes away a small picture where the camera looks at the belt, and puts it
    // back as it was.
    const TestSupport::TScreenshot far = Shot("Mines_Far.png");
    const TestSupport::TScreenshot farHidden = Shot("Mines_FarHidden.png");
    const TestSupport::TScreenshot farShown = Shot("Mines_FarShown.png");
    ASSERT_EQ(far.width, 1280u);
    ASSERT_EQ(farShown.width, 1280u);
    const TChange icon = ChangeBetween(far, farHidden, kFarIcon, 40);
    EXPECT_GT(icon.count, 40) << "the icon far up";
    EXPECT_GE(icon.Width(), 12);
    EXPECT_LE(icon.Width(), 40);
    EXPECT_GE(icon.Height(), 12);
    EXPECT_LE(icon.Height(), 40);
    EXPECT_NEAR((icon.x0 + icon.x1) / 2, 640, 8) << "over the belt, in the middle of the picture";
    EXPECT_EQ(ChangeBetween(far, farShown, kFarIcon, 12).count, 0) << "the box shows it again";

    // Close to the camera the box takes the belt and the icon away; the icon's strongest mark,
    // the belt's under it included, is a good deal fainter than far up, yet stronger than the
    // belt's alone.
    const TestSupport::TScreenshot near = Shot("Mines_Near.png");
    const TestSupport::TScreenshot nearHidden = Shot("Mines_NearHidden.png");
    ASSERT_EQ(nearHidden.width, 1280u);
    const TChange belt = ChangeBetween(near, nearHidden, kBeltBelow, 12);
    EXPECT_GT(belt.count, kBeltBelow.w * kBeltBelow.h / 4) << "the belt goes (its pattern of rings)";
    const TChange faint = ChangeBetween(near, nearHidden, kNearIcon, 12);
    EXPECT_LT(faint.largest * 4, icon.largest * 3)
        << "close, the icon is shaded down: " << faint.largest << " against " << icon.largest << " far up";
    EXPECT_GT(faint.largest, belt.largest + 20) << "but it stands out of the belt";
}
} // namespace

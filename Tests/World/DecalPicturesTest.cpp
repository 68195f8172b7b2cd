// The ground-mark pictures the build generates read back from the run folder's DATA.PACK
// through the DDS reader as pictures with alpha: clear at the corners, solid where each mark
// has its ring or body.
#include "../Graphics/GraphicsFixture.h"
#include "Base/DataFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(DecalPictures, TheGeneratedMarksAreDdsPicturesWithAlpha)
{
    GraphicsTest::CRunFolderPack pack;
    if (!pack.IsOpen())
        GTEST_SKIP() << "no DATA.PACK in the run folder";
    struct TCase
    {
        const char* file;
        float solidAt; // a distance from the middle, in half-sides, where the mark is opaque
    };
    const TCase cases[] = {
        {"SelectTroop.dds", 0.86f}, {"Zone.dds", 0.0f}, {"TargetBombing.dds", 0.86f}, {"MinefieldBelt.dds", 0.92f}};
    for (const TCase& c : cases)
    {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(LoadDataFile(("DATA/GRAPHICS/DECALS/" + std::string(c.file)).c_str(), bytes)) << c.file;
        TDdsImage image;
        std::string error;
        ASSERT_TRUE(DecodeDds(bytes.data(), bytes.size(), image, &error)) << c.file << ": " << error;
        EXPECT_EQ(image.format, Platform::ETextureFormat::A8R8G8B8) << c.file;
        EXPECT_GT(image.levels.size(), 1u) << c.file;
        std::vector<uint32_t> argb;
        ASSERT_TRUE(DdsLevelToArgb(image, 0, argb)) << c.file;
        const uint32_t side = image.width, half = side / 2;
        EXPECT_EQ(argb[0] >> 24, 0u) << c.file;
        const auto x = static_cast<uint32_t>(static_cast<float>(half) * (1.0f + c.solidAt));
        EXPECT_EQ(argb[size_t{half} * side + x] >> 24, 255u) << c.file;
    }
}

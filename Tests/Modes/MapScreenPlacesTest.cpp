// The map view's choice of screen places: a place must stand well inside the picture, and a
// ridge between it and the eye hides it.
#include "MapScreenPlaces.h"

#include "Graphics/World/TerrainHeights.h"

#include <gtest/gtest.h>

namespace
{
// Flat ground at 100 m with a ridge `ridgeHeight` high between x = 4000 and x = 4400.
class CRidge final : public CTerrainHeights
{
public:
    explicit CRidge(float ridgeHeight) : m_ridge(ridgeHeight) {}
    TRectF Rect() const override { return {0.0f, 0.0f, 10000.0f, 10000.0f}; }
    int32_t Columns() const override { return 1; }
    int32_t Rows() const override { return 1; }
    float GroundHeightAt(float x, float) const override { return x >= 4000.0f && x <= 4400.0f ? m_ridge : 100.0f; }
    float LowestHeightAround(float x, float y, int32_t) const override { return GroundHeightAt(x, y); }
    float TileSampleHeight(int32_t, int32_t, int32_t, int32_t) const override { return 100.0f; }

private:
    float m_ridge;
};
} // namespace

TEST(MapScreenPlaces, APlaceBehindARidgeIsOutOfSight)
{
    // The eye 1000 m up at x = 0 looks at ground at x = 8000: its line passes the ridge at about
    // 560 m (x = 4000 to 4400, from 1000 down toward 100).
    const TVec3 eye{0.0f, 5000.0f, 1000.0f};
    const TVec3 point{8000.0f, 5000.0f, 100.0f};
    const struct
    {
        float ridge;
        bool inSight;
    } kCases[] = {{100.0f, true}, {450.0f, true}, {700.0f, false}, {2000.0f, false}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.ridge);
        EXPECT_EQ(MapScreenPlaces::InSight(point, eye, CRidge(c.ridge)), c.inSight);
    }
    // The ground the point stands on does not hide it, nor does a point beneath the eye.
    EXPECT_TRUE(
        MapScreenPlaces::InSight(TVec3{4200.0f, 5000.0f, 2000.0f}, TVec3{4300.0f, 5000.0f, 2600.0f}, CRidge(2000.0f)));
    EXPECT_TRUE(MapScreenPlaces::InSight(TVec3{0.0f, 5000.0f, 100.0f}, eye, CRidge(2000.0f)));
}

TEST(MapScreenPlaces, APlaceMustStandWellInsideThePicture)
{
    const struct
    {
        float x, y;
        bool inside;
    } kCases[] = {
        {640.0f, 360.0f, true},   {128.0f, 72.0f, true},  {1152.0f, 648.0f, true}, {127.0f, 360.0f, false},
        {1153.0f, 360.0f, false}, {640.0f, 71.0f, false}, {640.0f, 649.0f, false}, {-5.0f, -5.0f, false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(MapScreenPlaces::WellInside(c.x, c.y, 1280.0f, 720.0f), c.inside) << c.x << " " << c.y;
}

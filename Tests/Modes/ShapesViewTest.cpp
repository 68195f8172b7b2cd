// Runs the developer viewer's shapes view headless and looks at its screenshot: every kind of
// 2D visual and the text samples stand where the view's layout puts them.
#include "ShapesView.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace
{
using namespace ShapesColours;
using TestSupport::TScreenshot;

constexpr int32_t kWidth = 1280, kHeight = 720;

uint32_t Channel(uint32_t rgb, int shift)
{
    return (rgb >> shift) & 0xFFu;
}

// True when every channel lies within `tolerance` of the colour's.
bool Near(uint32_t rgb, uint32_t colour, uint32_t tolerance = 3)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(Channel(rgb, shift)) - static_cast<int>(Channel(colour, shift))) >
            static_cast<int>(tolerance))
            return false;
    return true;
}

// `top` drawn with its alpha over `under`.
uint32_t Blend(uint32_t top, uint32_t under)
{
    const uint32_t a = top >> 24;
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= ((Channel(top, shift) * a + Channel(under, shift) * (255 - a) + 127) / 255) << shift;
    return out;
}

// The light letters of the texts: every channel above 0xA0.
bool Glyph(uint32_t rgb)
{
    return std::min({Channel(rgb, 0), Channel(rgb, 8), Channel(rgb, 16)}) > 0xA0;
}

class ShapesViewScreenshot : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        TestSupport::CTempFolder out;
        const std::string png = out.Path() + "/shapes.png";
        const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
            "velmarra-devview", TestSupport::RunDir(),
            "--view shapes --headless --quit-after-frames 30 --screenshot '" + png + "'");
        s_exitCode = run.exitCode;
        s_err = run.err;
        s_read = TestSupport::ReadScreenshot(png, s_shot);
    }

    void SetUp() override
    {
        ASSERT_EQ(s_exitCode, 0) << s_err;
        ASSERT_TRUE(s_read);
        ASSERT_EQ(s_shot.width, static_cast<uint32_t>(kWidth));
        ASSERT_EQ(s_shot.height, static_cast<uint32_t>(kHeight));
    }

    int32_t Count(const TScreenRect& r, const std::function<bool(uint32_t)>& test) const
    {
        return s_shot.Count(r.x, r.y, r.w, r.h, test);
    }
    int32_t CountNear(const TScreenRect& r, uint32_t colour, uint32_t tolerance = 3) const
    {
        return Count(r, [&](uint32_t p) { return Near(p, colour, tolerance); });
    }
    // Pixels that are not the panel's own colour.
    int32_t CountDrawn(const TScreenRect& r) const
    {
        return Count(r, [](uint32_t p) { return !Near(p, kPanel, 2); });
    }
    uint32_t At(int32_t x, int32_t y) const { return s_shot.Rgb(x, y); }

    const TShapesLayout m_layout = MakeShapesLayout(kWidth, kHeight);

    static inline TScreenshot s_shot;
    static inline int s_exitCode = -1;
    static inline std::string s_err;
    static inline bool s_read = false;
};

TEST_F(ShapesViewScreenshot, PanelsStandOnTheBackgroundWithTheirTitles)
{
    std::vector<TShapesPanel> panels(m_layout.panels.begin(), m_layout.panels.end());
    panels.push_back(m_layout.fonts);
    for (size_t i = 0; i < panels.size(); ++i)
    {
        SCOPED_TRACE(i);
        const TShapesPanel& p = panels[i];
        // The gutter right of the panel and the strip under it are bare background.
        EXPECT_EQ(CountNear({p.frame.x + p.frame.w + 1, p.frame.y, 6, p.frame.h}, kBackground, 0), 6 * p.frame.h);
        EXPECT_EQ(CountNear({p.frame.x, p.frame.y + p.frame.h + 1, p.frame.w, 6}, kBackground, 0), p.frame.w * 6);
        EXPECT_EQ(At(p.frame.x, p.frame.y + p.frame.h / 2), kPanelEdge & 0xFFFFFFu);
        EXPECT_GT(Count(p.title, Glyph), 150);
    }
    EXPECT_GT(Count(m_layout.header, Glyph), 200);
}

TEST_F(ShapesViewScreenshot, TexturedQuadsShowTheirPictures)
{
    for (const TScreenRect& r : m_layout.widgets)
        EXPECT_GT(CountDrawn(r), r.w * r.h / 3) << r.x << "," << r.y;
    for (const TScreenRect& r : m_layout.cursorCells)
        EXPECT_GT(CountDrawn(r), 60) << r.x << "," << r.y;
    // Point filtering keeps the picture's few colours; linear filtering blends between them.
    auto colours = [&](const TScreenRect& r)
    {
        std::set<uint32_t> seen;
        Count(r, [&](uint32_t p) { return seen.insert(p).second; });
        return seen.size();
    };
    EXPECT_GT(colours(m_layout.scaled[2]), 2 * colours(m_layout.scaled[1]));
    // The half picture fills its narrower place.
    EXPECT_GT(CountDrawn(m_layout.scaled[3]), m_layout.scaled[3].w * m_layout.scaled[3].h / 2);
    // The reddish tint takes green away from the picture.
    auto green = [&](const TScreenRect& r)
    {
        int64_t sum = 0;
        Count(r, [&](uint32_t p) { return sum += Channel(p, 8), false; });
        return sum;
    };
    EXPECT_LT(green(m_layout.tinted[1]) * 10, green(m_layout.tinted[0]) * 8);
}

TEST_F(ShapesViewScreenshot, UntexturedQuadsHaveTheirColoursAndBlendByAlpha)
{
    for (size_t i = 0; i < m_layout.swatches.size(); ++i)
    {
        const TScreenRect& r = m_layout.swatches[i];
        EXPECT_EQ(CountNear(r, kSwatches[i], 0), r.w * r.h) << i;
        EXPECT_TRUE(Near(At(r.x - 2, r.y + r.h / 2), kPanel, 0)) << i;
    }
    for (size_t i = 0; i < m_layout.alphaQuads.size(); ++i)
    {
        SCOPED_TRACE(i);
        const TScreenRect& q = m_layout.alphaQuads[i];
        const uint32_t red = kAlphaRed | kAlphas[i] << 24;
        const int32_t x = q.x + q.w / 2;
        EXPECT_TRUE(Near(At(x, m_layout.lightBar.y + 10), Blend(red, kLightBar)))
            << std::hex << At(x, m_layout.lightBar.y + 10);
        EXPECT_TRUE(Near(At(x, m_layout.darkBar.y + 10), Blend(red, kDarkBar)))
            << std::hex << At(x, m_layout.darkBar.y + 10);
        EXPECT_TRUE(Near(At(x, q.y + 4), Blend(red, kPanel))) << std::hex << At(x, q.y + 4);
    }
}

TEST_F(ShapesViewScreenshot, LinesCoverTheirPlacesOnlyAsThinStrokes)
{
    // The wave passes every column of its box, a stroke of a few pixels in each.
    const TScreenRect& s = m_layout.strip;
    int32_t columns = 0;
    for (int32_t x = s.x + 1; x < s.x + s.w - 1; ++x)
    {
        const int32_t n = CountNear({x, s.y, 1, s.h}, kStrip, 24);
        columns += n >= 1 && n <= 8;
    }
    EXPECT_GE(columns, s.w * 95 / 100);
    // The rays cross a ring around their centre sixteen times.
    const TPointI c = m_layout.burstCentre;
    const int32_t r = m_layout.burstRadius;
    EXPECT_GT(CountNear({c.x - r, c.y - r, 2 * r + 1, 2 * r + 1}, kRays, 24), 16 * 30);
    EXPECT_LT(CountNear({c.x - r, c.y - r, 2 * r + 1, 2 * r + 1}, kRays, 24), 16 * 60);
    EXPECT_TRUE(Near(At(c.x, c.y), kPanel, 0));
    // The outer box's top edge is drawn whole; between the nested boxes lies the panel.
    const TScreenRect& b = m_layout.box;
    EXPECT_GE(CountNear({b.x, b.y, b.w, 1}, kBox, 8), b.w - 1);
    EXPECT_EQ(CountNear({b.x + 2, b.y + 2, b.w - 4, 4}, kPanel, 0), (b.w - 4) * 4);
}

TEST_F(ShapesViewScreenshot, TriangleFansAndListsFillTheirShapes)
{
    // Left of the fan's centre (the mouse cursor stands in the screen's middle).
    const TPointI f = m_layout.fanCentre;
    EXPECT_EQ(CountNear({f.x - 44, f.y - 8, 20, 16}, kFan, 0), 20 * 16);
    const TPointI c = m_layout.circleCentre;
    EXPECT_EQ(CountNear({c.x - 30, c.y - 30, 60, 60}, kCircle, 0), 60 * 60);
    // Just outside the circle's rim, at its corners, the panel shows.
    const int32_t corner = m_layout.circleRadius * 3 / 4 + 2;
    EXPECT_TRUE(Near(At(c.x + corner, c.y + corner), kPanel, 0));
    for (size_t i = 0; i < m_layout.triCells.size(); ++i)
    {
        const TScreenRect& r = m_layout.triCells[i];
        const bool up = i % 2 == 0;
        // The centroid has the triangle's colour; the cell's corner off the triangle is bare.
        EXPECT_TRUE(Near(At(r.x + r.w / 2, up ? r.y + r.h * 2 / 3 : r.y + r.h / 3), kTris[i], 0)) << i;
        EXPECT_TRUE(Near(At(r.x + 1, up ? r.y + 1 : r.y + r.h - 2), kPanel, 0)) << i;
    }
}

TEST_F(ShapesViewScreenshot, ClipGroupCutsItsVisualsAtItsRectangle)
{
    const TScreenRect& clip = m_layout.clip;
    const TPointI d = m_layout.discCentre;
    const int32_t right = clip.x + clip.w;
    // Inside the rectangle the disc is whole; past its right side nothing of it is drawn,
    // though the unclipped outline shows where it would have gone.
    EXPECT_EQ(CountNear({d.x - 30, d.y - 10, 28, 20}, kDisc, 0), 28 * 20);
    EXPECT_EQ(
        CountNear({right + 1, d.y - m_layout.discRadius, m_layout.discRadius + 4, 2 * m_layout.discRadius}, kDisc, 40),
        0);
    EXPECT_GT(
        CountNear({right + 1, d.y - m_layout.discRadius, m_layout.discRadius + 4, 2 * m_layout.discRadius}, kGhost, 8),
        20);
    // The stripes run from left of the rectangle: inside they show, outside they do not.
    EXPECT_GT(CountNear({clip.x, clip.y, 40, clip.h}, kDiscRing, 24), 100);
    EXPECT_EQ(CountNear({clip.x - 40, clip.y - 10, 38, clip.h + 20}, kDiscRing, 40), 0);
    // The amber edge just outside the rectangle.
    EXPECT_GE(CountNear({clip.x - 1, clip.y + 10, 1, clip.h - 20}, kClipEdge, 8), clip.h - 20);
}

TEST_F(ShapesViewScreenshot, EachAnimationShowsTheFrameItsStripMarks)
{
    for (size_t a = 0; a < m_layout.anims.size(); ++a)
    {
        SCOPED_TRACE(a);
        const TAnimPlaces& places = m_layout.anims[a];
        const TScreenRect& big = places.animated;
        // The animation is drawn at twice the size with point filtering: each of its 2 x 2
        // blocks is one pixel of the frame it shows. Find the frame of the strip it matches.
        size_t best = 0;
        int32_t bestMatches = -1;
        for (size_t f = 0; f < places.frames.size(); ++f)
        {
            const TScreenRect& frame = places.frames[f];
            int32_t matches = 0;
            for (int32_t y = 0; y < frame.h; ++y)
                for (int32_t x = 0; x < frame.w; ++x)
                    matches += Near(At(big.x + 2 * x, big.y + 2 * y), At(frame.x + x, frame.y + y), 4);
            if (matches > bestMatches)
                bestMatches = matches, best = f;
        }
        const TScreenRect& shown = places.frames[best];
        EXPECT_GE(bestMatches, shown.w * shown.h * 97 / 100);
        EXPECT_GT(CountDrawn(big), 400);
        // The highlight box stands around that frame and around no other.
        for (size_t f = 0; f < places.frames.size(); ++f)
        {
            const TScreenRect& frame = places.frames[f];
            const int32_t edge = CountNear({frame.x - 3, frame.y - 3, frame.w + 6, 1}, kHighlight, 8);
            if (f == best)
                EXPECT_GE(edge, frame.w + 4) << f;
            else
                EXPECT_EQ(edge, 0) << f;
        }
        EXPECT_GT(Count(places.label, Glyph), 60);
    }
}

TEST_F(ShapesViewScreenshot, TextsWrapInsideTheirBoxAndCentreInTheirs)
{
    // Wrapped lines: bands of rows with letters, parted by rows without, all inside the box.
    const TScreenRect& w = m_layout.wrapBox;
    int32_t lines = 0;
    bool inLine = false;
    for (int32_t y = w.y + 1; y < w.y + w.h - 1; ++y)
    {
        const bool letters = Count({w.x + 1, y, w.w - 2, 1}, Glyph) > 0;
        lines += letters && !inLine;
        inLine = letters;
    }
    EXPECT_GE(lines, 6);
    const TScreenRect& first = m_layout.centreBoxes[0];
    EXPECT_EQ(Count({w.x + w.w, w.y, first.x - w.x - w.w, w.h}, Glyph), 0);

    // The letters of each centred text have their middle at the box's middle.
    for (const TScreenRect& box : m_layout.centreBoxes)
    {
        SCOPED_TRACE(box.y);
        int32_t left = kWidth, right = -1, top = kHeight, bottom = -1;
        for (int32_t y = box.y + 2; y < box.y + box.h - 2; ++y)
            for (int32_t x = box.x + 2; x < box.x + box.w - 2; ++x)
                if (!Near(At(x, y), kPanel, 16))
                {
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, left);
        EXPECT_NEAR((left + right) / 2.0, box.x + (box.w - 1) / 2.0, 3.0);
        EXPECT_NEAR((top + bottom) / 2.0, box.y + (box.h - 1) / 2.0, 4.0);
    }
}

TEST_F(ShapesViewScreenshot, EveryFontSampleHasLettersInItsRowAndNoneBetweenRows)
{
    ASSERT_GE(m_layout.fontRows.size(), 10u);
    const TScreenRect& panel = m_layout.fonts.content;
    for (size_t i = 0; i < m_layout.fontRows.size(); ++i)
    {
        const TFontSampleRow& row = m_layout.fontRows[i];
        SCOPED_TRACE(row.font);
        EXPECT_GT(Count(row.sample, Glyph), 80);
        // The label is drawn in the muted colour: no light letters in its row.
        EXPECT_GT(CountDrawn(row.label), 40);
        EXPECT_EQ(Count(row.label, Glyph), 0);
        // From the sample's bottom to the next label is panel only.
        const int32_t next = i + 1 < m_layout.fontRows.size() ? m_layout.fontRows[i + 1].label.y : panel.y + panel.h;
        const int32_t bottom = row.sample.y + row.sample.h;
        EXPECT_EQ(CountDrawn({panel.x, bottom, panel.w, next - bottom}), 0);
        // Every sample fits the panel's width.
        EXPECT_EQ(CountDrawn({panel.x + panel.w, row.sample.y,
                              m_layout.fonts.frame.x + m_layout.fonts.frame.w - 1 - panel.x - panel.w, row.sample.h}),
                  0);
    }
}
} // namespace

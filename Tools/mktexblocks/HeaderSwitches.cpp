/*
 * Draws two 20 x 20 pictures, off and on, for each display switch and adds them to a block builder
 * that the caller owns. The entry point walks a table of ids; for each look a fresh canvas gets
 * its plate first and its symbol second, because the plate clears the whole canvas. The on/off
 * state travels with the canvas in a small pen, so each shape is written once and only its colours
 * change. Symbols are found by comparing id strings, so an id must be spelled the same in the
 * table and in its branch.
 */
#include "HeaderSwitches.h"

#include "PanelPictures.h"

#include <cmath>
#include <string>

namespace TexBlockGen
{
namespace
{
constexpr float kPi = 3.14159265f;
// Sets the canvas and the plate's frame only. The symbols use plain pixel numbers on a 20 x 20
// grid, so a change here does not scale them.
constexpr float kSide = 20.0f;

constexpr TRgb kSnow{228, 232, 236};
// Both the plate of a switch that is off and the colour that Ink mixes toward; changing it moves
// the two together.
constexpr TRgb kSlate{38, 45, 50};
constexpr TRgb kSteel{150, 160, 166};
constexpr TRgb kSteelDark{74, 82, 88};
constexpr TRgb kLitPlate{66, 82, 60};
constexpr TRgb kBlue{84, 128, 200};
constexpr TRgb kRed{188, 72, 62};
constexpr TRgb kGreen{96, 176, 88};
constexpr TRgb kWater{110, 150, 196};
constexpr TRgb kWood{150, 110, 72};
constexpr TRgb kGold{214, 178, 90};
constexpr TRgb kInk{22, 24, 26};

// One switch's picture being drawn: its symbol's colours follow the state, bright while on and
// sunk toward the plate while off.
struct TSwitchPen
{
    // Held by reference, so the canvas must outlive the pen. Drawing through a const pen still
    // works, since its constness does not reach the canvas.
    CCanvas& c;
    bool on;

    // Every symbol colour goes through here, which is how one drawing serves both states. While
    // on, the colour passes unchanged; alpha is kept as given in both states.
    uint32_t Ink(TRgb colour, int alpha = 255) const
    {
        if (on)
            return Argb(alpha, colour);
        // One third of the colour, two thirds slate, then 14 added: kSnow 228, 232, 236 becomes
        // 115, 121, 126. The 14 keeps dark colours apart from the plate, as kInk ends at 46, 52,
        // 56 against slate's 38, 45, 50. A component of 255 gives at most 132, so nothing needs
        // clamping.
        const TRgb dim{(colour.r + kSlate.r * 2) / 3 + 14, (colour.g + kSlate.g * 2) / 3 + 14,
                       (colour.b + kSlate.b * 2) / 3 + 14};
        return Argb(alpha, dim);
    }
    uint32_t Snow() const { return Ink(kSnow); }
};

void Plate(CCanvas& c, bool on)
{
    // Clear overwrites the whole canvas, so the plate has to come before any symbol. Its colours
    // are chosen directly and not dimmed by the pen.
    c.Clear(Argb(255, on ? kLitPlate : kSlate));
    c.FrameRect(0, 0, kSide, kSide, 1.0f, Argb(255, on ? kSnow : kSteelDark));
}

// x is the left wall and base the ground line, with y growing downward. The roof overhangs each
// wall by one pixel and rises 0.6 of the width: x 11, base 16, w 6, h 8 gives walls from y 8 to 16
// and a roof peak at y 4.4.
void House(const TSwitchPen& p, float x, float base, float w, float h)
{
    p.c.FillRect(x, base - h, x + w, base, p.Snow());
    p.c.Polygon({{x - 1, base - h}, {x + w + 1, base - h}, {x + w / 2, base - h - w * 0.6f}}, p.Ink(kRed));
}

// The crown stops two pixels above base so that the trunk shows below it. It is 0.76 of h wide: at
// cx 13.5 with h 14 it runs from about x 8.2 to 18.8, just inside the plate's frame.
void Tree(const TSwitchPen& p, float cx, float base, float h)
{
    p.c.Polygon({{cx - h * 0.38f, base - 2}, {cx + h * 0.38f, base - 2}, {cx, base - h}}, p.Ink(kGreen));
    p.c.FillRect(cx - 0.8f, base - 2, cx + 0.8f, base, p.Ink(kWood));
}

// The symbol of a switch by its data id.
void Symbol(const TSwitchPen& p, const std::string& id)
{
    // Within a branch later shapes cover earlier ones, so the order of the calls is part of the
    // picture. An id that matches no branch draws nothing and leaves a bare plate, without any
    // error.
    CCanvas& c = p.c;
    if (id == "SHOWDOMINATIONFRONTIER")
    {
        c.Line({4, 4}, {9, 8}, 1.6f, p.Ink(kBlue));
        c.Line({9, 8}, {7, 12}, 1.6f, p.Ink(kBlue));
        c.Line({7, 12}, {12, 16}, 1.6f, p.Ink(kBlue));
        c.Line({8, 4}, {13, 8}, 1.6f, p.Ink(kRed));
        c.Line({13, 8}, {11, 12}, 1.6f, p.Ink(kRed));
        c.Line({11, 12}, {16, 16}, 1.6f, p.Ink(kRed));
    }
    else if (id == "SHOWALLUNITSRADIUS")
    {
        // The upper two centres are 7 apart and the rings have radius 4.2, so neighbouring rings
        // overlap while the dots stay clear of them.
        for (const TPoint at : {TPoint{6.5f, 7}, TPoint{13.5f, 7}, TPoint{10, 13.5f}})
        {
            c.Ring(at.x, at.y, 4.2f, 1.0f, p.Ink(kSteel));
            c.Disc(at.x, at.y, 1.4f, p.Snow());
        }
    }
    else if (id == "SHOWCOMMRADIUS")
    {
        c.Ring(10, 10, 7.5f, 1.2f, p.Snow());
        c.FillRect(9, 6, 10.2f, 14, p.Snow());
        c.Polygon({{10.2f, 6}, {14, 7.5f}, {10.2f, 9}}, p.Ink(kGold));
    }
    else if (id == "SHOWBRIDGES")
    {
        c.FillRect(2, 14, 18, 17, p.Ink(kWater));
        c.FillRect(2, 8, 18, 10, p.Snow());
        // The arch is a snow ellipse with a smaller water ellipse laid over it. Its top, 14 - 4 =
        // 10, meets the underside of the deck.
        c.Ellipse(10, 14, 5, 4, p.Snow());
        c.Ellipse(10, 14.5f, 3.5f, 3, p.Ink(kWater));
    }
    else if (id == "SHOWCITIES")
    {
        House(p, 3, 16, 6, 5);
        House(p, 11, 16, 6, 8);
    }
    else if (id == "SHOWROADS")
    {
        c.Polygon({{7, 3}, {13, 3}, {17, 17}, {3, 17}}, p.Ink(kSteelDark));
        // The lighter road lies inside the darker one, leaving an edge half a pixel wide at the
        // top and one pixel at the bottom.
        c.Polygon({{7.5f, 3}, {12.5f, 3}, {16, 17}, {4, 17}}, p.Ink(kSteel));
        // Dashes start at y 4, 8.5 and 13; the next step, 17.5, ends the loop before the road's
        // lower edge is passed.
        for (float y = 4; y < 17; y += 4.5f)
            c.FillRect(9.4f, y, 10.6f, y + 2.5f, p.Snow());
    }
    else if (id == "SHOWRIVERS")
    {
        // Four joined strokes make one zigzag from x 2 to 18. Even strokes rise from y 12 to 9 and
        // odd ones fall back to 12, so each begins where the last ended.
        for (int i = 0; i < 4; ++i)
        {
            const float x0 = 2 + static_cast<float>(i) * 4;
            c.Line({x0, 12 + (i % 2 ? -3.0f : 0.0f)}, {x0 + 4, 12 + (i % 2 ? 0.0f : -3.0f)}, 2.2f, p.Ink(kWater));
        }
    }
    else if (id == "SHOWMINEFIELDS")
    {
        for (int i = 0; i < 8; ++i)
        {
            const float a = static_cast<float>(i) * kPi / 4;
            c.Line({10, 10}, {10 + std::cos(a) * 7, 10 + std::sin(a) * 7}, 1.2f, p.Snow());
        }
        // Drawn after the spikes to hide where they meet: they reach 7 from the centre, so about
        // 2.5 of each stays visible.
        c.Disc(10, 10, 4.5f, p.Ink(kRed));
    }
    else if (id == "SHOWMOVIES")
    {
        c.FillRect(3, 5, 17, 15, p.Snow());
        for (float x = 4; x < 17; x += 3.2f)
        {
            c.FillRect(x, 6, x + 1.6f, 7.4f, p.Ink(kInk));
            c.FillRect(x, 12.6f, x + 1.6f, 14, p.Ink(kInk));
        }
        c.FillRect(5, 8.4f, 15, 11.6f, p.Ink(kBlue));
    }
    else if (id == "SHOWROUTES")
    {
        c.Line({2, 16}, {18, 6}, 2.6f, p.Ink(kSteel));
        c.FillRect(6, 5, 13, 11, p.Ink(kWood));
        c.FrameRect(6, 5, 13, 11, 1, p.Snow());
        c.Line({6, 5}, {13, 11}, 1, p.Snow());
    }
    else if (id == "SHOWBUNKERS")
    {
        c.Ellipse(10, 15, 8, 7, p.Ink(kSteel));
        c.FillRect(2, 15, 18, 18, p.Ink(kSlate));
        c.FillRect(6, 10, 14, 11.6f, p.Ink(kInk));
    }
    else if (id == "SHOWSCREENMARKERS")
    {
        c.FillRect(15, 3, 17, 17, p.Snow());
        c.Polygon({{13.5f, 10}, {7, 5}, {7, 15}}, p.Ink(kRed));
        c.FillRect(3, 9, 7, 11, p.Ink(kRed));
    }
    else if (id == "SHOWUNITINFOICONS")
    {
        c.Disc(10, 10, 7, p.Ink(kBlue));
        c.Disc(10, 6, 1.3f, p.Snow());
        c.FillRect(9, 8.5f, 11, 15, p.Snow());
    }
    else if (id == "SHOWEXPLORERROUTE")
    {
        const TPoint path[] = {{3, 16}, {6, 12}, {10, 12}, {12, 8}, {16, 5}};
        for (const TPoint at : path)
            c.Disc(at.x, at.y, 1.2f, p.Snow());
        // Centred on the last point of the path, so the two must be moved together.
        c.Ring(16, 5, 2.6f, 1, p.Ink(kGold));
    }
    else if (id == "SHOW_SIMPLE_TERRAIN")
    {
        c.FillRect(3, 3, 17, 17, p.Ink(kGreen));
        c.FillRect(3, 10, 17, 17, p.Ink(kSteel));
        c.FrameRect(3, 3, 17, 17, 1, p.Snow());
    }
    else if (id == "SHOWENTNAMES")
    {
        c.FillRect(2, 6, 18, 14, p.Ink(kInk, 200));
        c.TextCentred(10, 10, "AB", 1.0f, p.Snow());
    }
    else if (id == "SHOWSUPPLYACCESS")
    {
        // Nine cells on a pitch of 5, each 4.5 wide, so half a pixel of plate shows between them.
        // Alpha falls by row from the top: 200, 145, 90.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                c.FillRect(3 + static_cast<float>(x) * 5, 3 + static_cast<float>(y) * 5,
                           7.5f + static_cast<float>(x) * 5, 7.5f + static_cast<float>(y) * 5,
                           p.Ink(kGreen, 90 + 55 * (2 - y)));
        c.TextCentred(10, 10, "S", 1.0f, p.Snow());
    }
    else if (id == "SHOWTACTICMAP")
    {
        c.FrameRect(5, 5, 15, 15, 1.5f, p.Snow());
        for (const TPoint at : {TPoint{5, 5}, TPoint{15, 5}, TPoint{5, 15}, TPoint{15, 15}})
            c.Polygon({{at.x, at.y - 3}, {at.x + 3, at.y}, {at.x, at.y + 3}, {at.x - 3, at.y}}, p.Snow());
    }
    else if (id == "SHOWDOMINATIONMAP")
    {
        // The two fields share the slanting edge from (13, 3) to (7, 17), so no plate shows
        // between them.
        c.Polygon({{3, 3}, {13, 3}, {7, 17}, {3, 17}}, p.Ink(kBlue));
        c.Polygon({{13, 3}, {17, 3}, {17, 17}, {7, 17}}, p.Ink(kRed));
    }
    else if (id == "SOUND")
    {
        c.FillRect(3, 8, 6, 12, p.Snow());
        c.Polygon({{6, 8}, {10, 4}, {10, 16}, {6, 12}}, p.Snow());
        // Each sound wave is an arc of four short chords around (10, 10), with angles from -0.8 to
        // 0.8 radians in steps of 0.4. Each chord ends at the angle where the next begins, which
        // keeps the arc closed.
        for (const float r : {4.0f, 7.0f})
            for (int i = -2; i < 2; ++i)
            {
                const float a0 = static_cast<float>(i) * 0.4f, a1 = a0 + 0.4f;
                c.Line({10 + std::cos(a0) * r, 10 + std::sin(a0) * r}, {10 + std::cos(a1) * r, 10 + std::sin(a1) * r},
                       1.1f, p.Snow());
            }
    }
    else if (id == "SHOWTABLEBORDER")
    {
        c.FrameRect(2, 2, 18, 18, 3, p.Ink(kWood));
        c.FillRect(5, 5, 15, 15, p.Ink(kGreen));
    }
    else if (id == "SHOWMINIMAP")
    {
        c.FillRect(3, 3, 17, 17, p.Ink(kSteelDark));
        c.FrameRect(3, 3, 17, 17, 1, p.Snow());
        c.Polygon({{7, 7}, {13, 7}, {15, 13}, {5, 13}}, p.Ink(kGold));
    }
    else if (id == "USE_WEATHER")
    {
        c.Disc(7, 11, 3.5f, p.Snow());
        c.Disc(11, 8.5f, 4.5f, p.Snow());
        c.Disc(14.5f, 11, 3.2f, p.Snow());
        c.FillRect(7, 11, 14.5f, 14.2f, p.Snow());
    }
    else if (id == "SHOWALLIEDENEMY")
    {
        c.Disc(10, 10, 8, p.Ink(kGreen));
        DrawStar(c, 10, 10.5f, 6.5f, p.Snow());
    }
    else if (id == "SHOWAXISENEMY")
    {
        c.FillRect(3, 8, 17, 12, p.Snow());
        c.FillRect(8, 3, 12, 17, p.Snow());
        // The ink cross is inset by one pixel on every side of the snow cross, which leaves the
        // white outline.
        c.FillRect(4, 9, 16, 11, p.Ink(kInk));
        c.FillRect(9, 4, 11, 16, p.Ink(kInk));
    }
    else if (id == "SHOW3DMODELS")
    {
        c.Polygon({{3, 12}, {17, 12}, {15, 16}, {5, 16}}, p.Ink(kSteel));
        c.FillRect(6, 8, 13, 12, p.Snow());
        c.Line({12, 9.5f}, {18, 8}, 1.4f, p.Snow());
    }
    else if (id == "SHOWSHADOWS")
    {
        c.Ellipse(11, 15, 6.5f, 2.5f, p.Ink(kInk, 230));
        c.Disc(9, 8, 4.5f, p.Snow());
    }
    else if (id == "SHOWFX")
    {
        std::vector<TPoint> burst;
        for (int i = 0; i < 8; ++i)
        {
            const float a = static_cast<float>(i) * kPi / 4;
            const TPoint tip{10 + std::cos(a) * 8, 10 + std::sin(a) * 8};
            const TPoint l{10 + std::cos(a - 0.35f) * 3.5f, 10 + std::sin(a - 0.35f) * 3.5f};
            const TPoint r{10 + std::cos(a + 0.35f) * 3.5f, 10 + std::sin(a + 0.35f) * 3.5f};
            c.Polygon({tip, l, r}, p.Ink(kGold));
        }
        // The rays start 3.5 from the centre, so a disc of radius 3.8 laid over them hides their
        // inner ends.
        c.Disc(10, 10, 3.8f, p.Ink(kRed));
    }
    else if (id == "SHOWFORESTS")
    {
        Tree(p, 6, 17, 11);
        Tree(p, 13.5f, 17, 14);
    }
    else if (id == "SHOWFXWEATHER")
    {
        for (const TPoint at : {TPoint{6, 6}, TPoint{14, 9}, TPoint{8, 14}})
            for (int i = 0; i < 3; ++i)
            {
                // Each stroke passes through the flake's centre, so three strokes 60 degrees apart
                // give six arms.
                const float a = static_cast<float>(i) * kPi / 3;
                c.Line({at.x - std::cos(a) * 3, at.y - std::sin(a) * 3},
                       {at.x + std::cos(a) * 3, at.y + std::sin(a) * 3}, 1.0f, p.Snow());
            }
    }
    else if (id == "NATO_MODELS")
    {
        c.FillRect(3, 5, 17, 15, p.Ink(kBlue));
        c.FrameRect(3, 5, 17, 15, 1.2f, p.Snow());
        c.Line({3, 5}, {17, 15}, 1.2f, p.Snow());
        c.Line({17, 5}, {3, 15}, 1.2f, p.Snow());
    }
}

CCanvas SwitchPicture(const std::string& id, bool on)
{
    // A new canvas for every look, so nothing of one state carries over into the other. The pen
    // made for Symbol lasts only for that call, well within the canvas's life.
    CCanvas c(static_cast<uint32_t>(kSide), static_cast<uint32_t>(kSide));
    Plate(c, on);
    Symbol(TSwitchPen{c, on}, id);
    return c;
}
} // namespace

// Only adds to the builder and leaves finishing the block to the caller. The 31 ids give 62
// pictures, each id's off look directly before its on look.
void AddHeaderSwitchPictures(CBlockBuilder& block)
{
    // The data ids of the header's switches, in the order of their boxes.
    static const char* const kSwitches[] = {"SHOWDOMINATIONFRONTIER",
                                            "SHOWALLUNITSRADIUS",
                                            "SHOWCOMMRADIUS",
                                            "SHOWBRIDGES",
                                            "SHOWCITIES",
                                            "SHOWROADS",
                                            "SHOWRIVERS",
                                            "SHOWMINEFIELDS",
                                            "SHOWMOVIES",
                                            "SHOWROUTES",
                                            "SHOWBUNKERS",
                                            "SHOWSCREENMARKERS",
                                            "SHOWUNITINFOICONS",
                                            "SHOWEXPLORERROUTE",
                                            "SHOW_SIMPLE_TERRAIN",
                                            "SHOWENTNAMES",
                                            "SHOWSUPPLYACCESS",
                                            "SHOWTACTICMAP",
                                            "SHOWDOMINATIONMAP",
                                            "SOUND",
                                            "SHOWTABLEBORDER",
                                            "SHOWMINIMAP",
                                            "USE_WEATHER",
                                            "SHOWALLIEDENEMY",
                                            "SHOWAXISENEMY",
                                            "SHOW3DMODELS",
                                            "SHOWSHADOWS",
                                            "SHOWFX",
                                            "SHOWFORESTS",
                                            "SHOWFXWEATHER",
                                            "NATO_MODELS"};
    for (const char* id : kSwitches)
    {
        // The off look has the bare name and the on look the suffix: SOUND gives SW_SOUND and
        // SW_SOUND_ON. The same id also selects the branch in Symbol, so renaming one here changes
        // both the picture's name and what is drawn.
        block.Add(std::string("SW_") + id, SwitchPicture(id, false));
        block.Add(std::string("SW_") + id + "_ON", SwitchPicture(id, true));
    }
}
} // namespace TexBlockGen

/*
 * Builds the map icons as two sprite blocks and a list of separate bitmap pictures. The unit block
 * comes from small tables of countries, sides and arms; the status block takes its names from the
 * shared multi-sprite table and picks each drawing by name; the separate icons come from a table
 * that pairs a file name with a drawing function. Drawing is by layers: an ink shape usually goes
 * down first and a smaller coloured one over it, so the order of the calls makes the outlines.
 * Canvases are returned by value, and no changing state is shared between pictures.
 */
#include "MapIcons.h"

#include "Canvas.h"
#include "Game/Ent/Repr/MultiSpriteNames.h"

#include <string>

namespace TexBlockGen
{
namespace
{
constexpr TRgb kInk{22, 24, 26};
constexpr TRgb kSnow{236, 238, 240};
constexpr TRgb kSteel{150, 160, 166};
constexpr TRgb kSteelDark{74, 82, 88};
constexpr TRgb kAlliedFill{118, 146, 196};
constexpr TRgb kAlliedDark{36, 62, 120};
constexpr TRgb kAxisFill{206, 126, 116};
constexpr TRgb kAxisDark{128, 36, 30};
constexpr TRgb kGreen{52, 150, 70};
constexpr TRgb kDarkGreen{28, 92, 44};
constexpr TRgb kRed{196, 44, 36};
constexpr TRgb kYellow{236, 196, 40};
constexpr TRgb kBrown{140, 100, 60};
constexpr TRgb kWood{160, 112, 62};
constexpr TRgb kWater{60, 120, 210};
constexpr TRgb kRoad{120, 116, 110};

uint32_t Opaque(TRgb c)
{
    return Argb(255, c);
}

// The arms' code names, in the order of the arm table (as the battalions' scripts name them).
constexpr const char* kArmCodes[] = {"ART", "ASS", "ENG",    "INF",       "PAR",     "SUP", "TNK",
                                     "MOT", "LTK", "HVYTNK", "SUPHVYTNK", "MOTOART", "GAR"};
constexpr const char* kSides[] = {"ALLIES", "AXIS"};

// Only the exact text AXIS counts as the Axis; any other string is drawn in the Allied colours.
bool IsAxis(const std::string& side)
{
    return side == "AXIS";
}

// The round badge of an arm: a disc in the side's colour, edged in ink, the symbol in snow.
CCanvas ArmBadge(const char* arm, const std::string& side)
{
    // The discs of radius 15 and 13 leave an ink rim two pixels wide. The symbol's box, 8 to 24 by
    // 10 to 22, has its corners 10 from the centre, so it stays inside the coloured disc.
    CCanvas c(32, 32);
    c.Disc(16, 16, 15, Opaque(kInk));
    c.Disc(16, 16, 13, Opaque(IsAxis(side) ? kAxisDark : kAlliedDark));
    DrawArmSymbol(c, arm, 8, 10, 24, 22, Opaque(kSnow));
    return c;
}

// The boxed map symbol of an arm: a frame in the side's colour (a square for the Allies, a
// diamond's corners cut for the Axis), a pale fill and the symbol in ink.
CCanvas ArmMapSymbol(const char* arm, const std::string& side)
{
    // The fill is set in by two pixels from the ink rectangle, which makes the frame. The symbol
    // gets the same box as the fill, and side chooses only the fill colour.
    CCanvas c(48, 32);
    const TRgb fill = IsAxis(side) ? kAxisFill : kAlliedFill;
    c.FillRect(1, 3, 47, 29, Opaque(kInk));
    c.FillRect(3, 5, 45, 27, Opaque(fill));
    DrawArmSymbol(c, arm, 3, 5, 45, 27, Opaque(kInk));
    return c;
}

// A flag of cloth on a short pole, 40 x 32: the country's colours fill the cloth.
CCanvas CountryCloth(const std::string& country)
{
    // The ink cloth runs from (5, 2) to (39, 24) and each design fills (6, 3) to (38, 23), which
    // leaves a one-pixel edge. A new design should keep to that inner box.
    CCanvas c(40, 32);
    c.FillRect(2, 1, 5, 32, Opaque(kSteelDark));
    c.FillRect(5, 2, 39, 24, Opaque(kInk));
    if (country == "USA")
    {
        // Five stripes of 4 pixels fill y 3 to 23 exactly, red on the even ones, so the first and
        // last are red. The blue corner comes afterwards to cover them.
        for (int i = 0; i < 5; ++i)
            c.FillRect(6, 3 + static_cast<float>(i) * 4, 38, 3 + static_cast<float>(i + 1) * 4,
                       Opaque(i % 2 ? kSnow : kRed));
        c.FillRect(6, 3, 20, 13, Opaque(kAlliedDark));
    }
    else if (country == "GB")
    {
        // The order matters here: diagonals, then the wide snow cross, then the narrower red one.
        // What stays uncovered is a snow border of 2 pixels beside the upright bar and 1.5 along
        // the level one.
        c.FillRect(6, 3, 38, 23, Opaque(kAlliedDark));
        c.Line({6, 3}, {38, 23}, 4, Opaque(kSnow));
        c.Line({38, 3}, {6, 23}, 4, Opaque(kSnow));
        c.FillRect(18, 3, 26, 23, Opaque(kSnow));
        c.FillRect(6, 10, 38, 16, Opaque(kSnow));
        c.FillRect(20, 3, 24, 23, Opaque(kRed));
        c.FillRect(6, 11.5f, 38, 14.5f, Opaque(kRed));
    }
    else if (country == "SURRENDER")
    {
        c.FillRect(6, 3, 38, 23, Opaque(kSnow));
        c.Line({8, 13}, {36, 13}, 1, Opaque(kSteel));
    }
    else
    {
        // Every name without a branch of its own lands here, GER among them. The last argument of
        // DrawSideMark selects the Axis mark, as GroupPennant's use of IsAxis shows.
        c.FillRect(6, 3, 38, 23, Opaque(kSnow));
        DrawSideMark(c, 22, 13, 16, true);
    }
    return c;
}

// A side's pennant for its regiments and divisions: a triangle in the side's colour on a pole.
CCanvas GroupPennant(const std::string& side)
{
    CCanvas c(32, 32);
    c.FillRect(3, 1, 6, 32, Opaque(kSteelDark));
    c.Polygon({{6, 2}, {31, 10}, {6, 18}}, Opaque(kInk));
    c.Polygon({{7, 4}, {27, 10}, {7, 16}}, Opaque(IsAxis(side) ? kAxisDark : kAlliedDark));
    // The mark sits near the pole because the coloured triangle narrows from 12 high at x 7 to
    // nothing at x 27; at x 13 it is still 8.4 high.
    DrawSideMark(c, 13, 10, 8, IsAxis(side));
    return c;
}

// A status picture: a plate of a colour edged in ink, 32 x 32, for a symbol drawn over it.
CCanvas Plate(TRgb colour)
{
    CCanvas c(32, 32);
    c.Disc(16, 16, 15, Opaque(kInk));
    c.Disc(16, 16, 13, Opaque(colour));
    return c;
}

void Tree(CCanvas& c, float cx, float base, float size, TRgb colour)
{
    // The trunk takes the lowest 0.3 of size and the crown the rest, 0.9 of size wide. With cx 16,
    // base 26 and size 20 the crown spans x 7 to 25 and y 6 to 20.
    c.FillRect(cx - 1.5f, base - size * 0.3f, cx + 1.5f, base, Opaque(kBrown));
    c.Polygon({{cx, base - size}, {cx + size * 0.45f, base - size * 0.3f}, {cx - size * 0.45f, base - size * 0.3f}},
              Opaque(colour));
}

void Crate(CCanvas& c, float x0, float y0, float size)
{
    // (x0, y0) is the upper left corner. The wood is set in by 1.5 to leave the ink frame, and the
    // braces run corner to corner over it, so they have to be drawn last.
    c.FillRect(x0, y0, x0 + size, y0 + size, Opaque(kInk));
    c.FillRect(x0 + 1.5f, y0 + 1.5f, x0 + size - 1.5f, y0 + size - 1.5f, Opaque(kWood));
    c.Line({x0 + 2, y0 + 2}, {x0 + size - 2, y0 + size - 2}, 1.2f, Opaque(kInk));
    c.Line({x0 + size - 2, y0 + 2}, {x0 + 2, y0 + size - 2}, 1.2f, Opaque(kInk));
}

// Drawn at a fixed place for a 32 x 32 plate; the ring is centred just beyond the handle's upper
// end so that the two join.
void Wrench(CCanvas& c, uint32_t ink)
{
    c.Line({10, 22}, {20, 12}, 3.5f, ink);
    c.Ring(21.5f, 10.5f, 4.5f, 2.5f, ink);
}

CCanvas StatusPicture(const std::string& name)
{
    // Names arrive as they stand in the multi-sprite table, without the SI_ prefix. One that
    // matches no test falls through to the supply crate at the end, so a sprite newly added to
    // that table needs its own branch here or it will show as a low supply level.
    if (name == "STATUS_OK")
    {
        CCanvas c = Plate(kGreen);
        c.Line({9, 16}, {14, 22}, 3, Opaque(kSnow));
        c.Line({14, 22}, {23, 10}, 3, Opaque(kSnow));
        return c;
    }
    if (name == "STATUS_BROKEN")
    {
        CCanvas c = Plate(kRed);
        c.Line({10, 10}, {22, 22}, 3, Opaque(kSnow));
        c.Line({22, 10}, {10, 22}, 3, Opaque(kSnow));
        return c;
    }
    if (name == "STATUS_UNDER_REPAIRS" || name == "STATE_REPAIR")
    {
        // Both names share the wrench, so the plate's colour is all that tells them apart.
        CCanvas c = Plate(name == "STATE_REPAIR" ? kSteel : kYellow);
        Wrench(c, Opaque(kInk));
        return c;
    }
    if (name == "STATE_SABOTAGE")
    {
        CCanvas c = Plate(kYellow);
        c.Disc(15, 18, 7, Opaque(kInk));
        c.Line({19, 12}, {24, 7}, 1.5f, Opaque(kInk));
        c.Disc(25, 6, 2, Opaque(kRed));
        return c;
    }
    if (name == "TERRAIN_FOREST" || name == "TERRAIN_DEEPFOREST")
    {
        CCanvas c = Plate(kSnow);
        if (name == "TERRAIN_FOREST")
            Tree(c, 16, 26, 20, kGreen);
        else
        {
            Tree(c, 11, 26, 17, kDarkGreen);
            Tree(c, 21, 26, 19, kDarkGreen);
        }
        return c;
    }
    if (name == "TERRAIN_HILL")
    {
        CCanvas c = Plate(kSnow);
        c.Polygon({{4, 25}, {13, 8}, {22, 25}}, Opaque(kBrown));
        c.Polygon({{14, 25}, {21, 13}, {28, 25}}, Opaque(kBrown));
        // The cap shares the peak's point (13, 8). At y 13 the mountain spans about 10.4 to 15.6,
        // so a cap from 10.5 to 15.5 stays within its slopes.
        c.Polygon({{10.5f, 13}, {13, 8}, {15.5f, 13}}, Opaque(kSnow));
        return c;
    }
    if (name == "TERRAIN_RIVER")
    {
        CCanvas c = Plate(kSnow);
        // Three equal waves 6 pixels apart; each is three strokes sharing their end points, so the
        // line does not break.
        for (float y : {11.0f, 17.0f, 23.0f})
        {
            c.Line({5, y}, {11, y - 3}, 2.2f, Opaque(kWater));
            c.Line({11, y - 3}, {18, y}, 2.2f, Opaque(kWater));
            c.Line({18, y}, {26, y - 3}, 2.2f, Opaque(kWater));
        }
        return c;
    }
    if (name == "MISC_INFORTRESS")
    {
        CCanvas c = Plate(kSnow);
        c.FillRect(7, 13, 25, 25, Opaque(kSteelDark));
        for (float x : {7.0f, 13.0f, 19.0f})
            c.FillRect(x, 9, x + 4, 13, Opaque(kSteelDark));
        c.FillRect(14, 18, 18, 25, Opaque(kInk));
        return c;
    }
    if (name == "MISC_INROAD")
    {
        CCanvas c = Plate(kSnow);
        c.Polygon({{12, 5}, {20, 5}, {27, 27}, {5, 27}}, Opaque(kRoad));
        for (float y : {7.0f, 14.0f, 21.0f})
            c.FillRect(15.2f, y, 16.8f, y + 4, Opaque(kSnow));
        return c;
    }
    if (name == "MISC_BG")
    {
        // Made without Plate because it has no ink rim: one translucent disc of radius 16,
        // touching all four edges of the canvas.
        CCanvas c(32, 32);
        c.Disc(16, 16, 16, Argb(170, kInk));
        return c;
    }
    if (name == "MISC_FLEEING")
    {
        CCanvas c = Plate(kRed);
        c.Polygon({{6, 16}, {15, 8}, {15, 24}}, Opaque(kSnow));
        c.FillRect(14, 13, 26, 19, Opaque(kSnow));
        return c;
    }
    // These come back 40 x 32, unlike the 32 x 32 of the other status pictures.
    if (name == "USA" || name == "GB" || name == "GER")
        return CountryCloth(name);
    // The supply levels: a crate with a bar of its fill.
    CCanvas c = Plate(kSnow);
    Crate(c, 8, 6, 14);
    // The bar starts at x 8 and is 16 wide when full, so it ends at 24 for high, 17.6 for medium
    // and 12 for anything else. The ink trough from 7 to 25 leaves a one-pixel edge around a full
    // bar.
    const float fill = name == "SUPPLIES_HIGH" ? 1.0f : name == "SUPPLIES_MED" ? 0.6f : 0.25f;
    const TRgb colour = name == "SUPPLIES_HIGH" ? kGreen : name == "SUPPLIES_MED" ? kYellow : kRed;
    c.FillRect(7, 22, 25, 27, Opaque(kInk));
    c.FillRect(8, 23, 8 + 16 * fill, 26, Opaque(colour));
    return c;
}

// A map icon of SPRITES_MISC: a snow disc edged in ink for a symbol drawn over it.
CCanvas Badge()
{
    CCanvas c(32, 32);
    c.Disc(16, 16, 15, Opaque(kInk));
    c.Disc(16, 16, 13, Opaque(kSnow));
    return c;
}

struct TMiscIcon
{
    const char* file;
    // A plain function pointer, so a drawing function for the table takes no arguments and returns
    // a finished canvas.
    CCanvas (*draw)();
};

CCanvas Discovery()
{
    CCanvas c(32, 32);
    c.Disc(16, 16, 15, Opaque(kInk));
    c.Disc(16, 16, 13, Opaque(kYellow));
    // The eye's half-width of 11 keeps it inside the yellow disc of radius 13. The ring repeats
    // the same ellipse to outline it, and the pupil goes on last.
    c.Ellipse(16, 16, 11, 6, Opaque(kSnow));
    c.EllipseRing(16, 16, 11, 6, 1.5f, Opaque(kInk));
    c.Disc(16, 16, 4, Opaque(kInk));
    return c;
}

CCanvas Adjacency()
{
    CCanvas c = Badge();
    c.Line({8, 8}, {24, 24}, 2.5f, Opaque(kInk));
    c.Line({24, 8}, {8, 24}, 2.5f, Opaque(kInk));
    // Each short bar crosses a long stroke at a right angle near its upper end; this one's middle,
    // (9, 9), lies on the stroke from (8, 8).
    c.Line({6, 12}, {12, 6}, 2, Opaque(kInk));
    c.Line({20, 6}, {26, 12}, 2, Opaque(kInk));
    return c;
}

CCanvas Supplies()
{
    CCanvas c = Badge();
    Crate(c, 8, 8, 16);
    return c;
}

CCanvas SuppliesCross()
{
    // Starts from the finished supplies icon, so a change to that one shows here too.
    CCanvas c = Supplies();
    c.Line({6, 6}, {26, 26}, 3, Opaque(kRed));
    c.Line({26, 6}, {6, 26}, 3, Opaque(kRed));
    return c;
}

CCanvas Warning()
{
    CCanvas c(32, 32);
    c.Polygon({{16, 1}, {31, 29}, {1, 29}}, Opaque(kInk));
    c.Polygon({{16, 5}, {28, 27}, {4, 27}}, Opaque(kYellow));
    c.FillRect(14.5f, 11, 17.5f, 21, Opaque(kInk));
    c.Disc(16, 24, 1.7f, Opaque(kInk));
    return c;
}

CCanvas Bombing()
{
    CCanvas c = Badge();
    c.Ellipse(16, 17, 5, 9, Opaque(kInk));
    // The tail reaches down to y 10 while the body's top is at y 8, so the two overlap and read as
    // one shape.
    c.Polygon({{11, 6}, {21, 6}, {16, 10}}, Opaque(kInk));
    c.Line({9, 28}, {23, 28}, 2, Opaque(kRed));
    return c;
}

CCanvas Shootable()
{
    // No badge underneath, so the space between the ring and the strokes is left undrawn.
    CCanvas c(32, 32);
    c.Ring(16, 16, 13, 2.5f, Opaque(kInk));
    c.Ring(16, 16, 11.5f, 1.5f, Opaque(kRed));
    // The two signs give four strokes, each running from 4 to 15 pixels from the centre: on the
    // level line x 12 to 1 and 20 to 31.
    for (float d : {-1.0f, 1.0f})
    {
        c.Line({16 + d * 4, 16}, {16 + d * 15, 16}, 2, Opaque(kRed));
        c.Line({16, 16 + d * 4}, {16, 16 + d * 15}, 2, Opaque(kRed));
    }
    c.Disc(16, 16, 2, Opaque(kRed));
    return c;
}

CCanvas Depot()
{
    CCanvas c = Badge();
    Crate(c, 5, 15, 11);
    Crate(c, 16, 15, 11);
    // Drawn last because its bottom edge, y 16, overlaps the tops of the lower two by one pixel.
    Crate(c, 10.5f, 5, 11);
    return c;
}

CCanvas Airfield()
{
    CCanvas c = Badge();
    c.FillRect(14, 4, 18, 28, Opaque(kRoad));
    DrawPlane(c, 16, 16, 20, 0.0f, Opaque(kInk));
    return c;
}

CCanvas GroupIcon()
{
    CCanvas c = Badge();
    for (TPoint p : {TPoint{16, 9}, TPoint{10, 21}, TPoint{22, 21}})
        c.Disc(p.x, p.y, 4, Opaque(kAlliedDark));
    // The discs of radius 4 reach from x 6 to 26 and y 5 to 25, so the frame's sides and top just
    // touch them; moving a disc means moving the frame.
    c.FrameRect(6, 5, 26, 27, 1.5f, Opaque(kInk));
    return c;
}

// The icons and their files (the picture names are the files' in capitals, see TexBlocks.dtb).
const TMiscIcon kMiscIcons[] = {
    {"IconDiscovery", Discovery}, {"IconAdjacency", Adjacency},
    {"IconSupplies", Supplies},   {"IconSuppliesCross", SuppliesCross},
    {"IconWarning", Warning},     {"IconBombing", Bombing},
    {"IconShootable", Shootable}, {"IconDepot", Depot},
    {"IconAirfield", Airfield},   {"IconGroup", GroupIcon},
};
} // namespace

std::vector<TPanelBlock> MakeMapIconBlocks()
{
    // Holds 58 pictures: four flags, then for each of the two sides a pennant and two pictures for
    // each of the 13 arms. A new arm code adds four.
    CBlockBuilder units("SPRITES_UNITS");
    for (const char* country : {"USA", "GB", "GER"})
        units.Add(std::string("FLAG_") + country, CountryCloth(country));
    units.Add("FLAG_SURRENDER", CountryCloth("SURRENDER"));
    for (const char* side : kSides)
    {
        units.Add(std::string("GROUP_FLAG_") + side, GroupPennant(side));
        for (const char* arm : kArmCodes)
        {
            units.Add(std::string("UNITARM_") + arm + "_" + side, ArmBadge(arm, side));
            units.Add(std::string("UNITSYM_") + arm + "_" + side, ArmMapSymbol(arm, side));
        }
    }
    // Each table name is used twice below: with SI_ in front as the picture's name, and bare to
    // choose the drawing.
    CBlockBuilder status("SPRITES_STATUS");
    // Every picture of the multi-sprite table but BLANK.
    for (int32_t sprite = 1; sprite < kMultiSpriteCount; ++sprite)
        status.Add(std::string("SI_") + kMultiSpriteNames[sprite], StatusPicture(kMultiSpriteNames[sprite]));
    std::vector<TPanelBlock> blocks;
    // Taken only after all the pictures have been added. The unit block comes first in the result
    // and the status block second.
    blocks.push_back(units.Take());
    blocks.push_back(status.Take());
    return blocks;
}

std::vector<TPicture> MakeMapIconPictures()
{
    std::vector<TPicture> pictures;
    // Pictures follow the table's order. The file name keeps its mixed case in the path, so
    // IconDepot becomes GRAPHICS/INTERFACE/SPRITES/IconDepot.bmp.
    for (const TMiscIcon& icon : kMiscIcons)
        pictures.push_back(icon.draw().ToPicture(std::string("GRAPHICS/INTERFACE/SPRITES/") + icon.file + ".bmp"));
    return pictures;
}
} // namespace TexBlockGen

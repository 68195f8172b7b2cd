#include "NamePlatePictures.h"

#include "Canvas.h"

#include <string>

namespace TexBlockGen
{
namespace
{
constexpr TRgb kPlate{226, 228, 222};
constexpr TRgb kPlateShade{198, 202, 196};
constexpr TRgb kBorder{70, 78, 86};
constexpr TRgb kCellFull{226, 178, 44};
constexpr TRgb kCellFullLight{246, 212, 98};
constexpr TRgb kCellEmpty{58, 62, 66};
constexpr TRgb kCellRim{24, 26, 28};
constexpr TRgb kWhite{240, 240, 240};
constexpr TRgb kRed{190, 36, 44};
constexpr TRgb kBlue{34, 52, 122};
constexpr TRgb kFieldGrey{112, 118, 108};
constexpr TRgb kInk{20, 20, 22};

// One tick cell: 7 x 7 pixels with a dark rim on its right and bottom, so a row of them reads as
// separate cells.
constexpr int kCell = 7;

uint32_t Opaque(TRgb c)
{
    return Argb(255, c);
}

// A plate of w x h: a translucent snow-grey face, shaded towards its foot, inside a steel border.
CCanvas Plate(int w, int h)
{
    CCanvas c(static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    c.FillRect(0, 0, fw, fh, Argb(235, kBorder));
    c.FillRect(1, 1, fw - 1, fh - 1, Argb(225, kPlate));
    c.FillRect(1, fh * 0.6f, fw - 1, fh - 1, Argb(225, kPlateShade));
    return c;
}

void Cell(CCanvas& c, int index, TRgb face, TRgb light)
{
    const float x = static_cast<float>(index * kCell);
    c.FillRect(x, 0, x + kCell, kCell, Opaque(kCellRim));
    c.FillRect(x, 0, x + kCell - 1, kCell - 1, Opaque(face));
    c.FillRect(x + 1, 1, x + kCell - 2, 3, Opaque(light));
}

CCanvas TickRow(int cells)
{
    CCanvas c(static_cast<uint32_t>(cells * kCell), kCell);
    for (int i = 0; i < cells; ++i)
        Cell(c, i, kCellFull, kCellFullLight);
    return c;
}

CCanvas EmptyTick()
{
    CCanvas c(kCell, kCell);
    Cell(c, 0, kCellEmpty, kCellEmpty);
    return c;
}

// Flags of 18 x 12 with a one-pixel dark edge.
constexpr int kFlagW = 18, kFlagH = 12;

CCanvas FlagBase()
{
    CCanvas c(kFlagW, kFlagH);
    c.FillRect(0, 0, kFlagW, kFlagH, Opaque(kInk));
    return c;
}

CCanvas FlagUsa()
{
    CCanvas c = FlagBase();
    for (int row = 0; row < 10; ++row)
        c.FillRect(1, 1 + row, kFlagW - 1, 2 + row, Opaque(row % 2 == 0 ? kRed : kWhite));
    c.FillRect(1, 1, 9, 7, Opaque(kBlue));
    for (float x : {3.0f, 5.0f, 7.0f})
        for (float y : {3.0f, 5.0f})
            c.FillRect(x - 0.5f, y - 0.5f, x + 0.5f, y + 0.5f, Opaque(kWhite));
    return c;
}

CCanvas FlagGb()
{
    CCanvas c = FlagBase();
    c.FillRect(1, 1, kFlagW - 1, kFlagH - 1, Opaque(kBlue));
    c.Line({1, 1}, {kFlagW - 1, kFlagH - 1}, 2.0f, Opaque(kWhite));
    c.Line({1, kFlagH - 1}, {kFlagW - 1, 1}, 2.0f, Opaque(kWhite));
    c.FillRect(1, 4.5f, kFlagW - 1, 7.5f, Opaque(kWhite));
    c.FillRect(7.5f, 1, 10.5f, kFlagH - 1, Opaque(kWhite));
    c.FillRect(1, 5.2f, kFlagW - 1, 6.8f, Opaque(kRed));
    c.FillRect(8.2f, 1, 9.8f, kFlagH - 1, Opaque(kRed));
    return c;
}

// The Axis side's flag: field grey with the side's black cross edged in white.
CCanvas FlagGer()
{
    CCanvas c = FlagBase();
    c.FillRect(1, 1, kFlagW - 1, kFlagH - 1, Opaque(kFieldGrey));
    c.FillRect(4, 4.5f, 14, 7.5f, Opaque(kWhite));
    c.FillRect(7.5f, 1.5f, 10.5f, 10.5f, Opaque(kWhite));
    c.FillRect(5, 5.2f, 13, 6.8f, Opaque(kInk));
    c.FillRect(8.2f, 2.5f, 9.8f, 9.5f, Opaque(kInk));
    return c;
}
} // namespace

TPanelBlock MakeNamePlateBlock()
{
    CBlockBuilder b("NAMEPLATE_BGS");
    // Name band over a tick row on the plate's foot; the city's plate fits its ten ticks.
    b.Add("NAMEPLATE_CITY", Plate(128, 30));
    b.Add("NAMEPLATE_TOWN", Plate(104, 27));
    b.Add("NAMEPLATE_VILLAGE", Plate(84, 24));
    b.Add("SUPPLIES_BG_CITY", TickRow(10));
    b.Add("SUPPLIES_BG_TOWN", TickRow(5));
    b.Add("SUPPLIES_BG_VILLAGE", TickRow(3));
    b.Add("SUPPLIES_TICK", EmptyTick());
    b.Add("COUNTRY_USA", FlagUsa());
    b.Add("COUNTRY_GB", FlagGb());
    b.Add("COUNTRY_GER", FlagGer());
    return b.Take();
}
} // namespace TexBlockGen

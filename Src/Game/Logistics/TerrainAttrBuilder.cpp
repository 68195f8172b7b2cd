/*
 * Turns battle input (heights, tree densities, river shapes, settlement circles and road lines)
 * into one flag byte per cell, then draws the result as pictures. PostLoad drives it: it runs the
 * builder when a rebuild is due and then writes the pictures asked for. The builder's steps all
 * edit the same grid in a fixed order, later ones adding to or undoing what earlier ones set.
 * Shapes go through the map's shared cell list, which each fill replaces, so a list must be used
 * up before the next fill.
 */
#include "Game/Logistics/TerrainAttrBuilder.h"

#include "Base/DataFile.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"

#include <bit>
#include <cmath>

namespace
{
constexpr int32_t kSize = TCellFlagGrid::kSize;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
constexpr uint32_t kRoadMaskPixel = 0xFFFFFFFFu;
// The flags' picture colours, bit 0 first: alpha 128 over (red, green, blue).
constexpr uint32_t kFlagColours[kTerrainClassCount] = {0x80C7C976u, 0x80D39F6Bu, 0x8000FF00u, 0x80009600u,
                                                       0x806060FFu, 0x804BA8F3u, 0x80FF0000u};
// How far the border reaches in from every edge, in cells.
constexpr int32_t kBorderCells = 2;

// Cells lie row by row from the south: column 3 of row 2 is 2 * 2048 + 3 = 4099.
size_t CellIndex(int32_t column, int32_t row)
{
    return static_cast<size_t>(row) * kSize + static_cast<size_t>(column);
}

// The picture index of a cell: the north (the last row) at the top.
size_t PictureIndex(int32_t column, int32_t row)
{
    // Row 0 lands in picture row 2047, the bottom line.
    return CellIndex(column, kSize - 1 - row);
}

// What a picture mode shows, in order, each later step overwriting the earlier: a cell with a
// `test` bit takes the colour of flag `colour` (the modes after "ALL", which shows every flag).
struct TPictureStep
{
    // A default step tests no bit, so it matches no cell and can pad a mode that needs one step.
    uint8_t test = 0, colour = 0;
};
// Indexed by mode - ATTRPIC_RIVERS, so the rows must keep the order of the mode values. In the
// forest row a cell with both forest flags ends up in the plain forest colour, as that step comes
// second.
constexpr TPictureStep kModeSteps[][2] = {
    {{FL_RIVER_TRANS | FL_NOTRANS, FL_RIVER_TRANS}, {}},
    {{FL_HILL, FL_HILL}, {}},
    {{FL_NOTRANS, FL_NOTRANS}, {}},
    {{FL_DEEP_FOREST, FL_DEEP_FOREST}, {FL_FOREST, FL_FOREST}},
    {{FL_CITY, FL_CITY}, {}},
};

// The pixel of a cell byte in a picture mode.
uint32_t PicturePixel(uint8_t byte, int32_t mode)
{
    uint32_t pixel = kOpaqueBlack;
    if (mode == ATTRPIC_ALL)
    {
        // The highest flag set decides the colour; a byte without flags stays black.
        for (int32_t bit = 0; bit < kTerrainClassCount; ++bit)
            if ((byte & (1u << bit)) != 0)
                pixel = kFlagColours[bit];
        return pixel;
    }
    // Keeps the table index below in range; other modes give black.
    if (mode <= ATTRPIC_ALL || mode > ATTRPIC_CITIES)
        return pixel;
    // `colour` must hold a single flag, since its bit number picks the palette entry.
    for (const TPictureStep& step : kModeSteps[mode - ATTRPIC_RIVERS])
        if ((byte & step.test) != 0)
            pixel = kFlagColours[std::countr_zero(step.colour)];
    return pixel;
}
} // namespace

void SetTerrainAttrHeights(TTerrainAttrInput& input, const CTerrainMap& map)
{
    // The function keeps a reference, so the terrain map must outlive the input that holds it. The
    // same goes for the steepness function below.
    input.groundHeight = [&map](float x, float y, bool& inside)
    {
        uint8_t in = 0;
        const float height = map.GroundHeightAtEx(x, y, in);
        inside = in != 0;
        return height;
    };
    input.steepness = [&map](float x, float y) { return map.Steepness(x, y); };
}

void SetTerrainAttrRoads(TTerrainAttrInput& input, const CLogicRoadSource& roads)
{
    // Copies the points, replacing earlier roads, so the road source is not needed afterwards.
    input.roads.assign(roads.RoadCount(), {});
    for (size_t road = 0; road < input.roads.size(); ++road)
        for (size_t point = 0; point < roads.RoadPointCount(road); ++point)
            input.roads[road].push_back(roads.RoadPoint(road, point));
}

// The rectangle along a segment, its ends flush with the two points. From (0, 0) to (10, 0) with
// half width 2 the corners are (0, -2), (10, -2), (10, 2) and (0, 2).
TPolygonF SegmentBand(const TVec2& a, const TVec2& b, float halfWidth)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a length that is not a number fails too. Repeated points give
    // an empty polygon instead of a division by zero.
    if (!(length > 0.0f) || !std::isfinite(length))
        return {};
    const float nx = -dy / length * halfWidth, ny = dx / length * halfWidth;
    return {{{a.x - nx, a.y - ny}, {b.x - nx, b.y - ny}, {b.x + nx, b.y + ny}, {a.x + nx, a.y + ny}}};
}

// Roads come after ground and settlements because they strip hill and forest flags, and diagonals
// come last because they judge the flags all other steps leave.
int32_t CTerrainAttrBuilder::Build()
{
    Reset();
    MarkRivers();
    MarkGround();
    MarkSettlements();
    MarkBorder();
    ClearRoads();
    CloseDiagonals();
    return SaveTerrainAttributes(m_map);
}

void CTerrainAttrBuilder::Reset()
{
    // Clearing `rebuild` keeps a later PostLoad from building again unless the switch asks for it.
    // The refill also wipes impassable marks set earlier outside a playing area.
    m_map.rebuild = 0;
    m_map.modified = 1;
    m_map.listDirty = 0;
    m_map.grid.cells.assign(kTerrainAttrBytes, FL_PLAIN);
}

void CTerrainAttrBuilder::MarkRivers()
{
    for (const std::vector<TPolygonF>& river : m_input.rivers)
    {
        m_map.FillRiver(river);
        m_map.ApplyToList(FL_NOTRANS, true);
    }
}

void CTerrainAttrBuilder::MarkGround()
{
    const TImage& trees = m_input.trees;
    // A tree image with too few pixels counts as none: forests are then skipped, heights are not.
    const bool hasTrees =
        trees.width > 0 && trees.height > 0 && trees.pixels.size() >= size_t{trees.width} * trees.height;
    for (int32_t row = 0; row < kSize; ++row)
        for (int32_t column = 0; column < kSize; ++column)
        {
            uint8_t& cell = m_map.grid.cells[CellIndex(column, row)];
            const TVec2 centre = m_map.CellCentre(column, row);
            bool inside = false;
            const float height = m_input.groundHeight ? m_input.groundHeight(centre.x, centre.y, inside) : 0.0f;
            // Without a height function `inside` stays false, so neither water nor hills are
            // marked.
            if (inside)
            {
                if (height < 0.0f)
                    cell |= FL_NOTRANS;
                // Hill replaces plain, whereas the forest flags below are added beside it.
                // Steepness is asked only below the hill height.
                if (height >= kHillHeight ||
                    (m_input.steepness && m_input.steepness(centre.x, centre.y) > kHillSteepness))
                    cell = static_cast<uint8_t>((cell & ~FL_PLAIN) | FL_HILL);
            }
            if (!hasTrees)
                continue;
            // Scales the cell to the image, whose top line is north. With 512 x 512 pixels, column
            // 5 reads x = 5 * 512 / 2048 = 1 and row 0 reads y = 511.
            const size_t x = static_cast<size_t>(column) * trees.width / kSize;
            const size_t y = static_cast<size_t>(kSize - 1 - row) * trees.height / kSize;
            const int32_t density = static_cast<int32_t>((trees.pixels[y * trees.width + x] >> 8) & 0xFFu);
            if (density > kDeepForestAbove)
                cell |= FL_DEEP_FOREST;
            else if (density >= kForestFrom)
                cell |= FL_FOREST;
        }
}

void CTerrainAttrBuilder::MarkSettlements()
{
    for (const TSettlementArea& settlement : m_input.settlements)
    {
        m_map.FillCircle(settlement.centre, settlement.radius);
        m_map.ApplyToList(FL_CITY, true);
    }
}

void CTerrainAttrBuilder::MarkBorder()
{
    // Closes rows and columns 0, 1, 2046 and 2047. ClearRoads leaves FL_NOTRANS alone, so a road
    // does not reopen the border or a river.
    for (int32_t row = 0; row < kSize; ++row)
        for (int32_t column = 0; column < kSize; ++column)
            if (row < kBorderCells || row >= kSize - kBorderCells || column < kBorderCells ||
                column >= kSize - kBorderCells)
                m_map.grid.cells[CellIndex(column, row)] |= FL_NOTRANS;
}

void CTerrainAttrBuilder::ClearRoads()
{
    // Shared by all roads, so overlapping bands thin a cell once. A second pass would turn deep
    // forest, already lowered to forest, into open ground.
    std::vector<uint8_t> cleared(kTerrainAttrBytes, 0);
    for (const std::vector<TVec2>& road : m_input.roads)
        for (size_t i = 1; i < road.size(); ++i)
        {
            m_map.FillPolygon(SegmentBand(road[i - 1], road[i], kRoadClearingHalfWidth));
            for (const int32_t index : m_map.cellList)
            {
                if (cleared[static_cast<size_t>(index)])
                    continue;
                cleared[static_cast<size_t>(index)] = 1;
                uint8_t& cell = m_map.grid.cells[static_cast<size_t>(index)];
                // Forest must go before deep forest is lowered, or the forest just set would be
                // removed again.
                cell = static_cast<uint8_t>((cell | FL_PLAIN) & ~(FL_HILL | FL_FOREST));
                if ((cell & FL_DEEP_FOREST) != 0)
                    cell = static_cast<uint8_t>((cell & ~FL_DEEP_FOREST) | FL_FOREST);
            }
            // This refills the cell list, so the loop above must be finished. On the road itself
            // deep forest goes entirely.
            m_map.FillPolygon(SegmentBand(road[i - 1], road[i], kRoadHalfWidth));
            m_map.ApplyToList(FL_PLAIN, true);
            m_map.ApplyToList(FL_HILL | FL_FOREST | FL_DEEP_FOREST, false);
        }
}

void CTerrainAttrBuilder::CloseDiagonals()
{
    CloseDiagonalGaps(FL_DEEP_FOREST, FL_DEEP_FOREST);
    CloseDiagonalGaps(FL_NOTRANS, FL_NOTRANS);
    // Testing both flags also catches a deep forest cell touching an impassable one at a corner,
    // which neither pass above sees.
    CloseDiagonalGaps(FL_DEEP_FOREST | FL_NOTRANS, FL_NOTRANS);
}

// Looks at each 2 x 2 block for two flagged cells that touch only at a corner and flags the other
// two. With (5, 5) and (6, 6) set and (6, 5) and (5, 6) clear, the latter pair gets `add`. Edits
// are made in place, so later blocks see them.
void CTerrainAttrBuilder::CloseDiagonalGaps(uint8_t test, uint8_t add)
{
    std::vector<uint8_t>& cells = m_map.grid.cells;
    auto has = [&](int32_t column, int32_t row) { return (cells[CellIndex(column, row)] & test) != 0; };
    // Stops at 2046 because the block reaches one cell further.
    for (int32_t row = 1; row < kSize - 1; ++row)
        for (int32_t column = 1; column < kSize - 1; ++column)
        {
            const bool a0 = has(column, row), a1 = has(column + 1, row + 1);
            const bool b0 = has(column + 1, row), b1 = has(column, row + 1);
            if (a0 && a1 && !b0 && !b1)
            {
                cells[CellIndex(column + 1, row)] |= add;
                cells[CellIndex(column, row + 1)] |= add;
            }
            else if (b0 && b1 && !a0 && !a1)
            {
                cells[CellIndex(column, row)] |= add;
                cells[CellIndex(column + 1, row + 1)] |= add;
            }
        }
    m_map.modified = 1;
}

TDecodedImage TerrainAttrPicture(const TCellFlagGrid& grid, int32_t mode)
{
    TDecodedImage picture;
    picture.width = picture.height = kSize;
    picture.pixels.assign(kTerrainAttrBytes, kOpaqueBlack);
    for (int32_t row = 0; row < kSize; ++row)
        for (int32_t column = 0; column < kSize; ++column)
            picture.pixels[PictureIndex(column, row)] = PicturePixel(grid.GetCellByte({column, row}), mode);
    return picture;
}

// Overwrites the map's cell list but leaves the flags as they are.
TDecodedImage RoadsMaskPicture(CTerrainAttrMap& map, const std::vector<std::vector<TVec2>>& roads)
{
    TDecodedImage picture;
    picture.width = picture.height = kSize;
    picture.pixels.assign(kTerrainAttrBytes, kOpaqueBlack);
    for (const std::vector<TVec2>& road : roads)
        for (size_t i = 1; i < road.size(); ++i)
        {
            map.FillPolygon(SegmentBand(road[i - 1], road[i], CTerrainAttrBuilder::kRoadHalfWidth));
            for (const int32_t index : map.cellList)
                picture.pixels[PictureIndex(index % kSize, index / kSize)] = kRoadMaskPixel;
        }
    return picture;
}

// Gives a non-zero result when opening or writing fails; the file is closed either way.
int32_t WriteTerrainAttrPicture(const char* folder, const char* name, const TDecodedImage& picture)
{
    const std::vector<uint8_t> bytes = EncodeDdsWithMips(picture, Platform::ETextureFormat::A8R8G8B8, 1);
    TDataFile file;
    int32_t result = OpenDataFileForWriteInDir(folder, file, name);
    if (result == 0)
        result = WriteDataFile(file, bytes.size(), bytes.data());
    CloseDataFile(file);
    return result;
}

int32_t CTerrainAttrMap::PostLoad(const CSetup::TPrecalcs& switches, const TTerrainAttrInput& input)
{
    int32_t result = 0;
    // Runs before the pictures so that they show the rebuilt cells. A failure here does not stop
    // the later steps, and their success does not reset the result.
    if (rebuild || switches.createTerrainAttrFile)
        result = CTerrainAttrBuilder(*this, input).Build();
    const int32_t mode = switches.createTerrainAttrBitmap;
    if (mode > ATTRPIC_NO && mode <= ATTRPIC_CITIES &&
        WriteTerrainAttrPicture(kTerrainAttrPictureFolder, kTerrainAttrPictureName, TerrainAttrPicture(grid, mode)) !=
            0)
    {
        Notice(JoinDataPath(kTerrainAttrPictureFolder, kTerrainAttrPictureName) + " could not be written");
        result = 1;
    }
    // Drawn from the input's roads, not from the cells, so it needs no rebuild.
    if (switches.createRoadsMaskBitmap &&
        WriteTerrainAttrPicture(kTerrainAttrFolder, kRoadsMaskName, RoadsMaskPicture(*this, input.roads)) != 0)
    {
        Notice(JoinDataPath(kTerrainAttrFolder, kRoadsMaskName) + " could not be written");
        result = 1;
    }
    return result;
}

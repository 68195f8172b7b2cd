/*
 * Splits the map into square cells and decides which side and country holds each one. Update
 * counts battalions per cell, picks a raw side from the counts, grows claims outward from occupied
 * cells in rings, smooths isolated cells and, when full, lays the deployment zones on top; each
 * step reads what the previous ones left, so the order matters. The steps share m_cells, stored
 * column by column, and two strength buffers swapped through m_buffer. The result feeds the road
 * network, queries by position, painted texels and the frontier markers. Init must size the grid
 * before Load can fill it.
 */
#include "Game/DominationGrid.h"

#include "Base/NameTables.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace
{
// More cells per axis than any map holds; larger counts give no cells.
constexpr int32_t kMaxCellsPerAxis = 32768;
// The frontier markers: spacing along a segment, the jitter's scale (rand() x it - 600 gives
// -600 .. +600 m) and the largest sideways offset, at the segment's middle.
constexpr float kMarkerSpacing = 400.0f;
constexpr float kJitterScale = 0.03662221f;
constexpr float kJitterCentre = 600.0f;
constexpr float kJitterLimit = 750.0f;
// A marker item moves or changes its radius only for changes at least this large.
constexpr float kItemRadiusStep = 10.0f;
constexpr float kItemMoveStepSq = 100.0f;
constexpr uint32_t kMarkerColours[4] = {0x4800e1e1u, 0x52ff0000u, 0x5ce1e100u, 0x6600ff00u};
constexpr float kMarkerRadius[2] = {110.0f, 160.0f};
// The colourings: by settled side and by raw side (index = side), and by country.
constexpr uint32_t kSideColours[3] = {0x4000ff00u, 0x40ff0000u, 0x400000ffu};
constexpr uint32_t kRawSideColours[3] = {0xa000ff00u, 0xa0ff0000u, 0x200000ffu};
constexpr uint32_t kCountryColours[9] = {0x802060ffu, 0x80404040u, 0x80c02040u, 0x80208040u, 0x80ffffffu,
                                         0x80c0c000u, 0x80a00000u, 0x8060a020u, 0x200000ffu};
// The eight neighbours of a cell with their bit in the frontier mask.
struct TNeighbourBit
{
    int32_t column, row;
    uint8_t bit;
};
// Opposite directions lie on either side of 16: bits 1 to 8 point back and bits 16 to 128 point
// ahead, pairing 1 with 128, 2 with 64, 4 with 32 and 8 with 16. RebuildFrontier relies on this to
// take each pair of cells once.
constexpr TNeighbourBit kNeighbourBits[8] = {{-1, -1, 1}, {0, -1, 2},  {1, -1, 4}, {-1, 0, 8},
                                             {1, 0, 16},  {-1, 1, 32}, {0, 1, 64}, {1, 1, 128}};
// The side the sides' snapshot gives the places around the grid.
constexpr uint8_t kOutside = 3;
// The four orthogonal neighbours.
constexpr int32_t kOrthogonal[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// (coordinate - origin) x 0.0004 truncated toward zero; a value no index holds gives the lowest
// integer, which callers clamp like any far position.
int32_t CellIndexOf(float coordinate, float origin)
{
    // Truncation toward zero widens the first cell backward: a coordinate 2000 before the origin
    // gives -0.8 and so index 0, while 3000 before it gives -1.2 and index -1.
    const float v = (coordinate - origin) * CDominationGrid::kCellFactor;
    // Both comparisons are false for NaN, so it takes the fallback too; converting a value outside
    // this range to an integer would be undefined.
    if (v > -2147483648.0f && v < 2147483648.0f)
        return static_cast<int32_t>(v);
    // After clamping this becomes index 0, even for a coordinate far beyond the positive end.
    return INT32_MIN;
}

// A partly covered last cell counts as a whole one: an extent of 6000 gives 2.4 and so 3 cells.
// The negated test also catches NaN, and a result of 0 makes Init leave the grid empty.
int32_t CountCells(float minimum, float maximum)
{
    const float cells = std::ceil((maximum - minimum) * CDominationGrid::kCellFactor);
    if (!(cells > 0.0f) || cells > static_cast<float>(kMaxCellsPerAxis))
        return 0;
    return static_cast<int32_t>(cells);
}

// Needs a count of at least 1: with 0, a non-negative v would give -1. The position queries
// therefore test for an empty grid before they index with the result.
int32_t Clamp(int32_t v, int32_t count)
{
    return v < 0 ? 0 : v >= count ? count - 1 : v;
}

// The country with the greatest positive sum, the first on ties; none without one.
int32_t LeadingCountry(const float (&sums)[9])
{
    // While best is kNoCountry the comparison with sums[best] is skipped, so the marker value is
    // not used as an index here.
    int32_t best = CDominationGrid::kNoCountry;
    for (int32_t country = 0; country < kCountryCount; ++country)
        if (sums[country] > 0.0f && (best == CDominationGrid::kNoCountry || sums[country] > sums[best]))
            best = country;
    return best;
}

// A negative value cast to unsigned becomes huge, so this single comparison rejects both ends of
// the range. IsCountry works the same way.
bool IsSide(uint32_t v)
{
    return v <= static_cast<uint32_t>(SIDE_NEUTRAL);
}

bool IsCountry(uint32_t v)
{
    return v < static_cast<uint32_t>(kCountryCount);
}
} // namespace

CDominationGrid::~CDominationGrid()
{
    Release();
}

// Sizes the grid from mapRect, puts the per-cell arrays in their start state and sets the window
// last, because that needs the new m_cols and m_rows. Returns 0 even when the map yields no cells;
// Update and the position queries then return early on the empty m_cells.
int32_t CDominationGrid::Init(const TRectF& mapRect, const TRectF* playingArea)
{
    m_origin = {mapRect.x, mapRect.y};
    m_limit = {mapRect.x + mapRect.w, mapRect.y + mapRect.h};
    m_cols = CountCells(m_origin.x, m_limit.x);
    m_rows = CountCells(m_origin.y, m_limit.y);
    // One axis without cells empties both, so testing m_cols alone or m_cells.empty() is enough to
    // recognise an empty grid.
    if (m_cols == 0 || m_rows == 0)
        m_cols = m_rows = 0;
    const size_t count = static_cast<size_t>(m_cols) * static_cast<size_t>(m_rows);
    m_cells.assign(count, TDominationCell{});
    m_border.assign(count, 0);
    m_age.assign(count, kStartAge);
    m_mask.assign(count, 0);
    m_seeds.clear();
    m_markers.clear();
    // With m_markers just emptied, this hides the items left from earlier use; they stay in
    // m_items to be used again.
    ShowMarkers();
    m_buffer = 0;
    changed = 0;
    overlayFrameTime = 0.0f;
    justLoaded = 0;
    m_hasPlayingArea = playingArea ? 1 : 0;
    if (playingArea)
        m_playingArea = *playingArea;
    SetWindow(playingArea);
    return 0;
}

// Limits counting, claiming beyond seed cells and edge reach to the playing area. The bounds are
// inclusive and cover whole cells: an area ending 6000 from the origin gives 2.4, so all of column
// 2 still belongs to it. Without a playing area the window is the full grid.
void CDominationGrid::SetWindow(const TRectF* playingArea)
{
    m_window = {0, 0, m_cols - 1, m_rows - 1};
    if (!playingArea || m_cols == 0)
        return;
    // The playing area's corners, measured from the grid's origin like every cell.
    m_window.minColumn = Clamp(CellIndexOf(playingArea->x, m_origin.x), m_cols);
    m_window.minRow = Clamp(CellIndexOf(playingArea->y, m_origin.y), m_rows);
    m_window.maxColumn = Clamp(CellIndexOf(playingArea->x + playingArea->w, m_origin.x), m_cols);
    m_window.maxRow = Clamp(CellIndexOf(playingArea->y + playingArea->h, m_origin.y), m_rows);
}

// Empties the grid and gives up the marker items. The ring shapes in m_rings stay, since they do
// not depend on the map's size.
void CDominationGrid::Release()
{
    m_cells.clear();
    m_cells.shrink_to_fit();
    m_seeds.clear();
    m_border.clear();
    m_age.clear();
    m_mask.clear();
    m_sides.clear();
    m_markers.clear();
    // The items are killed only while a graphic world exists; otherwise just the pointers are
    // dropped.
    for (CVI_Area* item : m_items)
        if (g_pGRWorld)
            KillVisual(item);
    m_items.clear();
    m_cols = m_rows = 0;
    m_window = {};
}

// Gives null outside the grid, which ClaimCell and Visit use as their edge test. Callers that
// dereference the result directly must pass indices already checked or clamped.
const TDominationCell* CDominationGrid::Cell(int32_t column, int32_t row) const
{
    if (column < 0 || column >= m_cols || row < 0 || row >= m_rows)
        return nullptr;
    return &m_cells[static_cast<size_t>(Index(column, row))];
}

TDominationCell* CDominationGrid::Cell(int32_t column, int32_t row)
{
    return const_cast<TDominationCell*>(static_cast<const CDominationGrid*>(this)->Cell(column, row));
}

// Returns false for a position outside the grid, but column and row then still name the edge cell
// it was clamped to. Callers may therefore ignore the result and index at once, provided the grid
// has cells.
bool CDominationGrid::GetCellOfPos(float x, float y, int32_t& column, int32_t& row) const
{
#if defined(__x86_64__)
    // Both axes at once, with CellIndexOf's single-precision difference and product; the
    // processor's truncation answers its lowest integer for what no 32-bit integer holds. Every
    // depot and bridge asks for its ground's holder at every tick.
    const __m128 offsets = _mm_sub_ps(_mm_setr_ps(x, y, 0.0f, 0.0f), _mm_setr_ps(m_origin.x, m_origin.y, 0.0f, 0.0f));
    const __m128i cells = _mm_cvttps_epi32(_mm_mul_ps(offsets, _mm_set1_ps(kCellFactor)));
    column = _mm_cvtsi128_si32(cells);
    // The shuffle brings the second lane, which holds the row, down to the lowest one, the only
    // lane the extraction reads.
    row = _mm_cvtsi128_si32(_mm_shuffle_epi32(cells, 1));
#else
    column = CellIndexOf(x, m_origin.x);
    row = CellIndexOf(y, m_origin.y);
#endif
    if (column >= 0 && column < m_cols && row >= 0 && row < m_rows)
        return true;
    column = Clamp(column, m_cols);
    row = Clamp(row, m_rows);
    return false;
}

int32_t CDominationGrid::GetSideAt(float x, float y) const
{
    if (m_cells.empty())
        return SIDE_NEUTRAL;
    int32_t column = 0, row = 0;
    GetCellOfPos(x, y, column, row);
    // The indices were clamped and the grid has cells, so Cell cannot return null here.
    return Cell(column, row)->side;
}

// The two strength values are the numbers of battalions counted in the cell, not its spreading
// strengths. An empty grid returns the default-built result.
TRoadDominationCell CDominationGrid::CellAt(float x, float y) const
{
    TRoadDominationCell out;
    if (m_cells.empty())
        return out;
    int32_t column = 0, row = 0;
    GetCellOfPos(x, y, column, row);
    const TDominationCell& cell = *Cell(column, row);
    out.side = cell.side;
    out.strength[0] = cell.alliedUnits;
    out.strength[1] = cell.axisUnits;
    out.value = static_cast<uint32_t>(cell.shownCountry);
    return out;
}

int32_t CDominationGrid::CellsOfSide(int32_t side) const
{
    return static_cast<int32_t>(std::count_if(m_cells.begin(), m_cells.end(),
                                              [side](const TDominationCell& cell) { return cell.side == side; }));
}

// Recomputes all holdings and hands settlements and bridges to the side and country of the cell
// they stand in. After a load it runs only a partial update and returns, so the loaded cells are
// not wiped and no settlement or bridge changes hands.
void CDominationGrid::Rebuild(const std::vector<const CEnt*>& keep)
{
    if (justLoaded)
    {
        Update(false);
        return;
    }
    Update(true);
    if (!m_sources.entities || m_cells.empty())
        return;
    for (const std::unique_ptr<CEnt>& entity : *m_sources.entities)
    {
        const bool settlement = entity->kind == ENT_CITY || entity->kind == ENT_TOWN || entity->kind == ENT_VILLAGE;
        const bool bridge = entity->kind == ENT_BRIDGE_LIGHT || entity->kind == ENT_BRIDGE_HEAVY;
        if (!entity->gameEntity || !(settlement || bridge))
            continue;
        // The keep list protects settlements only; a bridge found in it still takes its cell's
        // side.
        if (settlement && std::find(keep.begin(), keep.end(), entity.get()) != keep.end())
            continue;
        int32_t column = 0, row = 0;
        GetCellOfPos(entity->position.x, entity->position.y, column, row);
        const TDominationCell& cell = *Cell(column, row);
        entity->gameEntity->SetFaction(cell.side);
        entity->gameEntity->country = cell.shownCountry;
    }
}

// A full update clears all sides and spreads claims over the whole window. A partial one runs only
// ring 0, so spreading changes just the cells battalions stand in, and the rest keep their earlier
// side unless Smooth turns them.
void CDominationGrid::Update(bool full)
{
    if (m_cells.empty())
        return;
    CountUnits();
    DecideRawSides();
    Spread(full);
    Smooth();
    // The zones come after smoothing so that they have the last word: a zone cell surrounded by
    // the other side would otherwise be turned again.
    if (full)
        ApplyDeployZones();
    if (m_sources.roads)
        m_sources.roads->UpdateNodeSides(*this, m_sources.gameTime ? *m_sources.gameTime : 0.0f);
    // The frontier is drawn from the final sides, so it must follow the zones and the smoothing.
    if (frontierOverlay)
        RebuildFrontier();
    changed = 1;
}

// Clears what is recounted at each update, including both strength buffers and the visited marks
// that let a cell be claimed once. The raw side and the settled side are left alone, because
// DecideRawSides and partial updates build on their previous values.
void CDominationGrid::CountUnits()
{
    for (TDominationCell& cell : m_cells)
    {
        cell.alliedUnits = cell.axisUnits = 0;
        std::fill(std::begin(cell.countryCount), std::end(cell.countryCount), 0);
        cell.visited = 0;
        cell.alliedStrength[0] = cell.alliedStrength[1] = 0.0f;
        cell.axisStrength[0] = cell.axisStrength[1] = 0.0f;
    }
    if (!m_sources.entities)
        return;
    for (const std::unique_ptr<CEnt>& entity : *m_sources.entities)
        if (entity->kind == ENT_BATTALION)
            CountUnit(*entity);
}

// Enters one battalion in its own cell and, if it stands near an edge or corner, in up to three
// cells beside it. Each of them receives the full strength rather than a share, so a battalion
// near a corner counts four times in total.
void CDominationGrid::CountUnit(const CEnt& unit)
{
    const auto* battalion = BattalionRules(unit.gameEntity.get());
    // Destroyed battalions and those taken out of play hold nothing.
    if (!battalion || battalion->destroyed || unit.removed || unit.dead)
        return;
    const int32_t side = battalion->side;
    if (side != SIDE_ALLIES && side != SIDE_AXIS)
        return;
    int32_t column = 0, row = 0;
    // A battalion outside the grid is clamped to an edge cell and still counts there if the window
    // holds that cell.
    GetCellOfPos(unit.position.x, unit.position.y, column, row);
    if (!m_window.Holds(column, row))
        return;
    const float strength = battalion->MenShare();
    const int32_t country = battalion->country;
    AddToCell(column, row, side, strength, country);
    // A garrison holds only the cell it stands in and never reaches over an edge.
    if (battalion->armIndex == CGE_Battalion::kGarrisonArm)
        return;
    // Near an edge the battalion also holds the cell across it (and the diagonal one near two).
    const float offsetX = (unit.position.x - m_origin.x) - static_cast<float>(column) * kCellSize;
    const float offsetY = (unit.position.y - m_origin.y) - static_cast<float>(row) * kCellSize;
    // The step is -1 near the cell's low edge, 1 near its high edge and 0 between them. The
    // diagonal cell further down is entered only if both steps are non-zero, and each target is
    // tested against the window separately.
    const int32_t stepX = offsetX < kEdgeReach ? -1 : offsetX > kCellSize - kEdgeReach ? 1 : 0;
    const int32_t stepY = offsetY < kEdgeReach ? -1 : offsetY > kCellSize - kEdgeReach ? 1 : 0;
    if (stepX != 0 && m_window.Holds(column + stepX, row))
        AddToCell(column + stepX, row, side, strength, country);
    if (stepY != 0 && m_window.Holds(column, row + stepY))
        AddToCell(column, row + stepY, side, strength, country);
    if (stepX != 0 && stepY != 0 && m_window.Holds(column + stepX, row + stepY))
        AddToCell(column + stepX, row + stepY, side, strength, country);
}

// The cell must exist, which the callers ensure by testing the window first. Any side other than
// the Allies is booked as Axis, so neutral battalions have to be filtered out before the call. A
// country out of range adds strength but no country count.
void CDominationGrid::AddToCell(int32_t column, int32_t row, int32_t side, float strength, int32_t country)
{
    TDominationCell& cell = *Cell(column, row);
    if (side == SIDE_ALLIES)
    {
        ++cell.alliedUnits;
        cell.alliedStrength[m_buffer] += strength;
    }
    else
    {
        ++cell.axisUnits;
        cell.axisStrength[m_buffer] += strength;
    }
    if (country >= 0 && country < kCountryCount)
        ++cell.countryCount[country];
}

// Turns the counts into a raw side per cell, collects the seeds for Spread and finds the leading
// country of each side in every cell. The seeds are listed from the last index to the first, and
// Spread serves them in that order, so the higher index reaches a contested cell first.
void CDominationGrid::DecideRawSides()
{
    m_seeds.clear();
    m_seeds.reserve(20);
    for (int32_t index = static_cast<int32_t>(m_cells.size()) - 1; index >= 0; --index)
    {
        TDominationCell& cell = m_cells[static_cast<size_t>(index)];
        const int32_t allied = cell.alliedUnits, axis = cell.axisUnits;
        // The earlier raw side has an advantage, so a near balance does not flip a cell back and
        // forth. An Allied cell with 2 Allied and 3 Axis battalions stays Allied, since 3 is not
        // above 2 + 1; a fourth Axis battalion turns it. A neutral cell simply goes to the larger
        // number.
        if (allied == 0 && axis == 0)
            cell.rawSide = SIDE_NEUTRAL;
        else if (axis == 0)
            cell.rawSide = SIDE_ALLIES;
        else if (allied == 0)
            cell.rawSide = SIDE_AXIS;
        else if (cell.rawSide == SIDE_ALLIES)
            cell.rawSide = axis > allied + 1 ? SIDE_AXIS : SIDE_ALLIES;
        else if (cell.rawSide == SIDE_AXIS)
            cell.rawSide = allied > axis + 1 ? SIDE_ALLIES : SIDE_AXIS;
        else
            cell.rawSide = allied > axis ? SIDE_ALLIES : axis > allied ? SIDE_AXIS : SIDE_NEUTRAL;
        if (cell.rawSide != SIDE_NEUTRAL)
            m_seeds.push_back({cell.rawSide, index / m_rows, index % m_rows, index, 0});
    }
    int32_t countrySides[kCountryCount];
    for (int32_t country = 0; country < kCountryCount; ++country)
        countrySides[country] = GetCountrySide(country);
    for (TDominationCell& cell : m_cells)
    {
        // The slots are indexed by side. Within a side the country with the most battalions wins
        // and the lower country number wins a tie; a cell without battalions gets no country for
        // either side until Spread passes through it.
        int32_t best[2] = {kNoCountry, kNoCountry};
        for (int32_t country = 0; country < kCountryCount && cell.alliedUnits + cell.axisUnits > 0; ++country)
        {
            const int32_t side = countrySides[country];
            if ((side != SIDE_ALLIES && side != SIDE_AXIS) || cell.countryCount[country] <= 0)
                continue;
            if (best[side] == kNoCountry || cell.countryCount[country] > cell.countryCount[best[side]])
                best[side] = country;
        }
        cell.alliedCountry = best[SIDE_ALLIES];
        cell.axisCountry = best[SIDE_AXIS];
    }
    if (!m_seeds.empty())
        return;
    // A map without units still splits: the Allies from the last column's first row, the Axis
    // from the first column's last row.
    const TDominationSeed corners[2] = {{SIDE_ALLIES, m_cols - 1, 0, Index(m_cols - 1, 0), 0},
                                        {SIDE_AXIS, 0, m_rows - 1, Index(0, m_rows - 1), 0}};
    for (const TDominationSeed& seed : corners)
    {
        m_cells[static_cast<size_t>(seed.index)].rawSide = seed.side;
        m_seeds.push_back(seed);
    }
}

// Grows all seeds outward together, one ring per round. Claims read strengths from the current
// buffer and write the other, so a claim in one round cannot feed another in the same round; the
// buffers swap when every seed has had its turn.
void CDominationGrid::Spread(bool full)
{
    if (full)
        for (TDominationCell& cell : m_cells)
        {
            cell.side = SIDE_NEUTRAL;
            cell.shownCountry = kNoCountry;
        }
    // Every ring lies farther out than the last; past this many rounds all of them have left
    // the grid, so the loop ends even for seeds that never stop claiming.
    const int32_t lastRound = 2 * (m_cols + m_rows) + 6;
    for (int32_t r = 0; r <= lastRound; ++r)
    {
        const int32_t next = 1 - m_buffer;
        // The whole next buffer starts as a copy, because ClaimCell writes only the cells claimed
        // in this round and the others must carry their strength over the swap.
        for (TDominationCell& cell : m_cells)
        {
            cell.alliedStrength[next] = cell.alliedStrength[m_buffer];
            cell.axisStrength[next] = cell.axisStrength[m_buffer];
        }
        bool allDone = true;
        for (TDominationSeed& seed : m_seeds)
        {
            // A finished seed is skipped for the rest of the update, and the loop ends early once
            // all of them have finished.
            if (seed.done)
                continue;
            if (!VisitRing(seed, r))
                seed.done = 1;
            allDone = allDone && seed.done;
        }
        m_buffer = next;
        // A partial update stops here after ring 0, with the buffers swapped once.
        if (!full || allDone)
            break;
    }
    m_seeds.clear();
}

// Appends the cell offsets of ring r, which together with the smaller rings forms a growing
// octagon. Ring 1 holds the four orthogonal neighbours; ring 2 holds eight cells, such as (2, 0)
// and (1, 1); ring 3 fills corners with (2, 1), (1, 2) and their mirror images.
void CDominationGrid::AppendRing(int32_t r, std::vector<TDominationOffset>& out)
{
    if (r <= 0)
    {
        out.push_back({0, 0});
        return;
    }
    // d is the ring's reach along the axes, w the length of its straight side and h half of that
    // side. A corner ring has the same reach as the arm ring after it: r = 3 and r = 4 both give d
    // = 3, w = 3 and h = 1.
    const int32_t d = r - (r - 1) / 3;
    const int32_t w = 2 * ((d - 1) / 2) + 1;
    const int32_t h = w / 2;
    if (r % 3 == 0)
    {
        // Four diagonal runs of d - h cells fill the corners between the arms.
        struct TRun
        {
            int32_t column, row, stepColumn, stepRow;
        } const runs[4] = {{d - 1, h, -1, 1}, {1 - d, -h, 1, -1}, {1 - d, h, 1, 1}, {d - 1, -h, -1, -1}};
        for (const TRun& run : runs)
            for (int32_t k = 0; k < d - h; ++k)
                out.push_back({run.column + k * run.stepColumn, run.row + k * run.stepRow});
        return;
    }
    // Four arms of n cells: w straight along one side of the ring, then diagonally toward the
    // next side; the second and fourth mirror the first and third through the seed.
    struct TArm
    {
        int32_t column, row, straightColumn, straightRow, diagonalColumn, diagonalRow;
    } const arms[4] = {{d, -h, 0, 1, -1, 1}, {-d, h, 0, -1, 1, -1}, {h, d, -1, 0, -1, -1}, {-h, -d, 1, 0, 1, 1}};
    // For r = 4 this is 3 - 1 - 1 + 3 = 4 cells per arm: the first arm runs (3, -1), (3, 0), (3,
    // 1) and then diagonally to (2, 2). It stops short of (1, 3), where another arm's straight
    // side begins.
    const int32_t n = w - h - 1 + d;
    for (const TArm& arm : arms)
    {
        int32_t column = arm.column, row = arm.row;
        for (int32_t k = 0; k < n; ++k)
        {
            out.push_back({column, row});
            const bool straight = k + 1 < w;
            column += straight ? arm.straightColumn : arm.diagonalColumn;
            row += straight ? arm.straightRow : arm.diagonalRow;
        }
    }
}

// Lets one seed claim the cells of ring r and tells whether the seed goes on. The return value
// ends a seed for the whole update.
bool CDominationGrid::VisitRing(const TDominationSeed& seed, int32_t r)
{
    // Rings are built on first use and kept, with ring k at position k, so all missing smaller
    // rings must be appended before r.
    while (static_cast<int32_t>(m_rings.size()) <= r)
    {
        m_rings.emplace_back();
        AppendRing(static_cast<int32_t>(m_rings.size()) - 1, m_rings.back());
    }
    bool claimed = false;
    for (const TDominationOffset& offset : m_rings[static_cast<size_t>(r)])
        if (Visit(seed, seed.column + offset.column, seed.row + offset.row))
            claimed = true;
    // The seed's own cell and the corner runs never finish a seed; an arm ring that claims
    // nothing does.
    return r == 0 || r % 3 == 0 || claimed;
}

// Claims a cell for a seed if nobody has taken it during this update. Round 0 visits every seed's
// own cell before any ring grows, so one seed can never take another's cell.
bool CDominationGrid::Visit(const TDominationSeed& seed, int32_t column, int32_t row)
{
    // A seed's own cell is exempt from the window test, which lets the corner seeds of a map
    // without units start outside the playing area.
    const bool isSeedCell = column == seed.column && row == seed.row;
    if (!isSeedCell && !m_window.Holds(column, row))
        return false;
    TDominationCell* cell = Cell(column, row);
    if (!cell || cell->visited)
        return false;
    cell->visited = 1;
    if (isSeedCell)
        return ClaimSeedCell(*cell);
    ClaimCell(seed, *cell, column, row);
    return true;
}

// Gives an occupied cell to a side only if the other has no strength in it at all. With both sides
// present the cell keeps the side it had, which is neutral after the reset of a full update, even
// though its raw side may already favour one of them.
bool CDominationGrid::ClaimSeedCell(TDominationCell& cell)
{
    const float allied = cell.alliedStrength[m_buffer], axis = cell.axisStrength[m_buffer];
    if (allied > axis && axis == 0.0f)
    {
        cell.side = SIDE_ALLIES;
        cell.shownCountry = cell.alliedCountry;
        return true;
    }
    if (axis > allied && allied == 0.0f)
    {
        cell.side = SIDE_AXIS;
        cell.shownCountry = cell.axisCountry;
        return true;
    }
    // The corner seeds of a map without units hold their side, so every cell ends with one.
    if (cell.alliedUnits == 0 && cell.axisUnits == 0 && cell.rawSide != SIDE_NEUTRAL)
    {
        cell.side = cell.rawSide;
        return true;
    }
    return false;
}

// Settles a free cell by the summed strengths of its four orthogonal neighbours. With Allied
// neighbours of 1.0 and 0.5 against an Axis one of 0.8 it becomes Allied and passes on 1.5, while
// the Axis strength drops to 0.
void CDominationGrid::ClaimCell(const TDominationSeed& seed, TDominationCell& cell, int32_t column, int32_t row)
{
    const int32_t current = m_buffer, next = 1 - m_buffer;
    float alliedSum = 0.0f, axisSum = 0.0f;
    float alliedBy[9] = {}, axisBy[9] = {};
    for (const auto& offset : kOrthogonal)
    {
        const TDominationCell* neighbour = Cell(column + offset[0], row + offset[1]);
        if (!neighbour)
            continue;
        alliedSum += neighbour->alliedStrength[current];
        axisSum += neighbour->axisStrength[current];
        // Clamping turns a neighbour without a country into a valid array index.
        alliedBy[Clamp(neighbour->alliedCountry, kCountryCount)] += neighbour->alliedStrength[current];
        axisBy[Clamp(neighbour->axisCountry, kCountryCount)] += neighbour->axisStrength[current];
    }
    const int32_t leadAllied = LeadingCountry(alliedBy), leadAxis = LeadingCountry(axisBy);
    const TDominationCell& seedCell = m_cells[static_cast<size_t>(seed.index)];
    if (alliedSum > axisSum)
    {
        cell.side = SIDE_ALLIES;
        cell.shownCountry = leadAllied;
        cell.alliedStrength[next] = alliedSum;
        cell.axisStrength[next] = 0.0f;
    }
    else if (axisSum > alliedSum)
    {
        cell.side = SIDE_AXIS;
        cell.shownCountry = leadAxis;
        cell.alliedStrength[next] = 0.0f;
        // On equal sums, including no strength at all around the cell, the seed that arrived first
        // decides through its raw side and passes on its own strength. This is how the corner
        // seeds of an empty map divide it.
        cell.axisStrength[next] = axisSum;
    }
    else if (cell.side == SIDE_NEUTRAL && (seedCell.rawSide == SIDE_ALLIES || seedCell.rawSide == SIDE_AXIS))
    {
        const bool allies = seedCell.rawSide == SIDE_ALLIES;
        cell.side = seedCell.rawSide;
        cell.shownCountry = alliedSum == 0.0f ? seedCell.shownCountry : allies ? leadAllied : leadAxis;
        cell.alliedStrength[next] = allies ? seedCell.alliedStrength[current] : 0.0f;
        cell.axisStrength[next] = allies ? 0.0f : seedCell.axisStrength[current];
    }
    // A country is remembered for both sides, whichever one won, so that Smooth finds one ready if
    // it turns the cell. The seed's cell fills in where no neighbour contributed.
    cell.alliedCountry = leadAllied != kNoCountry ? leadAllied : seedCell.alliedCountry;
    cell.axisCountry = leadAxis != kNoCountry ? leadAxis : seedCell.axisCountry;
}

// Copies the sides into an array with a margin of one place all round, so that reading any cell's
// eight neighbours needs no edge tests. For 3 columns of 4 rows the stride is 6, the size 5 x 6 =
// 30, and cell (0, 0) sits at place 7.
void CDominationGrid::SnapshotSides()
{
    const int32_t stride = m_rows + 2;
    m_sides.assign(static_cast<size_t>(m_cols + 2) * static_cast<size_t>(stride), kOutside);
    for (int32_t column = 0; column < m_cols; ++column)
        for (int32_t row = 0; row < m_rows; ++row)
            m_sides[static_cast<size_t>((column + 1) * stride + row + 1)] =
                static_cast<uint8_t>(m_cells[static_cast<size_t>(Index(column, row))].side);
}

// Turns unoccupied cells that stand nearly alone among the other side. Cells with battalions and
// neutral cells are left as they are.
void CDominationGrid::Smooth()
{
    // Every decision reads the sides as they stood before any of them is applied.
    SnapshotSides();
    const int32_t stride = m_rows + 2;
    for (int32_t column = 0; column < m_cols; ++column)
        for (int32_t row = 0; row < m_rows; ++row)
        {
            TDominationCell& cell = m_cells[static_cast<size_t>(Index(column, row))];
            if (cell.alliedUnits != 0 || cell.axisUnits != 0 || cell.side == SIDE_NEUTRAL)
                continue;
            const uint8_t* centre = &m_sides[static_cast<size_t>((column + 1) * stride + row + 1)];
            int32_t allied = 0, axis = 0;
            for (const TNeighbourBit& n : kNeighbourBits)
            {
                const uint8_t side = centre[n.column * stride + n.row];
                allied += side == SIDE_ALLIES;
                axis += side == SIDE_AXIS;
            }
            // Cells of nobody and places outside the grid count alike.
            const int32_t nobody = 8 - allied - axis;
            if (allied == 0 && axis == 0)
                continue;
            // At least 7 means that no more than one neighbour is Axis: an Axis cell with 3
            // Allied, 4 unheld and 1 Axis neighbour turns Allied, but with 6 Allied and 2 Axis it
            // stays. When both tests would pass, this one decides, so an Allied cell then remains
            // Allied.
            if (allied + nobody >= 7)
            {
                if (cell.side != SIDE_AXIS)
                    continue;
                cell.side = SIDE_ALLIES;
            }
            else if (nobody + axis >= 7 && cell.side == SIDE_ALLIES)
                cell.side = SIDE_AXIS;
            else
                continue;
            cell.shownCountry = cell.side == SIDE_ALLIES ? cell.alliedCountry : cell.axisCountry;
        }
}

// Gives each cell whose centre lies in a deployment zone to that zone's side and its fixed
// country. The Allied zone is tested first and wins where the two overlap. Raw sides, counts and
// strengths stay untouched, and the point test expects convex zones.
void CDominationGrid::ApplyDeployZones()
{
    if (!m_sources.deployZones)
        return;
    const TPolygonF zones[2] = {TPolygonF{m_sources.deployZones[SIDE_ALLIES].points},
                                TPolygonF{m_sources.deployZones[SIDE_AXIS].points}};
    for (int32_t column = 0; column < m_cols; ++column)
        for (int32_t row = 0; row < m_rows; ++row)
        {
            const TVec2 centre{m_origin.x + column * kCellSize + kCellSize * 0.5f,
                               m_origin.y + row * kCellSize + kCellSize * 0.5f};
            TDominationCell& cell = *Cell(column, row);
            if (PointInConvexPolygonF(zones[SIDE_ALLIES], centre))
            {
                cell.side = SIDE_ALLIES;
                cell.alliedCountry = cell.shownCountry = kAlliedZoneCountry;
            }
            else if (PointInConvexPolygonF(zones[SIDE_AXIS], centre))
            {
                cell.side = SIDE_AXIS;
                cell.axisCountry = cell.shownCountry = kAxisZoneCountry;
            }
        }
}

// Works in two passes: the first renews the border flag, age and neighbour mask of every cell, the
// second lays markers between border cells. They cannot be merged, because the second reads the
// flags of cells with higher indices.
void CDominationGrid::RebuildFrontier()
{
    SnapshotSides();
    const int32_t stride = m_rows + 2;
    for (int32_t index = 0; index < static_cast<int32_t>(m_cells.size()); ++index)
    {
        const int32_t column = index / m_rows, row = index % m_rows;
        const uint8_t side = static_cast<uint8_t>(m_cells[static_cast<size_t>(index)].side);
        const uint8_t* centre = &m_sides[static_cast<size_t>((column + 1) * stride + row + 1)];
        // An Allied cell beside a cell of another side (the map's edge is no frontier).
        uint8_t border = 0;
        if (side == SIDE_ALLIES)
            for (const auto& offset : kOrthogonal)
            {
                const uint8_t other = centre[offset[0] * stride + offset[1]];
                if (other != SIDE_ALLIES && other != kOutside)
                    border = 1;
            }
        const size_t i = static_cast<size_t>(index);
        // Age measures how long the flag has been unchanged, for border and other cells alike. The
        // time gathered since the last rebuild is added to every cell here, so it may be set to
        // zero only after this loop.
        if (border == m_border[i])
            m_age[i] += overlayFrameTime;
        else
        {
            m_border[i] = border;
            m_age[i] = 0.0f;
        }
        uint8_t mask = 0;
        if (border)
            for (const TNeighbourBit& n : kNeighbourBits)
                if (centre[n.column * stride + n.row] == side)
                    mask |= n.bit;
        m_mask[i] = mask;
    }
    overlayFrameTime = 0.0f;
    m_markers.clear();
    for (int32_t index = 0; index < static_cast<int32_t>(m_cells.size()); ++index)
    {
        const size_t i = static_cast<size_t>(index);
        if (!m_border[i] || !(m_age[i] >= 0.0f && m_age[i] <= kMarkerAge))
            continue;
        // Ages from 0 to below 40 give phase 1 and from 40 to below 80 phase 2: an age of 50 gives
        // 2.25, so 2. Older borders get no markers.
        const int32_t phase = static_cast<int32_t>(m_age[i] * 0.025f + 1.0f);
        if (phase != 1 && phase != 2)
            continue;
        // The jitter of a cell's markers is the same at every rebuild.
        DisplayRandom().Seed(static_cast<uint32_t>(index));
        const int32_t column = index / m_rows, row = index % m_rows;
        // Segments to the neighbouring border cells ahead (right, and the row above), each once.
        for (const TNeighbourBit& n : kNeighbourBits)
        {
            if (n.bit < 16 || !(m_mask[i] & n.bit))
                continue;
            // The mask holds only neighbours of the same side, and the margin counts as another
            // side, so this index always lies inside the grid.
            const int32_t other = Index(column + n.column, row + n.row);
            if (m_border[static_cast<size_t>(other)])
                LayMarkers(index, other, phase);
        }
    }
    ShowMarkers();
}

// Lays a wavering row of markers between the centres of two neighbouring cells. The cells must
// differ, since the direction is divided by the distance between them; the phase must be 1 or 2
// and selects radius and colour.
void CDominationGrid::LayMarkers(int32_t index, int32_t neighbour, int32_t phase)
{
    auto centreOf = [this](int32_t i)
    {
        return TVec2{m_origin.x + (i / m_rows) * kCellSize + kCellSize * 0.5f,
                     m_origin.y + (i % m_rows) * kCellSize + kCellSize * 0.5f};
    };
    const TVec2 from = centreOf(index), to = centreOf(neighbour);
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const TVec2 across{-dy / length, dx / length};
    // A length of 2500 gives 6 markers, at 1/12, 3/12 and so on up to 11/12 of the way, so none
    // falls on a cell centre.
    const int32_t count = std::max(1, static_cast<int32_t>(length / kMarkerSpacing));
    float offset = 0.0f;
    for (int32_t k = 0; k < count; ++k)
    {
        const float t = (static_cast<float>(k) + 0.5f) / static_cast<float>(count);
        // A tent: no sideways room at the segment's ends, the most at its middle.
        const float room = kJitterLimit * (1.0f - std::fabs(2.0f * t - 1.0f));
        // The offset accumulates from marker to marker, which makes the line wander rather than
        // scatter. With 6 markers the room is 125 at the first and 625 at the third, so the line
        // is drawn back in toward both ends.
        offset += static_cast<float>(DisplayRandom().Next()) * kJitterScale - kJitterCentre;
        offset = std::clamp(offset, -room, room);
        m_markers.push_back({{from.x + dx * t + across.x * offset, from.y + dy * t + across.y * offset},
                             kMarkerRadius[phase - 1],
                             kMarkerColours[phase - 1]});
    }
}

// Matches m_markers with the graphic items by position in the list. Items are created when the
// list outgrows them and otherwise reused; surplus ones are hidden, not destroyed, until Release.
void CDominationGrid::ShowMarkers()
{
    if (!g_pGRWorld)
        return;
    // Items are taken from the graphic world only while the frontier is shown.
    size_t used = 0;
    for (const TFrontierMarker& marker : m_markers)
    {
        // With the overlay off the loop ends at once with used at 0, so the last loop hides every
        // item.
        if (!overlayShown)
            break;
        if (used == m_items.size())
        {
            CVI_Area* made = g_pGRWorld->CreateArea(marker.colour, marker.radius, marker.position, nullptr);
            // If no further item can be made, the markers already placed stay visible and the rest
            // are left out.
            if (!made)
                break;
            made->SetCurrentRadius(marker.radius);
            m_items.push_back(made);
        }
        CVI_Area& item = *m_items[used++];
        item.colour = marker.colour;
        if (std::fabs(item.radius - marker.radius) >= kItemRadiusStep)
        {
            item.SetRadius(marker.radius);
            item.SetCurrentRadius(marker.radius);
        }
        // Compared as squares, so an item stays put for shifts of less than 10 and is not moved at
        // every rebuild for tiny changes.
        const float mx = item.position.x - marker.position.x, my = item.position.y - marker.position.y;
        if (mx * mx + my * my >= kItemMoveStepSq)
            item.SetPosition2D(marker.position);
        item.visible = overlayShown;
    }
    for (size_t i = used; i < m_items.size(); ++i)
        m_items[i]->visible = 0;
}

// Shows or hides the markers laid by the last rebuild; it computes no new ones.
void CDominationGrid::SetOverlayShown(bool shown)
{
    overlayShown = shown ? 1 : 0;
    ShowMarkers();
}

namespace
{
// The country colour of the side with the greater strength in the cell; the shown country's on a
// tie.
uint32_t InfluenceColour(const TDominationCell& cell, int32_t buffer)
{
    const float allied = cell.alliedStrength[buffer], axis = cell.axisStrength[buffer];
    const int32_t country = allied > axis ? cell.alliedCountry : axis > allied ? cell.axisCountry : cell.shownCountry;
    return kCountryColours[Clamp(country, kCountryCount)];
}
} // namespace

// Writes one texel per cell, columns along the width and rows along the height. The buffer must
// hold width x height texels; texels beyond the grid keep their content, and cells beyond the
// buffer are left out.
void CDominationGrid::PaintColouring(EDominationColouring colouring, uint32_t* texels, int32_t width,
                                     int32_t height) const
{
    if (!texels)
        return;
    for (int32_t column = 0; column < std::min(m_cols, width); ++column)
        for (int32_t row = 0; row < std::min(m_rows, height); ++row)
        {
            const TDominationCell& cell = *Cell(column, row);
            uint32_t colour = kCountryColours[Clamp(cell.shownCountry, kCountryCount)];
            if (colouring == DOMINATION_BY_SIDE)
                colour = kSideColours[Clamp(cell.side, 3)];
            else if (colouring == DOMINATION_BY_RAW_SIDE)
                colour = kRawSideColours[Clamp(cell.rawSide, 3)];
            else if (colouring == DOMINATION_BY_INFLUENCE)
                colour = InfluenceColour(cell, m_buffer);
            texels[static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column)] = colour;
        }
}

// Writes the cells from last to first, with no cell count, so Load must read the same fields in
// the same order into a grid of the same size. Counts and strengths are not included; SaveCounts
// handles them.
void CDominationGrid::Save(CSaveStream& stream) const
{
    stream.WriteF32(overlayFrameTime);
    for (size_t i = m_cells.size(); i-- > 0;)
    {
        const TDominationCell& cell = m_cells[i];
        for (int32_t v : {cell.rawSide, cell.side, cell.shownCountry, cell.alliedCountry, cell.axisCountry})
            stream.WriteU32(static_cast<uint32_t>(v));
        stream.WriteF32(m_age[i]);
        stream.WriteU8(m_border[i]);
        stream.WriteU8(m_mask[i]);
    }
}

namespace
{
// A cell with nothing counted and no strength: the saved counts leave it out.
bool CountsEmpty(const TDominationCell& cell)
{
    const auto zero = [](float v) { return v == 0.0f; };
    return cell.alliedUnits == 0 && cell.axisUnits == 0 &&
           std::all_of(std::begin(cell.alliedStrength), std::end(cell.alliedStrength), zero) &&
           std::all_of(std::begin(cell.axisStrength), std::end(cell.axisStrength), zero) &&
           std::all_of(std::begin(cell.countryCount), std::end(cell.countryCount), [](int32_t c) { return c == 0; });
}

void ClearCounts(TDominationCell& cell)
{
    cell.alliedUnits = cell.axisUnits = 0;
    std::fill(std::begin(cell.alliedStrength), std::end(cell.alliedStrength), 0.0f);
    std::fill(std::begin(cell.axisStrength), std::end(cell.axisStrength), 0.0f);
    std::fill(std::begin(cell.countryCount), std::end(cell.countryCount), 0);
}
} // namespace

void CDominationGrid::SaveCounts(CSaveStream& stream) const
{
    // Most cells of a map hold nothing: only the others are written, each with its index, from the
    // last index to the first.
    stream.WriteU32(static_cast<uint32_t>(m_buffer));
    stream.WriteU32(static_cast<uint32_t>(m_cells.size()));
    const auto held = static_cast<uint32_t>(
        std::count_if(m_cells.begin(), m_cells.end(), [](const TDominationCell& cell) { return !CountsEmpty(cell); }));
    stream.WriteU32(held);
    for (size_t i = m_cells.size(); i-- > 0;)
    {
        const TDominationCell& cell = m_cells[i];
        if (CountsEmpty(cell))
            continue;
        stream.WriteU32(static_cast<uint32_t>(i));
        stream.WriteU32(static_cast<uint32_t>(cell.alliedUnits));
        stream.WriteU32(static_cast<uint32_t>(cell.axisUnits));
        for (float strength :
             {cell.alliedStrength[0], cell.alliedStrength[1], cell.axisStrength[0], cell.axisStrength[1]})
            stream.WriteF32(strength);
        for (int32_t count : cell.countryCount)
            stream.WriteU32(static_cast<uint32_t>(count));
    }
}

// Reads what SaveCounts wrote and returns 0, or marks the stream as failed, clears all counts and
// returns 1. Clearing first matters on success as well, because cells missing from the stream must
// end up at zero.
int32_t CDominationGrid::LoadCounts(CSaveStream& stream)
{
    // No more battalions than this stand in one cell; a larger count is damage.
    constexpr uint32_t kMostUnits = 1u << 20;
    // The record is 4 bytes of index, 8 of unit counts, 16 of strengths and 36 of country counts.
    // It must change together with what SaveCounts writes per cell.
    constexpr uint32_t kCellRecordBytes = 64;
    const auto unitCount = [](uint32_t v) { return v <= kMostUnits; };
    const auto strength = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    for (TDominationCell& cell : m_cells)
        ClearCounts(cell);
    const uint32_t buffer = stream.ReadU32();
    const uint32_t cells = stream.ReadU32();
    const uint32_t held = stream.ReadCount(kCellRecordBytes);
    bool sound = !stream.Failed() && buffer <= 1 && cells == m_cells.size() && held <= cells;
    // The cells come from the last index down, each once.
    uint32_t below = cells;
    for (uint32_t n = 0; sound && n < held; ++n)
    {
        const uint32_t index = stream.ReadU32();
        // The bound starts at the cell count and drops to each index read, which keeps the array
        // access in range and rejects repeats: 97, 40, 12 is accepted, while 40 followed by 40 is
        // not.
        sound = index < below;
        if (!sound)
            break;
        below = index;
        TDominationCell& cell = m_cells[index];
        const uint32_t allied = stream.ReadU32();
        const uint32_t axis = stream.ReadU32();
        sound = unitCount(allied) && unitCount(axis);
        // Values are stored before the verdict is known; that does no lasting harm, as any failure
        // ends in clearing every cell.
        cell.alliedUnits = static_cast<int32_t>(allied);
        cell.axisUnits = static_cast<int32_t>(axis);
        for (float* value :
             {&cell.alliedStrength[0], &cell.alliedStrength[1], &cell.axisStrength[0], &cell.axisStrength[1]})
        {
            *value = stream.ReadF32();
            sound = sound && strength(*value);
        }
        for (int32_t& count : cell.countryCount)
        {
            const uint32_t v = stream.ReadU32();
            sound = sound && unitCount(v);
            count = static_cast<int32_t>(v);
        }
        sound = sound && !stream.Failed();
    }
    if (sound)
    {
        // m_buffer changes only after everything has been accepted, so a failed load leaves the
        // old index in place.
        m_buffer = static_cast<int32_t>(buffer);
        return 0;
    }
    stream.error = 1;
    for (TDominationCell& cell : m_cells)
        ClearCounts(cell);
    return 1;
}

// Returns every cell to its start state while keeping the grid's dimensions, so a failed load
// leaves a usable empty grid.
void CDominationGrid::ResetCells()
{
    std::fill(m_cells.begin(), m_cells.end(), TDominationCell{});
    std::fill(m_border.begin(), m_border.end(), 0);
    std::fill(m_age.begin(), m_age.end(), kStartAge);
    std::fill(m_mask.begin(), m_mask.end(), 0);
}

// Restores what Save wrote into a grid already sized by Init, and returns 0 or, after resetting
// the cells, 1. Counts and strengths are not read here.
int32_t CDominationGrid::Load(CSaveStream& stream)
{
    // Makes the next Rebuild run a partial update, which keeps the loaded sides instead of
    // computing them afresh.
    justLoaded = 1;
    m_markers.clear();
    ShowMarkers();
    SetWindow(m_hasPlayingArea ? &m_playingArea : nullptr);
    const float frameTime = stream.ReadF32();
    bool sound = std::isfinite(frameTime);
    for (size_t i = m_cells.size(); sound && i-- > 0;)
    {
        TDominationCell& cell = m_cells[i];
        uint32_t v[5];
        for (uint32_t& value : v)
            value = stream.ReadU32();
        const float age = stream.ReadF32();
        const uint8_t border = stream.ReadU8();
        const uint8_t mask = stream.ReadU8();
        // Only sides, countries and ages a grid can hold are taken.
        sound = !stream.Failed() && IsSide(v[0]) && IsSide(v[1]) && IsCountry(v[2]) && IsCountry(v[3]) &&
                IsCountry(v[4]) && std::isfinite(age) && border <= 1;
        cell.rawSide = static_cast<int32_t>(v[0]);
        cell.side = static_cast<int32_t>(v[1]);
        cell.shownCountry = static_cast<int32_t>(v[2]);
        cell.alliedCountry = static_cast<int32_t>(v[3]);
        cell.axisCountry = static_cast<int32_t>(v[4]);
        m_age[i] = age;
        m_border[i] = border;
        m_mask[i] = mask;
    }
    // The stream is tested again because a grid without cells skips the loop, and a failed read of
    // the frame time would otherwise pass unnoticed.
    if (sound && !stream.Failed())
    {
        overlayFrameTime = frameTime;
        return 0;
    }
    stream.error = 1;
    ResetCells();
    overlayFrameTime = 0.0f;
    return 1;
}

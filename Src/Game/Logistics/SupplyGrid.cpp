/*
 * Measures how near each map cell lies to either side's roads and keeps those words current as
 * roads change hands. Setup must run first: it sizes the words, indexes and marks that the other
 * methods address by one shared cell number. IndexAndStamp then gets the road index from disk or
 * by sampling the edges, and stamps the words through StampSegment. Later calls of StampSegment
 * with initial false raise the new side's words and rebuild doubtful cells from the index, reading
 * the sides from the road network as it then stands. Save and Load carry words and index through a
 * stream in the same field order.
 */
#include "Game/Logistics/SupplyGrid.h"

#include "Base/DataFile.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/SupplyIndexFile.h"
#include "Game/SaveStream.h"
#include "Platform/LooseFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace
{
// A saved index entry: marker, edge number, weight, marker.
constexpr uint32_t kSavedEntryBytes = 4 + 4 + 2 + 4;

// The stamp's values, row by row around the centre cell.
struct TStampTable
{
    TStampTable()
    {
        for (int32_t dy = -CSupplyGrid::kStampRadius; dy <= CSupplyGrid::kStampRadius; ++dy)
            for (int32_t dx = -CSupplyGrid::kStampRadius; dx <= CSupplyGrid::kStampRadius; ++dx)
            {
                // Distance between cell centres, so where the road point lies inside its cell does
                // not count. One cell away is 2000 units and gives 65535 - 1000 x 16.38375 =
                // 49151; two cells give 16384; three cells are 6000 units, past the reach, and
                // stay 0.
                const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy)) * CSupplyGrid::kCellSize;
                double value = 0.0;
                if (d <= 1000.0)
                    value = 65535.0;
                else if (d < CSupplyGrid::kReach)
                    value = std::round(65535.0 - (d - 1000.0) * 65535.0 * 0.00025);
                values[dy + CSupplyGrid::kStampRadius][dx + CSupplyGrid::kStampRadius] = static_cast<uint16_t>(value);
            }
    }

    uint16_t values[CSupplyGrid::kStampSide][CSupplyGrid::kStampSide] = {};
};

const TStampTable& Stamp()
{
    // Built on the first call and only read afterwards.
    static const TStampTable table;
    return table;
}

// Calls visit(x, y) for each sample point of the edge's straight line between its end nodes, one
// every 2000 units from A's end (the B end itself is not sampled; a zero-length edge gives A's
// point once), until visit returns false.
template <typename TVisit> void ForEachSample(const TRoadEdge& edge, TVisit visit)
{
    // An edge lacking either end node yields no samples, so it is neither indexed nor stamped.
    if (!edge.a || !edge.b)
        return;
    const float x0 = edge.a->position.x, y0 = edge.a->position.y;
    const float dx = edge.b->position.x - x0, dy = edge.b->position.y - y0;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Road lengths are finite and far below the i32 range on any map; a damaged one samples once.
    const int32_t n =
        std::isfinite(length) && length < 1.0e9f ? 1 + static_cast<int32_t>(length / CSupplyGrid::kCellSize) : 1;
    for (int32_t k = 0; k < n; ++k)
    {
        // Dividing by n spreads the samples evenly and keeps them less than a cell apart: a length
        // of 5000 gives n = 3 and points at 0, 1667 and 3333. t stays below 1, so B's end is left
        // out.
        const float t = static_cast<float>(k) / static_cast<float>(n);
        if (!visit(x0 + dx * t, y0 + dy * t))
            return;
    }
}

// The cell along one axis of a point `offset` units past the map's origin; false off the grid.
bool AxisCell(float offset, int32_t count, int32_t& cell)
{
    // The floor of the quotient without a floor: a quotient and its floor stand on the same
    // side of 0 and of the whole cell count, and truncation floors a quotient that is not
    // negative.
    const float quotient = offset / CSupplyGrid::kCellSize;
    // Written as a negated comparison so that a NaN also lands here and never reaches the integer
    // cast below.
    if (!(quotient >= 0.0f) || quotient >= static_cast<float>(count))
    {
        // The nearest edge cell, which GetAccessibility reads for positions off the grid: with 32
        // cells a quotient of 40 gives 31, a negative one or a NaN gives 0.
        cell = !(quotient >= 0.0f) ? 0 : count - 1;
        return false;
    }
    cell = static_cast<int32_t>(quotient);
    return true;
}

// A saved u16 as two bytes, low first.
void WriteU16(CSaveStream& stream, uint16_t value)
{
    stream.WriteU8(static_cast<uint8_t>(value & 0xFF));
    stream.WriteU8(static_cast<uint8_t>(value >> 8));
}

uint16_t ReadU16(CSaveStream& stream)
{
    // Two separate statements, because the operands of | have no fixed order of evaluation and the
    // low byte must be read first.
    const uint8_t low = stream.ReadU8();
    const uint8_t high = stream.ReadU8();
    return static_cast<uint16_t>(low | (high << 8));
}
} // namespace

uint16_t CSupplyGrid::StampValue(int32_t dx, int32_t dy)
{
    // Callers may pass any offset; this test keeps the table lookup within its bounds.
    if (dx < -kStampRadius || dx > kStampRadius || dy < -kStampRadius || dy > kStampRadius)
        return 0;
    return Stamp().values[dy + kStampRadius][dx + kStampRadius];
}

void CSupplyGrid::Setup(const TRectF& mapRect, const TRectF* playingArea)
{
    m_map = mapRect;
    const auto cellsOver = [](float size)
    {
        // Only whole cells count: a width of 65000 gives 32.5 and so 32 cells. A size under one
        // cell, a huge one or a NaN gives 0, which leaves the grid without cells.
        const float cells = size * 0.0005f;
        return cells >= 1.0f && cells < 1.0e6f ? static_cast<int32_t>(cells) : 0;
    };
    m_across = cellsOver(mapRect.w);
    m_down = cellsOver(mapRect.h);
    const size_t cells = static_cast<size_t>(m_across) * static_cast<size_t>(m_down);
    for (std::vector<uint16_t>& words : m_words)
        words.assign(cells, 0);
    m_index.assign(cells, {});
    m_marked.assign(cells, 0);
    m_markedCells.clear();
    // The whole grid unless a playing area narrows it; with no cells the last index is -1 and the
    // range holds nothing.
    m_range = {0, 0, m_across - 1, m_down - 1};
    if (playingArea && cells > 0)
    {
        // Both corners' cells, the far one at x + width included; kept on the grid.
        const auto cellOf = [](float offset, int32_t count)
        {
            // Truncation puts an offset of -1000 in cell 0, while -2000 and below give -1. Offsets
            // past the far side give count, so an area wholly off the map ends up with first above
            // last, a range that holds no cell.
            const float index = std::trunc(offset / kCellSize);
            if (!(index > -1.0f))
                return -1;
            return index >= static_cast<float>(count) ? count : static_cast<int32_t>(index);
        };
        // With the area starting 3000 units in and 4000 wide, the columns run from 3000 / 2000 = 1
        // to 7000 / 2000 = 3.
        m_range.firstX = std::max(0, cellOf(playingArea->x - mapRect.x, m_across));
        m_range.firstY = std::max(0, cellOf(playingArea->y - mapRect.y, m_down));
        m_range.lastX = std::min(m_across - 1, cellOf(playingArea->x + playingArea->w - mapRect.x, m_across));
        m_range.lastY = std::min(m_down - 1, cellOf(playingArea->y + playingArea->h - mapRect.y, m_down));
    }
}

void CSupplyGrid::FillDefault()
{
    // Relies on Setup having sized the words. GetAccessibility then returns 32767 / 65535, just
    // under 0.5, for both sides everywhere.
    for (std::vector<uint16_t>& words : m_words)
        std::fill(words.begin(), words.end(), kDefaultWord);
    for (std::vector<TSupplyIndexEntry>& index : m_index)
        index.clear();
}

bool CSupplyGrid::IndexAndStamp(const CRoadNetwork& roads)
{
    const bool read = LoadIndexFile(roads);
    if (!read)
        BuildIndex(roads);
    // Stamping only raises words, so the result does not depend on the order of the edges. Nothing
    // is recomputed here, as initial is true.
    for (const auto& edge : roads.Edges())
        StampSegment(roads, *edge, true);
    // The outcome is not passed on: the index in memory is complete either way, and without a
    // fitting file the next call builds it again.
    if (!read)
        WriteIndexFile(roads.RoadKey());
    return read;
}

bool CSupplyGrid::CellOfPoint(float x, float y, int32_t& column, int32_t& row) const
{
    const bool onX = AxisCell(x - m_map.x, m_across, column);
    const bool onY = AxisCell(y - m_map.y, m_down, row);
    return onX && onY;
}

void CSupplyGrid::BuildIndex(const CRoadNetwork& roads)
{
    for (std::vector<TSupplyIndexEntry>& index : m_index)
        index.clear();
    for (const auto& edge : roads.Edges())
    {
        // Recompute uses this number as a position in roads.Edges(), so an edge's number must
        // equal its place in that list.
        const uint32_t segment = static_cast<uint32_t>(edge->number);
        ForEachSample(*edge,
                      [&](float x, float y)
                      {
                          int32_t cx = 0, cy = 0;
                          // The first sample off the grid ends the walk along this edge; entries
                          // already made stay.
                          if (!CellOfPoint(x, y, cx, cy))
                              return false;
                          for (int32_t j = -kStampRadius; j <= kStampRadius; ++j)
                              for (int32_t i = -kStampRadius; i <= kStampRadius; ++i)
                              {
                                  const uint16_t weight = StampValue(i, j);
                                  if (weight == 0 || !OnGrid(cx + i, cy + j))
                                      continue;
                                  // Edges are indexed in order, so this edge's entry is the last.
                                  std::vector<TSupplyIndexEntry>& index = m_index[CellAt(cx + i, cy + j)];
                                  // Neighbouring samples reach the same cells. Keeping the largest
                                  // weight leaves one entry per edge and cell, for the sample that
                                  // came closest.
                                  if (!index.empty() && index.back().segment == segment)
                                      index.back().weight = std::max(index.back().weight, weight);
                                  else
                                      index.push_back({segment, weight});
                              }
                          return true;
                      });
    }
}

void CSupplyGrid::StampSegment(const CRoadNetwork& roads, const TRoadEdge& edge, bool initial)
{
    if (!edge.carriesSupplies)
        return;
    // The side is read from the edge, so a road that changed hands must carry its new side before
    // this call. Recompute reads it from the network too.
    const int32_t side = edge.side;
    ForEachSample(edge,
                  [&](float x, float y)
                  {
                      int32_t cx = 0, cy = 0;
                      // Samples outside the playing area are skipped, but the stamp of one inside
                      // may still reach cells beyond its border.
                      if (!CellOfPoint(x, y, cx, cy) || !m_range.Holds(cx, cy))
                          return true;
                      for (int32_t j = -kStampRadius; j <= kStampRadius; ++j)
                          for (int32_t i = -kStampRadius; i <= kStampRadius; ++i)
                          {
                              if (!OnGrid(cx + i, cy + j))
                                  continue;
                              const uint16_t v = StampValue(i, j);
                              const size_t cell = CellAt(cx + i, cy + j);
                              uint16_t& allies = m_words[0][cell];
                              uint16_t& axis = m_words[1][cell];
                              if (side == 1)
                              {
                                  // The Allies may have lost this road: their word is recomputed
                                  // where this road could have been what raised it.
                                  if (!initial && v >= allies)
                                      MarkForRecompute(cell);
                                  axis = std::max(axis, v);
                              }
                              else if (side == 0)
                              {
                                  // Mirror of the case above. If the Axis word is 65535 and this
                                  // road gives 49151, some other road set that word and it stands;
                                  // if the word is 49151, this road may have set it and the cell
                                  // is marked.
                                  allies = std::max(allies, v);
                                  if (!initial && v >= axis)
                                      MarkForRecompute(cell);
                              }
                              else
                              {
                                  // A road of neither side counts for both and takes nothing away,
                                  // so no cell is marked.
                                  allies = std::max(allies, v);
                                  axis = std::max(axis, v);
                              }
                          }
                      return true;
                  });
    // Done after the whole edge is walked, since a recompute replaces both words, including what
    // the samples above raised. Clearing the marks cell by cell avoids wiping the whole array for
    // one road.
    for (const size_t cell : m_markedCells)
    {
        Recompute(roads, cell);
        m_marked[cell] = 0;
    }
    m_markedCells.clear();
}

void CSupplyGrid::MarkForRecompute(size_t cell)
{
    if (m_marked[cell])
        return;
    m_marked[cell] = 1;
    m_markedCells.push_back(cell);
}

void CSupplyGrid::Recompute(const CRoadNetwork& roads, size_t cell)
{
    // Undoes CellAt: with 32 cells across, cell 70 is column 6, row 2.
    const int32_t column = static_cast<int32_t>(cell % static_cast<size_t>(m_across));
    const int32_t row = static_cast<int32_t>(cell / static_cast<size_t>(m_across));
    if (!m_range.Holds(column, row))
        return;
    uint16_t best[2] = {0, 0};
    const auto& edges = roads.Edges();
    for (const TSupplyIndexEntry& entry : m_index[cell])
    {
        // Skips entries whose edge number the given network does not hold.
        if (entry.segment >= edges.size())
            continue;
        const int32_t side = edges[entry.segment]->side;
        if (side == 0 || side == 1)
            best[side] = std::max(best[side], entry.weight);
    }
    // Assigned, not raised: this is how a word can fall after a road is lost. A side with no road
    // left in the index gets 0.
    m_words[0][cell] = best[0];
    m_words[1][cell] = best[1];
}

bool CSupplyGrid::LoadIndexFile(const CRoadNetwork& roads)
{
    // The pack's copy first, then the loose one the game writes after a rebuild.
    for (const uint8_t usePack : {1, 0})
    {
        TDataFile file;
        file.usePack = usePack;
        if (OpenDataFile(kSupplyIndexPath, file) != 0)
            continue;
        // A copy that opens but does not fit is closed and the next one is tried.
        const bool read = ReadIndex(file, roads);
        CloseDataFile(file);
        if (read)
            return true;
    }
    return false;
}

bool CSupplyGrid::ReadIndex(TDataFile& file, const CRoadNetwork& roads)
{
    const uint64_t size = GetDataFileSize(file);
    // Nothing on any map comes near this; a larger file is damage and is not read into memory.
    constexpr uint64_t kLargest = 1ull << 31;
    if (size == 0 || size > kLargest)
        return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (ReadDataFile(file, bytes.size(), bytes.data()) != 0)
        return false;
    // The whole file is checked before the first cell changes, so a refused one leaves no trace.
    TSupplyIndexHead head;
    const uint32_t edges = static_cast<uint32_t>(std::min<size_t>(roads.Edges().size(), UINT32_MAX));
    if (!CheckSupplyIndex(bytes.data(), bytes.size(), edges, head))
        return false;
    // The key ties the file to this road network. Matching cell counts also matter for memory:
    // FillSupplyIndex walks as many cells as m_index has and relies on the file holding that many.
    if (head.key != roads.RoadKey() || head.cellSize != kCellSize || head.across != static_cast<uint32_t>(m_across) ||
        head.down != static_cast<uint32_t>(m_down))
        return false;
    FillSupplyIndex(bytes.data(), m_index);
    return true;
}

std::vector<uint8_t> CSupplyGrid::IndexFileBytes(uint32_t key) const
{
    return EncodeSupplyIndex(key, kCellSize, static_cast<uint32_t>(m_across), static_cast<uint32_t>(m_down), m_index);
}

int32_t CSupplyGrid::WriteIndexFile(uint32_t key) const
{
    // Written beside its place and then put in place, so no reader meets a half-written file.
    const std::string path = kSupplyIndexPath;
    const std::string temporary = path + ".tmp";
    const std::vector<uint8_t> bytes = IndexFileBytes(key);
    TDataFile file;
    if (OpenDataFileForWrite(temporary.c_str(), file) != 0)
        return 1;
    // Flushing here makes an error in buffered data show up before the file replaces the old one.
    const bool failed = WriteDataFile(file, bytes.size(), bytes.data()) != 0 || std::fflush(file.loose) != 0;
    CloseDataFile(file);
    if (failed || !Platform::ReplaceLooseFile(temporary, path))
    {
        Platform::RemoveLooseFile(temporary);
        return 1;
    }
    return 0;
}

bool CSupplyGrid::CellOfPos(float x, float y, int32_t& column, int32_t& row) const
{
    // Without cells, clamping to count - 1 would give -1, so this case is answered apart.
    if (m_across <= 0 || m_down <= 0)
    {
        column = row = 0;
        return false;
    }
    return CellOfPoint(x, y, column, row);
}

uint16_t CSupplyGrid::Word(int32_t side, int32_t column, int32_t row) const
{
    if ((side != 0 && side != 1) || !OnGrid(column, row))
        return 0;
    return m_words[side][CellAt(column, row)];
}

float CSupplyGrid::GetAccessibility(int32_t side, float x, float y) const
{
    if (m_across <= 0 || m_down <= 0)
        return 0.0f;
    int32_t column = 0, row = 0;
    // The result is ignored on purpose: off the grid, the clamped cell is the one wanted.
    CellOfPos(x, y, column, row);
    return static_cast<float>(Word(side, column, row)) * 1.5259022e-05f;
}

const uint16_t* CSupplyGrid::AccessibilityWords(int32_t side) const
{
    if ((side != 0 && side != 1) || m_words[side].empty())
        return nullptr;
    return m_words[side].data();
}

const std::vector<TSupplyIndexEntry>& CSupplyGrid::Index(int32_t column, int32_t row) const
{
    static const std::vector<TSupplyIndexEntry> kNone;
    if (!OnGrid(column, row))
        return kNone;
    return m_index[CellAt(column, row)];
}

void CSupplyGrid::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    for (size_t cell = 0; cell < m_index.size(); ++cell)
    {
        stream.WriteMarker();
        // The Axis word goes before the Allies' one; Load reads them in that order. No cell count
        // is written, so the loading grid must have been sized alike.
        WriteU16(stream, m_words[1][cell]);
        WriteU16(stream, m_words[0][cell]);
        stream.WriteU32(static_cast<uint32_t>(m_index[cell].size()));
        for (const TSupplyIndexEntry& entry : m_index[cell])
        {
            stream.WriteMarker();
            stream.WriteU32(entry.segment);
            WriteU16(stream, entry.weight);
            stream.WriteMarker();
        }
        stream.WriteMarker();
    }
    stream.WriteF32(kCellSize);
    stream.WriteMarker();
}

int32_t CSupplyGrid::Load(CSaveStream& stream, const CRoadNetwork* roads)
{
    // Without roads the limit is 0: cells with empty indexes load, and any entry fails.
    const size_t edges = roads ? roads->Edges().size() : 0;
    const auto fail = [&]
    {
        stream.error = 1;
        // Earlier cells have already been overwritten when a later one fails, so everything is
        // cleared to avoid a half-loaded grid.
        for (std::vector<uint16_t>& words : m_words)
            std::fill(words.begin(), words.end(), 0);
        for (std::vector<TSupplyIndexEntry>& index : m_index)
            index.clear();
        return 1;
    };
    stream.ReadMarker();
    for (size_t cell = 0; cell < m_index.size(); ++cell)
    {
        stream.ReadMarker();
        m_words[1][cell] = ReadU16(stream);
        m_words[0][cell] = ReadU16(stream);
        const uint32_t count = stream.ReadCount(kSavedEntryBytes);
        // Checked before the count is used to reserve memory.
        if (stream.Failed())
            return fail();
        std::vector<TSupplyIndexEntry>& index = m_index[cell];
        index.clear();
        index.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            stream.ReadMarker();
            TSupplyIndexEntry entry;
            entry.segment = stream.ReadU32();
            entry.weight = ReadU16(stream);
            stream.ReadMarker();
            if (entry.segment >= edges)
                return fail();
            index.push_back(entry);
        }
        stream.ReadMarker();
    }
    const float cellSize = stream.ReadF32();
    stream.ReadMarker();
    // Also catches a failure in the last cell, which no later pass of the loop would notice.
    if (stream.Failed() || cellSize != kCellSize)
        return fail();
    return 0;
}

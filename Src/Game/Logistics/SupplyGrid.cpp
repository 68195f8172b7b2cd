#include "Game/Logistics/SupplyGrid.h"

#include "Game/SaveStream.h"

#include <algorithm>

void CSupplyGrid::Setup(const TRectF& mapRect, const TRectF* playingArea)
{
    m_map = mapRect;
    m_across = std::max(0, static_cast<int32_t>(mapRect.w * 0.0005f));
    m_down = std::max(0, static_cast<int32_t>(mapRect.h * 0.0005f));
    const size_t cells = static_cast<size_t>(m_across) * static_cast<size_t>(m_down);
    for (std::vector<uint16_t>& words : m_words)
        words.assign(cells, 0);
    m_index.assign(cells, {});
    m_range = {0, 0, m_across - 1, m_down - 1};
    (void)playingArea;
}

void CSupplyGrid::FillDefault()
{
    for (std::vector<uint16_t>& words : m_words)
        std::fill(words.begin(), words.end(), kDefaultWord);
}

bool CSupplyGrid::IndexAndStamp(const CRoadNetwork& roads)
{
    (void)roads;
    FillDefault();
    return false;
}

void CSupplyGrid::StampSegment(const CRoadNetwork& roads, const TRoadEdge& edge, bool initial)
{
    (void)roads;
    (void)edge;
    (void)initial;
}

bool CSupplyGrid::CellOfPos(float x, float y, int32_t& column, int32_t& row) const
{
    column = static_cast<int32_t>((x - m_map.x) / kCellSize);
    row = static_cast<int32_t>((y - m_map.y) / kCellSize);
    const bool on = x >= m_map.x && y >= m_map.y && column < m_across && row < m_down;
    column = std::clamp(column, 0, std::max(0, m_across - 1));
    row = std::clamp(row, 0, std::max(0, m_down - 1));
    return on;
}

uint16_t CSupplyGrid::Word(int32_t side, int32_t column, int32_t row) const
{
    if ((side != 0 && side != 1) || column < 0 || row < 0 || column >= m_across || row >= m_down)
        return 0;
    return m_words[side][static_cast<size_t>(row) * static_cast<size_t>(m_across) + static_cast<size_t>(column)];
}

float CSupplyGrid::GetAccessibility(int32_t side, float x, float y) const
{
    if (m_across <= 0 || m_down <= 0)
        return 0.0f;
    int32_t column = 0, row = 0;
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
    if (column < 0 || row < 0 || column >= m_across || row >= m_down)
        return kNone;
    return m_index[static_cast<size_t>(row) * static_cast<size_t>(m_across) + static_cast<size_t>(column)];
}

void CSupplyGrid::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteF32(kCellSize);
    stream.WriteMarker();
}

int32_t CSupplyGrid::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    stream.ReadF32();
    stream.ReadMarker();
    return stream.error ? 1 : 0;
}

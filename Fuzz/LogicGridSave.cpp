// Fuzzes the logic grid's saved part: any bytes as the saved game (its header, then the part:
// marker, overlay flag, marker). Whatever the bytes, the grid is made again over the map with
// its cells and the road nodes filed; a part it reads in full sets the flag from its byte, and a
// short or damaged one reports the failure with the flag clear.
#include "Game/LogicGrid.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>

namespace
{
// One road node in the first cell.
class COneNode final : public CLogicRoadSource
{
public:
    size_t NodeCount() const override { return 1; }
    const TRoadNode* Node(size_t, TVec2& position) const override
    {
        position = {1000.0f, 1000.0f};
        return reinterpret_cast<const TRoadNode*>(this);
    }
    size_t RoadCount() const override { return 0; }
    const TRoadEdge* Road(size_t) const override { return nullptr; }
    size_t RoadPointCount(size_t) const override { return 0; }
    TVec2 RoadPoint(size_t, size_t) const override { return {}; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("logicgrid", data, size, in))
        return 0;
    const bool failedBefore = in.Failed();
    const COneNode roads;
    CLogicGrid grid;
    grid.Overlay().flag = 7;
    const int32_t result = grid.Load(in, TRectF{0.0f, 0.0f, 400000.0f, 400000.0f}, &roads);
    if (grid.Columns() != 80 || grid.Rows() != 80 || grid.Cell(0, 0)->roadNodes.size() != 1)
        __builtin_trap();
    if ((result == 0) == in.Failed() || (failedBefore && result == 0))
        __builtin_trap();
    if (result != 0 && grid.Overlay().flag != 0)
        __builtin_trap();
    return 0;
}

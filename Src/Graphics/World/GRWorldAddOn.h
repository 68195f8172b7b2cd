// World add-ons (`CGRWorldAddOn`): the layers of the map (terrain, forest, roads, weather, 3D
// traces), each drawing itself in the passes it registered for at its Init. The graphic world
// owns them in creation order, updates them every frame and deletes them with itself. Their
// device buffers are managed, so they need nothing around a device reset. Main thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

struct TVisCell;

// The add-on ids.
enum EAddOnId : int32_t
{
    ADDON_TERRAIN = 0,
    ADDON_FOREST = 1,
    ADDON_ROADS = 2,
    ADDON_WEATHER = 3,
    ADDON_TRACES3D = 4,
};

class CGRWorldAddOn
{
public:
    virtual ~CGRWorldAddOn() = default;
    // Registers the add-on in the passes it draws in; 0 on success.
    virtual int Init() { return 0; }
    virtual void Prepare() {}
    // Once a frame, in the world's array order.
    virtual void Update() {}
    // Draws in one of the passes it registered for.
    virtual void Draw(int32_t /*pass*/) {}
    // The visibility grid's notifications, for listening add-ons: the cells fully and partly in
    // view this frame.
    virtual void CellsFullyVisible(const std::vector<TVisCell*>& /*cells*/) {}
    virtual void CellsPartlyVisible(const std::vector<TVisCell*>& /*cells*/) {}
    // Developer statistics on the world's trace page.
    virtual void PrintDebugStats(int32_t& /*line*/) {}

    int32_t id = -1;
    // The header's display switch: a hidden add-on is still updated, but the world does not ask it
    // to draw in any pass.
    uint8_t shown = 1;

protected:
    // Joins the graphic world's passes, in this order, so that its Draw is called in each;
    // 0, or 1 when no graphic world exists.
    int JoinPasses(std::initializer_list<int32_t> passes);
};

// Makes the add-on of an id (0 to 4) with the id stored; null for any other id.
std::unique_ptr<CGRWorldAddOn> CreateAddOn(int32_t id);
// What the graphic world makes its add-ons with (CreateAddOn in the program).
using TAddOnFactory = std::unique_ptr<CGRWorldAddOn> (*)(int32_t id);

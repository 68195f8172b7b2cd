// The fortress zones (`CFortressList`): circles around cities and bunkers whose value protects the
// units inside them. Each zone is filed in the logic grid's cells its circle's square touches
// and shows as a faint ground area that fades in and out with the show-zones switch, every frame
// (paused or not). A 2.5 s timer marks the world update in which it fired. Zones live at stable
// addresses (the grid keeps pointers to them), in the order they were added.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <memory>
#include <vector>

class CLogicGrid;
class CSaveStream;
class CVI_Area;

// A caller's last value query: the point, the list's change count then, and the answer, so that
// a unit standing still does not search its cell again at every tick.
struct TFortressMemo
{
    float x = 0.0f, y = 0.0f;
    uint32_t changes = 0;
    float value = 0.0f;
    bool valid = false;
};

struct TFortressZone
{
    float x = 0.0f, y = 0.0f;
    float radius = 0.0f;
    float value = 0.0f;
    CVI_Area* visual = nullptr; // the graphic world's; null without one
};

// Whether the fortress zones show on the map (the interface's switch).
extern uint8_t g_showFortressZones;

class CFortressList
{
public:
    static constexpr float kTimerSeconds = 2.5f;
    static constexpr uint32_t kZoneColour = 0x2A000000u;
    static constexpr float kFadeSeconds = 1.0f;

    // The zones file themselves in `grid` (null: nowhere).
    explicit CFortressList(CLogicGrid* grid) : m_grid(grid) {}
    // Lets the zones' visuals go.
    ~CFortressList();
    CFortressList(const CFortressList&) = delete;
    CFortressList& operator=(const CFortressList&) = delete;

    // A zone: its area visual, its record, its circle filed in the grid; its index.
    int32_t Add(const TVec2& position, float radius, float value);
    // The value of the first zone filed in the point's cell whose centre is strictly nearer than
    // its radius; 0 when none (or outside the grid).
    float GetValueAt(const TVec2& position) const;
    // The same value, answered from `memo` when it was asked at the same point with no zone
    // added or changed since; else searched and kept in `memo`.
    float GetValueAt(const TVec2& position, TFortressMemo& memo) const;
    // Gives zone `index` a new value (a bunker that falls or is repaired) and refreshes its area;
    // nothing for an index outside the list.
    void SetZoneValue(size_t index, float value);
    // Copies a zone's radius into its visual.
    static void SetZoneRadius(TFortressZone& zone);
    // The timer (each world update).
    void Update(float now);
    // The zones' areas fade toward the show-zones switch (each frame).
    void FollowSwitch();
    // Marker; tick flag; next time; count; per zone x, y, value, radius; marker.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote, restoring each zone as Add makes it; a zone field that is not a
    // number, or a negative radius, fails the stream and ends the list there.
    void Load(CSaveStream& stream);

    size_t Count() const { return m_zones.size(); }
    const TFortressZone& Zone(size_t index) const { return *m_zones[index]; }

    uint8_t tickFlag = 0;
    float nextTime = 0.0f;

private:
    static void CreateZoneVisual(TFortressZone& zone);
    void ReleaseVisuals();

    CLogicGrid* m_grid = nullptr;
    std::vector<std::unique_ptr<TFortressZone>> m_zones;
    // The number of the list's last change (a zone added or a value changed), for the callers'
    // memos; numbers are drawn from one count for every list, so two lists never share one.
    uint32_t m_changes = NextChange();
    static uint32_t NextChange();
};

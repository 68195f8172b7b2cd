#include "Modes/BriefingMap.h"

CBriefingMap::CBriefingMap(CBriefingData& data, const CSetup& setup) : m_data(data), m_setup(setup) {}

CBriefingMap::~CBriefingMap() = default;

void CBriefingMap::Layout(float mapWidth, float mapHeight)
{
    m_mapWidth = mapWidth;
    m_mapHeight = mapHeight;
}

int32_t CBriefingMap::CreateVisuals()
{
    return 0;
}

void CBriefingMap::Redraw() {}

void CBriefingMap::UpdateFrame(float seconds)
{
    (void)seconds;
}

bool CBriefingMap::HandleInput(const TItfInputData& input)
{
    (void)input;
    return false;
}

void CBriefingMap::OnPlacementModeChanged() {}

void CBriefingMap::Zoom(int32_t wheel, int32_t x, int32_t y)
{
    (void)wheel;
    (void)x;
    (void)y;
}

void CBriefingMap::PanBy(int32_t dx, int32_t dy)
{
    (void)dx;
    (void)dy;
}

void CBriefingMap::Select(TBriefingUnit* unit, int32_t x, int32_t y)
{
    (void)x;
    (void)y;
    m_selected = unit;
}

bool CBriefingMap::DragTo(int32_t x, int32_t y)
{
    (void)x;
    (void)y;
    return false;
}

void CBriefingMap::EndDrag() {}

bool CBriefingMap::PlaceGarrison(TBriefingCity& city)
{
    (void)city;
    return false;
}

void CBriefingMap::RemoveGarrison(TBriefingCity& city)
{
    (void)city;
}

bool CBriefingMap::PlaceParatrooper(float x, float y)
{
    (void)x;
    (void)y;
    return false;
}

bool CBriefingMap::RemoveParatrooper(TBriefingUnit& unit)
{
    (void)unit;
    return false;
}

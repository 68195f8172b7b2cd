#include "Modes/BriefingData.h"

#include "Base/Setup.h"

int32_t CBriefingData::ReadUnits(const CSetup& setup, bool reinforcements)
{
    (void)setup;
    (void)reinforcements;
    return 0;
}

int32_t CBriefingData::ReadUnitsFrom(const TDtbNode* root, const CSetup& setup, bool reinforcements)
{
    (void)root;
    (void)setup;
    (void)reinforcements;
    return 0;
}

int32_t CBriefingData::ReadUnitData(const TDtbNode* unit, const CSetup& setup, bool reinforcements,
                                    TBriefingUnit* parent)
{
    (void)unit;
    (void)setup;
    (void)reinforcements;
    (void)parent;
    return 0;
}

int32_t CBriefingData::ReadMapEntities(const CSetup& setup, float mapWidth)
{
    (void)setup;
    (void)mapWidth;
    return 0;
}

int32_t CBriefingData::ReadBaseCities(const CSetup& setup)
{
    (void)setup;
    return 0;
}

int32_t CBriefingData::ReadBaseCitiesFrom(const TDtbNode* root)
{
    (void)root;
    return 0;
}

void CBriefingData::NameUnits() {}

int32_t ReadEntityCountryAndArm(const std::string& script, int32_t& country, int32_t& arm)
{
    (void)script;
    country = arm = -1;
    return 1;
}

uint8_t DeployTerrainMask(int32_t arm)
{
    if (arm < 0)
        return 0;
    // The movement class of an arm is its place in the unit tables.
    if (arm == 0)
        return 0x5c;
    if (arm <= 4)
        return 0x40;
    if (arm <= 11)
        return 0x58;
    return 0x5c;
}

bool PointInDeployZone(const TDeployPolygon& zone, float x, float y)
{
    const std::vector<TVec2>& p = zone.points;
    if (p.size() < 3)
        return false;
    for (size_t i = 0; i < p.size(); ++i)
    {
        const TVec2& a = p[i];
        const TVec2& b = p[(i + 1) % p.size()];
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0.0f)
            return false;
    }
    return true;
}

std::string OrdinalLabel(int32_t number)
{
    (void)number;
    return {};
}

#include "Graphics/World/GWARoads.h"

#include "Graphics/Visual/Visual.h"

int CGWA_Roads::Init()
{
    return JoinPasses({PASS_ROADS});
}

#include "Graphics/World/GWAForest.h"

#include "Graphics/Visual/Visual.h"

int CGWA_Forest::Init()
{
    return JoinPasses({PASS_FOREST, PASS_SHADOW});
}

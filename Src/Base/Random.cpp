/*
 * Builds each generator on its first call, starting from seed 1.
 */
#include "Base/Random.h"

CRandom& SimRandom()
{
    static CRandom generator;
    return generator;
}

CRandom& DisplayRandom()
{
    static CRandom generator;
    return generator;
}

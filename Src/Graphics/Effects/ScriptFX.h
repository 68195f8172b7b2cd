// The four-phase effect description of a projectile (`TScriptFX`): what shows when it starts,
// while it travels, where it ends and after it ended, read from the FX block of a projectile
// file. Names are name keys; sounds are global sound indexes, -1 for none. Reading never fails:
// a missing phase or value leaves its field empty (or -1).
#pragma once

#include "Base/NameKey.h"

#include <cstdint>

struct TDtbNode;

struct TScriptFX
{
    TNameKey startParticles;
    TNameKey startSecond;
    TNameKey travelParticles;
    TNameKey travelModel;
    TNameKey endParticles;
    TNameKey endSecond;
    TNameKey postParticles;
    TNameKey postSecond;
    int32_t endSound = -1;
    int32_t travelSound = -1;

    // Reads the START, WHILE, END and POST blocks of an FX block over the whole record (sounds
    // through the global sound manager, none without one); 0 always.
    int Load(const TDtbNode* block);
};

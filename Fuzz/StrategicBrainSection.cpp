// Fuzzes the strategic brain's saved section: any bytes as the saved game (its header, then the
// section) read into a brain whose factors and re-valuation time are set beforehand. A section it
// accepts leaves only numbers; a refused one changes nothing and sets the stream's error.
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("strategic", data, size, in))
        return 0;
    CStrategicBrain brain;
    brain.SetStrategicFactor(0, 3.0f);
    brain.SetStrategicFactor(1, 7.0f);
    const int result = brain.Load(in);
    if (result != 0)
    {
        if (!in.Failed() || brain.StrategicFactor(0) != 3.0f || brain.StrategicFactor(1) != 7.0f ||
            brain.NextRevaluationTime() != 0.0f)
            __builtin_trap();
        return 0;
    }
    for (int32_t side = 0; side < 3; ++side)
        if (!std::isfinite(brain.StrategicFactor(side)))
            __builtin_trap();
    if (!std::isfinite(brain.NextRevaluationTime()))
        __builtin_trap();
    return 0;
}

// Fuzzes the airfield brain's saved section: any bytes as the saved game (its header, then
// airfield sections in turn). A section that loads lists exactly two air groups (neither resolves
// to an entity here), a report time that is a number and no negative loss counter, and writes
// back to the same values (the spare word is written as 0); a damaged section fails the stream
// and leaves the brain as it was.
#include "AlliedSetup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
bool SameSection(const CBR_Airfield& a, const CBR_Airfield& b)
{
    return a.airGroupIds == b.airGroupIds && a.shotDown[0] == b.shotDown[0] && a.shotDown[1] == b.shotDown[1] &&
           a.shotDown[2] == b.shotDown[2] &&
           std::bit_cast<uint32_t>(a.nextReportTime) == std::bit_cast<uint32_t>(b.nextReportTime);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    UseAlliedSetup();
    CSaveStream in;
    if (!OpenSavedGameInput("airfield", data, size, in))
        return 0;
    while (!in.Failed())
    {
        CBR_Airfield airfield;
        airfield.Load(in);
        if (in.Failed())
        {
            if (airfield.AirGroupCount() != 0 || airfield.nextReportTime != 0.0f)
                __builtin_trap();
            break;
        }
        if (airfield.AirGroupCount() != CBR_Airfield::kAirGroupCount || !std::isfinite(airfield.nextReportTime))
            __builtin_trap();
        for (int32_t number = -1; number <= airfield.AirGroupCount(); ++number)
            if (airfield.AirGroup(number))
                __builtin_trap();
        for (int32_t count : airfield.shotDown)
            if (count < 0)
                __builtin_trap();

        CSaveStream out;
        if (out.OpenWrite("Back.DAT", nullptr, 0) != 0)
            break;
        airfield.Save(out);
        if (out.Close() != 0)
            break;
        CSaveStream back;
        CBR_Airfield copy;
        if (back.OpenRead("Back.DAT") != 0)
            break;
        copy.Load(back);
        if (back.Failed() || !SameSection(airfield, copy))
            __builtin_trap();
    }
    return 0;
}

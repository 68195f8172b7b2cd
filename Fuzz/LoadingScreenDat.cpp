// Fuzzes the reader of ./LoadingScreen.DAT: any bytes must leave shares that are finite and not
// negative, and the load that follows (tips turning, stages, steps, finish) must draw a progress
// within 0..1 without an overflow or a value that is not a number.
#include "Base/DataFile.h"
#include "Base/StringTables.h"
#include "BytesAsDataFile.h"
#include "Graphics/LoadingScreen.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace
{
// One screen for the whole run, with three tips; it is never destroyed, so it never writes the
// file into the working folder.
CLoadingScreen& Screen()
{
    static CLoadingScreen* screen = []
    {
        g_pStringTables = new CStringTables;
        g_pStringTables->ParseTranslatedStrings("ADV000;a\r\nADV001;b\r\nADV002;c\r\n");
        return new CLoadingScreen;
    }();
    return *screen;
}

void CheckDrawn(const CLoadingScreen& screen)
{
    const float p = screen.DrawnProgress();
    if (!(p >= 0.0f && p <= 1.0f))
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CLoadingScreen& screen = Screen();
    if (!ReadBytesAsDataFile(data, size, [&screen](TDataFile& file) { screen.ReadDataFrom(file); }))
        return 0;
    for (int side = 0; side < kLoadSides; ++side)
        for (int stage = 0; stage < kLoadStages; ++stage)
        {
            const float share = screen.Stage(side, stage).share;
            if (!std::isfinite(share) || share < 0.0f)
                __builtin_trap();
        }
    const int32_t side = size > 0 ? data[0] % kLoadSides : 0;
    screen.Start(side);
    if (screen.TipIndex() < 0 || screen.TipIndex() >= screen.TipCount())
        __builtin_trap();
    for (int32_t stage = 1; stage < kLoadStages; ++stage)
    {
        screen.BeginStage(stage, static_cast<uint32_t>(stage % 3));
        screen.Step();
        CheckDrawn(screen);
        screen.EndStage();
        CheckDrawn(screen);
    }
    screen.Finish();
    CheckDrawn(screen);
    return 0;
}

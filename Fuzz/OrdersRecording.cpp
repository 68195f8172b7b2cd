// Fuzzes the replay of an orders recording: any bytes as the file OUTPUT/F.DAT of the target's own
// temporary folder, opened for a replay and read record by record until it finishes. Every turn
// handed out holds orders that read back; once finished, every turn is empty and numbered as
// asked. No record may allocate beyond one frame or read past the file.
#include "Net/OrdersRecording.h"
#include "Base/Setup.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
// Writes the input as OUTPUT/F.DAT of the target's folder (made on the first input, named by the
// process); false when it cannot.
bool WriteRecordingInput(const uint8_t* data, size_t size)
{
    static const bool ready = []
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("velmarra-fuzz-OrdersRecording-" + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::create_directories(folder / "OUTPUT", error);
        std::filesystem::current_path(folder, error);
        return !error;
    }();
    FILE* f = ready ? std::fopen("OUTPUT/F.DAT", "wb") : nullptr;
    if (!f)
        return false;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CSetup setup;
    if (!WriteRecordingInput(data, size))
        return 0;
    COrdersRecording replay;
    uint8_t singlePlayer = 1;
    replay.OpenForReplay("OUTPUT/F.DAT", singlePlayer, &setup);
    // Each record takes at least its count and a bundle's frame, so the file runs out.
    for (uint32_t turn = 1; !replay.Finished(); ++turn)
    {
        std::unique_ptr<TTurnOrders> orders = replay.ReadNext(turn);
        if (!orders || (replay.Finished() && (orders->turn != turn || !orders->orders.empty())))
            __builtin_trap();
    }
    if (!replay.ReadNext(0)->orders.empty())
        __builtin_trap();
    return 0;
}

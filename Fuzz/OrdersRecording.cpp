// Fuzzes the replay of an orders recording: any bytes as the file OUTPUT/F.DAT of the target's own
// temporary folder, opened for a replay and read record by record until it finishes. Every turn
// handed out holds orders that read back; once finished, every turn is empty and numbered as
// asked. No record may allocate beyond one frame or read past the file. The file is then replayed
// again for a game loaded at the turn of its middle record: that replay hands out the same records
// from the first one of a later turn on, and finishes where the first did. The head reads the same
// both times: the two flags of its first byte (any other bit ignored), or nothing from a file whose
// head is damaged.
#include "Net/OrdersRecording.h"
#include "Base/Setup.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
    // A head the file does not give whole stays as it was.
    TRecordingHead untouched;
    untouched.singlePlayer = 1;
    untouched.networkGame = 1;
    TRecordingHead head = untouched;
    replay.OpenForReplay("OUTPUT/F.DAT", head, &setup);
    // Only a damaged head finishes the replay as it opens.
    const uint8_t headByte = replay.Finished() ? untouched.Byte() : static_cast<uint8_t>(data[0] & 0x03);
    if (head.Byte() != headByte || TRecordingHead::FromByte(headByte).Byte() != headByte)
        __builtin_trap();
    // Each record played: its turn and its number of orders.
    std::vector<std::pair<uint32_t, size_t>> played;
    // Each record takes at least its count and a bundle's frame, so the file runs out.
    for (uint32_t turn = 1; !replay.Finished(); ++turn)
    {
        std::unique_ptr<TTurnOrders> orders = replay.ReadNext(turn);
        if (!orders || (replay.Finished() && (orders->turn != turn || !orders->orders.empty())))
            __builtin_trap();
        if (!replay.Finished())
            played.emplace_back(orders->turn, orders->orders.size());
    }
    if (!replay.ReadNext(0)->orders.empty())
        __builtin_trap();

    const uint32_t loadedTick = played.empty() ? static_cast<uint32_t>(size) : played[played.size() / 2].first;
    // A game loaded at tick 0 is the battle's start: nothing is passed over.
    size_t next = 0;
    while (loadedTick > 0 && next < played.size() && played[next].first <= loadedTick)
        ++next;
    TRecordingHead again = untouched;
    replay.OpenForReplay("OUTPUT/F.DAT", again, &setup);
    if (again.Byte() != head.Byte())
        __builtin_trap();
    replay.SkipPlayedTurns(loadedTick);
    for (uint32_t turn = loadedTick + 1; !replay.Finished(); ++turn)
    {
        std::unique_ptr<TTurnOrders> orders = replay.ReadNext(turn);
        if (replay.Finished())
        {
            if (next != played.size() || orders->turn != turn || !orders->orders.empty())
                __builtin_trap();
            break;
        }
        if (next == played.size() || orders->turn != played[next].first || orders->orders.size() != played[next].second)
            __builtin_trap();
        ++next;
    }
    if (next != played.size())
        __builtin_trap();
    return 0;
}

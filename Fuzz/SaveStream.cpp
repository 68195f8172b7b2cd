// Fuzzes the saved-game stream on arbitrary file contents: its header, then, by the side the
// header names, its typed reads or the saved forms read through it (queued commands, routes,
// dates) one after another until the stream fails. Nothing may read past the file, size a list
// from a damaged count, or leak a half-read record.
#include "Game/SaveStream.h"
#include "Base/Date.h"
#include "Game/Order.h"
#include "Game/Route.h"
#include "Game/SaveRecordStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <memory>

namespace
{
void ReadTyped(CSaveStream& in)
{
    uint8_t block[64];
    char key[32];
    float v[3];
    for (int i = 0; i < 8 && !in.Failed(); ++i)
    {
        in.ReadU32();
        in.ReadU8();
        in.ReadVec3(v);
        std::unique_ptr<char[]> s = in.ReadOptString();
        in.ReadNameKey(key);
        in.ReadBlock(block, sizeof block);
    }
}

void ReadCommands(CSaveStream& in)
{
    while (std::unique_ptr<TOD_Command> command = LoadCommand(in))
    {
        char text[256];
        command->Describe(text, sizeof text);
        command->Clone();
    }
}

void ReadRoutes(CSaveStream& in)
{
    TRoute route;
    while (route.Load(in) == 0)
    {
    }
}

void ReadDates(CSaveStream& in)
{
    CSaveRecordStream records(in);
    TDate date;
    while (date.Load(records) == 0)
        date.Normalize();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("save", data, size, in))
        return 0;
    switch (static_cast<uint32_t>(in.side) % 4)
    {
    case 0:
        ReadTyped(in);
        break;
    case 1:
        ReadCommands(in);
        break;
    case 2:
        ReadRoutes(in);
        break;
    default:
        ReadDates(in);
        break;
    }
    return 0;
}

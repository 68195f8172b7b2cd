// Fuzzes the representation container's saved section through CReprCtr::Load: any bytes as the
// saved game (its header, whose side decides friend or foe, then the section), for an Allied
// battalion whose script shows it by a friend's or a foe's marker, a status model and a group
// of two models, with the game's aspects read from small files. A load never lists more than 34
// slots and a failed one leaves the stream's error set.
#include "../Tests/Game/IdleLink.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Game.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace
{
void WriteText(const char* path, const char* text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (FILE* f = std::fopen(path, "wb"))
    {
        std::fputs(text, f);
        std::fclose(f);
    }
}

// The folder's scripts and aspects, the set-up, the registry, the game and the owner; once.
CEnt* Stage()
{
    static CSetup setup;
    static CNodeRegistry registry;
    static TestSupport::CIdleLink link;
    static std::unique_ptr<CGame> game;
    static std::unique_ptr<CEnt> owner;
    if (owner)
        return owner.get();
    g_pSetup = &setup;
    setup.profile.localSide = SIDE_ALLIES;
    g_pNodeRegistry = &registry;
    WriteText("DATA/SCRIPTS/ASPECTS/ASP_Generic.dtb", "[\r\n .SOLDIER { .MODEL3D \"020_Soldier\" }\r\n]\r\n");
    WriteText("DATA/SCRIPTS/ASPECTS/ASP_Units.dtb", "[\r\n .PENNANT { .MODEL3D \"082_MarkerAllied\" }\r\n]\r\n");
    WriteText("DATA/SCRIPTS/ASPECTS/ASP_Units_Groups.dtb", "[\r\n .SANDBAGS { .MODEL3D \"080_Sandbags\" }\r\n]\r\n");
    WriteText("DATA/SCRIPTS/ENTS/FUZZ_LOOKS.DTB",
              "[\r\n .REPRESENTATIONS {\r\n"
              "  .FOE_REPR { .MARKER { .ASPECT \"PENNANT\" } }\r\n"
              "  .FRIEND_REPR { .MARKER_BATTALION { .ASPECT \"PENNANT\" } }\r\n"
              "  .MODEL_GROUP { .TYPE \"3DGROUP\" .MODELS ( ( \"SOLDIER\" 2 ) ) }\r\n"
              "  .STATUS_MODEL { .OK { .ASPECT \"PENNANT\" } .HOLD { .ASPECT \"SANDBAGS\" } }\r\n"
              " }\r\n]\r\n");
    game = std::make_unique<CGame>(setup, link);
    if (game->StartAspects() != 0)
        __builtin_trap();
    g_pGame = game.get();
    owner = std::make_unique<CEnt>();
    owner->kind = ENT_BATTALION;
    owner->scriptName = "FUZZ_LOOKS";
    owner->gameEntity = std::make_unique<CGameEntity>(owner.get());
    owner->gameEntity->side = SIDE_ALLIES;
    return owner.get();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteSavedGameInput("repr_ctr", data, size))
        return 0;
    CEnt* owner = Stage();
    CSaveStream in;
    if (in.OpenRead("F.DAT") != 0)
        return 0;
    CReprCtr looks(owner);
    looks.Load(in);
    if (looks.UsedSlots().size() > static_cast<size_t>(kReprSlotCount))
        __builtin_trap();
    return 0;
}

// Fuzzes the representation container's saved section through CReprCtr::Load: any bytes as the
// saved game (its header, whose side decides friend or foe, then the section), read once for an
// Allied battalion whose script shows it by a friend's or a foe's marker, a status model, a group
// of two models, sprites, status icons, a discovery marker, an artillery row, bars and a ground
// area, and once for a town shown by its houses and its name plate, with the game's aspects read
// from small files. A load never lists more than 34 slots and a failed one leaves the stream's
// error set.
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
#include <utility>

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

// An owner of a kind shown by a script, on the Allied side.
std::unique_ptr<CEnt> MakeOwner(int32_t kind, const char* script)
{
    auto owner = std::make_unique<CEnt>();
    owner->kind = kind;
    owner->scriptName = script;
    owner->gameEntity = std::make_unique<CGameEntity>(owner.get());
    owner->gameEntity->side = SIDE_ALLIES;
    return owner;
}

// The folder's scripts and aspects, the set-up, the registry, the game and the two owners; once.
std::pair<CEnt*, CEnt*> Stage()
{
    static CSetup setup;
    static CNodeRegistry registry;
    static TestSupport::CIdleLink link;
    static std::unique_ptr<CGame> game;
    static std::unique_ptr<CEnt> owner, place;
    if (owner)
        return {owner.get(), place.get()};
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
              "  .FLAG { .TEXBLOCK \"SPRITES_UNITS\" .IMAGE \"FLAG_USA\" }\r\n"
              "  .STATUSICON_STATE { .STATE_REPAIR { .TEXBLOCK \"SPRITES_STATUS\" .IMAGE \"SI_STATE_REPAIR\" } }\r\n"
              "  .DISCOVERYICON { .TEXBLOCK \"SPRITES_MISC\" }\r\n"
              "  .SHOOTABLEICON { .TEXBLOCK \"SPRITES_MISC\" .IMAGE \"ICON_SHOOTABLE\" }\r\n"
              "  .BAR { .BARDATA1 { .BARTYPE \"BAR_LIFE\" } .BARDATA2 { .BARTYPE \"BAR_SUPPLIES\" } }\r\n"
              "  .AREA { .TEXTURE \"MinefieldBelt.dds\" }\r\n"
              " }\r\n]\r\n");
    WriteText("DATA/SCRIPTS/ENTS/FUZZ_PLACE.DTB",
              "[\r\n .REPRESENTATIONS {\r\n"
              "  .MODEL { .TYPE \"CITY\" .ASPECT \"PENNANT\" .MODELS {\r\n"
              "   .HOUSES ( \"050_House\" ( 1.0 1.0 0.1 ) \"050_House_LOW\" )\r\n"
              "   .FARMS ( \"051_Farm\" ( 1.0 1.0 0.1 ) \"051_Farm_LOW\" ) } }\r\n"
              "  .NAMEPLATE { .TEXBLOCK \"NAMEPLATE_BGS\" .IMAGE \"NAMEPLATE_TOWN\" }\r\n"
              " }\r\n]\r\n");
    game = std::make_unique<CGame>(setup, link);
    if (game->StartAspects() != 0)
        __builtin_trap();
    g_pGame = game.get();
    owner = MakeOwner(ENT_BATTALION, "FUZZ_LOOKS");
    place = MakeOwner(ENT_TOWN, "FUZZ_PLACE");
    return {owner.get(), place.get()};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!WriteSavedGameInput("repr_ctr", data, size))
        return 0;
    const auto [battalion, town] = Stage();
    for (CEnt* owner : {battalion, town})
    {
        CSaveStream in;
        if (in.OpenRead("F.DAT") != 0)
            return 0;
        CReprCtr looks(owner);
        looks.Load(in);
        if (looks.UsedSlots().size() > static_cast<size_t>(kReprSlotCount))
            __builtin_trap();
    }
    return 0;
}

/*
 * Builds the DTB text of a battalion's map icons, which the caller splices into a REPRESENTATIONS
 * block that it opens and closes itself. BattalionMapIconEntries looks up the arm's picture code,
 * forms two picture names from code and side, and then appends entry after entry to one string,
 * using a helper for each of the two icon shapes that repeat. Arguments are pasted in as they
 * come, without quoting or checks, and nothing but the constant table outlives a call.
 */
#include "MapIconEntries.h"

#include <cstring>
#include <initializer_list>

namespace
{
struct TArmCode
{
    const char* arm;
    const char* code; // the symbol pictures' middle part
};

// The lookup compares whole names, case included, so these must be spelled as in kArms of
// MkEntScripts.cpp. An arm added there without a row here raises no error; it just shows the
// infantry's pictures.
constexpr TArmCode kArmCodes[] = {
    {"Artillery", "ART"},
    {"Assault", "ASS"},
    {"Engineer", "ENG"},
    {"Infantry", "INF"},
    {"Paratrooper", "PAR"},
    {"Support", "SUP"},
    {"Tank", "TNK"},
    {"MotoInfantry", "MOT"},
    {"LightTank", "LTK"},
    {"HeavyTank", "HVYTNK"},
    {"SuperHeavyTank", "SUPHVYTNK"},
    {"MotoArtillery", "MOTOART"},
    {"Garrison", "GAR"},
};

const char* ArmCode(const char* arm)
{
    for (const TArmCode& row : kArmCodes)
        if (std::strcmp(row.arm, arm) == 0)
            return row.code;
    return "INF";
}

// A status multi-sprite: its slot, where it stands beside the others, its scale and the sprite
// names it can show (each the picture SI_<name> of SPRITES_STATUS).
std::string StatusIcon(const char* slot, const char* offset, const char* scale,
                       std::initializer_list<const char*> sprites)
{
    // Offset and scale are pasted as text, so they must already be in DTB form, parentheses
    // included, as in "( 0 520 )".
    std::string text = std::string("        .") + slot + "\r\n        {\r\n" +
                       "            .ASPECT \"UNIT_STATUS_ICON\"\r\n"
                       "            .VISCRITERIA \"BATALLION_STATUS_ICON\"\r\n"
                       "            .POS_CAMORIENTED_OFFSET " +
                       offset + "\r\n            .SCALE " + scale + "\r\n";
    // Each name serves twice, as the key and in the picture's name: MISC_BG gives the key .MISC_BG
    // with the image SI_MISC_BG.
    for (const char* sprite : sprites)
        text += std::string("            .") + sprite + " { .TEXBLOCK \"SPRITES_STATUS\" .IMAGE \"SI_" + sprite +
                "\" }\r\n";
    return text + "        }\r\n";
}

// A one-picture icon of SPRITES_MISC beside the arm's badge.
std::string SideIcon(const char* slot, const char* image, const char* offset, const char* criteria)
{
    return std::string("        .") + slot + " { .ASPECT \"UNIT_SIDE_ICON\" .IMAGE \"" + image +
           "\" .POS_CAMORIENTED_OFFSET " + offset + " .VISCRITERIA \"" + criteria + "\" }\r\n";
}
} // namespace

std::string BattalionMapIconEntries(const char* arm, const char* country, const char* side)
{
    const std::string code = ArmCode(arm);
    // For "Tank" and "AXIS" the code is TNK, giving UNITARM_TNK_AXIS here and UNITSYM_TNK_AXIS
    // below. The far and near entries use the same pair and differ only in aspect and visibility
    // criteria.
    const std::string badge = "UNITARM_" + code + "_" + side;
    const std::string symbol = "UNITSYM_" + code + "_" + side;
    std::string text = std::string("        .FLAG { .ASPECT \"UNIT_FLAG\" .IMAGE \"FLAG_") + country +
                       "\" .VISCRITERIA \"BATALLION_ARM\" }\r\n"
                       "        .FLAG_SURRENDER { .ASPECT \"UNIT_SURRENDER_FLAG\" .IMAGE \"FLAG_SURRENDER\" "
                       ".VISCRITERIA \"SURRENDER_FLAG\" }\r\n"
                       "        .ARM { .ASPECT \"UNIT_ARM\" .IMAGE \"" +
                       badge + "\" .IMAGE2 \"" + symbol +
                       "\" .VISCRITERIA \"BATALLION_ARM\" }\r\n"
                       "        .ARM_NEAR { .ASPECT \"UNIT_ARM_NEAR\" .IMAGE \"" +
                       badge + "\" .IMAGE2 \"" + symbol + "\" .VISCRITERIA \"BATALLION_ARM_NEAR\" }\r\n";
    // The five slots form one row: all have 520 as second coordinate, and the first runs -760,
    // -380, 0, 380, 760. Sprites of the same slot share its place, so states that should stand
    // side by side need different slots.
    text += StatusIcon("STATUSICON_BG", "( 0 520 )", "1.3", {"MISC_BG", "MISC_INROAD", "MISC_FLEEING"});
    text += StatusIcon("STATUSICON_INFORTRESS", "( 760 520 )", "1.0", {"MISC_INFORTRESS"});
    text += StatusIcon("STATUSICON_STATE", "( -760 520 )", "1.0", {"STATE_REPAIR", "STATE_SABOTAGE"});
    text += StatusIcon("STATUSICON_TERRAIN", "( -380 520 )", "1.0", {"TERRAIN_HILL", "TERRAIN_RIVER"});
    text += StatusIcon("STATUSICON_FOREST", "( 380 520 )", "1.0", {"TERRAIN_FOREST", "TERRAIN_DEEPFOREST"});
    text += SideIcon("ADJACENCY_ICON", "ICON_ADJACENCY", "( -420 0 )", "BATALLION_ADJACENCY_ICON");
    text += SideIcon("SUPPLIES_ICON", "ICON_SUPPLIES", "( 420 0 )", "BATALLION_STATUS_ICON");
    // Has the same offset and criteria as the supplies icon, so that the cross lies on it; move
    // both together.
    text += SideIcon("SUPPLIES_ICON_CROSS", "ICON_SUPPLIES_CROSS", "( 420 0 )", "BATALLION_STATUS_ICON");
    // The braces in this literal must balance, because the caller puts the block's own closing
    // brace right after the returned text.
    text += "        .FOE_REPR { .DISCOVERYICON { .TYPE \"DISCOVERY ICON\" .ASPECT \"UNIT_DISCOVERY_ICON\" "
            ".VISCRITERIA \"BATALLION_DISCOVERY_ICON\" } }\r\n"
            "        .FOE_REPR\r\n"
            "        {\r\n"
            "            .SHOOTABLEICON\r\n"
            "            {\r\n"
            "                .ASPECT \"UNIT_SHOOTABLE_ICON\"\r\n"
            "                .IMAGE \"ICON_SHOOTABLE\"\r\n"
            "                .VISCRITERIA \"BATALLION_SHOOTABLE_ICON\"\r\n"
            "                .BARDATA1\r\n"
            "                {\r\n"
            "                    .COLOR_BACKGROUND ( 255 32 34 36 )\r\n"
            "                    .COLOR_FOREGROUND ( 255 230 70 40 )\r\n"
            "                    .COLOR_BORDER ( 255 0 0 0 )\r\n"
            "                    .SIZE_WORLD ( 36 5 )\r\n"
            "                }\r\n"
            "            }\r\n"
            "        }\r\n";
    return text;
}

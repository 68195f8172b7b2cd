#include "BarLooks.h"

#include <cstring>

namespace
{
// A bar block: its number, its type, its fill colour and whether only the owner's side sees it.
std::string BarData(int number, const char* type, const char* fill, bool exclusive)
{
    std::string text = "            .BARDATA" + std::to_string(number) + "\r\n" +
                       "            {\r\n"
                       "                .BARTYPE \"" +
                       type + "\"\r\n";
    if (exclusive)
        text += "                .PLAYER_EXCLUSIVE YES\r\n";
    text += std::string("                .COLOR_FOREGROUND ") + fill +
            "\r\n"
            "                .COLOR_BACKGROUND ( 255 40 36 30 )\r\n"
            "                .COLOR_BORDER ( 255 0 0 0 )\r\n"
            "                .SIZE_WORLD ( 56 7 )\r\n"
            "                .HEIGHT_PROPORTION 0.14\r\n"
            "            }\r\n";
    return text;
}

// An entry of one bar in a slot, with the aspect of its looks.
std::string OneBar(const char* slot, const char* aspect, const char* type, const char* fill)
{
    return std::string("        .") + slot + "\r\n        {\r\n            .ASPECT \"" + aspect + "\"\r\n" +
           BarData(1, type, fill, false) + "        }\r\n";
}

constexpr const char* kLifeGreen = "( 255 70 200 60 )";
constexpr const char* kSupplyAmber = "( 255 235 180 40 )";
constexpr const char* kDigInBrown = "( 255 190 140 80 )";
constexpr const char* kTaskBlue = "( 255 80 160 240 )";
constexpr const char* kReloadRed = "( 255 230 70 50 )";
} // namespace

std::string BarLooks(const char* arm)
{
    std::string text = "        .BAR\r\n"
                       "        {\r\n"
                       "            .ASPECT \"BARS_BATTALION\"\r\n" +
                       BarData(1, "BAR_LIFE", kLifeGreen, false) + BarData(2, "BAR_SUPPLIES", kSupplyAmber, true) +
                       "        }\r\n";
    text += OneBar("BAR_FORTIFYING", "BARS_BATTALION_WORK", "BAR_FORTIFYTIME_NORMALIZED", kDigInBrown);
    text += OneBar("BAR_HOLDING", "BARS_BATTALION_WORK", "BAR_HOLDTIME_NORMALIZED", kDigInBrown);
    text += OneBar("BAR_TASK_TIME", "BARS_BATTALION_WORK", "BAR_TASKTIME_NORMALIZED", kTaskBlue);
    // Only the artillery arm's reload bar is switched by the reload: it is the guns' alone.
    if (std::strcmp(arm, "Artillery") == 0)
        text += OneBar("BAR_RELOADINGTIME", "BARS_BATTALION_WORK", "BAR_RELOADINGTIME", kReloadRed);
    return text;
}

// A run folder's battle that ends a minute of game time after its start: the first battle with
// its end date at 06:01 and its objective 50 points above the balance it starts from, so that
// the defending Allies win on points when the time is up (about the 26th tick at the start's
// speed).
#pragma once

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace TestSupport
{
inline constexpr const char* kQuickEndBattle = "QuickEnd.BAT";

// `text` with the value of the DTB key `key` (".KEY" then blanks) replaced up to its line's end.
inline void SetDtbValue(std::string& text, const std::string& key, const std::string& value)
{
    size_t at = std::string::npos;
    for (const char* blank : {"\t", " "})
        if (at == std::string::npos)
            at = text.find("." + key + blank);
    ASSERT_NE(at, std::string::npos) << key;
    const size_t from = text.find_first_not_of(" \t", at + key.size() + 1);
    const size_t to = text.find_first_of("\r\n", from);
    text.replace(from, to - from, value);
}

// Writes the battle into `folder`'s DATA/WORLD/ and, when `setup` is not empty, that set-up text
// playing it as DATA/SETUP/SetupDev.DTB.
inline void WriteQuickEndBattle(const CTempFolder& folder, std::string setup = "")
{
    std::string battle = ReadFile(SourceDir() + "/Data/DATA/WORLD/01_FirstLight.BAT");
    SetDtbValue(battle, "END_GAME_DATE", "\"1944/12/16 - 06:01\"");
    SetDtbValue(battle, "OBJETIVE_POINTS", "50.000000");
    folder.Write(std::string("DATA/WORLD/") + kQuickEndBattle, battle);
    if (setup.empty())
        return;
    SetDtbValue(setup, "BATTLE_FILE", std::string("\"") + kQuickEndBattle + "\"");
    folder.Write("DATA/SETUP/SetupDev.DTB", setup);
}
} // namespace TestSupport

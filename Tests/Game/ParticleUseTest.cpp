// The shipped particle systems against what plays them: every PSYS file under
// DATA/SCRIPTS/PARTICLES is named by the game's data (an aspect's animation, a projectile, an
// entity script's looks) or by the rules that start one by name, and every system those name has
// its file.
#include "Base/Dtb.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Structure.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>

namespace ParticleUseTest
{
namespace fs = std::filesystem;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Every PSYS value of a tree, at any depth.
void CollectSystems(const TDtbNode* node, std::set<std::string>& out)
{
    if (!node)
        return;
    if (node->kind == DTB_VALUE)
    {
        if (node->name && Upper(node->name) == "PSYS" && node->value)
            out.insert(Upper(node->value));
        return;
    }
    for (uint32_t i = 0; i < node->childCount; ++i)
        CollectSystems(node->Child(i), out);
}

TEST(ParticleUse, EveryShippedSystemIsPlayedAndEveryPlayedSystemShips)
{
    const fs::path scripts = TestSupport::SourceDir() + "/Data/DATA/SCRIPTS";
    std::set<std::string> shipped;
    for (const fs::directory_entry& file : fs::directory_iterator(scripts / "PARTICLES"))
    {
        const std::string name = file.path().stem().string();
        ASSERT_EQ(Upper(name).rfind("PSYS_", 0), 0u) << file.path();
        shipped.insert(Upper(name.substr(5)));
    }
    ASSERT_FALSE(shipped.empty());

    // What the data names: aspects, projectiles and entity scripts.
    std::set<std::string> named;
    for (const char* folder : {"ASPECTS", "PROJECTILES", "ENTS"})
        for (const fs::directory_entry& file : fs::directory_iterator(scripts / folder))
        {
            if (Upper(file.path().extension().string()) != ".DTB")
                continue;
            CDtbReader reader;
            ASSERT_EQ(reader.ParseText(TestSupport::ReadFile(file.path().string())), 0)
                << file.path() << ": " << reader.SyntaxError();
            CollectSystems(reader.Root(), named);
        }
    // What the rules start by name.
    named.insert(Upper(CBR_AirGroup::kShotDownEffect));
    named.insert(Upper(CBR_Structure::kExplosionEffect));

    for (const std::string& system : shipped)
        EXPECT_TRUE(named.count(system)) << "PSYS_" << system << " ships but nothing plays it";
    for (const std::string& system : named)
        EXPECT_TRUE(shipped.count(system)) << system << " is played but no PSYS file ships it";
}
} // namespace ParticleUseTest

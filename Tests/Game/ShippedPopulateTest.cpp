// The first battle as shipped, populated by the world from its file: every place its value
// points and base cities name stands as an entity (a base city on its country's side), and every
// battalion stands inside the playing area.
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "ShippedPack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
class ShippedPopulate : public TestSupport::CShippedDataTest
{
protected:
    void SetUp() override
    {
        CShippedDataTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InitNameTables();
        // The tables name their arms through the translated strings.
        ASSERT_EQ(strings.LoadTranslatedStrings(), 0);
        ASSERT_EQ(strings.LoadStringsDtb(), 0);
        previousStrings = g_pStringTables;
        g_pStringTables = &strings;
        ASSERT_EQ(CDataTables::Init(), 0);
        g_pNodeRegistry = &registry;
        previousSetup = g_pSetup;
        g_pSetup = &setup;
        // As the developer set-up file names the battle: its file and the battle text.
        std::snprintf(setup.dev.battleFile, sizeof setup.dev.battleFile, "%s", "01_FirstLight.BAT");
        std::snprintf(setup.battleText, sizeof setup.battleText, "%s", setup.dev.battleFile);
    }
    void TearDown() override
    {
        world.reset();
        g_pSetup = previousSetup;
        g_pStringTables = previousStrings;
        g_pNodeRegistry = nullptr;
        CDataTables::Release();
    }
    const CEnt* Named(const std::string& name) const
    {
        const TNameKey key = MakeNameKey(name.c_str());
        for (const auto& entity : world->entities)
            if (MakeNameKey(entity->name.c_str()) == key)
                return entity.get();
        return nullptr;
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CNodeRegistry registry;
    CStringTables strings;
    CStringTables* previousStrings = nullptr;
    CSetup setup;
    CSetup* previousSetup = nullptr;
    std::unique_ptr<CGameWorld> world;
};

TEST_F(ShippedPopulate, EveryNamedPlaceIsMadeAndEveryUnitStandsInsideTheArea)
{
    world = std::make_unique<CGameWorld>(setup);
    ASSERT_EQ(world->Init(), 0) << world->Error();
    TDate date;
    ASSERT_EQ(date.Parse(setup.battle.timeStart.c_str()), 0);
    ASSERT_EQ(world->Populate(date), 0) << world->Error();
    for (const TCityValuePoints& place : setup.battle.contents.cityValuePoints)
        EXPECT_NE(Named(place.name), nullptr) << place.name;
    for (const TBaseCity& city : setup.battle.baseCities)
    {
        const CEnt* entity = Named(city.name);
        ASSERT_NE(entity, nullptr) << city.name;
        EXPECT_EQ(entity->gameEntity->side, GetCountrySide(city.country)) << city.name;
    }
    // Divisions and regiments stand where their battalions are once the brains lead them; the
    // battalions (the armies', the bridge's guardian, the garrisons) stand inside the area.
    int32_t battalions = 0;
    for (const auto& entity : world->entities)
        if (entity->kind == ENT_BATTALION)
        {
            ++battalions;
            EXPECT_TRUE(PointInRect(setup.battle.playingArea, {entity->position.x, entity->position.y}))
                << entity->name << " at " << entity->position.x << " " << entity->position.y;
        }
    EXPECT_EQ(battalions, 11) << "eight of the armies, a bridge guardian, a garrison a side";
}
} // namespace

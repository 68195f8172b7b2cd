// The first battle as shipped, populated by the world from its file: every place its value
// points and base cities name stands as an entity (a base city on its country's side), every
// battalion stands inside the playing area, and a battalion the briefing moved stands where it
// was dropped.
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Modes/BriefingData.h"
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
    // Nine of the armies, a bridge guardian and the Allies' garrison: the Axis artillery stands
    // in Pfaffenried, where no garrison is put beside a unit.
    EXPECT_EQ(battalions, 11);
}

// The briefing numbers the units as the world creates them, so the change it makes for a
// battalion deep in a division reaches that battalion and no other.
TEST_F(ShippedPopulate, ABattalionTheBriefingMovedStandsWhereItWasDropped)
{
    ASSERT_EQ(setup.LeerBattleFile(setup.dev.battleFile), 0) << setup.battleError;
    CBriefingData briefing(SIDE_ALLIES);
    ASSERT_EQ(briefing.ReadUnits(setup, false), 0) << briefing.LastError();
    const TBriefingUnit* moved = nullptr;
    for (const auto& unit : briefing.units)
        if (unit->name == "1st Infantry Battalion")
            moved = unit.get();
    ASSERT_NE(moved, nullptr);
    const TDeployChange change{moved->index, DEPLOY_MOVED, static_cast<uint32_t>(moved->country), 90000, 212000};

    world = std::make_unique<CGameWorld>(setup);
    setup.battle.deployments = {change};
    ASSERT_EQ(world->Init(), 0) << world->Error();
    TDate date;
    ASSERT_EQ(date.Parse(setup.battle.timeStart.c_str()), 0);
    ASSERT_EQ(world->Populate(date), 0) << world->Error();
    const CEnt* battalion = Named("1st Infantry Battalion");
    ASSERT_NE(battalion, nullptr);
    EXPECT_EQ(battalion->position.x, 90000.0f);
    EXPECT_EQ(battalion->position.y, 212000.0f);
    const CEnt* neighbour = Named("1st Tank Battalion");
    ASSERT_NE(neighbour, nullptr);
    EXPECT_EQ(neighbour->position.x, 88000.0f) << "only the moved battalion takes the change";
}
} // namespace

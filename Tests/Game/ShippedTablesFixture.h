// A stage for tests of the game's own shipped data: the strings and unit tables loaded from Data/
// as the game loads them, the fortress zone of a shipped entity script, and a full battalion of a
// shipped arm placed in a world. What the tests set up they take down again.
#pragma once

#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// FORTRESS_VAL and FORTRESS_RAD of a shipped entity script (zero when it names none).
struct TShippedZone
{
    float value = 0.0f;
    float radius = 0.0f;
};

inline TShippedZone ShippedZoneOf(const char* script)
{
    TShippedZone zone;
    CDtbReader reader;
    const std::string text =
        TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SCRIPTS/ENTS/" + script + ".DTB");
    if (reader.ParseText(text) != 0)
        return zone;
    const TDtbNode* entity = FindDtbChild(reader.Root(), "ENTITY", nullptr, false);
    if (!entity)
        return zone;
    zone.value = FindDtbFloat(entity, "FORTRESS_VAL", nullptr);
    zone.radius = FindDtbFloat(entity, "FORTRESS_RAD", nullptr);
    return zone;
}

class ShippedTablesFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        InitNameTables();
        g_pNodeRegistry = &m_registry;
        m_previousSetup = g_pSetup;
        g_pSetup = &m_setup;
        TestSupport::CScopedWorkingFolder cwd(TestSupport::SourceDir() + "/Data");
        ASSERT_EQ(m_strings.LoadTranslatedStrings(), 0);
        ASSERT_EQ(m_strings.LoadStringsDtb(), 0);
        g_pStringTables = &m_strings;
        ASSERT_EQ(CDataTables::Init(), 0);
    }
    void TearDown() override
    {
        CDataTables::Release();
        g_pStringTables = nullptr;
        g_pSetup = m_previousSetup;
        g_pNodeRegistry = nullptr;
    }

    // A full battalion of the shipped arm at (x, 10000) in `world`, a player's unit of `side`.
    static CEnt& ShippedBattalion(CGameWorld& world, int32_t arm, float x, int32_t side)
    {
        CEnt& entity = *world.entities.emplace_back(std::make_unique<CEnt>());
        entity.kind = ENT_BATTALION;
        entity.position = {x, 10000.0f, 0.0f};
        entity.gameEntity = CGameEntity::Create(ENT_BATTALION);
        auto* unit = dynamic_cast<CGE_Battalion*>(entity.gameEntity.get());
        CDtbReader reader;
        const std::string text = std::string("[ .FACTION ") +
                                 (side == SIDE_ALLIES ? "Allies .COUNTRY USA" : "Axis .COUNTRY GER") + " .ARM " +
                                 GetArmName(arm) + " ]";
        EXPECT_EQ(reader.ParseText(text), 0) << text;
        int32_t error = 0;
        TDtbReadCtx ctx;
        ctx.error = &error;
        EXPECT_EQ(unit->Init(&entity, reader.Root(), &ctx), 0) << text;
        unit->aiControlled = 0;
        world.logicGrid->UpdateEntity(entity);
        return entity;
    }

    CNodeRegistry m_registry;
    CSetup m_setup;
    CSetup* m_previousSetup = nullptr;
    CStringTables m_strings;
};

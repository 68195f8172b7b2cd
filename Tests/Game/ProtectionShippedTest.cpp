// How much cover the shipped data gives a battalion: the game's own unit tables and the fortress
// zones of its settlement and bunker scripts, one rifle volley fired alike at an infantry battalion
// on open ground, in each kind of zone, holding and fortified. The cover must order the losses
// and must never make a unit immune.
#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/FortressList.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/ProjectileMgr.h"
#include "ShippedTablesFixture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kShippedRifle = 7;
constexpr int32_t kShippedInfantry = 3;
} // namespace

class ShippedProtection : public ShippedTablesFixture
{
protected:
    void SetUp() override
    {
        ShippedTablesFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_world = std::make_unique<CGameWorld>(m_setup);
        m_world->logicGrid = std::make_unique<CLogicGrid>();
        m_world->logicGrid->Init(TRectF{0.0f, 0.0f, 200000.0f, 20000.0f});
        m_world->fortressZones = std::make_unique<CFortressList>(m_world->logicGrid.get());
    }
    void TearDown() override
    {
        m_world.reset();
        ShippedTablesFixture::TearDown();
    }

    // An Allied infantry battalion of the shipped arm at (x, 10000), its own cover `own`, with
    // the protection its tick works out.
    CEnt& Infantry(float x, float own)
    {
        CEnt& entity = ShippedBattalion(*m_world, kShippedInfantry, x, SIDE_ALLIES);
        auto* unit = dynamic_cast<CGE_Battalion*>(entity.gameEntity.get());
        unit->ownProtection = own;
        unit->Update();
        return entity;
    }

    std::unique_ptr<CGameWorld> m_world;
};

TEST_F(ShippedProtection, CoverOrdersTheLossesFromOpenGroundToAFortifiedTownAndNeverStopsThemAll)
{
    const THoldFortifyParams& hold = g_dataTables.holdFortify;
    struct TCase
    {
        const char* what;
        const char* zone; // the entity script whose fortress zone the unit stands in, or none
        float own;        // the hold or fortification it has finished
    };
    const TCase cases[] = {
        {"open ground", nullptr, 0.0f},
        {"a village", "Village", 0.0f},
        {"a town", "Town", 0.0f},
        {"a city", "City", 0.0f},
        {"a bunker", "Bunker", 0.0f},
        {"held on open ground", nullptr, hold.holdFortress},
        {"fortified on open ground", nullptr, hold.fortifyFortress},
        {"fortified in a town", "Town", hold.fortifyFortress},
    };
    std::vector<float> losses;
    float x = 5000.0f;
    for (const TCase& c : cases)
    {
        if (c.zone)
        {
            const TShippedZone zone = ShippedZoneOf(c.zone);
            ASSERT_GT(zone.value, 0.0f) << c.zone;
            ASSERT_GT(zone.radius, 0.0f) << c.zone;
            m_world->fortressZones->Add({x, 10000.0f}, zone.radius, zone.value);
        }
        CEnt& target = Infantry(x, c.own);
        const CGE_Battalion& unit = *dynamic_cast<const CGE_Battalion*>(target.gameEntity.get());
        EXPECT_GE(unit.protection, 0.0f) << c.what;
        EXPECT_LT(unit.protection, 1.0f) << c.what << ": cover is a share of the fire";
        // A rifle volley from 300 m; strong enough that the random rounding of the last man
        // cannot turn the order over.
        TShotDesc shot;
        shot.Init();
        shot.weapon = kShippedRifle;
        shot.shooterId = 900;
        shot.targetId = static_cast<uint32_t>(target.Id());
        shot.side = SIDE_AXIS;
        shot.effectiveness = 1.0f;
        shot.strength = 200.0f;
        shot.from[0] = x - 300.0f;
        shot.from[1] = 10000.0f;
        shot.to[0] = x;
        shot.to[1] = 10000.0f;
        losses.push_back(ComputeShotCasualties(shot, target));
        x += 20000.0f;
    }
    std::string table;
    for (size_t i = 0; i < losses.size(); ++i)
        table += std::string(cases[i].what) + ": " + std::to_string(losses[i]) + "\n";
    for (size_t i = 0; i < losses.size(); ++i)
    {
        EXPECT_GT(losses[i], 0.0f) << cases[i].what << " takes losses\n" << table;
        if (i > 0)
            EXPECT_LT(losses[i], losses[i - 1]) << cases[i].what << " against " << cases[i - 1].what << "\n" << table;
    }
}

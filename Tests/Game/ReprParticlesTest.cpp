// The particle effects the looks keep going: a settlement's chimney smoke stands over every few
// houses at their roof and shows and hides with the buildings; an air group's flak bursts among
// its living planes only while they circle over their target, spaced in game time and drawn
// apart from the simulation's generator; a bad SMOKE or FLAK block fails the looks naming what
// is wrong.
#include "Game/Ent/Repr/ReprParticles.h"
#include "Base/Dtb.h"
#include "Base/Random.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/Ent/Repr/Repr_City.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/Visual/VI_ParticleSys.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using ReprTest::ReprStage;

constexpr const char* kHouses = ".HOUSES ( \"050_House\" ( 1.0 1.0 0.0 ) \"050_House_LOW\" )";
constexpr const char* kPlanes =
    ".AIRGROUP { .FIGHTERS { .MODEL3D \"040_Fighter\" } .BOMBERS { .MODEL3D \"041_Bomber\" } "
    ".TRANSPORTERS { .MODEL3D \"042_Transport\" } "
    ".FLAK { .PSYS \"Puff\" .INTERVAL 2.0 .SPREAD 100.0 } }";

// The stage with a particle manager that knows one small template, "Puff".
class ReprParticles : public ReprStage
{
protected:
    void SetUp() override
    {
        ReprStage::SetUp();
        auto puff = std::make_unique<CParticleSys>();
        puff->name = MakeNameKey("Puff");
        puff->loaded = 1;
        TPSysType type;
        type.name = MakeNameKey("SMOKE");
        type.vis.animTime = 1.0f;
        type.vis.frames.push_back(TPSysFrame{});
        puff->types.push_back(std::move(type));
        TPSysSourceInfo source;
        source.direction = {0.0f, 0.0f, 1.0f};
        source.probabilities = {1.0f};
        puff->sources.push_back(std::move(source));
        particles.AdoptSystem(std::move(puff))->useCount = 0;
        graphics->SetParticleMgr(&particles);
    }

    // A town whose CITY entry has `smoke` beside its houses, at (x, y); null when it failed.
    CEnt* Town(const std::string& smoke, float x = 20000.0f, float y = 30000.0f)
    {
        const std::string script = "T_" + std::to_string(++m_towns);
        m_folder.Write("DATA/SCRIPTS/ENTS/" + script + ".DTB",
                       "[\r\n    .ENT_TYPE \"TOWN\"\r\n    .MOTOR { }\r\n    .ENTITY { .BOXSIZE 600.0 }\r\n"
                       "    .REPRESENTATIONS { .MODEL { .TYPE \"CITY\" .ASPECT_LOCAL { .VISCRITERIA \"VILLAGE\" } "
                       ".MODELS { " +
                           std::string(kHouses) + " } " + smoke + " } }\r\n    .BRAIN { }\r\n    .VISION { }\r\n]\r\n");
        return Place(script, x, y);
    }

    CParticleMgr particles{nullptr, true};

private:
    int m_towns = 0;
};

// Smoke over every third house, 50 above its foot; it shows and hides with the buildings.
TEST_F(ReprParticles, ChimneySmokeStandsOverEveryFewHousesAndFollowsTheBuildings)
{
    CEnt* town = Town(".SMOKE { .PSYS \"Puff\" .EVERY 3 .HEIGHT 50.0 }");
    ASSERT_NE(town, nullptr);
    const auto& city = *SlotAs<CRepr_City>(*town, RSLOT_MODEL);
    const CChimneySmoke& smoke = city.Smoke();
    ASSERT_GT(city.HouseCount(), 3);
    ASSERT_EQ(smoke.Smokes().size(), static_cast<size_t>((city.HouseCount() + 2) / 3));
    for (size_t i = 0; i < smoke.Smokes().size(); ++i)
    {
        const CVisual* puff = smoke.Smokes()[i].Get();
        ASSERT_NE(puff, nullptr) << i;
        const TVec3 foot = city.Building(static_cast<int32_t>(i * 3))->position;
        EXPECT_FLOAT_EQ(puff->position.x, foot.x) << i;
        EXPECT_FLOAT_EQ(puff->position.y, foot.y) << i;
        EXPECT_FLOAT_EQ(puff->position.z, foot.z + 50.0f) << i;
    }
    // The buildings go with the 3D-units option and with a far zoom, and the smoke with them.
    const auto smokeShown = [&smoke](uint8_t shown)
    {
        return std::all_of(smoke.Smokes().begin(), smoke.Smokes().end(),
                           [shown](const CGPointer_Visual& puff) { return puff.Get()->visible == shown; });
    };
    EXPECT_TRUE(smokeShown(1));
    m_setup.profile.models3D = 0;
    town->reprCtr->UpdateByKind();
    EXPECT_TRUE(smokeShown(0)) << "3D units off";
    m_setup.profile.models3D = 1;
    town->reprCtr->UpdateByKind();
    EXPECT_TRUE(smokeShown(1));
    SetZoom(3.0f);
    town->reprCtr->UpdateByKind();
    EXPECT_EQ(city.Building(0)->visible, 0);
    EXPECT_TRUE(smokeShown(0)) << "zoomed out of the buildings' sight";

    const CVisual* first = smoke.Smokes()[0].Get();
    std::erase_if(m_world->entities, [town](const std::unique_ptr<CEnt>& e) { return e.get() == town; });
    EXPECT_EQ(first->dead, 1) << "retired with the settlement";

    CEnt* plain = Town("");
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(SlotAs<CRepr_City>(*plain, RSLOT_MODEL)->Smoke().Smokes().empty()) << "no SMOKE, no smoke";
}

// In formation no shell bursts; over the target the first comes at once and the next after at
// least half the interval of game time, each within the spread of a living plane; hidden planes
// draw none, and the simulation's generator never moves for them.
TEST_F(ReprParticles, FlakBurstsAmongThePlanesOnlyWhileTheyCircleOverTheTarget)
{
    CEnt* owner = Shown(kPlanes, SIDE_ALLIES, 20000.0f, 30000.0f);
    ASSERT_NE(owner, nullptr);
    auto* group = SlotAs<CRepr_AirGroup>(*owner, RSLOT_AIRGROUP);
    ASSERT_NE(group, nullptr);
    m_world->gameTime = 100.0f;
    group->CreatePlanes(4, 2, 0);
    group->ApplyVisibility();
    EXPECT_EQ(group->flak.Bursts(), 0u) << "in formation";

    SimRandom().Seed(11);
    group->StartManoeuvres(0, 0);
    const uint32_t simBefore = SimRandom().State();
    const size_t visualsBefore = graphics->Pass(PASS_MAIN_ALPHA).members.size();
    group->ApplyVisibility();
    EXPECT_EQ(group->flak.Bursts(), 1u) << "the first at once";
    EXPECT_EQ(graphics->Pass(PASS_MAIN_ALPHA).members.size(), visualsBefore + 1);
    const auto* burst = dynamic_cast<const CVI_ParticleSys*>(graphics->Pass(PASS_MAIN_ALPHA).members.back());
    ASSERT_NE(burst, nullptr);
    bool nearAPlane = false;
    for (int32_t i = 0; i < group->PlaneCount(); ++i)
    {
        const TVec3& p = group->Plane(i).position;
        nearAPlane = nearAPlane ||
                     (std::fabs(burst->position.x - p.x) <= 100.0f && std::fabs(burst->position.y - p.y) <= 100.0f &&
                      std::fabs(burst->position.z - p.z) <= 100.0f);
    }
    EXPECT_TRUE(nearAPlane);

    group->ApplyVisibility();
    m_world->gameTime = 100.9f;
    group->ApplyVisibility();
    EXPECT_EQ(group->flak.Bursts(), 1u) << "not before half the interval";
    m_world->gameTime = 103.1f;
    group->ApplyVisibility();
    EXPECT_EQ(group->flak.Bursts(), 2u) << "the next within one and a half intervals";

    group->SetEnabled(0);
    m_world->gameTime = 110.0f;
    group->ApplyVisibility();
    EXPECT_EQ(group->flak.Bursts(), 2u) << "hidden planes draw no fire";
    EXPECT_EQ(SimRandom().State(), simBefore) << "the bursts draw from the display's generator";
}

// Each bad block, and the error it gives.
TEST(ReprParticleBlocks, ABadBlockFailsNamingWhatIsWrong)
{
    struct TCase
    {
        const char* entry;
        const char* error;
    } cases[] = {
        {".SMOKE { .EVERY 3 }", "SMOKE names no PSYS"},
        {".SMOKE { .PSYS \"Puff\" .EVERY 0 }", "SMOKE's EVERY is not a count of 1 or more"},
        {".SMOKE { .PSYS \"Puff\" .HEIGHT tall }", "SMOKE's HEIGHT holds no number"},
        {".FLAK { .INTERVAL 2 .SPREAD 3 }", "FLAK names no PSYS"},
        {".FLAK { .PSYS \"Puff\" .INTERVAL 0 .SPREAD 3 }", "FLAK's INTERVAL is not a time above 0"},
        {".FLAK { .PSYS \"Puff\" .SPREAD 3 }", "FLAK's INTERVAL is not a time above 0"},
        {".FLAK { .PSYS \"Puff\" .INTERVAL 2 .SPREAD -3 }", "FLAK's SPREAD is not a distance above 0"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.entry);
        CDtbReader reader;
        ASSERT_EQ(reader.ParseText(std::string("[ ") + c.entry + " ]"), 0);
        std::string error;
        CChimneySmoke smoke;
        CFlakBursts flak;
        const int32_t result = c.entry[1] == 'S' ? smoke.Read(reader.Root(), error) : flak.Read(reader.Root(), error);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(smoke.System().empty() && flak.System().empty()) << "nothing to play";
    }
    CDtbReader reader;
    ASSERT_EQ(reader.ParseText("[ .SMOKE { .PSYS \"Puff\" } .FLAK { .PSYS \"Puff\" .INTERVAL 2 .SPREAD 3 } ]"), 0);
    std::string error;
    CChimneySmoke smoke;
    CFlakBursts flak;
    EXPECT_EQ(smoke.Read(reader.Root(), error), 0);
    EXPECT_EQ(smoke.Every(), 1) << "every house unless told";
    EXPECT_EQ(smoke.Height(), 0.0f);
    EXPECT_EQ(flak.Read(reader.Root(), error), 0);
    EXPECT_EQ(error, "");
}
} // namespace

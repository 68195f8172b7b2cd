// The settlement representation: the shipped settlements build their buildings inside their
// box; its buildings are the same every time it is built and after a
// load, drawn apart from the simulation's generator; their number follows the settlement's kind
// (one with the single-building option), they stand on the house grid and never on forbidden
// ground; units in the settlement fade it to 0.43 over about 3 s and back; the 3D-units option,
// the criteria row and the selection reach every building; a wrong owner or an empty HOUSES
// list fails naming the script.
#include "Base/Random.h"
#include "Game/Ent/Repr/Repr_City.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/SaveStream.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfInputMgr.h"
#include "ReprFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using ReprTest::ReprStage;

constexpr const char* kHouses = ".HOUSES ( \"056_Church\" ( 0.1 1.0 0.0 ) \"056_Church_LOW\" "
                                "\"050_House\" ( 0.6 1.0 0.1 ) \"050_House_LOW\" "
                                "\"061_Shed\" ( 0.3 0.8 0.1 ) \"061_Shed_LOW\" )";
constexpr const char* kFarms = ".FARMS ( \"051_Farm\" ( 0.7 1.0 0.1 ) \"051_Farm_LOW\" "
                               "\"062_BarnYard\" ( 0.3 1.0 0.1 ) \"062_BarnYard_LOW\" )";
constexpr float kLowDetailDistance = 9000.0f;

// What a building is: where it stands, how it turns and how large it is.
struct TBuilding
{
    TVec3 position;
    float yaw = 0.0f;
    float scale = 0.0f;
};

// The representation stage with settlements of each kind, shown by a CITY entry.
class ReprCity : public ReprStage
{
protected:
    // The script of a settlement kind whose CITY entry reads `models`.
    std::string WriteSettlement(const char* kind, const std::string& models, float boxSize = 600.0f)
    {
        const std::string script = std::string("S_") + kind + std::to_string(++m_settlements);
        m_folder.Write("DATA/SCRIPTS/ENTS/" + script + ".DTB",
                       std::string("[\r\n    .ENT_TYPE \"") + kind + "\"\r\n    .MOTOR { }\r\n    .ENTITY { .BOXSIZE " +
                           std::to_string(boxSize) + " }\r\n    .REPRESENTATIONS { " + CityEntry(models) +
                           " }\r\n    .BRAIN { }\r\n    .VISION { }\r\n]\r\n");
        return script;
    }
    static std::string CityEntry(const std::string& models)
    {
        return ".MODEL { .TYPE \"CITY\" .ASPECT_LOCAL { .VISCRITERIA \"VILLAGE\" .SCALE 8.0 } "
               ".MIN_CAM_DIST_LOW_DETAIL " +
               std::to_string(kLowDetailDistance) + " .MODELS { " + models + " } }";
    }
    // A settlement of a kind at (x, y); null when its creation failed.
    CEnt* Settlement(const char* kind, float x, float y,
                     const std::string& models = std::string(kHouses) + " " + kFarms)
    {
        return Place(WriteSettlement(kind, models), x, y);
    }
    static CRepr_City& City(const CEnt& settlement) { return *SlotAs<CRepr_City>(settlement, RSLOT_MODEL); }
    static std::vector<TBuilding> Buildings(const CRepr_City& city)
    {
        std::vector<TBuilding> out;
        for (int32_t i = 0; i < city.BuildingCount(); ++i)
        {
            const CVI_Obj3D* b = city.Building(i);
            out.push_back({b->position, b->angles.z, b->scale});
        }
        return out;
    }
    static void ExpectSameBuildings(const std::vector<TBuilding>& a, const std::vector<TBuilding>& b, const char* what)
    {
        ASSERT_EQ(a.size(), b.size()) << what;
        for (size_t i = 0; i < a.size(); ++i)
        {
            EXPECT_FLOAT_EQ(a[i].position.x, b[i].position.x) << what << " " << i;
            EXPECT_FLOAT_EQ(a[i].position.y, b[i].position.y) << what << " " << i;
            EXPECT_FLOAT_EQ(a[i].yaw, b[i].yaw) << what << " " << i;
            EXPECT_FLOAT_EQ(a[i].scale, b[i].scale) << what << " " << i;
        }
    }
    // The error of building a REPRESENTATIONS block for an owner.
    static std::string BuildError(CEnt& owner, const std::string& block)
    {
        CDtbReader reader;
        EXPECT_EQ(reader.ParseText("[ .REPRESENTATIONS { " + block + " } ]"), 0);
        CReprCtr looks(&owner);
        EXPECT_EQ(looks.Build(&owner, FindDtbChild(reader.Root(), "REPRESENTATIONS", nullptr, false)), 1);
        return looks.Error();
    }
    // Frames of 0.1 s of real time, each running the settlement's frame step.
    void RunFrames(CRepr_City& city, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            g_frameClock.totalSeconds += 0.1f;
            city.UpdateFrame();
        }
    }

private:
    int m_settlements = 0;
};

// Two settlements at one place have the same buildings whatever was drawn between them, the
// simulation's generator is left alone, and a loaded game rebuilds them with the saved fade.
TEST_F(ReprCity, TheSameBuildingsStandEveryTimeAndAfterALoad)
{
    SimRandom().Seed(777);
    CEnt* first = Settlement("TOWN", 31250.0f, 47120.0f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SimRandom().State(), 777u) << "display code draws from the display's generator";
    DisplayRandom().Next();
    CEnt* second = Settlement("TOWN", 31250.0f, 47120.0f);
    ASSERT_NE(second, nullptr);
    const std::vector<TBuilding> built = Buildings(City(*first));
    ASSERT_GT(built.size(), 30u);
    ExpectSameBuildings(built, Buildings(City(*second)), "built again");
    const CEnt* elsewhere = Settlement("TOWN", 31250.0f, 47200.0f);
    ASSERT_NE(elsewhere, nullptr);
    const std::vector<TBuilding> other = Buildings(City(*elsewhere));
    size_t alike = 0;
    for (size_t i = 0; i < std::min(other.size(), built.size()); ++i)
        alike += other[i].position.x - 31250.0f == built[i].position.x - 31250.0f ? 1 : 0;
    EXPECT_LT(alike, built.size() / 2) << "another place, another settlement";

    CRepr_City& city = City(*first);
    city.faded = 1;
    city.checkCountdown = 7;
    CSaveStream out;
    ASSERT_EQ(out.OpenWrite("C.DAT", "", SIDE_ALLIES), 0);
    first->reprCtr->Save(out);
    ASSERT_EQ(out.Close(), 0);
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("C.DAT"), 0);
    CReprCtr loaded(first);
    loaded.Load(in);
    ASSERT_FALSE(in.Failed());
    const auto* again = dynamic_cast<const CRepr_City*>(loaded.Slot(RSLOT_MODEL));
    ASSERT_NE(again, nullptr);
    ExpectSameBuildings(built, Buildings(*again), "after a load");
    EXPECT_EQ(again->checkCountdown, 7);
    EXPECT_EQ(again->occupancyQuery, city.occupancyQuery);
    EXPECT_EQ(again->faded, 1);
    EXPECT_FLOAT_EQ(again->Building(0)->alpha, CRepr_City::kFadedAlpha) << "the saved fade shows at once";
}

// The building count by kind before any is dropped: houses on the 22-unit grid turned in eighths
// of a turn, then five farms 3 to 15 km out; one building with the single-building option, and
// no farms from an empty FARMS list.
TEST_F(ReprCity, TheBuildingCountFollowsTheKindAndTheOptions)
{
    struct TCase
    {
        const char* kind;
        int32_t least, most;
        bool single;
        bool farms;
    } cases[] = {
        {"VILLAGE", 12, 34, false, true}, {"TOWN", 37, 104, false, true}, {"CITY", 250, 699, false, true},
        {"VILLAGE", 1, 1, true, true},    {"CITY", 1, 1, true, true},     {"VILLAGE", 7, 29, false, false},
    };
    for (const TCase& c : cases)
    {
        m_setup.profile.simpleCities = c.single ? 1 : 0;
        const std::string models = std::string(kHouses) + (c.farms ? std::string(" ") + kFarms : " .FARMS ( )");
        for (int k = 0; k < (c.kind[0] == 'C' ? 3 : 12); ++k)
        {
            const float x = 20000.0f + 3917.0f * static_cast<float>(k), y = 60000.0f - 2711.0f * static_cast<float>(k);
            CEnt* place = Settlement(c.kind, x, y, models);
            ASSERT_NE(place, nullptr) << c.kind;
            const CRepr_City& city = City(*place);
            const std::string what = std::string(c.kind) + " " + std::to_string(k) + (c.single ? " single" : "");
            EXPECT_GE(city.BuildingCount(), c.least) << what;
            EXPECT_LE(city.BuildingCount(), c.most) << what;
            const int32_t farms = c.farms && !c.single ? CRepr_City::kFarmCount : 0;
            EXPECT_EQ(city.HouseCount(), city.BuildingCount() - farms) << what;
            for (int32_t i = 0; i < city.BuildingCount(); ++i)
            {
                const CVI_Obj3D& b = *city.Building(i);
                const float dx = b.position.x - x, dy = b.position.y - y;
                if (i < city.HouseCount())
                {
                    EXPECT_FLOAT_EQ(std::fmod(dx, 22.0f), 0.0f) << what << " house " << i;
                    EXPECT_FLOAT_EQ(std::fmod(dy, 22.0f), 0.0f) << what << " house " << i;
                    const float eighths = b.angles.z / 0.7853982f;
                    EXPECT_NEAR(eighths, std::round(eighths), 1e-4f) << what << " house " << i;
                    EXPECT_FLOAT_EQ(b.lowDetailDistanceSq, kLowDetailDistance * kLowDetailDistance);
                }
                else
                {
                    EXPECT_GE(dx, 2999.0f) << what << " farm " << i;
                    EXPECT_LE(dx, 15001.0f) << what << " farm " << i;
                    EXPECT_GE(dy, 2999.0f) << what << " farm " << i;
                    EXPECT_LE(std::fabs(b.angles.z), 3.1416f) << what << " farm " << i;
                    EXPECT_FLOAT_EQ(b.lowDetailDistanceSq,
                                    CVI_Obj3D::kLowDetailDistance * CVI_Obj3D::kLowDetailDistance)
                        << "farms keep the model's own threshold";
                }
            }
        }
    }
}

// On ground of river, forest and plain cells a house never stands where bit 0x10 or 0x40 is set
// and a farm only on plain ground; the dropped ones leave the others where they would stand.
TEST_F(ReprCity, NoBuildingStandsOnForbiddenGround)
{
    CEnt* open = Settlement("TOWN", 40000.0f, 40000.0f);
    ASSERT_NE(open, nullptr);
    const std::vector<TBuilding> everywhere = Buildings(City(*open));
    const int32_t openHouses = City(*open).HouseCount();

    m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
    TCellFlagGrid& grid = m_world->terrainAttr->grid;
    grid.cellWidth = grid.cellHeight = 50.0f;
    const uint8_t pattern[] = {0x10, 0x01, 0x04, 0x40, 0x01, 0x02, 0x20, 0x01};
    for (int32_t row = 0; row < TCellFlagGrid::kSize; ++row)
        for (int32_t column = 0; column < TCellFlagGrid::kSize; ++column)
            grid.cells[static_cast<size_t>(row) * TCellFlagGrid::kSize + static_cast<size_t>(column)] =
                pattern[static_cast<size_t>(column * 3 + row) % 8];
    CEnt* place = Settlement("TOWN", 40000.0f, 40000.0f);
    ASSERT_NE(place, nullptr);
    const CRepr_City& city = City(*place);
    ASSERT_GT(city.HouseCount(), 0);
    EXPECT_LT(city.HouseCount(), openHouses) << "some houses fell on a river or impassable cell";
    EXPECT_LT(city.BuildingCount() - city.HouseCount(), CRepr_City::kFarmCount + 1);
    size_t next = 0;
    for (int32_t i = 0; i < city.BuildingCount(); ++i)
    {
        const CVI_Obj3D& b = *city.Building(i);
        const uint8_t flags = grid.GetByteAt(b.position.x, b.position.y);
        EXPECT_EQ(flags & (i < city.HouseCount() ? 0x50 : 0x7E), 0) << "building " << i;
        // The same draws: each one left stands where it stood on open ground.
        while (next < everywhere.size() &&
               (everywhere[next].position.x != b.position.x || everywhere[next].position.y != b.position.y))
            ++next;
        EXPECT_LT(next, everywhere.size()) << "building " << i << " stands where none stood";
        ++next;
    }
}

// A unit in the settlement fades its buildings to 0.43 over about 3 s; once it leaves they come
// back to 1.0 over the same time.
TEST_F(ReprCity, UnitsInTheSettlementFadeItAndLeavingBringsItBack)
{
    CEnt* place = Settlement("VILLAGE", 52000.0f, 52000.0f);
    ASSERT_NE(place, nullptr);
    CRepr_City& city = City(*place);
    CEnt* unit = Shown("", SIDE_AXIS, 90000.0f, 90000.0f);
    ASSERT_NE(unit, nullptr);
    RunFrames(city, 20);
    EXPECT_FLOAT_EQ(city.Building(0)->alpha, 1.0f) << "nobody there";

    unit->SetPosition({52100.0f, 51900.0f, 0.0f});
    RunFrames(city, 5);
    ASSERT_EQ(city.fadingOut, 1) << "seen within five frames";
    const float start = city.fadeStart;
    struct TStep
    {
        float after; // seconds after the fade started
        float alpha;
    } steps[] = {{1.0f, 0.81f}, {2.0f, 0.62f}, {2.9f, 0.449f}, {3.1f, 0.43f}};
    for (const TStep& s : steps)
    {
        RunFrames(city, static_cast<int>(std::lround((start + s.after - g_frameClock.totalSeconds) / 0.1f)));
        for (int32_t i = 0; i < city.BuildingCount(); ++i)
            EXPECT_NEAR(city.Building(i)->alpha, s.alpha, 0.01f) << s.after << " s, building " << i;
    }
    EXPECT_EQ(city.faded, 1);

    unit->SetPosition({90000.0f, 90000.0f, 0.0f});
    RunFrames(city, 5);
    ASSERT_EQ(city.fadingBack, 1);
    RunFrames(city, 15);
    EXPECT_NEAR(city.Building(0)->alpha, 0.43f + 0.19f * (g_frameClock.totalSeconds - city.fadeStart), 0.01f);
    RunFrames(city, 20);
    EXPECT_EQ(city.fadingBack, 0);
    for (int32_t i = 0; i < city.BuildingCount(); ++i)
        EXPECT_FLOAT_EQ(city.Building(i)->alpha, 1.0f) << "building " << i;
}

// A unit leaving half way through the fade turns it round from the alpha shown, without a jump.
TEST_F(ReprCity, AFadeTurnedRoundGoesOnFromTheAlphaShown)
{
    CEnt* place = Settlement("VILLAGE", 52000.0f, 52000.0f);
    ASSERT_NE(place, nullptr);
    CRepr_City& city = City(*place);
    CEnt* unit = Shown("", SIDE_AXIS, 52000.0f, 52000.0f);
    ASSERT_NE(unit, nullptr);
    RunFrames(city, 10);
    ASSERT_EQ(city.fadingOut, 1);
    RunFrames(city, 10);
    const float shown = city.Building(0)->alpha;
    ASSERT_GT(shown, 0.5f);
    ASSERT_LT(shown, 0.95f);
    unit->SetPosition({90000.0f, 90000.0f, 0.0f});
    float last = shown;
    for (int frame = 0; frame < 10; ++frame)
    {
        RunFrames(city, 1);
        const float alpha = city.Building(0)->alpha;
        EXPECT_GE(alpha, last - 0.02f) << "frame " << frame << ": no jump down to 0.43";
        EXPECT_LE(alpha, last + 0.02f) << "frame " << frame << ": no jump up to 1.0";
        last = alpha;
    }
    EXPECT_EQ(city.fadingBack, 1);
}

// The buildings show while the criteria row is visible and 3D unit models are on; the selection
// tints them all; the click box covers the settlement.
TEST_F(ReprCity, VisibilitySelectionAndTheClickBoxReachEveryBuilding)
{
    CItfInputMgr input;
    // The input manager is the settlement's only while this test runs.
    struct TInputScope
    {
        explicit TInputScope(CItfInputMgr* manager) { g_pItfInputMgr = manager; }
        ~TInputScope() { g_pItfInputMgr = nullptr; }
    } scope(&input);
    CEnt* place = Place(WriteSettlement("VILLAGE", std::string(kHouses) + " " + kFarms, 640.0f), 20000.0f, 30000.0f);
    ASSERT_NE(place, nullptr);
    CRepr_City& city = City(*place);
    struct TCase
    {
        float zoom;
        uint8_t models3D;
        uint8_t shown;
    } cases[] = {{1.0f, 1, 1}, {1.0f, 0, 0}, {3.0f, 1, 0}, {0.5f, 1, 1}};
    for (const TCase& c : cases)
    {
        m_setup.profile.models3D = c.models3D;
        SetZoom(c.zoom);
        place->reprCtr->UpdateByKind();
        for (int32_t i = 0; i < city.BuildingCount(); ++i)
            EXPECT_EQ(city.Building(i)->visible, c.shown) << c.zoom << " " << int{c.models3D} << " building " << i;
    }
    place->reprCtr->SetSelected(2);
    for (int32_t i = 0; i < city.BuildingCount(); ++i)
    {
        EXPECT_EQ(city.Building(i)->tintOn, 1);
        EXPECT_FLOAT_EQ(city.Building(i)->tint[0], 1.8f);
    }
    const auto* box = dynamic_cast<const CCA_3D_Box*>(city.ClickArea());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->OwnerId(), place->Id());
    EXPECT_FLOAT_EQ(box->localMax.x - box->localMin.x, 640.0f);
    EXPECT_FLOAT_EQ(box->localMax.z - box->localMin.z, 20.0f);
    EXPECT_FLOAT_EQ(box->position.z, place->position.z + 10.0f);
    EXPECT_TRUE(box->Enabled());
    m_world->entities.clear();
    input.Update();
    EXPECT_EQ(input.AreaCount(), 0u) << "given back with the settlement";
}

// A CITY entry on an entity that is no settlement, an empty HOUSES list and an entry short of a
// value fail the build, naming the script.
TEST_F(ReprCity, AWrongOwnerOrABadHousesListFailsNamingTheScript)
{
    CEnt* unit = Shown("");
    ASSERT_NE(unit, nullptr);
    const std::string error = BuildError(*unit, CityEntry(kHouses));
    EXPECT_NE(error.find(unit->scriptName), std::string::npos) << error;
    EXPECT_NE(error.find("city, town or village"), std::string::npos) << error;

    CEnt* village = Settlement("VILLAGE", 1000.0f, 1000.0f);
    ASSERT_NE(village, nullptr);
    struct TCase
    {
        std::string models;
        const char* says;
    } cases[] = {
        {".HOUSES ( ) .FARMS ( \"051_Farm\" ( 1 1 0 ) \"051_Farm_LOW\" )", "HOUSES lists no building"},
        {std::string(kFarms), "HOUSES lists no building"},
        {".HOUSES ( \"050_House\" ( 1 1 0 ) \"050_House_LOW\" \"061_Shed\" ( 1 1 ) \"061_Shed_LOW\" )", "entry 2"},
        {".HOUSES ( \"050_House\" ( 1 1 0 ) )", "three values an entry"},
        {".HOUSES ( \"050_House\" ( 1 x 0 ) \"050_House_LOW\" )", "entry 1"},
    };
    for (const TCase& c : cases)
    {
        const std::string failed = BuildError(*village, CityEntry(c.models));
        EXPECT_NE(failed.find(village->scriptName), std::string::npos) << failed;
        EXPECT_NE(failed.find(c.says), std::string::npos) << failed;
    }
}

// A damaged record fails the load: a countdown past nine, a fade byte other than 0 or 1, two
// fades at once.
TEST_F(ReprCity, ADamagedRecordFailsTheLoad)
{
    CEnt* place = Settlement("VILLAGE", 8000.0f, 9000.0f);
    ASSERT_NE(place, nullptr);
    CRepr_City& city = City(*place);
    struct TCase
    {
        int32_t countdown;
        uint8_t back, out, faded;
        bool fails;
    } cases[] = {{9, 0, 0, 1, false}, {10, 0, 0, 0, true}, {3, 2, 0, 0, true}, {3, 1, 1, 0, true}};
    for (const TCase& c : cases)
    {
        city.checkCountdown = c.countdown;
        city.fadingBack = c.back;
        city.fadingOut = c.out;
        city.faded = c.faded;
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("D.DAT", "", SIDE_ALLIES), 0);
        place->reprCtr->Save(out);
        ASSERT_EQ(out.Close(), 0);
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("D.DAT"), 0);
        CReprCtr loaded(place);
        loaded.Load(in);
        EXPECT_EQ(in.Failed(), c.fails) << c.countdown << " " << int{c.back} << int{c.out} << int{c.faded};
    }
}
// The shipped city, town and village scripts build with the shipped aspects, and most of their
// houses stand inside the settlement's box.
TEST_F(ReprCity, TheShippedSettlementsBuildInsideTheirBox)
{
    const auto shipped = [](const std::string& relative)
    {
        std::ifstream in(TestSupport::SourceDir() + "/Data/DATA/SCRIPTS/" + relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    m_folder.Write("DATA/SCRIPTS/ASPECTS/ASP_Generic.dtb", shipped("ASPECTS/ASP_Generic.dtb"));
    game = std::make_unique<CGame>(m_setup, link);
    ASSERT_EQ(game->StartAspects(), 0);
    g_pGame = game.get();
    struct TCase
    {
        const char* script;
        int32_t least, most;
    } cases[] = {{"City", 250, 699}, {"Town", 37, 104}, {"Village", 12, 34}};
    for (const TCase& c : cases)
    {
        m_folder.Write(std::string("DATA/SCRIPTS/ENTS/") + c.script + ".DTB",
                       shipped(std::string("ENTS/") + c.script + ".DTB"));
        CEnt* place = Place(c.script, 30000.0f, 30000.0f);
        ASSERT_NE(place, nullptr) << c.script;
        const CRepr_City& city = City(*place);
        EXPECT_GE(city.BuildingCount(), c.least) << c.script;
        EXPECT_LE(city.BuildingCount(), c.most) << c.script;
        const float half = city.OccupancyRadius(); // half the settlement's box
        int32_t inside = 0;
        for (int32_t i = 0; i < city.HouseCount(); ++i)
        {
            const CVI_Obj3D& b = *city.Building(i);
            inside += std::fabs(b.position.x - 30000.0f) <= half && std::fabs(b.position.y - 30000.0f) <= half ? 1 : 0;
        }
        EXPECT_GE(inside * 4, city.HouseCount() * 3) << c.script << ": " << inside << " of " << city.HouseCount();
    }
}
} // namespace

// The graphic world's rivers: read from DATA/WORLD/Rivers.DAT when the world starts (none for a
// missing file, a refusal naming the record for a damaged one), their water over the camera's
// ground, drawn in the rivers pass with depth writes and lighting off unless the view manager asks
// for the reduced scene, and their labels switched by the view manager's river-names switch.
#include "Base/FrameClock.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/Trace.h"
#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "RecordingWorldDevice.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
using WorldTest::CRecordingWorldDevice;

constexpr float kGround = 120.0f;

std::unique_ptr<CGRWorldAddOn> PlainAddOn(int32_t id)
{
    auto addOn = std::make_unique<CGRWorldAddOn>();
    addOn->id = id;
    return addOn;
}

TRiverRecord Straight(const char* name, float y)
{
    TRiverRecord record;
    record.name = name;
    for (int j = 0; j <= 3; ++j)
    {
        record.banks.push_back({1000.0f * static_cast<float>(j + 1), y + 100.0f});
        record.banks.push_back({1000.0f * static_cast<float>(j + 1), y - 100.0f});
    }
    return record;
}

class RiverWorld : public testing::Test
{
protected:
    RiverWorld()
    {
        TCameraHooks hooks;
        hooks.mapRect = [](TRectF& rect)
        {
            rect = {0.0f, 0.0f, 100000.0f, 100000.0f};
            return true;
        };
        hooks.groundHeight = [](float, float) { return kGround; };
        m_camera.Init(m_setup.camera, std::move(hooks));
    }
    ~RiverWorld() override { g_frameClock = TFrameClock{}; }

    void WriteRivers(const std::vector<uint8_t>& bytes)
    {
        m_folder.Write("DATA/WORLD/Rivers.DAT", std::string(bytes.begin(), bytes.end()));
    }
    int StartWorld()
    {
        m_world = std::make_unique<CGRWorld>(m_device, m_camera, m_setup, nullptr, &PlainAddOn);
        return m_world->Init();
    }
    bool Called(const std::string& call) const
    {
        return std::find(m_device.calls.begin(), m_device.calls.end(), call) != m_device.calls.end();
    }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
    CSetup m_setup;
    CCamera m_camera;
    CRecordingWorldDevice m_device;
    std::unique_ptr<CGRWorld> m_world;
};

TEST_F(RiverWorld, AMapWithoutARiversFileHasNoRivers)
{
    EXPECT_EQ(StartWorld(), 0);
    EXPECT_TRUE(m_world->Rivers().empty());
    WriteRivers({});
    EXPECT_EQ(StartWorld(), 0) << "an empty file";
    EXPECT_TRUE(m_world->Rivers().empty());
}

TEST_F(RiverWorld, TheWorldReadsEveryRiverOverItsGroundAndMakesItsBuffers)
{
    WriteRivers(EncodeRiversFile({Straight("Morvelle", 5000.0f), Straight("Lisonne", 9000.0f)}));
    ASSERT_EQ(StartWorld(), 0) << m_world->RiversError();
    ASSERT_EQ(m_world->Rivers().size(), 2u);
    EXPECT_EQ(m_world->Rivers()[1]->number, 1);
    EXPECT_STREQ(m_world->Rivers()[1]->name.text, "Lisonne");
    EXPECT_FLOAT_EQ(m_world->Rivers()[0]->vertices[0].z, kGround + TRiver::kWaterAbove);
    EXPECT_EQ(std::count(m_device.calls.begin(), m_device.calls.end(), "river buffers 11 36"), 2);
}

TEST_F(RiverWorld, ADamagedRiversFileFailsTheStartNamingTheRecord)
{
    std::vector<uint8_t> bytes = EncodeRiversFile({Straight("Morvelle", 5000.0f), Straight("Lisonne", 9000.0f)});
    bytes.resize(bytes.size() - 5); // the second river's flags and last point cut off
    WriteRivers(bytes);
    EXPECT_EQ(StartWorld(), 1);
    EXPECT_NE(m_world->RiversError().find("river 1 (\"Lisonne\")"), std::string::npos) << m_world->RiversError();
    EXPECT_EQ(m_world->Rivers().size(), 1u) << "the rivers before it stay";
}

// Pass 3 draws the rivers with depth writes and lighting off, and nothing while the view manager
// asks for the reduced scene; each river stores the frame's scroll.
TEST_F(RiverWorld, TheRiversPassFollowsTheReducedSceneSwitch)
{
    WriteRivers(EncodeRiversFile({Straight("Morvelle", 5000.0f)}));
    ASSERT_EQ(StartWorld(), 0);
    CVisualizationMgr vis(m_setup);
    g_frameClock.totalMilliseconds = 62;
    m_device.calls.clear();
    m_world->DrawPass(PASS_RIVERS);
    EXPECT_TRUE(Called("zwrite off"));
    EXPECT_TRUE(Called("lighting off"));
    EXPECT_FLOAT_EQ(m_world->Rivers()[0]->scroll, 0.0015625f);
    vis.reducedScene = 1;
    m_device.calls.clear();
    m_world->DrawPass(PASS_RIVERS);
    EXPECT_TRUE(m_device.calls.empty());
}

// While the rivers trace page is on, the rivers pass queues each river's first cross-section (from
// its first bank point to its second, over the water) and its bounding sphere on the debug
// drawing; with the page off it queues nothing.
TEST_F(RiverWorld, TheRiversTracePageShowsEachRiversFirstSectionAndBoundingSphere)
{
    WriteRivers(EncodeRiversFile({Straight("Morvelle", 5000.0f), Straight("Lisonne", 9000.0f)}));
    ASSERT_EQ(StartWorld(), 0);
    CDebugDrawMgr debug;
    ASSERT_EQ(debug.CreateTraces(&m_setup), 0);
    CDebugDrawMgr* const previous = g_pDebugDrawMgr;
    g_pDebugDrawMgr = &debug;
    m_world->DrawPass(PASS_RIVERS);
    EXPECT_TRUE(debug.Lines3D().empty()) << "the page is off";
    debug.SwitchTrace(TRACE_RIVERS, true);
    m_world->DrawPass(PASS_RIVERS);
    g_pDebugDrawMgr = previous;

    for (const auto& river : m_world->Rivers())
    {
        SCOPED_TRACE(river->name.text);
        const float y = river->number == 0 ? 5000.0f : 9000.0f;
        const auto section = std::find_if(debug.Lines3D().begin(), debug.Lines3D().end(),
                                          [&](const TDebugLine3D& line) {
                                              return line.colour == 0xC00080FFu && line.a.x == 1000.0f &&
                                                     line.a.y == y + 100.0f && line.b.y == y - 100.0f;
                                          });
        ASSERT_NE(section, debug.Lines3D().end());
        EXPECT_FLOAT_EQ(section->a.z, kGround + TRiver::kWaterAbove) << "over the water";
        EXPECT_FLOAT_EQ(section->b.z, kGround + TRiver::kWaterAbove);
        int sphereLines = 0;
        for (const TDebugLine3D& line : debug.Lines3D())
        {
            if (line.colour != 0xFFFF0000u ||
                std::fabs(Vec3Length(Vec3Sub(line.a, river->centre)) - river->radius) > river->radius * 1e-4f)
                continue;
            ++sphereLines;
        }
        EXPECT_GE(sphereLines, 3 * 16) << "three great circles about the river's bounding sphere";
    }
    const size_t red = static_cast<size_t>(std::count_if(
        debug.Lines3D().begin(), debug.Lines3D().end(), [](const TDebugLine3D& l) { return l.colour == 0xFFFF0000u; }));
    EXPECT_EQ(red + 2, debug.Lines3D().size()) << "a section line and a sphere a river, nothing else";
}

// The view manager's river-names switch shows or hides the labels.
TEST_F(RiverWorld, TheLabelsFollowTheRiverNamesSwitch)
{
    WriteRivers(EncodeRiversFile({Straight("Morvelle", 5000.0f)}));
    ASSERT_EQ(StartWorld(), 0);
    CVisualizationMgr vis(m_setup);
    ASSERT_EQ(vis.CreateVisuals(*m_world), 0);
    vis.SetShowRivers(false);
    EXPECT_FALSE(m_world->RiverLabelsShown());
    vis.SetShowRivers(true);
    EXPECT_TRUE(m_world->RiverLabelsShown());
}
} // namespace

// The screen markers' stage: the entity tests' world (Allies local) with a battle grid over its
// 100 km map, the marker pictures in a PANEL_HEADER texture block (enemy 32 x 24, battle 48 x 40),
// a draw-block manager over a recording device, an input manager, an interface manager, and a
// top-down view of a 1024 x 768 screen in which a world point in front of the camera (z >= 0) is
// the pixel (x, y), a point behind it (z < 0) has the view-space offsets (x, y), and the ground
// under a pixel (x, y) is the point (x, y, 0) unless the view is told there is none.
#pragma once

#include "../Graphics/DrawBlockRecorder.h"
#include "Base/FrameClock.h"
#include "EntFixture.h"
#include "Game/BattleGrid.h"
#include "Game/Hud/IC_ScreenMarkers.h"
#include "Game/Hud/MarkerPlacement.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/TexBlockMgr.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfManager.h"

#include <memory>
#include <string>

namespace MarkersTest
{
inline constexpr TPointI kScreen{1024, 768};

class CTopDownMarkerView final : public IMarkerView
{
public:
    bool HasView() const override { return true; }
    TPointI ScreenSize() const override { return screen; }
    bool WorldToScreen(const TVec3& point, int32_t& x, int32_t& y) const override
    {
        if (point.z < 0.0f)
            return false;
        x = static_cast<int32_t>(point.x);
        y = static_cast<int32_t>(point.y);
        return true;
    }
    TVec3 ToView(const TVec3& point) const override { return {point.x, point.y, -point.z}; }
    bool ScreenToGround(float x, float y, TVec3& out) const override
    {
        out = {x, y, 0.0f};
        return ground;
    }
    CCamera* Camera() const override { return camera; }

    TPointI screen = kScreen;
    bool ground = true;
    CCamera* camera = nullptr;
};

// A picture of one colour as the bytes of a 24-bit BMP file.
inline std::string SolidBmp(uint32_t w, uint32_t h, uint32_t argb)
{
    const std::vector<uint8_t> bytes = EncodeBmp24(TDecodedImage{w, h, std::vector<uint32_t>(size_t{w} * h, argb)});
    return std::string(bytes.begin(), bytes.end());
}

class MarkersStage : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        m_folder.Write("DATA/GRAPHICS/PINKY.BMP", SolidBmp(8, 8, 0xFFFF00FFu));
        m_folder.Write("DATA/GRAPHICS/EnemyAxis.bmp", SolidBmp(32, 24, 0xFFFF0000u));
        m_folder.Write("DATA/GRAPHICS/Battle.bmp", SolidBmp(48, 40, 0xFFFFFFFFu));
        m_folder.Write("DATA/GRAPHICS/TexBlocks.dtb",
                       "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT "
                       "A8R8G8B8 .TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } } "
                       ".BLOCK { .NAME \"PANEL_HEADER\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS "
                       ".FORMAT A8R8G8B8 .TEXLIST { .TEX { .FILE \"EnemyAxis.bmp\" .NAME \"SCREENICON_ENEMY_Axis\" } "
                       ".TEX { .FILE \"Battle.bmp\" .NAME \"SCREENICON_BATTLE\" } } } ]");
        TTexBlockOptions options;
        options.makeTextures = false;
        m_texBlocks = std::make_unique<CTexBlockMgr>(m_device, options);
        ASSERT_EQ(m_texBlocks->LoadDTB(), 0) << m_texBlocks->LastError();
        ASSERT_EQ(m_texBlocks->BuildOrLoadBlocks(), 0) << m_texBlocks->LastError();
        m_drawBlocks = std::make_unique<CDrawBlockMgr>(
            m_recorder, [](int32_t) -> const CFont* { return nullptr; }, m_texBlocks.get());
        g_pDrawBlockMgr = m_drawBlocks.get();
        g_pItfInputMgr = &m_input;
        g_pItfManager = &m_itf;
        g_frameClock = {};
        m_world->battleGrid =
            std::make_unique<CBattleGrid>(m_world->logicGrid.get(), &m_world->date, &m_world->battleMarkers);
        m_world->battleGrid->Init(TRectF{0.0f, 0.0f, 100000.0f, 100000.0f});
        m_camera.Init(m_setup.camera);
        m_view.camera = &m_camera;
        UseMarkerView(&m_view);
    }
    void TearDown() override
    {
        markers.reset();
        UseMarkerView(nullptr);
        m_world->battleGrid.reset();
        g_pItfManager = nullptr;
        g_pItfInputMgr = nullptr;
        g_pDrawBlockMgr = nullptr;
        g_frameClock = {};
        EntFixture::TearDown();
        m_drawBlocks.reset();
        m_texBlocks.reset();
    }

public:
    // A division of a side at (x, y).
    // A division of `side` at (x, y) whose units the player sees: out of the fog of war.
    CEnt* Division(float x, float y, int32_t side)
    {
        CEnt* unit = Place("K_DIVISION", x, y, side);
        if (unit)
        {
            unit->gameEntity->SetFaction(side);
            unit->gameEntity->ResetDiscovery();
        }
        return unit;
    }
    // The controller made and initialised as the battle's HUD makes it.
    CIC_ScreenMarkers& MakeMarkers()
    {
        markers = std::make_unique<CIC_ScreenMarkers>();
        markers->Init();
        return *markers;
    }
    // One frame at real time `seconds` (total): the controller's update.
    void FrameAt(float seconds)
    {
        g_frameClock.totalSeconds = seconds;
        markers->Update();
    }
    const CIC_ScreenMarkers::TScreenMarker& Enemy(size_t i) const
    {
        return *markers->Markers(CIC_ScreenMarkers::kEnemyMarker)[i];
    }
    const CIC_ScreenMarkers::TScreenMarker& Battle(size_t i) const
    {
        return *markers->Markers(IBattleMarkerListener::kBattleMarker)[i];
    }

    std::unique_ptr<CIC_ScreenMarkers> markers;
    CTopDownMarkerView m_view;
    CCamera m_camera;

private:
    CDevice3D m_device{TDevice3DSettings{}};
    GraphicsTest::CRecordingDevice m_recorder;
    std::unique_ptr<CTexBlockMgr> m_texBlocks;
    std::unique_ptr<CDrawBlockMgr> m_drawBlocks;
    CItfInputMgr m_input;
    CItfManager m_itf;
};
} // namespace MarkersTest

// The map input tests' stage: the selection tests' stage with a running game that keeps the
// orders it is given, a terrain map with its attribute grid, an Allied battalion whose unit panel
// takes the events, and a pointer of the test's own: pixel (x, y) stands over the ground at
// (10 x, 10 y), and the road points the test names lie under the pixels it gives them.
#pragma once

#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Game.h"
#include "Game/Itf/EIC_Unit.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "IdleLink.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "SelectionFixture.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace MapInputTest
{
// The world units a pixel of the test's pointer spans.
inline constexpr float kPixelSpan = 10.0f;

class CTestPointer final : public IMapPointer
{
public:
    TPointI Cursor() const override { return cursor; }
    bool Ground(const TPointI& pixel, TVec3& out) const override
    {
        if (offGround)
            return false;
        out = {static_cast<float>(pixel.x) * kPixelSpan, static_cast<float>(pixel.y) * kPixelSpan, 0.0f};
        return true;
    }
    bool RoadAt(const TPointI& pixel, TRoadPos& out) const override
    {
        const auto found = roads.find({pixel.x, pixel.y});
        if (found == roads.end())
            return false;
        out = found->second;
        return true;
    }

    TPointI cursor;
    bool offGround = false;
    std::map<std::pair<int32_t, int32_t>, TRoadPos> roads;
};

class MapInputStage : public SelectionTest::SelectionStage
{
protected:
    void SetUp() override
    {
        SelectionStage::SetUp();
        m_previousGame = g_pGame;
        m_game = std::make_unique<CGame>(m_setup, m_link);
        g_pGame = m_game.get();
        m_previousSelection = g_pMultiSelection;
        g_pMultiSelection = selection.get();
        UseMapPointer(&pointer);
        m_world->terrainMap = std::make_unique<CTerrainMap>();
        m_world->terrainMap->CreateTiles();
        m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
        TCellFlagGrid& grid = m_world->terrainAttr->grid;
        grid.cellWidth = grid.cellHeight = 100.0f;
        TTempBridgeWorld bridgeWorld;
        bridgeWorld.attr = m_world->terrainAttr.get();
        bridgeWorld.heights = m_world->terrainMap.get();
        bridgeWorld.bounds = m_world->terrainMap->Rect();
        m_world->tempBridges = std::make_unique<CTempBridgeMgr>(bridgeWorld);
        WriteScript("ALLIED_BATTALION", "BATTALION", ".FACTION \"Allies\"");
        unit = Place("ALLIED_BATTALION", 10000.0f, 10000.0f);
        ASSERT_NE(unit, nullptr);
        panel = dynamic_cast<CEIC_Unit*>(unit->itfCtr.get());
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->shown, 1) << "an Allied unit's panel is the Allied player's";
        panel->armed = 1;
    }
    void TearDown() override
    {
        UseMapPointer(nullptr);
        g_pMultiSelection = m_previousSelection;
        g_pGame = m_previousGame;
        m_areas.clear();
        m_game.reset();
        SelectionStage::TearDown();
    }

    // Blocks the attribute cells of the 100-unit grid between two corners (world units) with
    // the flags.
    void Block(float x0, float y0, float x1, float y1, uint8_t flags = 0x40)
    {
        TCellFlagGrid& grid = m_world->terrainAttr->grid;
        for (int32_t row = static_cast<int32_t>(y0 / 100.0f); row < static_cast<int32_t>(y1 / 100.0f); ++row)
            for (int32_t column = static_cast<int32_t>(x0 / 100.0f); column < static_cast<int32_t>(x1 / 100.0f);
                 ++column)
                grid.cells[static_cast<size_t>(row) * TCellFlagGrid::kSize + static_cast<size_t>(column)] = flags;
    }

    // A world click area of an entity (null: none).
    CClickArea* AreaOf(CEnt* entity)
    {
        if (!entity)
            return nullptr;
        std::unique_ptr<CClickArea> area = CClickArea::Create(CA_2D_BOX);
        area->SetOwner(CA_OWNER_WORLD, entity);
        m_areas.push_back(std::move(area));
        return m_areas.back().get();
    }

    // An interface element's click area.
    CClickArea* ElementArea()
    {
        std::unique_ptr<CClickArea> area = CClickArea::Create(CA_2D_BOX);
        area->ownerKind = CA_OWNER_ELEMENT;
        m_areas.push_back(std::move(area));
        return m_areas.back().get();
    }

    // An event of a type and key at a pixel (drag events carry their press point there).
    static TItfEvent Event(int32_t type, int32_t key, TPointI at)
    {
        TItfEvent event;
        event.type = type;
        event.key = key;
        event.x = at.x;
        event.y = at.y;
        return event;
    }

    // Offers a panel an event as the selection does (sub-id 1, map input) or as the owner of the
    // click area under the cursor does (sub-id 0, panel input); whether it was consumed.
    static bool OfferTo(CEIC_Unit& to, const TItfEvent& event, CClickArea* area, bool panelInput = false)
    {
        TItfSelectionData offered;
        offered.event = &event;
        offered.area = area;
        TItfInputData input;
        input.event = &event;
        input.area = area;
        TNodeMsg msg;
        msg.scope = MSGSC_INTERFACE;
        msg.kind = panelInput ? MSG_INPUT_EVENT : MSG_INPUT_EVENT_SELECTED;
        msg.data = panelInput ? static_cast<void*>(&input) : static_cast<void*>(&offered);
        const bool handled = to.HandleMessage(msg);
        return panelInput ? handled : offered.consumed != 0;
    }

    // Offers the unit's panel a map event with the cursor at its pixel.
    bool Offer(int32_t type, int32_t key, TPointI at, CClickArea* area = nullptr)
    {
        pointer.cursor = at;
        return OfferTo(*panel, Event(type, key, at), area);
    }

    // A second-button drag event: the press point rides in the event, the cursor is where the
    // pointer is now.
    bool OfferDrag(int32_t type, TPointI press, TPointI cursor)
    {
        pointer.cursor = cursor;
        return OfferTo(*panel, Event(type, KEY_BUTTON_2, press), nullptr);
    }

    // The commands given to the game so far, in order.
    std::vector<TOD_Command> Orders() const
    {
        std::vector<TOD_Command> out;
        for (const std::unique_ptr<TOrder>& order : m_game->PendingOrderList())
            if (const auto* command = dynamic_cast<const TOD_Command*>(order.get()))
                out.push_back(*command);
        return out;
    }

    CBR_Battalion& Brain(CEnt& battalion) { return *dynamic_cast<CBR_Battalion*>(battalion.brain.get()); }
    CGE_Battalion& Rules(CEnt& battalion) { return *dynamic_cast<CGE_Battalion*>(battalion.gameEntity.get()); }

    CTestPointer pointer;
    CEnt* unit = nullptr;
    CEIC_Unit* panel = nullptr;

private:
    TestSupport::CIdleLink m_link;
    std::unique_ptr<CGame> m_game;
    CGame* m_previousGame = nullptr;
    CMultiSelection* m_previousSelection = nullptr;
    std::vector<std::unique_ptr<CClickArea>> m_areas;
};
} // namespace MapInputTest

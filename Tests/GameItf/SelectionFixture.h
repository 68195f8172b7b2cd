// The selection tests' stage: the entity tests' stage with a selection of the Allies and their
// group entities, an interface input manager that offers it every event, a group radius of
// 5,000, and helpers that place battalions with a screen box each and play frames of input.
#pragma once

#include "EntFixture.h"
#include "Game/DataTables.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Itf/SelectionLooks.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"
#include "Interface/ItfInputMgr.h"
#include "TopDownClickView.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SelectionTest
{
// A map pointer whose ground under every pixel is one fixed point, or none.
class CFixedGround final : public IMapPointer
{
public:
    TPointI Cursor() const override { return {}; }
    bool Ground(const TPointI&, TVec3& out) const override
    {
        out = point;
        return onGround;
    }
    bool RoadAt(const TPointI&, TRoadPos&) const override { return false; }

    TVec3 point;
    bool onGround = false;
};

inline constexpr float kGroupRadius = 5000.0f;

// An entity that records the interface messages it hears and takes offered events when told.
class CListeningEnt final : public CEnt
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->scope != MSGSC_INTERFACE)
            return;
        heard.push_back(msg->kind);
        if (msg->kind != MSG_INPUT_EVENT_SELECTED)
            return;
        auto* data = static_cast<TItfSelectionData*>(msg->data);
        offered.push_back({data->event->type, data->area ? data->area->ownerId : -1});
        if (takesEvents)
            data->consumed = 1;
    }

    std::vector<int32_t> heard;
    std::vector<std::pair<int32_t, int32_t>> offered; // event type and the area's owner
    bool takesEvents = false;
};

class SelectionStage : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        WriteScript("MULTISELECTION", "GROUP", "");
        WriteScript("GROUP", "GROUP", "");
        WriteScript("ARTILLERY", "BATTALION", ".ARM \"Artillery\"");
        WriteScript("ENGINEERS", "BATTALION", ".ARM \"Engineer\"");
        WriteScript("GARRISON", "BATTALION", ".ARM \"Garrison\"");
        WriteScript("Batallion_Paratrooper_USA", "BATTALION", ".ARM \"Paratrooper\"");
        m_strings.ParseTranslatedStrings("ERR_MULTISEL_TOO_FAR;Too far from the others\r\n");
        m_previousRadius = g_dataTables.command.commandRadiusGroup;
        g_dataTables.command.commandRadiusGroup = kGroupRadius;
        m_previousInput = g_pItfInputMgr;
        g_pItfInputMgr = &input;
        selection = std::make_unique<CMultiSelection>(SIDE_ALLIES);
        selection->CreateGroupEntities(*m_world);
        input.SetSelectionNode(selection->Id());
    }
    void TearDown() override
    {
        selection.reset();
        UseMapPointer(nullptr);
        g_pItfInputMgr = m_previousInput;
        g_dataTables.command.commandRadiusGroup = m_previousRadius;
        EntFixture::TearDown();
    }

public:
    using EntFixture::Place;

    // The ground under the pointer is `point` from now on.
    void GroundAt(const TVec3& point)
    {
        m_ground.point = point;
        m_ground.onGround = true;
        UseMapPointer(&m_ground);
    }
    // The pointer is over no ground from now on.
    void NoGround()
    {
        m_ground.onGround = false;
        UseMapPointer(&m_ground);
    }

    // A battalion of a script at (x, y) of a side, with a selectable screen box at (sx, sy).
    CEnt* Battalion(float x, float y, int32_t side = SIDE_ALLIES, const char* script = "K_BATTALION", int32_t sx = -1,
                    int32_t sy = -1)
    {
        CEnt* unit = Place(script, x, y, side);
        if (!unit)
            return nullptr;
        unit->gameEntity->SetFaction(side);
        if (sx >= 0)
            Box(*unit, sx, sy);
        return unit;
    }

    // A listening battalion of the Allies at (x, y).
    CListeningEnt* Listener(float x, float y)
    {
        auto entity = std::make_unique<CListeningEnt>();
        if (entity->Init("K_BATTALION", 0.0f, SIDE_ALLIES, 7, x, y) != 0)
            return nullptr;
        entity->gameEntity->SetFaction(SIDE_ALLIES);
        CListeningEnt* raw = entity.get();
        m_world->entities.push_back(std::move(entity));
        return raw;
    }

    // A selectable box of the world owned by the entity, seen as 10 x 10 pixels at (x, y), as a
    // unit's model shows it.
    CClickArea* Box(CEnt& owner, int32_t x, int32_t y)
    {
        auto* area = static_cast<CCA_3D_Box*>(input.CreateClickAreaOfType(CA_3D_BOX, CA_OWNER_WORLD, &owner));
        area->SetExtents({0.0f, 0.0f, 0.0f}, {10.0f, 10.0f, 10.0f});
        area->SetPosition({static_cast<float>(x), static_cast<float>(y), 0.0f});
        area->selectable = 1;
        area->SetEnabled(true);
        return area;
    }

    // One frame of input with the cursor at (x, y): the raw events, the modifiers and the drag.
    void Frame(int32_t x, int32_t y, uint32_t modifiers, bool dragging, bool buttonDown = false,
               std::vector<TRawInputEvent> events = {})
    {
        TItfInputFrame frame;
        frame.cursor = {x, y};
        frame.modifiers = modifiers;
        frame.dragging = dragging;
        frame.dragButton = KEY_BUTTON_1;
        frame.buttonWentDown = buttonDown;
        frame.events = events.empty() ? nullptr : events.data();
        frame.eventCount = static_cast<int32_t>(events.size());
        input.DispatchInput(frame);
    }

    // A left-button drag from one point to another; the modifiers held at the release are given apart.
    void Drag(TPointI from, TPointI to, uint32_t modifiers, uint32_t releaseModifiers)
    {
        Frame(from.x, from.y, modifiers, false, true);
        Frame(from.x, from.y, modifiers, true);
        Frame(to.x, to.y, modifiers, true);
        Frame(to.x, to.y, releaseModifiers, false);
    }

    // A left click at a point.
    void Click(int32_t x, int32_t y, uint32_t modifiers = 0)
    {
        Frame(x, y, modifiers, false, false, {TRawInputEvent{RAWINPUT_STROKE, KEY_BUTTON_1, 0}});
    }

    // The local group's SET_MULTISEL for the current selection executes: the group's brain takes
    // the ids and the lock the order raised drops.
    void ExecuteGroupOrder()
    {
        CEnt* group = selection->GroupEntity(SIDE_ALLIES);
        const std::vector<uint32_t> ids(selection->Ids().begin(), selection->Ids().end());
        const std::unique_ptr<TOD_Command> order = NewCmdSetMultisel(static_cast<uint32_t>(group->Id()), ids);
        group->brain->ReceiveOrder(*order);
        selection->OrderExecuted(*order);
    }

    TestSupport::CTopDownClickView view;
    CItfInputMgr input;
    std::unique_ptr<CMultiSelection> selection;

private:
    CFixedGround m_ground;
    float m_previousRadius = 0.0f;
    CItfInputMgr* m_previousInput = nullptr;
};
} // namespace SelectionTest

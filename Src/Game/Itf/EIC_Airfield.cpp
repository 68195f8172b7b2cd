/*
 * Runs the airfield panel's input and passes launch requests from an air group's panel to it. A
 * launch starts in the group's controller, which finds its airfield and the group's index there
 * and calls StartLaunch on the airfield's controller. From then on that controller holds the
 * state: pointer moves switch between the launch and refused modes by testing the ground under the
 * cursor, and a click either makes the order or drops the mode. The group index is stored before
 * the mode starts, because the target test and the order both read it.
 */
#include "Game/Itf/EIC_Airfield.h"

#include "Base/NameKey.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Order.h"
#include "Graphics/Cursor.h"
#include "Graphics/GraphicsMgr.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

namespace
{
constexpr const char* kAirfieldScreen = "PANEL_AIRFIELD";
constexpr const char* kSubPanelName = "_AIRGROUPSUBPANEL_";

bool GamePaused()
{
    return g_pGame && g_pGame->Paused();
}

// The entity whose world click area the event came with; null for none or an
// interface area.
CEnt* EntityOfArea(const CClickArea* area)
{
    // The sign is tested before the cast, since an owner id of -1 would otherwise become
    // 4294967295 and be looked up as an entity id.
    if (!area || area->OwnerKind() != CA_OWNER_WORLD || area->OwnerId() < 0)
        return nullptr;
    return FindEntityById(static_cast<uint32_t>(area->OwnerId()));
}

bool IsFirstButtonClick(const TItfEvent& event)
{
    return (event.type == UIE_MOUSE_CLICK || event.type == UIE_MOUSE_DOUBLE_CLICK) && event.key == KEY_BUTTON_1;
}
} // namespace

CEIC_Airfield::CEIC_Airfield() : CEntItfCtr(EIC_AIRFIELD)
{
}

CEIC_Airfield::~CEIC_Airfield()
{
    ReleaseScreen(m_screen);
}

void CEIC_Airfield::Open(CEnt* ownerEnt)
{
    CEntItfCtr::Open(ownerEnt);
    // A second Open keeps the screen already held, so the destructor has one screen to give back.
    if (!m_screen)
        m_screen = ObtainScreen(kAirfieldScreen);
}

bool CEIC_Airfield::HandleMessage(TNodeMsg& msg)
{
    // While paused, map input and panel commands end here with false, and an offered event's
    // consumed field stays as it came.
    if (GamePaused() && msg.kind != MSG_INPUT_EVENT && msg.kind != MSG_SELECTED && msg.kind != MSG_UNSELECTED)
        return false;
    switch (msg.kind)
    {
    case MSG_INPUT_EVENT:
        if (const auto* input = static_cast<const TItfInputData*>(msg.data); input && input->event)
            OnPanelInput(*input->event, input->area);
        return true;
    case MSG_INPUT_EVENT_SELECTED:
        if (auto* offered = static_cast<TItfSelectionData*>(msg.data); offered && offered->event)
            offered->consumed = OnMapInput(*offered->event, offered->area) ? 1 : 0;
        return true;
    case MSG_SELECTED:
        ShowScreen(m_screen);
        BindSubPanels();
        EndPointingMode();
        return true;
    case MSG_UNSELECTED:
        HideScreen(m_screen);
        EndPointingMode();
        return true;
    case MSG_INTERFACE:
        return true;
    default:
        return false;
    }
}

void CEIC_Airfield::EndPointingMode()
{
    // The active group index is left as it was; StartLaunch sets it anew before the next launch.
    m_pointingMode = kModeNone;
    m_cursorMode = kModeNone;
    CEntItfCtr::EndPointingMode();
}

void CEIC_Airfield::StartLaunch(int32_t index)
{
    m_activeGroup = index;
    SetPointingMode(kModeLaunch);
}

void CEIC_Airfield::SetPointingMode(int32_t mode)
{
    m_pointingMode = mode;
    SetCursorMode(mode);
}

void CEIC_Airfield::SetCursorMode(int32_t mode)
{
    m_cursorMode = mode;
    SetCursor(CursorOfMode(mode));
}

bool CEIC_Airfield::GroundAt(const TItfEvent& event, TVec3& out) const
{
    // Without a graphics manager the answer is false, which a pointer move treats as a refused
    // target and SubmitLaunch as a reason to make no order.
    return g_pGraphicsMgr &&
           g_pGraphicsMgr->ScreenToGround(static_cast<float>(event.x), static_cast<float>(event.y), out);
}

int32_t CEIC_Airfield::CursorOfMode(int32_t mode)
{
    if (mode == kModeLaunch)
        return CURSOR_ATTACK_VAR;
    if (mode == kModeRefused)
        return CURSOR_ATTACK_UNAVAILABLE;
    return CURSOR_SELECT;
}

CBR_Airfield* CEIC_Airfield::Brain() const
{
    return m_owner ? dynamic_cast<CBR_Airfield*>(m_owner->brain.get()) : nullptr;
}

void CEIC_Airfield::BindSubPanels()
{
    CItfBlock* main = m_screen ? m_screen->MainBlock() : nullptr;
    if (!main)
        return;
    const CBR_Airfield* airfield = Brain();
    // Blocks are numbered from 1 and groups from 0, so block 1 shows group 0, while block 3 has
    // index 2, reaches kBoundSubPanels and is hidden. The loop ends at the first number without a
    // block, so the screen's numbering must have no gaps.
    for (int32_t number = 1;; ++number)
    {
        TNameKey name;
        MakeNumberedNameKey(name, kSubPanelName, nullptr, 1, number);
        CItfBlock* block = main->FindBlock(name);
        if (!block)
            break;
        const int32_t index = number - 1;
        CEnt* group = airfield ? airfield->AirGroup(index) : nullptr;
        auto* groupBrain = group ? dynamic_cast<CBR_AirGroup*>(group->brain.get()) : nullptr;
        if (index < kBoundSubPanels && group)
        {
            block->SetOwner(group->Id());
            block->SetVisible(true);
            if (groupBrain)
                groupBrain->SetPanelBlock(block->Id());
            continue;
        }
        block->SetOwnerId(-1);
        block->SetVisible(false);
        // A group whose block is hidden gets -1, so its brain does not keep the id of a block
        // bound to it earlier.
        if (groupBrain)
            groupBrain->SetPanelBlock(-1);
    }
}

void CEIC_Airfield::OnPanelInput(const TItfEvent& event, const CClickArea* area)
{
    if (!IsFirstButtonClick(event))
        return;
    // A click that ends a launch returns here, so it does not also select the airfield.
    if (m_pointingMode == kModeLaunch)
    {
        SubmitLaunch(event, area);
        EndPointingMode();
        return;
    }
    if (m_owner && m_owner->gameEntity && m_owner->gameEntity->side == LocalSide() && g_pMultiSelection)
        g_pMultiSelection->SelectEntity(m_owner);
}

bool CEIC_Airfield::OnMapInput(const TItfEvent& event, const CClickArea* area)
{
    // Events over interface elements are left to the interface: they neither move the target test
    // nor end the mode.
    if (area && area->OwnerKind() == CA_OWNER_ELEMENT)
        return false;
    switch (event.type)
    {
    case UIE_MOUSE_MOVE:
        if (m_pointingMode == kModeLaunch || m_pointingMode == kModeRefused)
        {
            TVec3 ground;
            // A pixel with no ground counts as refused. Mode 11 is tested again on later moves, so
            // the cursor recovers once it is back over a valid target.
            const bool refused = !GroundAt(event, ground) || TargetRefused(ground);
            SetPointingMode(refused ? kModeRefused : kModeLaunch);
        }
        return false;
    case UIE_MOUSE_CLICK:
        if (m_pointingMode == kModeLaunch)
        {
            SubmitLaunch(event, area);
            EndPointingMode();
            return true;
        }
        // The click that drops a refused target is reported as not consumed, unlike the click that
        // launches.
        if (m_pointingMode == kModeRefused)
            EndPointingMode();
        return false;
    case UIE_KEY_DOWN:
        if (event.key != KEY_BUTTON_2)
            return false;
        EndPointingMode();
        return true;
    default:
        return false;
    }
}

bool CEIC_Airfield::TargetRefused(const TVec3& ground) const
{
    if (!g_pTerrainMap)
        return true;
    const TRectF map = g_pTerrainMap->Rect();
    // The upper edges are exclusive: with x 0 and width 100, 0 is on the map and 100 is off it.
    // Writing them as negated comparisons also refuses a coordinate that is not a number.
    if (ground.x < map.x || ground.y < map.y || !(ground.x < map.x + map.w) || !(ground.y < map.y + map.h))
        return true;
    const CBR_Airfield* airfield = Brain();
    CEnt* group = airfield ? airfield->AirGroup(m_activeGroup) : nullptr;
    const auto* groupBrain = group ? dynamic_cast<const CBR_AirGroup*>(group->brain.get()) : nullptr;
    // Water matters to paratroopers alone, so other missions, or a group without an air group
    // brain, accept any point on the map.
    if (!groupBrain || groupBrain->mission != CBR_AirGroup::MISSION_PARATROOPERS)
        return false;
    const CTerrainAttrMap* attributes = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    // The mask tests one bit: an attribute byte of 0x41 is refused and 0x3F passes. Without an
    // attribute map nothing counts as water.
    return attributes && (attributes->grid.GetByteAt(ground.x, ground.y) & kWaterFlag) != 0;
}

void CEIC_Airfield::SubmitLaunch(const TItfEvent& event, const CClickArea* area) const
{
    const CBR_Airfield* airfield = Brain();
    CEnt* group = airfield ? airfield->AirGroup(m_activeGroup) : nullptr;
    if (!group)
        return;
    const CEnt* target = EntityOfArea(area);
    TVec3 at;
    // An entity gives its own position, so the order aims at its centre point and not at the
    // clicked pixel. The order carries just these coordinates, not the target's id.
    if (target && target->kind != ENT_AIRFIELD)
        at = target->position;
    else if (!GroundAt(event, at))
        return;
    std::unique_ptr<TOD_Command> order = NewCmd(static_cast<uint32_t>(group->Id()), CMD_AIR_ATTACK);
    order->position[0] = at.x;
    order->position[1] = at.y;
    SubmitPanelOrder(std::move(order));
}

CEIC_Airgroup::CEIC_Airgroup() : CEntItfCtr(EIC_AIRGROUP)
{
}

void CEIC_Airgroup::Open(CEnt* ownerEnt)
{
    CEntItfCtr::Open(ownerEnt);
    const auto* brain = m_owner ? dynamic_cast<const CBR_AirGroup*>(m_owner->brain.get()) : nullptr;
    linkedId = brain ? brain->homeAirfieldId : -1;
}

bool CEIC_Airgroup::HandleMessage(TNodeMsg& msg)
{
    if (GamePaused())
        return false;
    // The group has no use for map input, so it answers the offer as handled but not consumed.
    if (msg.kind == MSG_INPUT_EVENT_SELECTED)
    {
        if (auto* offered = static_cast<TItfSelectionData*>(msg.data))
            offered->consumed = 0;
        return true;
    }
    if (msg.kind != MSG_INTERFACE || !msg.data)
        return false;
    const auto& data = *static_cast<const TItfMsgData*>(msg.data);
    // LAUNCH is caught before the brain sees it, because choosing a target needs the airfield's
    // pointing mode. Other commands pass on as the same message.
    if (data.command == ITFCMD_LAUNCH)
        Launch();
    else if (m_owner && m_owner->brain)
        m_owner->brain->ReceiveNodeMessage(msg);
    return true;
}

void CEIC_Airgroup::Launch() const
{
    const auto* brain = m_owner ? dynamic_cast<const CBR_AirGroup*>(m_owner->brain.get()) : nullptr;
    CEnt* airfield = brain ? brain->HomeAirfield() : nullptr;
    const auto* airfieldBrain = airfield ? dynamic_cast<const CBR_Airfield*>(airfield->brain.get()) : nullptr;
    auto* panel = airfield ? dynamic_cast<CEIC_Airfield*>(airfield->itfCtr.get()) : nullptr;
    // A brain for the airfield was reached through m_owner, so the owner is not null here. An
    // index of -1 means there is no group to launch, and the panel is left alone.
    const int32_t index = airfieldBrain ? airfieldBrain->IndexOf(*m_owner) : -1;
    if (panel && index >= 0)
        panel->StartLaunch(index);
}

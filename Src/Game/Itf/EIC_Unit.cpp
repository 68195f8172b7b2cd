/*
 * Drives the panel of a unit, from battalion to division or group: it turns panel commands into
 * orders or pointing modes, keeps the buttons in step with the unit's state, and owns a flag in
 * the world marking where the unit flees to. Messages enter through HandleMessage, which refreshes
 * the player's right to command before anything else. Selecting shows the screen, binds its blocks
 * and sends the button states; Refresh then resends those states when they change. The pointing
 * mode and the cursor mode are separate values, so a mode can borrow another mode's cursor.
 */
#include "Game/Itf/EIC_Unit.h"

#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Ent/Brain/CommandCtr.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Itf/UnitMapRules.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Order.h"
#include "Graphics/Cursor.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

#include <cstdio>

namespace
{
// Indexed by pointing mode, so the entries must stay in the order of the mode values. If the count
// grows without a new entry here, the language fills the missing slots with 0 and the compiler
// accepts it.
constexpr int32_t kModeCursors[kPointingModeCount] = {
    CURSOR_SELECT, CURSOR_ATTACK_VAR,         CURSOR_ATTACK_VAR, CURSOR_MOVE,   CURSOR_MINE,
    CURSOR_UNMINE, CURSOR_SABOTAGE,           CURSOR_REPAIR,     CURSOR_MOVE,   CURSOR_ATTACK,
    CURSOR_ATTACK, CURSOR_ATTACK_UNAVAILABLE, CURSOR_COVER,      CURSOR_ATTACK, CURSOR_SELECT_COMMANDER,
};

// The order buttons the data block disables first and then sets again as they fit the owner.
constexpr const char* kOrderItems[] = {
    "___PANELBUTTON_MINE",           "___PANELBUTTON_EXPLORER",
    "___PANELBUTTON_ARTILLERY_BOMB", "___PANELBUTTON_SABOTAGE",
    "___PANELBUTTON_REPAIR",         "___PANELBUTTON_DEFEND",
    "___PANELBUTTON_COVER",          "___PANELBUTTON_BRIDGE",
    "___PANELBUTTON_GROUP_UNGROUP",  "___PANEL_REMAININSSUPPLIESTIME",
};

constexpr int32_t kArmArtillery = 0;
constexpr int32_t kArmEngineer = 2;
constexpr int32_t kArmMotoArtillery = 11;
// A battalion's brain state in which the flee flag is not made (deploying after a move).
constexpr int32_t kNoFleeFlagState = 2;
// How the division's direct battalions are drawn in the regiment blocks.
constexpr float kDirectBattalionFade = 0.5f;
constexpr float kInactiveBattalionFade = 0.88f;
constexpr int32_t kRegimentBlocks = 4;
constexpr int32_t kBattalionSubBlocks = 4;
constexpr int32_t kGroupBlocks = 16;

bool IsInactive(const CEnt& ent)
{
    // An entity without a game entity counts as active unless it is marked removed.
    return ent.removed || (ent.gameEntity && ent.gameEntity->destroyed);
}

const CBR_Battalion* BattalionBrain(const CEnt& ent)
{
    return ent.kind == ENT_BATTALION ? AsBattalionBrain(ent.brain.get()) : nullptr;
}

int32_t ActivityOf(const CEnt& ent)
{
    const CBR_Battalion* brain = BattalionBrain(ent);
    // Units other than battalions report ACT_NONE, so callers that test for building or moving see
    // them as idle.
    return brain ? brain->state.activity : ACT_NONE;
}

// Whether the local player commands the entity: its own side, or every side by the set-up.
bool PlayerCommands(const CEnt& ent)
{
    if (g_pSetup && g_pSetup->dev.canControlEnemies)
        return true;
    return ent.gameEntity && ent.gameEntity->side == LocalSide();
}

// The units of the entity's child list of a kind, in order.
std::vector<CEnt*> ChildUnits(const CEnt& ent, int32_t kind)
{
    std::vector<CEnt*> out;
    // Ids that no longer resolve are skipped and leave no gap: with children 4, 9 and 12, where 9
    // is gone, the result holds two units and the second is 12.
    for (int32_t id : ent.childIds)
        if (CEnt* child = UnitOfId(id); child && child->kind == kind)
            out.push_back(child);
    return out;
}

// Whether the unit, through its sub-units, holds a battalion still in play.
bool HasActiveUnits(const CEnt& ent, int32_t depth = 0)
{
    // The limit allows four levels, depth 0 to 3, and stops a child list that loops back on itself
    // from recursing without end.
    if (depth > 3)
        return false;
    for (int32_t id : ent.childIds)
        if (const CEnt* child = UnitOfId(id))
        {
            // A battalion answers for itself, while any other kind counts only through the
            // battalions below it. A regiment whose battalions are all destroyed is therefore not
            // active.
            if (child->kind == ENT_BATTALION ? !IsInactive(*child) : HasActiveUnits(*child, depth + 1))
                return true;
        }
    return false;
}

CItfBlock* FindNumberedBlock(CItfBlock* in, const char* prefix, int32_t number)
{
    if (!in)
        return nullptr;
    TNameKey key;
    // Numbers start at 0 for the blocks of this panel, so "_REGIMENT_" slots run from 0 to 3.
    MakeNumberedNameKey(key, prefix, nullptr, 0, number);
    return in->FindBlock(key);
}

CItfBlock* FindNamedBlock(CItfBlock* in, const char* name)
{
    return in ? in->FindBlock(MakeNameKey(name)) : nullptr;
}

// Binds a block to a unit (shown) or, for -1, hides it.
void BindBlock(CItfBlock* block, int32_t unitId)
{
    if (!block)
        return;
    // The owner is overwritten in both cases, so a hidden block does not keep pointing at the unit
    // it showed before.
    block->SetOwner(unitId);
    block->SetVisible(unitId >= 0);
}

// A regiment block bound to a regiment, its battalion sub-blocks to its battalions.
void BindRegimentBlock(CItfBlock* block, const CEnt& regiment)
{
    BindBlock(block, regiment.Id());
    const std::vector<CEnt*> battalions = ChildUnits(regiment, ENT_BATTALION);
    // The loop runs over the blocks, not the battalions, so stale ones are cleared too: with three
    // battalions, blocks 0 to 2 are bound and block 3 is hidden. A fifth battalion has no block.
    for (int32_t i = 0; i < kBattalionSubBlocks; ++i)
        BindBlock(FindNumberedBlock(block, "_BATALLION_", i),
                  i < static_cast<int32_t>(battalions.size()) ? battalions[i]->Id() : -1);
}
} // namespace

int32_t PointingModeCursor(uint32_t mode)
{
    // The argument is unsigned, so one comparison rejects both too large and negative values
    // before the table is read.
    return mode < kPointingModeCount ? kModeCursors[mode] : CURSOR_SELECT;
}

CEIC_Unit::CEIC_Unit() : CEntItfCtr(EIC_UNIT)
{
}

CEIC_Unit::~CEIC_Unit()
{
    ReleaseScreen(m_screen);
    ReleaseScreen(m_miniScreen);
    // The graphic world and the input manager may have gone first; what they owned went with them.
    if (m_fleeFlag && g_pGRWorld && g_pGRWorld == m_flagWorld)
        KillVisual(m_fleeFlag);
    if (m_fleeFlagArea && g_pItfInputMgr && g_pItfInputMgr == m_areaMgr)
        g_pItfInputMgr->DeleteClickArea(m_fleeFlagArea);
}

void CEIC_Unit::Open(CEnt* ownerEnt)
{
    CEntItfCtr::Open(ownerEnt);
    if (!ownerEnt)
        return;
    // The screen is picked once from the owner's kind: unit kinds share one layout and everything
    // else gets the multi-selection layout.
    m_screen = ObtainScreen(IsUnitKind(ownerEnt->kind) ? "PANEL_UNIT" : "PANEL_MULTISELECT");
    m_miniScreen = ObtainScreen("PANELUNITMINI_PLAYER");
    if (m_miniScreen)
    {
        // The mini screen names the unit but stays hidden until something shows it.
        m_miniScreen->ShowWithOwner(ownerEnt->Id());
        m_miniScreen->SetShown(false);
    }
    // Works out the right to command at once, so it is valid before the first message arrives.
    UpdateShown();
}

void CEIC_Unit::UpdateShown()
{
    shown = m_owner && PlayerCommands(*m_owner) ? 1 : 0;
}

void CEIC_Unit::MakeFleeFlag()
{
    // Makes the flag at most once and keeps it for later showings. The early returns before the
    // sprite exists leave m_fleeFlag null, so the next ShowFleeFlag(true) tries again. The owner
    // must be set, as it is read without a test.
    const CBR_Battalion* brain = BattalionBrain(*m_owner);
    const bool building = brain && brain->state.activity == ACT_BUILDING;
    const bool deploying = m_owner->brain && m_owner->brain->StateValue() == kNoFleeFlagState;
    if (m_fleeFlag || !shown || building || deploying)
        return;
    if (!g_pGRWorld || !g_pGame || !g_pGame->Aspects() || !m_owner->gameEntity)
        return;
    char aspectName[64];
    // The aspect is looked up by entity kind and the image by country, so a kind without its own
    // aspect has no flag. A name longer than 63 characters would be cut.
    std::snprintf(aspectName, sizeof aspectName, "FLEE_FLAG_%s", EntKindName(m_owner->kind));
    const TAspect* aspect = g_pGame->Aspects()->Find(aspectName);
    if (!aspect)
        return;
    char image[64];
    std::snprintf(image, sizeof image, "FLAG3_%s",
                  NameKeyText(GetCountryNameKey(m_owner->gameEntity->country)).c_str());
    int result = 0;
    m_fleeFlag = g_pGRWorld->CreateSprite2D(*aspect, "SPRITES_MISC", image, &result);
    if (!m_fleeFlag)
        return;
    m_flagWorld = g_pGRWorld;
    // The sprite starts hidden; ShowFleeFlag sets its visibility after this returns.
    m_fleeFlag->visible = 0;
    if (!g_pItfInputMgr)
        return;
    m_fleeFlagArea = g_pItfInputMgr->CreateClickAreaOfType(CA_3D_BILLBOARD, CA_OWNER_WORLD, m_owner);
    if (!m_fleeFlagArea)
        return;
    // The manager is remembered with the area, so the destructor and ShowFleeFlag can tell whether
    // the current one made it.
    m_areaMgr = g_pItfInputMgr;
    m_fleeFlagArea->dragButton = KEY_BUTTON_1;
    m_fleeFlagArea->AttachToVisual(m_fleeFlag);
}

void CEIC_Unit::ShowFleeFlag(bool on)
{
    if (on)
        MakeFleeFlag();
    // Stays 0 when the flag could not be made, so Refresh and the click area never act on a
    // missing sprite. Switching off hides the flag but keeps it for reuse.
    fleeFlagShown = on && m_fleeFlag ? 1 : 0;
    if (m_fleeFlag)
        m_fleeFlag->visible = fleeFlagShown;
    if (!m_fleeFlagArea)
        return;
    // The click area follows the flag's visibility, so a hidden flag cannot be clicked or dragged.
    // It is pushed again on each showing, and only to the manager that created it.
    m_fleeFlagArea->SetEnabled(fleeFlagShown != 0);
    if (fleeFlagShown && g_pItfInputMgr == m_areaMgr && g_pItfInputMgr)
        g_pItfInputMgr->PushClickArea(m_fleeFlagArea);
}

TVec2 CEIC_Unit::FleePoint() const
{
    const CBR_Battalion* brain = BattalionBrain(*m_owner);
    // An x equal to kNoPointValue means that no flee point is set. The flag then stands at the
    // unit's own position.
    if (brain && brain->state.fleePoint.x != kNoPointValue)
        return brain->state.fleePoint;
    return {m_owner->position.x, m_owner->position.y};
}

bool CEIC_Unit::GuardPasses() const
{
    // Gate for commands and immediate orders. The pause and brain tests apply to battalions alone,
    // so larger units may still be given orders while the game is paused. A battalion without a
    // battalion brain passes.
    if (!m_owner || !shown || IsInactive(*m_owner))
        return false;
    if (m_owner->kind != ENT_BATTALION)
        return true;
    if (g_pGame && g_pGame->Paused())
        return false;
    const CBR_Battalion* brain = BattalionBrain(*m_owner);
    return !brain || (brain->state.state != BST_FALLING && brain->state.activity != ACT_BUILDING);
}

bool CEIC_Unit::HandleMessage(TNodeMsg& msg)
{
    if (!m_owner)
        return false;
    // Worked out on each message, because the guard and the blocks read `shown`, and the side or
    // the set-up may have changed since the last one.
    UpdateShown();
    // Panel commands pass the pause here, unlike on the airfield's panel; for a battalion,
    // GuardPasses stops them later in OnPanelCommand.
    const bool pausedGate = msg.kind != MSG_INPUT_EVENT && msg.kind != MSG_SELECTED && msg.kind != MSG_UNSELECTED &&
                            msg.kind != MSG_INTERFACE;
    if (pausedGate && g_pGame && g_pGame->Paused())
        return false;
    switch (msg.kind)
    {
    case MSG_INPUT_EVENT:
    {
        const auto* data = static_cast<const TItfInputData*>(msg.data);
        return data && data->event && OnPanelInput(*data->event, data->area);
    }
    case MSG_INPUT_EVENT_SELECTED:
    {
        auto* data = static_cast<TItfSelectionData*>(msg.data);
        if (!data || !data->event)
            return false;
        // The return value says that the message was understood. Whether the event was used up
        // travels back in `consumed`.
        data->consumed = OnMapInput(*data->event, data->area) ? 1 : 0;
        return true;
    }
    case MSG_SELECTED:
        OnSelected();
        return true;
    case MSG_UNSELECTED:
        OnDeselected();
        return true;
    case MSG_INTERFACE:
    {
        const auto* data = static_cast<const TItfMsgData*>(msg.data);
        if (!data)
            return false;
        OnPanelCommand(data->command);
        return true;
    }
    case MSG_ATTACK_IMMEDIATE:
        StopAndAttack(msg.param);
        return true;
    case MSG_MOVE_IMMEDIATE:
    {
        const auto* at = static_cast<const TVec2*>(msg.data);
        if (!at)
            return false;
        StopAndMove(*at);
        return true;
    }
    case MSG_EXPLORER_RETURNED:
        SendExplorerButton(ITFCMD_ACTIVATE);
        return true;
    default:
        return false;
    }
}

void CEIC_Unit::StopAndAttack(int32_t target)
{
    // The target may have gone since the message was made, so an id that no longer resolves makes
    // no order. A unit also cannot be told to attack itself.
    CEnt* enemy = UnitOfId(target);
    if (!GuardPasses() || !enemy || enemy == m_owner)
        return;
    const auto ownerId = static_cast<uint32_t>(m_owner->Id());
    // The stop goes first and the attack is sent with append 1, to follow the stop. The attack
    // carries the enemy's position at this moment together with its id.
    SubmitPanelOrder(NewCmd(ownerId, CMD_STOP));
    SubmitPanelOrder(NewCmdAttackRange(ownerId, enemy->position.x, enemy->position.y, static_cast<uint32_t>(target)),
                     1);
}

void CEIC_Unit::StopAndMove(const TVec2& at)
{
    if (!GuardPasses())
        return;
    const auto ownerId = static_cast<uint32_t>(m_owner->Id());
    // Same pair as in StopAndAttack: a stop, then the new order appended to it.
    SubmitPanelOrder(NewCmd(ownerId, CMD_STOP));
    SubmitPanelOrder(NewCmdMove(ownerId, at.x, at.y, 1, 0), 1);
}

void CEIC_Unit::CancelExplorerRoute()
{
    SubmitPanelOrder(NewCmd(static_cast<uint32_t>(m_owner->Id()), CMD_STOP));
}

void CEIC_Unit::OnSelected()
{
    // The screen has to be shown before the refreshes, which work through it: RefreshDataBlock
    // returns early unless the screen's owner id is this unit's.
    ShowScreen(m_screen);
    RefreshMultiSelectionBlock();
    EndPointingMode();
    armed = 1;
    justEntered = 0;
    // A removed or destroyed unit can still be selected and read, but it gets no flee flag.
    if (!IsInactive(*m_owner))
        ShowFleeFlag(true);
    RefreshDataBlock();
    if (m_owner->kind == ENT_BATTALION)
        SetHighlight(true);
}

void CEIC_Unit::OnDeselected()
{
    // Must come before EndPointingMode, which clears the very mode tested here. Without it,
    // deselecting would leave the explorer's route uncancelled.
    if (pointingMode == PM_EXPLORER_ROUTE)
        CancelExplorerRoute();
    HideScreen(m_screen);
    HideScreen(m_miniScreen);
    EndPointingMode();
    if (g_pGame && g_pGame->Visualization())
        g_pGame->Visualization()->HideOrderArrows();
    ShowFleeFlag(false);
    if (m_owner->kind == ENT_BATTALION)
        SetHighlight(false);
}

void CEIC_Unit::SetHighlight(bool on)
{
    // The flag is stored even when the brain has no command controller to draw the highlight.
    highlighted = on ? 1 : 0;
    if (m_owner && m_owner->brain && m_owner->brain->commandCtr)
        m_owner->brain->commandCtr->SetHighlight(on, false);
}

void CEIC_Unit::SetPointingMode(uint32_t mode)
{
    pointingMode = mode;
    SetCursorMode(mode);
}

void CEIC_Unit::SetCursorMode(uint32_t mode)
{
    cursorMode = mode;
    SetCursor(PointingModeCursor(mode));
}

void CEIC_Unit::EndPointingMode()
{
    pointingMode = PM_NONE;
    cursorMode = PM_NONE;
    CEntItfCtr::EndPointingMode();
}

void CEIC_Unit::OnPanelCommand(int32_t command)
{
    armed = 1;
    justEntered = 0;
    if (!m_owner)
        return;
    // Any other command abandons a route being drawn. SETROUTE is excepted because, in this mode,
    // it confirms the route.
    if (pointingMode == PM_EXPLORER_ROUTE && command != ITFCMD_EXPLORER_SETROUTE && command != ITFCMD_EXPLORER_DEPLOY)
        CancelExplorerRoute();
    // Selecting comes before the guard, so a unit that cannot take orders, such as a battalion
    // still being built, can be selected from a panel.
    if (command == ITFCMD_SELECT && g_pMultiSelection)
        g_pMultiSelection->SelectEntity(m_owner);
    if (!GuardPasses())
        return;
    const auto ownerId = static_cast<uint32_t>(m_owner->Id());
    // A command that enters a pointing mode; `preview` lets the pointer-move preview draw at once.
    const auto enter = [this](uint32_t mode, bool preview)
    {
        SetPointingMode(mode);
        // Undoes the `armed` set at the top of this method, so it reads 0 after a command that
        // starts a pointing mode and 1 after other commands.
        armed = 0;
        justEntered = preview ? 1 : 0;
    };
    // A command that makes an order at once and ends any pointing mode.
    const auto order = [this](std::unique_ptr<TOD_Command> cmd, uint8_t append)
    {
        // The order is handed over first and the mode ends after it, so a button that acts at once
        // also cancels a target choice in progress.
        SubmitPanelOrder(std::move(cmd), append);
        EndPointingMode();
    };
    switch (command)
    {
    case ITFCMD_ATTACK:
        return enter(PM_ATTACK, true);
    case ITFCMD_ASSAULT:
        return enter(PM_ASSAULT, true);
    case ITFCMD_MOVE:
        return enter(PM_MOVE, true);
    case ITFCMD_MINE:
        return enter(PM_LAY_MINES, true);
    case ITFCMD_SABOTAGE:
        return enter(PM_SABOTAGE, true);
    case ITFCMD_REPAIR:
        return enter(PM_REPAIR, true);
    case ITFCMD_BUILD_BRIDGE:
        return enter(PM_BUILD_BRIDGE, true);
    case ITFCMD_STOP:
        return order(NewCmd(ownerId, CMD_STOP), 0);
    case ITFCMD_HOLD:
        // Hold, fortify and the stationary attack are sent with append 1, while stop, regrouping,
        // reunify and flee use 0.
        return order(NewCmd(ownerId, CMD_HOLD), 1);
    case ITFCMD_FORTIFY:
        return order(NewCmd(ownerId, CMD_FORTIFY), 1);
    case ITFCMD_GROUP_UNGROUP:
        return order(NewCmd(ownerId, CMD_GROUP_UNGROUP), 0);
    case ITFCMD_REUNIFY:
        return order(NewCmd(ownerId, CMD_REUNIFY), 0);
    case ITFCMD_ARTILLERY_DEFEND:
        return order(NewCmd(ownerId, CMD_ATTACKANY_STATIONARY), 1);
    case ITFCMD_FLEE:
        return order(NewCmd(ownerId, CMD_FLEE), 0);
    case ITFCMD_CHANGE_COMMANDER:
        // The unit is selected alone unless it already leads two or more. With three units
        // selected and this one leading, the selection stays; if another unit leads, it is
        // replaced.
        if (g_pMultiSelection && !(g_pMultiSelection->Leader() == m_owner && g_pMultiSelection->Count() >= 2))
            g_pMultiSelection->SelectEntity(m_owner);
        // Entered after the selection, because a unit that receives MSG_SELECTED ends its pointing
        // mode.
        return enter(PM_CHANGE_COMMANDER, false);
    case ITFCMD_EXPLORER_SETROUTE:
        // The same button works in two steps: the first press enters the route mode, and the
        // second sends the deploy order, ends the mode and disables the button.
        // MSG_EXPLORER_RETURNED activates it again.
        if (pointingMode == PM_EXPLORER_ROUTE)
        {
            order(NewCmdDeployExplorer(ownerId), 0);
            SetPanelHandled(true);
            SendExplorerButton(ITFCMD_DISABLE);
            return;
        }
        SetPanelHandled(false);
        return enter(PM_EXPLORER_ROUTE, false);
    case ITFCMD_ARTILLERY_BOMB:
        enter(PM_ARTILLERY_BOMB, false);
        // Bombing keeps its own pointing mode but shows the attack cursor. The call must follow
        // `enter`, which sets both modes to the bombing one.
        return SetCursorMode(PM_ATTACK);
    case ITFCMD_ARTILLERY_COVER:
        return enter(PM_ARTILLERY_COVER, false);
    default:
        break;
    }
    // The offset from SQUARE is the table index, so SQUARE gives 0 and the six command codes must
    // be consecutive and in the table's order. Units other than regiments ignore these buttons.
    if (command >= ITFCMD_DEPLOY_SQUARE && command <= ITFCMD_DEPLOY_SUPPORT && m_owner->kind == ENT_REGIMENT)
    {
        // SQUARE, DEFENSE, OFFENSE, COLUMN, VANGUARD, SUPPORT in button order.
        constexpr uint32_t kDeployments[] = {FORMATION_SQUARE, FORMATION_DEFENSE,  FORMATION_OFFENSE,
                                             FORMATION_AHEAD,  FORMATION_VANGUARD, FORMATION_SUPPORT};
        SubmitPanelOrder(NewCmdDeployment(ownerId, kDeployments[command - ITFCMD_DEPLOY_SQUARE], nullptr));
    }
}

void CEIC_Unit::Refresh()
{
    if (!m_owner)
        return;
    // While the flag is being dragged its position is left alone, otherwise each refresh would
    // pull it back to the flee point.
    if (fleeFlagShown && !flagDrag && m_fleeFlag)
    {
        const TVec2 at = FleePoint();
        const CTerrainMap* map = g_pGame ? g_pGame->TerrainMap() : nullptr;
        // The flag stands on the terrain at its own point, which may be higher or lower than the
        // unit. Without a terrain map the unit's height is used.
        m_fleeFlag->SetPosition({at.x, at.y, map ? map->GroundHeightAt(at.x, at.y) : m_owner->position.z});
    }
    // Only a unit selected on its own keeps its buttons up to date here.
    if (g_pMultiSelection && g_pMultiSelection->GetSingleEntity() == m_owner)
        FollowDataBlock();
}

std::vector<TPanelItemCommand> CEIC_Unit::DataBlockCommands() const
{
    // Builds the list without sending it, so FollowDataBlock can compare it with the last one
    // sent. An item may appear twice, and the later entry wins because the list is sent in order.
    std::vector<TPanelItemCommand> out;
    if (!m_owner)
        return out;
    const CEnt& ent = *m_owner;
    // Panels are switched off with DEACTIVATE by default; the order buttons pass DISABLE instead.
    const auto set = [&out](const char* item, bool on, int32_t off = ITFCMD_DEACTIVATE) {
        out.push_back({item, on ? ITFCMD_ACTIVATE : off});
    };
    set("___PANEL_BATTALION", ent.kind == ENT_BATTALION);
    set("___PANEL_GROUP", ent.kind == ENT_GROUP || ent.kind == ENT_REGIMENT);
    // Disabling everything first means that each early return below leaves the remaining buttons
    // disabled, with no need to name them.
    for (const char* item : kOrderItems)
        out.push_back({item, ITFCMD_DISABLE});
    const int32_t activity = ActivityOf(ent);
    if (!PlayerCommands(ent) || IsInactive(ent) || (ent.kind == ENT_BATTALION && activity == ACT_BUILDING))
        return out;
    // A battalion's superior button is the regiment's and a regiment's is the division's; without
    // a superior the button is deactivated.
    if (ent.kind == ENT_REGIMENT || ent.kind == ENT_BATTALION)
        set(ent.kind == ENT_BATTALION ? "_SELECT_REGIMENT" : "_SELECT_DIVISION", SuperiorOf(ent) != nullptr);
    if (ent.kind == ENT_DIVISION)
    {
        // The explorer button follows the division brain: on while its explorer is home.
        const auto* brain = dynamic_cast<const CBR_Group*>(ent.brain.get());
        set("___PANELBUTTON_EXPLORER", brain && brain->MayDeployExplorer(), ITFCMD_DISABLE);
    }
    // A battalion gets its order buttons while idle or moving; in any other activity they stay
    // disabled from the loop above.
    if (ent.kind != ENT_BATTALION || (activity != ACT_NONE && activity != ACT_MOVE))
        return out;
    // Without a game entity the arm is -1, which matches no arm, so the engineer and artillery
    // buttons stay disabled.
    const int32_t arm = ent.gameEntity ? ent.gameEntity->UnitType() : -1;
    const bool engineer = arm == kArmEngineer;
    const bool artillery = arm == kArmArtillery || arm == kArmMotoArtillery;
    // For example, arm 0 on the move gets COVER but not ARTILLERY_BOMB or DEFEND; once its
    // activity is ACT_NONE it gets all three.
    const bool moving = activity == ACT_MOVE;
    set("___PANELBUTTON_MINE", engineer, ITFCMD_DISABLE);
    set("___PANELBUTTON_SABOTAGE", engineer, ITFCMD_DISABLE);
    set("___PANELBUTTON_REPAIR", engineer, ITFCMD_DISABLE);
    set("___PANELBUTTON_BRIDGE", engineer, ITFCMD_DISABLE);
    // A moving battery cannot lay down fire: it must stand first.
    set("___PANELBUTTON_ARTILLERY_BOMB", artillery && !moving, ITFCMD_DISABLE);
    set("___PANELBUTTON_DEFEND", artillery && !moving, ITFCMD_DISABLE);
    set("___PANELBUTTON_COVER", artillery, ITFCMD_DISABLE);
    set("___PANELBUTTON_GROUP_UNGROUP", true, ITFCMD_DISABLE);
    set("___PANEL_REMAININSSUPPLIESTIME", g_pSetup && g_pSetup->profile.suppliesUsed, ITFCMD_DISABLE);
    return out;
}

void CEIC_Unit::RefreshDataBlock()
{
    // The screen may be bound to a different unit by now, and sending would then change that
    // unit's buttons.
    if (!m_screen || !m_owner || m_screen->OwnerId() != m_owner->Id())
        return;
    // Emptying the record makes the comparison in FollowDataBlock fail, so the whole list is sent
    // even if nothing changed.
    m_sentCommands.clear();
    FollowDataBlock();
    // The texts and bars take the unit's values from its answers to their data requests.
    if (m_screen->MainBlock())
        m_screen->MainBlock()->RefreshFromOwner();
}

void CEIC_Unit::SendExplorerButton(int32_t command)
{
    SendItemCommand(m_screen, "___PANELBUTTON_EXPLORER", command);
    // Until the division's brain agrees, the next frame's data block sets the button again.
    m_sentCommands.clear();
}

void CEIC_Unit::FollowDataBlock()
{
    if (!m_screen || !m_owner || m_screen->OwnerId() != m_owner->Id())
        return;
    std::vector<TPanelItemCommand> commands = DataBlockCommands();
    // This runs on each Refresh for a single selected unit, so an unchanged list is dropped here
    // and the panel is not flooded with commands.
    if (commands == m_sentCommands)
        return;
    // The list disables every button before it enables the fitting ones: sent whole, in order.
    m_sentCommands = std::move(commands);
    for (const TPanelItemCommand& command : m_sentCommands)
        SendItemCommand(m_screen, command.item.c_str(), command.command);
}

void CEIC_Unit::RefreshMultiSelectionBlock()
{
    CItfBlock* main = m_screen && m_owner ? m_screen->MainBlock() : nullptr;
    if (!main)
        return;
    const CEnt& ent = *m_owner;
    if (ent.kind == ENT_GROUP)
    {
        // All sixteen blocks are cleared first, so a smaller group does not leave units of the
        // previous one on show.
        for (int32_t i = 0; i < kGroupBlocks; ++i)
            BindBlock(FindNumberedBlock(main, "_BAT_", i), -1);
        // A group leading the selection shows the selected units: its brain takes them only when
        // its order executes.
        const bool leads = g_pMultiSelection && g_pMultiSelection->Leader() == &ent;
        int32_t slot = 0;
        // The slot advances only for ids that resolve, so lost units leave no empty block between
        // the others. Units past the sixteenth are not shown.
        for (int32_t id : leads ? g_pMultiSelection->Ids() : GroupUnitIds(ent))
            if (slot < kGroupBlocks && UnitOfId(id))
                BindBlock(FindNumberedBlock(main, "_BAT_", slot++), id);
        return;
    }
    // These blocks start hidden for each kind, and the branches below show again what fits the
    // owner.
    for (const char* name : {"_SELECT_REGIMENT", "_SELECT_DIVISION", "_REUNIFY", "_BATALLION", "_DEPLOY_BUTTONS_BLOCK"})
        BindBlock(FindNamedBlock(main, name), -1);
    int32_t regimentSlot = 0;
    if (ent.kind == ENT_DIVISION)
    {
        if (shown && HasActiveUnits(ent))
            BindBlock(FindNamedBlock(main, "_REUNIFY"), ent.Id());
        // Regiments take the first slots and direct battalions what is left. With three regiments
        // and two direct battalions, slots 0 to 2 are regiments, slot 3 is the first battalion,
        // and the second is not shown.
        for (CEnt* regiment : ChildUnits(ent, ENT_REGIMENT))
            if (regimentSlot < kRegimentBlocks)
                BindRegimentBlock(FindNumberedBlock(main, "_REGIMENT_", regimentSlot++), *regiment);
        for (CEnt* battalion : ChildUnits(ent, ENT_BATTALION))
        {
            if (regimentSlot >= kRegimentBlocks)
                break;
            CItfBlock* block = FindNumberedBlock(main, "_REGIMENT_", regimentSlot++);
            BindBlock(block, battalion->Id());
            // Inactive battalions get the 0.88 fade and active ones 0.5, which tells them apart in
            // the same kind of block.
            if (block)
                block->SetFade(IsInactive(*battalion) ? kInactiveBattalionFade : kDirectBattalionFade);
        }
    }
    else if (ent.kind == ENT_REGIMENT)
    {
        BindBlock(FindNamedBlock(main, "_DEPLOY_BUTTONS_BLOCK"), ent.Id());
        const CEnt* division = SuperiorOf(ent);
        if (division && shown)
            BindBlock(FindNamedBlock(main, "_SELECT_DIVISION"), division->Id());
        // A regiment fills slot 0 with itself and moves the count to 1, so the last loop hides
        // slots 1 to 3.
        BindRegimentBlock(FindNumberedBlock(main, "_REGIMENT_", regimentSlot++), ent);
    }
    else if (ent.kind == ENT_BATTALION && shown)
    {
        const CEnt* regiment = SuperiorOf(ent);
        const CEnt* division = regiment ? SuperiorOf(*regiment) : nullptr;
        if (regiment)
            BindBlock(FindNamedBlock(main, "_SELECT_REGIMENT"), regiment->Id());
        if (division)
            BindBlock(FindNamedBlock(main, "_SELECT_DIVISION"), division->Id());
    }
    // Hides the slots that no branch used. A battalion uses none, so all four are hidden for it.
    for (int32_t i = regimentSlot; i < kRegimentBlocks; ++i)
        BindBlock(FindNumberedBlock(main, "_REGIMENT_", i), -1);
}

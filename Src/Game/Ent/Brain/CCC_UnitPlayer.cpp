/*
 * Draws a player's queued commands as flags on the map and lets the mouse change them. AddCommand
 * and RebuildVisuals turn commands into flags, each starting where the command before it ends, and
 * Update keeps that chain joined as the unit moves. Flags point at the commands in the queue, so a
 * flag has to go before its command does; Remove and TakeDown see to that. Input on a flag's click
 * area arrives in ReceiveMessage, which starts, follows or ends a drag or selects the unit. A
 * finished drag does not edit the command but submits an order to do so.
 */
#include "Game/Ent/Brain/CCC_UnitPlayer.h"

#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Ent.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Logistics/RoadArrowRoute.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/Visual/VI_RoadArrow.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kRoadArrowColour = 0xFF2020C8u;       // alpha 255, red 32, green 32, blue 200
constexpr uint32_t kRoadArrowColourRepair = 0xFF6060C8u; // alpha 255, red 96, green 96, blue 200
constexpr uint32_t kRangeMarkerColour = 0x4CFFC000u;     // alpha 76, red 255, green 192, blue 0
constexpr float kRangeMarkerSize = 100.0f;
constexpr float kRangeMarkerSeconds = 1.5f;
constexpr float kDirArrowSize = 0.7f;
constexpr const char* kBannerAspect = "COMMAND_FLAG";
constexpr const char* kBannerBlock = "SPRITES_MISC";
constexpr const char* kBannerHold = "MINIFLAG_YELLOW";
constexpr const char* kBannerOther = "MINIFLAG_RED";
constexpr float kHighlightAlpha = 0.5f, kPlainAlpha = 0.3f;
constexpr float kHighlightSize = 100.0f, kPlainSize = 60.0f;

float GroundUnder(const TVec2& point)
{
    // Height 0 stands in when there is no terrain map.
    return g_pTerrainMap ? g_pTerrainMap->GroundHeightAt(point.x, point.y) : 0.0f;
}

TVec3 OnGround(const TVec2& point)
{
    return {point.x, point.y, GroundUnder(point)};
}

// The point a flag ends at.
TVec2 FlagTarget(const TOD_Command& command, const TFlagLook& look, const TVec2& start, const TVec2& unit)
{
    switch (look.target)
    {
    case FLAGTARGET_ENTITY:
    {
        const CEnt* target = EntityOfId(command.target);
        // A target that no longer exists gives the unit's own position, so the flag still has a
        // valid end.
        return target ? TVec2{target->position.x, target->position.y} : unit;
    }
    case FLAGTARGET_START:
        return start;
    case FLAGTARGET_POINT:
        break;
    }
    return {command.position[0], command.position[1]};
}

void SetFlagSize(const TCommandFlag& flag, float size)
{
    // The casts rely on AddFlag pairing each flag type with its visual class. The visual must not
    // be null, and other flag types have no width to set.
    if (flag.type == FLAG_MOVE_LINE)
        static_cast<CVI_MoveArrow*>(flag.visual)->width = size;
    else if (flag.type == FLAG_ROAD_ARROW)
        static_cast<CVI_RoadArrow*>(flag.visual)->width = size;
}
} // namespace

uint32_t PackColour(float alpha, float red, float green, float blue)
{
    // Clamped first so a channel cannot spill into its neighbour, then cut down, not rounded: 0.3
    // gives 76 and 0.45 gives 114, so (0.3, 0.45, 0.1, 0) packs to 0x4C721900.
    const auto byte = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f); };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

TFlagLook FlagLookOf(const TOD_Command& command)
{
    // Cases below that leave a field alone keep the default TFlagLook gives it.
    TFlagLook look;
    const bool byRoute = command.route != nullptr;
    switch (command.command)
    {
    case CMD_ATTACK:
    case CMD_ATTACK_NOT_PURSUE:
        look.colour = PackColour(0.3f, 0.45f, 0.1f, 0.0f);
        look.target = FLAGTARGET_ENTITY;
        break;
    case CMD_ASSAULT:
        look.colour = PackColour(0.3f, 0.9f, 0.3f, 0.0f);
        look.target = FLAGTARGET_ENTITY;
        break;
    case CMD_ATTACK_RANGE:
        look.colour = PackColour(0.3f, 0.45f, 0.1f, 0.0f);
        break;
    case CMD_MOVE:
        // A forced move gets a darker green than a plain one.
        look.colour = command.forced == 0 ? PackColour(0.3f, 0.2f, 0.6f, 0.0f) : PackColour(0.3f, 0.1f, 0.4f, 0.0f);
        // The road arrow is chosen only when the command has a route; AddFlag relies on this when
        // it dereferences the route.
        look.visual = byRoute ? FLAG_ROAD_ARROW : FLAG_MOVE_LINE;
        look.roadColour = kRoadArrowColour;
        break;
    case CMD_MINE:
        look.colour = PackColour(0.3f, 0.2f, 0.2f, 0.6f);
        break;
    case CMD_UNMINE:
        look.colour = PackColour(0.3f, 0.4f, 0.4f, 0.6f);
        look.target = FLAGTARGET_ENTITY;
        break;
    case CMD_HOLD:
    case CMD_FORTIFY:
    case CMD_ATTACKANY_STATIONARY:
    case CMD_COVER_UNIT:
    case CMD_BUILD_BRIDGE:
        look.visual = FLAG_BANNER;
        look.banner = command.command == CMD_HOLD ? kBannerHold : kBannerOther;
        // A banner marks the place where the unit will be when the command's turn comes, not a
        // target.
        look.target = FLAGTARGET_START;
        break;
    case CMD_MOVE_SABOTAGE:
        look.colour = PackColour(0.3f, 0.0f, 0.6f, 0.6f);
        look.visual = byRoute ? FLAG_ROAD_ARROW : FLAG_MOVE_LINE;
        look.roadColour = kRoadArrowColourRepair;
        break;
    case CMD_MOVE_REPAIR:
        look.colour = PackColour(0.3f, 0.0f, 0.8f, 0.2f);
        look.visual = byRoute ? FLAG_ROAD_ARROW : FLAG_MOVE_LINE;
        look.roadColour = kRoadArrowColourRepair;
        break;
    case CMD_ORIENTATE:
        look.colour = PackColour(0.3f, 0.5f, 0.5f, 1.0f);
        look.visual = FLAG_DIR_ARROW;
        look.target = FLAGTARGET_START;
        break;
    default:
        break;
    }
    return look;
}

CCC_UnitPlayer::~CCC_UnitPlayer()
{
    // Taken from the back so that no erase has to shift the flags behind it.
    while (!m_flags.empty())
        TakeDown(m_flags.size() - 1);
}

const TOD_Command* CCC_UnitPlayer::AddCommand(const TOD_Command& command)
{
    const TOD_Command* added = CCommandCtr::AddCommand(command);
    // A refused command, or one of a kind that shows no flag, leaves the flags untouched.
    if (!added || !IsFlaggedCommand(added->command))
        return added;
    TVec2 start = UnitPosition();
    if (m_commands.size() >= 2)
    {
        // The new command is the last in the queue, so the second from the end is the one before
        // it. If that one ends at (100, 50), the new flag starts there; with a single command it
        // starts at the unit.
        const TOD_Command& before = **std::prev(m_commands.end(), 2);
        start = {before.position[0], before.position[1]};
    }
    AddFlag(*added, start);
    // Forced, because AddFlag leaves a new visual at full alpha while the highlight state itself
    // has not changed.
    SetHighlight(highlighted != 0, true);
    // The first straight move of an empty queue marks its goal for a moment.
    CGRWorld* world = g_pGRWorld;
    if (world && added->command == CMD_MOVE && !added->route && added->byRoad == 0 && m_commands.size() == 1)
    {
        // The flag just added is at the back; its colour is reused with alpha raised to 255 so the
        // marker is opaque.
        CVI_Area* marker = world->CreateArea(m_flags.back().colour | 0xFF000000u, kTargetMarkerRadius,
                                             {added->position[0], added->position[1]}, nullptr);
        world->MoveVisualToAlphaPass(marker);
        marker->SetLifetime(kTargetMarkerSeconds);
    }
    return added;
}

void CCC_UnitPlayer::AddFlag(const TOD_Command& command, const TVec2& start)
{
    const TFlagLook look = FlagLookOf(command);
    const TVec2 target = FlagTarget(command, look, start, UnitPosition());
    TCommandFlag flag;
    flag.type = look.visual;
    // The address serves as the flag's key in FlagOf and during a drag, so it must belong to the
    // queue's own command, not to a copy.
    flag.command = &command;
    flag.colour = look.visual == FLAG_ROAD_ARROW ? look.roadColour : look.colour;
    if (CGRWorld* world = g_pGRWorld)
    {
        switch (look.visual)
        {
        case FLAG_MOVE_LINE:
            flag.visual = world->CreateMoveArrow(start, target, look.colour);
            break;
        case FLAG_ROAD_ARROW:
        {
            CVI_RoadArrow* arrow = world->CreateRoadArrow(look.roadColour);
            arrow->SetRoute(ArrowRouteOf(*command.route));
            flag.visual = arrow;
            break;
        }
        case FLAG_DIR_ARROW:
        {
            CVI_DirArrow* arrow = world->CreateDirArrow(look.colour, kDirArrowSize);
            SetPosDirMatrix(*arrow, OnGround(start), {std::cos(command.heading), std::sin(command.heading), 0.0f});
            flag.visual = arrow;
            break;
        }
        case FLAG_BANNER:
        {
            const CAspectMgr* aspects = g_pGame ? g_pGame->Aspects() : nullptr;
            // Without the aspect the flag gets no picture but is still recorded below.
            if (const TAspect* aspect = aspects ? aspects->Find(kBannerAspect) : nullptr)
            {
                flag.visual = world->CreateSprite2D(*aspect, kBannerBlock, look.banner, nullptr);
                flag.visual->SetPosition(OnGround(start));
            }
            break;
        }
        }
        // This marker is not kept in the flag: its lifetime removes it, so TakeDown has nothing to
        // do for it.
        if (command.command == CMD_ATTACK_RANGE)
            if (const CEnt* aimed = EntityOfId(command.target))
                world->CreateArea(kRangeMarkerColour, kRangeMarkerSize, {aimed->position.x, aimed->position.y}, nullptr)
                    ->SetLifetime(kRangeMarkerSeconds);
    }
    if (flag.visual)
    {
        flag.visual->SetAlpha(1.0f);
        // A flag added while the queue is hidden must start hidden as well.
        flag.visual->visible = visible;
        if (flag.type == FLAG_MOVE_LINE || flag.type == FLAG_BANNER)
            flag.area = MakeArea(*flag.visual, flag.type);
    }
    // Stored even without a visual, so that the flags keep the order of their commands and Update
    // can still chain through this one.
    m_flags.push_back(flag);
}

CClickArea* CCC_UnitPlayer::MakeArea(CVisual& visual, EFlagVisual type)
{
    if (!g_pItfInputMgr)
        return nullptr;
    // A line is picked by its head, a banner by its picture.
    CClickArea* area = g_pItfInputMgr->CreateClickAreaOfType(type == FLAG_MOVE_LINE ? CA_3D_TRIANGLE : CA_3D_BILLBOARD,
                                                             CA_OWNER_WORLD, this);
    if (!area)
        return nullptr;
    area->AttachToVisual(&visual);
    // Only lines can be dragged, as a banner has no end point of its own to move.
    if (type == FLAG_MOVE_LINE)
        area->dragButton = KEY_BUTTON_1;
    area->SetEnabled(visible != 0);
    return area;
}

size_t CCC_UnitPlayer::FlagOf(const TOD_Command* command) const
{
    // Returns the number of flags when nothing matches, which callers test for; a null command, as
    // when no drag is on, ends there too.
    size_t i = 0;
    while (i < m_flags.size() && m_flags[i].command != command)
        ++i;
    return i;
}

void CCC_UnitPlayer::TakeDown(size_t index)
{
    // The drag is dropped first, so m_dragged does not outlive the flag it refers to. The click
    // area goes before the visual it is attached to, and the erase comes last because both are
    // read from the entry. Indices behind this one shift down by one.
    if (m_flags[index].command == m_dragged)
        m_dragged = nullptr;
    if (g_pItfInputMgr)
        g_pItfInputMgr->DeleteClickArea(m_flags[index].area);
    KillQueueVisual(m_flags[index].visual);
    m_flags.erase(m_flags.begin() + static_cast<std::ptrdiff_t>(index));
}

void CCC_UnitPlayer::Remove(TCommandList::iterator at)
{
    // The flag is found by the command's address, so this has to run while the queue still holds
    // the command.
    if (const size_t index = FlagOf(at->get()); index < m_flags.size())
        TakeDown(index);
    CCommandCtr::Remove(at);
}

TVec2 CCC_UnitPlayer::EndOf(const TCommandFlag& flag) const
{
    // During a drag the flag follows the pointer, though the command keeps its old position.
    if (flag.command == m_dragged)
        return m_dragPoint;
    return {flag.command->position[0], flag.command->position[1]};
}

void CCC_UnitPlayer::Update()
{
    if (!visible || m_flags.empty())
        return;
    // Each flag begins where the last one ended. With the unit at (0, 0) and moves to (10, 0) and
    // (10, 20), the lines run from (0, 0) to (10, 0) and on to (10, 20). Road arrows are not
    // touched, but their end still passes on to the next flag.
    TVec2 previous = UnitPosition();
    for (const TCommandFlag& flag : m_flags)
    {
        const TVec2 end = EndOf(flag);
        if (flag.visual && flag.type == FLAG_MOVE_LINE)
        {
            auto* line = static_cast<CVI_MoveArrow*>(flag.visual);
            line->SetPendingStart(previous);
            line->SetPendingEnd(end);
        }
        else if (flag.visual && (flag.type == FLAG_DIR_ARROW || flag.type == FLAG_BANNER))
            flag.visual->SetPosition(OnGround(previous));
        previous = end;
    }
}

void CCC_UnitPlayer::SetVisible(bool on)
{
    // The base goes first because the loop reads `visible`, not `on`.
    CCommandCtr::SetVisible(on);
    for (const TCommandFlag& flag : m_flags)
    {
        if (flag.visual)
            flag.visual->visible = visible;
        if (flag.area)
            flag.area->SetEnabled(visible != 0);
    }
}

void CCC_UnitPlayer::SetHighlight(bool on, bool force)
{
    // Skips repeated calls; `force` is for flags made since the state was last applied.
    if ((on ? 1 : 0) == highlighted && !force)
        return;
    highlighted = on ? 1 : 0;
    for (const TCommandFlag& flag : m_flags)
        if (flag.visual)
        {
            flag.visual->SetAlpha(on ? kHighlightAlpha : kPlainAlpha);
            SetFlagSize(flag, on ? kHighlightSize : kPlainSize);
        }
}

void CCC_UnitPlayer::RebuildVisuals()
{
    // Clears the old flags, and with them any drag in progress, before the queue is walked again.
    while (!m_flags.empty())
        TakeDown(m_flags.size() - 1);
    TVec2 start = UnitPosition();
    for (const std::unique_ptr<TOD_Command>& command : m_commands)
    {
        if (IsFlaggedCommand(command->command))
            AddFlag(*command, start);
        // Moves on past commands without a flag too, so the next flag starts at the previous
        // command's position, as in AddCommand.
        start = {command->position[0], command->position[1]};
    }
    SetHighlight(highlighted != 0, true);
}

void CCC_UnitPlayer::ReceiveMessage(TNodeMsg* msg)
{
    // The kind is checked before the data is cast, since only an input event is read as
    // TItfInputData here.
    if (!msg || msg->kind != MSG_INPUT_EVENT || !msg->data)
        return;
    const auto& input = *static_cast<const TItfInputData*>(msg->data);
    if (!input.event)
        return;
    const int32_t type = input.event->type;
    // The pointer over a flag shows no order preview.
    if (g_pGame && (!g_pGame->Paused() || type == UIE_KEY_DOWN))
        if (CVisualizationMgr* vis = g_pGame->Visualization())
            vis->HideOrderArrows();
    switch (type)
    {
    case UIE_MOUSE_START_DRAG:
        StartDrag(input.area);
        break;
    case UIE_MOUSE_DRAG:
        FollowDrag();
        break;
    case UIE_MOUSE_FINAL_DRAG:
        EndDrag();
        break;
    case UIE_KEY_DOWN:
        if (input.event->key == KEY_BUTTON_1)
            SelectUnit();
        break;
    default:
        break;
    }
}

void CCC_UnitPlayer::StartDrag(const CClickArea* area)
{
    // Forgets the former drag, so a start that is refused below leaves none active.
    m_dragged = nullptr;
    // A flag may have no click area, and a null argument would match it.
    if (!area)
        return;
    for (size_t i = 0; i < m_flags.size(); ++i)
    {
        if (m_flags[i].area != area)
            continue;
        const TOD_Command& command = *m_flags[i].command;
        // A move whose next flag walks the roads from its end cannot be moved alone.
        if (command.command != CMD_MOVE || (i + 1 < m_flags.size() && m_flags[i + 1].type == FLAG_ROAD_ARROW))
            return;
        m_dragged = &command;
        m_dragPoint = {command.position[0], command.position[1]};
        return;
    }
}

void CCC_UnitPlayer::FollowDrag()
{
    const size_t index = FlagOf(m_dragged);
    // No drag is active, or its flag is gone.
    if (index == m_flags.size())
        return;
    TVec3 ground;
    // With the pointer off the ground, the last good point stays.
    if (!MapPointer().Ground(MapPointer().Cursor(), ground))
        return;
    // Only the drag point changes here; EndOf hands it to Update, which would otherwise pull the
    // line back to the command's position.
    m_dragPoint = {ground.x, ground.y};
    if (m_flags[index].visual && m_flags[index].type == FLAG_MOVE_LINE)
        static_cast<CVI_MoveArrow*>(m_flags[index].visual)->SetPendingEnd(m_dragPoint);
    // The next line starts where this one ends, so both move together.
    if (index + 1 < m_flags.size() && m_flags[index + 1].visual && m_flags[index + 1].type == FLAG_MOVE_LINE)
        static_cast<CVI_MoveArrow*>(m_flags[index + 1].visual)->SetPendingStart(m_dragPoint);
}

void CCC_UnitPlayer::EndDrag()
{
    const CEnt* unit = Unit();
    if (!m_dragged || !unit)
        return;
    // A battalion that leads its group's formation moves through its group.
    const CEnt* group = brain ? brain->LeadingGroup() : nullptr;
    const uint32_t entity = static_cast<uint32_t>(group ? group->Id() : unit->Id());
    // The sequence number tells which queued move is meant. The local command is left as it is, so
    // once the drag is cleared, Update draws its stored position until the command itself changes.
    SubmitOrder(NewCmdModifyMoveComm(entity, m_dragPoint.x, m_dragPoint.y, m_dragged->sequence));
    m_dragged = nullptr;
}

void CCC_UnitPlayer::SelectUnit()
{
    CEnt* unit = Unit();
    // Does nothing when the unit is already the single selection.
    if (unit && g_pMultiSelection && g_pMultiSelection->GetSingleEntity() != unit)
        g_pMultiSelection->SelectEntity(unit);
}

void CCC_UnitPlayer::Save(CSaveStream& stream) const
{
    CCommandCtr::Save(stream);
    stream.WriteMarker();
    // Two markers with nothing between them form this class's empty block; Load must read both to
    // stay in step.
    stream.WriteMarker();
}

void CCC_UnitPlayer::Load(CSaveStream& stream)
{
    CCommandCtr::Load(stream);
    stream.ReadMarker();
    stream.ReadMarker();
    // A drag refers to a command by address, and that cannot carry over to the loaded queue.
    m_dragged = nullptr;
    const CEnt* unit = Unit();
    // Taken from the unit's selection, as it is not in this block. It only sets the state;
    // RebuildVisuals applies it to the flags by force.
    highlighted = unit && unit->selected ? 1 : 0;
}

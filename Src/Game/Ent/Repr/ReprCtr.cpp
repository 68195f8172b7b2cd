/*
 * Builds an entity's representations from its script's REPRESENTATIONS block and keeps their looks
 * current. Build fills the slots in script order, then links them in a second pass. The slots own
 * the representations, while m_used holds slot numbers and m_frame and m_unsteady hold plain
 * pointers into them, so these are emptied together. Each frame UpdateByKind steps the floating
 * text, the slot switches and the frame hooks, then applies visibility, skipping the full pass
 * while the inputs equal those last applied. Saving walks the slots by index, and loading first
 * rebuilds them from the script so that the records meet the same slots.
 */
#include "Game/Ent/Repr/ReprCtr.h"

#include "Base/Dtb.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/CellFlagGrid.h"
#include "Game/Ent/Brain/BattalionBrainState.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/Ent/Repr/Repr_3DGroup.h"
#include "Game/Ent/Repr/Repr_3DModel.h"
#include "Game/Ent/Repr/Repr_3DStatusModel.h"
#include "Game/Ent/Repr/Repr_Bar.h"
#include "Game/Ent/Repr/Repr_DiscoveryIcon.h"
#include "Game/Ent/Repr/Repr_MultiSprite.h"
#include "Game/Ent/Repr/Repr_Sprite.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// A wrapper entry holds the real entry as its first child and counts for one side only: Build
// takes the foe wrapper for owners not on the local side, the friend wrapper for those on it.
constexpr const char* kFoeWrapper = "FOE_REPR";
constexpr const char* kFriendWrapper = "FRIEND_REPR";
// Bounds the script folder and file name together; BuildFromScript cuts a longer name to fit.
constexpr size_t kMaxScriptPath = 255;

// Sprite numbers of the status icons.
enum EStatusSprite : int32_t
{
    SPRITE_STATE_REPAIR = 4,
    SPRITE_STATE_SABOTAGE = 5,
    SPRITE_TERRAIN_FOREST = 6,
    SPRITE_TERRAIN_DEEPFOREST = 7,
    SPRITE_TERRAIN_HILL = 8,
    SPRITE_TERRAIN_RIVER = 9,
    SPRITE_MISC_INFORTRESS = 10,
    SPRITE_MISC_INROAD = 11,
    SPRITE_MISC_BG = 12,
    SPRITE_MISC_FLEEING = 13,
};

// Task codes of the battalion brain that choose icons and status models.
constexpr uint32_t kTaskHold = 3;
constexpr uint32_t kTaskFortify = 4;
constexpr uint32_t kTaskRepair = 7;
constexpr uint32_t kTaskSabotage = 8;

// The slots a death switches off.
constexpr int32_t kOffWhenDead[] = {
    RSLOT_STATUS_MODEL,
    RSLOT_STATUSICON_BG,
    RSLOT_STATUSICON_FOREST,
    RSLOT_STATUSICON_INFORTRESS,
    RSLOT_STATUSICON_STATE,
    RSLOT_STATUSICON_TERRAIN,
    RSLOT_ADJACENCY_ICON,
    RSLOT_ARM,
    RSLOT_ARM_NEAR,
    RSLOT_BAR,
    RSLOT_FLAG,
    RSLOT_ICON,
    RSLOT_ICON_COUNTRY,
    RSLOT_BAR_FORTIFYING,
    RSLOT_BAR_HOLDING,
    RSLOT_MARKER,
    RSLOT_SUPPLIES_ICON,
    RSLOT_SUPPLIES_ICON_CROSS,
    RSLOT_SHOOTABLEICON,
    RSLOT_BAR_DESTRUCT_TIME,
    RSLOT_BAR_TASK_TIME,
    RSLOT_BAR_INTEGRITY,
    RSLOT_BAR_RELOADINGTIME,
    RSLOT_MARKER_BATTALION,
};

// The five battalion status icons, which the view's battalion-icons flag shows.
constexpr int32_t kStatusIconSlots[] = {RSLOT_STATUSICON_BG, RSLOT_STATUSICON_INFORTRESS, RSLOT_STATUSICON_STATE,
                                        RSLOT_STATUSICON_TERRAIN, RSLOT_STATUSICON_FOREST};

// The side an owner stands on (neutral without a game entity).
int32_t SideOf(const CEnt* owner)
{
    return owner && owner->gameEntity ? owner->gameEntity->side : SIDE_NEUTRAL;
}

// Whether the owner stands outside the battle's playing area (never without one).
bool OutsidePlayingArea(const CEnt* owner)
{
    // Without a setup or a playing area nothing counts as outside, so Build then leaves out no
    // entry for its place.
    if (!owner || !g_pSetup || !g_pSetup->battle.playingAreaPresent)
        return false;
    return !PointInRect(g_pSetup->battle.playingArea, {owner->position.x, owner->position.y});
}
} // namespace

// Fleeing wins over being on a route, and both return with the background alone. Otherwise the
// four other icons are picked independently, so several can show at once. A battalion repairing
// (task 7) on a cell flagged river and forest gets state 4, terrain 9, forest 6 and background 12.
TStatusIcons PickStatusIcons(const CEnt& owner, uint32_t task, TFortressMemo* memo)
{
    TStatusIcons icons;
    if (owner.brain && owner.brain->StateValue() == BST_FLEE)
    {
        icons.background = SPRITE_MISC_FLEEING;
        return icons;
    }
    if (owner.motor && owner.motor->onRoute)
    {
        icons.background = SPRITE_MISC_INROAD;
        return icons;
    }
    bool showBackground = false;
    const TVec2 at{owner.position.x, owner.position.y};
    const CFortressList* zones = g_pGameWorld ? g_pGameWorld->fortressZones.get() : nullptr;
    // The caller's memo is handed to the zone lookup when there is one; in both cases only a value
    // above 0 counts as inside a fortress.
    if (zones && (memo ? zones->GetValueAt(at, *memo) : zones->GetValueAt(at)) > 0.0f)
    {
        icons.inFortress = SPRITE_MISC_INFORTRESS;
        showBackground = true;
    }
    if (task == kTaskRepair || task == kTaskSabotage)
    {
        icons.state = task == kTaskRepair ? SPRITE_STATE_REPAIR : SPRITE_STATE_SABOTAGE;
        showBackground = true;
    }
    // Without a game world or terrain grid the flags are 0, which leaves the terrain and forest
    // icons unset.
    const uint8_t flags =
        g_pGameWorld && g_pGameWorld->terrainAttr ? g_pGameWorld->terrainAttr->grid.GetByteAt(at.x, at.y) : 0;
    // River wins over hill because both share the terrain icon. Forest has its own icon, so it is
    // tested apart and can stand beside either.
    if (flags & FL_RIVER_TRANS)
        icons.terrain = SPRITE_TERRAIN_RIVER;
    else if (flags & FL_HILL)
        icons.terrain = SPRITE_TERRAIN_HILL;
    showBackground = showBackground || icons.terrain != 0;
    if (flags & FL_FOREST)
        icons.forest = SPRITE_TERRAIN_FOREST;
    else if (flags & FL_DEEP_FOREST)
        icons.forest = SPRITE_TERRAIN_DEEPFOREST;
    // The plate shows only when at least one icon lies on it; with nothing picked the background
    // is 0.
    icons.background = icons.forest != 0 || showBackground ? SPRITE_MISC_BG : 0;
    return icons;
}

// The modes are asked before the task, and fortify before hold. Task 3 with fortifyMode set gives
// 2, task 4 with holdMode set gives 3, and task 7 with neither gives kNoStatus.
int32_t StatusForTask(uint32_t task, uint8_t fortifyMode, uint8_t holdMode)
{
    if (fortifyMode)
        return 2;
    if (holdMode || task == kTaskHold)
        return 3;
    if (task == kTaskFortify)
        return 2;
    return CRepr_3DStatusModel::kNoStatus;
}

// A result of -1 means the country has no icon of its own; RefreshCountryIcon then leaves the slot
// as it is.
int32_t CountryIconSprite(int32_t country)
{
    switch (country)
    {
    case 1:
        return 16;
    case 2:
        return 15;
    case 7:
        return 14;
    default:
        return -1;
    }
}

void RefreshAllUnitLooks()
{
    if (!g_pGameWorld)
        return;
    for (const auto& entity : g_pGameWorld->entities)
        if (entity && entity->reprCtr)
            entity->reprCtr->RefreshUnitLooks();
    // Then the world's refresh of every look: the brains' hook and each container.
    g_pGameWorld->RefreshRepresentations();
}

CReprCtr::CReprCtr(CEnt* ownerEnt) : owner(ownerEnt)
{
}

// Only units can be hidden by side: the kinds from ENT_GROUP to ENT_BATTALION, air groups and
// explorers. The range test relies on the order of the kind values, so a new kind placed between
// those two would be hidden as well. A neutral unit matches neither side test and stays shown.
bool CReprCtr::SideHidden() const
{
    const CVisualizationMgr* view = g_pVisualizationMgr;
    if (!view || !owner || !owner->gameEntity || (view->showAlliedUnits && view->showAxisUnits))
        return false;
    const bool unit = (owner->kind >= ENT_GROUP && owner->kind <= ENT_BATTALION) || owner->kind == ENT_AIRGROUP ||
                      owner->kind == ENT_EXPLORER;
    const int32_t side = owner->gameEntity->side;
    return unit && ((side == SIDE_ALLIES && !view->showAlliedUnits) || (side == SIDE_AXIS && !view->showAxisUnits));
}

CReprCtr::~CReprCtr() = default;

// Drops the pointer lists before the representations they point to. The floating text, the
// selection, the hidden flags and the death state are kept, which lets Load rebuild the slots
// without losing the flags it has just read.
void CReprCtr::Clear()
{
    m_lookApplied = false;
    m_switchedView = 0;
    m_statusShown = false;
    m_frame.clear();
    m_unsteady.clear();
    m_used.clear();
    usedCount = 0;
    for (std::unique_ptr<CRepr>& slot : m_slots)
        slot.reset();
}

int32_t CReprCtr::Build(CEnt* ownerEnt, const TDtbNode* node)
{
    return Build(ownerEnt, node, LocalSide());
}

// Expects empty slots, as a slot already filled is refused as named twice; Load calls Clear first
// for this reason. Returns 0, or 1 with m_error set. After a failure the representations made so
// far stay in their slots until Clear.
int32_t CReprCtr::Build(CEnt* ownerEnt, const TDtbNode* node, int32_t localSide)
{
    owner = ownerEnt;
    m_error.clear();
    m_lookApplied = false;
    m_switchedView = 0;
    m_statusShown = false;
    const auto fail = [this](const std::string& why)
    {
        m_error = why;
        return 1;
    };
    // Tested before the aspects, so a missing block is an error even in a run that builds no
    // looks.
    if (!node)
        return fail("no REPRESENTATIONS block");
    // A world run without the game's looks (tools, rule tests) gives its entities none.
    if (!ReprAspectsLoaded())
        return 0;
    // An owner without a game entity counts as neutral, so it is friendly only when localSide is
    // neutral too.
    const bool friendly = SideOf(owner) == localSide;
    int32_t result = 0;
    for (uint32_t i = 0; i < node->childCount && result == 0; ++i)
    {
        const TDtbNode* entry = node->Child(i);
        const bool foe = entry->name && std::strcmp(entry->name, kFoeWrapper) == 0;
        const bool mine = entry->name && std::strcmp(entry->name, kFriendWrapper) == 0;
        if (foe || mine)
        {
            // Equal values mean the wrapper is for the other side: a foe wrapper with a friendly
            // owner (both true), or a friend wrapper with a foe owner (both false). A wrapper that
            // is no block or has no child is passed over without an error.
            if (foe == friendly || entry->kind != DTB_BLOCK || entry->childCount == 0)
                continue;
            entry = entry->Child(0);
        }
        if (m_used.size() >= static_cast<size_t>(kReprSlotCount))
            return fail("more than 34 representations");
        const int32_t slot = ReprSlotFromName(entry->name);
        if (slot < 0)
            return fail(std::string("unknown slot \"") + (entry->name ? entry->name : "") + "\"");
        if (m_slots[slot])
            return fail(std::string("slot ") + ReprSlotName(slot) + " is named twice");
        // The entry is left out without an error and its slot stays empty, so the number of slots
        // filled can be lower than the number of entries.
        if (ReprKindInPlayingAreaOnly(ReprEntryKind(slot, entry)) && OutsidePlayingArea(owner))
            continue;
        std::string why;
        std::unique_ptr<CRepr> made = CRepr::Create(owner, entry, &why);
        if (!made)
            return fail(why);
        // The container is set and the slot filled before Init runs, so Init already finds its
        // representation in place. The reference is taken before the move because `made` is null
        // afterwards.
        made->container = this;
        CRepr& repr = *made;
        m_slots[slot] = std::move(made);
        m_used.push_back(slot);
        usedCount = static_cast<int32_t>(m_used.size());
        result = repr.Init(entry);
        if (result != 0)
            m_error = repr.Error();
    }
    // Linking waits until every entry is made, so a representation can look up another one that
    // the script names later. The frame and unsteady lists take only those that linked.
    for (size_t i = 0; i < m_used.size() && result == 0; ++i)
    {
        CRepr& repr = *m_slots[m_used[i]];
        result = repr.Link(*this);
        if (result != 0)
            m_error = std::string(ReprSlotName(repr.slot)) + ": does not link";
        else
        {
            if (repr.WantsFrameUpdate())
                m_frame.push_back(&repr);
            if (!repr.SteadyLook())
                m_unsteady.push_back(&repr);
        }
    }
    if (result == 0)
        RefreshCountryIcon();
    return result;
}

void CReprCtr::UpdateByKind()
{
    UpdateByKind(RefreshReprViewStamp());
}

// The order matters: switches and frame hooks may change a look, so they run before the inputs are
// compared. The hooks run for a hidden owner too; only the visibility pass is left out for it.
void CReprCtr::UpdateByKind(uint32_t viewStamp)
{
    if (m_text)
        UpdateFloatingText();
    // Once dead, the slots stay as SetDead left them; following the view's switches here would
    // turn status icons on again.
    if (!dead)
    {
        // Only a battalion's bars switch at every frame; the other kinds' slots follow the view.
        const bool viewChanged = viewStamp != m_switchedView;
        if (viewChanged || (owner && owner->kind == ENT_BATTALION))
            SwitchByKind(viewChanged);
        m_switchedView = viewStamp;
    }
    for (CRepr* repr : m_frame)
        repr->UpdateFrame();
    // With the flag dropped, the first frame after the owner shows again runs a full pass even if
    // no input differs.
    if (Hidden())
    {
        // What a hidden owner's looks show is not what they were applied with.
        m_lookApplied = false;
        return;
    }
    // Read after the switches and hooks, so a change they note to the container counts in this
    // same frame.
    const TLookInputs inputs = CurrentLookInputs(viewStamp);
    const bool unchanged = m_lookApplied && inputs == m_appliedLook;
    if (unchanged && !m_lookSettling)
    {
        ApplyUnsteady();
        return;
    }
    // A unit whose looks were laid where it stands, and whose other inputs stayed, shows what a
    // pass would show: a move alone needs neither a pass nor a second one to settle.
    const bool placedMove =
        !unchanged && m_lookApplied && m_placed && PlacedAt(inputs.position) && inputs.SameButPlace(m_appliedLook);
    if (placedMove && !m_lookSettling)
    {
        // Only the position needs carrying over, the other inputs being equal; m_placedAt holds it
        // already.
        m_appliedLook.position = inputs.position;
        ApplyUnsteady();
        return;
    }
    // The full pass. Say an input changes at frame 10: the pass runs and m_lookSettling is set.
    // Frame 11 finds the inputs unchanged but passes once more, clearing the flag if nothing
    // fades. From frame 12 on only the unsteady representations are applied.
    for (int32_t slot : m_used)
        m_slots[slot]->ApplyVisibility();
    ++lookPasses;
    // A change is applied a second time the next frame, as a bar lays itself against the arm
    // symbol applied after it; a fade under way keeps the looks applied until it ended.
    m_lookSettling = !(unchanged || placedMove) || AnyLookFading();
    m_appliedLook = inputs;
    m_lookApplied = true;
    // The pass counts as laying the looks here. If the owner then moves without PlaceAll, PlacedAt
    // fails in the next frame and a full pass follows.
    m_placedAt = inputs.position;
    m_placed = true;
}

// Applies the kinds whose look depends on more than TLookInputs holds; equal inputs prove nothing
// for them, so they are applied even in frames that skip the pass.
void CReprCtr::ApplyUnsteady() const
{
    for (CRepr* repr : m_unsteady)
        repr->ApplyVisibility();
}

// A field added to TLookInputs has to be compared here and in SameButPlace, or UpdateByKind would
// skip the pass when it changes.
bool CReprCtr::TLookInputs::operator==(const TLookInputs& other) const
{
    return view == other.view && changes == other.changes && position.x == other.position.x &&
           position.y == other.position.y && position.z == other.position.z && heading == other.heading &&
           side == other.side && shownHidden == other.shownHidden && corpseHidden == other.corpseHidden &&
           dead == other.dead;
}

// Heading still counts, so a unit that turns while moving gets a full pass even when PlaceAll has
// laid its looks.
bool CReprCtr::TLookInputs::SameButPlace(const TLookInputs& other) const
{
    return view == other.view && changes == other.changes && heading == other.heading && side == other.side &&
           shownHidden == other.shownHidden && corpseHidden == other.corpseHidden && dead == other.dead;
}

// Stricter than ==: 0.0 and -0.0 differ here, which costs no more than an extra pass.
bool CReprCtr::PlacedAt(TVec3 position) const
{
    // Compared bit for bit: the looks were laid from these very numbers.
    return std::bit_cast<uint32_t>(m_placedAt.x) == std::bit_cast<uint32_t>(position.x) &&
           std::bit_cast<uint32_t>(m_placedAt.y) == std::bit_cast<uint32_t>(position.y) &&
           std::bit_cast<uint32_t>(m_placedAt.z) == std::bit_cast<uint32_t>(position.z);
}

// Without an owner the position and heading keep their defaults and the side is neutral, so such a
// container compares equal until a flag, the view or a noted change differs.
CReprCtr::TLookInputs CReprCtr::CurrentLookInputs(uint32_t viewStamp) const
{
    TLookInputs inputs;
    inputs.view = viewStamp;
    inputs.changes = m_lookChanges;
    if (owner)
    {
        inputs.position = owner->position;
        inputs.heading = owner->heading;
    }
    inputs.side = SideOf(owner);
    inputs.shownHidden = shownHidden;
    inputs.corpseHidden = corpseHidden;
    inputs.dead = dead;
    return inputs;
}

// Looks only at each MainVisual; a representation that returns null there does not prolong the
// settling.
bool CReprCtr::AnyLookFading() const
{
    for (int32_t slot : m_used)
        if (const CVisual* visual = m_slots[slot]->MainVisual(); visual && visual->fade.fading)
            return true;
    return false;
}

// An empty slot is passed over, so callers can switch slots that the script does not fill. For a
// kind without a steady look SetEnabled is called even when the switch stays the same.
void CReprCtr::EnableSlot(int32_t slot, bool on) const
{
    CRepr* repr = Slot(slot);
    if (!repr)
        return;
    // A settling look whose switch stays as it was changes nothing the frame's pass would not
    // apply anyway, but for one still shown while its owner is hidden (which it hides at once).
    if (repr->enabled == (on ? 1 : 0) && repr->SteadyLook() && !(repr->visible && Hidden()))
        return;
    repr->SetEnabled(on ? 1 : 0);
}

// Battalion bars are switched on each call, the rest only when the view's stamp has changed.
// Without a view nothing is switched and the slots keep their state.
void CReprCtr::SwitchByKind(bool viewChanged)
{
    const CVisualizationMgr* view = g_pVisualizationMgr;
    if (!view || !owner)
        return;
    if (owner->kind == ENT_BATTALION)
        SwitchBattalionBars(*this, *owner);
    // The rest follow the view's switches alone.
    if (!viewChanged)
        return;
    switch (owner->kind)
    {
    case ENT_BATTALION:
        for (int32_t slot : kStatusIconSlots)
            EnableSlot(slot, view->showBattalionIcons != 0);
        break;
    case ENT_TOWN:
    case ENT_VILLAGE:
        EnableSlot(RSLOT_NAMEPLATE, view->showTownIcons != 0);
        break;
    case ENT_BRIDGE_LIGHT:
    case ENT_BRIDGE_HEAVY:
        EnableSlot(RSLOT_STATUSICON_STATE, view->showBridgeIcons != 0);
        break;
    case ENT_BUNKER:
        EnableSlot(RSLOT_STATUSICON_STATE, view->showBunkerIcons != 0);
        break;
    case ENT_MINEFIELD:
        EnableSlot(RSLOT_ICON, view->showMinefieldIcons != 0);
        break;
    default:
        break;
    }
}

// Notes where the looks were laid. UpdateByKind compares this with the owner's position, and so a
// moving unit that was placed here needs no full pass each frame.
void CReprCtr::PlaceAll()
{
    ++placements;
    for (int32_t slot : m_used)
        m_slots[slot]->Place();
    m_placedAt = owner ? owner->position : TVec3{};
    m_placed = true;
}

// Leaves the remembered look inputs alone, so the next UpdateByKind still decides for itself
// whether a pass is due.
void CReprCtr::RefreshAll(CReprCtr& container)
{
    ++container.refreshes;
    for (int32_t slot : container.m_used)
        container.m_slots[slot]->ApplyVisibility();
}

void CReprCtr::SetSelected(uint32_t value)
{
    selected = value;
    for (int32_t slot : m_used)
        m_slots[slot]->SetSelected(value);
}

// The flag is set for good here: UpdateByKind stops switching slots and ShowIndicators returns
// early, so what is switched off below stays off. The model slots are not in the list, as the
// group still has to play its death.
void CReprCtr::SetDead()
{
    dead = 1;
    deadState = 1.0f;
    for (int32_t slot : kOffWhenDead)
        EnableSlot(slot, false);
    // A battalion whose will broke under fire gave itself up: the white flag stands where it was
    // instead of its men falling.
    if (owner && owner->kind == ENT_BATTALION)
        if (const auto* battalion = BattalionRules(owner->gameEntity.get()); battalion && battalion->broken)
        {
            EnableSlot(RSLOT_FLAG_SURRENDER, true);
            return;
        }
    if (CRepr_3DGroup* group = Group())
    {
        // Set before the jump below, since it is the end of this animation that the group has to
        // reach.
        group->SetAnimation("DEAD", "");
        if (!ReprUnitModelsOn())
            group->JumpToAnimationEnd();
    }
}

// Runs at the end of Build, once the multi-sprite is linked; a later change of country needs
// another call. Country 2 gives sprite 15, while an unlisted country keeps the icon already shown.
// The result is 0 in each case.
int32_t CReprCtr::RefreshCountryIcon()
{
    if (owner && owner->kind == ENT_EXPLORER && owner->gameEntity && m_slots[RSLOT_ICON_COUNTRY])
        if (const int32_t sprite = CountryIconSprite(owner->gameEntity->country); sprite >= 0)
        {
            countryIcon = sprite;
            ShowMultiSprite(RSLOT_ICON_COUNTRY, sprite);
        }
    return 0;
}

// The background slot gates all five icons: if it is empty or disabled, none is updated and the
// last pick is kept.
void CReprCtr::UpdateStatusIcons(uint32_t task)
{
    const CRepr* background = m_slots[RSLOT_STATUSICON_BG].get();
    if (!owner || !background || !background->enabled)
        return;
    const TStatusIcons picked = PickStatusIcons(*owner, task, &m_fortressMemo);
    // m_statusShown tells a first pick from a repeated one. Without it, a first pick equal to the
    // starting value of statusIcons would never reach the sprites of a new build.
    if (m_statusShown && picked == statusIcons)
        return;
    statusIcons = picked;
    m_statusShown = true;
    ShowMultiSprite(RSLOT_STATUSICON_BG, statusIcons.background);
    ShowMultiSprite(RSLOT_STATUSICON_INFORTRESS, statusIcons.inFortress);
    ShowMultiSprite(RSLOT_STATUSICON_STATE, statusIcons.state);
    ShowMultiSprite(RSLOT_STATUSICON_TERRAIN, statusIcons.terrain);
    ShowMultiSprite(RSLOT_STATUSICON_FOREST, statusIcons.forest);
}

// The plain and the crossed supply icon exclude each other: a warning with a route left shows the
// plain one, a warning without a route the crossed one. A missing route without a warning shows
// neither.
void CReprCtr::ShowIndicators(bool adjacent, bool supplyWarning, bool noSupplyRoute)
{
    if (dead)
        return;
    EnableSlot(RSLOT_ADJACENCY_ICON, adjacent);
    EnableSlot(RSLOT_SUPPLIES_ICON, supplyWarning && !noSupplyRoute);
    EnableSlot(RSLOT_SUPPLIES_ICON_CROSS, supplyWarning && noSupplyRoute);
}

// A script's TYPE can give the slot another kind, so the kind is tested before the cast; another
// kind is left alone.
void CReprCtr::ShowMultiSprite(int32_t slot, int32_t sprite)
{
    CRepr* repr = Slot(slot);
    if (repr && repr->kind == RKIND_MULTISPRITE)
        static_cast<CRepr_MultiSprite*>(repr)->SetSlot(sprite);
}

void CReprCtr::SetStatusModel(uint32_t task, uint8_t fortifyMode, uint8_t holdMode)
{
    CRepr* repr = m_slots[RSLOT_STATUS_MODEL].get();
    if (repr && repr->kind == RKIND_STATUS_MODEL)
        static_cast<CRepr_3DStatusModel*>(repr)->SetStatus(StatusForTask(task, fortifyMode, holdMode), false);
}

// Does nothing for an entity without a 3DGROUP representation, as do AimAt and HangGroupAt.
void CReprCtr::SetAnimation(const char* animation, const char* second)
{
    if (CRepr_3DGroup* group = Group())
        group->SetAnimation(animation, second);
}

void CReprCtr::AimAt(const TVec3& target)
{
    if (CRepr_3DGroup* group = Group())
        group->AimAt(target);
}

void CReprCtr::HangGroupAt(const std::vector<TVec3>& points)
{
    if (CRepr_3DGroup* group = Group())
        group->PlaceModelsAt(points);
}

// The first is the first in script order, not the lowest slot: if the script names MARKER (4)
// before FLAG (0), the marker gets the style.
void CReprCtr::SetLeadStyle(int32_t style)
{
    if (!m_used.empty())
        m_slots[m_used.front()]->styleValue = style;
}

// The message code is the second number, so the array must hold at least two. The owner is marked
// revealed even when it has no discovery icon.
void CReprCtr::ReceiveMessage(const int32_t* message)
{
    if (!message || message[1] != MSG_SEENBYEXPLORER)
        return;
    revealed = 1;
    CRepr* icon = m_slots[RSLOT_DISCOVERYICON].get();
    if (icon && icon->kind == RKIND_DISCOVERY_ICON)
        static_cast<CRepr_DiscoveryIcon*>(icon)->Show();
}

// Reads the four colour values only when tinted. Otherwise the marker is given its own selection
// value again, so that its selection look replaces the supply tint.
void CReprCtr::ApplySupplyTint(bool tinted, const float colour[4])
{
    CRepr* repr = m_slots[RSLOT_MARKER].get();
    if (!repr || repr->kind != RKIND_3DMODEL)
        return;
    auto* marker = static_cast<CRepr_3DModel*>(repr);
    if (tinted)
        marker->SetTint(colour[0], colour[1], colour[2], colour[3]);
    else
        marker->SetSelected(marker->selected);
}

// The status model and the sprite images are renewed first and the visibility applied last, so
// that it acts on the new looks.
void CReprCtr::RefreshUnitLooks()
{
    CRepr* repr = m_slots[RSLOT_STATUS_MODEL].get();
    if (repr && repr->kind == RKIND_STATUS_MODEL)
    {
        auto* status = static_cast<CRepr_3DStatusModel*>(repr);
        status->SetStatus(status->CurrentStatus(), true);
    }
    for (int32_t slot : m_used)
        if (m_slots[slot]->kind == RKIND_SPRITE)
        {
            auto* sprite = static_cast<CRepr_Sprite*>(m_slots[slot].get());
            sprite->SetImage(sprite->ImageForMarkerOption());
        }
    for (int32_t slot : m_used)
        m_slots[slot]->ApplyVisibility();
}

// The text object is made on first use and kept, so a second call replaces the words and starts
// the time anew. Without a draw block manager nothing is shown. The closing update places it at
// once, or drops it if the owner is hidden.
void CReprCtr::ShowFloatingText(const char* text, uint32_t colour)
{
    if (!m_text)
    {
        if (!g_pDrawBlockMgr)
            return;
        m_text =
            TVisual2DPtr<CV2D_Text>(g_pDrawBlockMgr->CreateText(kFloatingTextFont, MAPLAYER_FLOATING_TEXTS, nullptr),
                                    TVisual2DDeleter{g_pDrawBlockMgr});
        if (!m_text)
            return;
    }
    if (m_text->Color() != colour)
        m_text->SetColor(colour);
    m_text->SetText(text ? text : "");
    m_textExpiry = ReprNow() + kFloatingTextSeconds;
    UpdateFloatingText();
}

void CReprCtr::HideFloatingText()
{
    m_text.reset();
}

void CReprCtr::UpdateFloatingText()
{
    if (!m_text)
        return;
    // Hiding the owner ends the text for good: it does not come back when the owner shows again. A
    // text that is merely off screen is kept invisible below while its time runs on.
    if (ReprNow() > m_textExpiry || Hidden())
    {
        m_text.reset();
        return;
    }
    const TVec3 base = owner ? owner->position : TVec3{};
    // The height grows with the zoom, so at zoom 2 the text stands twice as high above the owner
    // as at zoom 1 and the gap on screen does not shrink as the camera draws back.
    const TVec3 above{base.x, base.y, base.z + ReprZoom() * kFloatingTextHeight};
    int32_t x = 0, y = 0;
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->WorldToScreen(above, x, y))
    {
        m_text->SetVisible(false);
        return;
    }
    m_text->SetVisible(true);
    m_text->SetPosition(x, y);
}

// An index outside 0..33 gives null, the same as an empty slot.
CRepr* CReprCtr::Slot(int32_t slot) const
{
    return slot >= 0 && slot < kReprSlotCount ? m_slots[slot].get() : nullptr;
}

// The group slot is asked before the model group slot, and one of another kind is passed over.
CRepr_3DGroup* CReprCtr::Group() const
{
    for (int32_t slot : {RSLOT_GROUP, RSLOT_MODEL_GROUP})
        if (m_slots[slot] && m_slots[slot]->kind == RKIND_3DGROUP)
            return static_cast<CRepr_3DGroup*>(m_slots[slot].get());
    return nullptr;
}

// The records go out by slot index, not in script order, and Load reads them back by the same
// walk. The hidden byte packs shownHidden as 1 and corpseHidden as 2, so both together give 3.
void CReprCtr::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_used.size()));
    stream.WriteU8(static_cast<uint8_t>((shownHidden ? 1 : 0) | (corpseHidden ? 2 : 0)));
    for (const std::unique_ptr<CRepr>& slot : m_slots)
        if (slot)
            slot->Save(stream);
    stream.WriteMarker();
}

int32_t CReprCtr::BuildFromScript(int32_t localSide)
{
    // A saved game names the script: a name that would leave the scripts' folder opens nothing.
    if (!owner || owner->scriptName.empty() || owner->scriptName.find_first_of("/\\:") != std::string::npos ||
        owner->scriptName.find("..") != std::string::npos)
        return 1;
    std::string file = owner->scriptName + ".DTB";
    // The cut leaves room for the folder: if its text had 10 characters, the file name would keep
    // at most 245.
    file.resize(std::min(file.size(), kMaxScriptPath - std::strlen(CEnt::kScriptFolder)));
    CDtbReader reader;
    if (OpenDtbFileInDir(CEnt::kScriptFolder, reader, file, true) != 0)
        return 1;
    // A script without the block passes null to Build, which reports it as an error.
    return Build(owner, FindDtbChild(reader.Root(), "REPRESENTATIONS", nullptr, false), localSide);
}

// Builds for the side that saved first, because the wrappers choose entries by side and the
// records fit only that choice. If the local side differs, the container is built again for it
// after all records are read.
void CReprCtr::Load(CSaveStream& stream)
{
    Clear();
    const int32_t savedSide = stream.side;
    BuildFromScript(savedSide);
    stream.ReadMarker();
    const uint32_t count = stream.ReadU32();
    const uint8_t hidden = stream.ReadU8();
    if (stream.Failed())
        return;
    // The records follow the slots the script fills: a count that is not theirs cannot be read.
    if (count > static_cast<uint32_t>(kReprSlotCount) || count != m_used.size() || hidden > 3)
    {
        // Marks the stream as damaged before any record is read, since reading with the wrong set
        // of slots would take one representation's bytes for another's.
        stream.error = 1;
        return;
    }
    shownHidden = hidden & 1;
    corpseHidden = (hidden >> 1) & 1;
    for (const std::unique_ptr<CRepr>& slot : m_slots)
        if (slot && !stream.Failed())
            slot->Load(stream);
    stream.ReadMarker();
    if (stream.Failed() || savedSide == LocalSide())
        return;
    // Saved by the other side: the looks are those the loading player's side is meant to see.
    uint8_t enabledBefore[kReprSlotCount] = {};
    // Kept apart from the enabled byte, as 0 there is also a real value: it tells a slot switched
    // off from one that was not filled.
    bool filledBefore[kReprSlotCount] = {};
    for (int32_t slot = 0; slot < kReprSlotCount; ++slot)
        if (m_slots[slot])
        {
            filledBefore[slot] = true;
            enabledBefore[slot] = m_slots[slot]->enabled;
        }
    Clear();
    BuildFromScript(LocalSide());
    // Only slots filled in both builds get their enabled byte back. A slot that just one side's
    // entries fill keeps what its own Init gave it.
    for (int32_t slot = 0; slot < kReprSlotCount; ++slot)
        if (filledBefore[slot] && m_slots[slot])
            m_slots[slot]->SetEnabled(enabledBefore[slot]);
    RefreshAll(*this);
}

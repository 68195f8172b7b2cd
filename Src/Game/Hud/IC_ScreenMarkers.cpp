/*
 * Keeps clickable pictures on the screen over enemy divisions and running battles. Each marker
 * joins a target id, a quad, a click area and a visible flag, and lives in the list of its type.
 * Update refreshes the placements first and steps the blinks after, because a placement sets the
 * quad's visibility and the blink then has the last word. The blink list points at markers it does
 * not own, so markers must be removed through Drop. A click on a marker's area turns the camera to
 * its target.
 */
#include "Game/Hud/IC_ScreenMarkers.h"

#include "Base/FrameClock.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr int32_t kBattleMarker = IBattleMarkerListener::kBattleMarker;
// Levels of units below a division that are searched for its battalions (division, regiment,
// battalion, with room for groups between).
constexpr int32_t kMaxUnitDepth = 4;

CBattleGrid* RunningBattleGrid()
{
    return g_pGameWorld ? g_pGameWorld->battleGrid.get() : nullptr;
}

// Adds the live battalions under a unit (by its child ids, any depth) to a sum and a count.
void SumBattalions(const CEnt& unit, TVec3& sum, int32_t& count, int32_t depth)
{
    // The division's own children are read at depth 0 and the descent ends at depth 4, which also
    // bounds the recursion. A destroyed or missing unit is skipped with everything under it.
    for (int32_t id : unit.childIds)
    {
        const CEnt* child = FindEntityById(static_cast<uint32_t>(id));
        if (!child || (child->gameEntity && child->gameEntity->IsDestroyed()))
            continue;
        if (child->kind == ENT_BATTALION)
        {
            sum = {sum.x + child->position.x, sum.y + child->position.y, sum.z + child->position.z};
            ++count;
        }
        else if (depth < kMaxUnitDepth)
            SumBattalions(*child, sum, count, depth + 1);
    }
}

// Where a division stands: the mean place of its live battalions (a division keeps no place of
// its own), its own position when it has none.
TVec3 DivisionPlace(const CEnt& division)
{
    TVec3 sum;
    int32_t count = 0;
    SumBattalions(division, sum, count, 0);
    if (count == 0)
        return division.position;
    // Two battalions at x = 100 and x = 300 sum to 400, and a share of 0.5 puts the division at
    // 200.
    const float share = 1.0f / static_cast<float>(count);
    return {sum.x * share, sum.y * share, sum.z * share};
}

// The picture of a marker type: the enemy's by its side word, or the battle's.
TNameKey MarkerSprite(int32_t type, const char* sideWord)
{
    if (type != kBattleMarker)
    {
        TNameKey key;
        // For a player of the allied side the word is "Axis", which gives the name
        // "SCREENICON_ENEMY_Axis".
        FormatNameKey(key, "SCREENICON_ENEMY_%s", sideWord);
        return key;
    }
    return MakeNameKey("SCREENICON_BATTLE");
}
} // namespace

CIC_ScreenMarkers::~CIC_ScreenMarkers()
{
    // Dropping from the back moves no other marker and also frees the click areas and blink
    // entries.
    for (auto& list : m_markers)
        while (!list.empty())
            Drop(list, list.size() - 1);
    CBattleGrid* battles = RunningBattleGrid();
    // The world's own listener takes over again, but only if this controller is still the one
    // registered. A grid exists only with a world, so the world pointer is valid here.
    if (battles && battles->MarkerListener() == this)
        battles->SetMarkerListener(&g_pGameWorld->battleMarkers);
}

int32_t CIC_ScreenMarkers::Init()
{
    if (g_pItfManager)
    {
        g_pItfManager->AddToUpdateList(*this);
        g_pItfManager->AddToRenderList(*this);
    }
    m_enabled = g_pSetup ? g_pSetup->detail.screenMarkers : 1;
    // The view's switch is the player's last choice; the game's start hands it over too.
    if (g_pVisualizationMgr)
        m_enabled = g_pVisualizationMgr->showScreenMarkers;
    const int32_t local = LocalSide();
    // A local side that is neither of the two leaves -1 and an invalid picture word.
    m_enemySide = local == SIDE_ALLIES ? SIDE_AXIS : local == SIDE_AXIS ? SIDE_ALLIES : -1;
    m_enemyWord = local == SIDE_ALLIES ? "Axis" : local == SIDE_AXIS ? "Allies" : "<INVALID>";
    if (CBattleGrid* battles = RunningBattleGrid())
        battles->SetMarkerListener(this);
    // Takes the enemy divisions that are in the world at this moment.
    if (g_pGameWorld)
        for (const std::unique_ptr<CEnt>& entity : g_pGameWorld->entities)
            if (entity->kind == ENT_DIVISION && entity->gameEntity && entity->gameEntity->side == m_enemySide)
                AddMarker(kEnemyMarker, entity->Id());
    return 0;
}

void CIC_ScreenMarkers::AddMarker(int32_t type, int32_t targetId)
{
    // The type indexes both the type rows and the marker lists, so it must be in range.
    if (type < 0 || type >= kMarkerTypeCount)
        return;
    TMarkerType& row = m_types[static_cast<size_t>(type)];
    auto marker = std::make_unique<TScreenMarker>();
    marker->type = type;
    marker->targetId = static_cast<uint32_t>(targetId);
    if (g_pDrawBlockMgr)
    {
        const TNameKey sprite = MarkerSprite(type, m_enemyWord);
        marker->visual = TVisual2DPtr<CV2D_Quad>(
            g_pDrawBlockMgr->CreateQuadByName(MakeNameKey(row.block), sprite, kMarkerLayer, nullptr),
            TVisual2DDeleter{g_pDrawBlockMgr});
    }
    if (CV2D_Quad* quad = marker->visual.get())
    {
        if (type == kBattleMarker)
            quad->SetFiltering(true);
        // Not shown until a placement shows it.
        quad->SetVisible(false);
        // The size before any scaling is kept as the base for battle markers. Scaling from the
        // quad's current size instead would compound at each refresh.
        row.size = {quad->Bounds().w, quad->Bounds().h};
    }
    if (g_pItfInputMgr)
        marker->area = g_pItfInputMgr->CreateClickArea(this);
    // The marker is kept even without a quad or an area; the code that uses them tests for both.
    m_markers[static_cast<size_t>(type)].push_back(std::move(marker));
}

// An id without a marker changes nothing, and enemy markers are not searched.
void CIC_ScreenMarkers::RemoveMarker(int32_t battleId)
{
    auto& list = m_markers[kBattleMarker];
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->targetId == static_cast<uint32_t>(battleId))
        {
            Drop(list, i);
            return;
        }
}

void CIC_ScreenMarkers::Drop(std::vector<std::unique_ptr<TScreenMarker>>& list, size_t index)
{
    TScreenMarker* marker = list[index].get();
    // The area and the blink entries go first because both are reached through the marker, which
    // the last line destroys. Callers must not use their reference to it afterwards.
    if (marker->area && marker->area->Manager())
        marker->area->Manager()->DeleteClickArea(marker->area);
    std::erase_if(m_blinks, [marker](const TBlinkEntry& entry) { return entry.marker == marker; });
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

void CIC_ScreenMarkers::SetEnabled(bool enabled)
{
    m_enabled = enabled ? 1 : 0;
    // Refreshed at once because Update does nothing while the markers are off, so this call is
    // what hides them.
    UpdateMarkers();
}

void CIC_ScreenMarkers::Render()
{
    // Each drawing asks the next Update for a refresh, so the markers follow the view even while
    // the game time stands still.
    m_refreshNow = 1;
}

void CIC_ScreenMarkers::Update()
{
    const float gameTime = g_pGame ? g_pGame->GameTime() : 0.0f;
    // Without a drawing in between, a refresh waits until the game time has passed the last one by
    // kRefreshSeconds.
    if (m_enabled && (m_refreshNow || gameTime > m_nextRefresh))
    {
        UpdateMarkers();
        m_refreshNow = 0;
        m_nextRefresh = gameTime + kRefreshSeconds;
    }
    if (m_enabled && !m_blinks.empty())
        StepBlinks(g_frameClock.totalSeconds);
}

void CIC_ScreenMarkers::UpdateMarkers()
{
    UpdateEnemyMarkers();
    UpdateBattleMarkers();
}

void CIC_ScreenMarkers::UpdateEnemyMarkers()
{
    auto& list = m_markers[kEnemyMarker];
    for (size_t i = 0; i < list.size();)
    {
        TScreenMarker& marker = *list[i];
        const CEnt* entity = FindEntityById(marker.targetId);
        if (!entity || !entity->gameEntity || entity->gameEntity->IsDestroyed())
        {
            Drop(list, i);
            // The next marker has moved into this index, so the index stays.
            continue;
        }
        // An enemy division the player does not see (all its units under the fog of war) gets
        // no marker, no more than a corpse out of sight does.
        if (entity->reprCtr && entity->reprCtr->Hidden())
            Hide(marker);
        else
            Place(marker, DivisionPlace(*entity), 0.0f, 0);
        ++i;
    }
}

void CIC_ScreenMarkers::UpdateBattleMarkers()
{
    auto& list = m_markers[kBattleMarker];
    CBattleGrid* battles = RunningBattleGrid();
    for (size_t i = 0; i < list.size();)
    {
        TScreenMarker& marker = *list[i];
        const int32_t id = static_cast<int32_t>(marker.targetId);
        TVec3 centre;
        // A battle the grid no longer knows loses its marker here, even if RemoveMarker was not
        // called for it.
        if (!battles || !battles->GetBattleCentre(id, centre))
        {
            Drop(list, i);
            continue;
        }
        float radius = 0.0f;
        battles->GetBattleRadius(id, radius);
        const TBattle* battle = battles->FindBattle(id);
        // Both sides' units together set the marker's scale; a battle that is not found counts 0.
        Place(marker, centre, radius, battle ? battle->alliedUnits + battle->axisUnits : 0);
        ColourBattle(marker);
        ++i;
    }
}

void CIC_ScreenMarkers::Hide(TScreenMarker& marker)
{
    // Cleared too, so that a blink under way does not show it again.
    marker.visible = 0;
    if (marker.visual)
        marker.visual->SetVisible(false);
    MatchArea(marker);
}

void CIC_ScreenMarkers::MatchArea(TScreenMarker& marker)
{
    // The area is touched only on a change. Keeping it in step with the flag means a hidden marker
    // takes no clicks.
    if (marker.area && marker.area->Enabled() != (marker.visible != 0))
        marker.area->SetEnabled(marker.visible != 0);
}

void CIC_ScreenMarkers::Place(TScreenMarker& marker, const TVec3& target, float radius, uint32_t units)
{
    marker.visible = 0;
    if (!m_enabled)
    {
        Hide(marker);
        return;
    }
    CV2D_Quad* quad = marker.visual.get();
    // The quad is scaled before its bounds are read, so the placement and the click area use the
    // new size.
    if (quad && marker.type == kBattleMarker)
        quad->SetSize(ScaleMarkerSize(m_types[kBattleMarker].size, BattleMarkerScale(units)));
    const TPointI size =
        quad ? TPointI{quad->Bounds().w, quad->Bounds().h} : m_types[static_cast<size_t>(marker.type)].size;
    const TMarkerPlacement placement = PlaceMarker(MarkerView(), target, radius, size);
    if (placement.shown)
    {
        marker.visible = 1;
        if (quad)
            quad->SetPosition(placement.corner.x, placement.corner.y);
        if (marker.area)
            marker.area->SetRect(placement.corner.x, placement.corner.y, size.x, size.y);
    }
    // A marker blinks once in its life, from its first appearance; hiding and showing it again
    // starts no new blink.
    if (marker.visible && !marker.blinkStarted)
    {
        marker.blinkStarted = 1;
        const float now = g_frameClock.totalSeconds;
        // The entry keeps a plain pointer. It stays good while the list grows because each marker
        // is allocated on its own.
        m_blinks.push_back({&marker, TMarkerBlink{1, now, now}});
    }
    // This also lights a quad that is in the dark phase of its blink; StepBlinks, later in the
    // same Update, sets the phase again.
    if (quad)
        quad->SetVisible(marker.visible != 0);
    MatchArea(marker);
}

void CIC_ScreenMarkers::ColourBattle(TScreenMarker& marker) const
{
    float balance = 0.0f;
    const CBattleGrid* battles = RunningBattleGrid();
    // When the balance cannot be had, the colour is chosen with found as false.
    const bool found =
        battles && battles->GetBattleBalance(static_cast<int32_t>(marker.targetId), LocalSide(), balance);
    if (marker.visual)
        marker.visual->SetColor(BattleMarkerColour(found, balance));
}

void CIC_ScreenMarkers::StepBlinks(float now)
{
    for (size_t i = 0; i < m_blinks.size();)
    {
        TBlinkEntry& entry = m_blinks[i];
        const bool shown = entry.marker->visible != 0;
        // A finished blink leaves the list, and the entry that slides into its index is handled
        // next.
        if (!StepMarkerBlink(entry.blink, now, shown))
        {
            m_blinks.erase(m_blinks.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // A hidden marker's quad is left alone, so the blink cannot bring it back.
        if (shown && entry.marker->visual)
            entry.marker->visual->SetVisible(entry.blink.state != 0);
        ++i;
    }
}

bool CIC_ScreenMarkers::TargetPosition(const TScreenMarker& marker, TVec3& out) const
{
    // The place is worked out anew at the click, so the camera goes to where the target is now and
    // not to the last refresh.
    if (marker.type == kBattleMarker)
    {
        const CBattleGrid* battles = RunningBattleGrid();
        return battles && battles->GetBattleCentre(static_cast<int32_t>(marker.targetId), out);
    }
    const CEnt* entity = FindEntityById(marker.targetId);
    if (!entity)
        return false;
    out = DivisionPlace(*entity);
    return true;
}

void CIC_ScreenMarkers::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || msg->scope != MSGSC_INTERFACE || msg->kind != MSG_INPUT_EVENT || !msg->data)
        return;
    const auto& input = *static_cast<const TItfInputData*>(msg->data);
    if (!input.event || input.event->type != UIE_MOUSE_CLICK || !input.area)
        return;
    for (const auto& list : m_markers)
        for (const std::unique_ptr<TScreenMarker>& marker : list)
        {
            // The click's area was checked for null above, so a marker without an area cannot
            // match.
            if (marker->area != input.area)
                continue;
            TVec3 target;
            CCamera* camera = MarkerView().Camera();
            if (camera && TargetPosition(*marker, target))
                camera->LookAtPoint(target.x, target.y, target.z);
            // The area belongs to one marker, so the search ends here even if the camera could not
            // be moved.
            return;
        }
}

void ShowScreenMarkers(bool shown)
{
    CItfCtr* ctr = g_pItfManager ? g_pItfManager->FindController(ITFCTR_SCREEN_MARKERS) : nullptr;
    // Without a manager or a controller of this class the call has no effect.
    if (auto* markers = dynamic_cast<CIC_ScreenMarkers*>(ctr))
        markers->SetEnabled(shown);
}

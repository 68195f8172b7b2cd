/*
 * Gives map entities their common rules: creation by kind, faction, spotting, damage, panel
 * answers, saving and the selection circle. Create picks the class, Init reads the script block,
 * and AfterInit then sets the first spotted state from the side Init chose. Each Update runs the
 * spotting timer down, ResetDiscovery restarts it, and SetUnspotted carries its end over to the
 * looks, markers and selection. RefreshCircle is called after changes to what the circle depends
 * on and works out afresh whether to show it.
 */
#include "Game/Ent/GameEntity.h"

#include "Base/Dtb.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_AirGroup.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_Bridge.h"
#include "Game/Ent/GE_Bunker.h"
#include "Game/Ent/GE_City.h"
#include "Game/Ent/GE_Explorer.h"
#include "Game/Ent/GE_Group.h"
#include "Game/Ent/GE_Minefield.h"
#include "Game/Ent/GE_SupplyDepot.h"
#include "Game/Ent/GE_SupplyParcel.h"
#include "Game/EntTraces.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

namespace
{
constexpr int32_t kStandbyState = 28;
// The view switches the circle needs on (2, 5) and off (0).
constexpr int kCircleSwitchA = 2;
constexpr int kCircleSwitchB = 5;
constexpr int kFarViewSwitch = 0;
constexpr float kCircleMoveStep = 10.0f;

uint8_t HiddenEnemiesSetting()
{
    // Without a setup hidden enemies are treated as fogged.
    return g_pSetup ? g_pSetup->profile.enemyFog : 1;
}

// Whether the owner's kind is spotted only while seen: divisions, regiments, battalions and
// minefields.
bool SpottedOnlyWhileSeen(int32_t kind)
{
    return kind == ENT_DIVISION || kind == ENT_REGIMENT || kind == ENT_BATTALION || kind == ENT_MINEFIELD;
}

bool InStandby(const CEnt* owner)
{
    // The state number is compared for battalions only; another kind's brain may use the same
    // number without being in standby.
    return owner && owner->kind == ENT_BATTALION && owner->brain && owner->brain->StateValue() == kStandbyState;
}

void CopyText(TInfoTextRequest& request, const char* text)
{
    std::snprintf(request.text, sizeof(request.text), "%s", text ? text : "");
    // Null and empty text both give an empty string marked as not valid.
    request.valid = text && *text ? 1 : 0;
}
} // namespace

CGameEntity::~CGameEntity()
{
    // Without a graphic world its visuals are gone already.
    if (circleVisual && g_pGRWorld)
        KillVisual(circleVisual);
}

std::unique_ptr<CGameEntity> CGameEntity::Create(int32_t kind)
{
    // Refuses unknown kinds, the block of kinds from crossroad to arsenal and numbers past the
    // table. The test leans on the order of the kind list, so a kind inserted between those two
    // gets no entity.
    if (kind <= ENT_UNKNOWN || (kind >= ENT_CROSSROAD && kind <= ENT_ARSENAL) || kind >= kEntKindCount)
        return nullptr;
    if (kind == ENT_BATTALION)
        return std::make_unique<CGE_Battalion>();
    switch (kind)
    {
    case ENT_GROUP:
    case ENT_DIVISION:
    case ENT_REGIMENT:
        return std::make_unique<CGE_Group>();
    case ENT_BRIDGE_LIGHT:
    case ENT_BRIDGE_HEAVY:
        return std::make_unique<CGE_Bridge>();
    case ENT_AIRFIELD:
        return std::make_unique<CGE_Airfield>();
    case ENT_BUNKER:
        return std::make_unique<CGE_Bunker>();
    case ENT_MINEFIELD:
        return std::make_unique<CGE_Minefield>();
    case ENT_AIRGROUP:
        return std::make_unique<CGE_AirGroup>();
    case ENT_EXPLORER:
        return std::make_unique<CGE_Explorer>();
    case ENT_CITY:
    case ENT_TOWN:
    case ENT_VILLAGE:
        return std::make_unique<CGE_City>();
    case ENT_SUPPLY_DEPOT:
        return std::make_unique<CGE_SupplyDepot>();
    case ENT_SUPPLY_PARCEL:
        return std::make_unique<CGE_SupplyParcel>();
    default:
        break;
    }
    // A kind that passed the first test but has no class of its own gets the plain base rules.
    return std::make_unique<CGameEntity>();
}

int32_t CGameEntity::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    // Set before anything can fail, so even a refused entity knows its owner.
    owner = ownerEnt;
    if (!block)
    {
        if (ctx)
            ctx->SetError();
        return 1;
    }
    int32_t failed = 0;
    // A missing FACTION keeps the side the entity already has; only a name that is present and
    // unknown fails.
    if (const char* faction = FindDtbStringOpt(block, "FACTION", ctx, nullptr))
    {
        const int32_t named = SideFromNameNoCase(faction);
        if (named < 0)
            failed = 1;
        else
            side = named;
    }
    // After the first bad name the later ones are not read, and their fields keep the values they
    // had.
    if (!failed)
        if (const char* countryName = FindDtbStringOpt(block, "COUNTRY", ctx, nullptr))
        {
            const int32_t named = CountryFromNameKey(MakeNameKey(countryName));
            if (named < 0)
                failed = 1;
            else
                country = named;
        }
    if (!failed)
        magnitude = MagnitudeFromName(FindDtbStringOpt(block, "MAGNITUDE", ctx, "MEDIUM"));
    // Runs after a failure too, and without a FACTION, so that ownSide and aiControlled always
    // match the side.
    SetFaction(side);
    if (failed)
        return 1;
    if (const TDtbNode* size = FindDtbChild(block, "SIZE_FACTOR", ctx, false))
        sizeFactor = GetDtbFloat(size, ctx);
    // The circle takes its radius straight from the size factor, and a factor of zero or less
    // switches it off.
    circleRadius = sizeFactor;
    showCircle = sizeFactor > 0.0f ? 1 : 0;
    if (const char* armName = FindDtbStringOpt(block, "ARM", ctx, nullptr))
        unitType = UnitTypeFromName(armName);
    return 0;
}

int32_t CGameEntity::AfterInit()
{
    const int32_t kind = owner ? owner->kind : ENT_UNKNOWN;
    CReprCtr* looks = owner ? owner->reprCtr.get() : nullptr;
    // Needs the side from Init. The looks are touched only for foreign entities, as fog hides
    // neither the player's own nor neutral ones.
    const bool foreign = IsForeign();
    if (kind == ENT_EXPLORER)
    {
        unspotted = 1;
        if (foreign && looks)
            looks->shownHidden = HiddenEnemiesSetting();
    }
    else if (InStandby(owner) || !SpottedOnlyWhileSeen(kind))
    {
        unspotted = 0;
        if (foreign && looks)
            looks->shownHidden = 0;
    }
    else
    {
        // No sighting is running, so a unit starts hidden until ResetDiscovery gives it time.
        spottedTime = 0.0f;
        unspotted = 1;
        if (foreign && looks)
            looks->shownHidden = HiddenEnemiesSetting();
    }
    return 0;
}

void CGameEntity::Update()
{
    const int32_t kind = owner ? owner->kind : ENT_UNKNOWN;
    // These two skip the timer altogether and keep the spotted state they have.
    if (InStandby(owner) || (kind == ENT_EXPLORER && IsForeign()))
        return;
    if (!SpottedOnlyWhileSeen(kind))
    {
        unspotted = 0;
        // Most entities of a tick are places whose looks show nothing hidden: the side is asked
        // only when there is something to clear.
        CReprCtr* looks = owner ? owner->reprCtr.get() : nullptr;
        if (looks && looks->shownHidden != 0 && IsForeign())
            looks->shownHidden = 0;
        return;
    }
    // Time left falls by the last step: 0.5 with steps of 0.2 leaves 0.3, then 0.1, then runs out
    // and is set back to 0. Without a game no time passes.
    spottedTime -= g_pGame ? g_pGame->LastStep() : 0.0f;
    if (spottedTime > 0.0f)
        return;
    spottedTime = 0.0f;
    // The looks change once, when the last sighting runs out.
    if (!unspotted)
        SetUnspotted(1);
}

bool CGameEntity::SeenByEnemy() const
{
    // A battalion in standby is not seen by the enemy, even though AfterInit marks it as spotted.
    return !unspotted && !InStandby(owner);
}

void CGameEntity::SetUnspotted(uint8_t value)
{
    // Written first, ahead of the refreshes that follow, so that they work with the new state.
    unspotted = value;
    CReprCtr* looks = owner ? owner->reprCtr.get() : nullptr;
    // Becoming unspotted hides the looks only as far as the fog setting says; with the setting at
    // 0 they stay visible.
    if (IsForeign() && looks)
        looks->shownHidden = value ? HiddenEnemiesSetting() : 0;
    if (looks)
        CReprCtr::RefreshAll(*looks);
    RefreshQueueMarkers();
    // An enemy the player can no longer see cannot stay selected: it leaves the selection too.
    if (value && owner && owner->selected && side != LocalSide())
    {
        // The shared selection lets go first, then the entity's own flag and looks.
        if (g_pMultiSelection)
            g_pMultiSelection->Forget(*owner);
        owner->selected = 0;
        if (looks)
            looks->SetSelected(0);
        // Comes last because the circle is decided from the selected flag just cleared.
        RefreshCircle();
    }
}

void CGameEntity::HandleEvent(const int32_t* message)
{
    (void)message;
}

void CGameEntity::HandleNodeMessage(TNodeMsg& msg)
{
    // The sender must pass a TInfoTextRequest as the data of an interface message; the answer is
    // written into it.
    if (msg.kind == MSG_INTERFACE && msg.data)
        GetInfoText(*static_cast<TInfoTextRequest*>(msg.data));
    // The event handler gets every message, interface ones included, as four words in this order:
    // scope, kind, param, target.
    const int32_t words[4] = {msg.scope, msg.kind, msg.param, msg.target};
    HandleEvent(words);
}

void CGameEntity::Reset()
{
    showCircle = 0;
    RefreshCircle();
}

void CGameEntity::TakeDamage(float amount)
{
    (void)amount;
    // The amount is ignored and nothing is subtracted, but the call still checks for destruction:
    // an entity whose integrity is already 0 goes down at the first hit.
    ApplyDamage(0.0f);
}

float CGameEntity::GetValue(int32_t index) const
{
    // An index outside the five slots reads as 0, and SetValue ignores it.
    return index >= 0 && index < 5 ? values[index] : 0.0f;
}

void CGameEntity::SetValue(int32_t index, float value)
{
    if (index >= 0 && index < 5)
        values[index] = value;
}

void CGameEntity::Save(CSaveStream& stream)
{
    stream.WriteMarker();
    // A side of -1 goes out as the largest unsigned number and comes back as -1 through the cast
    // in Load.
    stream.WriteU32(static_cast<uint32_t>(side));
    stream.WriteU32(static_cast<uint32_t>(country));
    stream.WriteU8(ownSide);
    stream.WriteU8(aiControlled);
    stream.WriteU8(unspotted);
    stream.WriteF32(spottedTime);
    stream.WriteF32(sizeFactor);
    stream.WriteF32(circleRadius);
    stream.WriteU8(showCircle);
    stream.WriteF32(maxIntegrity);
    stream.WriteF32(integrity);
    for (float value : values)
        stream.WriteF32(value);
    stream.WriteU8(flag22);
    // Kept so that a destroyed entity stays destroyed after a load.
    stream.WriteU8(destroyed);
    stream.WriteU32(static_cast<uint32_t>(magnitude));
    stream.WriteMarker();
}

void CGameEntity::DebugText(char* buffer, int32_t size) const
{
    (void)buffer;
    (void)size;
}

void CGameEntity::DebugDraw(CEntTraceLines& lines) const
{
    if (!lines.Option(ENTOPT_GENERAL) || !owner)
        return;
    lines.Line("%s (ID %i)", owner->name.c_str(), owner->Id());
    const char* kind = EntKindName(owner->kind);
    lines.Line("Type: %s Side: %i Country: %i", kind ? kind : "<INVALID>", side, country);
    if (maxIntegrity > 0.0f)
        lines.Line("Integrity: %.0f/%.0f", static_cast<double>(integrity), static_cast<double>(maxIntegrity));
}

int32_t CGameEntity::GetInfoText(TInfoTextRequest& request) const
{
    // The result says whether the item is known, valid whether there is something to show: an
    // entity without an officer's name returns 1 with valid left at 0. Derived kinds pass on the
    // items they do not answer.
    request.valid = 0;
    switch (request.item)
    {
    case INFO_NAME:
        CopyText(request, owner ? owner->name.c_str() : nullptr);
        return 1;
    case INFO_SHORT_NAME:
        CopyText(request, owner ? owner->shortName.c_str() : nullptr);
        return 1;
    case INFO_ORDINAL:
        CopyText(request, owner ? owner->ordinalText.c_str() : nullptr);
        return 1;
    case INFO_OFFICER:
        CopyText(request, owner ? owner->officer.c_str() : nullptr);
        return 1;
    case INFO_SIDE:
        request.value = side;
        request.valid = 1;
        return 1;
    case INFO_COUNTRY:
        request.value = country;
        request.valid = 1;
        return 1;
    case INFO_UNKNOWN:
        CopyText(request, "UNK");
        return 1;
    case INFO_NONE:
        CopyText(request, "---");
        return 1;
    case INFO_WEATHER:
        request.value =
            g_pGameWorld && g_pGameWorld->weather ? g_pGameWorld->weather->GetCurrentWeather(WeatherEffectsOn()) : 4;
        request.valid = 1;
        return 1;
    default:
        return 0;
    }
}

void CGameEntity::Load(CSaveStream& stream)
{
    stream.ReadMarker();
    // Side, country and magnitude wait in locals because they must pass the range checks below
    // before they are used.
    const int32_t savedSide = static_cast<int32_t>(stream.ReadU32());
    const int32_t savedCountry = static_cast<int32_t>(stream.ReadU32());
    ownSide = stream.ReadU8() != 0 ? 1 : 0;
    aiControlled = stream.ReadU8() != 0 ? 1 : 0;
    unspotted = stream.ReadU8() != 0 ? 1 : 0;
    spottedTime = stream.ReadF32();
    sizeFactor = stream.ReadF32();
    circleRadius = stream.ReadF32();
    showCircle = stream.ReadU8() != 0 ? 1 : 0;
    maxIntegrity = stream.ReadF32();
    integrity = stream.ReadF32();
    // The count is not stored, so changing the size of values changes the saved layout.
    for (float& value : values)
        value = stream.ReadF32();
    flag22 = stream.ReadU8();
    destroyed = stream.ReadU8() != 0 ? 1 : 0;
    const int32_t savedMagnitude = static_cast<int32_t>(stream.ReadU32());
    stream.ReadMarker();
    // Values no saved game can hold are damage: the defaults stay and the stream fails.
    if (savedSide < -1 || savedSide >= kSideCount || savedCountry < 0 || savedCountry >= kCountryCount ||
        savedMagnitude < 0 || savedMagnitude > 2)
    {
        stream.error = 1;
        return;
    }
    side = savedSide;
    country = savedCountry;
    magnitude = savedMagnitude;
    RefreshCircle();
}

void CGameEntity::SetFaction(int32_t newSide)
{
    // The flags below are worked out from the side, so the side changes through here and not by a
    // plain assignment; country is left to the caller.
    side = newSide;
    const int32_t local = LocalSide();
    ownSide = side == local ? 1 : 0;
    // The computer plays the other side of a single-player game only: in an online game, and in
    // the replay of one, every order of both sides comes from the players.
    aiControlled = side != local && g_pGame && g_pGame->SinglePlayer() ? 1 : 0;
}

bool CGameEntity::IsForeign() const
{
    // Neutral entities are never foreign, which keeps them out of the fog rules.
    return side != SIDE_NEUTRAL && side != LocalSide();
}

void CGameEntity::ApplyDamage(float amount)
{
    integrity -= amount;
    if (integrity > 0.0f)
    {
        // A negative amount repairs, up to the maximum: 80 of 100 with an amount of -50 comes to
        // 130 and is cut to 100.
        integrity = std::min(integrity, maxIntegrity);
        return;
    }
    integrity = 0.0f;
    if (destroyed)
        return;
    // Set before the targets are cleared and the owner is removed, so a further call to
    // ApplyDamage or Destroy made during those steps does not remove the entity twice.
    destroyed = 1;
    ClearTargets();
    if (owner)
        owner->RemoveFromWorld(0);
}

void CGameEntity::Destroy(uint8_t keep)
{
    // Shares the flag with ApplyDamage, so whichever comes first does the removal. Integrity is
    // left as it was.
    if (destroyed)
        return;
    destroyed = 1;
    ClearTargets();
    if (owner)
        owner->RemoveFromWorld(keep);
}

void CGameEntity::ResetDiscovery()
{
    if (owner && owner->reprCtr)
    {
        // Written directly instead of through SetUnspotted, and the markers are refreshed only
        // when the looks were in fact hidden, so repeated sightings cost little.
        unspotted = 0;
        if (IsForeign() && owner->reprCtr->shownHidden)
        {
            owner->reprCtr->shownHidden = 0;
            RefreshQueueMarkers();
        }
    }
    // Each sighting restarts the full time instead of adding to what is left.
    spottedTime = kSpottedSeconds;
}

void CGameEntity::RefreshQueueMarkers() const
{
    // Only battalions have markers to refresh; other brains give null here.
    if (owner && owner->brain && owner->brain->AsBattalion())
        owner->brain->RefreshMarkers();
}

void CGameEntity::RefreshCircle()
{
    // A visual outlives no graphic world.
    if (!g_pGRWorld)
        circleVisual = nullptr;
    if (circleVisual)
        circleVisual->visible = 0;
    // The selection first: every entity asks at every frame, and few are selected.
    const CVisualizationMgr* vis = g_pVisualizationMgr;
    // All of these must hold at once; hidden looks rule the circle out, so it cannot give away a
    // fogged enemy's place.
    const bool wanted = owner && owner->selected && showCircle && circleRadius > 0.0f && vis &&
                        vis->Switch(kCircleSwitchA) && vis->Switch(kCircleSwitchB) && !vis->Switch(kFarViewSwitch) &&
                        !(owner->reprCtr && owner->reprCtr->shownHidden);
    // The circle was already made invisible above, so returning here leaves it hidden but kept for
    // the next selection.
    if (!wanted || !g_pGRWorld)
        return;
    const TVec2 at{owner->position.x, owner->position.y};
    if (!circleVisual)
    {
        // Made at the first need and reused afterwards. If the world gives none, the next refresh
        // tries again.
        circleVisual = g_pGRWorld->CreateArea(kCircleColour, circleRadius, at, nullptr);
        if (!circleVisual)
            return;
        circleVisual->SetCurrentRadius(kCircleStartWidth);
    }
    const float dx = circleVisual->position.x - at.x;
    const float dy = circleVisual->position.y - at.y;
    // Compares squares to avoid a root: a shift of 6 and 8 gives 100 and moves the circle, one of
    // 5 and 5 gives 50 and leaves it.
    if (dx * dx + dy * dy >= kCircleMoveStep * kCircleMoveStep)
        circleVisual->SetPosition2D(at);
    // The radius follows in the same steps: from 500, a change to 505 is ignored and one to 510 is
    // taken.
    if (std::fabs(circleVisual->radius - circleRadius) >= kCircleMoveStep)
        circleVisual->SetRadius(circleRadius);
    // Shown only after position and radius are brought up to date.
    circleVisual->visible = 1;
}

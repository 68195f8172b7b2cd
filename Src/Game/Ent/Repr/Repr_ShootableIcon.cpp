/*
 * Keeps a short row of icon records over an enemy battalion and turns a search for guns into
 * sprites, reload bars and positions. Init reads the settings and makes empty records; the sprites
 * and bars come later, when a record is first filled. Each frame UpdateFrame searches through
 * GunsReaching and writes `m_shownCount` and each record's `shown`, `gun` and bar value.
 * ApplyVisibility builds on those results to show, fade and place the row, so it needs UpdateFrame
 * to have run first. SetEnabled and SetSelected read the same `shown` flags and never search
 * themselves.
 */
#include "Game/Ent/Repr/Repr_ShootableIcon.h"

#include "Base/Dtb.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/Ent/Repr/Repr_Bar.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Graphics/Visual/VI_Bar2D.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>

namespace
{
// The order matches the indexes of `colours`: background, foreground, border.
const char* const kColourKeys[3] = {"COLOR_BACKGROUND", "COLOR_FOREGROUND", "COLOR_BORDER"};

// The artillery arm's index in the unit tables.
constexpr int32_t kArtilleryArm = 0;

// The first weapon of a gun battalion (an artillery arm's), or null for any other unit.
const TWeaponParams* GunWeapon(const CEnt& gun)
{
    const auto* unit = BattalionRules(gun.gameEntity.get());
    // The weapon count is tested here because the caller reads `weapons[0]` straight after.
    if (!unit || unit->armIndex != kArtilleryArm || !unit->arm || unit->arm->weaponCount <= 0)
        return nullptr;
    return unit->arm->weapons[0];
}

// Whether the row is shown at all: over an enemy battalion the local side sees.
bool RowWanted(const CEnt* owner, const CReprCtr* container)
{
    if (!owner || owner->kind != ENT_BATTALION || !owner->gameEntity || owner->removed)
        return false;
    const CGameEntity& entity = *owner->gameEntity;
    // A missing container does not hide the row; only one that reports itself hidden does.
    return entity.side != LocalSide() && entity.visible && !entity.destroyed && !(container && container->Hidden());
}
} // namespace

// Works in two passes: the grid gives the side's battalions within the longest reach in the weapon
// table, then each gun is tested against its own weapon. With reaches of 3,000 and 8,000 the grid
// is asked for 8,000, and a 3,000 gun standing 5,000 away is dropped in the second pass.
std::vector<const CEnt*> GunsReaching(const CEnt& target, int32_t side, size_t count)
{
    struct TCandidate
    {
        const CEnt* gun;
        float distanceSq;
    };
    if (!g_pGameWorld || !g_pGameWorld->logicGrid)
        return {};
    // The grid is asked for the units within the longest reach of any weapon, so the row costs
    // the units near the target, not every unit of the battle.
    float reach = 0.0f;
    for (const TWeaponParams& weapon : g_dataTables.weapons)
        reach = std::max(reach, weapon.value2);
    // With no weapon of positive reach, an empty table included, there is nothing to search for.
    if (!(reach > 0.0f))
        return {};
    std::vector<CEnt*> near;
    g_pGameWorld->logicGrid->FindUnitsInRadius(&target, reach, ENT_BATTALION, side, true, target.position.x,
                                               target.position.y, near);
    std::vector<TCandidate> found;
    for (const CEnt* gun : near)
    {
        const TWeaponParams* weapon = gun->removed ? nullptr : GunWeapon(*gun);
        if (!weapon || !AsBattalionBrain(gun->brain.get()))
            continue;
        const float dx = gun->position.x - target.position.x;
        const float dy = gun->position.y - target.position.y;
        // Squared distances avoid a square root, and height plays no part. An offset of 3,000 by
        // 4,000 gives 25,000,000, which a reach of exactly 5,000 still covers.
        const float distanceSq = dx * dx + dy * dy;
        if (distanceSq <= weapon->value2 * weapon->value2)
            found.push_back({gun, distanceSq});
    }
    // Sorting must come before the cut to `count`, or the row could keep a far gun and lose a
    // nearer one.
    std::stable_sort(found.begin(), found.end(),
                     [](const TCandidate& a, const TCandidate& b) { return a.distanceSq < b.distanceSq; });
    std::vector<const CEnt*> guns;
    for (size_t i = 0; i < found.size() && i < count; ++i)
        guns.push_back(found[i].gun);
    return guns;
}

CVI_Bar2D* CRepr_ShootableIcon::TIcon::Bar() const
{
    // The cast is unchecked: it relies on MakeIcon storing nothing but a CVI_Bar2D in `bar`. An
    // icon without a bar gives null.
    return static_cast<CVI_Bar2D*>(bar.Get());
}

CRepr_ShootableIcon::~CRepr_ShootableIcon()
{
    for (const std::unique_ptr<TIcon>& icon : m_icons)
        KillVisual(icon->bar.Get());
}

int32_t CRepr_ShootableIcon::Init(const TDtbNode* node)
{
    int32_t result = CRepr::Init(node);
    const char* block = GetDtbString(FindDtbChild(node, "TEXBLOCK", nullptr, false), nullptr);
    const char* picture = GetDtbString(FindDtbChild(node, "IMAGE", nullptr, false), nullptr);
    texBlock = block ? block : "";
    image = picture ? picture : "";
    m_capacity = slot == RSLOT_SHOOTABLEICON ? kRowCapacity : 0;
    m_shownCount = 0;
    if (const TDtbNode* bars = FindDtbChild(node, "BARDATA1", nullptr, false))
    {
        int32_t keyError = 0;
        const TDtbReadCtx ctx{__FILE__, "CRepr_ShootableIcon::Init", "BARDATA1", &keyError};
        // The colours are read in order until one does not read.
        for (int32_t i = 0; i < 3 && keyError == 0; ++i)
            if (const TDtbNode* colour = FindDtbChild(bars, kColourKeys[i], nullptr, false))
            {
                // Read into a copy, so a colour that fails keeps its default. If the foreground
                // fails, the background already read stays and the border is not tried.
                uint32_t value = colours[i];
                GetDtbColor(colour, &ctx, &value);
                if (keyError == 0)
                    colours[i] = value;
            }
        // Clearing the error here means a bad colour does not fail Init; only the size keys below
        // can.
        keyError = 0;
        if (const TDtbNode* size = FindDtbChild(bars, "SIZE_WORLD", nullptr, false))
            GetDtbFloat2(size, &ctx, sizeWorld);
        if (const TDtbNode* share = FindDtbChild(bars, "SPRITEWIDTH_PROPORTION", nullptr, false))
            spriteWidthProportion = GetDtbFloat(share, &ctx);
        if (const TDtbNode* share = FindDtbChild(bars, "HEIGHT_PROPORTION", nullptr, false))
            heightProportion = GetDtbFloat(share, &ctx);
        if (keyError)
            result = Fail("BARDATA1 holds a size that does not read");
    }
    if (!aspect)
    {
        localAspect = std::make_unique<TAspect>();
        aspect = localAspect.get();
    }
    // Without a TEXBLOCK of its own the row takes its aspect's.
    if (texBlock.empty())
        texBlock = aspect->texBlock.text;
    // UpdateFrame indexes `m_icons` up to `m_capacity`, so there must be a record for each place.
    for (int32_t i = 0; i < m_capacity; ++i)
        m_icons.push_back(std::make_unique<TIcon>());
    enabled = 1;
    visible = 0;
    return result;
}

// Sprite and bar are tested separately, and UpdateFrame calls this each frame for a filled icon.
// Whatever could not be made is tried again next frame, without making the other twice.
void CRepr_ShootableIcon::MakeIcon(TIcon& icon)
{
    CGRWorld* world = ReprWorld();
    if (!world)
        return;
    if (!icon.sprite.Visual())
        icon.sprite.Make(*aspect, texBlock.c_str(), image.c_str(), owner, false, scale, fade != 0);
    if (!icon.Bar())
    {
        CVI_Bar2D* bar = world->CreateBar2D(nullptr);
        if (!bar)
            return;
        TBarDesc desc;
        desc.value = 0.0f;
        desc.background = colours[0];
        desc.foreground = colours[1];
        desc.border = colours[2];
        // A size of 0 or less means not set, and the bar description keeps its own default.
        if (sizeWorld[0] > 0.0f)
            desc.width2D = sizeWorld[0];
        if (sizeWorld[1] > 0.0f)
            desc.height2D = sizeWorld[1];
        if (spriteWidthProportion > 0.0f)
            desc.widthShare = spriteWidthProportion;
        if (heightProportion > 0.0f)
            desc.heightShare = heightProportion;
        bar->AddBar(desc, 0);
        // The bar starts hidden; ApplyVisibility switches it on together with its sprite.
        bar->visible = 0;
        icon.bar.Set(bar);
    }
}

void CRepr_ShootableIcon::UpdateFrame()
{
    std::vector<const CEnt*> guns;
    // Only a row that can show and lies in the view is filled: the guns are looked for around
    // the rows on screen, not around every enemy the side sees.
    const float rowReach = kIconStep * ReprZoom() * static_cast<float>(m_capacity);
    // The search comes last, after the tests that can rule it out. At zoom 1 with three places
    // `rowReach` is 1,800, well beyond the outer icons 600 either side of the centre. When a test
    // fails `guns` stays empty and the loop below empties every icon.
    if (m_capacity > 0 && RowWanted(owner, container) && BaseVisible() && ReprOnScreen(GetWorldPos(), rowReach))
        guns = GunsReaching(*owner, LocalSide(), static_cast<size_t>(m_capacity));
    m_shownCount = static_cast<int32_t>(guns.size());
    for (int32_t i = 0; i < m_capacity; ++i)
    {
        TIcon& icon = *m_icons[static_cast<size_t>(i)];
        const bool filled = i < m_shownCount;
        if (!filled)
        {
            icon.shown = 0;
            icon.gun = -1;
            // An icon never made (most rows, most frames) has nothing to hide.
            if (!icon.sprite.Visual() && !icon.sprite.ClickArea() && !icon.bar.Get())
                continue;
            // Zero seconds: an icon that loses its gun goes at once, without a fade.
            SwitchVisual(icon.sprite.Visual(), false, 0.0f);
            SwitchVisual(icon.Bar(), false, 0.0f);
            icon.sprite.SetClickable(false);
            continue;
        }
        const CEnt& gun = *guns[static_cast<size_t>(i)];
        MakeIcon(icon);
        icon.shown = 1;
        // Place i holds the i-th nearest gun, so an icon may change guns between frames while its
        // sprite and bar are kept.
        icon.gun = gun.Id();
        CVI_Bar2D* bar = icon.Bar();
        if (!bar || bar->bars.empty())
            continue;
        // A gun without a reload time has nothing to count down.
        float left = 0.0f, reload = 0.0f;
        bar->bars[0].value = ReadReload(gun, left, reload) ? BarShare(left, reload) : 0.0f;
    }
}

void CRepr_ShootableIcon::SetEnabled(uint8_t on)
{
    // The base call comes first because the loop reads `enabled` back.
    CRepr::SetEnabled(on);
    for (const std::unique_ptr<TIcon>& icon : m_icons)
    {
        const bool show = enabled && icon->shown;
        if (CVisual* sprite = icon->sprite.Visual())
            sprite->visible = show ? 1 : 0;
        if (CVisual* bar = icon->Bar())
            bar->visible = show ? 1 : 0;
        icon->sprite.SetClickable(show);
    }
}

void CRepr_ShootableIcon::ShowIcons(bool show, bool fadeIt)
{
    for (const std::unique_ptr<TIcon>& icon : m_icons)
    {
        const bool on = show && icon->shown;
        // Only a filled icon gets a fade time; an empty one is switched off at once.
        const float seconds = fadeIt && icon->shown ? kFadeSeconds : 0.0f;
        SwitchVisual(icon->sprite.Visual(), on, seconds);
        SwitchVisual(icon->Bar(), on, seconds);
        icon->sprite.SetClickable(on);
    }
}

void CRepr_ShootableIcon::ApplyVisibility()
{
    const bool show = BaseVisible() && m_shownCount > 0;
    // Compared before `visible` is overwritten, so the fade time is passed only on the call where
    // the row turns on or off.
    const bool changed = (show ? 1 : 0) != visible;
    visible = show ? 1 : 0;
    ShowIcons(show, fade && changed);
    const CVI_Sprite2D* first = m_icons.empty() ? nullptr : m_icons[0]->sprite.Visual();
    // A hidden row is still laid out while its first sprite fades, so the fading icons keep
    // following the battalion.
    if (!show && !(first && first->fade.fading))
        return;
    const float zoom = ReprZoom();
    TVec3 right, up;
    ReprScreenAxes(right, up);
    const TVec3 step = Vec3Scale(right, kIconStep * zoom);
    const TVec3 barOffset = Vec3Scale(up, kBarOffset * zoom);
    // Starts half the row's length back from the centre. At zoom 1, three icons stand at -600, 0
    // and 600, two at -300 and 300, and a single one on the point itself.
    TVec3 at = Vec3Sub(GetWorldPos(), Vec3Scale(step, static_cast<float>(m_shownCount - 1) * 0.5f));
    for (int32_t i = 0; i < m_shownCount && i < m_capacity; ++i)
    {
        const TIcon& icon = *m_icons[static_cast<size_t>(i)];
        if (CVisual* sprite = icon.sprite.Visual())
            sprite->SetPosition(at);
        if (CVisual* bar = icon.Bar())
            bar->SetPosition(Vec3Add(at, barOffset));
        at = Vec3Add(at, step);
    }
}

bool CRepr_ShootableIcon::SetSelected(uint32_t value)
{
    CRepr::SetSelected(value);
    for (const std::unique_ptr<TIcon>& icon : m_icons)
        if (icon->shown)
            ApplySelectionTint(icon->sprite.Visual(), value);
    // The answer is the stored `selected` after the base call, not the `value` passed in.
    return selected != 0;
}

/*
 * Puts a marker at one fixed map point and takes it away again once game time reaches an expiry.
 * Init makes the sprite hidden and disabled, and Show records the point and expiry without making
 * anything visible itself. ApplyVisibility turns that state into a shown, fading or hidden sprite,
 * and it is also where the expiry takes effect.
 */
#include "Game/Ent/Repr/Repr_DiscoveryIcon.h"

#include "Base/Dtb.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"

#include <cmath>

namespace
{
float GameTime()
{
    // Without a world the clock stands at 0, so an icon shown then gets expiry 72,000 and does not
    // run out.
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}
} // namespace

int32_t CRepr_DiscoveryIcon::Init(const TDtbNode* node)
{
    int32_t result = CRepr::Init(node);
    if (result != 0)
        return result;
    const TDtbNode* blockKey = FindDtbChild(node, "TEXBLOCK", nullptr, false);
    const char* texBlock = GetDtbString(blockKey, nullptr);
    if (blockKey && !texBlock)
        return Fail("TEXBLOCK must be a text");
    if (!aspect)
    {
        localAspect = std::make_unique<TAspect>();
        aspect = localAspect.get();
    }
    // Matches the hidden state passed to Make, so the first showing counts as a change and may
    // fade in. A missing sprite is an error only when there is a graphic world to hold it.
    visible = 0;
    // Without a TEXBLOCK of its own the icon takes its aspect's.
    if (sprite.Make(*aspect, texBlock ? texBlock : aspect->texBlock.text, kImage, owner, false, scale, fade != 0) !=
            0 &&
        ReprWorld())
        return Fail("ICON_DISCOVERY makes no sprite (no SIZE_WORLD?)");
    enabled = 0;
    return 0;
}

void CRepr_DiscoveryIcon::Show()
{
    enabled = 1;
    // Showing again restarts the period: at game time 1,000 the expiry becomes 73,000.
    expiry = GameTime() + kShownSeconds;
    point = owner ? TVec2{owner->position.x, owner->position.y} : TVec2{};
    Place();
}

void CRepr_DiscoveryIcon::UpdateFrame()
{
    if (container && container->Hidden())
        ApplyVisibility();
}

TVec3 CRepr_DiscoveryIcon::GroundPoint() const
{
    bool onMap = false;
    return {point.x, point.y, ReprGroundHeight(point.x, point.y, onMap)};
}

void CRepr_DiscoveryIcon::Place()
{
    if (CVI_Sprite2D* visual = sprite.Visual())
        visual->SetPosition(GroundPoint());
}

void CRepr_DiscoveryIcon::ApplyVisibility()
{
    // Tested before `show` is worked out, so the call that finds the expiry reached also hides the
    // icon.
    if (enabled && GameTime() >= expiry)
        enabled = 0;
    const bool show = enabled && ReprCriteriaVisible(criteria);
    const bool changed = (show ? 1 : 0) != visible;
    visible = show ? 1 : 0;
    CVI_Sprite2D* visual = sprite.Visual();
    SwitchVisual(visual, show, fade && changed ? kFadeSeconds : 0.0f);
    // A sprite fading out is still seen, so it is kept on the ground until the fade ends.
    if (visual && (show || visual->fade.fading))
        visual->SetPosition(GroundPoint());
    sprite.SetClickable(show);
}

bool CRepr_DiscoveryIcon::SetSelected(uint32_t value)
{
    CRepr::SetSelected(value);
    ApplySelectionTint(sprite.Visual(), value);
    return selected != 0;
}

void CRepr_DiscoveryIcon::Save(CSaveStream& stream) const
{
    CRepr::Save(stream);
    stream.WriteMarker();
    stream.WriteF32(point.x);
    stream.WriteF32(point.y);
    stream.WriteF32(expiry);
    stream.WriteMarker();
}

void CRepr_DiscoveryIcon::Load(CSaveStream& stream)
{
    // The base record re-applies the visibility before the expiry is read: it must not expire
    // the icon on the expiry it had before the load.
    expiry = INFINITY;
    CRepr::Load(stream);
    stream.ReadMarker();
    const float x = stream.ReadF32();
    const float y = stream.ReadF32();
    const float until = stream.ReadF32();
    stream.ReadMarker();
    if (stream.Failed())
        return;
    // An infinite expiry passes, as it merely never arrives; the point must be finite because it
    // becomes a position.
    if (!std::isfinite(x) || !std::isfinite(y) || std::isnan(until))
    {
        stream.error = 1;
        return;
    }
    point = {x, y};
    expiry = until;
    Place();
    // The base record's pass ran against the infinite expiry, so visibility is decided again with
    // the saved one.
    ApplyVisibility();
}

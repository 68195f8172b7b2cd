#include "Game/Ent/Repr/Repr_Sprite.h"

#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Graphics/TexAnim.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"

namespace
{
const char* const kImageKeys[CRepr_Sprite::kImageCount] = {"IMAGE", "IMAGE2"};

// The text of a key of the entry, or "" when it is absent; `bad` is set when it is not a text.
std::string TextKey(const TDtbNode* node, const char* key, bool& bad)
{
    const TDtbNode* child = FindDtbChild(node, key, nullptr, false);
    if (!child)
        return {};
    const char* text = GetDtbString(child, nullptr);
    if (!text)
    {
        bad = true;
        return {};
    }
    return text;
}
} // namespace

TTexEntry* CRepr_Sprite::FindTexEntry(TTexBlock* block, const char* name)
{
    if (!block || !name || !*name)
        return nullptr;
    return block->FindFirstEntry(MakeNameKey(name));
}

int32_t CRepr_Sprite::Init(const TDtbNode* node)
{
    int32_t result = CRepr::Init(node);
    if (result != 0)
        return result;
    bool bad = false;
    texBlock = TextKey(node, "TEXBLOCK", bad);
    for (int32_t i = 0; i < kImageCount; ++i)
        imageNames[i] = TextKey(node, kImageKeys[i], bad);
    if (bad)
        return Fail("TEXBLOCK, IMAGE and IMAGE2 must be texts");
    if (!aspect)
    {
        // A sprite without an aspect draws with the aspect defaults (and so has no size).
        localAspect = std::make_unique<TAspect>();
        aspect = localAspect.get();
    }
    // Without a TEXBLOCK of its own the sprite takes its aspect's.
    if (texBlock.empty())
        texBlock = aspect->texBlock.text;
    imageSizes[0][0] = aspect->sizeWorld[0];
    imageSizes[0][1] = aspect->sizeWorld[1];
    imageHasHeight[0] = aspect->hasSizeWorld;
    imageSizes[1][0] = aspect->sizeWorldImage2[0];
    imageSizes[1][1] = aspect->sizeWorldImage2[1];
    imageHasHeight[1] = aspect->hasSizeWorldImage2;
    colourOn = aspect->alphaVarCam;
    colour[0] = aspect->nearDist;
    colour[1] = aspect->nearAlpha;
    colour[2] = aspect->farDist;
    colour[3] = aspect->farAlpha;
    secondImageColour = aspect->allowAlphaVarCamToAltImage;
    const int32_t shown = ImageForMarkerOption();
    visible = 0;
    const int made = sprite.Make(*aspect, texBlock.c_str(), imageNames[shown].c_str(), owner, false, scale, fade != 0);
    if (made != 0 && ReprWorld())
        return Fail("image \"" + imageNames[shown] + "\" of \"" + texBlock + "\" makes no sprite (no SIZE_WORLD?)");
    if (CVI_Sprite2D* visual = sprite.Visual())
        for (int32_t i = 0; i < kImageCount; ++i)
            images[i] = FindTexEntry(visual->texBlock, imageNames[i].c_str());
    SetImage(shown);
    // The icons their owner switches on wait for its word.
    if (slot == RSLOT_WARNINGICON || slot == RSLOT_SHOOTABLEICON || slot == RSLOT_FLAG_SURRENDER ||
        slot == RSLOT_ADJACENCY_ICON || slot == RSLOT_SUPPLIES_ICON || slot == RSLOT_SUPPLIES_ICON_CROSS)
        enabled = 0;
    Place();
    return 0;
}

int32_t CRepr_Sprite::ImageForMarkerOption() const
{
    return ReprUnitMarkersOn() && !imageNames[1].empty() ? 1 : 0;
}

void CRepr_Sprite::SetImage(int32_t index)
{
    index = index == 1 ? 1 : 0;
    NoteLookChange();
    useFirstImage = index == 0 ? 1 : 0;
    CVI_Sprite2D* visual = sprite.Visual();
    if (!visual)
        return;
    visual->size[0] = imageSizes[index][0];
    visual->size[1] = imageSizes[index][1];
    visual->explicitHeight = imageHasHeight[index];
    // Both images come from the sprite's block: the picture changes, the block's use stays.
    if (images[index] && visual->picture && visual->picture->frames.size() == 1)
        visual->picture->frames[0].entry = images[index];
    visual->alpha = 1.0f;
    if (colourOn && (index == 0 || secondImageColour))
        visual->SetDistanceFactor(colour[0], colour[1], colour[2], colour[3]);
    else
        visual->distance = {};
    ApplySelectionTint(visual, selected);
}

void CRepr_Sprite::Place()
{
    if (CVI_Sprite2D* visual = sprite.Visual())
        visual->SetPosition(GetWorldPos());
}

void CRepr_Sprite::ApplyVisibility()
{
    const bool show = BaseVisible();
    const bool changed = (show ? 1 : 0) != visible;
    visible = show ? 1 : 0;
    CVI_Sprite2D* visual = sprite.Visual();
    // The sprite grows with the camera's zoom by itself: only its shown byte changes here.
    SwitchVisual(visual, show, fade && changed ? kFadeSeconds : 0.0f);
    if (visual && show)
        visual->SetPosition(GetWorldPos());
    sprite.SetClickable(show);
}

bool CRepr_Sprite::SetSelected(uint32_t value)
{
    CRepr::SetSelected(value);
    ApplySelectionTint(sprite.Visual(), value);
    return selected != 0;
}

CVisual* CRepr_Sprite::MainVisual() const
{
    return sprite.Visual();
}

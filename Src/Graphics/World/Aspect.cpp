/*
 * Builds aspects out of parsed DTB trees and keeps them for lookup by name. LoadAspectFiles walks
 * the file list, LoadAspectFile parses one file into a tree, and CAspectMgr::AddFileAspects runs
 * TAspect::ReadFromDTB on its top-level blocks. Failures meet in a TAspectErrors, which points at
 * a flag local to AddFileAspects and at the manager's error text, where SetError keeps the first
 * message. Since an aspect may point into its tree, the manager stores such trees beside the
 * aspects and frees them last.
 */
#include "Graphics/World/Aspect.h"

#include "Base/Dtb.h"
#include "Graphics/Model/SkeletonCtrl.h"
#include "Graphics/Shader.h"
#include "Graphics/World/VisualizationMgr.h"

#include <cstdlib>

namespace
{
// The text of a value node, or null.
const char* ValueText(const TDtbNode* node)
{
    return node && node->kind == DTB_VALUE ? node->value : nullptr;
}

TVec3 Vec3Of(const float v[3])
{
    return TVec3{v[0], v[1], v[2]};
}

// A world size: the pair of integers `pairKey` (which sets `has`), else the width alone
// `widthKey` (which clears it and the height); untouched when neither is given.
void ReadWorldSize(CAspectKeys& keys, const char* pairKey, const char* widthKey, float size[2], uint8_t& has)
{
    // The pair wins when both keys are given. A pair of 64 and 32 gives {64, 32} with `has` 1; a
    // width of 64 alone gives {64, 0} with `has` 0.
    if (keys.Has(pairKey))
    {
        keys.Ints2AsFloats(pairKey, size);
        has = 1;
    }
    else if (keys.Has(widthKey))
    {
        keys.Float(widthKey, size[0]);
        size[1] = 0.0f;
        has = 0;
    }
}
} // namespace

int TAspect::ReadFromDTB(const TDtbNode* block, const TAspectErrors& errors)
{
    CAspectKeys keys(block, "TAspect::ReadFromDTB", errors);
    // Only a block without a usable name ends the read here. Later failures are noted and the
    // remaining keys are still gone through, so the outcome is known only from Result() at the
    // end.
    if (keys.BlockName("aspect", name) != 0)
        return 1;
    keys.NameKey("MODEL3D", model);
    keys.NameKey("MODEL3DLD", modelLowDetail);
    keys.NameKey("MODEL3D_SIMPLE", modelSimple);
    keys.Bool("ALPHASORT", alphaSort);
    if (const TDtbNode* custom = keys.Find("CUSTOM_DTB"))
    {
        // The pointer goes into the parsed tree and nothing is copied, so the tree must outlive
        // this aspect.
        if (custom->kind == DTB_BLOCK)
            customDtb = custom;
        else
            keys.Fail(custom, "CUSTOM_DTB is not a block");
    }
    // Scratch shared by the three vector keys. Each read sits behind Has, so that values left by
    // one key are not copied into the field of a missing one.
    float v[3] = {};
    if (keys.Has("POS_REL_MAX"))
    {
        keys.Floats("POS_REL_MAX", v, 3);
        posRelMax = Vec3Of(v);
        hasPosRelMax = 1;
    }
    if (const TDtbNode* criteria = keys.Find("VISCRITERIA"))
        visCriteria = ParseVisCriteria(ValueText(criteria));
    keys.Float("SCALE", scale);
    if (keys.Has("POS_REL"))
    {
        keys.Floats("POS_REL", v, 3);
        posRel = Vec3Of(v);
    }
    keys.Floats("POS_CAMORIENTED_OFFSET", camOrientedOffset, 2);
    if (keys.Has("ANG_REL"))
    {
        keys.Floats("ANG_REL", v, 3);
        angRel = Vec3Of(v);
    }
    keys.Bool("FIXED_SCALE", fixedScale);
    keys.Bool("FADE", fade);
    keys.Bool("ORIENTABLE", orientable);
    keys.NameKey("TEXBLOCK", texBlock);
    keys.Bool("USE_CLICKAREA", useClickArea);
    // USE_CLICKAREA has to be read before this test; a CA_LAYER without it is ignored.
    if (useClickArea && keys.Has("CA_LAYER"))
    {
        keys.Int("CA_LAYER", clickAreaLayer);
        hasClickAreaLayer = 1;
    }
    if (const TDtbNode* alt = keys.Find("POS_CAMORI_OFFSET_ALT"))
    {
        hasAltOffset = 1;
        // Any shape other than a list of at least two children leaves `offset` null, so the one
        // test below covers both a wrong outer list and a wrong inner pair before the children are
        // used.
        const TDtbNode* offset = alt->kind == DTB_LIST && alt->childCount >= 2 ? alt->Child(0) : nullptr;
        if (!offset || CheckDtbListSize(offset, 2, nullptr) != 0)
            keys.Fail(alt, "POS_CAMORI_OFFSET_ALT is not ( ( x y ) CRITERIA )");
        else
        {
            for (int i = 0; i < 2; ++i)
                altOffset[i] = static_cast<float>(std::strtod(offset->Child(i)->value, nullptr));
            altOffsetCriteria = ParseVisCriteria(ValueText(alt->Child(1)));
        }
    }
    ReadWorldSize(keys, "SIZE_WORLD", "SIZEX_WORLD", sizeWorld, hasSizeWorld);
    // The second image starts with the first one's size, and its own keys then override it, so
    // this copy must stay between the two reads. With SIZE_WORLD 40 20 and no second key, image 2
    // is 40 by 20; with SIZEX_WORLD_IMAGE2 30 it becomes {30, 0} and its flag is cleared.
    sizeWorldImage2[0] = sizeWorld[0];
    sizeWorldImage2[1] = sizeWorld[1];
    hasSizeWorldImage2 = hasSizeWorld;
    ReadWorldSize(keys, "SIZE_WORLD_IMAGE2", "SIZEX_WORLD_IMAGE2", sizeWorldImage2, hasSizeWorldImage2);
    if (const TDtbNode* alpha = keys.Find("ALPHAVARCAM"))
    {
        alphaVarCam = 1;
        // The nested block gets its own reader; a failure there is repeated on the outer one
        // below, so that this method's result shows it.
        CAspectKeys inner(alpha, "TAspect::ReadFromDTB", errors);
        inner.Float("NEAR_ALPHA", nearAlpha);
        inner.Float("FAR_ALPHA", farAlpha);
        inner.Float("NEAR_DIST", nearDist);
        inner.Float("FAR_DIST", farDist);
        if (alpha->kind != DTB_BLOCK)
            inner.Fail(alpha, "ALPHAVARCAM is not a block");
        if (inner.Result() != 0)
            keys.Fail(alpha, "ALPHAVARCAM is malformed");
    }
    keys.Bool("ALLOW_ALPHAVARCAM_TO_ALT_IMAGE", allowAlphaVarCamToAltImage);
    if (const TDtbNode* shaderNode = keys.Find("SHADER"))
    {
        shader = FindShaderByName(ValueText(shaderNode));
        if (shader < 0)
        {
            keys.Fail(shaderNode,
                      std::string("SHADER names no shader \"") + (shaderNode->value ? shaderNode->value : "") + "\"");
            // A failed aspect still ends up in the manager, so the negative index is replaced by
            // the field's default.
            shader = 0;
        }
    }
    if (const TDtbNode* ctrl = keys.Find("SKELETON_CTRL"))
    {
        const char* text = ValueText(ctrl);
        skeletonCtrl = text ? ParseSkeletonCtrlType(text) : -1;
        // Once the key is present, -1 is a failure, although as the field's default it means no
        // controller.
        if (skeletonCtrl < 0)
            keys.Fail(ctrl, std::string("SKELETON_CTRL names no bone controller \"") + (text ? text : "") + "\"");
    }
    if (keys.Has("SHADOW"))
    {
        uint8_t on = 0;
        keys.Bool("SHADOW", on);
        shadow = on ? ASPECT_SHADOW_ON : ASPECT_SHADOW_NONE;
    }
    keys.Float("SHADOW_SIZE", shadowSize);
    keys.Int("SHADOWTEX_SIZE", shadowTexSize);
    if (const TDtbNode* list = keys.Find("ANIMATIONS"))
    {
        // Each animation is constructed inside the vector before it is read, so one that fails
        // stays there as the last element and Release still reaches it.
        if (list->kind == DTB_VALUE)
            keys.Fail(list, "ANIMATIONS is not a list of animation blocks");
        else
            for (uint32_t i = 0; i < list->childCount; ++i)
                if (animations.emplace_back().ReadFromDTB(list->Child(i), errors) != 0)
                {
                    keys.Fail(list->Child(i), "an animation cannot be read");
                    break;
                }
    }
    if (const TDtbNode* anim = keys.Find("ANIM2D"))
        if (anim2D.emplace().ReadFromDTB(anim, errors) != 0)
            keys.Fail(anim, "ANIM2D cannot be read");
    return keys.Result();
}

void TAspect::Release()
{
    for (TAnimAspect& anim : animations)
        anim.Release();
    animations.clear();
    animations.shrink_to_fit();
    anim2D.reset();
}

const CAspectMgr* g_pAspectMgr = nullptr;

CAspectMgr::CAspectMgr() = default;

CAspectMgr::~CAspectMgr()
{
    Release();
}

void CAspectMgr::SetError(const std::string& text)
{
    // The first message is kept because later ones are often only consequences of it, such as an
    // aspect failing after one of its keys.
    if (m_error.empty())
        m_error = text;
}

int CAspectMgr::AddFileAspects(std::unique_ptr<CDtbReader> tree)
{
    // The tree is owned by this call from here on and is destroyed on return unless it is moved
    // into m_trees.
    const TDtbNode* root = tree ? tree->Root() : nullptr;
    if (!root || root->kind != DTB_BLOCK)
    {
        SetError(std::string(root && root->file ? root->file : "<memory>") + ": an aspect file is a block of aspects");
        return 1;
    }
    int32_t flag = 0;
    // Both pointers refer to this call's flag and the manager's text, so `errors` must not be kept
    // after the call.
    const TAspectErrors errors{&flag, &m_error};
    bool keep = false;
    for (uint32_t i = 0; i < root->childCount && flag == 0; ++i)
    {
        auto aspect = std::make_unique<TAspect>();
        const int result = aspect->ReadFromDTB(root->Child(i), errors);
        // The lookup must come before the push, or the aspect would find itself. Blocks without a
        // name skip it. Leaving here also comes before `keep` is updated, so a dropped duplicate
        // cannot hold the tree.
        if (!aspect->name.IsEmpty() && Find(aspect->name))
        {
            errors.Fail(root->Child(i), "LoadAspectFile",
                        std::string("the aspect ") + aspect->name.text + " is already defined");
            break;
        }
        keep = keep || aspect->customDtb;
        m_aspects.push_back(std::move(aspect));
        if (result != 0)
            flag = 1;
    }
    // This runs after a failure too, because aspects already added may point into the tree.
    if (keep)
        m_trees.push_back(std::move(tree));
    return flag != 0 ? 1 : 0;
}

const TAspect* CAspectMgr::Find(const TNameKey& name) const
{
    // A linear search in reading order.
    for (const std::unique_ptr<TAspect>& aspect : m_aspects)
        if (aspect->name == name)
            return aspect.get();
    return nullptr;
}

const TAspect* CAspectMgr::Find(const char* name) const
{
    return Find(MakeNameKey(name));
}

void CAspectMgr::Release()
{
    // Aspects go before the trees that their customDtb points into. The recorded error text stays.
    for (std::unique_ptr<TAspect>& aspect : m_aspects)
        aspect->Release();
    m_aspects.clear();
    m_trees.clear();
}

int LoadAspectFile(CAspectMgr& manager, const char* fileName)
{
    auto tree = std::make_unique<CDtbReader>();
    if (OpenDtbFileInDir(kAspectFolder, *tree, fileName ? fileName : "", false) != 0)
    {
        // No syntax error after a failed open is reported as a missing or empty file.
        const std::string& syntax = tree->SyntaxError();
        manager.SetError(
            syntax.empty() ? std::string(kAspectFolder) + (fileName ? fileName : "") + " is missing or empty" : syntax);
        return 1;
    }
    return manager.AddFileAspects(std::move(tree));
}

int LoadAspectFiles(CAspectMgr& manager)
{
    // Aspects from files read before the failing one remain in the manager.
    for (const char* file : kAspectFiles)
        if (LoadAspectFile(manager, file) != 0)
            return 1;
    return 0;
}

// The graphic world's factories of the object kinds (3D models, sprites, bars) and the lookups
// of the per-pass blocks keyed on a texture block or a model: each factory constructs the kind,
// gives it its type code, sets it up, links it into its pass and places it.
#include "Graphics/Visual/VI_Bar2D.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWDB_3DModel.h"
#include "Graphics/World/GRWDB_Sprites.h"
#include "Graphics/World/GRWorld.h"

namespace
{
// What the visual base takes from an aspect.
TVisualDesc DescOf(const TAspect& aspect)
{
    TVisualDesc desc;
    desc.alphaBlended = aspect.alphaSort;
    desc.radius = aspect.visualRadius;
    desc.gridMode = aspect.gridMode;
    desc.pass = aspect.pass >= 0 && aspect.pass < kPassCount ? aspect.pass : PASS_MAIN_SOLID;
    return desc;
}

bool ValidPass(int32_t pass)
{
    return pass >= 0 && pass < kPassCount;
}

// The pass's first block of a type whose key member holds `key`; made, keyed and appended when
// there is none.
template <typename TBlock, typename TKey>
CGRWDrawBlock* KeyedBlock(TGRWPass& owner, int32_t pass, int32_t type, TKey* TBlock::*keyMember, TKey* key)
{
    for (const std::unique_ptr<CGRWDrawBlock>& b : owner.blocks)
        if (b->type == type && static_cast<const TBlock&>(*b).*keyMember == key)
            return b.get();
    std::unique_ptr<CGRWDrawBlock> made = CreateDrawBlock(type);
    made->pass = pass;
    static_cast<TBlock&>(*made).Bind(key);
    owner.blocks.push_back(std::move(made));
    return owner.blocks.back().get();
}
} // namespace

CVI_Obj3D* CGRWorld::CreateObj3D(const char* modelName)
{
    auto* visual = new CVI_Obj3D();
    visual->typeCode = VT_OBJ3D;
    visual->Init(TVisualDesc{});
    visual->LoadModel(modelName, nullptr, nullptr);
    visual->flagC = 0;
    visual->AttachDrawBlock();
    LinkVisual(visual);
    visual->SetPosition(TVec3{});
    return visual;
}

CVI_Obj3D* CGRWorld::CreateObj3DEx(const TAspect& aspect, const char* modelName, const char* lowDetailName, int* result)
{
    auto* visual = new CVI_Obj3D();
    visual->typeCode = VT_OBJ3D;
    visual->Init(DescOf(aspect));
    const int outcome = visual->InitFromDesc(modelName, lowDetailName, aspect);
    if (result)
        *result = outcome;
    LinkVisual(visual);
    visual->SetPosition(TVec3{});
    return visual;
}

CVI_Sprite2D* CGRWorld::CreateSprite2D(const TAspect& aspect, const char* texBlock, const char* image, int* result)
{
    auto* visual = new CVI_Sprite2D();
    visual->typeCode = VT_SPRITE2D;
    visual->CVisual::Init(DescOf(aspect));
    const int outcome = visual->Init(aspect, texBlock, image);
    if (result)
        *result = outcome;
    LinkVisual(visual);
    visual->SetPosition(TVec3{});
    return visual;
}

CVI_Bar2D* CGRWorld::CreateBar2D(int* result)
{
    auto* visual = new CVI_Bar2D();
    visual->typeCode = VT_BAR2D;
    TVisualDesc desc;
    desc.pass = PASS_BARS;
    visual->Init(desc);
    visual->bars.reserve(kMaxBars);
    if (result)
        *result = 0;
    LinkVisual(visual);
    visual->SetPosition(TVec3{});
    return visual;
}

CGRWDrawBlock* CGRWorld::GetSpritesDrawBlock(int32_t pass, TTexBlock* block)
{
    return ValidPass(pass) ? KeyedBlock(Pass(pass), pass, GRWDB_SPRITES, &CGRWDB_Sprites::texBlock, block) : nullptr;
}

CGRWDrawBlock* CGRWorld::GetModelDrawBlock(int32_t pass, TModel3D* model)
{
    return ValidPass(pass) ? KeyedBlock(Pass(pass), pass, GRWDB_3DMODEL, &CGRWDB_3DModel::model, model) : nullptr;
}

/*
 * Runs one model visual from loading to drawing. Update picks the model by camera distance, poses
 * its bones and readies the shadow; PrepareRender then queues the visual, and Render and
 * RenderShadow draw from the state left behind. `culled`, `currentModel`, `drawBlock` and
 * `shadowReady` carry those choices along, so a frame's Update belongs before its queueing and
 * drawing. Scale is held twice, as the full `scale` here and as the factor over `baseScale` in the
 * instance, and the two must change together.
 */
#include "Graphics/Visual/VI_Obj3D.h"

#include "Base/FrameClock.h"
#include "Base/RecordStream.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/ModelDraw.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWDB_3DModel.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldVertexBuffer.h"

#include <algorithm>
#include <cmath>

namespace
{
// Left squared to spare a root; callers square their limits instead, so 7250 is compared as
// 52,562,500.
float SquaredDistance(const TVec3& a, const TVec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

CModelMgr* ModelManager()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->Models() : nullptr;
}

// Null without a manager or shader table; the drawing code checks for that before using the
// result.
CShader* ShaderOfIndex(int32_t index)
{
    TShaderTable* shaders = g_pGraphicsMgr ? g_pGraphicsMgr->Shaders() : nullptr;
    return shaders ? shaders->Shader(index) : nullptr;
}

bool Finite(const TVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Separate statements fix the order x, y, z; as arguments of one function call the reads could run
// in any order.
TVec3 ReadVec3(IRecordStream& stream)
{
    TVec3 v;
    v.x = stream.ReadF32();
    v.y = stream.ReadF32();
    v.z = stream.ReadF32();
    return v;
}

void WriteVec3(IRecordStream& stream, const TVec3& v)
{
    stream.WriteF32(v.x);
    stream.WriteF32(v.y);
    stream.WriteF32(v.z);
}
} // namespace

CVI_Obj3D::CVI_Obj3D()
{
    host.visual = this;
    host.instance = nullptr;
}

CVI_Obj3D::~CVI_Obj3D()
{
    Clear();
}

int CVI_Obj3D::InitFromDesc(const char* modelName, const char* lowDetailName, const TAspect& aspect)
{
    // Set before LoadModel, which may still replace it when the main model has long vertices.
    shaderIndex = aspect.shader > 0 ? aspect.shader : SHADER_3DMODEL;
    alphaBlended = aspect.alphaSort;
    shadowMode = aspect.shadow;
    flagC = 0;
    const int result = LoadModel(modelName ? modelName : aspect.model.text,
                                 lowDetailName ? lowDetailName : aspect.modelLowDetail.text, aspect.modelSimple.text);
    // Carries the caller's own factor over to the new aspect, so it is taken before baseScale
    // changes: scale 3 on base 2 is 1.5, and a new base of 4 then gives scale 6.
    const float factor = baseScale > 0.0f ? scale / baseScale : 1.0f;
    baseScale = aspect.scale;
    SetScale(factor);
    if (result == 0 && instance)
    {
        instance->shadowSize = aspect.shadowSize;
        // Codes outside the table take its nearest end: -1 gives 32, 7 gives 512.
        instance->shadowTexSize = kShadowTexSizes[std::clamp(aspect.shadowTexSize, 0, 4)];
        if (!aspect.animations.empty())
        {
            animCtrl = std::make_unique<TAnimCtrl>();
            animCtrl->Setup(&host, mainModel, aspect.animations);
        }
    }
    // Runs after a failed load too; with no current model BlockOf falls back to the default block.
    AttachDrawBlock();
    return result;
}

int CVI_Obj3D::LoadModel(const char* mainName, const char* lowDetailName, const char* simpleName)
{
    CModelMgr* models = ModelManager();
    if (!models)
        return 1;
    // Comes after the manager check, so a call that returns 1 leaves the earlier models and
    // instance in place.
    ReleaseModel();
    modelsShared = 1;
    instance = std::make_unique<TModelInstance>();
    mainModel = models->FindOrLoad(MakeNameKey(mainName ? mainName : ""));
    instance->main.Init(mainModel);
    // No default stands in here: without a low-detail name the pointer stays null and Update keeps
    // the main model at every distance.
    if (lowDetailName && lowDetailName[0] != '\0')
    {
        lowDetailModel = models->FindOrLoad(MakeNameKey(lowDetailName));
        instance->lowDetail.Init(lowDetailModel);
    }
    const bool simpleGiven = simpleName && simpleName[0] != '\0';
    simpleModel = models->FindOrLoad(MakeNameKey(simpleGiven ? simpleName : kDefaultSimpleModel));
    instance->simple.Init(simpleModel);
    currentModel = mainModel;
    instance->current = &instance->main;
    if (mainModel && mainModel->hasLongVertices)
        shaderIndex = SHADER_3DMODEL_BUMP;
    host.model = mainModel;
    host.instance = instance.get();
    return 0;
}

void CVI_Obj3D::ReleaseModel()
{
    CModelMgr* models = ModelManager();
    // The controller points into the main model: it goes first.
    animCtrl.reset();
    // Each filled slot is given back once, matching its own FindOrLoad, even if two slots hold the
    // same model.
    for (TModel3D** model : {&mainModel, &lowDetailModel, &simpleModel})
    {
        if (*model && modelsShared && models)
            models->Release(*model);
        *model = nullptr;
    }
    currentModel = nullptr;
    instance.reset();
    host.model = nullptr;
    host.instance = nullptr;
    // The shadow was made from the instance just freed, so RenderShadow must find nothing until
    // MakeShadow succeeds again.
    shadow.Forget();
    shadowReady = 0;
}

void CVI_Obj3D::Clear()
{
    ReleaseModel();
    variantName.clear();
}

void CVI_Obj3D::SetTextureVariant(const char* name)
{
    if (!name || !currentModel || !instance || variantName == name)
        return;
    const int slot = currentModel->AddTextureVariant(name);
    // The instance has one slot number whichever model is drawn, so a low-detail model that
    // answers with another slot leaves the earlier variant bound.
    if (slot < 0 || (lowDetailModel && lowDetailModel->AddTextureVariant(name) != slot))
        return;
    instance->variantSlot = slot;
    variantName = name;
}

void CVI_Obj3D::UpdateSkinning()
{
    if (!animCtrl || !instance)
        return;
    const uint32_t frame = g_frameClock.frameNumber;
    // A second call in the same frame would advance the animation twice. The initial UINT32_MAX
    // keeps an early frame number from looking already done.
    if (lastAnimatedFrame == frame)
        return;
    lastAnimatedFrame = frame;
    // With `animate` off the controller stands still, but the pose below is still applied, so a
    // model just switched to by distance gets its bones as well.
    if (animate)
        animCtrl->Update();
    TPoseRequest request;
    animCtrl->FillPoseRequest(request);
    UpdateInstance(*instance->current, request, instance->scale, frame, &host);
}

bool CVI_Obj3D::DrawsOneByOne() const
{
    return !currentModel || !DrawsInBatches(*currentModel);
}

CGRWDrawBlock* CVI_Obj3D::BlockOf(TModel3D* model) const
{
    if (!g_pGRWorld)
        return nullptr;
    if (model && DrawsInBatches(*model))
        return g_pGRWorld->GetModelDrawBlock(pass, model);
    return g_pGRWorld->GetDrawBlock(GRWDB_DEFAULT, pass);
}

CGRWDrawBlock* CVI_Obj3D::AttachDrawBlock()
{
    // The result is dropped: this only asks for the low-detail block ahead of Update's first
    // switch to that model.
    if (lowDetailModel)
        BlockOf(lowDetailModel);
    drawBlock = BlockOf(currentModel);
    return drawBlock;
}

void CVI_Obj3D::Update()
{
    culled = 0;
    if (!g_pGRWorld)
        return;
    const float d2 = SquaredDistance(g_pGRWorld->Camera().Position(), position);
    // A culled visual stops here with no pose, model choice or shadow this frame. Exactly 7250
    // away still counts as near.
    if (flagC && d2 > kCullDistance * kCullDistance)
    {
        culled = 1;
        return;
    }
    if (!instance)
        return;
    // With the default limit, a camera 6000 away (36,000,000 against 25,000,000) gets the
    // low-detail model. Model, instance state, host and block switch together, and before
    // skinning, which poses just the state that `current` points to.
    const bool useLowDetail = lowDetailModel && d2 > lowDetailDistanceSq;
    currentModel = useLowDetail ? lowDetailModel : mainModel;
    instance->current = useLowDetail ? &instance->lowDetail : &instance->main;
    host.model = currentModel;
    drawBlock = BlockOf(currentModel);
    if (animCtrl)
        UpdateSkinning();
    // Shadows are made only while the world's light casts them.
    if (g_pGRWorld->Setup().profile.shadows && shadowMode == ASPECT_SHADOW_ON && g_pGRWorld->shadowStrength > 0.0f &&
        d2 <= kShadowDistance * kShadowDistance)
    {
        // This may leave shadowReady at 0; the visual is queued all the same and RenderShadow then
        // draws nothing.
        MakeShadow();
        g_pGRWorld->QueueShadow(this);
    }
}

void CVI_Obj3D::MakeShadow()
{
    const TShadowSource source{instance.get(), &drawMatrix, scale, g_pGRWorld->lightDirection};
    if (!shadow.Shows(source))
    {
        // Cleared ahead of the returns below, so a failed attempt cannot leave an outdated shadow
        // on the ground.
        shadowReady = 0;
        shadow.Forget();
        CShader* shader = ShaderOfIndex(SHADER_3DMODEL);
        CRenderTargetPool* pool = g_pGraphicsMgr ? g_pGraphicsMgr->RenderTargets() : nullptr;
        if (!shader || !pool || !g_pGraphicsMgr->Device().Render())
            return;
        // A light that runs almost level with the ground casts no patch: nothing is drawn for it.
        TVec3 corners[4];
        if (!ShadowPatchCorners(MakeShadowView(position, source.light, instance->shadowSize), position.z, corners))
            return;
        // The corners are kept with the position they were made at, which lets CornersAt place the
        // patch after a move without drawing the texture again.
        shadow.Keep(source,
                    RenderModelShadow(g_pGraphicsMgr->Device(), *pool, *instance, drawMatrix, source.light, *shader,
                                      static_cast<int32_t>(g_frameClock.frameNumber)),
                    position, corners);
        if (!shadow.Target())
            return;
    }
    shadow.Stamp(static_cast<int32_t>(g_frameClock.frameNumber));
    shadow.CornersAt(position, shadowCorners);
    shadowReady = 1;
}

void CVI_Obj3D::PrepareRender()
{
    CVisual::PrepareRender();
    if (!visible || culled || !currentModel || !g_pGRWorld)
        return;
    QueueNormalLines();
    // A fading model, or one made partly transparent (a settlement with units in it), is drawn
    // in depth order with the blended visuals.
    const bool seeThrough = (fade.fading && fade.value < 0.9f) || alpha < 1.0f;
    // A fade at 0.95 still goes to the model's block; a fade at 0.5, or an alpha of 0.8, goes to
    // the sorted list.
    if (!alphaBlended && !seeThrough)
    {
        // The block is still null if it was last looked up before the graphic world existed, so it
        // is asked for again.
        if (CGRWDrawBlock* block = drawBlock ? drawBlock : AttachDrawBlock())
            g_pGRWorld->QueueOnce(block, this, 0);
        return;
    }
    // Depth is the camera-space z of the visual's position alone, so the whole model sorts as one
    // point.
    const float depth = Vec3TransformCoord(position, g_pGRWorld->Camera().View()).z;
    g_pGRWorld->AddSortRecord(this, g_pGRWorld->GetDrawBlock(GRWDB_DEFAULT, pass), depth, 0);
}

void CVI_Obj3D::QueueNormalLines() const
{
    if (!g_pDebugDrawMgr || !instance)
        return;
    CDebugDrawMgr& debug = *g_pDebugDrawMgr;
    ForEachNormalLine(*instance, drawMatrix, debug.Option(DBGOPT_SKINNED_NORMALS) != 0, kNormalLineLength,
                      [&debug](const TVec3& from, const TVec3& to)
                      { debug.AddDebugLine3D(from, to, kNormalLineColour); });
}

void CVI_Obj3D::Render(uint32_t)
{
    CShader* shader = ShaderOfIndex(shaderIndex);
    if (culled || !instance || !currentModel || !shader || !g_pGRWorld)
        return;
    CGRWorldDevice& device = g_pGRWorld->Device();
    // Wider than PrepareRender's test: any running fade counts here, even at 0.95.
    const bool depthOff = alphaBlended || fade.fading || alpha < 1.0f;
    device.SetLighting(true);
    TShaderGlobals& globals = g_shaderGlobals;
    std::copy(g_pGRWorld->lightColour, g_pGRWorld->lightColour + 4, globals.lightColour);
    std::copy(g_pGRWorld->ambientColour, g_pGRWorld->ambientColour + 4, globals.ambientColour);
    const TVec3& light = g_pGRWorld->lightDirection;
    globals.lightDirection[0] = light.x;
    globals.lightDirection[1] = light.y;
    globals.lightDirection[2] = light.z;
    // The three factors multiply: opacity 0.8, alpha 0.5 and a fade at 0.5 give 0.2.
    globals.alpha = opacity * alpha * (fade.fading ? fade.value : 1.0f);
    int technique = TECH_DEFAULT;
    if (tintOn)
    {
        std::copy(tint, tint + 4, globals.highlightColour);
        technique = TECH_HIGHLIGHT;
    }
    CDevice3D& device3D = g_pGraphicsMgr->Device();
    // A model that is see-through by alpha alone gets no depth pass, nor does an alpha-blended
    // one.
    if (fade.fading && !alphaBlended)
    {
        // A fading model first lays down the depth of its nearest surface alone, so that only
        // that surface blends with what lies behind it: its own hidden parts (the far wing, the
        // underside, the engines behind a wing) never show through.
        device.SetColourWrite(false);
        DrawModelInstance(device3D, *instance, drawMatrix, *shader, globals.alpha, technique);
        device.SetColourWrite(true);
    }
    // Depth writes go off after the depth pass, which needs them on.
    if (depthOff)
        device.SetDepthWrite(false);
    DrawModelInstance(device3D, *instance, drawMatrix, *shader, globals.alpha, technique);
    device3D.SetSamplerFiltering(1, true);
    device.SetLighting(false);
    if (depthOff)
        device.SetDepthWrite(true);
}

void CVI_Obj3D::RenderShadow(uint32_t)
{
    CShader* shader = ShaderOfIndex(SHADER_3DMODEL);
    if (!g_pGRWorld || g_pGRWorld->shadowStrength <= 0.0f || !shadowReady || !shadow.Target() || !shader)
        return;
    CDevice3D& device = g_pGraphicsMgr->Device();
    // The corners are compared exactly, so a shadow that stays put reuses its buffers and the
    // smallest move refills them.
    if (!shadowPatch ||
        !std::equal(shadowCorners, shadowCorners + 4, shadowPatchCorners,
                    [](const TVec3& a, const TVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }))
    {
        static const uint16_t kPatchIndices[6] = {0, 1, 2, 0, 2, 3};
        TShadowPatchVertex vertices[4];
        ShadowPatchVertices(shadowCorners, vertices);
        FillKeptMesh(device, shadowPatch, vertices, 4, sizeof(TShadowPatchVertex), kShadowPatchFormat, kPatchIndices,
                     6);
        std::copy(shadowCorners, shadowCorners + 4, shadowPatchCorners);
    }
    if (const auto* patch = static_cast<const CKeptMeshBuffers*>(shadowPatch.get()))
        DrawModelShadowPatch(device, *shader, shadow.Target()->texture, patch->vb, patch->ib,
                             g_pGRWorld->shadowStrength * (fade.fading ? fade.value : 1.0f));
}

void CVI_Obj3D::SetScale(float factor)
{
    // Written as a negated test so that NaN is refused along with zero and negative factors.
    if (!(factor > 0.0f))
        return;
    // Works from baseScale, not the present scale, so repeated calls do not add up: base 2 with
    // factor 1.5 gives 3 however often it is set.
    scale = baseScale * factor;
    if (instance)
        instance->scale = factor;
    UpdateBounds();
}

void CVI_Obj3D::GetBounds(float out[6]) const
{
    // The box is scaled but not turned with the visual. The last three values are extents, not a
    // far corner: min.x -2 and extent 4 at scale 1.5 and x 10 give 7 and 6.
    const TModelBox box = currentModel ? currentModel->box : TModelBox{};
    out[0] = position.x + box.min.x * scale;
    out[1] = position.y + box.min.y * scale;
    out[2] = position.z + box.min.z * scale;
    out[3] = box.extent.x * scale;
    out[4] = box.extent.y * scale;
    out[5] = box.extent.z * scale;
}

void CVI_Obj3D::UpdateBounds()
{
    drawMatrix = world;
    // The first twelve values are the three axis rows; scaling the fourth row too would shift the
    // model away from its position.
    for (int i = 0; i < 12; ++i)
        drawMatrix.m[i] *= scale;
    host.position = position;
    host.heading = angles.z;
    boundsMade = 1;
}

void CVI_Obj3D::SetPosition(const TVec3& newPosition)
{
    // Before the first UpdateBounds the draw matrix has no turned and scaled rows to keep, so the
    // base's move is used.
    if (!boundsMade)
    {
        CVisual::SetPosition(newPosition);
        return;
    }
    position = newPosition;
    world.At(3, 0) = drawMatrix.At(3, 0) = position.x;
    world.At(3, 1) = drawMatrix.At(3, 1) = position.y;
    world.At(3, 2) = drawMatrix.At(3, 2) = position.z;
    UpdateGridCells();
    host.position = position;
}

void CVI_Obj3D::Save(IRecordStream& stream)
{
    stream.WriteMarker();
    stream.WriteU8(animCtrl ? 1 : 0);
    if (animCtrl)
    {
        const TAnimSlot* slot = animCtrl->CurrentSlot();
        // With no current slot an empty name is written, since Load expects both name and time
        // once the flag is 1.
        stream.WriteString(slot ? slot->name.text : "");
        stream.WriteF32(static_cast<float>(animCtrl->current.elapsedMs) * 0.001f);
    }
    stream.WriteU8(visible);
    WriteVec3(stream, position);
    WriteVec3(stream, angles);
    stream.WriteF32(scale);
    stream.WriteMarker();
}

void CVI_Obj3D::Load(IRecordStream& stream)
{
    // Assumed failed until the whole record has passed its checks, so each early return below
    // leaves the flag set.
    loadFailed = 1;
    stream.ReadMarker();
    const uint8_t animationWritten = stream.ReadU8();
    if (animationWritten > 1)
    {
        stream.MarkFailed();
        return;
    }
    // The animation part is read exactly when it was written, whatever this visual holds now; a
    // controller that knows the animation plays it again from where it was.
    std::string animation;
    float playedSeconds = 0.0f;
    if (animationWritten)
    {
        if (!stream.ReadString(animation, kMaxAnimationName))
            return;
        playedSeconds = stream.ReadF32();
    }
    // Everything is read into locals first; a short or damaged record therefore changes nothing
    // else in the visual.
    const uint8_t shown = stream.ReadU8();
    const TVec3 at = ReadVec3(stream);
    const TVec3 turn = ReadVec3(stream);
    const float savedScale = stream.ReadF32();
    stream.ReadMarker();
    if (stream.Failed())
        return;
    if (!Finite(at) || !Finite(turn) || !(savedScale > 0.0f) || !std::isfinite(savedScale))
    {
        stream.MarkFailed();
        return;
    }
    loadFailed = 0;
    // A time out of range, or NaN, skips just the animation; the rest of the record is still
    // applied.
    if (animCtrl && !animation.empty() && playedSeconds >= 0.0f && playedSeconds < kLongestPlayedSeconds)
    {
        animCtrl->Play(animation, 0.0f);
        // The time is set after Play and only on a current slot; 1.5 seconds become 1500 ms.
        if (animCtrl->CurrentSlot())
            animCtrl->current.elapsedMs = static_cast<uint32_t>(std::lround(playedSeconds * 1000.0f));
    }
    visible = shown ? 1 : 0;
    scale = savedScale;
    // The instance takes the factor, not the full scale: a saved 6 on base 4 gives 1.5.
    if (instance && baseScale > 0.0f)
        instance->scale = savedScale / baseScale;
    // Comes after the scale, so whatever is worked out from the new place uses the loaded value.
    SetPosDir(at, turn);
}

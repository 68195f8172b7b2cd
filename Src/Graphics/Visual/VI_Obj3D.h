// The 3D-model visual (`CVI_Obj3D`): a shared model (with an optional low-detail and a simple
// one) found or loaded through the graphics manager's model manager, and the instance it owns
// (bone matrices, shown meshes, colour variant, scale, shadow size). Each frame it is culled far
// away (flag c), picks its level of detail, skins once, queues its ground shadow (its texture
// drawn again only when the model, its pose or the light changed), and hands
// itself to its model's batch block, to the pass's default block (models that draw one by one)
// or to the world's depth-sorted list (alpha-blended or fading). Its saved record always reads
// back in step with what was written. Main thread only.
#pragma once

#include "Graphics/Model/ModelInstance.h"
#include "Graphics/Visual/ShadowRecord.h"
#include "Graphics/Visual/Visual.h"

#include <cstdint>
#include <memory>
#include <string>

struct TAspect;
struct TModel3D;

// Shadow texture sizes by the aspect's size code.
inline constexpr int32_t kShadowTexSizes[5] = {32, 64, 128, 256, 512};

class CGRWBuffer;

class CVI_Obj3D final : public CVisual
{
public:
    static constexpr float kCullDistance = 7250.0f;
    static constexpr float kLowDetailDistance = 5000.0f;
    static constexpr float kShadowDistance = 30000.0f;
    static constexpr const char* kDefaultSimpleModel = "070_SIMPLE";
    // The longest animation name a record may carry (a name key's text).
    static constexpr uint32_t kMaxAnimationName = 31;
    // A saved time played beyond this (seconds) is damage: the animation starts again instead.
    static constexpr float kLongestPlayedSeconds = 3600.0f;
    // The developer normal lines: model units long, in yellow.
    static constexpr float kNormalLineLength = 0.5f;
    static constexpr uint32_t kNormalLineColour = 0xFFFFFF00u;

    CVI_Obj3D();
    // Lets go of its models and instance.
    ~CVI_Obj3D() override;

    // Sets up from an aspect (and model names that replace the aspect's): shader, sort and
    // shadow switches, models, scale, shadow sizes, animation controller, draw blocks. 0, or 1
    // when no model manager is there to load from.
    int InitFromDesc(const char* modelName, const char* lowDetailName, const TAspect& aspect);
    // Finds or loads the models (an empty simple name takes "070_SIMPLE") and makes the
    // instance's state for each; 0, or 1 without a model manager.
    int LoadModel(const char* mainName, const char* lowDetailName, const char* simpleName);
    // Releases each model to the manager and frees the instance.
    void ReleaseModel();
    // The same, for the destructor and the model viewer.
    void Clear();
    // Binds a colour variant of the model's folder by file name; kept when the low-detail model
    // gives the same slot.
    void SetTextureVariant(const char* name);
    // Advances the animation and rebuilds the bones, at most once per frame.
    void UpdateSkinning();

    // Culling, level of detail, skinning and the shadow, by the distance to the camera.
    void Update() override;
    // Queues the visual in its model's block, the default block or the sorted list.
    void PrepareRender() override;
    // Lays the shadow texture on the ground when the world's shadows are on; a fading model's
    // shadow fades with it.
    void RenderShadow(uint32_t param) override;
    // Draws the instance one by one (depth writes off while alpha-blended or fading). A fading
    // model lays down its depth first, so that only its nearest surface blends with the world.
    void Render(uint32_t param) override;
    // Only a positive factor changes the scale (and the instance's).
    void SetScale(float factor) override;
    // The current model's box, scaled and moved to the position.
    void GetBounds(float out[6]) const override;
    // The current model's block: its batch block, or the default block for one-by-one models.
    CGRWDrawBlock* AttachDrawBlock() override;
    // Draw matrix = world matrix with its three axis rows times the scale.
    void UpdateBounds() override;
    // A move: the draw matrix's place row and the host's place follow; its turned and scaled rows
    // stand as the last UpdateBounds made them.
    void SetPosition(const TVec3& position) override;
    // The record: marker, animation flag (name and time), visible, position, angles, scale, marker.
    void Save(IRecordStream& stream) override;
    // Reads the record; the animation part is read exactly when the record says it was written.
    void Load(IRecordStream& stream) override;

    TModel3D* CurrentModel() const { return currentModel; }
    // Whether the current model draws one by one (skinned or long-vertex meshes: no batches).
    bool DrawsOneByOne() const;

    int32_t shaderIndex = 8; // SHADER_3DMODEL
    int32_t shadowMode = 0;
    TModel3D* mainModel = nullptr;
    TModel3D* lowDetailModel = nullptr;
    TModel3D* simpleModel = nullptr;
    TModel3D* currentModel = nullptr;
    uint8_t modelsShared = 0;
    std::unique_ptr<TModelInstance> instance;
    TModelHost host;
    TMatrix4 drawMatrix = kIdentityMatrix;
    // Whether UpdateBounds made the draw matrix (its axis rows follow every turn and scale).
    uint8_t boundsMade = 0;
    uint8_t culled = 0;
    // The squared camera distance beyond which the low-detail model draws (a settlement's houses
    // set their own).
    float lowDetailDistanceSq = kLowDetailDistance * kLowDetailDistance;
    uint8_t animate = 1;
    uint32_t lastAnimatedFrame = UINT32_MAX;
    std::string variantName;
    CShadowRecord shadow;   // the shadow texture, kept while it still shows the model
    TVec3 shadowCorners[4]; // this frame's ground corners of the shadow
    // The shadow patch's own vertex and index buffers, refilled only when its corners moved.
    std::unique_ptr<CGRWBuffer> shadowPatch;
    TVec3 shadowPatchCorners[4]; // the corners the kept patch holds
    uint8_t shadowReady = 0;
    uint8_t loadFailed = 0; // the last record read was damaged or short

private:
    // The block a model draws through in the visual's pass.
    CGRWDrawBlock* BlockOf(TModel3D* model) const;
    // Brings the shadow texture up to date (drawn again only when the kept one no longer shows
    // the model) and places its ground corners at the position (needs a device).
    void MakeShadow();
    // The normal lines the trace options ask for (skinned normals) or ALT+CTRL+N built (static
    // meshes), queued for this frame's 3D traces pass.
    void QueueNormalLines() const;
};

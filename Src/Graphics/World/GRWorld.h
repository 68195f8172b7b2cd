// The graphic world (`CGRWorld`) of one running battle: the one owner of every 3D visual,
// through the member lists of its ten passes, of the map layers (add-ons), of the per-pass draw
// blocks, of the visibility grid, of the rivers read from the map's rivers file (drawn in the
// rivers pass, their name labels following the camera) and of the effects the animations start
// (it starts them through g_startFX while it lives). Once a frame the effects update and the
// timed visuals expire, the update sweeps the dead visuals of the dirty passes and lets the grid
// list what is in view, and the render draws the ten passes in index order (the sorted ones far
// to near). Visuals are made only by its factories and deleted only by its sweep or its
// destructor. One exists while a battle runs (g_pGRWorld); it draws through a CGRWorldDevice and
// sees through the graphics camera. With TEST_MODEL on it gives the model test viewer page a
// stage while it lives. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Model/FX.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/GRWDrawBlock.h"
#include "Graphics/World/GRWorldAddOn.h"
#include "Graphics/World/GRWorldDevice.h"
#include "Graphics/World/River.h"
#include "Graphics/World/RiverLabels.h"
#include "Graphics/World/VisGrid.h"

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CCamera;
class CGRWTestModelStage;
class CLoadingScreen;
class CParticleMgr;
class CParticleRenderer;
class CSetup;
class CVI_Area;
class CVI_Bar2D;
class CVI_DecalsCluster;
class CVI_DirArrow;
class CVI_MoveArrow;
class CVI_Obj3D;
class CVI_ParticleSys;
class CVI_RoadArrow;
class CVI_SelectionMarker;
class CVI_Sprite2D;
class CVisual2D;
struct TAreaDesc;
struct TAspect;
struct TModel3D;
struct TTexBlock;

// The shadows' strength in full daylight, and in a world no daylight has lit yet.
inline constexpr float kDaylightShadowStrength = 0.8f;

// One pass: its visuals (owned), this frame's visible and self-drawn visuals, the add-ons that
// draw in it, its blocks (owned) and the blocks queued this frame.
struct TGRWPass
{
    const char* name = "";
    std::list<CVisual*> members;
    std::vector<CVisual*> visible;
    std::vector<CVisual*> selfDrawn;
    std::vector<CGRWorldAddOn*> addOns;
    std::vector<std::unique_ptr<CGRWDrawBlock>> blocks;
    std::vector<CGRWDrawBlock*> queued;
    uint8_t sorted = 0;
    uint8_t dirty = 0;
};

// An alpha-blended visual waiting to be drawn in depth order.
struct TGRWSortRecord
{
    CVisual* visual = nullptr;
    CGRWDrawBlock* block = nullptr;
    float depth = 0.0f;
    uint32_t param = 0;
};

// Puts sort records in drawing order: the largest depth first, records of equal depth in the
// order they came (a depth that is not a number counts as nearest).
void SortRecordsFarToNear(std::vector<TGRWSortRecord*>& order);

// A 2D overlay item kept over a world point.
struct TGRWOverlayAnchor
{
    CVisual2D* item = nullptr;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    int32_t dx = 0, dy = 0;
};

// Init's own failure: the camera has no terrain map whose rectangle bounds the world.
inline constexpr int kGRWorldNoMap = 2;
// The loading-screen stage the world's build reports in.
inline constexpr int32_t kGRWorldLoadStage = 5;

class CGRWorld
{
public:
    // Ten empty passes with their names and sorted flags, the light defaults; becomes g_pGRWorld.
    // Init reports to the loading screen when one is given and makes its add-ons with `makeAddOn`.
    CGRWorld(CGRWorldDevice& device, CCamera& camera, const CSetup& setup, CLoadingScreen* loadingScreen = nullptr,
             TAddOnFactory makeAddOn = &CreateAddOn);
    // Kills and deletes every visual, then the blocks, the add-ons and the grid; g_pGRWorld null.
    ~CGRWorld();
    CGRWorld(const CGRWorld&) = delete;
    CGRWorld& operator=(const CGRWorld&) = delete;

    // Builds the grid over the map, the add-ons, the rivers, and places the camera; 0, or the
    // first failing step's code (what was built stays and goes with the destructor).
    int Init();
    // Start of the game frame: the timed visuals' expiry.
    void UpdateTimedVisuals();
    // Once a frame before Render: add-ons, the sweep, the grid, the listed visuals' updates.
    void Update();
    // The render targets no shadow used this frame back to the pool, the ten passes in index
    // order, then fog off.
    void Render();
    void DrawPass(int32_t pass);
    CGRWorldAddOn* FindAddOn(int32_t id) const;
    // Appends an add-on made elsewhere (the road builder's); the world owns it from then on.
    void AddAddOn(std::unique_ptr<CGRWorldAddOn> addOn);
    void SweepDeadVisuals();
    // Moves a visual to the MAIN_ALPHA member list; its pass index follows.
    void MoveVisualToAlphaPass(CVisual* visual);
    // Shows or hides the rivers' name labels.
    void SetRiversFlag(uint8_t value);
    bool RiverLabelsShown() const { return m_riverLabels != 0; }
    // Whether pass 3 draws the rivers: shown, and the visualisation manager's scene not reduced.
    bool RiversPassOn() const;
    // The camera at the battle's start view: the set-up's position and angles when it holds one,
    // else at the set-up's start angles with the middle of the picture on the start focus (when
    // one is set) or the centre of the battle's playing area (of the map without one), the
    // set-up's distance above its ground.
    void PlaceInitialCamera();
    // The ground point the start view looks at in place of the playing area's centre (the
    // player's own forces); PlaceInitialCamera uses it from then on.
    void SetStartFocus(const TVec2& point);

    // --- rivers ---
    // Reads DATA/WORLD/Rivers.DAT into the rivers, their water over the camera's ground: no file
    // or an empty one gives no rivers and 0; a refused record gives 1 (RiversError() names it).
    int LoadRivers();
    // The rivers' label anchors for the camera as it is now (run when the camera changed).
    void UpdateRiverVisibility();
    // Every game frame: the labels' glide, and their texts while the labels are shown.
    void UpdateRiverLabels();
    const std::vector<std::unique_ptr<TRiver>>& Rivers() const { return m_rivers; }
    const CRiverLabels& RiverLabelSet() const { return m_riverLabelSet; }
    const std::string& RiversError() const { return m_riversError; }

    void SetOverlay(CVisual2D* item, float x, float y, float z, int32_t dx, int32_t dy);
    // Forgets the anchor of an item, before the item goes.
    void RemoveOverlay(const CVisual2D* item);
    void UpdateOverlayAnchors();
    // The developer statistics of the switched-on trace options.
    void PrintStats();

    // --- factories: the only makers of visuals ---
    // A 3D object of a model by name, at the default position.
    CVI_Obj3D* CreateObj3D(const char* modelName);
    // A 3D object from an aspect, with a model and low-detail model of its own (null: the
    // aspect's); the set-up's result in `result` when given.
    CVI_Obj3D* CreateObj3DEx(const TAspect& aspect, const char* modelName, const char* lowDetailName, int* result);
    // A sprite of an image of a texture block (for example "SPRITES_MISC").
    CVI_Sprite2D* CreateSprite2D(const TAspect& aspect, const char* texBlock, const char* image, int* result);
    // Bars (room for three) in the bars pass.
    CVI_Bar2D* CreateBar2D(int* result);
    // A particle system of a template at a point; null when particles are off, an unlinked
    // visual the caller must not keep when the template is missing.
    CVI_ParticleSys* CreateParticleSys(const char* name, const TVec3& position);
    // A particle system attached to a model visual (or none), always emitting when asked; the
    // lookup's result (0 found, 1 missing) in `result` when given; null when particles are off.
    CVI_ParticleSys* CreateParticleSysEx(const char* name, CVisual* attach, bool alwaysEmit, int* result);
    // A zone disc or ring of a colour and radius about a map point; the set-up's result in
    // `result` when given.
    CVI_Area* CreateArea(uint32_t colour, float radius, const TVec2& centre, int* result);
    CVI_Area* CreateAreaAt(const TAreaDesc& desc);
    CVI_SelectionMarker* CreateSelectionMarker();
    CVI_DecalsCluster* CreateDecalsCluster(int32_t layer, int32_t second);
    CVI_MoveArrow* CreateMoveArrow(const TVec2& from, const TVec2& to, uint32_t colour);
    CVI_RoadArrow* CreateRoadArrow(uint32_t colour);
    CVI_DirArrow* CreateDirArrow(uint32_t colour, float size);
    // Links a new visual into its pass's member list and counts it (the factories' last step).
    void LinkVisual(CVisual* visual);

    // --- particles ---
    // The particle manager the world's particle systems load and draw through (null: no
    // particle system can be made); the world installs its reload of them in it.
    void SetParticleMgr(CParticleMgr* particles);
    CParticleMgr* Particles() const { return m_particles; }
    // The store of the ground decals resting particles leave.
    CParticleRenderer* ParticleDecals() const { return m_particleDecals.get(); }
    // Rebuilds every particle-system visual of the ten passes from its template's name.
    void ReloadParticleVisuals();

    // --- draw blocks ---
    // The pass's first block of a type (0 to 3), made when absent; null for another type.
    CGRWDrawBlock* GetDrawBlock(int32_t type, int32_t pass);
    CGRWDrawBlock* GetSpritesDrawBlock(int32_t pass, TTexBlock* block);
    CGRWDrawBlock* GetModelDrawBlock(int32_t pass, TModel3D* model);
    // Appends an entry to a block and queues the block in its pass once.
    void QueueOnce(CGRWDrawBlock* block, CVisual* visual, uint32_t param);
    // In a sorted pass: an alpha-blended visual to draw in depth order.
    void AddSortRecord(CVisual* visual, CGRWDrawBlock* block, float depth, uint32_t param);
    // The shadow pass's self-drawn list: a model visual's projected shadow.
    void QueueShadow(CVisual* visual);
    // A visual whose expiry is tested every frame.
    void AddTimedVisual(CVisual* visual);
    void RemoveTimedVisual(CVisual* visual);

    TGRWPass& Pass(int32_t index) { return m_passes[static_cast<size_t>(index)]; }
    const TGRWPass& Pass(int32_t index) const { return m_passes[static_cast<size_t>(index)]; }
    TVisGrid* Grid() const { return m_grid.get(); }
    CGRWorldDevice& Device() const { return m_device; }
    CCamera& Camera() const { return m_camera; }
    const CSetup& Setup() const { return m_setup; }
    CLoadingScreen* LoadingScreen() const { return m_loadingScreen; }
    uint8_t SortedPass() const { return m_sortedPass; }
    const std::list<CVisual*>& TimedVisuals() const { return m_timed; }
    // The effects the animations started, updated at the start of every game frame.
    TFXList& FXList() { return m_fxList; }
    // The 2D items kept over world points, newest first.
    const std::list<TGRWOverlayAnchor>& OverlayAnchors() const { return m_anchors; }
    const std::vector<std::unique_ptr<CGRWorldAddOn>>& AddOns() const { return m_addOns; }
    const TRectF& Bounds() const { return m_bounds; }
    // Live visuals by type code.
    uint32_t LiveCount(int32_t type) const;
    void CountVisual(int32_t type, int32_t delta);
    // The light the device and the shaders take each frame.
    TGRWLight Light() const;

    float lightColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float ambientColour[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    TVec3 lightDirection; // unit length
    TVec3 rawLightDirection{1.0f, 1.0f, -1.0f};
    float lightFactor = 1.0f;
    // How dark the model and forest shadows lie (0..1; none at 0): the daylight sets it by the hour.
    float shadowStrength = kDaylightShadowStrength;
    // The weather table's row of the weather in force (Shader.h), written by the game every
    // frame; fog until it is.
    int32_t weather = 2;

private:
    // Init's steps between the loading stage's opening and the camera's placement.
    int Build();
    // The sorted pass's records in depth order, far first, ties in append order.
    void DrawSortRecords();
    // Marks a block queued and puts it in its pass's queued array, once.
    void QueueBlock(CGRWDrawBlock* block);
    // Hands the light and the weather row to the shaders' scene values (or their defaults back
    // when `on` is false).
    void PublishScene(bool on) const;
    void PrintWorldStats(int32_t& line) const;
    // Pass 3: each river with the rivers shader, depth writes and lighting off meanwhile.
    void DrawRivers();
    // The camera as the river labels see it.
    TRiverView RiverView() const;

    CGRWorldDevice& m_device;
    CCamera& m_camera;
    const CSetup& m_setup;
    CLoadingScreen* m_loadingScreen = nullptr;
    TAddOnFactory m_makeAddOn = nullptr;
    std::function<void()> m_previousPlaceAtStart;
    std::vector<TGRWSortRecord> m_sortRecords;
    std::vector<TGRWSortRecord*> m_sortOrder;
    TGRWPass m_passes[kPassCount];
    std::vector<std::unique_ptr<CGRWorldAddOn>> m_addOns;
    std::list<TGRWOverlayAnchor> m_anchors;
    std::list<CVisual*> m_timed;
    TFXList m_fxList;
    std::vector<CVisual*> m_timedScratch;
    std::unique_ptr<TVisGrid> m_grid;
    TRectF m_bounds;
    uint8_t m_sortedPass = 0;
    uint8_t m_fog = 0;
    std::vector<uint32_t> m_liveCounts;
    uint8_t m_riversShown = 1;
    uint8_t m_riverLabels = 1;
    CParticleMgr* m_particles = nullptr;
    std::vector<std::unique_ptr<TRiver>> m_rivers;
    CRiverLabels m_riverLabelSet;
    std::string m_riversError;
    // The view the river anchors were found for; they are found again when it changes.
    TMatrix4 m_riverAnchorView;
    uint8_t m_riverAnchorsFound = 0;
    std::unique_ptr<CParticleRenderer> m_particleDecals;
    // The model test viewer's stage, while TEST_MODEL is on.
    std::unique_ptr<CGRWTestModelStage> m_testModelStage;
    TVec2 m_startFocus{};
    uint8_t m_startFocusSet = 0;
};

// The running battle's graphic world; null outside a battle.
extern CGRWorld* g_pGRWorld;
// Set while the sweep deletes visuals.
extern uint8_t g_deletingVisuals;

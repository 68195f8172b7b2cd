// Particle-system templates (`CParticleSys`): what one PSYS_<name>.DTB file says, read once and
// shared by name through the particle manager by every particle-system visual that uses it.
// A template holds its particle types (each with how it moves, `TPSysRunInfo`, and how it is
// shown, `TPSysVisInfo`) and its emitters (`TPSysSourceInfo`, each with a shape that picks the
// birth points). Reading never stops the program: a missing required key is reported through
// the DTB error context and takes its default, and a template that failed to load stays listed
// and emits nothing. The runtime that plays a template lives with the visuals. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class CTexBlockMgr;
struct TDtbNode;
struct TDtbReadCtx;
struct TModel3D;
struct TModelInstanceState;
struct TTexBlock;
struct TTexEntry;

inline constexpr const char* kParticleFolder = "DATA/SCRIPTS/PARTICLES/";
inline constexpr int32_t kParticleUnlimited = 2000000000;
inline constexpr int32_t kParticleInitialSprites = 100;
inline constexpr int32_t kParticleInitialModels = 10;
inline constexpr float kBounceNone = std::numeric_limits<float>::lowest();

// How a particle type moves (the RUN block).
struct TPSysRunInfo
{
    TVec3 acceleration;               // unit GRAV_ANG direction x GRAV
    int32_t lifetimeMs = -1;          // TIME; -1 never dies of age
    int32_t varLifetimeMs = 0;        // VAR_TIME
    uint8_t bounce = 0;               // BOUNCE_HEIGHT or BOUNCE_HEIGHT_FLOOR given
    float bounceHeight = kBounceNone; // BOUNCE_HEIGHT
    uint8_t bounceHeightFloor = 0;    // the floor is the ground height plus BOUNCE_HEIGHT
    float bounceSpeedFactor = 1.0f;   // BOUNCE_SPEED_FACTOR
    float bounceAngleVar = 0.0f;      // BOUNCE_ANGLE_VAR, radians
    uint8_t stick = 0;                // STICK_MESH given
    TNameKey stickMesh;

    // 0, or 1 when the block is missing.
    int ReadDTB(const TDtbNode* run, const TDtbReadCtx* ctx);
};

enum EParticleVisType : int32_t
{
    PVIS_SPRITE2D = 0,
    PVIS_MODEL3D = 1,
};

enum EParticleOrientation : uint8_t
{
    PORIENT_CAMERA = 0,
    PORIENT_ROTATING = 1,
    PORIENT_HORIZONTAL = 2,
    PORIENT_POLYGON = 3,
};

enum EDecalLayer : int32_t
{
    DECALS_NONE = -1,
    DECALS_FOOTSTEPS = 0,
    DECALS_PARTICLES = 1,
};

// One frame of a sprite type: its texture rectangle and the anchor (a fraction of its size)
// that lies on the particle's position.
struct TPSysFrame
{
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    float anchorX = 0.5f, anchorY = 0.0f;
    const TTexEntry* entry = nullptr;
};

// How a particle type is shown (the VIS block).
struct TPSysVisInfo
{
    int32_t type = PVIS_SPRITE2D;
    // Sprites.
    float animTime = 0.0f, varAnimTime = 0.0f; // seconds
    int32_t decalsLayer = DECALS_NONE;
    uint8_t pingPong = 0, endWithAnim = 0;
    int32_t firstFrame = 0, lastFrame = 0, varFirstFrame = 0, varLastFrame = 0;
    uint8_t orientation = PORIENT_CAMERA;
    uint8_t centered = 0, useHotspot = 0;
    int32_t fadeOutMs = 0;
    float rotAngIni = 0.0f, varRotAngIni = 0.0f; // radians
    float rotSpeed = 0.0f, varRotSpeed = 0.0f;   // radians per second
    uint8_t horizontalWhenStop = 0, alignPolyWhenStop = 0;
    float sizeWorld[2] = {0.0f, 0.0f}, varSizeWorld[2] = {0.0f, 0.0f};
    TNameKey bitmap;
    std::vector<TPSysFrame> frames; // BITMAP_00, BITMAP_01, ... until the first missing one
    // Models.
    TNameKey model, anim, showMesh, particleSys, boneParent;
    TVec3 particleSysPos;

    // TYPE, then the sprite or model keys; 0, or 1 when the type is refused.
    int ReadDTB(const TDtbNode* vis, const TDtbReadCtx* ctx, TTexBlock* block);
    // The sprite keys, the frames found in `block` and their validation; 0, or 1 when refused.
    int ReadDTB_Sprite(const TDtbNode* vis, const TDtbReadCtx* ctx, TTexBlock* block);
    // The model keys; always 0 (missing required names are reported through the context).
    int ReadDTB_Model3D(const TDtbNode* vis, const TDtbReadCtx* ctx);
};

enum EParticleShape : int32_t
{
    PSHAPE_SPHERE = 0,
    PSHAPE_BOXL = 1,
    PSHAPE_CIRCLE = 2,
    PSHAPE_REFMESH = 3,
};

enum EParticleDistribution : int32_t
{
    PDIST_UNIFORM = 0,
    PDIST_LINEAL = 1,
    PDIST_CUADRATIC = 2,
    PDIST_RAIZ = 3,
};

// What a shape sees of the instance it emits for: the attached model (null without one) and,
// per source, the reference mesh it bound (-1 none).
struct TParticleShapeContext
{
    TModel3D* model = nullptr;
    TModelInstanceState* state = nullptr;
    float scale = 1.0f;
    TMatrix4 world = kIdentityMatrix;
    std::vector<int32_t>* boundMeshes = nullptr;
};

// Where a shape put a particle on a mesh (the mesh kind only).
struct TParticleMeshPlace
{
    int32_t mesh = -1;
    int32_t triangle = -1;
};

// An emitter's shape: reads its keys, binds to an instance, and gives birth points.
class TParticleShape
{
public:
    virtual ~TParticleShape() = default;
    // Reads the shape's own keys; 0, or 1 on failure.
    virtual int Init(const TDtbNode* shape, const TDtbReadCtx* ctx) = 0;
    // Binds to an instance (the mesh kind needs a model with its mesh); 0, or 1 on failure.
    virtual int Bind(TParticleShapeContext& context, int32_t source)
    {
        (void)context, (void)source;
        return 0;
    }
    // A birth point: the centre plus the shape's offset for the distribution.
    virtual TVec3 GetPoint(const TVec3& centre, int32_t distribution, const TParticleShapeContext& context,
                           int32_t source, TParticleMeshPlace* place) = 0;
    virtual bool IsReady(const TParticleShapeContext& context) const
    {
        (void)context;
        return true;
    }
    virtual bool UsesMesh() const { return false; }

    int32_t kind = PSHAPE_SPHERE;
};

// Makes the shape of a TYPE name; null for an unknown name.
std::unique_ptr<TParticleShape> CreateParticleShape(const char* typeName);

// One emitter of a template (a SOURCES entry).
struct TPSysSourceInfo
{
    std::unique_ptr<TParticleShape> shape;
    int32_t distribution = PDIST_UNIFORM;
    TNameKey bone;
    uint8_t hasBone = 0;
    std::vector<float> probabilities; // per particle type; empty without PROB_PARTS
    TVec3 position;                   // POS
    float dirAng[2] = {0.0f, 0.0f};   // DIR_ANG, radians
    TVec3 direction{1.0f, 0.0f, 0.0f};
    TVec3 cross1, cross2; // unit vectors across the direction
    float varDir = 0.0f;  // radians
    float freq = 0.0f, varFreq = 0.0f;
    float iniSpeed = 0.0f, varIniSpeed = 0.0f;
    uint8_t interpMove = 1;
    int32_t creaPartsStart = 0, varPartsStart = 0;
    int32_t durationMs = -1;  // -1 infinite
    float varDuration = 0.0f; // seconds
    uint8_t terrainPlacement = 0;
    float zOffsetTerrain = 0.0f, varZOffsetTerrain = 0.0f;
    uint8_t zOffsetAccurate = 0;

    // 0, or 1 on any failure (the template's names give PROB_PARTS its types).
    int ReadDTB(const TDtbNode* source, const TDtbReadCtx* ctx, const class CParticleSys& system);
};

// One particle type of a template.
struct TPSysType
{
    TNameKey name;
    TPSysRunInfo run;
    TPSysVisInfo vis;
    uint8_t usable = 1; // 0 when its RUN or VIS block was refused

    // Whether the runtime may give birth to particles of this type: model particles have no
    // model visual to show them yet, so only usable sprite types are emitted.
    bool Emittable() const { return usable != 0 && vis.type == PVIS_SPRITE2D; }
};

class CParticleSys
{
public:
    CParticleSys() = default;
    ~CParticleSys();
    CParticleSys(const CParticleSys&) = delete;
    CParticleSys& operator=(const CParticleSys&) = delete;

    // Reads PSYS_<name>.DTB (the name cut at its first '.') through the file layer, the pack
    // first; sprite frames come from `blocks` (none: no frames, so sprite types are refused).
    // With `particlesOn` false the template keeps no emitter. 0, or 1 when the file is missing
    // or refused.
    int LoadByName(const char* name, CTexBlockMgr* blocks = nullptr, bool particlesOn = true);
    // Reads the keys of an opened file's root; 0, or 1 on failure (a refused template keeps no
    // emitter, so it never gives birth to a particle).
    int Load(const TDtbNode* root, const TDtbReadCtx* ctx, CTexBlockMgr* blocks = nullptr, bool particlesOn = true);
    // Index of the particle type with that name, -1 when absent.
    int32_t FindType(const TNameKey& name) const;
    // The texture block of the sprite frames, its use counted (and its texture loaded) at the
    // first call; the count is given back when the template is deleted.
    TTexBlock* AcquireTexBlock();

    TNameKey name;
    int32_t useCount = 0;
    int32_t maxSprites = kParticleUnlimited, maxModels = kParticleUnlimited;
    std::vector<TPSysSourceInfo> sources;
    std::vector<TPSysType> types;
    TTexBlock* texBlock = nullptr; // counted use, released with the template
    TNameKey texBlockName;
    CTexBlockMgr* texBlocks = nullptr; // the manager the block belongs to
    uint8_t texBlockUsed = 0;          // AcquireTexBlock counted one use
    uint8_t hasModelParticles = 0;
    uint8_t hasStoppingParticles = 0;
    uint8_t selfDestruct = 1;
    uint8_t keep = 1;
    uint8_t dynamicLit = 0, lit = 0;
    int32_t initialSprites = kParticleInitialSprites, initialModels = kParticleInitialModels;
    uint8_t loaded = 0; // the file was read and accepted
};

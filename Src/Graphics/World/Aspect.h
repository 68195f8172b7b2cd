// Aspects: the named descriptions of how things look (models at three details, scale and
// placement, shadow, fading, camera-dependent transparency, click area, animations with their
// effects, a 2D bitmap animation), read from DATA/SCRIPTS/ASPECTS/ into the aspect manager that
// the running game owns, and looked up by their 32-byte name key by whoever makes visuals.
// Reading stops at the first bad aspect of a file, which is kept, and a failed file stops the
// chain of the three files; every failure names its file, line and key. The manager owns its
// aspects and the parsed trees their CUSTOM_DTB blocks point into. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Graphics/Model/AnimAspect.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CDtbReader;
struct TDtbNode;

inline constexpr const char* kAspectFolder = "DATA/SCRIPTS/ASPECTS/";
// The aspect files in the order the game reads them.
inline constexpr const char* kAspectFiles[] = {"ASP_Generic.dtb", "ASP_Units.dtb", "ASP_Units_Groups.dtb"};

// Shadow modes of an aspect.
enum EAspectShadow : int32_t
{
    ASPECT_SHADOW_NONE = 0,
    ASPECT_SHADOW_ON = 2,
};

struct TAspect
{
    TNameKey name;
    TNameKey model, modelLowDetail, modelSimple;
    std::vector<TAnimAspect> animations;
    std::optional<TAnim2D> anim2D;
    int32_t shader = 0;
    float sizeWorld[2] = {0.0f, 0.0f}; // sprite width and height in world units
    uint8_t hasSizeWorld = 0;          // the height was given (else it follows the picture)
    float sizeWorldImage2[2] = {0.0f, 0.0f};
    uint8_t hasSizeWorldImage2 = 0;
    int32_t shadow = ASPECT_SHADOW_NONE; // EAspectShadow
    float shadowSize = 150.0f;
    int32_t shadowTexSize = 0; // index into the shadow texture sizes 32, 64, 128, 256, 512
    float scale = 1.0f;
    uint8_t fixedScale = 0;
    TVec3 posRel, posRelMax;
    uint8_t hasPosRelMax = 0;
    float camOrientedOffset[2] = {0.0f, 0.0f};
    uint8_t hasAltOffset = 0;
    float altOffset[2] = {0.0f, 0.0f};
    int32_t altOffsetCriteria = 0; // visibility-criteria row
    TVec3 angRel;
    uint8_t orientable = 1;
    uint8_t fade = 0;
    uint8_t alphaSort = 0; // drawn in depth order with the alpha-blended visuals
    uint8_t alphaVarCam = 0;
    float nearAlpha = 0.0f, farAlpha = 0.0f, nearDist = 0.0f, farDist = 0.0f;
    uint8_t allowAlphaVarCamToAltImage = 1;
    int32_t visCriteria = 0; // visibility-criteria row
    TNameKey texBlock;
    int32_t skeletonCtrl = -1;           // bone-controller kind; -1 none
    const TDtbNode* customDtb = nullptr; // into a tree the manager keeps
    uint8_t useClickArea = 0;
    int32_t clickAreaLayer = 0;
    uint8_t hasClickAreaLayer = 0;
    // What a factory hands the visual base: its bounding radius, grid mode and pass. No file
    // sets them; whoever makes a visual of an unusual size or pass does.
    float visualRadius = 0.0f;
    uint32_t gridMode = 0;
    int32_t pass = 4;

    // Reads one top-level block of an aspect file (the aspect's name is the block's); the
    // animations are read in order and reading stops at the first that fails.
    int ReadFromDTB(const TDtbNode* block, const TAspectErrors& errors = {});
    // Frees the animation entries with their effects and the 2D animation.
    void Release();
};

class CAspectMgr
{
public:
    CAspectMgr();
    ~CAspectMgr();
    CAspectMgr(const CAspectMgr&) = delete;
    CAspectMgr& operator=(const CAspectMgr&) = delete;

    // Reads every top-level block of a parsed file as an aspect, in order, until one names an
    // aspect already read (that one is dropped, as it could never be found) or fails (that one
    // is kept too); 0, or 1 with LastError(). The tree is kept while an aspect points into it.
    int AddFileAspects(std::unique_ptr<CDtbReader> tree);
    // The first aspect of that name, or null.
    const TAspect* Find(const TNameKey& name) const;
    const TAspect* Find(const char* name) const;
    // Every aspect read, in reading order.
    const std::vector<std::unique_ptr<TAspect>>& Aspects() const { return m_aspects; }
    size_t KeptTrees() const { return m_trees.size(); }
    // The first failure: file, line, routine and what was wrong.
    const std::string& LastError() const { return m_error; }
    // Records a failure when none was recorded yet.
    void SetError(const std::string& text);
    // Frees every aspect and kept tree.
    void Release();

private:
    std::vector<std::unique_ptr<TAspect>> m_aspects;
    std::vector<std::unique_ptr<CDtbReader>> m_trees;
    std::string m_error;
};

// The running battle's aspects, for what is made outside the world (the interface's compass);
// null while no battle runs.
extern const CAspectMgr* g_pAspectMgr;

// Parses DATA/SCRIPTS/ASPECTS/<fileName> (the pack first) and adds its aspects; 0, or 1 when the
// file is missing, empty or does not parse, or an aspect fails (with the manager's LastError()).
int LoadAspectFile(CAspectMgr& manager, const char* fileName);
// Loads the three aspect files in order; each runs only while the ones before it succeeded.
int LoadAspectFiles(CAspectMgr& manager);

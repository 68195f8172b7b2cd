// The base of every 3D visual of the map (`CVisual`): where it stands and how it turns, its
// bounding radius and scale, its timed life, fades, pulse and distance factor, and its filing
// in the graphic world's visibility grid. Visuals are made only by the graphic world's
// factories and owned by its pass lists: an owner never deletes one, it kills it (dead byte and
// its pass's dirty byte, `KillVisual`) and the world deletes it at its next update, nulling
// every handle to it. Clocks are the frame clock's. Main thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <memory>
#include <vector>

class CGRWDrawBlock;
class IRecordStream;
class TAnimCtrl;
class TVisGrid;

// The visual kinds, by type code.
enum EVisualType : int32_t
{
    VT_DECALS_CLUSTER = 0,
    VT_MOVEARROW = 1,
    VT_DIRARROW = 2,
    VT_ROADARROW = 3,
    VT_OBJ3D = 4,
    VT_PARTICLESYS = 5,
    VT_SELECTION_MARKER = 6,
    VT_SPRITE2D = 7,
    VT_BAR2D = 8,
    VT_AREA = 9,
};
inline constexpr int kVisualTypeCount = 10;
// The kinds' names, by type code, as the developer statistics print them.
extern const char* const kVisualTypeNames[kVisualTypeCount];

// The graphic world's passes, drawn in index order.
enum EGRWPass : int32_t
{
    PASS_TERRAIN = 0,
    PASS_ROADS = 1,
    PASS_SHADOW = 2,
    PASS_RIVERS = 3,
    PASS_MAIN_SOLID = 4,
    PASS_FOREST = 5,
    PASS_TRACES3D = 6,
    PASS_MAIN_ALPHA = 7,
    PASS_BARS = 8,
    PASS_WEATHER = 9,
};
inline constexpr int kPassCount = 10;

// How a visual files itself in the visibility grid.
enum EGridMode : uint32_t
{
    GRID_ONE_CELL = 0, // the cell holding its position
    GRID_SEVERAL = 1,  // every cell its box covers
    GRID_OVERFLOW = 2, // the overflow list, considered wherever the camera is
};

// What a factory tells the base about a new visual (the aspect's leading flags, radius, grid
// mode and pass).
struct TVisualDesc
{
    uint8_t alphaBlended = 0;
    uint8_t flagB = 1;
    uint8_t flagC = 1; // model visuals: culled beyond 7,250 units when set
    float radius = 0.0f;
    uint32_t gridMode = GRID_ONE_CELL;
    int32_t pass = PASS_MAIN_SOLID;
};

// A fade between two values over a time, on the frame clock.
struct TVisualFade
{
    uint8_t fading = 0;
    float startTime = 0.0f, duration = 0.0f;
    float from = 0.0f, to = 0.0f;
    float value = 1.0f;
};

// A factor that follows the visual's depth in camera space between two distances.
struct TDistanceFactor
{
    uint8_t on = 0;
    float nearValue = 0.0f, farValue = 0.0f;
    float nearDistance = 0.0f, farDistance = 0.0f;
    float factor = 1.0f;
};

class CVisual : public CGPointed
{
public:
    CVisual();
    // Leaves the grid and frees the animation controller; handles to it read null afterwards.
    ~CVisual() override;

    // Copies the description's flags, radius, grid mode and pass and takes the pass's default
    // draw block; 0 always.
    virtual int Init(const TVisualDesc& desc);
    virtual void Save(IRecordStream& stream);
    virtual void Load(IRecordStream& stream);
    // A timed visual whose end time has come kills itself (a tie expires).
    virtual void CheckExpiry();
    // Advances the animation controller when there is one.
    virtual void UpdateAnimation();
    // The per-frame update of a visual the grid listed this frame.
    virtual void Update();
    // Before drawing: notes the frame, steps the fade, the pulse and the distance factor. Kinds
    // then hand their entries to their draw block.
    virtual void PrepareRender();
    virtual void RenderShadow(uint32_t param);
    // Draws the visual itself (default blocks call it with the entry's parameter).
    virtual void Render(uint32_t param);
    virtual void SetPosition(const TVec3& position);
    virtual void SetPosDir(const TVec3& position, const TVec3& angles);
    virtual bool Query() const;
    // Scale = base scale x factor.
    virtual void SetScale(float factor);
    // The visual's box as minimum corner and extent (six floats).
    virtual void GetBounds(float out[6]) const;
    // The screen rectangle (left, top, right, bottom) of screen-placed kinds; null for others.
    virtual const int32_t* GetScreenRect() const;
    virtual const TVec3* GetHeadTriangle() const;
    virtual void SetAlpha(float alpha);
    // Takes the pass's default draw block; returns it.
    virtual CGRWDrawBlock* AttachDrawBlock();
    virtual void UpdateBounds();
    // Files the visual in the world's grid by its grid mode.
    virtual void UpdateGridCells();

    // Dies `seconds` from now on the frame clock; joins the world's timed-visual list.
    void SetLifetime(float seconds);
    // Fades from where it stands to invisible (hidden at the end) or to full.
    void FadeOut(float seconds);
    void FadeIn(float seconds);
    // Steps a running fade to now.
    void StepFade();
    void SetDistanceFactor(float nearDistance, float nearValue, float farDistance, float farValue);
    // Leaves its cell or cells for the overflow list (nothing when already there).
    void MoveToGridOverflow();
    // Leaves the grid, whatever its mode.
    void RemoveFromGrid();
    // The world matrix from the rotation angles and the position.
    void RebuildMatrix();

    // The grid filing lies beside the handle's table and the place, which every move reads too.
    int32_t gridCell = -1;
    uint32_t gridMode = GRID_ONE_CELL;
    uint8_t inGrid = 0;
    uint8_t pulseOn = 0;
    float pulseFactor = 1.0f;
    float pulsePeriod = 1.0f;
    float pulsePhase = 0.0f;
    int32_t typeCode = -1;
    int32_t pass = PASS_MAIN_SOLID;
    CGRWDrawBlock* drawBlock = nullptr;
    TVec3 position;
    TVec3 angles;
    TMatrix4 world = kIdentityMatrix; // row-major, translation in the fourth row
    std::unique_ptr<TAnimCtrl> animCtrl;
    float radius = 0.0f;
    float scale = 1.0f;
    float baseScale = 1.0f;
    uint32_t lastPreparedFrame = 0;
    float alpha = 1.0f;
    TVisualFade fade;
    TDistanceFactor distance;
    float opacity = 1.0f;
    float tint[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint8_t tintOn = 0;
    std::vector<uint32_t> gridCells;
    uint8_t visible = 1;
    uint8_t alphaBlended = 0;
    uint8_t flagB = 1;
    uint8_t queued = 0; // listed this frame by the grid
    uint8_t dead = 0;
    uint8_t flagC = 1;
    uint8_t diesWithWorld = 0;
    uint8_t linked = 0;
    uint8_t timed = 0;
    uint8_t inTimedList = 0; // listed by the graphic world for its expiry checks
    float endTime = 0.0f;

private:
    // Files the visual in the grid by its grid mode, leaving the cells it no longer covers.
    void RefileInGrid(TVisGrid& grid);
};

CVisual* CGPointer_Visual::Get() const
{
    return static_cast<CVisual*>(CGPointer::Get());
}

// Kills a visual: its dead byte and the dirty byte of its pass in the graphic world (null: nothing).
void KillVisual(CVisual* visual);
// Places a visual at a point facing along a direction (x angle 0, z the heading, y the climb).
void SetPosDirMatrix(CVisual& visual, const TVec3& position, const TVec3& direction);
// The pulse's brightness for a phase within a period: one of twelve steps.
float PulseFactorAt(float phase, float period);

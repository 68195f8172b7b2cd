#include "Graphics/Visual/Visual.h"

#include "Base/FrameClock.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/AnimCtrl.h"
#include "Graphics/World/GRWorld.h"

#include <cmath>

const char* const kVisualTypeNames[kVisualTypeCount] = {
    "DECALS_CLUSTER", "MOVEARROW",        "DIRARROW", "ROADARROW", "OBJ3D",
    "PARTICLESYS",    "SELECTION_MARKER", "SPRITE2D", "BAR2D",     "AREA",
};

namespace
{
// The brightness of each twelfth of a pulse period.
constexpr float kPulseSteps[12] = {1.0f, 1.0f, 1.0f, 0.9f, 0.7f, 0.5f, 0.3f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f};

// A fade value this close to its end counts as there.
constexpr float kFadeEndTolerance = 0.00001f;

bool ValidPass(int32_t pass)
{
    return pass >= 0 && pass < kPassCount;
}

// Starts a fade towards `to` (0 or 1) now. A fade under way is first stepped to now and, when
// still running, continues from where it stands for the share of `seconds` its value has
// already come from its own start; otherwise the fade starts from the other end.
void StartFade(CVisual& visual, float seconds, float to)
{
    TVisualFade& fade = visual.fade;
    float from = 1.0f - to;
    float duration = seconds;
    visual.StepFade();
    if (fade.fading)
    {
        duration = (fade.value - fade.from) / (fade.to - fade.from) * seconds;
        from = fade.value;
    }
    fade.fading = 1;
    fade.startTime = g_frameClock.totalSeconds;
    fade.duration = duration;
    fade.from = from;
    fade.to = to;
    fade.value = from;
}

// The grid of the running graphic world; null outside a battle or before the world is built.
TVisGrid* WorldGrid()
{
    return g_pGRWorld ? g_pGRWorld->Grid() : nullptr;
}
} // namespace

CVisual::CVisual() = default;

CVisual::~CVisual()
{
    RemoveFromGrid();
    if (linked && g_pGRWorld)
        g_pGRWorld->CountVisual(typeCode, -1);
}

int CVisual::Init(const TVisualDesc& desc)
{
    alphaBlended = desc.alphaBlended;
    flagB = desc.flagB;
    flagC = desc.flagC;
    radius = desc.radius;
    // A pass or grid mode the world does not have would index past its tables: such a visual
    // takes the defaults instead.
    gridMode = desc.gridMode <= GRID_OVERFLOW ? desc.gridMode : GRID_ONE_CELL;
    pass = ValidPass(desc.pass) ? desc.pass : PASS_MAIN_SOLID;
    AttachDrawBlock();
    return 0;
}

void CVisual::Save(IRecordStream& /*stream*/)
{
}

void CVisual::Load(IRecordStream& /*stream*/)
{
}

void CVisual::CheckExpiry()
{
    if (timed && endTime <= g_frameClock.totalSeconds)
        KillVisual(this);
}

void CVisual::UpdateAnimation()
{
    if (animCtrl)
        animCtrl->Update();
}

void CVisual::Update()
{
}

void CVisual::PrepareRender()
{
    lastPreparedFrame = g_frameClock.frameNumber;
    StepFade();

    if (!pulseOn)
        pulseFactor = 1.0f;
    else
    {
        pulsePhase += g_frameClock.frameSeconds;
        // A long frame may carry the phase over several periods: wrap it whole, not once.
        if (pulsePeriod > 0.0f && pulsePhase >= pulsePeriod)
            pulsePhase = std::fmod(pulsePhase, pulsePeriod);
        pulseFactor = PulseFactorAt(pulsePhase, pulsePeriod);
    }

    if (distance.on)
    {
        const TVec3 view = g_pGraphicsMgr ? g_pGraphicsMgr->TransformToView(position) : position;
        const float d = view.z;
        if (d < distance.nearDistance)
            distance.factor = distance.nearValue;
        else if (d <= distance.farDistance)
        {
            // Equal distances leave no span to spread over: the near value holds up to them.
            const float span = distance.farDistance - distance.nearDistance;
            distance.factor = span > 0.0f ? distance.nearValue + (d - distance.nearDistance) / span *
                                                                     (distance.farValue - distance.nearValue)
                                          : distance.nearValue;
        }
        else
            distance.factor = distance.farValue;
    }
}

void CVisual::RenderShadow(uint32_t /*param*/)
{
}

void CVisual::Render(uint32_t /*param*/)
{
}

void CVisual::SetPosition(const TVec3& newPosition)
{
    position = newPosition;
    world.At(3, 0) = position.x;
    world.At(3, 1) = position.y;
    world.At(3, 2) = position.z;
    UpdateGridCells();
    UpdateBounds();
}

void CVisual::SetPosDir(const TVec3& newPosition, const TVec3& newAngles)
{
    position = newPosition;
    angles = newAngles;
    RebuildMatrix();
    UpdateGridCells();
    UpdateBounds();
}

bool CVisual::Query() const
{
    return false;
}

void CVisual::SetScale(float factor)
{
    scale = baseScale * factor;
}

void CVisual::GetBounds(float out[6]) const
{
    for (int i = 0; i < 6; ++i)
        out[i] = 0.0f;
}

const int32_t* CVisual::GetScreenRect() const
{
    return nullptr;
}

const TVec3* CVisual::GetHeadTriangle() const
{
    return nullptr;
}

void CVisual::SetAlpha(float newAlpha)
{
    alpha = newAlpha;
}

CGRWDrawBlock* CVisual::AttachDrawBlock()
{
    drawBlock = g_pGRWorld ? g_pGRWorld->GetDrawBlock(GRWDB_DEFAULT, pass) : nullptr;
    return drawBlock;
}

void CVisual::UpdateBounds()
{
}

void CVisual::UpdateGridCells()
{
    TVisGrid* grid = WorldGrid();
    if (!grid)
        return;
    // Most visuals file in one cell and stay in it as they move: that case asks one cell index.
    if (gridMode == GRID_ONE_CELL && inGrid)
    {
        if (grid->CellIndexAt(position) != gridCell)
            RefileInGrid(*grid);
        return;
    }
    RefileInGrid(*grid);
}

void CVisual::RefileInGrid(TVisGrid& grid)
{
    switch (gridMode)
    {
    case GRID_ONE_CELL:
    {
        const int32_t cell = grid.CellIndexAt(position);
        if (cell != gridCell)
        {
            if (gridCell != -1)
                grid.RemoveFromCell(gridCell, this);
            if (cell != -1)
                grid.AddToCell(cell, this);
            gridCell = cell;
        }
        break;
    }
    case GRID_SEVERAL:
    {
        const TVec3 boxMin{position.x - radius, position.y - radius, position.z - radius};
        const TVec3 boxSize{2.0f * radius, 2.0f * radius, 2.0f * radius};
        if (grid.CellsMatch(grid.CellRangeOfBox(boxMin, boxSize), gridCells))
            break;
        for (uint32_t cell : gridCells)
            grid.RemoveFromCell(static_cast<int32_t>(cell), this);
        grid.CellsInBox(boxMin, boxSize, gridCells);
        for (uint32_t cell : gridCells)
            grid.AddToCell(static_cast<int32_t>(cell), this);
        break;
    }
    case GRID_OVERFLOW:
        if (!inGrid)
            grid.AddToOverflow(this);
        break;
    default:
        break;
    }
    inGrid = 1;
}

void CVisual::SetLifetime(float seconds)
{
    const bool listed = timed != 0;
    timed = 1;
    endTime = g_frameClock.totalSeconds + seconds;
    if (!listed && g_pGRWorld)
        g_pGRWorld->AddTimedVisual(this);
}

void CVisual::FadeOut(float seconds)
{
    StartFade(*this, seconds, 0.0f);
    if (std::fabs(fade.from) < kFadeEndTolerance)
    {
        fade.fading = 0;
        visible = 0;
    }
}

void CVisual::FadeIn(float seconds)
{
    StartFade(*this, seconds, 1.0f);
    // After the step: a fade out that ended in it hid the visual.
    visible = 1;
    if (std::fabs(fade.from - 1.0f) < kFadeEndTolerance)
        fade.fading = 0;
}

void CVisual::StepFade()
{
    if (!fade.fading)
        return;
    const float elapsed = g_frameClock.totalSeconds - fade.startTime;
    if (elapsed < fade.duration)
    {
        fade.value = fade.from + (fade.to - fade.from) * elapsed / fade.duration;
        return;
    }
    fade.fading = 0;
    if (fade.to == 0.0f)
        visible = 0;
    fade.value = fade.to;
}

void CVisual::SetDistanceFactor(float nearDistance, float nearValue, float farDistance, float farValue)
{
    distance.on = 1;
    distance.nearDistance = nearDistance;
    distance.nearValue = nearValue;
    distance.farDistance = farDistance;
    distance.farValue = farValue;
    distance.factor = nearValue;
}

void CVisual::MoveToGridOverflow()
{
    if (gridMode == GRID_OVERFLOW)
        return;
    RemoveFromGrid();
    gridMode = GRID_OVERFLOW;
    UpdateGridCells();
}

void CVisual::RemoveFromGrid()
{
    TVisGrid* grid = WorldGrid();
    switch (gridMode)
    {
    case GRID_ONE_CELL:
        if (grid && gridCell != -1)
            grid->RemoveFromCell(gridCell, this);
        gridCell = -1;
        break;
    case GRID_SEVERAL:
        if (grid)
            for (uint32_t cell : gridCells)
                grid->RemoveFromCell(static_cast<int32_t>(cell), this);
        gridCells.clear();
        break;
    case GRID_OVERFLOW:
        if (grid && inGrid)
            grid->RemoveFromOverflow(this);
        break;
    default:
        break;
    }
    inGrid = 0;
}

void CVisual::RebuildMatrix()
{
    BuildTransformFromAngles(angles, position, world);
}

void KillVisual(CVisual* visual)
{
    if (!visual)
        return;
    visual->dead = 1;
    if (g_pGRWorld && ValidPass(visual->pass))
        g_pGRWorld->Pass(visual->pass).dirty = 1;
}

void SetPosDirMatrix(CVisual& visual, const TVec3& position, const TVec3& direction)
{
    visual.position = position;
    visual.angles.x = 0.0f;
    visual.angles.z = std::atan2(direction.y, direction.x);
    visual.angles.y = std::atan2(direction.z, std::sqrt(direction.x * direction.x + direction.y * direction.y));
    visual.RebuildMatrix();
    visual.UpdateGridCells();
    visual.UpdateBounds();
}

float PulseFactorAt(float phase, float period)
{
    // Without a period there is nothing to pulse over: full brightness.
    if (!(period > 0.0f) || !std::isfinite(phase))
        return 1.0f;
    float within = std::fmod(phase, period);
    if (within < 0.0f)
        within += period;
    // Rounding may put a phase just under the period on the thirteenth step: keep it on the last.
    int step = static_cast<int>(within / period * 12.0f);
    if (step > 11)
        step = 11;
    if (step < 0)
        step = 0;
    return kPulseSteps[step];
}

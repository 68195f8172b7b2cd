// The effects view: ground marks, order arrows, particles and effects on the snow of the
// stand-in map. At the back a labelled grid runs every particle file of the game (bursts
// start again every few seconds; the track and trail systems drive round a small circle); in
// front stand a textured zone, a plain ring and a bombing target, a move arrow its unit is
// walking along (so it is re-aimed every frame), a road arrow along a bent road, direction
// arrows of three sizes, and a tank that fires every two seconds: recoil, a flash and smoke at
// its "cannon" bone, the gun's sound and its engine's ambience, with the selection marker
// pulsing under it; beyond them runs the table border along the map's edge. Display randomness starts from a fixed
// seed. On the last frame of a run with
// --quit-after-frames it prints where each grid cell and points of each arrow stand on the
// screen, so that a test can look there in the screenshot.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Visual/MarkerTargets.h"
#include "Graphics/Visual/Pointed.h"
#include "Graphics/World/Aspect.h"
#include "Modes/Mode.h"
#include "WorldStage.h"

#include <list>
#include <memory>
#include <vector>

class CGRWorld;
class Table_Border;
class CVI_MoveArrow;
class CVI_Obj3D;
class CVI_RoadArrow;

namespace EffectsView
{
// The particle files the grid runs, in grid order (five to a row, front row first).
const std::vector<const char*>& GridSystems();
} // namespace EffectsView

class CEffectsView final : public CMode
{
public:
    CEffectsView();
    ~CEffectsView() override;
    int Init() override;
    // The world clock, the bursts, the moving emitters and the walking unit; the world's update.
    void Update() override;
    // The world's passes and the grid's labels; the screen places on the last frame of a counted run.
    void Render() override;
    void Exit() override;

private:
    // One cell of the grid: its system's name and centre, the live system, and when it starts again.
    struct TCell
    {
        const char* name = "";
        TVec3 centre;
        CGPointer_Visual system;
        bool burst = false;
        bool moving = false;
        float nextStart = 0.0f;
    };

    // The unit the selection marker stands under.
    class CTankTarget final : public CMarkerTargets
    {
    public:
        const TMarkerTarget* Find(int32_t nodeId) override;
        TMarkerTarget unit;
    };

    void BuildGrid();
    // Starts the cell's system (again).
    void Start(TCell& cell);
    void BuildMarks();
    void BuildArrows();
    void BuildTank();
    void PrintScreenPlaces() const;
    void Release();

    CWorldStage m_stage;
    CGRWorld* m_world = nullptr;
    std::list<TCell> m_cells; // a cell's handle cannot be copied
    CVI_MoveArrow* m_moveArrow = nullptr;
    CVI_RoadArrow* m_roadArrow = nullptr;
    TVec2 m_walkFrom, m_walkTo;
    CVI_Obj3D* m_tank = nullptr;
    TAspect m_tankAspect; // outlives the tank's controller, which points into its entries
    CTankTarget m_tankTarget;
    std::unique_ptr<Table_Border> m_border;
    float m_started = 0.0f;
};

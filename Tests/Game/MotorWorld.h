// A running world for the motor and vision suites: flat ground over the default 400 km map, a
// terrain attribute grid of free cells over it, a logic grid, the tick's clock, and the motor
// parameters of the shipped unit tables (restored afterwards). Entities are made by hand with a
// game entity whose speed, terrain mask and unit type the test sets, and a brain that records
// what the motor asks of it.
#pragma once

#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace MotorTest
{
// A game entity whose answers the test sets.
class CTestGameEntity final : public CGameEntity
{
public:
    using CGameEntity::CGameEntity;
    float GetSpeed() const override { return speed; }
    uint32_t GetTerrainMask() const override { return mask; }
    int32_t UnitType() const override { return unitType; }

    float speed = 0.0f;
    uint32_t mask = 0;
    int32_t unitType = -1;
};

// How the recording brain answers the motor's stop.
enum EBrainStop
{
    BRAIN_STOPS_MOVING, // as a brain should: through CMotor::StopMoving
    BRAIN_STOPS_MOTOR,  // through CMotor::Stop, which comes back here
    BRAIN_LEAVES_MOTOR, // not at all
};

// A brain that records the motor's calls, in order.
class CRecordingBrain final : public CBrain
{
public:
    void Stop() override
    {
        calls.push_back("stop");
        if (stop == BRAIN_STOPS_MOVING)
            owner->motor->StopMoving();
        else if (stop == BRAIN_STOPS_MOTOR)
            owner->motor->Stop();
    }
    void ClearMoveCounters() override { calls.push_back("clear"); }
    void OnMotorBlocked() override
    {
        calls.push_back("blocked");
        if (stopWhenBlocked)
            Stop();
    }
    CEnt* FormationGroup() const override { return group; }

    std::vector<std::string> calls;
    EBrainStop stop = BRAIN_STOPS_MOVING;
    bool stopWhenBlocked = false;
    CEnt* group = nullptr;
};

// A model that records the animations it was asked to play.
class CRecordingModel final : public CAnimatedModel
{
public:
    void PlayAnimation(const char* name) override { played.push_back(name); }
    std::vector<std::string> played;
};

class CMotorWorld
{
public:
    static constexpr float kStep = 0.05f;

    CMotorWorld() : world(setup)
    {
        world.terrainMap = std::make_unique<CTerrainMap>();
        world.terrainMap->CreateTiles();
        const TRectF rect = world.terrainMap->Rect();
        world.terrainAttr = std::make_unique<CTerrainAttrMap>();
        TCellFlagGrid& grid = world.terrainAttr->grid;
        grid.originX = rect.x;
        grid.originY = rect.y;
        grid.cellWidth = rect.w / TCellFlagGrid::kSize;
        grid.cellHeight = rect.h / TCellFlagGrid::kSize;
        world.logicGrid = std::make_unique<CLogicGrid>();
        world.logicGrid->Init(*world.terrainMap);
        world.gameStep = kStep;
        g_dataTables.motor.collisionRadius = 150.0f;
        g_dataTables.motor.collisionRadiusEnemy = 300.0f;
        g_dataTables.motor.relocateTransDist = 200.0f;
    }
    ~CMotorWorld() { g_dataTables.motor = m_savedMotor; }
    CMotorWorld(const CMotorWorld&) = delete;
    CMotorWorld& operator=(const CMotorWorld&) = delete;

    // An entity of `kind` at (x, y) on the ground, filed in the logic grid, with a test game
    // entity of the side, a motor (kinds 4 and 20 walk, 18 flies) set up, and a recording model.
    CEnt& Add(int32_t kind, float x, float y, int32_t side = SIDE_ALLIES)
    {
        auto entity = std::make_unique<CEnt>();
        entity->kind = kind;
        entity->position = {x, y, Ground(x, y)};
        auto ge = std::make_unique<CTestGameEntity>(entity.get());
        ge->side = side;
        entity->gameEntity = std::move(ge);
        entity->reprCtr = std::make_unique<CReprCtr>();
        const int32_t motorKind =
            kind == ENT_AIRGROUP ? MOTOR_AIRGROUP : (kind == ENT_BATTALION || kind == ENT_EXPLORER ? MOTOR_GROUND : -1);
        entity->motor = CreateMotor(motorKind);
        if (entity->motor)
        {
            entity->motor->owner = entity.get();
            entity->motor->AfterInit();
            entity->motor->SetStandPoint(x, y);
            entity->motor->SyncPosition();
            entity->motor->modelRepr = &models.emplace_back();
        }
        world.logicGrid->UpdateEntity(*entity);
        world.entities.push_back(std::move(entity));
        return *world.entities.back();
    }
    static CTestGameEntity& Ge(CEnt& entity) { return static_cast<CTestGameEntity&>(*entity.gameEntity); }
    static CRecordingModel& Model(CEnt& entity) { return static_cast<CRecordingModel&>(*entity.motor->modelRepr); }
    // Gives the entity a recording brain.
    static CRecordingBrain& GiveBrain(CEnt& entity)
    {
        entity.brain = std::make_unique<CRecordingBrain>();
        entity.brain->owner = &entity;
        return static_cast<CRecordingBrain&>(*entity.brain);
    }

    float Ground(float x, float y) const { return world.terrainMap->GroundHeightAt(x, y); }
    // Sets the attribute byte of the cell holding the point.
    void SetCell(float x, float y, uint8_t byte)
    {
        TCellFlagGrid& grid = world.terrainAttr->grid;
        const TPointI cell = grid.WorldToCell(x, y);
        grid.cells[static_cast<size_t>(cell.y) * TCellFlagGrid::kSize + static_cast<size_t>(cell.x)] = byte;
    }
    // Advances the clock by one tick and updates every motor.
    void Tick(int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            world.gameTime += world.gameStep;
            for (const std::unique_ptr<CEnt>& entity : world.entities)
                if (entity->motor)
                    entity->motor->Update();
        }
    }

    CSetup setup;
    std::list<CRecordingModel> models;
    CGameWorld world;

private:
    TMotorParams m_savedMotor = g_dataTables.motor;
};
} // namespace MotorTest

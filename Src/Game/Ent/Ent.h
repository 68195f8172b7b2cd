// The entity (`CEnt`): the one object that stands for every thing on the map (units, places,
// bridges, depots, airfields, bunkers, minefields, parcels). It is a node of the program's
// registry, knows its kind, names, position and heading, and owns its components; here the game
// entity and the representation container, the others as they come. The logic grid files it by its position and keeps
// the cell range it was filed in on the entity.
#pragma once

#include "Base/Maths.h"
#include "Base/Node.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/Ent/Motor.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Vision.h"

#include <cstdint>
#include <memory>
#include <string>

// The logic-grid cells an entity is filed in: first and last column and row, or none.
struct TEntCellRange
{
    int32_t firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
    uint8_t filed = 0;

    bool operator==(const TEntCellRange& other) const = default;
};

class CEnt : public CNode
{
public:
    // Registers the node; every field at its default (kind -1, no components).
    CEnt() = default;
    ~CEnt() override = default;

    uint8_t removed = 0;
    int32_t kind = -1;
    std::string scriptName;
    std::unique_ptr<CGameEntity> gameEntity;
    std::unique_ptr<CReprCtr> reprCtr;
    std::unique_ptr<CMotor> motor;
    std::unique_ptr<CBrain> brain;
    std::unique_ptr<CVision> vision;
    uint8_t dead = 0;
    std::string name;
    TVec3 position;
    TVec3 previousPosition;
    float heading = 0.0f;
    // Written only by the logic grid.
    TEntCellRange cellRange;
};

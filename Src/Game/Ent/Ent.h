// The entity (`CEnt`): the one object that stands for every thing on the map (units, places,
// bridges, depots, airfields, bunkers, minefields, parcels). It is a node of the program's
// registry, knows its kind, names, position and heading, and owns its components (motor, brain,
// vision, game entity, representation container), which it creates from its entity script
// ("DATA/SCRIPTS/ENTS/<name>.DTB"), updates, moves, removes, saves and loads in a fixed order. It
// holds no rules of its own. The logic grid files it by its position and keeps the cell range it
// was filed in on the entity. Errors are return codes: 0 success, 1 failure; a failed creation
// keeps what it made, owned by the entity.
#pragma once

#include "Base/Maths.h"
#include "Base/Node.h"
#include "Game/Ent/Brain/Brain.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GameEntity.h"
#include "Game/Ent/Motor.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Vision.h"
#include "Game/Itf/EntItfCtr.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CDtbReader;
class CSaveStream;
struct TChecksum;
struct TDtbNode;

// The logic-grid cells an entity is filed in: first and last column and row, or none.
struct TEntCellRange
{
    int32_t firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
    uint8_t filed = 0;

    bool operator==(const TEntCellRange& other) const = default;
};

// The numbers the entities are named and counted by: the running unit counter of a battle's
// armies, the per-country unit numbers (the world resets both at its start) and how many
// entities of each kind were made since the program started.
struct TEntCounters
{
    uint32_t unitCounter = 0;
    uint32_t countryOrdinals[kCountryCount] = {};
    uint32_t created[kEntKindCount] = {};
    uint32_t createdUnknown = 0;
};

extern TEntCounters g_entCounters;
// A new battle: the unit counter and the per-country numbers start again.
void ResetUnitNumbering();

class CEnt : public CNode
{
public:
    static constexpr const char* kScriptFolder = "DATA/SCRIPTS/ENTS/";
    static constexpr const char* kOfficersFile = "DATA/WORLD/Officers.DTB";
    static constexpr size_t kDebugTextSize = 1024;

    // Registers the node; every field at its default (kind -1, no components).
    CEnt() = default;
    // Deletes motor, brain, vision, game entity, then the representations.
    ~CEnt() override;

    using CNode::Init;
    // A unit of a battle file's army: its UNIT block (script, names, place, CHILDS, COMMANDS)
    // under the parent of node id `parentId` (-1 for none). Children join the world's list.
    int32_t Init(const TDtbNode* unit, int32_t parentId);
    // An entity of script `script` standing at (x, y) on the ground, facing `angle` radians.
    int32_t Init(const char* script, float angle, int32_t entSide, int32_t entCountry, float x, float y);
    // Builds the kind's components from the script's root and initialises each from its block;
    // `inPlay` says the entity stands where play is allowed. 0, or 1 when any step failed.
    int32_t CreateComponents(const TDtbNode* root, int32_t entSide, int32_t entCountry, uint8_t inPlay);
    // Turns a COMMANDS list into orders handed to the brain; stops at the first bad item.
    void InitCommands(const TDtbNode* list);
    // Picks the officer's name from Officers.DTB for the entity's country, with the simulation's
    // generator reseeded from the node id so that every peer picks the same one.
    void ChooseOfficerName();

    CEnt* AsEntity() override { return this; }
    const CEnt* AsEntity() const override { return this; }

    // Delivered node messages go to ProcessMessage.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Routes a message by its class: 0 brain then panel, 1 brain, 2 (interface) panel, 3 game
    // entity then brain; others are ignored. The panel hears nothing while panelEnabled is clear.
    void ProcessMessage(TNodeMsg& msg);
    // Makes the panel of the entity's kind into the panel slot and opens it (none for the kinds
    // without a panel); an earlier panel goes first.
    void CreateItfCtr();
    // Once per tick: vision, brain, previous position, motor, game entity (the representations
    // follow in the game's frame). Nothing while the game entity is destroyed.
    void Update();
    // Once per frame, paused or not: the size, vision and command circles on the ground follow
    // the entity, its selection and the view's radius switches (they are looks, not rules).
    void RefreshCircles();

    // Moves: each re-places the representations, syncs the motor and re-files the entity.
    void SetPosition(const TVec3& to);
    void SetPositionOnGround(float x, float y);
    void SetAngle(float angle);
    void FaceEntity(const CEnt& other);
    void FacePoint(float x, float y);
    // Takes the entity out of play: out of the player's selection (the entity its panel is linked
    // to selected in its place), then kept (removed = 1, still listed and filed) or as a corpse.
    void RemoveFromWorld(uint8_t keep);

    // The entity's saved-game section.
    void Save(CSaveStream& stream) const;
    // Reads a section Save wrote into an entity reset to its defaults; 1 when the stream failed
    // or the section names a kind, motor or component no entity of its kind can have.
    int32_t Load(CSaveStream& stream);
    // Adds the entity to the synchronisation checksum (its place, heading, strength and what its
    // brain adds); `inGroupSlot` leaves out all but its id.
    void SyncChecksum(TChecksum& acc, bool inGroupSlot = false) const;
    // Kind, name, place and heading, then the game entity's lines, into `buffer`.
    void GetDebugText(char* buffer, size_t size) const;

    uint8_t removed = 0;
    int32_t kind = -1;
    std::string scriptName;
    std::unique_ptr<CMotor> motor;
    std::unique_ptr<CBrain> brain;
    std::unique_ptr<CVision> vision;
    std::unique_ptr<CGameEntity> gameEntity;
    std::unique_ptr<CReprCtr> reprCtr;
    // The entity's panel: made with the entity, deleted before its components.
    std::unique_ptr<CEntItfCtr> itfCtr;
    uint8_t updateGameEntity = 1;
    int32_t scriptId = 0;
    uint8_t dead = 0;
    std::string name;
    std::string officer;
    int32_t ordinal = 0;
    std::string ordinalText;
    std::string shortName;
    TVec3 homePosition;
    TVec3 position;
    TVec3 previousPosition;
    float heading = 0.0f;
    float pairA[2] = {0.0f, 0.0f};
    float pairB[2] = {0.0f, 0.0f};
    uint8_t selected = 0;
    uint8_t panelEnabled = 1;
    int32_t spareId = -1;
    // The node ids of the units its battle-file block made under it, in order.
    std::vector<int32_t> childIds;
    // Written only by the logic grid.
    TEntCellRange cellRange;
    // Written only by the group walks: the number of the last walk that met this entity.
    mutable uint64_t groupWalkMark = 0;

private:
    // Opens the script, keeps its name and reads ENT_TYPE; 1 when either fails.
    int32_t OpenScript(const char* script, CDtbReader& reader);
    // Numbers and names a unit (and, for divisions and regiments, its children in order) as
    // child `index` of `parent` (none: numbered by its country).
    void Name(const CEnt* parent, int32_t index);
    // The formation a regiment's battalions call for, or -1.
    int32_t ChooseFormation() const;
    // The country the game entity names, or 8 (unknown).
    int32_t Country() const;
    // Re-places the representations, syncs the motor, re-files in the logic grid.
    void Moved();
    // The creation's closing steps: counted, markers and looks refreshed.
    void FinishCreation();
};

// Writes "--- Number of ents ---", one line "%s: %d" a kind, and "<INVALID>: %d".
void DumpEntityCounts(FILE* out);

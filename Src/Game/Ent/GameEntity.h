// The rules-side component of an entity (`CGameEntity`): its side and country, size class,
// integrity and destruction, whether the other side has spotted it lately, its selection circle,
// five spare values, the panel lines it offers and its saved block. The kinds with rules derive
// their own classes from it and override the operations they need; the base answers every one.
// The factory `Create` gives the class of an entity kind, or none for kinds without rules.
#pragma once

#include "Base/NameTables.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class CSaveStream;
struct TDtbNode;
struct TDtbReadCtx;

// A request for one of the panel's value texts, answered by GetInfoText.
struct TInfoTextRequest
{
    int32_t item = 0;
    char text[128] = {};
};

class CGameEntity
{
public:
    explicit CGameEntity(CEnt* owner = nullptr) : owner(owner) {}
    virtual ~CGameEntity();
    CGameEntity(const CGameEntity&) = delete;
    CGameEntity& operator=(const CGameEntity&) = delete;

    // The class of an entity kind; null for kinds without rules (0 and 10-13).
    static std::unique_ptr<CGameEntity> Create(int32_t kind);

    // Reads the ENTITY block's keys; 0 on success, 1 on failure.
    virtual int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx);
    // Sets the spotting start state once every component exists.
    virtual int32_t AfterInit();
    // Once per tick: the spotting countdown; the kinds add their own rules.
    virtual void Update();
    // An entity message of class 3.
    virtual void HandleEvent(const int32_t* message);
    // Taken out of play: hides the circle.
    virtual void Reset();
    // Bridges, bunkers and explorers answer whether they can still be used.
    virtual bool IsDestroyed() const { return destroyed != 0; }
    virtual void TakeDamage(float amount);
    // The speed the motor walks at, world units per game second.
    virtual float GetSpeed() const { return 0.0f; }
    // Enters the synchronisation checksum.
    virtual float GetValueA() const { return 1.0f; }
    virtual float GetValueB() const { return 0.0f; }
    // Flags of the terrain attribute grid the entity may not enter.
    virtual uint32_t GetTerrainMask() const { return 0; }
    // The unit type (the arm's row of the unit tables) of a battalion; -1 for other entities.
    virtual int32_t UnitType() const { return -1; }
    virtual float GetValue(int32_t index) const;
    virtual void SetValue(int32_t index, float value);
    virtual void SetFlag22(uint8_t value) { flag22 = value; }
    // Writes the base block; every kind writes it before its own fields.
    virtual void Save(CSaveStream& stream);
    virtual void AfterLoad() {}
    virtual void DebugText(char* buffer, int32_t size) const;
    virtual void DebugDraw() const;
    // Fills a panel value text; 0 when the item is not one of the entity's.
    virtual int32_t GetInfoText(TInfoTextRequest& request) const;
    // Reads the base block back, then shows the circle again.
    virtual void Load(CSaveStream& stream);

    // Sets side, ownSide and aiControlled as Init does.
    void SetFaction(int32_t newSide);
    // Lowers the integrity and destroys the entity when it reaches 0.
    void ApplyDamage(float amount);
    void Destroy(uint8_t keep);
    void ResetDiscovery();
    // Shows, moves or hides the selection circle.
    void RefreshCircle();

    CEnt* owner = nullptr;
    uint8_t destroyed = 0;
    uint8_t flag2 = 1;
    int32_t side = SIDE_NEUTRAL;
    int32_t country = 8;
    uint8_t ownSide = 0;
    // Run by the computer opponent.
    uint8_t aiControlled = 0;
    float values[5] = {25.0f, 25.0f, 25.0f, 25.0f, 25.0f};
    int32_t magnitude = 1;
    float sizeFactor = 0.0f;
    float circleRadius = 0.0f;
    void* circleVisual = nullptr;
    uint8_t showCircle = 0;
    float maxIntegrity = 0.0f;
    float integrity = 0.0f;
    uint8_t unspotted = 0;
    float spottedTime = 0.0f;
    uint8_t flag22 = 0;

    // Metres the logic grid files the entity over; 0 or less: one logic cell.
    float radius = 0.0f;
    // Makes the city-occupation query ignore the unit.
    uint8_t ignoredByCities = 0;
    // Battalions only: the friendly battalions adjacent to it, in the logic grid's visiting order.
    std::vector<CEnt*> adjacentBattalions;
};

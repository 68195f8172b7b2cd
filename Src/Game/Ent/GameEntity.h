// The rules-side component of an entity (`CGameEntity`): its side and country, size class,
// integrity and destruction, whether the other side has spotted it lately, its selection circle,
// five spare values, the panel lines it offers and its saved block. The kinds with rules derive
// their own classes from it and override the operations they need; the base answers every one.
// The factory `Create` gives the class of an entity kind, or none for kinds without rules.
// Spotting runs on game time: an entity the other side sees stays spotted for three game hours.
// The circle is a visual of the graphic world, killed (never deleted) when the entity goes.
#pragma once

#include "Base/NameTables.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class CEntTraceLines;
class CGE_Battalion;
class CGE_Group;
class CSaveStream;
class CVI_Area;
struct TDtbNode;
struct TItfDeployGraph;
struct TNodeMsg;
struct TDtbReadCtx;

// A request for one of the panel's value texts, answered by GetInfoText: an integer item fills
// `value`, a text item `text`; `valid` says whether the entity answered with something.
struct TInfoTextRequest
{
    int32_t item = 0;
    char text[128] = {};
    int32_t value = 0;
    uint8_t valid = 0;
    // A regiment's formation picture, for the deploy graph's request; null otherwise.
    const TItfDeployGraph* deployGraph = nullptr;
};

class CGameEntity
{
public:
    // Seconds an entity stays spotted after the other side last saw it: three game hours.
    static constexpr float kSpottedSeconds = 10800.0f;
    // The circle's colour, a dark blue that reads over snow, fields and woods alike, and the
    // width of its ring.
    static constexpr uint32_t kCircleColour = 0xA0001040u;
    static constexpr float kCircleStartWidth = 25.0f;
    // The panel items the base answers.
    enum EInfoItem : int32_t
    {
        INFO_NAME = 0,
        INFO_SHORT_NAME = 1,
        INFO_ORDINAL = 2,
        INFO_OFFICER = 3,
        INFO_SIDE = 9,
        INFO_COUNTRY = 10,
        INFO_UNKNOWN = 11,
        INFO_NONE = 12,
        INFO_WEATHER = 23,
        // Items several kinds answer: the entity kind, the integrity's share of its maximum and
        // the brain's state value.
        INFO_ENTTYPE = 24,
        INFO_HEALTH_PERC = 25,
        INFO_STATE = 26,
    };

    explicit CGameEntity(CEnt* owner = nullptr) : owner(owner) {}
    // Kills the circle's visual.
    virtual ~CGameEntity();
    CGameEntity(const CGameEntity&) = delete;
    CGameEntity& operator=(const CGameEntity&) = delete;

    // The class of an entity kind; null for kinds without rules (0 and 10-13).
    static std::unique_ptr<CGameEntity> Create(int32_t kind);

    // These rules as a battalion's, or null for another kind's: the per-tick loops ask this in
    // place of a run-time type search.
    virtual CGE_Battalion* AsBattalion() { return nullptr; }
    virtual const CGE_Battalion* AsBattalion() const { return nullptr; }
    // These rules as a group's, or null for another kind's.
    virtual CGE_Group* AsGroup() { return nullptr; }
    virtual const CGE_Group* AsGroup() const { return nullptr; }

    // Reads the ENTITY block's keys; 0 on success, 1 on failure.
    virtual int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx);
    // Sets the spotting start state once every component exists.
    virtual int32_t AfterInit();
    // Once per tick: the spotting countdown; the kinds add their own rules.
    virtual void Update();
    // An entity message of class 3, by its leading words {class, kind, parameter, target}.
    virtual void HandleEvent(const int32_t* message);
    // An entity message of class 3 as delivered: a kind-4 message carrying a TInfoTextRequest
    // is answered by GetInfoText; then its leading words go to HandleEvent.
    virtual void HandleNodeMessage(TNodeMsg& msg);
    // Taken out of play: hides the circle.
    virtual void Reset();
    // Bridges, bunkers and explorers answer whether they can still be used.
    virtual bool IsDestroyed() const { return destroyed != 0; }
    // A hit: the base only checks for destruction; battalions take the damage themselves.
    virtual void TakeDamage(float amount);
    // Called once when the entity is destroyed, before it leaves play: battalions empty their
    // target lists.
    virtual void ClearTargets() {}
    // The speed the motor walks at, world units per game second.
    virtual float GetSpeed() const { return 0.0f; }
    // Enters the synchronisation checksum.
    virtual float GetValueA() const { return 1.0f; }
    virtual float GetValueB() const { return 0.0f; }
    // Flags of the terrain attribute grid the entity may not enter.
    virtual uint32_t GetTerrainMask() const { return 0; }
    // The spare values 0..4 (0 outside), whose meaning belongs to the kinds.
    // The unit type (the arm's row of the unit tables) its script names; -1 without one.
    virtual int32_t UnitType() const { return unitType; }
    virtual float GetValue(int32_t index) const;
    // Sets spare value 0..4; nothing outside.
    virtual void SetValue(int32_t index, float value);
    // Sets the kinds' flag byte.
    virtual void SetFlag22(uint8_t value) { flag22 = value; }
    // Writes the base block; every kind writes it before its own fields.
    virtual void Save(CSaveStream& stream);
    // Called once every component of a loaded entity exists.
    virtual void AfterLoad() {}
    // Appends the kind's lines to the entity's debug text.
    virtual void DebugText(char* buffer, int32_t size) const;
    // Writes the entity's lines on the entities page (its name, kind, side and integrity while
    // "General info" is on); each kind adds the lines of its own options.
    virtual void DebugDraw(CEntTraceLines& lines) const;
    // Fills a panel value text; 0 when the item is not one of the entity's.
    virtual int32_t GetInfoText(TInfoTextRequest& request) const;
    // Reads the base block back, then shows the circle again.
    virtual void Load(CSaveStream& stream);

    // Sets side, ownSide and aiControlled as Init does.
    void SetFaction(int32_t newSide);
    // Lowers the integrity (negative amounts heal up to maxIntegrity) and, when it reaches 0,
    // destroys the entity and takes it out of play for good.
    void ApplyDamage(float amount);
    // Destroys the entity once and takes it out of play, kept in the world's lists.
    void Destroy(uint8_t keep);
    // The other side saw the entity: spotted for kSpottedSeconds from now (an enemy hidden under
    // the fog of war shows, its order markers with it).
    void ResetDiscovery();
    // Shows, moves or hides the selection circle.
    void RefreshCircle();
    // Whether the entity is of a side other than neutral and the local player's.
    bool IsForeign() const;
    // Whether the other side sees the entity now: spotted lately, and not a battalion waiting in
    // standby.
    bool SeenByEnemy() const;

    CEnt* owner = nullptr;
    uint8_t destroyed = 0;
    // Set while the entity may be shown at all; the brain hands an explorer's sighting to the
    // looks only then.
    uint8_t visible = 1;
    int32_t side = SIDE_NEUTRAL;
    int32_t country = 8;
    uint8_t ownSide = 0;
    // Run by the computer opponent.
    uint8_t aiControlled = 0;
    float values[5] = {25.0f, 25.0f, 25.0f, 25.0f, 25.0f};
    int32_t magnitude = 1;
    float sizeFactor = 0.0f;
    float circleRadius = 0.0f;
    CVI_Area* circleVisual = nullptr;
    uint8_t showCircle = 0;
    float maxIntegrity = 0.0f;
    float integrity = 0.0f;
    uint8_t unspotted = 0;
    float spottedTime = 0.0f;
    uint8_t flag22 = 0;

    // The unit type (the arm, 0..12) the script's ARM key names; -1 without one.
    int32_t unitType = -1;
    // Metres the logic grid files the entity over; 0 or less: one logic cell.
    float radius = 0.0f;
    // Makes the city-occupation query ignore the unit.
    uint8_t ignoredByCities = 0;
    // A settlement standing inside the battle's playing area (every one without an area): its
    // road connections may run through stretches of road outside the area's border.
    uint8_t inPlayingArea = 0;
    // Battalions only: the friendly battalions adjacent to it, in the logic grid's visiting order.
    std::vector<CEnt*> adjacentBattalions;

protected:
    // Marks the entity unspotted (1) or spotted (0): an enemy's looks and its battalion's order
    // markers hide under the fog of war or show, every look is refreshed, and an enemy lost from
    // sight leaves the selection.
    void SetUnspotted(uint8_t value);

private:
    // A battalion's command-queue markers follow its looks being shown or hidden.
    void RefreshQueueMarkers() const;
};

// The battalion rules of an entity's rules part; null without one or for another kind.
inline CGE_Battalion* BattalionRules(CGameEntity* rules)
{
    return rules ? rules->AsBattalion() : nullptr;
}
inline const CGE_Battalion* BattalionRules(const CGameEntity* rules)
{
    return rules ? rules->AsBattalion() : nullptr;
}

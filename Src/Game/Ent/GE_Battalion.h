// The rules side of one fighting unit (`CGE_Battalion`, entity kind 4): its men and the fraction
// of a man already paid for, its effectiveness, its supplies and their requests, the speed it
// walks at over the terrain, how far it shows itself to the enemy, and how it takes fire. It
// reads its arm's record of the unit tables, the world's supply network, shot rules, battle grid
// and fortress zones, and talks to its brain only through `IBattalionBrainLink`. Every ratio over
// the maximum men is 0 when the unit has no maximum (a failed Init), and nothing it computes can
// turn into a number that is not finite. Runs on the game thread, once per tick or on demand.
#pragma once

#include "Game/Ent/GameEntity.h"
#include "Game/FortressList.h"
#include "Game/MessageHistory.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class CMotor;
struct TArmParams;
struct TShotDesc;
struct TVec2;

// What the battalion reads of its brain and tells it; the battalion brain implements it and
// hands itself to its game entity through SetBrainLink when it is attached.
class IBattalionBrainLink
{
public:
    virtual ~IBattalionBrainLink() = default;
    // The brain's resting value is set (the unit may rest to recover faster).
    virtual bool IsResting() const = 0;
    // The brain's activity value (0 and 2 let effectiveness recover at the full rate).
    virtual int32_t ActivityValue() const = 0;
    // The unit (or an adjacent one) was fired at: who fired, when, and when to resume.
    virtual void RecordAttack(uint32_t shooterId, float time, float resumeTime) = 0;
    // The unit's effectiveness fell below the flight threshold: run.
    virtual void Flee() = 0;
};

// The panel items a battalion answers besides the base's.
enum EBattalionInfo : int32_t
{
    INFO_NUM_UNITS = 40,
    INFO_NUM_UNITS_PERC,
    INFO_MAX_UNITS,
    INFO_UNITS_PROPORTION_STR,
    INFO_ARM,
    INFO_EFECTIVENESS_PERC,
    INFO_VELOCITY_PERC,
    INFO_SUPPLYRATE_PERC,
    INFO_SUPPLIES_PERC,
    INFO_SUPPLIES_REMAININGTIME,
    INFO_WEAPON_1_NAME,
    INFO_WEAPON_2_NAME,
    INFO_WEAPON_1_RANGE,
    INFO_WEAPON_2_RANGE,
    INFO_WEAPON_1_DAMAGE,
    INFO_WEAPON_2_DAMAGE,
    INFO_WEAPON_1_AP,
    INFO_WEAPON_2_AP,
    INFO_SPEED_STR,
    INFO_DISPLAY_NAME,
    INFO_DISPLAY_NAME_DETAIL,
    INFO_HISTORYMESSAGES,
};

class CGE_Battalion final : public CGameEntity
{
public:
    static constexpr float kFullCapacity = 10000.0f;
    static constexpr float kMaxStandingBonus = 300.0f;
    static constexpr float kStandingGrowth = 0.11666667f; // map units per game second
    static constexpr float kStandingShrink = 5.0f;
    static constexpr float kShowRadiusBase = 500.0f;
    static constexpr float kShowRadiusRate = 0.75f;
    static constexpr float kSecondListSeconds = 300.0f;
    static constexpr float kStarvingSupplies = 0.05f;
    // The most of a shot's fire that cover can take off: no ground, works or data make a unit
    // immune, a tenth of the open-ground fire always reaches it.
    static constexpr float kMaxProtection = 0.9f;
    static constexpr int32_t kGarrisonArm = 12;
    static constexpr size_t kTextBytes = 12;

    CGE_Battalion() = default;

    // The base keywords, then ARM: the arm's record, ranges and men; the supply parameters
    // always. 0 on success; 1 for a failed base or an arm that is not in the table.
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    CGE_Battalion* AsBattalion() override { return this; }
    const CGE_Battalion* AsBattalion() const override { return this; }
    // Once per tick: spotting, show radius, standing bonus, supplies, protection,
    // effectiveness, indicators and score.
    void Update() override;
    // Hides the selection circle, no longer lets the range circle show, refreshes the indicators.
    void Reset() override;
    // A direct loss of `amount` men at the unit's position (no weapon, not aimed).
    void TakeDamage(float amount) override;
    // Metres per second over the ground under the unit.
    float GetSpeed() const override;
    float GetValueA() const override { return effectiveness; }
    // Men x effectiveness x the summed damage of the arm's weapons.
    float GetValueB() const override;
    // The terrain flags the arm may not enter: 92 for class 0, 64 for 1-4, 88 for 5-11, 0 for 12.
    uint32_t GetTerrainMask() const override;
    // The battalion's arm is its unit type.
    int32_t UnitType() const override { return armIndex; }
    void Save(CSaveStream& stream) override;
    void Load(CSaveStream& stream) override;
    // Answers the battalion's panel items, the rest through the base; 1 when answered.
    int32_t GetInfoText(TInfoTextRequest& request) const override;
    // The base's lines, then its supplies while "Supplies info" is on.
    void DebugDraw(CEntTraceLines& lines) const override;

    // Takes one shot: casualties, the battle-grid report, the brains told, the fall-off of an
    // area shot and the adjacent units' share of an aimed one.
    void TakeFire(const TShotDesc& shot);
    // Effectiveness no higher than `value`.
    void LimitEffectiveness(float value);
    void ClearTargetLists();
    // Adds the translation of a unit message key to the message log, stamped with the date.
    void AddUnitMsg(const char* key);
    // The selection circle, the adjacency marker, the supply warning and its tint.
    void RefreshIndicators();
    // The links to the owner's motor and brain (null: standing still, off road, no brain).
    void SetMotor(const CMotor* motor) { m_motor = motor; }
    void SetBrainLink(IBattalionBrainLink* link) { m_brain = link; }

    // men / maximum men; 0 without a maximum.
    float MenShare() const;
    // The show radius the unit's state asks for now (its men, moving, firing, seen), before the
    // slow easing the grid's radius follows it with.
    float WantedShowRadius() const;
    // How far the unit reaches an enemy: its range against soft targets + its radius. Enemies
    // within it are in contact with the unit.
    float ContactReach() const { return maxWeaponRange + radius; }
    // The share of an area shot's casualties a unit `distance` from the hit point takes in a
    // blast of radius `blastRadius`: 1 within half the radius, falling to 0 at the radius,
    // 0 beyond it; 0 for a blast without a radius.
    static float AreaFalloff(float distance, float blastRadius);
    // The share of fire a unit's cover takes off: the fortress value under it x the fortress
    // factor of the unit tables + its own hold or fortification, kept within 0..kMaxProtection.
    static float CombinedProtection(float fortressValue, float ownProtection);

    // Its will broken under fire, it gives itself up: no effectiveness left, out of play for good,
    // its surrender flag shown where it stood. Once.
    void GiveUp();

    uint8_t broken = 0;
    int32_t armIndex = -1;
    const TArmParams* arm = nullptr; // rebuilt from armIndex on load
    int32_t maxMen = 0;
    int32_t men = 0;
    float casualtyCredit = 0.0f; // the fraction of a man already paid for
    float effectiveness = 1.0f;
    float brainValues[3] = {0.0f, 0.0f, 0.0f}; // kept for the brain
    float supplies = 0.0f;
    float supplyCapacity = kFullCapacity;
    float supplyAccess = 0.0f;
    uint8_t deliveryPending = 0;
    float deliveryAmount = 0.0f;
    float deliveryTime = 0.0f;
    float consumptionRate = 0.0f; // supplies per game second, set by the brain
    float nextRequestTime = 0.0f;
    float lastRequestTime = 0.0f;
    float requestInterval = 0.0f;
    int32_t unansweredRequests = 0;
    float requestThreshold = 0.0f; // percent of capacity
    float deliveryDelayMin = 0.0f;
    float deliveryDelayMax = 0.0f;
    // 0..1: how much of the delay span beyond the minimum the unit is spared.
    float deliveryDelayFactor = 0.0f;
    // The holders and the relay battalions of the last request that obtained something.
    std::vector<CEnt*> suppliers;
    std::vector<CEnt*> relays;
    mutable char remainingTimeText[kTextBytes] = {};
    std::vector<CEnt*> targets;
    std::vector<CEnt*> secondTargets;
    float minWeaponRange = 0.0f;
    float maxWeaponRange = 0.0f;
    float antiArmourRange = 0.0f;
    float standingBonus = 0.0f;
    uint8_t keptByte = 0; // saved and restored in its place; nothing reads it
    uint8_t spottedPulse = 0;
    float spottedStamp = 0.0f;
    float armValue = 0.0f;
    float contactStamp = 0.0f; // game time of the last contact check that found it in an enemy's reach
    float alertStamp = 0.0f;   // game time of the last contact check in which it reported contacts
    int32_t firstIndirectWeapon = -1;
    uint8_t showRangeCircle = 1; // the weapon-range circle may be shown (kept and saved)
    float firedUntil = 0.0f;
    float seenUntil = 0.0f;
    float protection = 0.0f;    // share of a shot's fire the cover takes off, 0..kMaxProtection
    float fortressValue = 0.0f; // the fortress zone's value under the unit
    float ownProtection = 0.0f; // the share the unit's hold or fortification gives (its brain sets it)
    float lastAttacked = 0.0f;
    std::unique_ptr<CMessageHistory> messages;

    // The indicators' state, which the representations show.
    uint8_t adjacencyMarker = 0;
    uint8_t supplyWarning = 0;
    uint8_t supplyTinted = 0;
    float supplyTint[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    void UpdateShowRadius(bool smooth);
    void UpdateStandingBonus(float step);
    void UpdateSupplies(float now, float step);
    void UpdateProtection();
    void UpdateEffectiveness(float now, float step);
    // Out of play for good (the base's destroy without keep), once.
    void DestroyStep();
    // Takes `amount` men off, with the credit, the loss marker, the effectiveness loss and the
    // new capacity.
    void ApplyLoss(float amount, const TVec2& hitPoint, int32_t weapon, bool adjacent, bool aimed);
    bool IsMoving() const;
    TVec2 Position2D() const;

    const CMotor* m_motor = nullptr;
    IBattalionBrainLink* m_brain = nullptr;
    // The fortress value's last query, answered again while the unit stands where it was asked.
    TFortressMemo m_fortressMemo;
};

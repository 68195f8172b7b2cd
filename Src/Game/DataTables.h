// The unit data tables: the numeric rules of every arm and weapon, the arm-against-arm matrices,
// the modifiers by activity state, weather, hour and terrain, the time-zoom steps and the single
// constants of movement, fleeing, command, supply, combat, air operations and scoring. Static
// storage, all zero until CDataTables::Init reads DATA/SCRIPTS/DATATABLES/UnitParams.DTB once at
// start-up; read-only afterwards. Readers return an error flag (0 ok, 1 error) and never throw;
// a malformed file leaves partly filled tables behind and makes Init fail.
#pragma once

#include "Base/NameKey.h"
#include "Base/NameTables.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TDtbNode;

inline constexpr const char* kUnitParamsPath = "DATA/SCRIPTS/DATATABLES/UnitParams.DTB";
inline constexpr int32_t kWeaponCount = 12;
inline constexpr int32_t kActivityStateCount = 13;
inline constexpr int32_t kWeatherCount = 5;
inline constexpr int32_t kHourCount = 24;
inline constexpr int32_t kTerrainClassCount = 7;
inline constexpr int32_t kMaxArmWeapons = 5;
// Speed and vision tables are indexed by a whole cell byte; only its low 7 bits are terrain
// flags, so entries 128-255 repeat 0-127 and no byte can index past the table.
inline constexpr int32_t kTerrainByteCount = 256;

// Terrain-flag bits of a cell byte.
enum ETerrainFlag : uint8_t
{
    FL_PLAIN = 1 << 0,
    FL_HILL = 1 << 1,
    FL_FOREST = 1 << 2,
    FL_DEEP_FOREST = 1 << 3,
    FL_RIVER_TRANS = 1 << 4,
    FL_CITY = 1 << 5,
    FL_NOTRANS = 1 << 6,
};

// "GUN_155", "GUN_75", "GUN_88", "GUN_37", "BAZOOKA", "MACHINEGUN", "ASSAULT_RIFLE", "RIFLE",
// "HANDGUN", "RIFLE_GRENADE", "MINE", "BOMB" (index = weapon).
extern const TNameArray g_WeaponNames;

struct TWeaponParams
{
    uint32_t weapon = 0;
    float value1 = 0.0f;           // weapon class (0: indirect fire)
    float value2 = 0.0f;           // range in metres
    float armourEfficiency = 0.0f; // share of the effect against armour (file: percent)
    float power = 0.0f;            // divided by the target arm's resistance
    float value5 = 0.0f;           // effectiveness impact
    float cadence = 0.0f;          // seconds between shots
    float value8 = 0.0f;           // blast radius of an area shot
    float minRange = 0.0f;         // nearer than this it cannot fire (WEAPON_MIN_RANGES)
    TNameKey textKey;              // the projectile's name
    const char* displayName = nullptr;
};

struct TArmParams
{
    uint32_t arm = 0;
    int32_t strength = 0;    // men at full strength
    float speed = 0.0f;      // metres per second (file: km/h)
    float resistance = 0.0f; // divides a weapon's power; also the arm's score value
    float param4 = 0.0f;     // casualty factor when struck
    float param5 = 0.0f;     // supply-use factor
    bool armoured = false;   // armour efficiency of the weapons applies
    const TWeaponParams* weapons[kMaxArmWeapons] = {};
    int32_t weaponCount = 0;   // weapon pieces in `weapons`
    float visionRadius = 0.0f; // metres
    float param8 = 0.0f;       // copied into each battalion of the arm
    float speedByTerrain[kTerrainByteCount] = {};
    float visionByTerrain[kTerrainByteCount] = {};
    const char* displayName = nullptr;
    const char* detailText[kSideCount] = {}; // "" when the string tables hold none
};

// MOTOR_PARAMS (distances to the commander stored squared).
struct TMotorParams
{
    float collisionRadius, collisionRadiusEnemy, maxDistToCommanderSq, minDistToCommanderSq;
    float speedMultFarCommander, speedMultFlee, speedMultAdjacency, roadDistToNoForcedMove, relocateTransDist;
};

// TIME_ZOOM: game seconds per real second.
struct TTimeZoomParams
{
    float fixedZoom;
    int32_t zoomMinIndex, zoomMaxIndex, manualStartIndex;
    std::vector<float> manualZoomValues;
    std::vector<float> autoZoomValues[3];
};

// FLEE_PARAMS (REFRESH_FLEE_POS_DIST stored squared, the angles in radians).
struct TFleeParams
{
    float distanceToFlee, minFleeingTime, effectivenessToFlee, refreshFleePosDistSq, refreshFleePosTime;
    float angleToFreeFlee, angleToEnemyToAvoidFlee, distanceToEnemyToFlee;
};

// HOLD_FORTIFY_PARAMS.
struct THoldFortifyParams
{
    float holdFortress, holdTime, fortifyFortress, fortifyTime, timeToReanudateWhenAttacked;
};

// COMMAND_PARAMS: command radii and the separations of divisions and groups.
struct TCommandParams
{
    float commandRadiusRegiment, commandRadiusDivision, commandRadiusGroup;
    float maxSeparationDivision, minSeparationDivision, maxSeparationGroup, minSeparationGroup;
    float maxSeparationAttackDivision, minSeparationAttackDivision, maxSeparationAttackGroup, minSeparationAttackGroup;
    float maxSeparationFleeDivision, minSeparationFleeDivision, maxSeparationFleeGroup, minSeparationFleeGroup;
};

// SUPPLY_PARAMS.
struct TSupplyParams
{
    int32_t capacityCity, capacityTown, capacityVillage, capacitySupplyDepot, requestCheckCities, unitRequestInterval;
    float supplyDepotMinCityDistance, requestRadius, requestRadiusNonExcl, requestFriendRadius, unitRequestMaxPerc;
    float supplyDeliverDelayMin, supplyDeliverDelayMax, supplyGenerationInterval;
};

// The single values at the file's top level.
struct TMiscParams
{
    float firstShotFactor, heightDiffFactor, fortressInFortressFactor, effectivenessToDontShoot;
    float effectivenessRateFactor, restEffectivenessRateFactor, effectivenessDownrateFactor;
    float adjacencyRadius, adjacencyDamage, artilleryMovementModifier;
    float valFactorSpecifiedObjetive, valFactorApVsArmour, valFactorDistance;
    float airfieldMaxParatrooperDist, paratroopersInitialEffectiveness, paratroopersInitialSupplies;
    float refuelTimeFixed, refuelTimeFighter, refuelTimeBomber, refuelTimeTroopTransporter;
    float unharmedTimeToRest, idleTimeToHold, cityConqueredSuppliesPerc;
    float costSabotageImmediateBridge, costSabotageImmediateBunker, costSabotageContinuousBridge,
        costSabotageContinuousBunker;
    float costRepairImmediateBridge, costRepairImmediateBunker, costRepairContinuousBridge, costRepairContinuousBunker;
    float sabotageTime, sabotageDestructTime, repairTime, sabotageMaxDist, repairMaxDist, buildTime;
    float maxDistToKeepBridge, bridgeMaxLength, bridgeMinLength, garrisonMinUnitsDist, conquerCityMinUnitsDist;
    float timeoutGameDuration, timeoutTimeZoom, minUnitsPercToLive, pathfinderCostRoadUse;
    float factorEfficiencyShootNight, lostEfficiencyFlee;
    int32_t bombsPerBomber;
    float airgroupBombingRadius;
    int32_t suppliesPerTransporter, planesPerParatrooper, airfieldBombsCapacity;
    float airfieldSuppliesCapacity, enemyAttackInterval, defenseBase, defensePerFighter;
    float scoreCity, scoreTown, scoreVillage, roadSupplyDepotMinLength, roadSupplyDepotNewDepotDist;
    float artilleryMinIdleTimeToShoot, corpseDissapearingTime;
};

// Every table, in one static object.
struct TDataTables
{
    TArmParams arms[kArmCount];
    TWeaponParams weapons[kWeaponCount];
    float weaponModifiers[kWeaponCount][3] = {};         // forest factor, deep-forest factor, fortress cap
    float armVsArmPreference[kArmCount][kArmCount] = {}; // [attacker][target]
    float armVsArmTacticDist[kArmCount][kArmCount] = {};
    float attackModifiers[kActivityStateCount][7] = {};
    float defenseModifiers[kActivityStateCount][7] = {};
    float suppliesCosts[kActivityStateCount][2] = {};
    float visionWeather[kWeatherCount] = {};
    float visionHour[kHourCount] = {};
    float showRadiusMove = 0.0f, showRadiusFire = 0.0f, showRadiusSeen = 0.0f;
    float showTimeFire = 0.0f, showTimeSeen = 0.0f;
    float meanPlainSpeedFactor = 0.0f;
    TTimeZoomParams timeZoom = {};
    TMotorParams motor = {};
    TFleeParams flee = {};
    THoldFortifyParams holdFortify = {};
    TCommandParams command = {};
    TSupplyParams supply = {};
    TMiscParams misc = {};
};

// The program's unit data tables.
extern TDataTables g_dataTables;

class CDataTables
{
public:
    // Reads UnitParams.DTB from the data pack: 0 on success, the opener's code when the file
    // cannot be opened or parsed, 1 after the first reader that failed. Writes the firepower
    // report to the log when the set-up asks for LOG_KILL_RELATIONS.
    static int Init();
    // Fills the tables from a parsed file's root (the name tables are built on the way).
    static int InitFromRoot(const TDtbNode* root);
    // Parses DTB text in memory and fills the tables from it; 1 on a syntax error.
    static int InitFromText(std::string_view text);
    // Frees the time-zoom steps and zeroes every table.
    static void Release();

    // The terrain factor of a weapon on a cell: deep forest, else forest, else 1.0; in a
    // fortress no more than the weapon's fortress cap.
    static float GetWeaponTerrainModifier(int32_t weapon, uint8_t cellByte, bool inFortress);
    // One line per attacking arm with weapons and target arm: each weapon piece's share of the
    // firepower, in percent.
    static std::vector<std::string> KillRelationLines();

    // The section readers, each given its block (or the file's root); 0 ok, 1 error.
    static int InitTable_ArmParams(const TDtbNode* block);
    static int InitTable_WeaponParams(const TDtbNode* block);
    static int InitTable_WeaponModifiers(const TDtbNode* block);
    // The optional nearest ranges of the weapons that cannot fire close (0 for the others).
    static int InitTable_WeaponMinRanges(const TDtbNode* block);
    static int InitTable_ArmWeapons(const TDtbNode* block);
    static int InitTable_ArmVsArmPreference(const TDtbNode* block);
    static int InitTable_ArmVsArmTacticDist(const TDtbNode* block);
    static int InitTable_UnitStateModifiers(const TDtbNode* root);
    static int InitTable_VisionModifiers(const TDtbNode* block);
    static int InitTable_ShowRadiusModifiers(const TDtbNode* block);
    static int Init_ArmTerrainModifiers(const TDtbNode* root);
    static int Init_MotorParams(const TDtbNode* block);
    static int Init_TimeZoomParams(const TDtbNode* block);
    static int Init_FleeParams(const TDtbNode* block);
    static int Init_HoldFortifyParams(const TDtbNode* block);
    static int Init_CommandParams(const TDtbNode* block);
    static int InitTable_SupplyParams(const TDtbNode* block);
    static int Init_Misc(const TDtbNode* root);
};

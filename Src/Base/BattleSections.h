// The sections of a battle file that describe its contents rather than its settings: the goals,
// the value points of places, the statistics list, the countries of places, the armies and the
// reinforcements with their unit trees and starting commands. Read from the parsed DTB tree into
// plain records the set-up owns; every fault is told once as "<file> line <n>: <what>", the
// first fault is kept and the rest of the file is still read. Keeps no state of its own.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <string>
#include <vector>

struct TDtbNode;

// A command a unit starts the battle with: the command's code and its point.
struct TBattleCommand
{
    int32_t command = 0;
    TVec2 point;
};

// A unit block of ARMIES, REINFORCEMENTS or CHILDS.
struct TBattleUnit
{
    std::string name, shortName, officer;
    std::string script; // the entity script under DATA/SCRIPTS/ENTS/, without ".DTB"
    TVec2 position;
    float angle = 0.0f;                               // degrees, as written
    int32_t deployment = -1;                          // a formation code, -1 when none is written
    std::string reinforcementTime, reinforcementText; // a reinforcement group's top unit only
    std::vector<TBattleCommand> commands;
    std::vector<TBattleUnit> children;
};

// One group of CITY_VALUE_POINTS: a place and its game, tactic and supply values for a side.
struct TCityValuePoints
{
    std::string name;
    int32_t game = 0, tactic = 0, supply = 0;
    int32_t side = -1; // -1 when the side name matches none
};

// One line of CITY_COUNTRIES: a place and the country holding it at the start.
struct TCityCountry
{
    std::string name;
    int32_t country = -1;
};

struct TBattleSections
{
    std::vector<int32_t> goals; // goal type codes, in file order
    std::vector<TCityValuePoints> cityValuePoints;
    std::vector<std::string> stats;
    std::vector<TCityCountry> cityCountries;
    std::vector<TBattleUnit> armies;
    std::vector<TBattleUnit> reinforcements;
};

// Units nest at most this deep (division, regiment, battalion and some room).
inline constexpr int32_t kMaxBattleUnitDepth = 8;

// Reads the sections from a battle file's root block (`path` names the file in the messages).
// Absent sections stay empty. True when all were whole; otherwise false with the first fault in
// `error`, everything readable still read.
bool ReadBattleSections(const TDtbNode* root, const std::string& path, TBattleSections& out, std::string& error);
// Reads only the GOALS section of a battle file's root block: a list of goal names, or the
// editor's empty block (no goals); absent leaves `out` empty. False with the fault in `error`.
bool ReadBattleGoals(const TDtbNode* root, const std::string& path, std::vector<int32_t>& out, std::string& error);
// "<path> line <n>: <what>" for a fault at a node (no line when the node has none).
std::string BattleFault(const std::string& path, const TDtbNode* node, const std::string& what);

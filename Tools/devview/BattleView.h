// The battle view: the named battle started by the game's own start, headless or drawn, then
// ticked back to back at the game's highest speed for a number of game hours. On entry it prints
// the entity counts by kind and the garrisons, bridge guardians and paratroopers made, then one
// line a game hour: the tick, the date, a checksum of every
// entity in list order and the count of entities, and one line when the battle ends (how, the
// winner, the result and the balance). The lines depend only on the battle and the
// hours, never on the window or the particles, so two runs print the same. 1 when the battle
// does not start.
#pragma once

#include "Modes/Mode.h"

#include <cstdint>
#include <memory>
#include <string>

class CGame;
class CNetClient;

namespace BattleView
{
// What the command line asks of the view.
struct TBattleAsked
{
    std::string battle;
    float gameHours = 0.0f;
    bool particles = true;
};
// The checksum of every entity of the running world, in list order; 0 without a world.
uint32_t EntitiesChecksum();
} // namespace BattleView

class CBattleView final : public CMode
{
public:
    explicit CBattleView(BattleView::TBattleAsked asked);
    ~CBattleView() override;
    // Starts the battle, prints the counts and runs the hours.
    int Init() override;
    // Draws the battle's graphic world as the last tick left it.
    void Render() override;
    void Exit() override;

private:
    // Ticks until the game time has gone `hours` game hours further, one line an hour.
    void RunHours(float hours);
    void PrintHour() const;
    // The line of the battle's end, once, in the tick it ends.
    void PrintResultOnce();

    BattleView::TBattleAsked m_asked;
    std::unique_ptr<CNetClient> m_link;
    std::unique_ptr<CGame> m_game;
    bool m_resultPrinted = false;
};

// The entities view: the demo map's world (its terrain, logic grid, corpse list and roads) with
// one entity of every script the game names placed at the map's towns, in turn, and one army of
// a battle file (a division over a regiment over three battalions) made from its UNIT block. On
// entry it prints the entity counts and each unit's name, short name and officer; it shows
// nothing else. 1 when the map, the roads or any entity cannot be made.
#pragma once

#include "Modes/Mode.h"

#include <memory>

class CGameWorld;
class CSetup;

class CEntsView final : public CMode
{
public:
    CEntsView();
    ~CEntsView() override;
    int Init() override;
    void Exit() override;

private:
    // One entity of each script at the towns, in turn; 1 naming the first that fails.
    int PlaceScripts();
    // The army of the view's battle-file block; 1 when it fails.
    int MakeArmy();
    void PrintUnits() const;

    std::unique_ptr<CGameWorld> m_world;
};

// The representations view: the first battle started by the game, staged so that every kind of
// look shows near its town: on each side a regiment whose battalions stand in the town, flee,
// fortify and reload a gun; a bridge with a demolition charge laid; an enemy just discovered;
// a selected unit. The camera looks down at the town from the asked zoom. On entry it prints
// every criteria row's visibility at that zoom ("criteria NAME 0|1"), then one line for each
// representation of each entity on the screen ("repr "NAME" SLOT KIND visible 0|1 screen X Y",
// "screen none" when its place is off the screen), so that a test can look at the picture where
// each one stands; when it ends, each settlement on the screen with its buildings' fade. 1 when
// the battle does not start or a staged entity is missing.
#pragma once

#include "Modes/Mode.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

class CEnt;
class CGame;
class CNetClient;

namespace ReprView
{
// The battle the view stages, and the town the camera looks at.
inline constexpr const char* kBattle = "01_FirstLight.BAT";
inline constexpr const char* kTown = "Varennois";

// What the command line asks of the view.
struct TReprAsked
{
    // --zoom Z: the camera's zoom factor (0.1 at the ground, 0.1 more for every 3,333 units away).
    float zoom = 2.0f;
};
} // namespace ReprView

class CReprView final : public CMode
{
public:
    explicit CReprView(ReprView::TReprAsked asked);
    ~CReprView() override;
    // Starts the battle, stages it, places the camera and prints the rows and places.
    int Init() override;
    // Brings the looks up to the camera before each drawing.
    void Update() override;
    void Render() override;
    void Exit() override;

private:
    // Moves the regiments' battalions around the town and sets each one's state; 1 naming a
    // missing entity.
    int Stage();
    // A side's regiment: one battalion in the town, one fleeing, one fortifying, the guns
    // reloading; `sideSign` puts the Allies west of the town and the Axis east.
    int StageRegiment(const char* regiment, float sideSign);
    // The bridge nearest the town gets a charge laid; an Axis battalion is discovered; one Allied
    // battalion is selected.
    void StageEvents();
    // Runs the game's frame with one tick due, `ticks` times.
    void RunTicks(uint32_t ticks);
    // The entity of one of the kinds nearest the town, or null.
    CEnt* NearestToTown(std::initializer_list<int32_t> kinds) const;
    // Looks down at the town from the asked zoom.
    void PlaceCamera() const;
    void PrintCriteria() const;
    // The bunker, minefield and airfield nearest the town: where they stand, how many looks they
    // have and their pixel ("nearest KIND "NAME" at X Y looks N screen X Y|none").
    void PrintStructures() const;
    void PrintPlaces() const;
    // When the view ends: each settlement on the screen, its buildings and their fade
    // ("settlement "NAME" buildings N alpha A screen X Y").
    void PrintSettlements() const;
    // The entity of a name (any case), or null.
    CEnt* Named(const std::string& name) const;

    ReprView::TReprAsked m_asked;
    std::unique_ptr<CNetClient> m_link;
    std::unique_ptr<CGame> m_game;
    CEnt* m_town = nullptr;
};

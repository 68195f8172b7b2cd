// The developer viewer: the game program with one screen of its own in place of the game's
// screens, for looking at (and taking screenshots of) what the drawing code makes. It takes the
// game's options and two of its own: --view NAME, where NAME is "shapes" (2D visuals and text in
// several fonts), "models" (every generated model, lit, textured and animated), "camera" (the
// map camera over a plain ground with its developer overlay), "world" (the graphic world over
// the map with model copies, sprites and bars) or "effects" (ground marks, order arrows, every
// particle file and a firing tank's effects) or "terrain" (the map's ground, flown over on a
// fixed path) or "roadmap" (the map's roads and places from high above, with --route FROM TO the
// road route between two places) or "routes" (the route planner's routes of one unit per movement
// mask over a small map of a river, forests and roads) or "map" (the whole map as the game draws it over a bridge town,
// with --weather rain|snow|fog|none the weather shown) or "ents" (one entity of every script at
// the map's towns and a battle file's army, their counts and names printed) or "walk" (a battalion
// walking a road route over a river bridge and on off the road, its way printed) or "battle" (with
// --battle FILE the battle started by the game, --game-hours H the game hours it runs, one line
// an hour, --particles off, --look-at X Y or PLACE where the camera looks down, --overlay
// supplies|domination|both|none the supply and domination views over the ground, --orders FILE
// scripted orders submitted at their ticks, --tick-trace a line a tick, --show-unit NAME (repeated
// for more) where a unit stands on the map and the screen, --start-supplies P every battalion
// starting with P percent of its supplies, --hover X Y the top click area at that pixel, --save-at H
// FILE the game saved after game hour H, --load FILE the battle taken from a saved game and
// --play a tick in every drawn frame, --hud the game's HUD over the battle, with the program's
// --online create|join an online game of two through the game server, --record NAME its turns
// recorded, --replay NAME a recording played back, --side allies|axis|none the side the player plays
// (the computer plays the other; with none the player only looks on and the computer plays both), --passive-computer
// the computer's units deciding nothing,
// --log-air the air groups' state changes, their drops landing and the planes lost each hour,
// --setup-speed the game speed the set-up asks for in place of the view's fixed x8, --probe-saves LIST AHEAD the saves
// and loads around the listed events checked against the game that was never saved) or
// "screen" (with --screen NAME the interface screen ITF_NAME.DTB owned by the view, which prints
// the commands it gets and answers data requests with samples; --screen NAME,NAME... shows each
// in turn for three frames; --msgwin KEY,KIND opens the message window over it) or "representations" (the first battle
// staged so that every kind of look shows at its town, with --zoom Z the camera's zoom factor, printing the criteria
// rows and where each look stands on the screen) or "air" (two air groups over the first battle's ground, an Allied one
// in its wedge, an Axis one in a manoeuvre over bursting bombs, printing where each plane stands), and, for the camera
// view, --press KEY@FRAME[,KEY@FRAME...] (scripted key presses, repeatable). --debug-option N (repeatable, N from 0 to
// 63) switches a developer trace option on from the start.
#include "AirView.h"
#include "BattleView.h"
#include "CameraView.h"
#include "DevTools/DebugDrawMgr.h"
#include "EffectsView.h"
#include "EntsView.h"
#include "Graphics/World/FXWeather.h"
#include "KeyScript.h"
#include "MapView.h"
#include "ModelsView.h"
#include "ProgramSteps.h"
#include "ReprView.h"
#include "RoadmapView.h"
#include "RoutesView.h"
#include "ScreenView.h"
#include "ShapesView.h"
#include "TerrainView.h"
#include "WalkView.h"
#include "WorldView.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds the view's screen for every id of the mode table.
template <class TView, class... TArgs> CModeManager::TModeFactory ViewFactory(TArgs... args)
{
    return [args...](int32_t id) -> std::unique_ptr<CMode>
    { return id >= 0 && id < kModeCount ? std::make_unique<TView>(args...) : nullptr; };
}

// The screen of a view name, or an empty factory for a name it does not know.
CModeManager::TModeFactory ViewFactory(const std::string& view, const RoadmapView::TRouteAsked& route, int32_t weather,
                                       const BattleView::TBattleAsked& battle, const ScreenView::TScreenAsked& screen,
                                       const ReprView::TReprAsked& repr)
{
    if (view == "shapes")
        return ViewFactory<CShapesView>();
    if (view == "models")
        return ViewFactory<CModelsView>();
    if (view == "world")
        return ViewFactory<CWorldView>();
    if (view == "camera")
        return ViewFactory<CCameraView>();
    if (view == "effects")
        return ViewFactory<CEffectsView>();
    if (view == "terrain")
        return ViewFactory<CTerrainView>();
    if (view == "roadmap")
        return ViewFactory<CRoadmapView>(route);
    if (view == "routes")
        return ViewFactory<CRoutesView>();
    if (view == "map")
        return ViewFactory<CMapView>(weather);
    if (view == "ents")
        return ViewFactory<CEntsView>();
    if (view == "walk")
        return ViewFactory<CWalkView>();
    if (view == "battle")
        return ViewFactory<CBattleView>(battle);
    if (view == "screen")
        return ViewFactory<CScreenView>(screen);
    if (view == "representations")
        return ViewFactory<CReprView>(repr);
    if (view == "air")
        return ViewFactory<CAirView>();
    return {};
}

constexpr const char* kDebugOptionUsage = "--debug-option needs a number from 0 to 63";
constexpr const char* kBattleUsage = "--battle needs a battle file, --game-hours a number of hours from 0, "
                                     "--particles on or off, --orders an orders file, --show-unit a unit's name, "
                                     "--load a saved game, --record and --replay a recording's name, "
                                     "--start-supplies a percent from 0 to 100";
constexpr const char* kScreenUsage =
    "--screen needs a screen's name (or several: NAME,NAME...), --msgwin a text key and a kind: KEY,KIND";
constexpr const char* kOverlayUsage = "--overlay needs a value: supplies, domination, both or none";
constexpr const char* kWeatherUsage = "--weather needs a value: rain, snow, fog or none";

// A debug option's id: the whole text a number within the options' range.
bool ParseDebugOption(const std::string& text, int32_t& id)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, id);
    return error == std::errc() && last == end && id >= 0 && id < kDebugOptionCount;
}

// A number: the whole text one.
bool ParseNumber(const std::string& text, float& number)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, number);
    return error == std::errc() && last == end;
}

// A screen pixel's coordinate: the whole text a whole number from 0.
bool ParsePixel(const std::string& text, int32_t& pixel)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, pixel);
    return error == std::errc() && last == end && pixel >= 0;
}

// A number of game hours: the whole text a number from 0.
bool ParseHours(const std::string& text, float& hours)
{
    return ParseNumber(text, hours) && hours >= 0.0f;
}

int Refuse(const std::string& reason)
{
    std::fprintf(stderr, "velmarra-devview: %s\n", reason.c_str());
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string view = "shapes";
    std::vector<TInputCommand> presses;
    std::vector<int32_t> debugOptions;
    RoadmapView::TRouteAsked route;
    int32_t weather = WEFFECT_CLEAR;
    bool weatherAsked = false;
    BattleView::TBattleAsked battle;
    bool battleAsked = false;
    ScreenView::TScreenAsked screen;
    bool screenAsked = false;
    ReprView::TReprAsked repr;
    bool zoomAsked = false;
    for (size_t i = 0; i < args.size();)
    {
        const std::string& option = args[i];
        if (option == "--screen" || option == "--msgwin")
        {
            if (i + 1 >= args.size() || (option == "--screen" && !ScreenView::ParseScreens(args[i + 1], screen)) ||
                (option == "--msgwin" && !ScreenView::ParseMsgWin(args[i + 1], screen)))
                return Refuse(kScreenUsage);
            screenAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
        if (option == "--zoom")
        {
            if (i + 1 >= args.size() || !ParseNumber(args[i + 1], repr.zoom) || repr.zoom < 0.1f)
                return Refuse("--zoom needs a zoom factor from 0.1");
            zoomAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
        if (option == "--route")
        {
            if (i + 2 >= args.size())
                return Refuse("--route needs two place names: FROM TO");
            route = {args[i + 1], args[i + 2]};
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 3);
            continue;
        }
        if (option == "--look-at")
        {
            // A number starts a map point; anything else names a place.
            const bool point = i + 1 < args.size() && ParseNumber(args[i + 1], battle.lookAtX);
            if (i + 1 >= args.size() || (point && (i + 2 >= args.size() || !ParseNumber(args[i + 2], battle.lookAtY))))
                return Refuse("--look-at needs a map point X Y or a place's name");
            if (!point)
                battle.lookAtPlace = args[i + 1];
            battle.lookAt = true;
            battleAsked = true;
            const std::ptrdiff_t taken = point ? 3 : 2;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + taken);
            continue;
        }
        if (option == "--overlay")
        {
            if (i + 1 >= args.size() || !BattleView::ParseOverlay(args[i + 1], battle))
                return Refuse(kOverlayUsage);
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
        if (option == "--hover")
        {
            if (i + 2 >= args.size() || !ParsePixel(args[i + 1], battle.hoverX) ||
                !ParsePixel(args[i + 2], battle.hoverY))
                return Refuse("--hover needs a screen pixel X Y");
            battle.hover = true;
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 3);
            continue;
        }
        if (option == "--save-at")
        {
            if (i + 2 >= args.size() || !ParseHours(args[i + 1], battle.saveAtHours) || args[i + 2].empty())
                return Refuse("--save-at needs a game hour and a saved game's name: H FILE");
            battle.saveFile = args[i + 2];
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 3);
            continue;
        }
        if (option == "--probe-saves")
        {
            std::string why;
            if (i + 2 >= args.size() || !BattleView::ParseProbe(args[i + 1], args[i + 2], battle.probe, why))
                return Refuse("--probe-saves needs the windows and the ticks each loaded game plays: LIST AHEAD (" +
                              why + ")");
            battle.probeAsked = true;
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 3);
            continue;
        }
        if (option == "--side")
        {
            if (i + 1 >= args.size() || !BattleView::ParseSide(args[i + 1], battle))
                return Refuse("--side needs the side the player plays: allies, axis or none");
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
        if (option == "--passive-computer")
        {
            battle.passiveComputer = true;
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (option == "--setup-speed")
        {
            battle.setupSpeed = true;
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (option == "--log-air")
        {
            battle.logAir = true;
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (option == "--hud")
        {
            battle.hud = true;
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (option == "--play")
        {
            battle.play = true;
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (option == "--tick-trace")
        {
            battle.tickTrace = true;
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (option == "--battle" || option == "--game-hours" || option == "--particles" || option == "--orders" ||
            option == "--show-unit" || option == "--load" || option == "--record" || option == "--replay" ||
            option == "--start-supplies")
        {
            if (i + 1 >= args.size())
                return Refuse(kBattleUsage);
            const std::string& value = args[i + 1];
            if (option == "--battle")
                battle.battle = value;
            else if (option == "--orders")
                battle.orders = value;
            else if (option == "--show-unit")
                battle.showUnits.push_back(value);
            else if (option == "--load")
                battle.loadFile = value;
            else if (option == "--record" && !value.empty())
                battle.record = value;
            else if (option == "--replay" && !value.empty())
                battle.replay = value;
            else if (option == "--particles" && (value == "on" || value == "off"))
                battle.particles = value == "on";
            else if (option == "--start-supplies")
            {
                if (!ParseNumber(value, battle.startSupplies) || battle.startSupplies < 0.0f ||
                    battle.startSupplies > 100.0f)
                    return Refuse(kBattleUsage);
            }
            else if (option != "--game-hours" || !ParseHours(value, battle.gameHours))
                return Refuse(kBattleUsage);
            battleAsked = true;
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            continue;
        }
        if (option != "--view" && option != "--press" && option != "--debug-option" && option != "--weather")
        {
            ++i;
            continue;
        }
        if (i + 1 >= args.size())
            return Refuse(option == "--view"
                              ? "--view needs a value: shapes, models, camera, world, effects, terrain, "
                                "roadmap, routes, map, ents, walk, battle, screen, representations or air"
                          : option == "--press"   ? "--press needs a value: KEY@FRAME[,KEY@FRAME...]"
                          : option == "--weather" ? kWeatherUsage
                                                  : kDebugOptionUsage);
        std::string error;
        if (option == "--view")
            view = args[i + 1];
        else if (option == "--press")
        {
            if (!ParseKeyPresses(args[i + 1], presses, error))
                return Refuse(error);
        }
        else if (option == "--weather")
        {
            if (!MapView::WeatherFromOption(args[i + 1], weather))
                return Refuse(kWeatherUsage);
            weatherAsked = true;
        }
        else
        {
            int32_t id = 0;
            if (!ParseDebugOption(args[i + 1], id))
                return Refuse(kDebugOptionUsage);
            debugOptions.push_back(id);
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    }
    CModeManager::TModeFactory factory = ViewFactory(view, route, weather, battle, screen, repr);
    if (!factory)
        return Refuse("unknown view " + view +
                      " (shapes, models, camera, world, effects, terrain, roadmap, routes, map, ents, walk, battle, "
                      "screen, representations or air)");
    if (zoomAsked && view != "representations")
        return Refuse("--zoom works with the representations view only");
    if (screenAsked != (view == "screen") || (view == "screen" && screen.screens.empty()))
        return Refuse("the screen view needs --screen NAME, and only it takes --screen and --msgwin");
    if (!presses.empty() && view != "camera")
        return Refuse("--press works with the camera view only");
    if (!route.from.empty() && view != "roadmap")
        return Refuse("--route works with the roadmap view only");
    if (weatherAsked && view != "map")
        return Refuse("--weather works with the map view only");
    if (battleAsked != (view == "battle") ||
        (view == "battle" && battle.battle.empty() && battle.loadFile.empty() && battle.replay.empty()))
        return Refuse("the battle view needs --battle FILE, --load FILE or --replay NAME, and only it takes --battle, "
                      "--load, --save-at, --game-hours, --particles, "
                      "--orders, --tick-trace, --probe-saves, --hover, --overlay, --play, --hud, --record, --replay, "
                      "--side, --passive-computer, --log-air, --setup-speed");
    const bool online = std::find(args.begin(), args.end(), "--online") != args.end();
    if (online && (view != "battle" || !battle.replay.empty() || !battle.loadFile.empty()))
        return Refuse("--online plays a battle view's battle from its start, not a replay or a saved game");
    if (!battle.record.empty() && !online)
        return Refuse("--record records an online game: it needs --online create or join");
    UseModeFactory(std::move(factory));
    UseDebugOptions(std::move(debugOptions));
    UseInputCommands(std::move(presses));
    // The viewer runs beside whatever game program the installation holds: it records no version.
    return RunProgram(args, "velmarra-devview", "");
}

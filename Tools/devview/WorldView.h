// The world view: the graphic world over the 8 x 8 stand-in map with no battle. In the middle of
// the map stand rows of static model copies (houses and bunkers, drawn several per call), an
// Allied and an Axis tank, two trucks and a few soldiers (one truck and one soldier in Axis
// colours); some houses fade out and back in by turns. Each model has a sprite of the
// "SPRITES_MISC" texture block above it and two status bars beside it, and casts its shadow on
// the snow. In front of them the visualisation manager shows the order visuals by turns (a move
// arrow or a two-leg arrow through a waypoint, the direction arrow, the range area narrow or
// wide), the table border runs along the map's edge, and the zoom's criteria results stand as
// text bottom left; the manager reads ./VisFlags.DAT at the start and writes it at the end, as a
// game does. On the last frame of a run with --quit-after-frames it prints where each model,
// sprite, bar, order arrow, range area and border piece stands on the screen, so that a test can
// look there in the screenshot. The view stands in for the world's developer trace page (its
// switched-on options show) and lends the camera the stand-in map while it runs, taking it back
// when it ends.
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"
#include "WorldStage.h"

#include <memory>
#include <string>
#include <vector>

class CGRWorld;
class CVisualizationMgr;
class CVI_Bar2D;
class CVI_Obj3D;
class CVI_Sprite2D;

namespace WorldView
{
// Where the models stand.
inline constexpr TVec3 kCentre = CWorldStage::kCentre;
// One model on show: its model's name, where it stands (from the centre), its heading, the
// picture of its sprite, whether it fades by turns, whether it shows the Axis colours and the
// animation it plays (null: none).
struct TPlacement
{
    const char* model;
    float dx, dy, heading;
    const char* sprite;
    bool fades;
    bool axis;
    const char* animation;
};
// The models of the view, back row first.
const std::vector<TPlacement>& Placements();
} // namespace WorldView

class CWorldView final : public CMode
{
public:
    CWorldView();
    ~CWorldView() override;
    int Init() override;
    // The timed visuals, the fading by turns and the world's update; prints the screen places on
    // the last frame of a counted run.
    void Update() override;
    // The world's ten passes.
    void Render() override;
    void Exit() override;

private:
    struct TShown
    {
        CVI_Obj3D* model = nullptr;
        CVI_Sprite2D* sprite = nullptr;
        CVI_Bar2D* bars = nullptr;
        bool fades = false;
    };

    void Show(const WorldView::TPlacement& placement);
    // Starts the placement's animation on the model when its file is there.
    static void Animate(CVI_Obj3D& model, const char* animation);
    // The manager's order visuals: a move arrow or one through a waypoint, the direction arrow
    // and the range area, narrow or wide.
    void ShowOrders(bool twoLegs);
    // The zoom and a few criteria results, bottom left.
    void DrawCriteria() const;
    void PrintScreenPlaces() const;
    // Gives the camera back its hooks and ends the world.
    void Release();

    CWorldStage m_stage;
    CGRWorld* m_world = nullptr;
    std::vector<TShown> m_shown;
    std::unique_ptr<CVisualizationMgr> m_vis;
    float m_nextFade = 0.0f;
    float m_nextOrders = 0.0f;
    bool m_twoLegs = false;
    bool m_fadedOut = false;
};

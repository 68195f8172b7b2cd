// The world view: the graphic world over the 8 x 8 stand-in map with no battle. In the middle of
// the map stand rows of static model copies (houses, bunkers and farms, drawn several per call),
// an Allied and an Axis tank and a few soldiers; some houses fade out and back in by turns. Each
// model has a sprite of the "SPRITES_MISC" texture block above it and two status bars beside
// that sprite, and casts its shadow on the snow. On the last frame of a run with
// --quit-after-frames it prints where each model, sprite and bar stands on the screen, so that
// a test can look there in the screenshot. The view lends the camera the stand-in map while it
// runs and takes it back when it ends.
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"

#include <memory>
#include <string>
#include <vector>

class CGRWorld;
class CGRWorldDevice3D;
class CVI_Bar2D;
class CVI_Obj3D;
class CVI_Sprite2D;

namespace WorldView
{
// The middle of the map, where the models stand.
inline constexpr TVec3 kCentre{200000.0f, 200000.0f, 0.0f};
// One model on show: its model's name, where it stands (from the centre), its heading, the
// picture of its sprite, whether it fades by turns and whether it shows the Axis colours.
struct TPlacement
{
    const char* model;
    float dx, dy, heading;
    const char* sprite;
    bool fades;
    bool axis;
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

    void PlaceCamera();
    void Show(const WorldView::TPlacement& placement);
    void PrintScreenPlaces() const;
    // Gives the camera back its hooks and ends the world.
    void Release();

    std::unique_ptr<CGRWorldDevice3D> m_device;
    std::unique_ptr<CGRWorld> m_world;
    std::vector<TShown> m_shown;
    float m_nextFade = 0.0f;
    bool m_fadedOut = false;
    uint8_t m_previousShadows = 0;
};

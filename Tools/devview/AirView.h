// The air view: the first battle started by the game with two air groups over open ground
// south-east of its town, the camera looking straight down on them: an Allied group of 36 planes
// (12 of each type) flying in its wedge, an Axis one a third of the way through the figure eight
// over bombs bursting on the ground below it (a new stick every 20 frames). The planes stand still
// in the game clock; only the bursts and the drawing run. On entry it prints where the wedge and
// each plane stand ("wedge at X Y ground Z", "plane wedge|eight I TYPE at X Y Z screen X Y",
// "screen none" off the screen), so that a test can look for the planes in the picture. 1 when
// the battle does not start or an air group cannot be made.
#pragma once

#include "Base/Maths.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <memory>

class CEnt;
class CGame;
class CNetClient;
class CRepr_AirGroup;

namespace AirView
{
inline constexpr const char* kBattle = "01_FirstLight.BAT";
inline constexpr const char* kTown = "Varennois";
// The camera's height over the planes, inside the distance at which models are still drawn.
inline constexpr float kCameraOverPlanes = 5200.0f;
} // namespace AirView

class CAirView final : public CMode
{
public:
    CAirView();
    ~CAirView() override;
    // Starts the battle, makes and stages the two groups, places the camera and prints the planes.
    int Init() override;
    // Drops a stick of bombs every 20 frames and brings the graphic world up to the frame.
    void Update() override;
    void Render() override;
    void Exit() override;

private:
    // An air group of a script, side and country at (x, y) heading east, showing its planes; null
    // when it cannot be made.
    CRepr_AirGroup* MakeGroup(const char* script, int32_t side, int32_t country, float x, float y);
    // Bombs burst on the ground under the middle of the manoeuvring planes.
    void DropBombs();
    void PlaceCamera() const;
    void PrintPlanes(const char* name, const CRepr_AirGroup& group) const;

    std::unique_ptr<CNetClient> m_link;
    std::unique_ptr<CGame> m_game;
    CRepr_AirGroup* m_wedge = nullptr;
    CRepr_AirGroup* m_eight = nullptr;
    TVec2 m_centre;
    uint32_t m_frames = 0;
    uint32_t m_sticks = 0;
};

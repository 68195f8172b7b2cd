// The camera's developer overlay: the text lines that show the camera's state (position, view
// direction, limits and toggles with their keys, follow height, zoom scale, the frustum planes
// when asked, the clip flags), a scale bar, and a top and a side sketch of the view built from
// the ground footprint, placed on the screen by MakeCameraOverlayLayout. The texts, sketches and
// scale are pure functions of the camera; DrawCameraOverlay draws them inside the caller's scene
// with the graphics manager's immediate text, rectangles and debug lines, with the depth test off
// while it draws (the state is restored). Without a default font the texts are left out.
#pragma once

#include "Base/Maths.h"
#include "Graphics/Vertex2D.h"

#include <cstdint>
#include <string>
#include <vector>

class CCamera;
class CGraphicsMgr;

// Where the overlay's parts stand on a width x height back buffer. A text position is the pen
// and baseline of the first line; the next lines follow lineStep pixels lower.
struct TCameraOverlayLayout
{
    TPointI text;     // the camera's lines, then the frustum lines
    TPointI clipping; // "CLIPPING:" and the six clip flags
    int32_t lineStep = 20;
    TScreenRect topSketch;  // the view from above
    TScreenRect sideSketch; // the view from the side
    TPointI scaleBar;       // the bar's left end; its label stands above it
    int32_t scaleBarMaxWidth = 0;
};
TCameraOverlayLayout MakeCameraOverlayLayout(int32_t width, int32_t height);

// The camera's lines; the six frustum planes follow when its frustumInfo toggle is on.
std::vector<std::string> CameraOverlayLines(const CCamera& camera);
// "CLIPPING:" and one line per edge plane with its clip flag.
std::vector<std::string> CameraClippingLines(const CCamera& camera);

// A line of a sketch, in screen pixels.
struct TSketchLine
{
    TVec2 a, b;
    uint32_t colour = 0;
};
inline constexpr uint32_t kSketchFootprintColour = 0xFFFFD040u;
inline constexpr uint32_t kSketchRayColour = 0xFF8C9AAAu;
inline constexpr uint32_t kSketchAxisColour = 0xFF40E070u;
inline constexpr uint32_t kSketchCameraColour = 0xFFFF5040u;

// The view from above, north (low y) up, fitted into the panel: the footprint and the rays from
// the camera to its corners (when the footprint is valid), the view axis to the ground (when the
// view dips), and a cross on the camera.
std::vector<TSketchLine> TopSketch(const CCamera& camera, const TScreenRect& panel);
// The view from the side in camera space (depth to the right, up upwards), fitted into the
// panel: the rays to the far and near edges of the footprint, the ground between them, the view
// axis and a cross on the camera. `viewCorners` are the footprint's corners in camera space, in
// the footprint's order (top-left, top-right, bottom-right, bottom-left).
std::vector<TSketchLine> SideSketch(const TVec3 viewCorners[4], const TScreenRect& panel);

// A scale bar: a round length in kilometres and its length in pixels.
struct TScaleBar
{
    float kilometres = 0.0f;
    float pixels = 0.0f;
};
// The longest round length (1, 2 or 5 times a power of ten, 10 m to 1000 km) that stays within
// maxPixels at the given scale; false when the scale is not a positive finite number or even
// the shortest length is too long.
bool ChooseScaleBar(float pixelsPerKilometre, float maxPixels, TScaleBar& out);

// Draws the whole overlay of the camera at once.
void DrawCameraOverlay(const CCamera& camera, CGraphicsMgr& graphics);

// The table border: one side of the dark-wood frame round the battle map, with snow lying on its
// top. It is one unit long along x (from -0.5 to 0.5 on its inner edge), so the game scales it to
// an edge's length; its inner face stands on y = 0 and it reaches outwards to -y, and its ends
// are mitred at 45 degrees so that four pieces close the frame's corners.
#include "ModelGen.h"

namespace ModelGen
{
namespace
{
constexpr float kDepth = 0.02f;    // from the inner face out
constexpr float kBottom = -0.010f; // its foot sunk below the ground
constexpr float kTop = 0.006f;     // stands above the map's edge
constexpr float kPlinth = 0.003f;  // the foot moulding's reach beyond the outer face
constexpr float kPlinthTop = -0.005f;
constexpr float kSnow = 0.0015f;    // the snow's thickness on top
constexpr float kOverhang = 0.002f; // the snow's reach over the map and short of the outer face

constexpr TRgb kWalnut{64, 42, 26};
constexpr TRgb kWalnutDark{40, 26, 16};

// A length of rail between y0 (outer) and y1 (inner) and heights z0 to z1, its ends mitred: at
// each y it runs from -(0.5 - y) to 0.5 - y, so the 45-degree ends of two pieces meet at a corner.
void MitredRail(CMeshBuilder& b, float y0, float y1, float z0, float z1, int cell)
{
    const float h0 = 0.5f - y0, h1 = 0.5f - y1;
    const TVec3 c[8] = {{-h0, y0, z0}, {h0, y0, z0}, {h1, y1, z0}, {-h1, y1, z0},
                        {-h0, y0, z1}, {h0, y0, z1}, {h1, y1, z1}, {-h1, y1, z1}};
    b.Block(c, cell);
}
} // namespace

TGenModel MakeTableBorder()
{
    CMeshBuilder b;
    MitredRail(b, -kDepth, 0.0f, kBottom, kTop, CELL_MAIN);
    MitredRail(b, -kDepth - kPlinth, -kDepth, kBottom, kPlinthTop, CELL_MAIN_DARK);
    MitredRail(b, -kDepth + kOverhang, kOverhang, kTop, kTop + kSnow, CELL_SNOW);
    return OneMeshModel("060_TableBorder", "rail", "TableBorder.bmp", b, kWalnut, kWalnutDark, false);
}
} // namespace ModelGen

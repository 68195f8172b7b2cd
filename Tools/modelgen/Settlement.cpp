// The buildings settlements are built from, as a town of the Ardennes or Picardy looked in 1944:
// a stone church with its slate spire, a town hall with a belfry, terraced town houses with their
// gables on the street, cottages under red tiles, wooden sheds and a barn yard. Each comes with a
// "_LOW" model of about a fifth of its triangles (walls and roofs only) for the far camera. The
// house and farm that other looks use get their low models here too. Buildings stand on the
// ground at their centre, x along their length.
#include "ModelGen.h"

namespace ModelGen
{
namespace
{
constexpr float kQuarterTurn = 1.5707964f;
constexpr TVec3 kUp{0, 0, 1};

// A window or door pane on a wall facing -y (front) or +y (back), a hair off the wall.
void Pane(CMeshBuilder& b, float x0, float x1, float z0, float z1, float wallY, bool front, int cell)
{
    if (front)
    {
        const float y = wallY - 0.04f;
        b.Quad({x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, cell);
    }
    else
    {
        const float y = wallY + 0.04f;
        b.Quad({x1, y, z0}, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, cell);
    }
}

// Walls and a gabled roof along x; with `detail`, a door and a row of windows per floor on both
// long sides, and a chimney.
void House(CMeshBuilder& b, const TVec3& lo, const TVec3& hi, float ridge, int wallCell, int roofCell, int floors,
           bool detail, bool chimney)
{
    b.Box(lo, hi, wallCell);
    b.Roof(lo, hi, ridge, 0.3f, roofCell, wallCell);
    if (!detail)
        return;
    const float midX = (lo.x + hi.x) * 0.5f;
    Pane(b, midX - 0.5f, midX + 0.5f, lo.z, lo.z + 2.1f, lo.y, true, CELL_WOOD_DARK);
    const int windows = static_cast<int>((hi.x - lo.x) / 2.4f);
    const float storey = (hi.z - lo.z) / static_cast<float>(floors);
    for (int f = 0; f < floors; ++f)
        for (int w = 0; w < windows; ++w)
        {
            const float x = lo.x + (static_cast<float>(w) + 0.5f) * (hi.x - lo.x) / static_cast<float>(windows);
            const float z = lo.z + static_cast<float>(f) * storey + storey * 0.35f;
            if (f == 0 && x > midX - 0.9f && x < midX + 0.9f)
                continue;
            Pane(b, x - 0.4f, x + 0.4f, z, z + storey * 0.45f, lo.y, true, CELL_GLASS);
            Pane(b, x - 0.4f, x + 0.4f, z, z + storey * 0.45f, hi.y, false, CELL_GLASS);
        }
    if (chimney)
        b.Box({hi.x - 1.4f, lo.y + 1.0f, hi.z}, {hi.x - 0.8f, lo.y + 1.6f, ridge + 0.5f}, CELL_STONE);
}

// A square tower from the ground (or a roof) with a pointed spire over it.
void Tower(CMeshBuilder& b, float x, float y, float half, float z0, float top, float spireTop, int wallCell,
           bool detail)
{
    b.Box({x - half, y - half, z0}, {x + half, y + half, top}, wallCell);
    b.TaperedBox({x - half - 0.2f, y - half - 0.2f, top}, {x + half + 0.2f, y + half + 0.2f, spireTop}, half + 0.15f,
                 half + 0.15f, CELL_SLATE);
    if (!detail)
        return;
    // Belfry openings on the four faces, and a clock on the front.
    for (float s : {-1.0f, 1.0f})
    {
        b.Box({x - 0.5f, y + s * half - 0.05f, top - 2.6f}, {x + 0.5f, y + s * half + 0.05f, top - 0.8f},
              CELL_MARK_DARK);
        b.Box({x + s * half - 0.05f, y - 0.5f, top - 2.6f}, {x + s * half + 0.05f, y + 0.5f, top - 0.8f},
              CELL_MARK_DARK);
    }
    b.Box({x - half - 0.06f, y - 0.6f, top - 4.4f}, {x - half, y + 0.6f, top - 3.2f}, CELL_MARK_LIGHT);
}

// A roof whose ridge runs along y: the x-ridged roof turned a quarter about the point (cx, cy).
void RoofAlongY(CMeshBuilder& b, float cx, float cy, float halfX, float halfY, float z, float ridge, int roofCell,
                int gableCell)
{
    b.SetTransform(MultiplyMatrix(RotationMatrixZ(kQuarterTurn), TranslationMatrix(cx, cy, 0.0f)));
    b.Roof({-halfY, -halfX, 0.0f}, {halfY, halfX, z}, ridge, 0.3f, roofCell, gableCell);
    b.ResetTransform();
}

CMeshBuilder Church(bool detail)
{
    CMeshBuilder b;
    // Nave along x, the tower at its west end, the apse and the transept to the east.
    b.Box({-9.0f, -4.5f, 0.0f}, {11.0f, 4.5f, 9.0f}, CELL_STONE);
    b.Roof({-9.0f, -4.5f, 0.0f}, {11.0f, 4.5f, 9.0f}, 14.0f, 0.3f, CELL_SLATE, CELL_STONE);
    Tower(b, -11.5f, 0.0f, 2.6f, 0.0f, 19.0f, 31.0f, CELL_STONE, detail);
    if (!detail)
        return b;
    b.Box({3.0f, -9.0f, 0.0f}, {8.0f, 9.0f, 8.0f}, CELL_STONE);
    RoofAlongY(b, 5.5f, 0.0f, 2.5f, 9.0f, 8.0f, 12.0f, CELL_SLATE, CELL_STONE);
    b.Box({11.0f, -3.0f, 0.0f}, {14.0f, 3.0f, 7.0f}, CELL_STONE);
    b.TaperedBox({11.0f, -3.2f, 7.0f}, {14.2f, 3.2f, 9.5f}, 1.4f, 2.9f, CELL_SLATE);
    for (int w = 0; w < 4; ++w)
    {
        const float x = -7.0f + static_cast<float>(w) * 2.6f;
        Pane(b, x - 0.45f, x + 0.45f, 2.5f, 7.0f, -4.5f, true, CELL_GLASS);
        Pane(b, x - 0.45f, x + 0.45f, 2.5f, 7.0f, 4.5f, false, CELL_GLASS);
    }
    b.Box({-14.15f, -0.9f, 0.0f}, {-14.1f, 0.9f, 3.2f}, CELL_WOOD_DARK); // west door
    // A low churchyard wall round it.
    b.Box({-16.0f, -11.0f, 0.0f}, {16.0f, -10.6f, 1.0f}, CELL_STONE);
    b.Box({-16.0f, 10.6f, 0.0f}, {16.0f, 11.0f, 1.0f}, CELL_STONE);
    b.Box({15.6f, -10.6f, 0.0f}, {16.0f, 10.6f, 1.0f}, CELL_STONE);
    return b;
}

CMeshBuilder TownHall(bool detail)
{
    CMeshBuilder b;
    House(b, {-8.0f, -5.0f, 0.0f}, {8.0f, 5.0f, 10.0f}, 14.5f, CELL_STONE, CELL_SLATE, 3, detail, false);
    Tower(b, 0.0f, 0.0f, 1.3f, 12.0f, 17.0f, 21.0f, CELL_PLASTER, detail);
    if (!detail)
        return b;
    // Front steps and a flag pole.
    b.Box({-2.5f, -6.5f, 0.0f}, {2.5f, -5.0f, 0.5f}, CELL_STONE);
    b.Box({-0.08f, -5.6f, 10.0f}, {0.08f, -5.44f, 13.0f}, CELL_WOOD_DARK);
    return b;
}

CMeshBuilder TownHouses(bool detail)
{
    CMeshBuilder b;
    // Three narrow houses in a row, their gables on the street (the -y side).
    const struct
    {
        float x0, x1, height;
        int wall;
    } rows[] = {{-7.5f, -2.5f, 9.0f, CELL_PLASTER}, {-2.5f, 2.5f, 10.5f, CELL_STONE}, {2.5f, 7.5f, 8.0f, CELL_ROOF}};
    for (const auto& r : rows)
    {
        const float cx = (r.x0 + r.x1) * 0.5f;
        b.Box({r.x0, -4.5f, 0.0f}, {r.x1, 4.5f, r.height}, r.wall);
        RoofAlongY(b, cx, 0.0f, 2.5f, 4.5f, r.height, r.height + 3.5f, CELL_SLATE, r.wall);
        if (!detail)
            continue;
        Pane(b, cx - 1.9f, cx - 1.0f, 0.0f, 2.2f, -4.5f, true, CELL_WOOD_DARK);
        for (int f = 0; f < 3; ++f)
            for (float wx : {-0.3f, 1.3f})
            {
                const float z = 1.0f + static_cast<float>(f) * (r.height / 3.0f);
                if (f == 0 && wx < 0.0f)
                    continue;
                Pane(b, cx + wx - 0.4f, cx + wx + 0.4f, z, z + 1.3f, -4.5f, true, CELL_GLASS);
                Pane(b, cx + wx - 0.4f, cx + wx + 0.4f, z, z + 1.3f, 4.5f, false, CELL_GLASS);
            }
        b.Box({cx + 1.0f, 2.0f, r.height}, {cx + 1.6f, 2.6f, r.height + 3.8f}, CELL_STONE);
        // A stone cornice under the eaves and a dormer in the back slope.
        b.Box({r.x0, -4.7f, r.height - 0.5f}, {r.x1, 4.7f, r.height}, CELL_STONE);
        b.TaperedBox({cx - 0.8f, 1.0f, r.height + 0.6f}, {cx + 0.8f, 2.4f, r.height + 2.2f}, 0.0f, 0.5f, CELL_SLATE);
    }
    return b;
}

CMeshBuilder Cottage(bool detail)
{
    CMeshBuilder b;
    House(b, {-3.5f, -2.5f, 0.0f}, {3.5f, 2.5f, 3.2f}, 6.0f, CELL_STONE, CELL_ROOF, 1, detail, detail);
    if (detail)
    {
        // A lean-to at the back and a garden wall.
        b.Box({-3.0f, 2.5f, 0.0f}, {0.0f, 4.5f, 2.2f}, CELL_WOOD);
        b.TaperedBox({-3.1f, 2.5f, 2.2f}, {0.1f, 4.6f, 2.6f}, 0.0f, 0.9f, CELL_ROOF);
        b.Box({-5.0f, -5.0f, 0.0f}, {5.0f, -4.7f, 0.9f}, CELL_STONE);
        b.Cylinder({4.2f, -3.6f, 0.0f}, kUp, 0.6f, 0.9f, 6, CELL_STONE, CELL_WOOD_DARK); // well
    }
    return b;
}

CMeshBuilder Shed(bool detail)
{
    CMeshBuilder b;
    House(b, {-2.2f, -1.6f, 0.0f}, {2.2f, 1.6f, 2.4f}, 3.6f, CELL_WOOD, CELL_SLATE, 1, false, false);
    if (detail)
    {
        Pane(b, -0.7f, 0.7f, 0.0f, 2.0f, -1.6f, true, CELL_WOOD_DARK);
        b.Box({2.4f, -1.4f, 0.0f}, {3.6f, 1.4f, 1.0f}, CELL_WOOD_DARK);              // woodpile
        b.Cylinder({-3.0f, 0.0f, 0.0f}, kUp, 0.5f, 1.2f, 6, CELL_METAL, CELL_METAL); // water butt
        for (float x : {-1.9f, -1.3f})
            b.Box({x - 0.05f, -1.9f, 0.0f}, {x + 0.05f, -1.8f, 2.6f}, CELL_WOOD); // ladder
        b.Box({-1.95f, -1.9f, 1.2f}, {-1.25f, -1.8f, 1.3f}, CELL_WOOD);
    }
    return b;
}

CMeshBuilder BarnYard(bool detail)
{
    CMeshBuilder b;
    b.Box({-7.0f, -4.0f, 0.0f}, {7.0f, 4.0f, 6.0f}, CELL_WOOD);
    b.Roof({-7.0f, -4.0f, 0.0f}, {7.0f, 4.0f, 6.0f}, 10.5f, 0.5f, CELL_SLATE, CELL_WOOD);
    b.Box({-10.0f, -12.0f, 0.0f}, {10.0f, 8.0f, 0.05f}, CELL_WOOD_DARK); // trodden yard
    if (!detail)
    {
        b.Box({-7.5f, -10.0f, 0.0f}, {-1.0f, -7.0f, 2.5f}, CELL_ROOF); // the ricks as one stack
        b.Box({3.0f, -11.0f, 0.0f}, {8.0f, -7.0f, 3.0f}, CELL_WOOD);
        return b;
    }
    Pane(b, -2.0f, 2.0f, 0.0f, 4.5f, -4.0f, true, CELL_WOOD_DARK);
    // Hay ricks, a cart shed and the fence round the yard.
    for (float x : {-6.0f, -2.5f})
        b.Cylinder({x, -8.5f, 0.0f}, kUp, 1.5f, 2.5f, 8, CELL_ROOF, CELL_ROOF);
    b.Box({3.0f, -11.0f, 0.0f}, {8.0f, -7.0f, 2.8f}, CELL_WOOD);
    b.TaperedBox({2.8f, -11.2f, 2.8f}, {8.2f, -6.8f, 3.3f}, 0.0f, 1.8f, CELL_SLATE);
    for (int i = 0; i <= 8; ++i)
    {
        const float x = -10.0f + static_cast<float>(i) * 2.5f;
        b.Box({x - 0.08f, -12.0f, 0.0f}, {x + 0.08f, -11.84f, 1.2f}, CELL_WOOD_DARK);
    }
    b.Box({-10.0f, -12.0f, 0.8f}, {10.0f, -11.9f, 0.95f}, CELL_WOOD_DARK);
    return b;
}

// The plain house and the farm other looks use, walls and roofs only.
CMeshBuilder HouseLow()
{
    CMeshBuilder b;
    House(b, {-4.0f, -3.0f, 0.0f}, {4.0f, 3.0f, 5.0f}, 8.0f, CELL_PLASTER, CELL_SNOW, 1, false, false);
    return b;
}

CMeshBuilder FarmLow()
{
    CMeshBuilder b;
    House(b, {-9.0f, 2.0f, 0.0f}, {-1.0f, 8.0f, 4.5f}, 7.5f, CELL_PLASTER, CELL_SNOW, 1, false, false);
    House(b, {1.0f, -8.0f, 0.0f}, {13.0f, 0.0f, 6.0f}, 10.0f, CELL_WOOD, CELL_SNOW, 1, false, false);
    b.Box({-7.6f, -6.4f, 0.0f}, {-4.4f, -3.6f, 8.0f}, CELL_STONE);   // silo
    b.Box({-10.0f, -11.0f, 0.0f}, {14.0f, 11.0f, 0.05f}, CELL_SNOW); // trodden yard
    return b;
}

// A model in the settlements' plaster colours.
TGenModel Plain(const std::string& name, const CMeshBuilder& b)
{
    return OneMeshModel(name.c_str(), "body", name.substr(4) + ".bmp", b, kPlaster, kPlasterDark, false);
}

// A building and its low model.
void AddPair(std::vector<TGenModel>& out, const std::string& name, CMeshBuilder (*make)(bool))
{
    out.push_back(Plain(name, make(true)));
    out.push_back(Plain(name + "_LOW", make(false)));
}
} // namespace

std::vector<TGenModel> MakeSettlementBuildings()
{
    std::vector<TGenModel> out;
    AddPair(out, "056_Church", Church);
    AddPair(out, "057_TownHall", TownHall);
    AddPair(out, "058_TownHouses", TownHouses);
    AddPair(out, "059_Cottage", Cottage);
    AddPair(out, "061_Shed", Shed);
    AddPair(out, "062_BarnYard", BarnYard);
    out.push_back(Plain("050_House_LOW", HouseLow()));
    out.push_back(Plain("051_Farm_LOW", FarmLow()));
    return out;
}
} // namespace ModelGen

// Houses, the farm, the bridges, the bunker and the simple stand-in model. Buildings stand on
// the ground at their centre, roofs white with snow; bridges run along x.
#include "ModelGen.h"

#include "Game/Logistics/BridgeSpan.h"

namespace ModelGen
{
namespace
{
constexpr TVec3 kAlongX{1, 0, 0};
constexpr TVec3 kAlongZ{0, 0, 1};

// A plain building: walls, a snowy gabled roof, a door and windows on its long sides.
void Building(CMeshBuilder& b, const TVec3& lo, const TVec3& hi, float ridge, int wallCell, bool chimney)
{
    b.Box(lo, hi, wallCell);
    b.Roof(lo, hi, ridge, 0.35f, CELL_SNOW, wallCell);
    const float midX = (lo.x + hi.x) * 0.5f;
    b.Box({midX - 0.5f, lo.y - 0.05f, lo.z}, {midX + 0.5f, lo.y, lo.z + 2.1f}, CELL_WOOD_DARK); // door
    const int windows = static_cast<int>((hi.x - lo.x) / 2.5f);
    for (int w = 0; w < windows; ++w)
    {
        const float x = lo.x + (static_cast<float>(w) + 0.5f) * (hi.x - lo.x) / static_cast<float>(windows);
        if (x > midX - 0.9f && x < midX + 0.9f)
            continue;
        b.Box({x - 0.45f, lo.y - 0.05f, lo.z + 1.0f}, {x + 0.45f, lo.y, lo.z + 2.1f}, CELL_GLASS);
        b.Box({x - 0.45f, hi.y, lo.z + 1.0f}, {x + 0.45f, hi.y + 0.05f, lo.z + 2.1f}, CELL_GLASS);
    }
    if (chimney)
        b.Box({hi.x - 1.5f, -0.3f, hi.z}, {hi.x - 0.9f, 0.3f, ridge + 0.6f}, CELL_STONE);
}

TGenModel Simple(const char* name, const char* texture, CMeshBuilder& b)
{
    return OneMeshModel(name, "body", texture, b, kPlaster, kPlasterDark, false);
}

TGenModel MakeHouse()
{
    CMeshBuilder b;
    Building(b, {-4.0f, -3.0f, 0.0f}, {4.0f, 3.0f, 5.0f}, 8.0f, CELL_PLASTER, true);
    return Simple("050_House", "House.bmp", b);
}

TGenModel MakeFarm()
{
    CMeshBuilder b;
    Building(b, {-9.0f, 2.0f, 0.0f}, {-1.0f, 8.0f, 4.5f}, 7.5f, CELL_PLASTER, true); // farmhouse
    // Barn: dark timber walls, tall roof, wide doors.
    b.Box({1.0f, -8.0f, 0.0f}, {13.0f, 0.0f, 6.0f}, CELL_WOOD);
    b.Roof({1.0f, -8.0f, 0.0f}, {13.0f, 0.0f, 6.0f}, 10.0f, 0.5f, CELL_SNOW, CELL_WOOD);
    b.Box({5.5f, -8.05f, 0.0f}, {8.5f, -8.0f, 4.0f}, CELL_WOOD_DARK);
    // Silo and a fenced yard.
    b.Cylinder({-6.0f, -5.0f, 0.0f}, kAlongZ, 1.6f, 8.0f, 10, CELL_STONE, CELL_SNOW);
    for (int i = 0; i <= 10; ++i)
    {
        const float x = -10.0f + static_cast<float>(i) * 2.4f;
        b.Box({x - 0.08f, -11.0f, 0.0f}, {x + 0.08f, -10.84f, 1.2f}, CELL_WOOD_DARK);
    }
    b.Box({-10.0f, -11.0f, 0.8f}, {14.0f, -10.9f, 0.95f}, CELL_WOOD_DARK);
    b.Box({-10.0f, -11.0f, 0.0f}, {14.0f, 11.0f, 0.05f}, CELL_SNOW); // trodden yard
    return Simple("051_Farm", "Farm.bmp", b);
}

// A deck along x between two banks, its top at deckZ, with railings and supports under it
// reaching well into the ground.
void Bridge(CMeshBuilder& b, float length, float width, float deckZ, float thickness, int deckCell, int sideCell,
            int supports, float supportSize, bool parapet)
{
    const float hl = length * 0.5f, hw = width * 0.5f;
    b.Box({-hl, -hw, deckZ - thickness}, {hl, hw, deckZ}, deckCell);
    for (float side : {-1.0f, 1.0f})
    {
        const float y0 = side > 0 ? hw - 0.25f : -hw, y1 = side > 0 ? hw : -hw + 0.25f;
        if (parapet)
            b.Box({-hl, y0, deckZ}, {hl, y1, deckZ + 0.9f}, sideCell);
        else
        {
            b.Box({-hl, y0, deckZ + 0.85f}, {hl, y1, deckZ + 1.0f}, sideCell);
            for (int p = 0; p <= static_cast<int>(length / 2.0f); ++p)
                b.Box({-hl + static_cast<float>(p) * 2.0f - 0.07f, y0, deckZ},
                      {-hl + static_cast<float>(p) * 2.0f + 0.07f, y1, deckZ + 0.85f}, sideCell);
        }
    }
    for (int s = 1; s <= supports; ++s)
    {
        const float x = -hl + static_cast<float>(s) * length / static_cast<float>(supports + 1);
        b.TaperedBox({x - supportSize, -hw + 0.2f, deckZ - 4.0f}, {x + supportSize, hw - 0.2f, deckZ - thickness},
                     -0.2f, 0.0f, sideCell);
    }
}

// In the model's own size: a deck as long as the road's gap over the river, its top a little
// above the ground at the road's ends (a light bridge's entity stands lower, by its drop).
float DeckLength(float half)
{
    return 2.0f * half / BridgeSpan::kModelScale;
}

float DeckTop(float drop)
{
    return (drop + BridgeSpan::kDeckAboveEnds) / BridgeSpan::kModelScale;
}

// Bridges meet the roads off their ends: each deck spans from one road's start to the other's,
// just above the ground there and the water, which lies a metre over the valley floor.
TGenModel MakeBridgeLight()
{
    CMeshBuilder b;
    Bridge(b, DeckLength(BridgeSpan::kLightHalf), 4.5f, DeckTop(BridgeSpan::kLightDrop), 0.35f, CELL_WOOD,
           CELL_WOOD_DARK, 3, 0.25f, false);
    return Simple("052_BridgeLight", "BridgeLight.bmp", b);
}

TGenModel MakeBridgeHeavy()
{
    CMeshBuilder b;
    const float length = DeckLength(BridgeSpan::kHeavyHalf), top = DeckTop(0.0f);
    Bridge(b, length, 8.5f, top, 1.2f, CELL_STONE, CELL_STONE, 2, 1.6f, true);
    b.Box({-0.5f * length, -3.6f, top - 0.02f}, {0.5f * length, 3.6f, top + 0.02f}, CELL_SNOW); // snow on the roadway
    return Simple("054_BridgeHeavy", "BridgeHeavy.bmp", b);
}

TGenModel MakeTempBridge()
{
    // One 8 m section of an engineers' pontoon bridge: two boats under a plank deck.
    CMeshBuilder b;
    for (float y : {-2.2f, 2.2f})
        b.Cylinder({-4.0f, y, 0.3f}, kAlongX, 0.7f, 8.0f, 8, CELL_MAIN, CELL_MAIN_DARK);
    b.Box({-4.0f, -3.2f, 1.0f}, {4.0f, 3.2f, 1.25f}, CELL_WOOD);
    for (float y : {-3.2f, 3.0f})
        b.Box({-4.0f, y, 1.25f}, {4.0f, y + 0.2f, 1.45f}, CELL_WOOD_DARK);
    return OneMeshModel("053_TempBridge", "section", "TempBridge.bmp", b, kAlliedOlive, kAlliedOliveDark, false);
}

TGenModel MakeBunker()
{
    CMeshBuilder b;
    b.TaperedBox({-4.0f, -4.0f, 0.0f}, {4.0f, 4.0f, 2.2f}, 0.8f, 0.8f, CELL_CONCRETE);
    b.Box({-3.2f, -3.2f, 2.2f}, {3.2f, 3.2f, 2.35f}, CELL_SNOW);
    b.Box({3.3f, -1.6f, 1.1f}, {3.45f, 1.6f, 1.5f}, CELL_MARK_DARK); // firing slit facing +x
    b.Box({-4.4f, -0.8f, 0.0f}, {-3.6f, 0.8f, 1.8f}, CELL_CONCRETE); // entrance
    b.Box({-4.45f, -0.5f, 0.0f}, {-4.4f, 0.5f, 1.6f}, CELL_MARK_DARK);
    return Simple("055_Bunker", "Bunker.bmp", b);
}

TGenModel MakeSimpleStandIn()
{
    // What far-away units show when no simple model is named: a low block with a peak.
    CMeshBuilder b;
    b.TaperedBox({-2.0f, -1.5f, 0.0f}, {2.0f, 1.5f, 1.2f}, 0.3f, 0.3f, CELL_MAIN_DARK);
    b.TaperedBox({-1.7f, -1.2f, 1.2f}, {1.7f, 1.2f, 2.0f}, 1.4f, 1.0f, CELL_MAIN_DARK);
    return OneMeshModel("070_SIMPLE", "simple", "Simple.bmp", b, kAlliedOlive, kAlliedOliveDark, false);
}
} // namespace

std::vector<TGenModel> MakeStructures()
{
    std::vector<TGenModel> out;
    out.push_back(MakeHouse());
    out.push_back(MakeFarm());
    out.push_back(MakeBridgeLight());
    out.push_back(MakeTempBridge());
    out.push_back(MakeBridgeHeavy());
    out.push_back(MakeBunker());
    out.push_back(MakeSimpleStandIn());
    return out;
}
} // namespace ModelGen

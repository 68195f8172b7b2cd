// Tanks (medium, heavy and the light reconnaissance tank), the truck, the field gun and the
// planes. Vehicles face +x with their origin on the ground at their centre; sizes are in metres.
#include "ModelGen.h"

#include <algorithm>
#include <utility>

namespace ModelGen
{
namespace
{
constexpr TVec3 kAlongX{1, 0, 0};
constexpr TVec3 kAlongZ{0, 0, 1};

// MakeVehicles fills this by position in a brace list, so inserting or reordering fields shifts
// later numbers into the wrong place, and neighbouring floats would do so without a compile error.
struct TTankShape
{
    const char* name;
    const char* texture;
    TRgb main, dark;
    // Length and width are full extents that MakeTank halves. The width runs from one track's
    // outer face to the other's, trackWidth is measured inward from there, and hullTop is a height
    // above the ground.
    float length, width, hullTop, trackWidth;
    // turretSize is the radius of a round turret but the half width of a boxed one.
    float turretX, turretSize, turretHeight;
    bool roundTurret;
    float barrelLength, barrelRadius;
    bool muzzleBrake;
    int markCell;
};

// A flat square marking on a hull side (white star or dark cross), just off the surface.
void SideMarking(CMeshBuilder& b, float x, float y, float z, float size, int cell)
{
    const float h = size * 0.5f;
    // The corner order decides which side is drawn, so the two hull sides need opposite orders for
    // both marks to face outwards.
    if (y > 0)
        b.Quad({x + h, y, z - h}, {x - h, y, z - h}, {x - h, y, z + h}, {x + h, y, z + h}, cell);
    else
        b.Quad({x - h, y, z - h}, {x + h, y, z - h}, {x + h, y, z + h}, {x - h, y, z + h}, cell);
}

// All three meshes are built in tank space. The bone frames below then serve twice: their inverses
// carry the turret and cannon meshes into their bones' own space, and the same frames give the
// animation keys, so both uses must stay in step.
TGenModel MakeTank(const TTankShape& s)
{
    TGenModel model{s.name, {}};
    const float hl = s.length * 0.5f, hw = s.width * 0.5f;
    CMeshBuilder hull;
    for (float side : {-1.0f, 1.0f})
    {
        const float yOut = side * hw, yIn = side * (hw - s.trackWidth);
        // Box gets its low corner first, and on the -y side the outer face is the lower one, hence
        // min and max. With a width of 2.7 and tracks of 0.55 the tracks span -1.35 to -0.8 and
        // 0.8 to 1.35.
        hull.Box({-hl, std::min(yOut, yIn), 0.05f}, {hl, std::max(yOut, yIn), 1.0f}, CELL_TRACK);
        for (int w = 0; w < 5; ++w)
        {
            // The five wheels are spread evenly between points 0.7 m in from each end: a 5.9 m
            // hull puts them from -2.25 to 2.25 in steps of 1.125.
            const float x = -hl + 0.7f + static_cast<float>(w) * (s.length - 1.4f) / 4.0f;
            hull.Cylinder({x, yOut, 0.45f}, {0, side, 0}, 0.38f, 0.06f, 8, CELL_METAL, CELL_MAIN_DARK);
        }
        SideMarking(hull, 0.0f, side * (hw + 0.02f), 1.35f, 0.7f, s.markCell);
    }
    // Upper hull with a sloped glacis at the front and a lower slope at the back.
    const TVec3 upper[8] = {{-hl, -hw, 1.0f},
                            {hl, -hw, 1.0f},
                            {hl, hw, 1.0f},
                            {-hl, hw, 1.0f},
                            {hl - 1.1f, -hw, s.hullTop},
                            {hl - 1.1f, hw, s.hullTop},
                            {-hl + 0.3f, hw, s.hullTop},
                            {-hl + 0.3f, -hw, s.hullTop}};
    // Corners 4-7 must run counter-clockwise from above like 0-3.
    const TVec3 ordered[8] = {upper[0], upper[1], upper[2], upper[3], upper[7], upper[4], upper[5], upper[6]};
    // Each top corner must also stand over its own bottom corner, or the sides would twist. On the
    // medium tank the front edge leans back from x = 2.95 at the track top to 1.85 at the hull
    // top, the rear only from -2.95 to -2.65.
    hull.Block(ordered, CELL_MAIN);
    hull.Box({-hl + 0.4f, -0.6f, s.hullTop}, {-hl + 1.4f, 0.6f, s.hullTop + 0.15f}, CELL_MAIN_DARK); // engine deck

    const float turretBase = s.hullTop;
    // Both turret shapes reach this x at the front, so the mantlet, the barrel and the cannon bone
    // can be placed without asking which shape was chosen.
    const float mantletX = s.turretX + s.turretSize;
    const float gunZ = turretBase + s.turretHeight * 0.5f;
    CMeshBuilder turret;
    if (s.roundTurret)
        turret.Cylinder({s.turretX, 0, turretBase}, kAlongZ, s.turretSize, s.turretHeight, 8, CELL_MAIN, CELL_MAIN);
    else
        turret.TaperedBox({s.turretX - s.turretSize * 1.1f, -s.turretSize, turretBase},
                          {s.turretX + s.turretSize, s.turretSize, turretBase + s.turretHeight}, 0.15f, 0.15f,
                          CELL_MAIN);
    turret.Cylinder({s.turretX - 0.3f, 0.35f, turretBase + s.turretHeight}, kAlongZ, 0.35f, 0.25f, 6, CELL_MAIN_DARK,
                    CELL_MAIN_DARK); // commander's hatch
    // The mantlet is sunk 0.25 m into the turret front and covers the barrel's root, which starts
    // 0.05 m behind the mantlet's face.
    turret.Box({mantletX - 0.25f, -0.45f, gunZ - 0.35f}, {mantletX + 0.15f, 0.45f, gunZ + 0.35f}, CELL_MAIN_DARK);

    CMeshBuilder cannon;
    // The barrel is a mesh of its own so that it can recoil alone. Its root is the same point as
    // the cannon bone's origin below; move both together.
    cannon.Cylinder({mantletX + 0.1f, 0, gunZ}, kAlongX, s.barrelRadius, s.barrelLength, 8, CELL_METAL, CELL_TRACK);
    if (s.muzzleBrake)
    {
        const float x = mantletX + 0.1f + s.barrelLength;
        cannon.Box({x - 0.35f, -s.barrelRadius * 2.0f, gunZ - s.barrelRadius * 1.5f},
                   {x + 0.05f, s.barrelRadius * 2.0f, gunZ + s.barrelRadius * 1.5f}, CELL_METAL);
    }

    // Bones: hull at the origin, turret on its ring, cannon at the mantlet.
    const TMatrix4 hullBind = TurnableBoneFrame(0, 0, 0);
    // These frames are given in tank space, not relative to the parent bone; the keys below do
    // that conversion.
    const TMatrix4 turretBind = TurnableBoneFrame(s.turretX, 0, turretBase);
    const TMatrix4 cannonBind = TurnableBoneFrame(mantletX + 0.1f, 0, gunZ);
    TModelFile f = ShortVertexModel();
    // The numbers are the bone's index, its parent's index (-1 for none) and its children. The
    // meshes and the animation tracks refer to bones by the same indices.
    f.skeleton.bones = {TModelBone::Make("hull", 0, -1, {1}), TModelBone::Make("turret", 1, 0, {2}),
                        TModelBone::Make("cannon", 2, 1, {})};
    f.skeleton.roots = {0};
    f.staticMeshes = {hull.ToStatic("hull", s.texture, -1),
                      turret.ToStatic("turret", s.texture, 1, InverseRigidMatrix(turretBind)),
                      cannon.ToStatic("cannon", s.texture, 2, InverseRigidMatrix(cannonBind))};
    // Single triangles that mark places on the tank. The muzzle one sits at the barrel's tip and
    // hangs on the cannon bone, so it travels with the recoil.
    CMeshBuilder muzzle, exhaust;
    const float tip = mantletX + 0.1f + s.barrelLength;
    muzzle.Tri({tip, -0.05f, gunZ}, {tip, 0.05f, gunZ}, {tip, 0, gunZ + 0.05f}, CELL_METAL);
    exhaust.Tri({-hl, -0.5f, 1.2f}, {-hl, -0.3f, 1.2f}, {-hl, -0.4f, 1.35f}, CELL_METAL);
    f.refMeshes = {muzzle.ToRef("muzzle", 2, InverseRigidMatrix(cannonBind)), exhaust.ToRef("exhaust", -1)};
    model.AddModel(f);
    // The atlas must carry the texture name that the meshes above were given.
    model.AddAtlas(s.texture, s.main, s.dark);

    // The rest pose: one key per bone, relative to its parent.
    TAnimFile idle;
    idle.frameCount = 1;
    // The tracks follow the bone indices. Each child's frame is taken to tank space and then into
    // its parent's: on the medium tank the cannon lies 1.15 m ahead of the turret bone and 0.425 m
    // above it.
    idle.tracks = {{hullBind},
                   {MultiplyMatrix(turretBind, InverseRigidMatrix(hullBind))},
                   {MultiplyMatrix(cannonBind, InverseRigidMatrix(turretBind))}};
    model.AddAnim("IDLE", idle);

    // Firing: the gun recoils at once and runs out again over half a second, then rests until
    // the two seconds are up (the shot's effects start on the first frame).
    TAnimFile fire;
    // Fifty frames over the two seconds make 25 a second.
    fire.frameCount = 50;
    fire.tracks.resize(3);
    const TMatrix4 turretRest = MultiplyMatrix(turretBind, InverseRigidMatrix(hullBind));
    const TMatrix4 cannonRest = MultiplyMatrix(cannonBind, InverseRigidMatrix(turretBind));
    for (uint32_t frame = 0; frame < fire.frameCount; ++frame)
    {
        const float t = static_cast<float>(frame);
        // The recoil is 0, 0.4 and 0.8 m on frames 0, 1 and 2, then shrinks evenly over twelve
        // frames: 0.4 m on frame 8, zero on frame 14. Without the max, later frames would push the
        // gun forward past its rest.
        const float recoil = frame < 2 ? 0.4f * t : std::max(0.0f, 0.8f * (1.0f - (t - 2.0f) / 12.0f));
        // The hull and turret stand still but still get a key on each frame, so all three tracks
        // are as long as frameCount.
        fire.tracks[0].push_back(hullBind);
        fire.tracks[1].push_back(turretRest);
        // The shift comes before the rest matrix, so it acts in the cannon's own frame; swapped,
        // it would act in the turret's.
        fire.tracks[2].push_back(MultiplyMatrix(TranslationMatrix(-recoil, 0, 0), cannonRest));
    }
    model.AddAnim("FIRE", fire);
    return model;
}

TGenModel MakeTruck()
{
    CMeshBuilder b;
    // The parts are stacked on shared heights: the cab, bonnet and bed stand on the chassis top at
    // 0.85, and the canvas on the bed's top at 1.5.
    b.Box({-3.0f, -1.0f, 0.6f}, {3.0f, 1.0f, 0.85f}, CELL_MAIN_DARK);                 // chassis
    b.Box({1.2f, -1.05f, 0.85f}, {2.4f, 1.05f, 2.3f}, CELL_MAIN);                     // cab
    // The glass starts inside the cab and stands 0.02 m proud of its front face at x = 2.4, so the
    // cab does not hide it.
    b.Box({2.35f, -0.8f, 1.7f}, {2.42f, 0.8f, 2.15f}, CELL_GLASS);                    // windscreen
    b.TaperedBox({2.4f, -0.85f, 0.85f}, {3.3f, 0.85f, 1.7f}, 0.1f, 0.05f, CELL_MAIN); // bonnet
    b.Box({-3.0f, -1.15f, 0.85f}, {1.1f, 1.15f, 1.5f}, CELL_WOOD_DARK);               // load bed
    b.Box({-3.0f, -1.15f, 1.5f}, {1.1f, 1.15f, 2.4f}, CELL_MAIN_DARK);                // canvas cover
    b.Roof({-3.0f, -1.15f, 1.5f}, {1.1f, 1.15f, 2.4f}, 2.8f, 0.0f, CELL_MAIN_DARK, CELL_MAIN_DARK);
    // Two rear axles and one in front. The wheel radius equals the axle height, so the tyres just
    // touch the ground.
    for (float x : {-2.2f, -1.2f, 2.4f})
        for (float side : {-1.0f, 1.0f})
            b.Cylinder({x, side * 0.85f, 0.5f}, {0, side, 0}, 0.5f, 0.35f, 8, CELL_TRACK, CELL_METAL);
    return OneMeshModel("030_Truck", "truck", "Truck.bmp", b, kAlliedOlive, kAlliedOliveDark, true);
}

TGenModel MakeArtilleryGun()
{
    CMeshBuilder b;
    b.Box({-0.6f, -0.5f, 0.55f}, {0.6f, 0.5f, 0.95f}, CELL_MAIN_DARK);                          // cradle
    // The direction has length one (0.96 and 0.28 squared add up to 1), which raises the barrel
    // about 16 degrees and puts its tip near x = 3.66, z = 2.01.
    b.Cylinder({0.2f, 0, 1.0f}, {0.96f, 0, 0.28f}, 0.09f, 3.6f, 8, CELL_METAL, CELL_TRACK);     // barrel
    // It starts almost on the barrel's own line and shares its direction, so it sleeves the breech
    // end and stops short of the shield; change both directions together.
    b.Cylinder({-0.3f, 0, 0.86f}, {0.96f, 0, 0.28f}, 0.2f, 0.9f, 8, CELL_MAIN, CELL_MAIN_DARK); // recoil
    b.Box({0.65f, -1.1f, 0.35f}, {0.72f, 1.1f, 1.6f}, CELL_MAIN);                               // shield
    for (float side : {-1.0f, 1.0f})
    {
        b.Cylinder({0.0f, side * 0.9f, 0.6f}, {0, side, 0}, 0.6f, 0.15f, 10, CELL_TRACK, CELL_WOOD_DARK);
        // Split trail legs spread back to the ground.
        b.SetTransform(MultiplyMatrix(RotationMatrixZ(side * 0.25f), TranslationMatrix(-0.4f, 0, 0)));
        // The leg is built with its front end at x = 0, turned about the origin and only then
        // moved back 0.4 m.
        b.TaperedBox({-3.2f, -0.1f + side * 0.25f, 0.05f}, {0.0f, 0.1f + side * 0.25f, 0.55f}, 0.0f, 0.0f,
                     CELL_MAIN_DARK);
        // Without this the next side's wheel would be turned and shifted like the leg.
        b.ResetTransform();
    }
    return OneMeshModel("031_ArtilleryGun", "gun", "ArtilleryGun.bmp", b, kAlliedOlive, kAlliedOliveDark, true);
}

struct TPlaneShape
{
    const char* name;
    const char* texture;
    // Length and span are full extents, fuselageRadius is half the body's width and height, and
    // chord is the wing's depth at the root.
    float length, span, fuselageRadius, chord;
    int engines; // 1: nose propeller; 2 or 4: wing nacelles
};

// Fuselage along x (nose forward), wings, tailplane, fin, engines with propeller discs.
TGenModel MakePlane(const TPlaneShape& s)
{
    CMeshBuilder b;
    const float r = s.fuselageRadius, hl = s.length * 0.5f;
    // The height of the fuselage's middle, which leaves the belly 0.1 m above the ground.
    const float z = r + 0.1f;
    // Nose block, body, and a tail cone narrowing to the fin.
    const TVec3 nose[8] = {
        {hl * 0.55f, -r, z - r}, {hl, -r * 0.55f, z - r * 0.5f}, {hl, r * 0.55f, z - r * 0.5f}, {hl * 0.55f, r, z - r},
        {hl * 0.55f, -r, z + r}, {hl, -r * 0.55f, z + r * 0.5f}, {hl, r * 0.55f, z + r * 0.5f}, {hl * 0.55f, r, z + r}};
    const TVec3 noseOrdered[8] = {nose[0], nose[1], nose[2], nose[3], nose[4], nose[5], nose[6], nose[7]};
    b.Block(noseOrdered, CELL_MAIN);
    b.Box({-hl * 0.4f, -r, z - r}, {hl * 0.55f, r, z + r}, CELL_MAIN);
    // The rear end spans only z to z + r * 0.5, so the belly sweeps up towards the tail while the
    // top drops less.
    const TVec3 tail[8] = {{-hl, -r * 0.25f, z},   {-hl * 0.4f, -r, z - r},         {-hl * 0.4f, r, z - r},
                           {-hl, r * 0.25f, z},    {-hl, -r * 0.25f, z + r * 0.5f}, {-hl * 0.4f, -r, z + r},
                           {-hl * 0.4f, r, z + r}, {-hl, r * 0.25f, z + r * 0.5f}};
    b.Block(tail, CELL_MAIN);
    // Canopy.
    b.TaperedBox({hl * 0.1f, -r * 0.55f, z + r}, {hl * 0.45f, r * 0.55f, z + r * 1.45f}, 0.15f, 0.1f, CELL_GLASS);
    // Wings (slightly tapered to the tips) and tailplane.
    const float hs = s.span * 0.5f, wx = hl * 0.15f;
    // The wing is two blocks because one block of eight corners cannot narrow towards both tips.
    // The rear edge is straight and the front edge sweeps back, leaving 0.4 of the chord at the
    // tip: 2.0 m falls to 0.8 m on the fighter.
    const TVec3 wing[8] = {{wx - s.chord, -hs, z - 0.1f},
                           {wx - s.chord * 0.6f, -hs, z - 0.1f},
                           {wx, 0, z - 0.15f},
                           {wx - s.chord, 0, z - 0.15f},
                           {wx - s.chord, -hs, z},
                           {wx - s.chord * 0.6f, -hs, z},
                           {wx, 0, z},
                           {wx - s.chord, 0, z}};
    b.Block(wing, CELL_MAIN);
    // This half starts from the root, not the tip, which keeps its corners counter-clockwise from
    // above; merely negating y in the first half would turn the block inside out.
    const TVec3 wing2[8] = {{wx - s.chord, 0, z - 0.15f}, {wx, 0, z - 0.15f},   {wx - s.chord * 0.6f, hs, z - 0.1f},
                            {wx - s.chord, hs, z - 0.1f}, {wx - s.chord, 0, z}, {wx, 0, z},
                            {wx - s.chord * 0.6f, hs, z}, {wx - s.chord, hs, z}};
    b.Block(wing2, CELL_MAIN);
    const float ts = s.span * 0.18f;
    b.Box({-hl, -ts, z + r * 0.2f}, {-hl + s.chord * 0.6f, ts, z + r * 0.3f}, CELL_MAIN);
    b.TaperedBox({-hl, -0.06f, z + r * 0.3f}, {-hl + s.chord * 0.7f, 0.06f, z + r * 0.3f + s.span * 0.12f}, 0.3f, 0.0f,
                 CELL_MAIN_DARK);
    // Side markings on the wing tops.
    for (float side : {-1.0f, 1.0f})
    {
        const float y = side * hs * 0.7f, m = s.chord * 0.3f;
        // The wing's top is flat at z, so one level quad 0.02 m above it clears the surface
        // everywhere.
        b.Quad({wx - s.chord * 0.5f - m, y - m, z + 0.02f}, {wx - s.chord * 0.5f + m, y - m, z + 0.02f},
               {wx - s.chord * 0.5f + m, y + m, z + 0.02f}, {wx - s.chord * 0.5f - m, y + m, z + 0.02f},
               CELL_MARK_LIGHT);
    }
    auto engine = [&](float y, float x)
    {
        // The nacelle runs from a chord behind x to 0.4 m ahead of it, and the disc floats 0.02 m
        // before its front.
        b.Cylinder({x - s.chord, y, z - 0.2f}, kAlongX, r * 0.55f, s.chord + 0.4f, 8, CELL_MAIN_DARK, CELL_METAL);
        b.Cylinder({x + 0.42f, y, z - 0.2f}, kAlongX, r * 1.1f, 0.03f, 10, CELL_METAL, CELL_METAL); // propeller disc
    };
    if (s.engines == 1)
        b.Cylinder({hl, 0, z}, kAlongX, r * 1.3f, 0.04f, 10, CELL_METAL, CELL_METAL);
    else
        for (int e = 0; e < s.engines; ++e)
        {
            // Engines come in pairs, even numbers on -y, and the integer division picks the pair:
            // the bomber's stand at 4.65 and 9.3 m on either side. An odd count above one would be
            // lopsided.
            const float y = (static_cast<float>(e / 2) + 1.0f) * hs * 0.3f * ((e % 2) ? 1.0f : -1.0f);
            engine(y, wx + 0.3f);
        }
    return OneMeshModel(s.name, "plane", s.texture, b, kAlliedOlive, kAlliedOliveDark, true);
}
} // namespace

std::vector<TGenModel> MakeVehicles()
{
    std::vector<TGenModel> out;
    out.push_back(MakeTank({"010_AlliedMediumTank", "AlliedMediumTank.bmp", kAlliedOlive, kAlliedOliveDark, 5.9f, 2.7f,
                            1.9f, 0.55f, 0.3f, 1.05f, 0.85f, true, 2.8f, 0.07f, false, CELL_MARK_LIGHT}));
    out.push_back(MakeTank({"011_AxisHeavyTank", "AxisHeavyTank.bmp", kAxisFieldGrey, kAxisFieldGreyDark, 6.4f, 3.6f,
                            2.0f, 0.75f, 0.2f, 1.25f, 1.0f, false, 4.8f, 0.09f, true, CELL_MARK_DARK}));
    // The reconnaissance tank: small, fast-looking, one side's paint swapped in by its aspect.
    TGenModel light = MakeTank({"012_LightTank", "LightTank.bmp", kAlliedOlive, kAlliedOliveDark, 4.6f, 2.3f, 1.65f,
                                0.45f, 0.1f, 0.75f, 0.7f, true, 2.0f, 0.05f, false, CELL_MARK_LIGHT});
    // The second paint shares the finished mesh, so its layout must match the first; the hull
    // marks keep their light cell under both.
    light.AddAtlas("LightTank_Axis.bmp", kAxisFieldGrey, kAxisFieldGreyDark);
    out.push_back(std::move(light));
    out.push_back(MakeTruck());
    out.push_back(MakeArtilleryGun());
    out.push_back(MakePlane({"040_Fighter", "Fighter.bmp", 9.5f, 11.5f, 0.6f, 2.0f, 1}));
    out.push_back(MakePlane({"041_Bomber", "Bomber.bmp", 21.0f, 31.0f, 1.1f, 4.0f, 4}));
    out.push_back(MakePlane({"042_Transport", "Transport.bmp", 19.5f, 29.0f, 1.3f, 3.6f, 2}));
    return out;
}
} // namespace ModelGen

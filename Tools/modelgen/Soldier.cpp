// The infantry soldier: a skinned body on a ten-bone skeleton (pelvis, spine, head, arms, thighs,
// shins) with a rifle slung on the back, and its WALK, IDLE and DEAD animations. Bones keep the
// model's axes at rest, so each key is a turn about the joint and the offset from its parent.
#include "ModelGen.h"

#include <algorithm>
#include <cmath>

namespace ModelGen
{
namespace
{
// These values index kJoints, TPose::turn, the animation tracks and the skeleton's bones alike. A
// new bone goes before BONE_COUNT with its kJoints row at the same position, and needs its own
// case in BodyPart, whose default builds a shin.
enum ESoldierBone : int
{
    PELVIS,
    SPINE,
    HEAD,
    ARM_L,
    ARM_R,
    THIGH_L,
    THIGH_R,
    SHIN_L,
    SHIN_R,
    BONE_COUNT
};

// A joint's place is given in model space at rest, not relative to its parent; PoseKeys takes the
// difference. A parent of -1 marks the root.
struct TJoint
{
    const char* name;
    int parent;
    TVec3 at;
};

constexpr TJoint kJoints[BONE_COUNT] = {{"pelvis", -1, {0, 0, 0.95f}},          {"spine", PELVIS, {0, 0, 1.1f}},
                                        {"head", SPINE, {0, 0, 1.55f}},         {"arm_l", SPINE, {0, 0.24f, 1.45f}},
                                        {"arm_r", SPINE, {0, -0.24f, 1.45f}},   {"thigh_l", PELVIS, {0, 0.1f, 0.92f}},
                                        {"thigh_r", PELVIS, {0, -0.1f, 0.92f}}, {"shin_l", THIGH_L, {0, 0.1f, 0.5f}},
                                        {"shin_r", THIGH_R, {0, -0.1f, 0.5f}}};

constexpr float kPi = 3.14159265f;

// One pose: a turn per bone (applied about the joint) and the pelvis offset from its rest place.
struct TPose
{
    // Every turn starts as identity, so a pose function sets only the bones it moves.
    TPose() { std::fill(std::begin(turn), std::end(turn), kIdentityMatrix); }

    TMatrix4 turn[BONE_COUNT];
    TVec3 pelvisOffset;
};

// Turns a pose into one parent-relative matrix per bone: the rotation from the pose, with row 3
// overwritten by the joint's offset from its parent. The head gets z 1.55 - 1.1 = 0.45 and a shin
// 0.5 - 0.92 = -0.42. The pelvis has no parent, so its key holds its model-space place, and moving
// it carries the whole body along.
std::vector<TMatrix4> PoseKeys(const TPose& pose)
{
    std::vector<TMatrix4> keys(BONE_COUNT);
    for (int b = 0; b < BONE_COUNT; ++b)
    {
        const TVec3 at = kJoints[b].at;
        const TVec3 parent = kJoints[b].parent < 0 ? TVec3{} : kJoints[kJoints[b].parent].at;
        TMatrix4 key = pose.turn[b];
        key.At(3, 0) = at.x - parent.x;
        key.At(3, 1) = at.y - parent.y;
        key.At(3, 2) = at.z - parent.z;
        if (b == PELVIS)
        {
            key.At(3, 0) += pose.pelvisOffset.x;
            key.At(3, 1) += pose.pelvisOffset.y;
            key.At(3, 2) += pose.pelvisOffset.z;
        }
        keys[b] = key;
    }
    return keys;
}

// Calls poseAt for frames 0 to frames - 1 and stores the keys by bone first, then by frame. For
// the cyclic poses, frames must equal the divisor in the pose's phase (16 in Walk, 20 in Idle):
// the frame after the last would then equal frame 0, so the cycle closes without a repeated key.
template <typename TPoseAt> TAnimFile MakeAnim(int frames, TPoseAt poseAt)
{
    TAnimFile anim;
    anim.frameCount = static_cast<uint32_t>(frames);
    anim.tracks.assign(BONE_COUNT, {});
    for (int i = 0; i < frames; ++i)
    {
        const std::vector<TMatrix4> keys = PoseKeys(poseAt(i));
        for (int b = 0; b < BONE_COUNT; ++b)
            anim.tracks[b].push_back(keys[b]);
    }
    return anim;
}

// Legs swing in opposition while the left arm counters the left leg; the right arm barely moves. A
// negative turn about y swings a hanging limb forward (+x), so at i = 4 (s = 1, c = 0) the left
// thigh is fully forward at -0.45 and the right fully back.
TPose Walk(int i)
{
    const float phase = 2.0f * kPi * static_cast<float>(i) / 16.0f;
    const float s = std::sin(phase), c = std::cos(phase);
    TPose p;
    p.turn[THIGH_L] = RotationMatrixY(-0.45f * s);
    p.turn[THIGH_R] = RotationMatrixY(0.45f * s);
    // The shin turns stay between 0 and 0.7, so a knee bends one way only. The left is straight at
    // i = 0 and most bent at i = 8, the right the other way round.
    p.turn[SHIN_L] = RotationMatrixY(0.35f * (1.0f - c));
    p.turn[SHIN_R] = RotationMatrixY(0.35f * (1.0f + c));
    p.turn[ARM_L] = RotationMatrixY(0.4f * s);
    p.turn[ARM_R] = RotationMatrixY(-0.1f * s);
    p.turn[SPINE] = RotationMatrixZ(0.08f * s);
    // The pelvis is at rest height when c is 1 or -1 and 0.03 lower when c is 0, so the body dips
    // at each full stride, twice a cycle.
    p.pelvisOffset = {0, 0, 0.03f * std::fabs(c) - 0.03f};
    return p;
}

TPose Idle(int i)
{
    const float phase = 2.0f * kPi * static_cast<float>(i) / 20.0f;
    TPose p;
    p.turn[SPINE] = RotationMatrixY(0.03f * std::sin(phase));
    p.turn[HEAD] = RotationMatrixZ(0.15f * std::sin(phase));
    p.turn[ARM_L] = RotationMatrixY(0.05f * std::sin(phase));
    return p;
}

TPose Dead(int i)
{
    // The fall takes 16 frames; from there t stays at 1, so the later frames of the 24-frame
    // animation hold the final pose. The easing starts and ends with zero speed: i = 4 gives t =
    // 0.25 and eased = 0.156, i = 8 gives 0.5 for both.
    const float t = std::min(1.0f, static_cast<float>(i) / 16.0f);
    const float eased = t * t * (3.0f - 2.0f * t);
    TPose p;
    p.turn[PELVIS] = RotationMatrixY(-1.5708f * eased); // falls on its back
    // Lowers the pelvis joint from 0.95 to 0.15, so that the body, turned flat, lies near the
    // ground.
    p.pelvisOffset = {-0.3f * eased, 0, -0.8f * eased};
    p.turn[HEAD] = RotationMatrixY(-0.3f * eased);
    p.turn[ARM_L] = RotationMatrixX(-0.9f * eased);
    p.turn[ARM_R] = RotationMatrixX(0.9f * eased);
    // The knees buckle and straighten again: the sine is 0 at the start, peaks at i = 8 and is
    // back to about 0 when the body is down.
    p.turn[SHIN_L] = RotationMatrixY(0.7f * std::sin(kPi * t));
    p.turn[SHIN_R] = RotationMatrixY(0.4f * std::sin(kPi * t));
    return p;
}

// The body parts of one bone, built in model space at rest.
void BodyPart(int bone, CMeshBuilder& b)
{
    switch (bone)
    {
    case PELVIS:
        b.Box({-0.12f, -0.17f, 0.84f}, {0.12f, 0.17f, 1.06f}, CELL_MAIN_DARK);
        break;
    case SPINE:
        // Negative insets make the top wider than the bottom, which gives the shoulders.
        b.TaperedBox({-0.13f, -0.2f, 1.05f}, {0.13f, 0.22f, 1.5f}, -0.01f, -0.02f, CELL_MAIN);
        b.Box({-0.26f, -0.14f, 1.15f}, {-0.13f, 0.14f, 1.42f}, CELL_MAIN_DARK); // pack
        b.Box({-0.14f, -0.21f, 1.05f}, {0.14f, 0.23f, 1.1f}, CELL_WOOD_DARK);   // belt
        b.Box({-0.31f, -0.12f, 0.95f}, {-0.27f, -0.07f, 1.5f}, CELL_WOOD);      // slung rifle: stock
        b.Box({-0.3f, -0.11f, 1.5f}, {-0.28f, -0.08f, 1.78f}, CELL_METAL);      // and barrel
        break;
    case HEAD:
        b.Box({-0.09f, -0.08f, 1.5f}, {0.1f, 0.08f, 1.69f}, CELL_SKIN);
        b.TaperedBox({-0.15f, -0.14f, 1.64f}, {0.15f, 0.14f, 1.79f}, 0.05f, 0.05f, CELL_MAIN_DARK); // helmet
        break;
    case ARM_L:
    case ARM_R:
    {
        // Left and right share one shape, placed by the joint's y. The sleeve reaches 0.03 above
        // the shoulder joint, so it still overlaps the torso as the arm turns.
        const float y = kJoints[bone].at.y;
        b.Box({-0.06f, y - 0.06f, 0.86f}, {0.06f, y + 0.06f, 1.48f}, CELL_MAIN);
        b.Box({-0.05f, y - 0.05f, 0.77f}, {0.05f, y + 0.05f, 0.86f}, CELL_SKIN);
        break;
    }
    case THIGH_L:
    case THIGH_R:
    {
        const float y = kJoints[bone].at.y;
        b.Box({-0.08f, y - 0.08f, 0.5f}, {0.08f, y + 0.08f, 0.93f}, CELL_MAIN_DARK);
        break;
    }
    default:
    {
        const float y = kJoints[bone].at.y;
        b.Box({-0.07f, y - 0.07f, 0.09f}, {0.07f, y + 0.07f, 0.5f}, CELL_MAIN_DARK);
        b.Box({-0.08f, y - 0.07f, 0.0f}, {0.17f, y + 0.07f, 0.09f}, CELL_MARK_DARK); // boot
        break;
    }
    }
}
} // namespace

TGenModel MakeSoldier()
{
    TGenModel model{"020_Soldier", {}};
    TModelFile f = ShortVertexModel();
    for (int b = 0; b < BONE_COUNT; ++b)
    {
        TModelBone bone;
        bone.name = MakeNameKey(kJoints[b].name);
        bone.index = b;
        bone.parent = kJoints[b].parent;
        // Children are found by scanning the parent links, so kJoints is the one place that
        // defines the tree; the pelvis collects the spine and both thighs.
        for (int c = 0; c < BONE_COUNT; ++c)
            if (kJoints[c].parent == b)
                bone.children.push_back(c);
        f.skeleton.bones.push_back(bone);
    }
    f.skeleton.roots = {PELVIS};
    TSkinnedMeshData body;
    body.name = MakeNameKey("body");
    body.material.colour = "Soldier.bmp";
    for (int b = 0; b < BONE_COUNT; ++b)
    {
        CMeshBuilder part;
        BodyPart(b, part);
        const TVec3 at = kJoints[b].at;
        // Moves each part so that its joint lies at the origin, which makes the bone's turn pivot
        // there. The head box, z 1.5 to 1.69, becomes -0.05 to 0.14. At rest the keys down the
        // chain add up to the joint's place again (0.95 + 0.15 + 0.45 = 1.55), which puts the part
        // back where it was built.
        part.AppendSkinned(body, static_cast<uint32_t>(b), TranslationMatrix(-at.x, -at.y, -at.z));
    }
    f.skinnedMeshes = {body};
    model.AddModel(f);
    // This name must match the material's colour texture set above.
    model.AddAtlas("Soldier.bmp", kAlliedOlive, kAlliedOliveDark);
    model.AddAtlas("Soldier_Axis.bmp", kAxisFieldGrey, kAxisFieldGreyDark);
    model.AddAnim("WALK", MakeAnim(16, Walk));
    model.AddAnim("IDLE", MakeAnim(20, Idle));
    model.AddAnim("DEAD", MakeAnim(24, Dead));
    return model;
}
} // namespace ModelGen

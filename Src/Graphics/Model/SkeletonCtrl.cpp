/*
 * Aims a tank's turret and cannon by overriding two bones of its model. Init must run first: it
 * looks up the shell's ballistics and hangs the overrides on the instance's current state, which
 * owns them, while the controller keeps plain pointers. AimAt then turns a target point into a yaw
 * and a pitch and writes them into the override matrices.
 */
#include "Graphics/Model/SkeletonCtrl.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <strings.h>

FindProjBallisticsFn g_pfnFindProjBallistics = nullptr;

int ParseSkeletonCtrlType(std::string_view name)
{
    static const char* const kTypes[] = {"TANK"};
    // The length is compared first, so "tank" gives 0 while "TAN" and "TANKS" give -1.
    for (int i = 0; i < static_cast<int>(std::size(kTypes)); ++i)
        if (name.size() == std::strlen(kTypes[i]) && strncasecmp(name.data(), kTypes[i], name.size()) == 0)
            return i;
    return -1;
}

int CSkeletonCtrl::Init(TModelHost* ownerHost)
{
    owner = ownerHost;
    return 0;
}

std::unique_ptr<CSKC_Tank> CSKC_Tank::Create(TModelHost* ownerHost)
{
    auto ctrl = std::make_unique<CSKC_Tank>();
    ctrl->type = 0;
    ctrl->Init(ownerHost);
    return ctrl;
}

namespace
{
// Hangs a fresh override on the named bone of the host's current model; null when absent.
CPBone* HangOverride(TModelHost* host, const char* boneName)
{
    if (!host || !host->model || !host->instance)
        return nullptr;
    const TNameKey key = MakeNameKey(boneName);
    const auto& bones = host->model->file.skeleton.bones;
    TModelInstanceState& state = *host->instance->current;
    // Both sizes bound the loop because the file's bones and the instance's entries are separate
    // arrays matched by index.
    for (size_t i = 0; i < bones.size() && i < state.bones.size(); ++i)
        if (bones[i].name == key)
        {
            auto bone = std::make_unique<CPBone>();
            bone->Init(host, &bones[i]);
            // Any earlier override of this bone is destroyed here, which leaves pointers to it
            // dangling.
            state.bones[i].override = std::move(bone);
            return state.bones[i].override.get();
        }
    return nullptr;
}
} // namespace

int CSKC_Tank::Init(TModelHost* ownerHost)
{
    const TNameKey projectile = MakeNameKey("88mm");
    TProjBallistics found;
    if (g_pfnFindProjBallistics && g_pfnFindProjBallistics(projectile, found))
        ballistics = found;
    owner = ownerHost;
    turret = HangOverride(ownerHost, "turret");
    cannon = HangOverride(ownerHost, "cannon");
    if (!turret || !cannon)
        return 1;
    turret->active = 1;
    cannon->active = 1;
    return 0;
}

void CSKC_Tank::AimAt(float x, float y, float z)
{
    if (!owner)
        return;
    const TVec3& p = owner->position;
    // The world bearing less the hull's heading gives the yaw relative to the hull. It is set
    // before the early returns below, so the turret turns even when no pitch can be worked out.
    turretYaw = std::atan2(y - p.y, x - p.x) - owner->heading;
    if (turret)
        turret->matrix = RotationMatrixY(-turretYaw);
    const float dx = x - p.x, dy = y - p.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (0.00001f > d)
        return;
    const float t = ballistics.speed > 0.0f ? d / ballistics.speed : 0.0f;
    if (0.00001f > t)
        return;
    const float g = ballistics.grav;
    // Solves for the upward speed that brings the shell to the target's height after t seconds.
    // The pitch is then the slope to the point reached after a tenth of the flight. With speed
    // 100, distance 100, grav 10 and level ground, t = 1, v = 5 and rise = 0.45 over 10, about
    // 0.045 radians.
    const float v = (z - p.z + 0.5f * g * t * t) / t;
    const float tau = 0.1f * t;
    const float rise = v * tau - 0.5f * g * tau * tau;
    float pitch = std::atan2(rise, 0.1f * d);
    if (pitch < 0.0f)
        pitch = 0.0f;
    if (pitch > kTankMaxCannonPitch)
        pitch = kTankMaxCannonPitch;
    cannonPitch = pitch;
    if (cannon)
        cannon->matrix = RotationMatrixZ(-cannonPitch);
}

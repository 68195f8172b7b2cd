/*
 * Turns a named shot into a projectile, carries it to its aim point and applies the hit, and also
 * runs the floating loss numbers. Fire() finds or loads the type, and Launch() then fixes the
 * whole arc (aim point, flight time, climb speed), so Update() works out each position from the
 * elapsed game time instead of adding steps. On arrival Impact() shows the end effects and passes
 * the shot to battalions. Projectiles point into the cached types, so both are emptied together.
 * The numbers keep their own slots and run on real time, apart from the simulation, while Save()
 * and Load() carry the types by name and rebuild the pointers.
 */
#include "Game/ProjectileMgr.h"

#include "Base/Dtb.h"
#include "Base/Log.h"
#include "Base/Node.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Motor.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/SaveStream.h"
#include "Graphics/Effects/ScriptFX.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Model/SkeletonCtrl.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/Visual/VI_ParticleSys.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/WorldClock.h"
#include "Sound/SoundMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// Styles 0 and 1 share one colour pair and 2 and 3 the other; the odd ones use another font slot
// and last longer (4 seconds against 2.5).
const TFloatingTextStyle g_FloatingTextStyles[kFloatingTextStyles] = {
    {2, 0xC8FF5537u, 0xC8C81C19u, 2.5f},
    {5, 0xC8FF5537u, 0xC8C81C19u, 4.0f},
    {2, 0xC8D7D737u, 0xC8808019u, 2.5f},
    {5, 0xC8D7D737u, 0xC8808019u, 4.0f},
};

namespace
{
// Scales a random draw of at most 32767 to the range 0..1.
constexpr float kInvRandMax = 1.0f / 32767.0f;
// 1000 metres over 3600 seconds: 36 km/h becomes 10 m/s.
constexpr float kKmhToMs = 0.2777778f;
constexpr float kSameCoordinate = 1e-5f;
// Compared with a squared length, so it stands for a step of about 0.003, not 0.00001.
constexpr float kModelMoved = 1e-5f;
constexpr uint32_t kShadowColour = 0xC840400Cu;
constexpr int32_t kTextLayer = MAPLAYER_FLOATING_TEXTS;
constexpr float kTextSpread = 100.0f;
constexpr float kTextRise = 22.0f;
constexpr float kJitterSeconds = 0.3f;
// The weapon a bomb is; the arms (artillery, support, motorised artillery) it barely touches.
constexpr uint32_t kWeaponGun155 = 0;
constexpr uint32_t kWeaponBomb = 11;
constexpr float kBombOnGunsFactor = 0.05f;

FILE* LogOut()
{
    return LogFile() ? LogFile() : stderr;
}

// The running game's tick and game time (already advanced while its orders run, before the
// world's update); the world's own clock without a game.
uint32_t WorldTick()
{
    if (g_pGame)
        return g_pGame->TickCount();
    return g_pGameWorld ? g_pGameWorld->tick : 0;
}

float WorldTime()
{
    if (g_pGame)
        return g_pGame->GameTime();
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}

// Null without a registry or for an id of kNone. BattalionOf() accepts that null, so the two can
// be chained without a check between them.
CEnt* FindEnt(uint32_t id)
{
    if (!g_pNodeRegistry || id == TShotDesc::kNone)
        return nullptr;
    return g_pNodeRegistry->GetEntity(static_cast<int32_t>(id));
}

CGE_Battalion* BattalionOf(const CEnt* entity)
{
    return entity ? BattalionRules(entity->gameEntity.get()) : nullptr;
}

TVec3 Vec3Of(const float p[3])
{
    return {p[0], p[1], p[2]};
}

bool SamePoint(const float a[3], const float b[3])
{
    // The negated test makes a coordinate that is not a number count as different, which a plain
    // "greater than" would not.
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(a[i] - b[i]) <= kSameCoordinate))
            return false;
    return true;
}

// A particle system of a named template at a point, when the graphic world runs and a name is
// given.
CVI_ParticleSys* ParticlesAt(const TNameKey& name, const TVec3& at)
{
    return g_pGRWorld && !name.IsEmpty() ? g_pGRWorld->CreateParticleSys(name.text, at) : nullptr;
}

// The fewest bytes of a saved projectile: its two markers, the shot (61 bytes), the type's name
// (at least its length), arrived, pos, dx and dy, and five 4-byte values.
constexpr uint32_t kMinProjectileBytes = 8 + 61 + 4 + 1 + 12 + 8 + 20;

// LoadShot() reads these fields back in the same order and widths, and kMinProjectileBytes counts
// them: 53 bytes of fields and two 4-byte markers make its 61. A field added here has to be added
// in both places.
void SaveShot(CSaveStream& stream, const TShotDesc& shot)
{
    stream.WriteMarker();
    stream.WriteU32(shot.weapon);
    stream.WriteF32(shot.effectiveness);
    stream.WriteF32(shot.strength);
    stream.WriteU32(shot.shooterId);
    stream.WriteU32(shot.targetId);
    stream.WriteU8(shot.firstShot);
    stream.WriteU32(shot.side);
    stream.WriteVec3(shot.from);
    stream.WriteVec3(shot.to);
    stream.WriteU32(shot.mode);
    stream.WriteMarker();
}

void LoadShot(CSaveStream& stream, TShotDesc& shot)
{
    // Nothing is checked for failure here; Load() tests the stream after the whole record and
    // drops the shot if it failed.
    stream.ReadMarker();
    shot.weapon = stream.ReadU32();
    shot.effectiveness = stream.ReadF32();
    shot.strength = stream.ReadF32();
    shot.shooterId = stream.ReadU32();
    shot.targetId = stream.ReadU32();
    shot.firstShot = stream.ReadU8();
    shot.side = stream.ReadU32();
    stream.ReadVec3(shot.from);
    stream.ReadVec3(shot.to);
    shot.mode = stream.ReadU32();
    stream.ReadMarker();
}

// The tanks aim with the ballistics of the running world's projectile types.
bool FindWorldBallistics(const TNameKey& name, TProjBallistics& out)
{
    CProjectileMgr* manager = g_pGameWorld ? g_pGameWorld->projectiles.get() : nullptr;
    if (!manager)
        return false;
    // The cache has to be asked first: LoadProjInfo() does not look there and would append a
    // second copy of the type. Aiming can thus load a type before its first shot is fired.
    const TProjInfo* info = manager->FindProjInfo(name);
    if (!info)
        info = manager->LoadProjInfo(name);
    // Instant types and those without a positive speed have no arc to aim with, so `out` stays
    // untouched and the caller gets false.
    if (!info || info->instant || !(info->speed > 0.0f))
        return false;
    out.speed = info->speed;
    out.grav = info->grav;
    return true;
}
} // namespace

// Defined here because the header only forward-declares TScriptFX, and the unique_ptr needs the
// complete type to delete it.
TProjInfo::TProjInfo() = default;
TProjInfo::~TProjInfo() = default;

bool TProjectile::Flies() const
{
    // Guards the division by `duration` in PositionAt() and in the callers; a projectile that
    // fails this test arrives on its next update.
    return info && !info->instant && duration > 0.0f && std::isfinite(duration);
}

TVec3 TProjectile::PositionAt(float elapsed) const
{
    // Needs a non-zero duration. dx and dy are the whole horizontal way, so they scale with the
    // fraction flown, while vz is a speed and takes seconds.
    const float t = elapsed / duration;
    const float grav = info ? info->grav : 0.0f;
    return {shot.from[0] + dx * t, shot.from[1] + dy * t,
            shot.from[2] + vz * elapsed - grav * elapsed * elapsed * 0.5f};
}

uint32_t BlendColor(uint32_t a, uint32_t b, float t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const float ca = static_cast<float>((a >> shift) & 0xFFu);
        const float cb = static_cast<float>((b >> shift) & 0xFFu);
        // `t` itself is not limited, so the clamp keeps a channel from spilling into its
        // neighbour. The fraction is cut: 255 and 200 at t = 0.5 give 227.5, stored as 227.
        const float mixed = std::clamp(t * ca + (1.0f - t) * cb, 0.0f, 255.0f);
        out |= static_cast<uint32_t>(mixed) << shift;
    }
    return out;
}

CProjectileMgr::CProjectileMgr()
{
    g_pfnFindProjBallistics = &FindWorldBallistics;
}

CProjectileMgr::~CProjectileMgr()
{
    // The lookup stays while the world holds another manager.
    const bool worldsOwn = !g_pGameWorld || !g_pGameWorld->projectiles || g_pGameWorld->projectiles.get() == this;
    // The pointer is compared as well, so a lookup installed from elsewhere is left in place.
    if (worldsOwn && g_pfnFindProjBallistics == &FindWorldBallistics)
        g_pfnFindProjBallistics = nullptr;
    // Clear() does not touch the floating texts, because Load() uses it too; the destructor drops
    // them itself.
    Clear();
    m_texts.clear();
}

void CProjectileMgr::Clear()
{
    // The visuals are ended first, while the projectiles still hold their handles.
    for (const std::unique_ptr<TProjectile>& p : m_projectiles)
        EndFlightVisuals(*p);
    m_projectiles.clear();
    m_infos.clear();
    // Forgetting the refused names lets their files be tried again after a load.
    m_refused.clear();
    m_nextId = 0;
    // Its `fx` points into a type just freed; left standing, it could match a new type allocated
    // at the same address.
    m_lastShot = TLastShot{};
}

void CProjectileMgr::LogRefusal(const TNameKey& name, const char* why)
{
    std::fprintf(LogOut(), "CProjectileMgr: projectile \"%s\": %s; its shots are refused\n", name.text, why);
}

const TProjInfo* CProjectileMgr::FindProjInfo(const TNameKey& name) const
{
    for (const std::unique_ptr<TProjInfo>& info : m_infos)
        if (NameKeyEquals(info->name, name))
            return info.get();
    return nullptr;
}

const TProjInfo* CProjectileMgr::LoadProjInfo(const TNameKey& name)
{
    // A name that failed is turned away without touching the disk or writing to the log again,
    // however often it is fired.
    if (std::any_of(m_refused.begin(), m_refused.end(), [&name](const TNameKey& k) { return NameKeyEquals(k, name); }))
        return nullptr;
    if (name.IsEmpty())
    {
        m_refused.push_back(name);
        LogRefusal(name, "no projectile is named");
        return nullptr;
    }
    char path[128];
    std::snprintf(path, sizeof path, "%sPROJ_%s.DTB", kProjectileFolder, name.text);
    CDtbReader reader;
    const TProjInfo* info = nullptr;
    if (OpenDtbFile(reader, path, false, true) != 0 || !reader.Root())
    {
        m_refused.push_back(name);
        LogRefusal(name, (std::string(path) + " is missing or cannot be parsed").c_str());
    }
    else
        info = LoadProjInfoFrom(name, reader.Root(), path);
    // Closed only after LoadProjInfoFrom() is done, since that walks the nodes the reader holds.
    // The failed open passes through here as well.
    CloseDtbFile(reader);
    return info;
}

const TProjInfo* CProjectileMgr::LoadProjInfoFrom(const TNameKey& name, const TDtbNode* root, const char* path)
{
    int32_t error = 0;
    // The read helpers get `error` through this context, so one test after the reads covers the
    // required keys together.
    const TDtbReadCtx ctx{".\\Src\\Game\\ProjectileMgr", "CProjectileMgr::LoadProjInfo", path, &error, 1, 0};
    auto info = std::make_unique<TProjInfo>();
    info->name = name;
    if (const TDtbNode* block = FindDtbChild(root, "PROJECTILE", &ctx, true))
    {
        const TDtbNode* instant = FindDtbChild(block, "INSTANT", &ctx, false);
        info->instant = instant && GetDtbBool(instant, &ctx) ? 1 : 0;
        // An instant type needs neither GRAV nor a speed; both stay 0.
        if (!info->instant)
        {
            info->grav = FindDtbFloat(block, "GRAV", &ctx);
            // SPEED, in metres per second, wins when present. Otherwise SPEEDKM is required and
            // converted: 720 becomes 200.
            if (const TDtbNode* speed = FindDtbChild(block, "SPEED", &ctx, false))
                info->speed = GetDtbFloat(speed, &ctx);
            else
                info->speed = FindDtbFloat(block, "SPEEDKM", &ctx) * kKmhToMs;
        }
    }
    const char* why = "a required key (PROJECTILE, GRAV, SPEED or SPEEDKM, FX) is missing or not a value";
    // Catches values that parsed but are infinite or not a number, which would spoil the arc. A
    // zero or negative speed passes and is dealt with in Launch().
    if (error == 0 && !(std::isfinite(info->speed) && std::isfinite(info->grav)))
    {
        error = 1;
        why = "its speed or gravity is not a number";
    }
    if (error == 0)
        if (const TDtbNode* fx = FindDtbChild(root, "FX", &ctx, true))
        {
            info->fx = std::make_unique<TScriptFX>();
            info->fx->Load(fx);
        }
    // No type enters the cache without its effects, which is why Launch() may dereference
    // `info.fx` unchecked.
    if (error != 0 || !info->fx)
    {
        m_refused.push_back(name);
        LogRefusal(name, (std::string(path ? path : "") + ": " + why).c_str());
        return nullptr;
    }
    // The vector holds pointers, so its growth does not move the types, and the addresses kept in
    // projectiles stay good until Clear().
    m_infos.push_back(std::move(info));
    return m_infos.back().get();
}

uint32_t CProjectileMgr::Fire(const TShotDesc& shot, CVisual* attachTo, const char* name)
{
    const TNameKey key = MakeNameKey(name);
    const TProjInfo* info = FindProjInfo(key);
    if (!info)
        info = LoadProjInfo(key);
    if (!info)
        return kRefused;
    // Counted after the type is found, so a refused shot neither counts nor uses up an id.
    ++shotsBySide[shot.side < 2 ? shot.side : 2];
    auto p = std::make_unique<TProjectile>();
    // The id must be set before Launch(), which mixes it into the random seed.
    p->id = m_nextId++;
    Launch(*p, shot, *info, attachTo);
    const uint32_t id = p->id;
    m_projectiles.push_back(std::move(p));
    return id;
}

bool CProjectileMgr::RepeatsLastShot(const TShotDesc& shot, const TProjInfo& info, uint32_t tick)
{
    // Compares with the one remembered shot, not with the whole tick: A, A, B, A shows the first
    // A, B and the last A. The `fx` address stands for the type.
    if (m_lastShot.fx == info.fx.get() && m_lastShot.tick == tick && SamePoint(m_lastShot.from, shot.from) &&
        SamePoint(m_lastShot.to, shot.to))
        return true;
    m_lastShot.tick = tick;
    std::copy(shot.from, shot.from + 3, m_lastShot.from);
    std::copy(shot.to, shot.to + 3, m_lastShot.to);
    m_lastShot.fx = info.fx.get();
    return false;
}

void CProjectileMgr::Launch(TProjectile& p, const TShotDesc& shot, const TProjInfo& info, CVisual* attachTo)
{
    const uint32_t tick = WorldTick();
    // Tested on the shot as it was given, because Aim() scatters the end point and two equal shots
    // would no longer match. A repeat still flies and hits; it just shows nothing.
    p.showEffects = RepeatsLastShot(shot, info, tick) ? 0 : 1;
    p.info = &info;
    p.shot = shot;
    // The seed comes from values both players share, so the two draws in Aim() agree on both
    // machines. A draw from SimRandom() added between here and Aim() on one machine only, say
    // inside the effects branch, would part their worlds.
    SimRandom().Seed((shot.targetId + shot.mode) * p.id * tick);
    TShotDesc& s = p.shot;
    // Provisional, for the distance below; an arc gets them again once the aim point is final.
    p.dx = s.to[0] - s.from[0];
    p.dy = s.to[1] - s.from[1];
    p.pos = Vec3Of(s.from);
    p.notifyId = TShotDesc::kNone;
    p.fireTime = WorldTime();
    const TScriptFX& fx = *info.fx;
    if (p.showEffects && g_pGRWorld && g_pGRWorld->Setup().profile.models3D)
        for (const TNameKey* start : {&fx.startParticles, &fx.startSecond})
        {
            if (start->IsEmpty())
                continue;
            if (attachTo)
                g_pGRWorld->CreateParticleSysEx(start->text, attachTo, false, nullptr);
            else
                g_pGRWorld->CreateParticleSys(start->text, p.pos);
        }
    // The duration is still 0 here, so the next update finds that it does not fly and lands it on
    // `to`, without lead or scatter.
    if (info.instant)
        return;
    // A type that does not move, or a shot at its own feet, hits on the next tick as an instant
    // one does: its flight time would not be a number.
    const float distance = std::sqrt(p.dx * p.dx + p.dy * p.dy);
    // Measured to the point first given. Aim() needs this time to lead the target, and the arc
    // then covers the shifted distance in the same time, so the real horizontal speed may differ a
    // little from the type's.
    p.duration = info.speed > 0.0f && distance > 0.0f ? distance / info.speed : 0.0f;
    if (!(p.duration > 0.0f && std::isfinite(p.duration)))
    {
        p.duration = 0.0f;
        return;
    }
    // An area shot lands exactly where it was ordered; lead, scatter and pull are for shots at a
    // unit.
    if (!s.IsAreaShot())
        Aim(p);
    // Aim() may have moved `to`, so the offsets are taken again; otherwise the arc would end
    // beside the aim point.
    p.dx = s.to[0] - s.from[0];
    p.dy = s.to[1] - s.from[1];
    // Solves the height formula of PositionAt() for arrival at `to`. On level ground with gravity
    // 10 and a flight of 2 s, vz = (0 + 10 * 4 * 0.5) / 2 = 10: the shot is 5 up after 1 s and
    // back at 0 after 2 s.
    p.vz = ((s.to[2] - s.from[2]) + info.grav * p.duration * p.duration * 0.5f) / p.duration;
    // Without a usable climb speed the shot gives up its arc and arrives on the next update.
    if (!std::isfinite(p.vz))
    {
        p.duration = 0.0f;
        p.vz = 0.0f;
        return;
    }
    if (!p.showEffects || !g_pGRWorld)
        return;
    p.flightFx.Set(ParticlesAt(fx.travelParticles, p.pos));
    if (!fx.travelModel.IsEmpty())
        if (CVI_Obj3D* model = g_pGRWorld->CreateObj3D(fx.travelModel.text))
        {
            // Hidden until it has moved, since its direction comes from the first step;
            // UpdateProjectile() then shows it.
            model->visible = 0;
            model->SetScale(kFlightModelScale);
            p.flightModel.Set(model);
        }
}

void CProjectileMgr::Aim(TProjectile& p)
{
    TShotDesc& s = p.shot;
    bool moving = false;
    if (const CEnt* target = FindEnt(s.targetId); target && target->motor)
    {
        const CMotor& motor = *target->motor;
        // An idle motor counts as standing still, whatever velocity it holds.
        const TVec3 velocity = motor.state != MOTOR_IDLE ? motor.velocity : TVec3{};
        // Leads the target: at 5 m/s and a flight of 2 s the aim point moves 10 m ahead.
        s.to[0] += velocity.x * p.duration;
        s.to[1] += velocity.y * p.duration;
        s.to[2] += velocity.z * p.duration;
        moving = velocity.x != 0.0f || velocity.y != 0.0f;
    }
    // The unit vector from the led aim point back to the shooter, taken before the scatter so that
    // the scatter does not turn the pull.
    float ux = s.from[0] - s.to[0];
    float uy = s.from[1] - s.to[1];
    const float length = std::sqrt(ux * ux + uy * uy);
    // With the aim point right on the shooter there is no direction, and the pull drops out
    // instead of dividing by zero.
    if (length > 0.0f)
    {
        ux /= length;
        uy /= length;
    }
    else
        ux = uy = 0.0f;
    // The first draw goes to y and the second to x. Changing the order or number of draws changes
    // where shots land, so both players must run the same sequence.
    const int32_t r1 = SimRandom().Next();
    const int32_t r2 = SimRandom().Next();
    // A draw of 0 gives -30 and one of 32767 gives +30.
    s.to[0] += ((2.0f * static_cast<float>(r2)) * kInvRandMax - 1.0f) * kDispersion;
    s.to[1] += ((2.0f * static_cast<float>(r1)) * kInvRandMax - 1.0f) * kDispersion;
    // 110 for a moving target, 88 for a standing one: a shot from x = 0 at a standing target at x
    // = 300 is centred on 212 before scatter.
    const float pull = moving ? kMovingPull : kStationaryPull;
    s.to[0] += pull * ux;
    s.to[1] += pull * uy;
}

void CProjectileMgr::Update()
{
    // Erasing from a std::list leaves the other iterators valid, and so does appending, so a shot
    // fired while another one hits would not break this loop.
    for (auto it = m_projectiles.begin(); it != m_projectiles.end();)
    {
        TProjectile& p = **it;
        UpdateProjectile(p);
        if (!p.arrived)
        {
            ++it;
            continue;
        }
        EndFlightVisuals(p);
        it = m_projectiles.erase(it);
    }
}

void CProjectileMgr::UpdateProjectile(TProjectile& p)
{
    // Kept so the model can be turned along the step it makes in this tick.
    const TVec3 old = p.pos;
    const float elapsed = WorldTime() - p.fireTime;
    // A ratio that is not a number (a damaged launch time) ends the flight too.
    if (p.Flies() && elapsed / p.duration < 1.0f)
        p.pos = p.PositionAt(elapsed);
    else
    {
        // Set to the exact end before Impact(), which places its effects at `pos`; the last tick
        // generally falls past the end of the arc.
        p.pos = Vec3Of(p.shot.to);
        p.arrived = 1;
        Impact(p);
    }
    // After an impact both handles are empty, so the two blocks below do nothing for a projectile
    // that has arrived.
    if (CVisual* fx = p.flightFx.Get())
        fx->SetPosition(p.pos);
    if (CVisual* model = p.flightModel.Get())
    {
        const TVec3 step = {p.pos.x - old.x, p.pos.y - old.y, p.pos.z - old.z};
        // Too short a step gives no usable direction, so the model keeps its former pose, or stays
        // hidden if it has not moved yet.
        if (step.x * step.x + step.y * step.y + step.z * step.z > kModelMoved)
        {
            model->visible = 1;
            SetPosDirMatrix(*model, p.pos, step);
        }
    }
}

void CProjectileMgr::EndFlightVisuals(TProjectile& p)
{
    // The particle system is told to stop emitting and is let go, while the model is killed at
    // once. The handles are emptied, so calling this again, as Update() does after Impact(), is
    // harmless.
    if (auto* fx = dynamic_cast<CVI_ParticleSys*>(p.flightFx.Get()))
        fx->StopEmitting();
    p.flightFx.Set(nullptr);
    KillVisual(p.flightModel.Get());
    p.flightModel.Set(nullptr);
}

void CProjectileMgr::Impact(TProjectile& p)
{
    EndFlightVisuals(p);
    const TShotDesc& shot = p.shot;
    if (p.showEffects && p.info && p.info->fx)
    {
        const TScriptFX& fx = *p.info->fx;
        // Effects a type does not name are skipped inside ParticlesAt().
        for (const TNameKey* name : {&fx.endParticles, &fx.endSecond, &fx.postParticles, &fx.postSecond})
            ParticlesAt(*name, p.pos);
        if (fx.endSound != -1 && g_pSoundMgr && g_pGRWorld)
            g_pSoundMgr->PlayGlobalSound(fx.endSound, TSoundVec{p.pos.x, p.pos.y, p.pos.z});
    }
    // An area shot searches around its end point. A shot at a unit goes to the battalion by id,
    // wherever scatter put the aim point, and strikes nobody if that entity is gone or is no
    // battalion.
    if (shot.IsAreaShot())
    {
        // The weapon number indexes a table, so one out of range gets a radius of 0 and strikes
        // nobody.
        const float blast =
            shot.weapon < static_cast<uint32_t>(kWeaponCount) ? g_dataTables.weapons[shot.weapon].value8 : 0.0f;
        // A blast without a radius strikes nobody (the grid would read it as the whole map).
        if (blast > 0.0f && g_pGameWorld && g_pGameWorld->logicGrid)
        {
            const int32_t enemy = shot.side == SIDE_ALLIES ? SIDE_AXIS : shot.side == SIDE_AXIS ? SIDE_ALLIES : -1;
            std::vector<CEnt*> struck;
            g_pGameWorld->logicGrid->FindUnitsInRadius(nullptr, blast, ENT_BATTALION, enemy, true, shot.to[0],
                                                       shot.to[1], struck);
            for (CEnt* entity : struck)
                if (CGE_Battalion* battalion = BattalionOf(entity))
                    battalion->TakeFire(shot);
        }
    }
    else if (CGE_Battalion* battalion = BattalionOf(FindEnt(shot.targetId)))
        battalion->TakeFire(shot);
    // Sent after the damage is dealt; the projectile's id in the message tells the receiver which
    // shot ended.
    if (p.notifyId != TShotDesc::kNone)
        SendNodeMessage(static_cast<int32_t>(p.notifyId), MSGSC_ALL, MSG_SHOOT_FINISHED, static_cast<int32_t>(p.id),
                        nullptr);
}

// Moves just the particle effects and leaves `pos` alone, because how often frames are drawn
// differs between machines and must not reach the simulation.
void CProjectileMgr::UpdateVisuals(float sinceTick)
{
    const float now = WorldTime();
    for (const std::unique_ptr<TProjectile>& p : m_projectiles)
    {
        CVisual* fx = p->flightFx.Get();
        if (!fx || !p->Flies())
            continue;
        const float elapsed = sinceTick + (now - p->fireTime);
        // Past the end of the arc the effect waits where it is; the hit belongs to the next tick.
        if (elapsed / p->duration < 1.0f)
            fx->SetPosition(p->PositionAt(elapsed));
    }
}

void CProjectileMgr::AddFloatingText(const TVec3& worldPos, int32_t number, int32_t style)
{
    const TFloatingTextStyle& look = g_FloatingTextStyles[std::clamp(style, 0, kFloatingTextStyles - 1)];
    // Finished numbers leave their slot and sprites behind, so the list grows only when all its
    // slots are busy.
    auto slot = std::find_if(m_texts.begin(), m_texts.end(), [](const TFloatingText& t) { return !t.active; });
    if (slot == m_texts.end())
    {
        TFloatingText added;
        // Without a draw manager the sprites stay null; the slot is still timed and freed as
        // usual.
        if (g_pDrawBlockMgr)
        {
            added.text = TVisual2DPtr<CV2D_Text>(g_pDrawBlockMgr->CreateText(look.font, kTextLayer, nullptr),
                                                 TVisual2DDeleter{g_pDrawBlockMgr});
            added.shadow = TVisual2DPtr<CV2D_Text>(g_pDrawBlockMgr->CreateText(look.font, kTextLayer, nullptr),
                                                   TVisual2DDeleter{g_pDrawBlockMgr});
        }
        m_texts.push_back(std::move(added));
        // push_back may have moved the vector's storage, so the iterator is taken again.
        slot = m_texts.end() - 1;
    }
    TFloatingText& t = *slot;
    CRandom& random = DisplayRandom();
    const float now = g_worldClock.realSeconds;
    t.active = 1;
    t.start = now;
    // Lasts 30 to 100 percent of the style's lifetime: 0.75 to 2.5 s for style 0. The fade then
    // takes 30 to 100 percent of that time.
    t.end = now + (static_cast<float>(random.Next()) * kInvRandMax * 0.7f + 0.3f) * look.lifetime;
    t.fade = (t.end - t.start) * (static_cast<float>(random.Next()) * kInvRandMax * 0.7f + 0.3f);
    // Between 6.6 and 22 pixels per second.
    t.rise = (static_cast<float>(random.Next()) * 0.7f / 32767.0f + 0.3f) * kTextRise;
    // Up to 100 units either way along the camera's right axis, so numbers from one place spread
    // sideways on the screen.
    const float offset = ((2.0f * static_cast<float>(random.Next())) * kInvRandMax - 1.0f) * kTextSpread;
    const TVec3 right = g_pGraphicsMgr ? g_pGraphicsMgr->View().right : TVec3{1.0f, 0.0f, 0.0f};
    t.worldPos = {worldPos.x + offset * right.x, worldPos.y + offset * right.y, worldPos.z + offset * right.z};
    int32_t x = 0;
    int32_t y = 0;
    if (g_pGraphicsMgr)
        g_pGraphicsMgr->WorldToScreen(t.worldPos, x, y);
    // Cuts the draw to 0, 1 or 2 and shifts it to -2..0; the min() catches the top draw of 32767,
    // which would give 3.
    t.shadowX = std::min(static_cast<int32_t>(static_cast<float>(random.Next()) * 3.0f / 32767.0f), 2) - 2;
    t.shadowY = -1;
    t.jitterDir = 1;
    t.nextJitter = now + kJitterSeconds;
    const float blend = static_cast<float>(random.Next()) * kInvRandMax;
    if (t.shadow)
    {
        t.shadow->SetPosition(x + t.shadowX, y + t.shadowY);
        t.shadow->SetColor(kShadowColour);
        t.shadow->SetTextF("%d", number);
        t.shadow->SetVisible(true);
    }
    if (t.text)
    {
        t.text->SetPosition(x, y);
        t.text->SetColor(BlendColor(look.colourA, look.colourB, blend));
        t.text->SetTextF("%d", number);
        t.text->SetVisible(true);
    }
    // One past the highest slot in use. Inactive slots may lie below it, so the update still tests
    // each one.
    m_textsInUse = std::max(m_textsInUse, static_cast<uint32_t>(slot - m_texts.begin()) + 1);
}

void CProjectileMgr::UpdateFloatingTexts()
{
    const float now = g_worldClock.realSeconds;
    uint32_t inUse = 0;
    for (uint32_t i = 0; i < m_textsInUse && i < m_texts.size(); ++i)
    {
        TFloatingText& t = m_texts[i];
        if (!t.active)
            continue;
        if (t.end <= now)
        {
            t.active = 0;
            for (CV2D_Text* sprite : {t.text.get(), t.shadow.get()})
                if (sprite)
                    sprite->SetVisible(false);
            continue;
        }
        // Ends as the last active slot plus one, which lets the range shrink when the numbers at
        // its end expire.
        inUse = i + 1;
        int32_t x = 0;
        int32_t y = 0;
        if (g_pGraphicsMgr)
            g_pGraphicsMgr->WorldToScreen(t.worldPos, x, y);
        // The world point is projected anew on each call, so the number follows the camera, and
        // the rise is added in pixels: at 22 per second it stands 11 higher after half a second.
        y -= static_cast<int32_t>((now - t.start) * t.rise);
        if (now > t.nextJitter)
        {
            t.shadowX += t.jitterDir;
            t.nextJitter = now + kJitterSeconds;
            // The shadow swings about the text: from 1 the next step would be 2, so it returns to
            // 0 and turns round, giving 0, -1, 0, 1, 0 and so on.
            if (t.shadowX < -1 || t.shadowX > 1)
            {
                t.jitterDir = t.shadowX < -1 ? 1 : -1;
                t.shadowX = 0;
            }
        }
        if (t.text)
            t.text->SetPosition(x, y);
        if (t.shadow)
            t.shadow->SetPosition(x + t.shadowX, y + t.shadowY);
        // Falls below 1 only in the last `fade` seconds: with a fade of 2 s and half a second
        // left, the alpha is 0.25. Before that the alpha is not touched.
        const float left = t.fade > 0.0f ? (t.end - now) / t.fade : 0.0f;
        if (left < 1.0f)
            for (CV2D_Text* sprite : {t.text.get(), t.shadow.get()})
                if (sprite)
                    sprite->SetAlpha(std::max(left, 0.0f));
    }
    m_textsInUse = inUse;
}

void CProjectileMgr::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    // The type names go first, so Load() has the types cached before it reaches the projectiles
    // that need them.
    stream.WriteU32(static_cast<uint32_t>(m_infos.size()));
    for (const std::unique_ptr<TProjInfo>& info : m_infos)
        stream.WriteString(info->name.text);
    stream.WriteU32(static_cast<uint32_t>(m_projectiles.size()));
    for (const std::unique_ptr<TProjectile>& p : m_projectiles)
    {
        stream.WriteMarker();
        SaveShot(stream, p->shot);
        stream.WriteString(p->info ? p->info->name.text : "");
        stream.WriteU8(p->arrived);
        const float pos[3] = {p->pos.x, p->pos.y, p->pos.z};
        stream.WriteVec3(pos);
        const float d[2] = {p->dx, p->dy};
        stream.WriteVec2(d);
        stream.WriteU32(p->notifyId);
        stream.WriteU32(p->id);
        // An absolute game time, so a loaded flight goes on from the right place only if the game
        // clock is restored with it.
        stream.WriteF32(p->fireTime);
        stream.WriteF32(p->duration);
        stream.WriteF32(p->vz);
        stream.WriteMarker();
    }
    stream.WriteU32(m_nextId);
    for (uint32_t shots : shotsBySide)
        stream.WriteU32(shots);
    stream.WriteMarker();
}

void CProjectileMgr::Load(CSaveStream& stream)
{
    Clear();
    stream.ReadMarker();
    // Each name: a u32 length and its characters.
    const uint32_t names = stream.ReadCount(4);
    for (uint32_t i = 0; i < names && !stream.Failed(); ++i)
    {
        TNameKey name;
        stream.ReadNameKey(name.text);
        // Built again by MakeNameKey(), as Fire() does with its names, so that the keys compare
        // alike.
        name = MakeNameKey(name.text);
        // A name from a failed read is not looked up, or it would end up among the refused ones.
        if (!stream.Failed() && !FindProjInfo(name))
            LoadProjInfo(name);
    }
    const uint32_t count = stream.ReadCount(kMinProjectileBytes);
    if (stream.Failed())
        return;
    for (uint32_t i = 0; i < count && !stream.Failed(); ++i)
    {
        auto p = std::make_unique<TProjectile>();
        stream.ReadMarker();
        LoadShot(stream, p->shot);
        TNameKey name;
        stream.ReadNameKey(name.text);
        name = MakeNameKey(name.text);
        p->arrived = stream.ReadU8();
        float pos[3] = {};
        stream.ReadVec3(pos);
        p->pos = Vec3Of(pos);
        float d[2] = {};
        stream.ReadVec2(d);
        p->dx = d[0];
        p->dy = d[1];
        p->notifyId = stream.ReadU32();
        p->id = stream.ReadU32();
        p->fireTime = stream.ReadF32();
        p->duration = stream.ReadF32();
        p->vz = stream.ReadF32();
        stream.ReadMarker();
        if (stream.Failed())
            break;
        // The pointer is found again by name. A type that already failed in the loop above is on
        // the refused list, so the second try returns at once.
        p->info = FindProjInfo(name);
        if (!p->info)
            p->info = LoadProjInfo(name);
        // Without its type a projectile could neither fly nor hit: it is dropped.
        if (p->info)
            m_projectiles.push_back(std::move(p));
    }
    m_nextId = stream.ReadU32();
    for (uint32_t& shots : shotsBySide)
        shots = stream.ReadU32();
    stream.ReadMarker();
    // A section cut short keeps nothing it read.
    if (stream.Failed())
        Clear();
}

float ComputeShotCasualties(const TShotDesc& shot, const CEnt& target)
{
    const CGE_Battalion* b = BattalionOf(&target);
    if (!b || !b->arm || shot.weapon >= static_cast<uint32_t>(kWeaponCount))
        return 0.0f;
    const TArmParams& u = *b->arm;
    const TWeaponParams& w = g_dataTables.weapons[shot.weapon];
    const TMiscParams& misc = g_dataTables.misc;
    const uint32_t tick = WorldTick();
    const uint32_t targetId = static_cast<uint32_t>(target.Id());
    // The target's own id goes in beside the shot's `targetId`, as the two can differ when an area
    // shot strikes several battalions. Reseeding here makes the draw below independent of what was
    // drawn before.
    SimRandom().Seed(((targetId * tick + 1u) * shot.mode + shot.targetId) * (shot.mode + tick));
    const float ddx = shot.from[0] - target.position.x;
    const float ddy = shot.from[1] - target.position.y;
    const float d = std::sqrt(ddx * ddx + ddy * ddy);
    // Fire from above raises the losses and from below lowers them. The 25 keeps the divisor above
    // zero at point-blank range.
    const float h = 1.0f + (shot.from[2] - target.position.z) * misc.heightDiffFactor / (d + 25.0f);
    // Distance halves the effect at 1000 and leaves it whole at 0. The 0.1 lets a shooter with no
    // effectiveness still do some harm, while a protection of 1 stops everything.
    float base = 1000.0f / (d + 1000.0f) * (1.0f - b->protection) * (shot.effectiveness + 0.1f) * u.param4 * 50.0f;
    if (shot.firstShot)
        base *= misc.firstShotFactor;
    // The weapon's armour efficiency matters against armoured arms alone.
    const float a = u.armoured ? w.armourEfficiency : 1.0f;
    // An arm without resistance takes nothing: the weapon's power over it is not a number.
    if (!(u.resistance > 0.0f))
        return 0.0f;
    const float power = w.power / u.resistance;
    const CTerrainAttrMap* attributes = g_pGameWorld ? g_pGameWorld->terrainAttr.get() : nullptr;
    const uint8_t cell =
        attributes ? attributes->grid.GetByteAt(target.position.x, target.position.y) : TCellFlagGrid::kDefaultOutside;
    // Works shelter the unit as a town's or a bunker's do: its own hold or fortification too.
    const bool inWorks = b->fortressValue > 0.0f || b->ownProtection > 0.0f;
    float v = base * CDataTables::GetWeaponTerrainModifier(static_cast<int32_t>(shot.weapon), cell, inWorks);
    if (shot.weapon == kWeaponGun155 && target.motor && target.motor->state != MOTOR_IDLE)
        v *= misc.artilleryMovementModifier;
    // This looks at the target, not the shooter: a computer-controlled battalion loses three
    // quarters of what another would.
    const float k = b->aiControlled ? 0.75f : 1.0f;
    float c = k * shot.strength * power * a * v * h * 2.7f;
    constexpr int32_t kArtillery = 0, kSupport = 5, kMotoArtillery = 11;
    if (shot.weapon == kWeaponBomb &&
        (b->armIndex == kArtillery || b->armIndex == kSupport || b->armIndex == kMotoArtillery))
        c *= kBombOnGunsFactor;
    // The negated test also catches negative results and values that are not a number; infinity
    // has to go before fmod(), which would return no number for it.
    if (!(c >= 0.001f) || !std::isfinite(c))
        return 0.0f;
    const float fraction = std::fmod(c, 1.0f);
    // 2.3 becomes 3.3 in about 30 percent of the draws and otherwise stays 2.3, so its whole part
    // averages 2.3. The fraction is left on the result for the caller.
    if (static_cast<float>(SimRandom().Next()) * kInvRandMax < fraction)
        c += 1.0f;
    return c;
}

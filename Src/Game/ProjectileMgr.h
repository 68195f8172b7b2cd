// The game world's projectile manager (`CProjectileMgr`): it turns the shots the brains decide on
// into projectiles that fly a ballistic arc to their aim point, shows their launch, flight and
// impact effects through the graphic world when there is one, and at impact hands the shot to the
// struck battalion (or to every enemy battalion in the blast of an area shot). It owns the
// projectile types read from DATA/SCRIPTS/PROJECTILES/PROJ_<name>.DTB, the projectiles in flight
// and the floating loss numbers. Lockstep: every draw that changes the world reseeds SimRandom()
// from the tick and the ids involved; the floating numbers draw only from DisplayRandom(). It
// reads the tick and game time of the running game (of g_pGameWorld without one). Game thread
// only; errors are return values.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Game/ShotDesc.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CEnt;
class CSaveStream;
class CVisual;
class CV2D_Text;
struct TDtbNode;
struct TScriptFX;

inline constexpr const char* kProjectileFolder = "DATA/SCRIPTS/PROJECTILES/";

// One projectile type: how it flies and the effects it shows.
struct TProjInfo
{
    TProjInfo();
    ~TProjInfo();

    TNameKey name;
    uint8_t instant = 0; // hits on the first tick, no flight
    float speed = 0.0f;  // horizontal, metres per second
    float grav = 0.0f;   // downward acceleration of the arc
    std::unique_ptr<TScriptFX> fx;
};

// One shot in flight.
struct TProjectile
{
    // Whether it flies an arc: not instant, with a flight time that is a positive number.
    bool Flies() const;
    // Its place `elapsed` game seconds after launch.
    TVec3 PositionAt(float elapsed) const;

    const TProjInfo* info = nullptr; // shared, the manager's
    TShotDesc shot;
    uint8_t arrived = 0;
    TVec3 pos;
    float dx = 0.0f, dy = 0.0f; // from `from` to the final `to`
    uint32_t notifyId = TShotDesc::kNone;
    uint32_t id = 0;
    float fireTime = 0.0f;
    float duration = 0.0f;
    float vz = 0.0f;
    CGPointer_Visual flightFx;
    CGPointer_Visual flightModel;
    uint8_t showEffects = 0;
};

// A number rising above a unit that lost men.
struct TFloatingText
{
    TVisual2DPtr<CV2D_Text> text;
    TVisual2DPtr<CV2D_Text> shadow;
    TVec3 worldPos;
    float start = 0.0f, end = 0.0f, rise = 0.0f, fade = 0.0f; // real-time seconds
    int32_t shadowX = 0, shadowY = 0;
    int32_t jitterDir = 1;
    float nextJitter = 0.0f;
    uint8_t active = 0;
};

// The look of a floating number: font slot, two colours it is blended from, lifetime.
struct TFloatingTextStyle
{
    int32_t font;
    uint32_t colourA, colourB;
    float lifetime;
};
inline constexpr int32_t kFloatingTextStyles = 4;
extern const TFloatingTextStyle g_FloatingTextStyles[kFloatingTextStyles];

class CProjectileMgr
{
public:
    static constexpr uint32_t kRefused = 0xFFFFFFFFu;
    // Aimed shots scatter up to this far on each axis, then fall short toward the shooter by
    // kMovingPull (a moving target) or kStationaryPull.
    static constexpr float kDispersion = 30.0f;
    static constexpr float kMovingPull = 110.0f;
    static constexpr float kStationaryPull = 0.8f * kMovingPull;
    static constexpr float kFlightModelScale = 7.0f;

    // Empty cache, list and texts, next id 0; installs the tanks' ballistics lookup.
    CProjectileMgr();
    // Frees the types, the projectiles (their visuals killed) and the texts with their sprites.
    ~CProjectileMgr();
    CProjectileMgr(const CProjectileMgr&) = delete;
    CProjectileMgr& operator=(const CProjectileMgr&) = delete;

    // Takes a shot of projectile type `name` (its launch effects hang on `attachTo` when given):
    // the projectile's id, or kRefused (logged) when the type has no readable file.
    uint32_t Fire(const TShotDesc& shot, CVisual* attachTo, const char* name);
    // The cached type of that name, or null.
    const TProjInfo* FindProjInfo(const TNameKey& name) const;
    // Reads PROJ_<name>.DTB into a new cached type; null (logged) when the file is missing or
    // damaged or misses a required key. A name that failed once is not read again.
    const TProjInfo* LoadProjInfo(const TNameKey& name);
    // The same from a parsed file's root (`path` names it in the log); null on failure.
    const TProjInfo* LoadProjInfoFrom(const TNameKey& name, const TDtbNode* root, const char* path);

    // One tick: every projectile moves or arrives, in list order; the arrived ones hit and go.
    void Update();
    // Between ticks: the flight effects at their places `sinceTick` real seconds after the tick.
    void UpdateVisuals(float sinceTick);
    // Shows `number` rising from a world point in one of the four styles (0..3).
    void AddFloatingText(const TVec3& worldPos, int32_t number, int32_t style);
    // Every frame: the floating numbers rise, jitter, fade and end.
    void UpdateFloatingTexts();

    // The section of saved games: the cached type names, the projectiles, the next id, the shots
    // by side.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote in place of everything held; a projectile whose type cannot be read
    // again is dropped, and a section a damaged stream cut keeps no projectile.
    void Load(CSaveStream& stream);

    const std::list<std::unique_ptr<TProjectile>>& Projectiles() const { return m_projectiles; }
    const std::vector<std::unique_ptr<TProjInfo>>& Infos() const { return m_infos; }
    const std::vector<TFloatingText>& FloatingTexts() const { return m_texts; }
    uint32_t TextsInUse() const { return m_textsInUse; }
    uint32_t NextId() const { return m_nextId; }

    // Shots taken since the battle started, by the shooter's side (0 and 1; other sides count in
    // 2): what the developer views print. Saved, so a loaded battle counts on.
    uint32_t shotsBySide[3] = {0, 0, 0};

private:
    // The shot that last showed its effects: a shot of the same type between the same points in
    // the same tick shows none.
    struct TLastShot
    {
        uint32_t tick = 0;
        float from[3] = {};
        float to[3] = {};
        const TScriptFX* fx = nullptr;
    };

    void Launch(TProjectile& p, const TShotDesc& shot, const TProjInfo& info, CVisual* attachTo);
    // Whether a new shot repeats the last one that showed its effects; remembers it when not.
    bool RepeatsLastShot(const TShotDesc& shot, const TProjInfo& info, uint32_t tick);
    // Moves the aim point by the target's motion over the flight, the scatter and the pull.
    static void Aim(TProjectile& p);
    void UpdateProjectile(TProjectile& p);
    void Impact(TProjectile& p);
    // Stops the flight particles and kills the flight model.
    static void EndFlightVisuals(TProjectile& p);
    void Clear();
    void LogRefusal(const TNameKey& name, const char* why);

    std::vector<std::unique_ptr<TProjInfo>> m_infos;
    std::list<std::unique_ptr<TProjectile>> m_projectiles;
    std::vector<TFloatingText> m_texts;
    uint32_t m_textsInUse = 0;
    uint32_t m_nextId = 0;
    TLastShot m_lastShot;
    std::vector<TNameKey> m_refused; // types whose file failed, logged once
};

// The men (fractional) one shot kills of a battalion: its distance, height, protection, the
// shooter's effectiveness, the weapon against the arm and the terrain, rounded up at random by
// its fraction (SimRandom reseeded from the tick and ids). 0 for an entity that is not a
// battalion, an unknown weapon, an arm without resistance or a result below 0.001.
float ComputeShotCasualties(const TShotDesc& shot, const CEnt& target);
// Blends two ARGB colours per channel: t x a + (1 - t) x b.
uint32_t BlendColor(uint32_t a, uint32_t b, float t);

/*
 * Reads two optional particle blocks of a script entry and runs their effects: standing smoke over
 * houses and timed bursts around planes. For both, Read comes first and leaves the system name
 * empty when the block is missing or faulty, and that empty name turns the later calls into
 * no-ops. The smokes are kept by handle, to be shown, hidden and killed; a burst is only counted
 * once made, and nothing here holds on to it.
 */
#include "Game/Ent/Repr/ReprParticles.h"

#include "Base/Dtb.h"
#include "Base/Random.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Graphics/Visual/VI_ParticleSys.h"
#include "Graphics/World/GRWorld.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The text a key's value node holds, or null (no key, or not a single value).
const char* ParticleKeyText(const TDtbNode* block, const char* key, bool& present)
{
    // `present` lets a caller tell a missing key, which may keep its default, from a key without
    // usable text, which is an error.
    const TDtbNode* node = FindDtbChild(block, key, nullptr, false);
    present = node != nullptr;
    return node && node->kind == DTB_VALUE && node->value && *node->value ? node->value : nullptr;
}

// A key's number into `out` (left alone without the key); false when the key holds no number.
bool ParticleKeyNumber(const TDtbNode* block, const char* key, float& out)
{
    bool present = false;
    const char* text = ParticleKeyText(block, key, present);
    if (!present)
        return true;
    if (!text)
        return false;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    // The whole text must be one finite number: "12" passes, while "12m", "inf" and "nan" are
    // refused and `out` keeps its value.
    if (!end || *end != '\0' || !std::isfinite(value))
        return false;
    out = value;
    return true;
}

// The block's PSYS name into `out`; false when the key is missing or holds no name.
bool ParticleSystemName(const TDtbNode* block, std::string& out)
{
    bool present = false;
    const char* text = ParticleKeyText(block, "PSYS", present);
    if (!text)
        return false;
    out = text;
    return true;
}
} // namespace

CChimneySmoke::~CChimneySmoke()
{
    for (const CGPointer_Visual& smoke : m_smokes)
        KillVisual(smoke.Get());
}

// `error` must come in empty: text already in it makes a good block fail as well. The checks stop
// at the first fault, so one message is reported.
int32_t CChimneySmoke::Read(const TDtbNode* entry, std::string& error)
{
    const TDtbNode* block = FindDtbChild(entry, "SMOKE", nullptr, false);
    if (!block)
        return 0;
    float every = 1.0f;
    if (!ParticleSystemName(block, m_system))
        error = "SMOKE names no PSYS";
    else if (!ParticleKeyNumber(block, "EVERY", every) || every < 1.0f)
        error = "SMOKE's EVERY is not a count of 1 or more";
    else if (!ParticleKeyNumber(block, "HEIGHT", m_height))
        error = "SMOKE's HEIGHT holds no number";
    if (!error.empty())
    {
        m_system.clear();
        return 1;
    }
    // The fraction is dropped, so 2.9 becomes 2. The check for 1 or more keeps the step of Light's
    // loop above zero, without which it would not end.
    m_every = static_cast<int32_t>(every);
    return 0;
}

void CChimneySmoke::Light(const std::vector<TVec3>& houseFeet, bool shown)
{
    CGRWorld* world = ReprWorld();
    if (!world || m_system.empty())
        return;
    // Takes the first house and then each m_every-th: with 7 houses and EVERY 3, those at 0, 3 and
    // 6. A further call adds smokes to those already held.
    for (size_t i = 0; i < houseFeet.size(); i += static_cast<size_t>(m_every))
    {
        const TVec3& foot = houseFeet[i];
        CVI_ParticleSys* smoke = world->CreateParticleSys(m_system.c_str(), {foot.x, foot.y, foot.z + m_height});
        // Particles switched off, or a template that is missing, make none.
        if (!smoke)
            continue;
        smoke->visible = shown ? 1 : 0;
        m_smokes.emplace_back().Set(smoke);
    }
}

void CChimneySmoke::Show(bool shown) const
{
    for (const CGPointer_Visual& smoke : m_smokes)
        if (CVisual* visual = smoke.Get())
            visual->visible = shown ? 1 : 0;
}

int32_t CFlakBursts::Read(const TDtbNode* entry, std::string& error)
{
    const TDtbNode* block = FindDtbChild(entry, "FLAK", nullptr, false);
    if (!block)
        return 0;
    if (!ParticleSystemName(block, m_system))
        error = "FLAK names no PSYS";
    else if (!ParticleKeyNumber(block, "INTERVAL", m_interval) || !(m_interval > 0.0f))
        error = "FLAK's INTERVAL is not a time above 0";
    else if (!ParticleKeyNumber(block, "SPREAD", m_spread) || !(m_spread > 0.0f))
        error = "FLAK's SPREAD is not a distance above 0";
    if (error.empty())
        return 0;
    m_system.clear();
    return 1;
}

// Called with the current time while the planes may be under fire. A negative m_next means no
// burst is scheduled.
void CFlakBursts::Fire(bool underFire, const std::vector<TVec3>& planes, float now)
{
    if (!underFire || planes.empty() || m_system.empty())
    {
        // Dropping the schedule lets the next spell of fire open with a burst at once instead of
        // waiting out an old interval.
        m_next = -1.0f;
        return;
    }
    if (m_next < 0.0f)
        m_next = now;
    CGRWorld* world = ReprWorld();
    // One burst a frame at most: a long frame does not fill the sky at once.
    if (now < m_next || !world)
        return;
    CRandom& random = DisplayRandom();
    const size_t pick = static_cast<size_t>(random.Next()) % planes.size();
    const TVec3& plane = planes[pick];
    // Each axis is shifted by its own draw, so bursts scatter within a box around the plane: with
    // SPREAD 100, a draw of -0.5 moves that axis by -50.
    const TVec3 at{plane.x + m_spread * random.NextSigned(), plane.y + m_spread * random.NextSigned(),
                   plane.z + m_spread * random.NextSigned()};
    if (world->CreateParticleSys(m_system.c_str(), at))
        ++m_bursts;
    // The wait varies around the interval: with INTERVAL 2, a draw of 0.25 gives 2 * 0.75 = 1.5
    // seconds. It is set even when no burst was made, so a failed one is not tried again every
    // frame.
    m_next = now + m_interval * (0.5f + random.Next01());
}

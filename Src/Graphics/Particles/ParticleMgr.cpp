/*
 * Shares particle templates by name and gathers a frame's sprites into one buffer. A frame runs
 * BeginFrame, then for each group of sprites LockBuffer to reserve a range, writing into it,
 * UnlockBuffer to send it to the device and DrawBatch to draw it. The count of sprites used,
 * zeroed by BeginFrame, is where the next reservation starts. The processor copy holds the same
 * records as the device buffer, which lets a larger buffer be refilled in mid-frame.
 */
#include "Graphics/Particles/ParticleMgr.h"

#include "Base/NameKey.h"
#include "Graphics/GraphicsMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

void SpritePlaneSquares(const TVec3& x, TVec3& first, TVec3& second)
{
    // Along an axis nearer the world's up than this, the squares are counted from the east.
    constexpr float kUpright = 0.999f;
    const TVec3 east{1.0f, 0.0f, 0.0f};
    const TVec3 along = Vec3NormalizedOr(x, east, 1.0e-6f);
    // Near the upright, taking the part along the axis out of world up would leave almost nothing
    // to normalize, so east stands in.
    const TVec3 from = std::fabs(along.z) < kUpright ? TVec3{0.0f, 0.0f, 1.0f} : east;
    // Removes from the reference its part along the axis, leaving a vector square to it. For x =
    // (2, 0, 0), along is (1, 0, 0), first is (0, 0, 1) and second is (0, -1, 0).
    first = Vec3Normalized(Vec3AddScaled(from, along, -Vec3Dot(along, from)));
    second = Vec3Cross(along, first);
}

CParticleMgr::CParticleMgr(CParticleDevice* device, bool particlesOn, CTexBlockMgr* blocks)
    : m_device(device), m_particlesOn(particlesOn), m_blocks(blocks)
{
}

CParticleMgr::~CParticleMgr()
{
    Destroy();
}

CTexBlockMgr* CParticleMgr::Blocks() const
{
    if (m_blocks)
        return m_blocks;
    return g_pGraphicsMgr ? g_pGraphicsMgr->TexBlocks() : nullptr;
}

int CParticleMgr::CreateDeviceObjects()
{
    m_bufferSprites = kParticleBufferSprites;
    m_copy.assign(m_bufferSprites, TParticleSprite{});
    // On failure the size and the copy are already set, so BeginFrame tries again to make the
    // buffer. Having no device counts as success.
    if (m_device && !m_device->CreateBuffer(m_bufferSprites))
        return 1;
    return 0;
}

CParticleSys* CParticleMgr::GetSystem(const char* name)
{
    std::string base = name ? name : "";
    // A name without a dot stays whole, because substr takes npos as the rest of the string;
    // "smoke.x" becomes "smoke".
    base = base.substr(0, base.find('.'));
    const TNameKey key = MakeNameKey(base.c_str());
    for (const std::unique_ptr<CParticleSys>& system : m_systems)
        if (system->name == key)
        {
            ++system->useCount;
            return system.get();
        }
    auto system = std::make_unique<CParticleSys>();
    system->LoadByName(base.c_str(), Blocks(), m_particlesOn);
    system->useCount = 1;
    // The list holds pointers, so templates already handed out stay where they are when it grows.
    m_systems.push_back(std::move(system));
    return m_systems.back().get();
}

void CParticleMgr::ReleaseSystem(CParticleSys* system)
{
    auto it = std::find_if(m_systems.begin(), m_systems.end(),
                           [system](const std::unique_ptr<CParticleSys>& s) { return s.get() == system; });
    if (it == m_systems.end())
        return;
    // The count drops even for a kept template, which then stays listed with no users until
    // ReloadSystems clears its flag.
    if (--(*it)->useCount <= 0 && !(*it)->keep)
        m_systems.erase(it);
}

void CParticleMgr::ReloadSystems()
{
    for (const std::unique_ptr<CParticleSys>& system : m_systems)
        system->keep = 0;
    // Templates still in use are not read again; only a name whose template was deleted here loads
    // afresh at its next GetSystem.
    std::erase_if(m_systems, [](const std::unique_ptr<CParticleSys>& s) { return s->useCount <= 0; });
    if (reloadVisuals)
        reloadVisuals();
}

void CParticleMgr::BeginFrame()
{
    m_stats = {};
    if (m_device && m_bufferSprites > 0 && !m_device->HasBuffer())
        m_device->CreateBuffer(m_bufferSprites);
}

uint32_t CParticleMgr::LockBuffer(uint32_t sprites)
{
    const uint32_t first = m_stats.spritesUsed;
    const uint64_t needed = uint64_t{first} + sprites;
    // With 49,000 sprites used and 2,000 asked for, 51,000 exceeds 50,000, so the buffer grows to
    // 63,500.
    if (needed > m_bufferSprites)
    {
        // A larger buffer, with what this frame already wrote copied across.
        m_bufferSprites = static_cast<uint32_t>(needed + kParticleBufferGrowth);
        m_copy.resize(m_bufferSprites);
        if (m_device)
        {
            m_device->ReleaseBuffer();
            // Only the records before this reservation are sent again; the new range is still to
            // be filled by the caller.
            if (m_device->CreateBuffer(m_bufferSprites) && first > 0)
                m_device->Write(0, m_copy.data(), first);
        }
    }
    m_stats.spritesUsed = first + sprites;
    return first;
}

void CParticleMgr::UnlockBuffer(uint32_t first, const TParticleSprite* sprites, uint32_t count)
{
    if (count == 0 || uint64_t{first} + count > m_copy.size())
        return;
    TParticleSprite* target = m_copy.data() + first;
    // A null source also means the records were written in place.
    if (sprites && sprites != target)
        std::copy(sprites, sprites + count, target);
    if (m_device)
        m_device->Write(first, target, count);
}

void CParticleMgr::DrawBatch(CParticleSys& system, uint32_t first, uint32_t sprites, const TParticleAxes& axes)
{
    if (sprites == 0 || !m_showParticles)
        return;
    // Counted before the device test, so the trace figures advance even without a device.
    ++m_stats.systemsDrawn;
    m_stats.particlesDrawn += sprites;
    TTexBlock* block = system.AcquireTexBlock();
    if (!m_device)
        return;
    // 40,000 sprites go out as 16,384, 16,384 and 7,232.
    for (uint32_t done = 0; done < sprites; done += kParticleBatchSprites)
        m_device->DrawBatch(block, first + done, std::min(sprites - done, kParticleBatchSprites), axes);
}

void CParticleMgr::ShowTrace(const std::function<void(const char* line)>& print,
                             const std::function<bool(char key)>& keyPressed)
{
    bool reloaded = false;
    if (keyPressed)
    {
        // Keys act before anything is printed, so the lines show their effect, and they work even
        // without a print function.
        if (keyPressed('O'))
            m_showSources = m_showSources ? 0 : 1;
        if (keyPressed('S'))
            m_showParticles = m_showParticles ? 0 : 1;
        if (keyPressed('R'))
        {
            ReloadSystems();
            reloaded = true;
        }
    }
    if (!print)
        return;
    char line[96];
    print("O -> show Sources ON/OFF");
    print("S -> show particles ON/OFF");
    print("R -> reload particle systems");
    std::snprintf(line, sizeof line, "Sistemas Cargados: %d", static_cast<int>(m_systems.size()));
    print(line);
    std::snprintf(line, sizeof line, "Sistemas en pantalla: %u", m_stats.systemsDrawn);
    print(line);
    std::snprintf(line, sizeof line, "Particulas pintadas: %u", m_stats.particlesDrawn);
    print(line);
    // Guards the unsigned subtraction, which would wrap to a huge number if more were used than
    // the buffer holds.
    const uint32_t room = m_bufferSprites > m_stats.spritesUsed ? m_bufferSprites - m_stats.spritesUsed : 0;
    std::snprintf(line, sizeof line, "Room en VB (pars): %u", room);
    print(line);
    if (reloaded)
        print("Particle systems reloaded (only for new ones)");
}

void CParticleMgr::Destroy()
{
    // Pointers obtained from GetSystem are dead after this, whatever their use counts. The
    // destructor comes here too, so the device has to outlive the manager.
    m_systems.clear();
    if (m_device)
        m_device->ReleaseBuffer();
    m_copy.clear();
    m_copy.shrink_to_fit();
    // A size of zero also stops BeginFrame from making the buffer again.
    m_bufferSprites = 0;
    m_stats = {};
}

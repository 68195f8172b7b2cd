/*
 * Runs one live particle system on its owner visual, from births to draw batches. Each frame
 * Update refreshes the attached model's pose, lets the sources emit, then moves, ages and removes
 * particles and measures their reach. Sources place births through Emit, which hands them to
 * AddParticle; the per-type steps pair the shared settings with the look that animates them. Draw
 * then writes the visible sprites to the manager's buffer and draws them, or queues them for
 * DrawQueued if the system was created with an attachment. The system's tables are used by pointer
 * and must outlive the instance.
 */
#include "Graphics/Visual/ParticleSysInst.h"

#include "Base/FrameClock.h"
#include "Base/Random.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/Model/ModelInstance.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/TerrainHeights.h"
#include "Graphics/World/WorldClock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Births stop while the camera is farther than this zoom scale.
constexpr float kEmitZoomScale = 0.9f;
// Births are thinned above this time zoom.
constexpr float kFullEmissionZoom = 50.0f;
constexpr float kTwoPi = 6.2831853f;
// The developer markers of the emitters: running, stopped.
constexpr uint32_t kActiveSourceColour = 0xFF00FF00u;
constexpr uint32_t kStoppedSourceColour = 0xFFFF0000u;

// A spread V about a base B: B + V x U(-1, 1).
float Spread(float base, float spread)
{
    return base + spread * DisplayRandom().NextSigned();
}

// The product is rounded, not cut off, so both ends of the spread can be reached: base 10, spread
// 3 and a draw of 0.5 give 1.5, rounded to 2, hence 12.
int32_t SpreadInt(int32_t base, int32_t spread)
{
    return base + static_cast<int32_t>(std::lround(static_cast<float>(spread) * DisplayRandom().NextSigned()));
}

// The ground a terrain-placed particle is born on: the exact height when its emitter asks for it,
// else the coarse height of the map's sample square (the exact one without a map).
float BirthGround(const TPSysSourceInfo& info, float x, float y)
{
    if (info.zOffsetAccurate || !g_pTerrainHeights)
        return GroundHeightAt(x, y);
    return CoarseGroundHeight(*g_pTerrainHeights, x, y);
}
} // namespace

// Turns births per second into whole microseconds between births: 30 a second gives 33333. The
// result stays within 1 .. kLongest for any rate.
uint32_t CParticleSource::PeriodOf(float rate)
{
    // Written as a negation so that NaN, as well as zero and negative rates, takes this way out; a
    // spread wider than its base can bring the rate below zero.
    if (!(rate > 0.0f))
        return kLongest;
    const double micro = std::round(1000000.0 / static_cast<double>(rate));
    // Tested before the cast, since converting a double that does not fit the integer is
    // undefined.
    if (!(micro < static_cast<double>(kLongest)))
        return kLongest;
    // Rates above two million a second round to 0, and a zero period would keep the birth loop in
    // Update from ever using up its time.
    return std::max(static_cast<uint32_t>(micro), 1u);
}

// Keeps births per real second from growing with the time zoom: 50 and below give 1, 100 gives
// 0.5.
float CParticleSource::EmissionScale(float timeZoom)
{
    return timeZoom > kFullEmissionZoom ? kFullEmissionZoom / timeZoom : 1.0f;
}

// Keeps pointers to the settings and the instance, so neither may move afterwards. The instance's
// attachment must already be refreshed, because the bone search and the shape's Bind read it.
void CParticleSource::Init(const TPSysSourceInfo& info, CParticleSysInst& instance, int32_t index)
{
    m_info = &info;
    m_instance = &instance;
    m_index = index;
    freq = info.freq;
    varFreq = info.varFreq;
    durationMs = info.durationMs;
    // A negative duration means no end and is left without a spread, which could otherwise turn it
    // into a real one.
    if (durationMs >= 0 && info.varDuration != 0.0f)
    {
        // The spread is in seconds while the duration is in milliseconds: 2000 ms with a spread of
        // 0.5 and a draw of -1 gives 1.5 s, stored as 1500.
        const float seconds =
            info.varDuration * DisplayRandom().NextSigned() + static_cast<float>(durationMs) / 1000.0f;
        // Held within what the millisecond count can hold; a spread below zero ends at once.
        durationMs = static_cast<int32_t>(std::lround(std::clamp(seconds * 1000.0f, 0.0f, 2.0e9f)));
    }
    if (info.hasBone)
        if (CVI_Obj3D* model = instance.AttachedModel(); model && model->CurrentModel())
        {
            const std::vector<TModelBone>& bones = model->CurrentModel()->file.skeleton.bones;
            // Bones are matched by name and the first match wins; without a match the bone index
            // is left as it was.
            for (size_t b = 0; b < bones.size(); ++b)
                if (bones[b].name == info.bone)
                {
                    bone = static_cast<int32_t>(b);
                    break;
                }
        }
    // A frequency of exactly zero turns periodic births off, leaving the start burst alone.
    // Otherwise the first period is the plain one; spread and time zoom enter from the second on.
    period = freq == 0.0f ? kNever : PeriodOf(freq);
    // A shape that cannot bind ends its source before the first frame.
    if (info.shape && info.shape->Bind(instance.ShapeContext(), index) != 0)
        active = 0;
}

// Order matters here: the bone's matrix is renewed before any birth uses it, the burst comes
// before the periodic births, and the old matrix is replaced only once the births have been spread
// between the two.
void CParticleSource::Update()
{
    CParticleSysInst& instance = *m_instance;
    const TPSysSourceInfo& info = *m_info;
    CVI_Obj3D* model = bone >= 0 ? instance.AttachedModel() : nullptr;
    // Where the model draws the bone: its posed matrix, translation at the model's scale, on the
    // model's world matrix.
    if (model && model->instance && static_cast<size_t>(bone) < model->instance->current->bones.size())
    {
        boneWorld = GetMeshMatrix(*model->instance->current, model->instance->scale, bone, model->world);
        // The first frame has no earlier place of the bone to spread births from.
        if (!started)
            previousBoneWorld = boneWorld;
    }
    const float scale = EmissionScale(g_worldClock.timeZoom);
    if (!started)
    {
        started = 1;
        if (info.creaPartsStart + info.varPartsStart > 0)
        {
            // Thinned like the periodic births and then rounded down: 10 at time zoom 100 becomes
            // 5. A spread that leads below zero simply gives no births.
            const float burst = std::floor(
                Spread(static_cast<float>(info.creaPartsStart), static_cast<float>(info.varPartsStart)) * scale);
            for (int32_t i = 0; i < static_cast<int32_t>(burst); ++i)
                Emit(0.0f);
        }
        // A duration of zero, set or reached through the spread, makes a source that gives its
        // burst and nothing more.
        if (durationMs == 0)
        {
            active = 0;
            return;
        }
    }
    if (!info.shape || info.shape->IsReady(instance.ShapeContext()))
    {
        // Time is gathered in microseconds to match the period, and widened first so that the
        // product cannot wrap.
        accumulated += uint64_t{g_worldClock.frameMs} * 1000u;
        uint32_t count = 0;
        // Takes out whole periods and leaves the rest for later frames, so the rate does not
        // depend on the frame length. At a steady 100 births a second a 25 ms frame holds 25000:
        // two periods of 10000 go, two births result and 5000 stays. Each period is drawn anew,
        // which makes the births irregular when varFreq is set.
        while (period != kNever && period < accumulated)
        {
            accumulated -= period;
            ++count;
            period = PeriodOf(Spread(freq, varFreq) * scale);
        }
        // Births are spread evenly over the emitter's path in this frame, the last one at its
        // present place: two births get 0.5 and 1.
        for (uint32_t k = 1; k <= count; ++k)
            Emit(static_cast<float>(k) / static_cast<float>(count));
    }
    // Tested after the births, so a source still emits in the frame in which its time runs out.
    // The age counts from the instance's start.
    if (durationMs >= 0 && static_cast<uint32_t>(durationMs) < g_worldClock.gameMs - instance.startMs)
        active = 0;
    previousBoneWorld = boneWorld;
}

// Makes one particle. The fraction tells how far along the emitter's move in this frame it is
// born: 0 at the previous place, 1 at the present one.
void CParticleSource::Emit(float fraction)
{
    CParticleSysInst& instance = *m_instance;
    // The caller has already spent the time for this birth, so births refused here are lost and do
    // not burst out together later.
    if (!instance.MayEmit())
        return;
    const TPSysSourceInfo& info = *m_info;
    CRandom& random = DisplayRandom();
    const float speed = Spread(info.iniSpeed, info.varIniSpeed);
    // Squaring a uniform draw crowds the directions toward the rim of the cone: u = 0.5 already
    // gives 0.75 of varDir, so half of the draws lie beyond that.
    const float u = random.Next01();
    const float deviation = (1.0f - u * u) * info.varDir;
    const float around = static_cast<float>(random.Next()) * kTwoPi / static_cast<float>(CRandom::kMax);
    TVec3 direction = Vec3AddScaled(info.direction, info.cross1, deviation * std::cos(around));
    direction = Vec3AddScaled(direction, info.cross2, deviation * std::sin(around));
    TParticleMeshPlace place;
    TVec3 point = info.shape
                      ? info.shape->GetPoint(info.position, info.distribution, instance.ShapeContext(), m_index, &place)
                      : info.position;
    int32_t type = 0;
    // Picks a type by weight, taking each passed weight off the draw. With weights 0.2, 0.5, 0.3
    // and a draw of 0.6, the first leaves 0.4, which is below 0.5, so type 1 is chosen. If the
    // weights run out first, type 0 stays.
    float r = random.Next01();
    for (size_t t = 0; t < info.probabilities.size(); ++t)
    {
        if (info.probabilities[t] > r)
        {
            type = static_cast<int32_t>(t);
            break;
        }
        r -= info.probabilities[t];
    }
    // Points of a mesh shape are used as the shape returns them; the others are local to the bone
    // or the owner and are brought into the world here.
    if (!info.shape || !info.shape->UsesMesh())
    {
        const bool onBone = bone >= 0 && instance.AttachedModel();
        const TMatrix4& now = onBone ? boneWorld : instance.owner.world;
        const TMatrix4& before = onBone ? previousBoneWorld : instance.previousMatrix;
        const TVec3 current = TransformPoint(point, now);
        // The same local point is carried through the old and the new matrix and blended, so a
        // fast emitter leaves an even trail, not one clump a frame.
        if (info.interpMove)
        {
            const TVec3 previous = TransformPoint(point, before);
            point = Vec3AddScaled(previous, Vec3Sub(current, previous), fraction);
        }
        else
            point = current;
        direction = TransformNormal(direction, now);
        // Takes the bone matrix's scale out of the direction, along with the length the deviation
        // added, so that speed alone sets how fast the particle starts.
        if (onBone)
            direction = Vec3NormalizedOr(direction, info.direction);
    }
    // Done after the transform, because the ground is looked up at the world x and y; the height
    // from the shape or matrix is dropped.
    if (info.terrainPlacement)
        point.z = BirthGround(info, point.x, point.y) + Spread(info.zOffsetTerrain, info.varZOffsetTerrain);
    instance.AddParticle(type, point, Vec3Scale(direction, speed), place);
}

CParticleSysInst::CParticleSysInst(CParticleSys& system, CVisual& owner, CParticleMgr* particles)
    : system(system), owner(owner), particles(particles), sprites(system.initialSprites, system.maxSprites, false),
      models(system.initialModels, system.maxModels, true)
{
}

// The order of steps is binding: the mesh tables get their size before RefreshAttachment writes
// into them, and the sources come last because their Init needs the attachment and shape context.
// Each source keeps a pointer to the instance, which stays valid as the instance lives on the
// heap.
std::unique_ptr<CParticleSysInst> CParticleSysInst::Create(CParticleSys& system, CVisual& owner, CVisual* attach,
                                                           CParticleMgr* particles)
{
    std::unique_ptr<CParticleSysInst> instance(new CParticleSysInst(system, owner, particles));
    instance->previousMatrix = owner.world;
    instance->m_attachment.Set(attach);
    // With an attachment, Draw only queues its batches and DrawQueued must be called to show them.
    instance->defers = attach != nullptr;
    instance->stickMeshes.assign(system.types.size(), -1);
    instance->boundMeshes.assign(system.sources.size(), -1);
    instance->RefreshAttachment();
    instance->m_steps.resize(system.types.size());
    for (size_t t = 0; t < system.types.size(); ++t)
    {
        std::unique_ptr<CParticleVis> look;
        TTypeStep& step = instance->m_steps[t];
        if (system.types[t].vis.type == PVIS_MODEL3D)
            look = std::make_unique<CPV_Model3D>();
        else
        {
            // The typed pointer is kept before ownership passes to the looks. It stays good while
            // that vector grows, since only the owning pointers move. A step without one marks a
            // model type.
            auto sprite = std::make_unique<CPV_Sprite>();
            step.sprite = sprite.get();
            look = std::move(sprite);
        }
        look->Init(*instance, system.types[t].vis);
        step.look = look.get();
        instance->looks.push_back(std::move(look));
    }
    instance->sources.resize(system.sources.size());
    for (size_t i = 0; i < system.sources.size(); ++i)
        instance->sources[i].Init(system.sources[i], *instance, static_cast<int32_t>(i));
    instance->startMs = g_worldClock.gameMs;
    return instance;
}

// Model particles are released here because the looks are still alive in the destructor's body;
// they go with the other members after it.
CParticleSysInst::~CParticleSysInst()
{
    models.Update(
        [this](TParticle& particle, TParticleFlight&, int32_t index)
        {
            looks[static_cast<size_t>(particle.type)]->Release(particle, index);
            return false;
        });
}

// Null when nothing is attached or the attached visual is of another kind; the type code is what
// makes the cast valid.
CVI_Obj3D* CParticleSysInst::AttachedModel() const
{
    CVisual* attached = m_attachment.Get();
    return attached && attached->typeCode == VT_OBJ3D ? static_cast<CVI_Obj3D*>(attached) : nullptr;
}

// Rebuilds what shapes and sticking particles read from the attached model. It runs at creation,
// on Reset and at the start of each Update, so a changed model or pose is picked up before any
// birth or step.
void CParticleSysInst::RefreshAttachment()
{
    CVI_Obj3D* model = AttachedModel();
    if (model && model->animCtrl)
        model->UpdateSkinning();
    TParticleShapeContext& context = m_shapeContext;
    context.model = model ? model->CurrentModel() : nullptr;
    // A state is set only together with a model. AddParticle relies on this: it tests the state
    // alone and then reads the model's meshes.
    context.state = model && model->instance && context.model ? model->instance->current : nullptr;
    context.scale = model && model->instance ? model->instance->scale : 1.0f;
    context.world = model ? model->world : owner.world;
    context.boundMeshes = &boundMeshes;
    // The reference meshes' world positions follow the pose only: the model may have moved since.
    if (context.state)
        for (TRefEntry& entry : context.state->refs)
            entry.current = 0;
    // Looked up again each time, as the attached model may have changed. -1 makes AddParticle
    // refuse births of a sticking type.
    for (size_t t = 0; t < system.types.size(); ++t)
    {
        const TPSysRunInfo& run = system.types[t].run;
        stickMeshes[t] = run.stick && context.model && context.state ? context.model->FindRefMesh(run.stickMesh) : -1;
    }
}

// Births come before the pools are stepped, so a new particle is already stepped in its first
// frame. An inactive instance stops emitting, but its living particles play on.
void CParticleSysInst::Update()
{
    activeSources = 0;
    RefreshAttachment();
    if (active)
        for (CParticleSource& source : sources)
            if (source.active)
            {
                source.Update();
                // A source that ends during this very update still counts, so the instance can
                // finish in the next frame at the earliest.
                ++activeSources;
            }
    radius = 0.0f;
    UpdatePool(sprites);
    UpdatePool(models);
    if (activeSources == 0 && IsEmpty() && system.selfDestruct)
        finished = 1;
    // Replaced only after the sources have run, as they spread births between this matrix and the
    // owner's present one.
    previousMatrix = owner.world;
    distance = Vec3Length(Vec3Sub(owner.position, registered));
}

// Works out once per pool update what is the same for all particles of a type, so the loops need
// not repeat it.
void CParticleSysInst::PrepareSteps(float dt)
{
    m_largestSprite = 0.0f;
    for (size_t t = 0; t < m_steps.size(); ++t)
    {
        TTypeStep& step = m_steps[t];
        step.type = &system.types[t];
        const TVec3 accelerationDt = Vec3Scale(step.type->run.acceleration, dt);
        step.accelerationDt[0] = accelerationDt.x;
        step.accelerationDt[1] = accelerationDt.y;
        step.accelerationDt[2] = accelerationDt.z;
        // Steady types neither bounce nor stick, so their motion needs only velocity and
        // acceleration and can be done in the fast first pass of UpdatePool.
        step.steady = step.sprite && !step.type->run.bounce && !step.type->run.stick;
        const TPSysVisInfo& vis = step.type->vis;
        // Counts the widest spread in either direction: a size of 2 with a spread of 0.5 or -0.5
        // can reach 2.5.
        m_largestSprite = std::max({m_largestSprite, vis.sizeWorld[0] + std::fabs(vis.varSizeWorld[0]),
                                    vis.sizeWorld[1] + std::fabs(vis.varSizeWorld[1])});
    }
}

// Gives one particle its full step and returns false when it has died. By then its look has
// released it, and the caller has only to take it out of the pool.
bool CParticleSysInst::StepParticle(CParticlePool& pool, const TTypeStep& step, TParticle& particle,
                                    TParticleFlight& flight, int32_t index, TParticleMotion& motion, uint32_t frameMs)
{
    TParticleCold& cold = pool.Cold(index);
    bool alive;
    // The first pass of UpdatePool has moved steady particles already; moving them here would
    // count the frame twice.
    if (step.steady)
        alive = WithinLifetime(cold, motion.nowMs);
    else
    {
        // The motion record is shared by all particles of the pass, so the last one's mesh must
        // not carry over to this one.
        motion.stuckMesh = nullptr;
        motion.stuckIndices = nullptr;
        // The mesh index dates from the particle's birth, while the attached model may have
        // changed since, hence the range check.
        if (cold.mesh >= 0 && m_shapeContext.state && m_shapeContext.model &&
            static_cast<size_t>(cold.mesh) < m_shapeContext.model->file.refMeshes.size())
        {
            const auto mesh = static_cast<size_t>(cold.mesh);
            motion.stuckMesh =
                &RefMeshWorldPositions(*m_shapeContext.state, m_shapeContext.scale, mesh, m_shapeContext.world);
            motion.stuckIndices = &m_shapeContext.model->file.refMeshes[mesh].indices;
        }
        alive = MoveParticle(particle, flight.velocity, cold, step.type->run, step.type->vis, *step.look, motion);
    }
    if (alive)
        alive = step.sprite ? StepSpriteFrame(cold, step.type->vis, motion.nowMs, frameMs)
                            : step.look->Update(particle, index);
    if (!alive)
    {
        step.look->Release(particle, index);
        return false;
    }
    if (step.sprite)
    {
        TSpriteLook& look = pool.Look(index);
        // Hiding is not dying: the particle goes on moving and ageing, and FillSprites passes over
        // it.
        if (!step.sprite->RefreshSprite(cold, look))
            look.plane = SPRITE_HIDDEN;
        // A turning sprite turns every frame, and one that bounces or sticks moves its own way.
        flight.steadyUntilMs =
            step.steady && cold.orientation != PORIENT_ROTATING ? SteadyUntil(cold, motion.nowMs) : motion.nowMs;
    }
    return true;
}

// Builds the whole sprite record from the particle's cold data, which must be filled in first.
void CParticleSysInst::Redraw(CParticlePool& pool, const TTypeStep& step, int32_t index)
{
    TSpriteLook& look = pool.Look(index);
    if (!step.sprite || !step.sprite->BuildSprite(pool.Cold(index), look))
        look.plane = SPRITE_HIDDEN;
}

void CParticleSysInst::UpdatePool(CParticlePool& pool)
{
    TParticleMotion motion;
    motion.dt = g_worldClock.frameSeconds;
    motion.nowMs = g_worldClock.gameMs;
    const uint32_t frameMs = g_worldClock.frameMs;
    PrepareSteps(motion.dt);
    const TTypeStep* steps = m_steps.data();
    const __m128 dtLanes = _mm_setr_ps(motion.dt, motion.dt, motion.dt, 0.0f);
    CParticleBox box;
    // First every free-falling sprite falls, and the places of the particles due a full step
    // (the rest, and those past their steady time) are listed; then those take it, newest first
    // as before, and the dead leave the list.
    if (m_due.size() < static_cast<size_t>(pool.LiveCount()))
        m_due.resize(static_cast<size_t>(pool.LiveCount()));
    // The array has room for every live particle and is only ever grown, so the first pass can
    // write without checks. The pointer is taken after the resize, which may move the storage.
    size_t* due = m_due.data();
    size_t dueCount = 0;
    pool.Move(
        [&](TParticle& particle, TParticleFlight& flight, size_t place)
        {
            const TTypeStep& step = steps[static_cast<size_t>(particle.type)];
            if (!step.steady || !IsSteady(flight, motion.nowMs))
                due[dueCount++] = place;
            if (step.steady)
                box.Add(AccelerateAndMoveLanes(particle, flight, _mm_load_ps(step.accelerationDt), dtLanes));
            else
                box.Add(particle.position);
        });
    // The dead are noted and removed together after the loop, because the due list holds places in
    // the pool that a removal could change.
    m_dead.clear();
    for (size_t n = 0; n < dueCount; ++n)
    {
        const int32_t index = pool.Index(due[n]);
        TParticle& particle = pool.At(index);
        const TTypeStep& step = steps[static_cast<size_t>(particle.type)];
        // Tries the cheap frame change first; the full step follows only when that does not settle
        // it.
        if (step.steady &&
            step.sprite->QuickFrameStep(pool.Cold(index), pool.Look(index), pool.Flight(index), motion.nowMs))
            continue;
        if (!StepParticle(pool, step, particle, pool.Flight(index), index, motion, frameMs))
            m_dead.push_back(due[n]);
        else if (!step.steady)
            box.Add(particle.position);
    }
    pool.Remove(m_dead);
    // The reach of the box about every particle (and those that died this frame) plus the
    // largest sprite a type can have: a bound, taken once.
    if (pool.LiveCount() > 0)
        radius = std::max(radius, box.FarthestFrom(owner.position) + m_largestSprite);
}

bool CParticleSysInst::IsEmpty() const
{
    return sprites.LiveCount() == 0 && models.LiveCount() == 0;
}

// Takes the owner's present place as the new start for the distance. Setting the previous matrix
// as well keeps the next births from being strewn along the way from the old place.
void CParticleSysInst::Reset()
{
    registered = owner.position;
    previousMatrix = owner.world;
    RefreshAttachment();
}

// The zoom limit holds even for alwaysEmit, which lifts only the second condition.
bool CParticleSysInst::MayEmit() const
{
    if (g_pGRWorld && !(g_pGRWorld->Camera().ZoomScale() <= kEmitZoomScale))
        return false;
    // The owner must have been prepared in the frame just before: one last prepared in frame 99
    // may emit in frame 100, but not in 101.
    return alwaysEmit || owner.lastPreparedFrame + 1 == g_frameClock.frameNumber;
}

// Returns the new particle's index in the sprite pool, or -1 when the type is out of range or
// cannot be born now, or the pool gives no slot. Emit ignores the refusal.
int32_t CParticleSysInst::AddParticle(int32_t type, const TVec3& position, const TVec3& velocity,
                                      const TParticleMeshPlace& place)
{
    if (type < 0 || static_cast<size_t>(type) >= system.types.size())
        return -1;
    const TPSysType& info = system.types[static_cast<size_t>(type)];
    const int32_t stickMesh = stickMeshes[static_cast<size_t>(type)];
    // A model particle would need a model visual that nothing makes; a sticking type needs its
    // mesh on the attached model.
    if (!info.Emittable() || (info.run.stick && stickMesh < 0))
        return -1;
    const int32_t index = sprites.Take();
    if (index < 0)
        return -1;
    const TPSysVisInfo& vis = info.vis;
    TParticle& particle = sprites.At(index);
    TParticleFlight& flight = sprites.Flight(index);
    TParticleCold& cold = sprites.Cold(index);
    particle.type = type;
    cold.birthMs = g_worldClock.gameMs;
    // Its first frame steps it in full.
    flight.steadyUntilMs = cold.birthMs;
    particle.position = position;
    flight.velocity = velocity;
    // One draw serves both sides, so they grow together: 2 x 1 with spreads 1 x 0.5 and a draw of
    // 0.5 gives 2.5 x 1.25.
    const float r = DisplayRandom().NextSigned();
    cold.size[0] = vis.sizeWorld[0] + vis.varSizeWorld[0] * r;
    cold.size[1] = vis.sizeWorld[1] + vis.varSizeWorld[1] * r;
    // The frame fields hold 16 bits: frames past the 32767th are never played.
    const auto found = static_cast<int32_t>(
        std::clamp(vis.frames.size(), size_t{1}, static_cast<size_t>(std::numeric_limits<int16_t>::max())));
    const int32_t first = SpreadInt(vis.firstFrame, vis.varFirstFrame);
    // A last frame of 0 stands for the last one there is. The lower limit of 1 on the frame count
    // keeps the range valid even for a type without frames.
    const int32_t last =
        std::clamp(SpreadInt(vis.lastFrame == 0 ? found - 1 : vis.lastFrame, vis.varLastFrame), 0, found - 1);
    // Spreads never leave the range empty: the first frame stays within 0 .. last.
    cold.firstFrame = static_cast<int16_t>(std::clamp(first, 0, last));
    // Both ends count: with 8 frames, first 2 and last 7, the sequence has 6.
    cold.frameCount = static_cast<int16_t>(last - cold.firstFrame + 1);
    cold.frame = cold.firstFrame;
    cold.stepRate =
        SpriteStepRate(SpriteSequence(cold.frameCount, vis), Spread(vis.animTime, vis.varAnimTime) * 1000.0f);
    cold.stepMs = SpriteStepMs(cold.stepRate);
    cold.heldUntilMs = 0;
    cold.fadeLeftMs = vis.fadeOutMs;
    cold.orientation = vis.orientation;
    // A negative lifetime is stored as the mark -1. A spread one is held at 0 or above so that it
    // cannot turn into that mark.
    cold.lifetimeMs =
        info.run.lifetimeMs < 0 ? -1 : std::max(SpreadInt(info.run.lifetimeMs, info.run.varLifetimeMs), 0);
    if (cold.orientation == PORIENT_ROTATING)
    {
        cold.rotAngle = Spread(vis.rotAngIni, vis.varRotAngIni);
        cold.rotSpeed = Spread(vis.rotSpeed, vis.varRotSpeed);
    }
    CParticleVis& look = *looks[static_cast<size_t>(type)];
    look.OnBirth(particle, index);
    // Only a particle born on the very mesh its type sticks to is bound; one born elsewhere still
    // lives, but unbound.
    if (info.run.stick && place.mesh == stickMesh && place.triangle >= 0 && m_shapeContext.state)
    {
        const std::vector<TVec3>& positions = RefMeshWorldPositions(
            *m_shapeContext.state, m_shapeContext.scale, static_cast<size_t>(stickMesh), m_shapeContext.world);
        const std::vector<uint16_t>& indices =
            m_shapeContext.model->file.refMeshes[static_cast<size_t>(stickMesh)].indices;
        // Three indices make a triangle: triangle 4 uses entries 12 to 14. The indices and the
        // positions they name are both checked before use.
        const size_t corner = static_cast<size_t>(place.triangle) * 3;
        if (corner + 2 < indices.size() && indices[corner] < positions.size() &&
            indices[corner + 1] < positions.size() && indices[corner + 2] < positions.size())
        {
            const TVec3 corners[3] = {positions[indices[corner]], positions[indices[corner + 1]],
                                      positions[indices[corner + 2]]};
            cold.mesh = place.mesh;
            cold.triangle = place.triangle;
            // The birth point is kept as weights of the three corners, so it can be found again on
            // the triangle after the corners have moved.
            cold.stuck = BarycentricWeights(position, corners[0], corners[1], corners[2]);
            look.Stick(particle, cold, corners);
        }
    }
    // Comes last, since the sprite is built from the fields set above, including any change made
    // by OnBirth or Stick.
    Redraw(sprites, m_steps[static_cast<size_t>(type)], index);
    return index;
}

// Packs the visible sprites without gaps and returns their number. The target needs room for every
// live sprite, as none may be hidden.
uint32_t CParticleSysInst::FillSprites(TParticleSprite* out) const
{
    uint32_t written = 0;
    sprites.ForEach(
        [&](const TParticle& particle, const TSpriteLook& look, int32_t)
        {
            if (look.plane == SPRITE_HIDDEN)
                return;
            TParticleSprite& record = out[written++];
            record.position = particle.position;
            record.look = look;
        });
    return written;
}

void CParticleSysInst::DrawSources() const
{
    if (!g_pDebugDrawMgr)
        return;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const CParticleSource& source = sources[i];
        // Uses the same choice of matrix as Emit, so the marker sits on the emitter's base point;
        // a shape's spread is not shown.
        const TMatrix4& world = source.bone >= 0 && AttachedModel() ? source.boneWorld : owner.world;
        g_pDebugDrawMgr->AddDebugMarker3D(TransformPoint(system.sources[i].position, world),
                                          source.active ? kActiveSourceColour : kStoppedSourceColour);
    }
}

void CParticleSysInst::Draw()
{
    // Cleared before any early return, so batches left from an earlier Draw cannot be drawn again.
    m_queued.clear();
    if (particles && particles->ShowSources())
        DrawSources();
    if (!particles || sprites.LiveCount() == 0 || !particles->ShowParticles())
        return;
    // The records are written straight into the manager's copy of the shared buffer.
    const uint32_t first = particles->LockBuffer(static_cast<uint32_t>(sprites.LiveCount()));
    TParticleSprite* out = particles->Sprites(first);
    const uint32_t written = FillSprites(out);
    if (written == 0)
        return;
    particles->UnlockBuffer(first, out, written);
    // Only the range in the buffer is kept, so the records must still be there when DrawQueued
    // runs.
    if (defers)
        m_queued.push_back({first, written});
    else
        particles->DrawBatch(system, first, written, Axes());
}

// Camera axes and brightness are read now, not when the batch was queued. Clearing the list makes
// a second call draw nothing.
void CParticleSysInst::DrawQueued()
{
    if (particles)
        for (const TBatch& batch : m_queued)
            particles->DrawBatch(system, batch.first, batch.sprites, Axes());
    m_queued.clear();
}

TParticleAxes CParticleSysInst::Axes() const
{
    TParticleAxes axes = CurrentParticleAxes();
    axes.brightness = brightness;
    return axes;
}

// Without a world the axes keep the defaults of their type.
TParticleAxes CurrentParticleAxes()
{
    TParticleAxes axes;
    if (g_pGRWorld)
    {
        axes.right = g_pGRWorld->Camera().Right();
        axes.up = g_pGRWorld->Camera().Up();
    }
    return axes;
}

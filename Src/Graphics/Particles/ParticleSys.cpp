/*
 * Turns the parsed key tree of a particle template into the run, visual and emitter records that
 * its users read. LoadByName opens the file and hands its root to Load, which picks the texture
 * block first, then reads the particle types, then the sources. That order matters: sprite frames
 * are looked up in the block, and a source sizes and indexes its probabilities by the types
 * already read. Each reader wraps its block in a CKeys, and all of them share one sticky error
 * flag through the context they pass down. Nonzero results travel up, and any of them empties the
 * source list.
 */
#include "Graphics/Particles/ParticleSys.h"

#include "Base/Dtb.h"
#include "Graphics/TexBlockMgr.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

namespace
{
constexpr float kDegToRad = 0.017453292f;
// Frames are counted from _00 up to this many at the most.
constexpr int kMaxFrames = 1000;

// Reads the keys of one block under a context of its own (the reading routine's name) that
// shares the caller's sticky error flag. A missing required key is reported and the caller's
// default stays; a key that is present in the wrong form is reported and marks the block
// `malformed`, which the source reader treats as a failure.
class CKeys
{
public:
    // With no caller there is no error flag to share and missing keys count as required (1).
    // Otherwise both settings are copied from the caller, so nested readers report into the same
    // flag under their own function name.
    CKeys(const TDtbNode* block, const TDtbReadCtx* caller, const char* source, const char* function) : m_block(block)
    {
        m_ctx.sourceFile = source;
        m_ctx.function = function;
        m_ctx.error = caller ? caller->error : nullptr;
        m_ctx.required = caller ? caller->required : 1;
    }

    // The pointer leads into this object, so it may be used only while the CKeys lives. Nested
    // readers take it as their caller context.
    const TDtbReadCtx* Ctx() const { return &m_ctx; }
    const TDtbNode* Find(const char* key, bool required) const { return FindDtbChild(m_block, key, &m_ctx, required); }

    // The plain value of a key, or null (absent; or present in another form: malformed).
    const char* Value(const char* key, bool required)
    {
        const TDtbNode* node = Find(key, required);
        if (!node)
            return nullptr;
        // The node exists at this point, so a null text can only mean a wrong form, not absence.
        // Callers that must tell the two apart look at `malformed`.
        const char* text = GetDtbString(node, &m_ctx);
        if (!text)
            malformed = true;
        return text;
    }
    bool Float(const char* key, bool required, float& out)
    {
        // The result says whether the key gave a text, not whether that text was a number: strtof
        // yields 0 for text it cannot parse, and that 0 then replaces the caller's default.
        const char* text = Value(key, required);
        if (text)
            out = std::strtof(text, nullptr);
        return text != nullptr;
    }
    bool Int(const char* key, bool required, int32_t& out)
    {
        const TDtbNode* node = Find(key, required);
        if (!node)
            return false;
        if (node->kind != DTB_VALUE || !node->value)
        {
            // Called only for the report it makes about the wrong form; its result is not needed,
            // since the kind check has already settled that this is no plain value.
            GetDtbString(node, &m_ctx);
            malformed = true;
            return false;
        }
        out = GetDtbInt(node, &m_ctx);
        return true;
    }
    bool Bool(const char* key, bool required, uint8_t& out)
    {
        // Returns whether the key was there, while the setting itself goes to `out`. Any text
        // other than TRUE or YES, in either case, stores 0, so a caller that wants "present and
        // on" must test both.
        const char* text = Value(key, required);
        if (text)
            out = (::strcasecmp(text, "TRUE") == 0 || ::strcasecmp(text, "YES") == 0) ? 1 : 0;
        return text != nullptr;
    }
    // Seconds as whole milliseconds, truncated.
    bool Milliseconds(const char* key, bool required, int32_t& out)
    {
        float seconds = 0.0f;
        if (!Float(key, required, seconds))
            return false;
        // The text passes through a float before the product is cut: 2.5 gives 2500, but 0.7 is
        // held as 0.69999999 and gives 699.
        out = TruncToInt32(static_cast<double>(seconds) * 1000.0);
        return true;
    }
    bool Degrees(const char* key, bool required, float& out)
    {
        // Goes through a local so that a missing key leaves `out`, with the caller's default,
        // untouched.
        float degrees = 0.0f;
        if (!Float(key, required, degrees))
            return false;
        out = degrees * kDegToRad;
        return true;
    }
    // A list of `n` plain values.
    bool Floats(const char* key, bool required, float* out, uint32_t n)
    {
        const TDtbNode* node = Find(key, required);
        if (!node)
            return false;
        // The size is checked before anything is written, so a list of the wrong length leaves all
        // of `out` at the caller's defaults instead of half filled.
        if (CheckDtbListSize(node, n, &m_ctx) != 0)
        {
            malformed = true;
            return false;
        }
        for (uint32_t i = 0; i < n; ++i)
            out[i] = std::strtof(node->children[i]->value, nullptr);
        return true;
    }
    bool Name(const char* key, bool required, TNameKey& out)
    {
        const char* text = Value(key, required);
        if (text)
            MakeNameKey(out, text);
        return text != nullptr;
    }

    bool malformed = false;

private:
    const TDtbNode* m_block;
    TDtbReadCtx m_ctx;
};

// The unit vector of a heading and an elevation (radians).
TVec3 DirectionOfAngles(float heading, float elevation)
{
    // Heading turns in the XY plane from +X, and elevation lifts towards +Z. Heading 90 degrees
    // with elevation 0 gives (0, 1, 0); elevation -90 degrees gives (0, 0, -1) for any heading.
    return {std::cos(heading) * std::cos(elevation), std::sin(heading) * std::cos(elevation), std::sin(elevation)};
}

// Degrees per second wrapped into [-180, 180), then radians.
float WrappedTurnRate(float degrees)
{
    // The shift by 180 puts the range at 0 to 360 for fmod, which keeps the sign of its first
    // operand, hence the correction below. 270 becomes 450, then 90, then -90. -200 becomes -20,
    // then 340, then 160. 180 itself comes out as -180.
    float wrapped = std::fmod(degrees + 180.0f, 360.0f);
    if (wrapped < 0.0f)
        wrapped += 360.0f;
    return (wrapped - 180.0f) * kDegToRad;
}

// Whether the whole text is a number.
bool IsNumber(const char* text)
{
    // Empty text is refused here, and trailing characters by the end pointer: "0.5" passes, "0.5x"
    // does not. This is stricter than CKeys::Float, which takes whatever strtof makes of the text.
    if (!text || !*text)
        return false;
    char* end = nullptr;
    std::strtod(text, &end);
    return end && *end == '\0' && end != text;
}

int32_t IndexOfName(const char* text, const char* const* names, int32_t count)
{
    // A null text skips the loop and gives -1, the same answer as an unknown name, so callers need
    // no separate check for a missing key.
    for (int32_t i = 0; text && i < count; ++i)
        if (::strcasecmp(text, names[i]) == 0)
            return i;
    return -1;
}

// The position in each table is the stored value, so the order must match EParticleDistribution
// here and EDecalLayer below.
constexpr const char* kDistributionNames[] = {"UNIFORM", "LINEAL", "CUADRATIC", "RAIZ"};
constexpr const char* kDecalLayerNames[] = {"FOOTSTEPS", "PARTICLES"};
} // namespace

// ---- RUN ------------------------------------------------------------------------------------

int TPSysRunInfo::ReadDTB(const TDtbNode* run, const TDtbReadCtx* ctx)
{
    if (!run || run->kind != DTB_BLOCK)
        return 1;
    CKeys keys(run, ctx, "ParticleRun", "TPSysRunInfo::ReadDTB");
    // Without GRAV_ANG the acceleration points down.
    TVec3 direction{0.0f, 0.0f, -1.0f};
    // These zeros are never used as a direction by themselves: if GRAV_ANG is absent or malformed,
    // `direction` keeps pointing down.
    float angles[2] = {0.0f, 0.0f};
    if (keys.Floats("GRAV_ANG", true, angles, 2))
        direction = DirectionOfAngles(angles[0] * kDegToRad, angles[1] * kDegToRad);
    float grav = 0.0f;
    keys.Float("GRAV", true, grav);
    // GRAV carries the whole magnitude because the direction is brought to unit length first. With
    // GRAV missing the acceleration is zero whatever the angles say.
    acceleration = Vec3Scale(Vec3NormalizedOr(direction, TVec3{0.0f, 0.0f, -1.0f}), grav);
    keys.Milliseconds("TIME", false, lifetimeMs);
    keys.Milliseconds("VAR_TIME", false, varLifetimeMs);
    const bool height = keys.Float("BOUNCE_HEIGHT", false, bounceHeight);
    const bool floor = keys.Bool("BOUNCE_HEIGHT_FLOOR", false, bounceHeightFloor);
    bounce = (height || floor) ? 1 : 0;
    // A floor on the ground with no height given lies on the ground itself, not at the lowest
    // float below it (where nothing would ever bounce).
    if (floor && !height)
        bounceHeight = 0.0f;
    keys.Float("BOUNCE_SPEED_FACTOR", false, bounceSpeedFactor);
    keys.Degrees("BOUNCE_ANGLE_VAR", false, bounceAngleVar);
    stick = keys.Name("STICK_MESH", false, stickMesh) ? 1 : 0;
    return 0;
}

// ---- VIS ------------------------------------------------------------------------------------

int TPSysVisInfo::ReadDTB(const TDtbNode* vis, const TDtbReadCtx* ctx, TTexBlock* block)
{
    if (!vis || vis->kind != DTB_BLOCK)
        return 1;
    CKeys keys(vis, ctx, "ParticleVis", "TPSysVisInfo::ReadDTB");
    const char* typeName = keys.Value("TYPE", false);
    // Anything but MODEL3D, including no TYPE at all, is read as a sprite.
    type = (typeName && ::strcasecmp(typeName, "MODEL3D") == 0) ? PVIS_MODEL3D : PVIS_SPRITE2D;
    return type == PVIS_MODEL3D ? ReadDTB_Model3D(vis, ctx) : ReadDTB_Sprite(vis, ctx, block);
}

int TPSysVisInfo::ReadDTB_Sprite(const TDtbNode* vis, const TDtbReadCtx* ctx, TTexBlock* block)
{
    CKeys keys(vis, ctx, "ParticleVis", "TPSysVisInfo::ReadDTB_Sprite");
    keys.Float("ANIM_TIME", true, animTime);
    keys.Float("VAR_ANIM_TIME", false, varAnimTime);
    decalsLayer = DECALS_NONE;
    // An unknown layer name gives -1, which equals DECALS_NONE, so it means no decal layer and not
    // a refusal.
    if (const char* layer = keys.Value("DECALS_LAYER", false))
        decalsLayer = IndexOfName(layer, kDecalLayerNames, 2);
    keys.Bool("PINGPONG", false, pingPong);
    keys.Bool("ENDWITHANIM", false, endWithAnim);
    keys.Int("FIRST_FRAME", false, firstFrame);
    keys.Int("LAST_FRAME", false, lastFrame);
    keys.Int("VAR_FIRST_FRAME", false, varFirstFrame);
    keys.Int("VAR_LAST_FRAME", false, varLastFrame);
    uint8_t horizontal = 0;
    keys.Bool("HORIZONTAL", false, horizontal);
    keys.Bool("CENTERED", false, centered);
    keys.Bool("USE_HOTSPOT", false, useHotspot);
    keys.Milliseconds("FADEOUT_TIME", false, fadeOutMs);
    bool rotating = keys.Degrees("ROTANG_INI", false, rotAngIni);
    // The key is read on the left of ||, so it is read even when `rotating` is already true.
    // Swapping the operands would skip it.
    rotating = keys.Degrees("VAR_ROTANG_INI", false, varRotAngIni) || rotating;
    float degrees = 0.0f;
    if (keys.Float("ROTSPEED", false, degrees))
    {
        rotSpeed = WrappedTurnRate(degrees);
        rotating = true;
    }
    if (keys.Float("VAR_ROTSPEED", false, degrees))
    {
        varRotSpeed = WrappedTurnRate(degrees);
        rotating = true;
    }
    // HORIZONTAL wins over any rotation key. The presence of a rotation key is what selects
    // PORIENT_ROTATING, even when its value is 0.
    orientation = horizontal ? PORIENT_HORIZONTAL : rotating ? PORIENT_ROTATING : PORIENT_CAMERA;
    keys.Bool("HORIZONTAL_WHEN_STOP", false, horizontalWhenStop);
    keys.Bool("ALIGNPOLY_WHEN_STOP", false, alignPolyWhenStop);
    keys.Floats("SIZE_WORLD", true, sizeWorld, 2);
    keys.Floats("VAR_SIZE_WORLD", false, varSizeWorld, 2);
    keys.Name("BITMAP", true, bitmap);

    frames.clear();
    // Frames must be numbered without a gap, as the first missing number ends the list. With no
    // block or no BITMAP the loop never runs, and the empty list is refused below.
    for (int n = 0; block && !bitmap.IsEmpty() && n < kMaxFrames; ++n)
    {
        TNameKey key;
        MakeNumberedNameKey(key, NameKeyText(bitmap).c_str(), "_", 2, n);
        const TTexEntry* entry = block->FindFirstEntry(key);
        if (!entry)
            break;
        TPSysFrame frame;
        // The frame keeps a pointer to the block's own entry, so frames are usable only as long as
        // that entry exists.
        frame.entry = entry;
        frame.u0 = entry->u0;
        frame.v0 = entry->v0;
        frame.u1 = entry->u0 + entry->du;
        frame.v1 = entry->v0 + entry->dv;
        if (centered)
            frame.anchorY = -0.5f;
        else if (useHotspot && entry->width > 0 && entry->height > 0)
        {
            const float w = static_cast<float>(entry->width), h = static_cast<float>(entry->height);
            frame.anchorX = static_cast<float>(entry->hotspotX) / w;
            // Measured from the bottom edge, so the result is negative above it: on a bitmap 64
            // high, hotspot row 32 gives (32 - 64) / 64 = -0.5, the same anchor as `centered`, and
            // row 64 gives 0.
            frame.anchorY = (static_cast<float>(entry->hotspotY) - h) / h;
        }
        frames.push_back(frame);
    }
    const auto count = static_cast<int32_t>(frames.size());
    // 0 stands for "not given", so it selects the last frame found: 8 frames give 7. An explicit
    // LAST_FRAME of 0 is treated alike.
    if (lastFrame == 0 && count > 0)
        lastFrame = count - 1;
    // The variation must be strictly smaller than the size, so that size minus variation stays
    // above zero. Writing it as !(a < b) also refuses a NaN and a missing SIZE_WORLD, where 0 < 0
    // is false. `centered` and `useHotspot` exclude each other because both set the anchor.
    if (count == 0 || (centered && useHotspot) || !(std::fabs(varSizeWorld[0]) < sizeWorld[0]) ||
        !(std::fabs(varSizeWorld[1]) < sizeWorld[1]) || count < lastFrame || firstFrame > lastFrame)
        return 1;
    return 0;
}

int TPSysVisInfo::ReadDTB_Model3D(const TDtbNode* vis, const TDtbReadCtx* ctx)
{
    CKeys keys(vis, ctx, "ParticleVis", "TPSysVisInfo::ReadDTB_Model3D");
    keys.Name("MODEL3D", true, model);
    keys.Name("ANIM", true, anim);
    keys.Name("SHOW_MESH", true, showMesh);
    keys.Name("PARTICLESYS", false, particleSys);
    float offset[3] = {0.0f, 0.0f, 0.0f};
    // Goes through a plain array because Floats fills consecutive floats. Without the key
    // `particleSysPos` is left alone.
    if (keys.Floats("PARTICLESYS_POS", false, offset, 3))
        particleSysPos = {offset[0], offset[1], offset[2]};
    keys.Name("BONE_PARENT", true, boneParent);
    return 0;
}

// ---- SOURCES --------------------------------------------------------------------------------

int TPSysSourceInfo::ReadDTB(const TDtbNode* source, const TDtbReadCtx* ctx, const CParticleSys& system)
{
    if (!source || source->kind != DTB_BLOCK)
        return 1;
    CKeys keys(source, ctx, "ParticleSource", "TPSysSourceInfo::ReadDTB");
    const TDtbNode* shapeNode = keys.Find("SHAPE", true);
    if (!shapeNode || shapeNode->kind != DTB_BLOCK)
        return 1;
    CKeys shapeKeys(shapeNode, ctx, "ParticleSource", "TPSysSourceInfo::ReadDTB");
    shape = CreateParticleShape(shapeKeys.Value("TYPE", true));
    // The order counts: the shape must exist before Init reads its keys, and `malformed` covers
    // what was read through `shapeKeys` itself, which is the TYPE.
    if (!shape || shape->Init(shapeNode, shapeKeys.Ctx()) != 0 || shapeKeys.malformed)
        return 1;
    // A missing DISTRIBUTION arrives as null and ends as -1, so it refuses the source just as an
    // unknown name does.
    distribution = IndexOfName(keys.Value("DISTRIBUTION", true), kDistributionNames, 4);
    if (distribution < 0)
        return 1;
    hasBone = keys.Name("BONE", false, bone) ? 1 : 0;

    // Without PROB_PARTS every particle is of the first type.
    probabilities.assign(system.types.size(), 0.0f);
    // The vector has one slot per particle type, in the order of `system.types`. Types that
    // PROB_PARTS does not name keep 0, and the values are stored as given, without being scaled to
    // a sum of 1.
    const TDtbNode* parts = keys.Find("PROB_PARTS", false);
    if (!parts && !probabilities.empty())
        probabilities[0] = 1.0f;
    if (parts)
    {
        if (parts->kind != DTB_BLOCK)
            return 1;
        for (uint32_t i = 0; i < parts->childCount; ++i)
        {
            const TDtbNode* entry = parts->Child(i);
            const int32_t type = system.FindType(MakeNameKey(entry->name));
            // Each entry must name a type of this template and hold a complete number; one bad
            // entry refuses the whole source. If a name appears twice, the later value stays.
            if (type < 0 || entry->kind != DTB_VALUE || !IsNumber(entry->value))
                return 1;
            probabilities[static_cast<size_t>(type)] = std::strtof(entry->value, nullptr);
        }
    }

    float pos[3] = {0.0f, 0.0f, 0.0f};
    keys.Floats("POS", true, pos, 3);
    position = {pos[0], pos[1], pos[2]};
    float angles[2] = {0.0f, 0.0f};
    if (keys.Floats("DIR_ANG", true, angles, 2))
        for (int i = 0; i < 2; ++i)
            dirAng[i] = angles[i] * kDegToRad;
    keys.Degrees("VAR_DIR", true, varDir);
    keys.Float("FREQ", true, freq);
    keys.Float("VAR_FREQ", true, varFreq);
    keys.Float("INI_SPEED", true, iniSpeed);
    keys.Float("VAR_INI_SPEED", true, varIniSpeed);
    keys.Bool("INTERP_MOVE", false, interpMove);
    keys.Int("CREA_PARTS_START", false, creaPartsStart);
    keys.Int("VAR_PARTS_START", false, varPartsStart);
    // INFINITE, in either case, gives -1; otherwise "2.5" gives 2500 ms. `varDuration` below stays
    // in seconds, so the two need converting before they are combined.
    if (const char* duration = keys.Value("DURATION", false))
        durationMs = ::strcasecmp(duration, "INFINITE") == 0
                         ? -1
                         : TruncToInt32(static_cast<double>(std::strtof(duration, nullptr)) * 1000.0);
    keys.Float("VAR_DURATION", false, varDuration);
    // Either terrain key alone turns on terrain placement, whatever its value. The second read
    // stands left of || so that it is not skipped.
    bool terrain = keys.Float("ZOFFSET_TERRAIN", false, zOffsetTerrain);
    terrain = keys.Float("VAR_ZOFFSET_TERRAIN", false, varZOffsetTerrain) || terrain;
    terrainPlacement = terrain ? 1 : 0;
    keys.Bool("ZOFFSET_ACCURATE", false, zOffsetAccurate);
    // Malformed keys are gathered while reading and judged once here, so one pass can report them
    // all. The frequency test keeps FREQ minus VAR_FREQ from going below zero.
    if (keys.malformed || varFreq > freq)
        return 1;

    direction = DirectionOfAngles(dirAng[0], dirAng[1]);
    // Derived from the final direction, so this must follow the DIR_ANG read. Code that changes
    // `direction` later has to rebuild both vectors too.
    BuildPlaneBasis(direction, cross1, cross2);
    return 0;
}

// ---- The template ---------------------------------------------------------------------------

CParticleSys::~CParticleSys()
{
    // Gives back only a use that AcquireTexBlock counted. The block manager must therefore outlive
    // each template that has acquired its block.
    if (texBlockUsed && texBlocks && texBlock)
        texBlocks->DropUse(*texBlock);
}

int CParticleSys::LoadByName(const char* systemName, CTexBlockMgr* blocks, bool particlesOn)
{
    std::string base = systemName ? systemName : "";
    // With no '.', find gives npos and substr keeps the whole name. "smoke.dtb" and "smoke" both
    // lead to PSYS_smoke.DTB.
    base = base.substr(0, base.find('.'));
    MakeNameKey(name, base.c_str());
    const std::string path = std::string(kParticleFolder) + "PSYS_" + base + ".DTB";
    CDtbReader reader;
    int result = OpenDtbFile(reader, path.c_str(), false, true);
    if (result == 0)
    {
        int32_t error = 0;
        TDtbReadCtx ctx;
        ctx.sourceFile = path.c_str();
        ctx.function = "CParticleSys::LoadByName";
        // The flag and the path live only for this call, so nothing may keep `ctx` after Load
        // returns. The result comes from Load alone; `error` is not consulted for it.
        ctx.error = &error;
        result = Load(reader.Root(), &ctx, blocks, particlesOn);
    }
    // Runs after a failed open as well, so both outcomes share one exit.
    CloseDtbFile(reader);
    loaded = result == 0 ? 1 : 0;
    return result;
}

int CParticleSys::Load(const TDtbNode* root, const TDtbReadCtx* ctx, CTexBlockMgr* blocks, bool particlesOn)
{
    // Cleared before the root check, so a refused root leaves no types or sources from an earlier
    // load.
    sources.clear();
    types.clear();
    hasModelParticles = 0;
    hasStoppingParticles = 0;
    if (!root || root->kind != DTB_BLOCK)
        return 1;
    CKeys keys(root, ctx, ctx ? ctx->sourceFile : "ParticleSys", "CParticleSys::Load");
    // Absent optional keys leave the members as they are, so a fresh template keeps the defaults
    // set in the class, such as kParticleUnlimited.
    keys.Int("MAX_CANT_PART2D", false, maxSprites);
    keys.Int("MAX_CANT_PART3D", false, maxModels);
    keys.Bool("SELFDESTRUCT", false, selfDestruct);
    keys.Name("TEXBLOCK", true, texBlockName);
    // On a repeated load the old block's use must go back to the old manager, before `texBlocks`
    // and `texBlock` are replaced.
    if (texBlock != nullptr && texBlockUsed && texBlocks)
        texBlocks->DropUse(*texBlock);
    texBlockUsed = 0;
    texBlocks = blocks;
    texBlock = nullptr;
    if (blocks)
    {
        texBlock = blocks->FindBlock(texBlockName);
        // Even the default may be null; sprite types then find no frames and are refused.
        if (!texBlock)
            texBlock = blocks->DefaultBlock();
    }
    keys.Bool("LIT", false, lit);
    // Bool reports presence, so the value is tested as well. Dynamic lighting implies `lit`, even
    // over an explicit LIT of FALSE, which is why LIT is read first.
    if (keys.Bool("DYNAMIC_LIT", false, dynamicLit) && dynamicLit)
        lit = 1;

    int result = 0;
    const TDtbNode* particles = keys.Find("PARTICLES", true);
    if (!particles || particles->kind != DTB_BLOCK || particles->childCount == 0)
        result = 1;
    for (uint32_t i = 0; particles && particles->kind == DTB_BLOCK && i < particles->childCount; ++i)
    {
        const TDtbNode* entry = particles->Child(i);
        // The type is added before it is read and stays when refused, so indices follow the file's
        // order. The reference holds only until the next emplace_back.
        TPSysType& type = types.emplace_back();
        MakeNameKey(type.name, entry->name);
        CKeys entryKeys(entry, ctx, "ParticleRun", "CParticleSys::Load");
        bool good = type.run.ReadDTB(entryKeys.Find("RUN", true), entryKeys.Ctx()) == 0;
        // VIS is not read when RUN was refused; `vis.type` then stays PVIS_SPRITE2D and `usable`
        // is what bars the type.
        good = good && type.vis.ReadDTB(entryKeys.Find("VIS", true), entryKeys.Ctx(), texBlock) == 0;
        type.usable = good ? 1 : 0;
        if (!good)
            result = 1;
        if (type.vis.type == PVIS_MODEL3D)
        {
            hasModelParticles = 1;
            // Nothing makes the model visual of a model particle, so such a type is kept (its
            // keys read) but never emitted; its author learns so here rather than from an empty
            // sky.
            std::fprintf(stderr, "%s: particle type %s is MODEL3D, which is not shown: it is never emitted\n",
                         ctx && ctx->sourceFile ? ctx->sourceFile : "Particle template", type.name.text);
        }
        // A factor of exactly 0 takes all speed away at the bounce; 0.01 does not count as
        // stopping.
        if (type.run.bounce && type.run.bounceSpeedFactor == 0.0f)
            hasStoppingParticles = 1;
    }

    const TDtbNode* list = keys.Find("SOURCES", true);
    if (!list || list->kind != DTB_BLOCK || list->childCount == 0)
        result = 1;
    // The test on `result` also protects `list`, since a null list has set it to 1 above. One
    // refused type is enough to skip all sources.
    for (uint32_t i = 0; result == 0 && i < list->childCount; ++i)
    {
        TPSysSourceInfo source;
        // Reads into a local and moves it in only on success, so a refused source never enters the
        // list. The move is needed because the source owns its shape through a unique_ptr.
        if (source.ReadDTB(list->Child(i), ctx, *this) != 0)
            result = 1;
        else
            sources.push_back(std::move(source));
    }
    // A refused template, or one read while particles are off, gives birth to nothing.
    if (result != 0 || !particlesOn)
        sources.clear();
    return result;
}

int32_t CParticleSys::FindType(const TNameKey& key) const
{
    // With duplicate names the first one wins, so a later type of the same name cannot be reached
    // by name.
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i].name == key)
            return static_cast<int32_t>(i);
    return -1;
}

TTexBlock* CParticleSys::AcquireTexBlock()
{
    // `texBlockUsed` makes repeated calls count a single use, matching the single DropUse in the
    // destructor or in a later Load.
    if (texBlock && texBlocks && !texBlockUsed)
    {
        texBlocks->AddUse(*texBlock);
        texBlockUsed = 1;
    }
    return texBlock;
}

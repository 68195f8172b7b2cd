/*
 * Fills effect, animation and 2D-animation aspects from parsed blocks. Each reader wraps its block
 * in a CAspectKeys, whose getters leave the target alone when the key is absent and note a failure
 * when the value is malformed, so a reader can go through many keys and ask for the result once.
 * Failures also go to the TAspectErrors handed down to the nested readers, which keeps the first
 * message and lets later ones only raise the flag. An outer reader can therefore add a general
 * failure after an inner one without hiding the exact cause.
 */
#include "Graphics/Model/AnimAspect.h"

#include "Base/Dtb.h"
#include "Graphics/Model/FX.h"

#include <cstring>
#include <strings.h>

// Flag and text are both optional. The flag is raised on every call, but the text is written only
// while it is empty, so the first cause survives. Without a node the place reads "<memory>:-1".
int TAspectErrors::Fail(const TDtbNode* node, const char* function, const std::string& what) const
{
    if (flag)
        *flag = 1;
    if (text && text->empty())
    {
        const char* file = node && node->file ? node->file : "<memory>";
        const int32_t line = node ? node->line : -1;
        *text = std::string(file) + ":" + std::to_string(line) + ": " + function + ": " + what;
    }
    return 1;
}

CAspectKeys::CAspectKeys(const TDtbNode* block, const char* function, const TAspectErrors& errors)
    : m_block(block), m_function(function), m_errors(errors)
{
}

const TDtbNode* CAspectKeys::Find(const char* keyword) const
{
    return FindDtbChild(m_block, keyword, nullptr, false);
}

// Reports absence only and reads no value. Readers call it before a getter, because the getter by
// itself passes silently over a missing key.
const TDtbNode* CAspectKeys::Require(const char* keyword)
{
    const TDtbNode* node = Find(keyword);
    if (!node)
        Fail(nullptr, std::string("the required key ") + keyword + " is missing");
    return node;
}

void CAspectKeys::Fail(const TDtbNode* node, const std::string& what)
{
    m_failed = 1;
    // Without a node of its own the failure points at the whole block, which gives a missing key a
    // file and line to show.
    m_errors.Fail(node ? node : m_block, m_function, what);
}

// Runs a getter with a private error cell, so whatever goes wrong inside becomes one failure that
// names the keyword. The getter may have written its target by then, so the target counts only
// when the reader's result is 0.
template <typename TGet> void CAspectKeys::Get(const TDtbNode* node, const char* keyword, TGet get)
{
    if (!node)
        return;
    int32_t bad = 0;
    TDtbReadCtx ctx;
    ctx.sourceFile = kAspectSource;
    ctx.function = m_function;
    ctx.error = &bad;
    get(ctx);
    if (bad)
        Fail(node, std::string("the value of ") + keyword + " is malformed");
}

// Accepts only a value node with 1 to 31 characters. A longer text is refused instead of cut,
// since cutting could turn two names into the same key. On failure `out` is untouched.
void CAspectKeys::NameKeyOf(const TDtbNode* node, const char* keyword, TNameKey& out)
{
    if (!node)
        return;
    const char* text = node->kind == DTB_VALUE ? node->value : nullptr;
    if (!text || !*text)
        Fail(node, std::string(keyword) + " is not a non-empty text");
    else if (std::strlen(text) > static_cast<size_t>(kNameKeyChars))
        Fail(node, std::string(keyword) + " \"" + text + "\" is longer than 31 characters");
    else
        MakeNameKey(out, text);
}

// Returns 1 only when there is no block to read from, and the caller must then stop. A name that
// is too long is noted as a failure but returns 0, so the remaining keys are still checked and the
// failure shows in the final result.
int CAspectKeys::BlockName(const char* what, TNameKey& out)
{
    if (!m_block || m_block->kind != DTB_BLOCK)
    {
        Fail(m_block, std::string("an ") + what + " is not a block");
        return 1;
    }
    if (std::strlen(m_block->name) > static_cast<size_t>(kNameKeyChars))
        Fail(m_block, std::string("the ") + what + " name \"" + m_block->name + "\" is longer than 31 characters");
    else
        MakeNameKey(out, m_block->name);
    return 0;
}

void CAspectKeys::NameKey(const char* keyword, TNameKey& out)
{
    NameKeyOf(Find(keyword), keyword, out);
}

void CAspectKeys::Text(const char* keyword, std::string& out)
{
    const TDtbNode* node = Find(keyword);
    if (!node)
        return;
    if (node->kind != DTB_VALUE || !node->value || !*node->value)
        Fail(node, std::string(keyword) + " is not a non-empty text");
    else
        out = node->value;
}

void CAspectKeys::Bool(const char* keyword, uint8_t& out)
{
    const TDtbNode* node = Find(keyword);
    Get(node, keyword, [&](const TDtbReadCtx& ctx) { out = GetDtbBool(node, &ctx) ? 1 : 0; });
}

void CAspectKeys::Int(const char* keyword, int32_t& out)
{
    const TDtbNode* node = Find(keyword);
    Get(node, keyword, [&](const TDtbReadCtx& ctx) { out = GetDtbInt(node, &ctx); });
}

void CAspectKeys::Float(const char* keyword, float& out)
{
    const TDtbNode* node = Find(keyword);
    Get(node, keyword, [&](const TDtbReadCtx& ctx) { out = GetDtbFloat(node, &ctx); });
}

void CAspectKeys::Floats(const char* keyword, float* out, uint32_t count, bool degrees)
{
    const TDtbNode* node = Find(keyword);
    Get(node, keyword,
        [&](const TDtbReadCtx& ctx)
        {
            // The size is checked before the first write, so a list of the wrong length leaves
            // `out` whole and Child is not asked for an entry beyond the list. With `degrees` set
            // the values become radians: 90 turns into about 1.5708.
            if (CheckDtbListSize(node, count, &ctx) != 0)
                return;
            for (uint32_t i = 0; i < count; ++i)
                out[i] = GetDtbFloat(node->Child(i), &ctx) * (degrees ? 0.017453292f : 1.0f);
        });
}

void CAspectKeys::Ints2AsFloats(const char* keyword, float out[2])
{
    const TDtbNode* node = Find(keyword);
    Get(node, keyword,
        [&](const TDtbReadCtx& ctx)
        {
            int32_t values[2] = {0, 0};
            GetDtbInt2(node, &ctx, values);
            // This check has no context and only decides about the copy: a list of the wrong size
            // leaves `out` as it was instead of overwriting it with the zeros above.
            if (CheckDtbListSize(node, 2, nullptr) == 0)
                for (int i = 0; i < 2; ++i)
                    out[i] = static_cast<float>(values[i]);
        });
}

int TFXAspect::ReadFromDTB(const TDtbNode* block, const TAspectErrors& errors)
{
    CAspectKeys keys(block, "TFXAspect::ReadFromDTB", errors);
    if (const TDtbNode* typeNode = keys.Require("TYPE"))
    {
        type = ParseFXType(typeNode->kind == DTB_VALUE ? typeNode->value : nullptr);
        if (type < 0)
            keys.Fail(typeNode, std::string("unknown effect TYPE \"") + (typeNode->value ? typeNode->value : "") +
                                    "\" (BONEPARTICLE, PARTICLE, SOUND, TEXTURE or AMBIENT_SOUND)");
    }
    // The type decides which keys apply, so nothing more is read without a known one.
    if (type < 0)
        return keys.Result();
    // For FX_PARTICLE the two frame keys are ignored even when they are present.
    if (type != FX_PARTICLE)
    {
        keys.Int("FRAME_START", frameStart);
        keys.Int("FRAME_FINAL", frameFinal);
    }
    if (type == FX_BONEPARTICLE || type == FX_PARTICLE)
        keys.Text("PSYS", particleSystem);
    // A missing BONE is a failure here, while a missing PSYS above is accepted and leaves
    // particleSystem as it was.
    if (type == FX_BONEPARTICLE && keys.Require("BONE"))
        keys.NameKey("BONE", bone);
    if ((type == FX_SOUND || type == FX_AMBIENT_SOUND) && keys.Require("SOUND"))
        keys.NameKey("SOUND", sound);
    if (type == FX_TEXTURE)
        keys.Text("TEXTURE", texture);
    keys.Floats("DIR_ANG", dirAng, 2, true);
    keys.Float("PROBABILITY", probability);
    keys.Bool("ONLYONCE", onlyOnce);
    keys.Float("FADEIN_TIME", fadeInTime);
    keys.Float("FADEOUT_TIME", fadeOutTime);
    return keys.Result();
}

// The checks at the end report at most one problem. Start 10, final 40 and loop start 50 fail in
// the last of them, while the same values with a final frame of -1 pass, because there is no upper
// limit to compare with.
int TAnimAspect::ReadFrameLimitsFromDTB(const TDtbNode* block, const TAspectErrors& errors)
{
    CAspectKeys keys(block, "TAnimAspect::ReadFrameLimitsFromDTB", errors);
    keys.Int("FRAME_START", frameStart);
    keys.Int("FRAME_FINAL", frameFinal);
    // Has to stand between the two reads: it makes the start frame just read the default, so
    // FRAME_START 10 without FRAME_LOOP_START loops from 10.
    frameLoopStart = frameStart;
    keys.Int("FRAME_LOOP_START", frameLoopStart);
    // Stops before the comparisons, which would otherwise judge values that were not properly
    // read.
    if (keys.Result() != 0)
        return 1;
    // Negative frames lie before the file's first frame (-1 as the final frame means its last).
    if (frameStart < 0 || frameFinal < -1)
        keys.Fail(nullptr, "a frame limit lies before the first frame");
    else if (frameFinal != -1 && frameFinal < frameStart)
        keys.Fail(nullptr, "FRAME_FINAL lies before FRAME_START");
    else if (frameLoopStart < frameStart)
        keys.Fail(nullptr, "FRAME_LOOP_START lies before FRAME_START");
    else if (frameFinal != -1 && frameLoopStart > frameFinal)
        keys.Fail(nullptr, "FRAME_LOOP_START lies after FRAME_FINAL");
    return keys.Result();
}

int TAnimAspect::ReadFromDTB(const TDtbNode* block, const TAspectErrors& errors)
{
    CAspectKeys keys(block, "TAnimAspect::ReadFromDTB", errors);
    // Past this point `block` is known to be a real block, which the child loops below rely on.
    if (keys.BlockName("animation", name) != 0)
        return 1;
    if (keys.Require("FILE"))
        keys.NameKey("FILE", file);
    keys.Bool("INVERTED", inverted);
    // This reads the same block through a CAspectKeys of its own, so its failure has to be carried
    // over into `keys` by hand.
    if (ReadFrameLimitsFromDTB(block, errors) != 0)
        keys.Fail(nullptr, "the frame limits are inconsistent");
    keys.Bool("LOOP", loop);
    {
        CAspectKeys force(block, "ReadForceStaticVal", errors);
        uint8_t forceStatic = 0, noTurn = 0;
        force.Bool("FORCESTATIC", forceStatic);
        force.Bool("FORCENOTURN", noTurn);
        // FORCESTATIC and FORCENOTURN are independent: together they give
        // ANIM_FORCE_STATIC_NOTURN, each alone gives its own mode, and neither gives
        // ANIM_FORCE_NONE.
        forceMode = forceStatic ? (noTurn ? ANIM_FORCE_STATIC_NOTURN : ANIM_FORCE_STATIC)
                                : (noTurn ? ANIM_FORCE_NOTURN : ANIM_FORCE_NONE);
        if (force.Result() != 0)
            keys.Fail(nullptr, "FORCESTATIC or FORCENOTURN is malformed");
    }
    keys.Int("FPS", fps);
    if (const TDtbNode* list = keys.Find("KEYFRAMES"))
    {
        // Each child gets its entry before its name is checked, so a bad name leaves an entry
        // without a key; the noted failure then ends the reading below.
        if (list->kind == DTB_VALUE)
            keys.Fail(list, "KEYFRAMES is not a list");
        else
            for (uint32_t i = 0; i < list->childCount; ++i)
                keys.NameKeyOf(list->Child(i), "KEYFRAMES", keyframes.emplace_back());
    }
    // The default applies when USE_BLEND is on without a BLEND_TIME. A BLEND_TIME of 0.3 without
    // USE_BLEND still gives a blendTime of 0.
    float blend = 0.5f;
    uint8_t useBlend = 0;
    keys.Float("BLEND_TIME", blend);
    keys.Bool("USE_BLEND", useBlend);
    blendTime = useBlend ? blend : 0.0f;
    keys.Bool("USE_INTERPOLATION", useInterpolation);
    if (keys.Result() != 0)
        return 1;
    // FX blocks may repeat, so the children are walked instead of looked up by keyword; the
    // effects keep the order of the block.
    for (uint32_t i = 0; i < block->childCount; ++i)
    {
        const TDtbNode* child = block->Child(i);
        if (::strcasecmp(child->name, "FX") != 0)
            continue;
        if (effects.emplace_back().ReadFromDTB(child, errors) != 0)
        {
            keys.Fail(child, "an effect cannot be read");
            return 1;
        }
    }
    for (uint32_t i = 0; i < block->childCount; ++i)
    {
        const TDtbNode* child = block->Child(i);
        if (::strcasecmp(child->name, "MESH_CONTROL") != 0)
            continue;
        // A reader per child, so that MESH and FRAME are looked up inside this block. Its failure
        // is already in `errors`, and returning 1 passes it on without going through `keys`.
        CAspectKeys control(child, "TAnimAspect::ReadFromDTB", errors);
        TAnimMeshControl& mesh = meshControls.emplace_back();
        if (control.Require("MESH"))
            control.NameKey("MESH", mesh.mesh);
        control.Int("FRAME", mesh.frame);
        if (control.Result() != 0)
            return 1;
    }
    return keys.Result();
}

// Clearing alone would keep the capacity; shrink_to_fit also asks for the memory back. The name,
// frame limits and other plain fields keep their values.
void TAnimAspect::Release()
{
    effects.clear();
    effects.shrink_to_fit();
    keyframes.clear();
    keyframes.shrink_to_fit();
    meshControls.clear();
    meshControls.shrink_to_fit();
}

int TAnim2D::ReadFromDTB(const TDtbNode* block, const TAspectErrors& errors)
{
    CAspectKeys keys(block, "TAnim2D::ReadFromDTB", errors);
    if (!block || block->kind != DTB_BLOCK)
    {
        keys.Fail(block, "ANIM2D is not a block");
        return 1;
    }
    keys.Int("FIRST_BITMAP", firstBitmap);
    keys.Int("LAST_BITMAP", lastBitmap);
    keys.Int("FPS", fps);
    keys.NameKey("BITMAP", bitmap);
    keys.Bool("PINGPONG", pingPong);
    keys.Bool("ALL_BITMAP_NUMBERS", allBitmapNumbers);
    keys.NameKey("TEXBLOCK", texBlock);
    keys.Bool("RANDOM_START", randomStart);
    // The presence of the keys counts here, not the value read into allBitmapNumbers.
    const bool allBitmaps = keys.Has("ALL_BITMAPS") || keys.Has("ALL_BITMAP_NUMBERS");
    // A range or a request for all bitmaps rules out the single-bitmap case; without such a key
    // singleBitmap keeps its value.
    if (allBitmaps || keys.Has("FIRST_BITMAP") || keys.Has("LAST_BITMAP"))
        singleBitmap = 0;
    if (allBitmaps && keys.Has("BITMAP"))
        keys.Fail(nullptr, "ALL_BITMAPS or ALL_BITMAP_NUMBERS is given together with a BITMAP");
    return keys.Result();
}

/*
 * Loads the cursor shapes from a definition text, follows the mouse, and draws the current shape
 * with an optional underlay and a white flash. Mouse reports and forced positions are only noted
 * when they arrive; Update turns them into the drawn position and clamps it to the screen. Draw
 * picks the animation frame from the frame clock and moves the flash through its phases. Screen,
 * mouse and shader are reached through hooks that may be left empty, each with a fallback. Loading
 * starts with Reset, which gives back the old textures and sets the texture manager that the new
 * ones come from.
 */
#include "Graphics/Cursor.h"

#include "Base/Color.h"
#include "Base/Dtb.h"
#include "Base/FrameClock.h"
#include "Base/NameKey.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"

#include <algorithm>
#include <strings.h>

namespace
{
// The position in this table is the cursor's id, so the order must match the CURSOR_ constants,
// and the spelling must match the CURSOR_ID strings in the definitions apart from case.
constexpr const char* kCursorNames[kCursorCount] = {"SELECT",
                                                    "MOVE",
                                                    "NO_MOVE",
                                                    "ATTACK",
                                                    "ATTACK_VAR",
                                                    "MINE",
                                                    "UNMINE",
                                                    "SABOTAGE",
                                                    "REPAIR",
                                                    "ATTACK_UNAVAILABLE",
                                                    "COVER",
                                                    "SELECT_COMMANDER",
                                                    "TRRN_NOTRANS",
                                                    "TRRN_CITY",
                                                    "TRRN_RIVER",
                                                    "TRRN_FOREST",
                                                    "TRRN_DEEPFOREST",
                                                    "TEEN_HILL",
                                                    "TRRN_FOREST_HILL",
                                                    "TRRN_DEEPFOREST_HILL",
                                                    "TRRN_NOTRANS_RIVER",
                                                    "SABOTAGE_ON",
                                                    "REPAIR_ON"};

constexpr const char* kSourceName = "Src/Graphics/Cursor";
// Stands in when there is no screenSize hook; the cursor then starts at (512, 384).
constexpr TPointI kDefaultScreen{1024, 768};
// The flash rises over 25 ms (x 0.04 per ms) and falls over 100 ms (x 0.01 per ms) to a merge of
// white at this alpha.
constexpr float kFlashRisePerMs = 0.04f;
constexpr float kFlashFallPerMs = 0.01f;
constexpr float kFlashAlpha = 0.3f;

// Lets Update add a mouse step in 64 bits and bring the sum back without a signed overflow.
int32_t ClampToInt32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

uint32_t MergeColor(float alpha)
{
    return PackColorARGB(alpha, 1.0f, 1.0f, 1.0f);
}
} // namespace

const char* CursorName(int32_t id)
{
    return id >= 0 && id < kCursorCount ? kCursorNames[id] : nullptr;
}

// Gives -1 for null as well as for an unknown name, so callers need a single test.
int32_t FindCursorId(const char* name)
{
    if (!name)
        return -1;
    for (int32_t id = 0; id < kCursorCount; ++id)
        if (::strcasecmp(name, kCursorNames[id]) == 0)
            return id;
    return -1;
}

// With a pace of 100 ms and four frames, a clock of 950 gives step 9 and so frame 1. The clock is
// not tied to the moment a cursor is chosen, so an animation may begin at any frame. Null means
// that the shape has no pictures.
TTexEntry* TCursorShape::FrameAt(uint32_t clockMs) const
{
    if (frames.empty())
        return nullptr;
    // A shape that was never loaded may have no usable pace; 1 avoids a division by zero.
    const uint32_t pace = timeFrame > 0 ? static_cast<uint32_t>(timeFrame) : 1u;
    return frames[(clockMs / pace) % frames.size()];
}

// The hooks hold the device by reference, so it must outlive them. mouseMotion is not set here,
// and until someone sets it Update takes no relative motion.
TCursorHooks MakeDeviceCursorHooks(CDevice3D& device, std::function<CShader*()> mergeShader)
{
    TCursorHooks hooks;
    hooks.fullScreen = [&device] { return device.IsFullScreen(); };
    hooks.screenSize = [&device] { return TPointI{device.BackBufferWidth(), device.BackBufferHeight()}; };
    hooks.confineSystemCursor = [](const Platform::TDesktopRect* rect) { Platform::ConfineMouse(rect); };
    // The flash draws through the table's colour-merging shader, which reads the merge colour
    // from the shared per-draw values.
    hooks.beginMerge = [mergeShader](uint32_t color)
    {
        // The shader is asked for at each use rather than kept, so the hook holds no pointer that
        // could go stale. A false result makes Draw go on without the flash and skip endMerge.
        CShader* merge = mergeShader ? mergeShader() : nullptr;
        if (!merge || !merge->Effect())
            return false;
        g_shaderGlobals.colour = color;
        merge->Activate(TECH_2D);
        return merge->IsActive();
    };
    hooks.endMerge = [mergeShader]
    {
        if (CShader* merge = mergeShader ? mergeShader() : nullptr)
            merge->Deactivate();
    };
    return hooks;
}

CCursor::CCursor(TCursorHooks hooks) : m_hooks(std::move(hooks))
{
}

// Hands the textures back, so the texture manager given to the last load must still exist here.
CCursor::~CCursor()
{
    Release();
}

uint32_t CCursor::Clock() const
{
    return static_cast<uint32_t>(g_frameClock.totalMilliseconds);
}

TPointI CCursor::ScreenSize() const
{
    return m_hooks.screenSize ? m_hooks.screenSize() : kDefaultScreen;
}

// Returns 1, the failure code of the loading functions, so that a caller can report and leave in
// one statement. The line number is left out when there is no node or its line is negative.
int CCursor::Fail(const TDtbNode* node, const std::string& what)
{
    m_error = std::string(kFolder) + kFileName;
    if (node && node->line >= 0)
        m_error += " line " + std::to_string(node->line);
    m_error += ": " + what;
    return 1;
}

void CCursor::Reset(CTexBlockMgr& blocks)
{
    // Must come before m_blocks changes: the old textures belong to the manager that handed them
    // out.
    Release();
    m_blocks = &blocks;
    m_error.clear();
    current = CURSOR_SELECT;
    underlay = -1;
    colour = kColorOpaqueWhite;
    drawn = 1;
    ignoreReported = 0;
    pathRecording = 0;
    flashState = CURSOR_FLASH_IDLE;
    // Starts as added, so that the first recorded point does not look for a skipped one before it.
    m_lastPointAdded = 1;
    m_lastMoveTime = 0;
    m_reportedPending = m_forcedPending = 0;
    const TPointI screen = ScreenSize();
    m_x = m_reportedX = screen.x / 2;
    m_y = m_reportedY = screen.y / 2;
    // Otherwise a second load would reject its first cursor as a duplicate.
    std::fill(std::begin(m_defined), std::end(m_defined), false);
}

// Returns 0 on success and 1 on failure, with the reason in m_error.
int CCursor::Load(CTexBlockMgr& blocks)
{
    Reset(blocks);
    CDtbReader reader;
    if (OpenDtbFileInDir(kFolder, reader, kFileName, false) != 0)
    {
        // Copied before the reader is closed, since the message is still needed afterwards.
        const std::string why = reader.SyntaxError();
        CloseDtbFile(reader);
        return Fail(nullptr, why.empty() ? "cannot be read" : why);
    }
    const int result = ReadCursorSet(reader.Root());
    CloseDtbFile(reader);
    return result;
}

int CCursor::LoadFromText(CTexBlockMgr& blocks, std::string_view text)
{
    Reset(blocks);
    CDtbReader reader;
    if (reader.ParseText(text) != 0)
        return Fail(nullptr, reader.SyntaxError());
    return ReadCursorSet(reader.Root());
}

int CCursor::ReadCursorSet(const TDtbNode* root)
{
    if (root->kind != DTB_BLOCK)
        return Fail(root, "the cursors must be listed in a block [ ]");
    // The exact count, together with the refusal of unknown and repeated ids in InitCursorID,
    // guarantees that after a successful load every id has its shape.
    if (root->childCount != kCursorCount)
        return Fail(root, "holds " + std::to_string(root->childCount) + " cursors instead of " +
                              std::to_string(int{kCursorCount}));
    // Stops at the first bad entry. Shapes read before it keep their textures until the next
    // Release.
    for (uint32_t i = 0; i < root->childCount; ++i)
        if (InitCursorID(root->Child(i)) != 0)
            return 1;
    return 0;
}

int CCursor::InitCursorID(const TDtbNode* entry)
{
    if (entry->kind != DTB_BLOCK)
        return Fail(entry, "each cursor must be a block { }");
    int32_t error = 0;
    const TDtbReadCtx ctx{kSourceName, "CCursor::InitCursorID", "", &error};
    const char* name = FindDtbString(entry, "CURSOR_ID", &ctx);
    if (error || !name)
        return Fail(entry, "a cursor without CURSOR_ID");
    const int32_t id = FindCursorId(name);
    if (id < 0)
        return Fail(entry, std::string("unknown CURSOR_ID \"") + name + "\"");
    // Every id once: a repeated one would leave another shape without pictures.
    if (m_defined[id])
        return Fail(entry, std::string("the cursor \"") + name + "\" is defined twice");
    m_defined[id] = true;
    return ReadCursorTextures(id, entry);
}

// Checks the whole entry before it asks for the first texture, so a rejected entry adds no frames
// to its shape.
int CCursor::ReadCursorTextures(int32_t index, const TDtbNode* entry)
{
    int32_t error = 0;
    const TDtbReadCtx ctx{kSourceName, "CCursor::ReadCursorTextures", "", &error};
    const TDtbNode* bitmaps = FindDtbChild(entry, "BITMAPS", &ctx, true);
    const TDtbNode* timeFrame = FindDtbChild(entry, "TIME_FRAME", &ctx, true);
    const std::string name = CursorName(index);
    if (!bitmaps || bitmaps->kind != DTB_LIST || bitmaps->childCount < 1)
        return Fail(bitmaps ? bitmaps : entry, name + ": BITMAPS must list at least one picture ( \"NAME\" ... )");
    for (uint32_t i = 0; i < bitmaps->childCount; ++i)
        if (!GetDtbListItemString(i, bitmaps, &ctx))
            return Fail(bitmaps, name + ": every BITMAPS item must be a picture name");
    // A missing TIME_FRAME becomes 0 and is refused by the same test as a pace that is too small.
    const int32_t pace = timeFrame ? GetDtbInt(timeFrame, &ctx) : 0;
    // The frame shown is the clock divided by this pace.
    if (error || pace < 1)
        return Fail(timeFrame ? timeFrame : entry, name + ": TIME_FRAME must be a number of milliseconds, at least 1");

    TCursorShape& shape = m_shapes[index];
    shape.timeFrame = pace;
    const TNameKey block = MakeNameKey(kBlockName);
    // One GetTexture per listed picture, matched by one ReleaseTexture per frame in Release, even
    // when a name is listed twice.
    for (uint32_t i = 0; i < bitmaps->childCount; ++i)
        shape.frames.push_back(m_blocks->GetTexture(block, MakeNameKey(bitmaps->Child(i)->value)));
    return 0;
}

// Can be called repeatedly: the frame lists are emptied, so a second call finds nothing to give
// back.
void CCursor::Release()
{
    for (TCursorShape& shape : m_shapes)
    {
        for (TTexEntry* frame : shape.frames)
            if (m_blocks)
                m_blocks->ReleaseTexture(frame);
        shape.frames.clear();
        shape.frames.shrink_to_fit();
    }
    path.clear();
    path.shrink_to_fit();
}

// The order sets the priority: relative motion becomes a report, a report moves the cursor, and a
// forced position overrides both. The clamp comes last so that it covers every source.
void CCursor::Update()
{
    // In full screen the mouse gives steps instead of positions. They are added to the current
    // position and passed on as a report, which the next block picks up in the same call.
    if (m_hooks.fullScreen && m_hooks.fullScreen() && m_hooks.mouseMotion)
    {
        int32_t dx = 0, dy = 0;
        m_hooks.mouseMotion(dx, dy);
        if (dx != 0 || dy != 0)
            OnMouseMove(ClampToInt32(int64_t{m_x} + dx), ClampToInt32(int64_t{m_y} + dy));
    }
    if (!ignoreReported && m_reportedPending)
    {
        m_x = m_reportedX;
        m_y = m_reportedY;
        m_lastMoveTime = Clock();
    }
    if (m_forcedPending)
    {
        m_x = m_forcedX;
        m_y = m_forcedY;
        m_lastMoveTime = Clock();
    }
    const TPointI screen = ScreenSize();
    // The inner max keeps the upper bound from dropping below 0 on an empty screen, as std::clamp
    // requires; a width of 1024 allows 0 to 1023.
    m_x = std::clamp(m_x, 0, std::max(screen.x - 1, 0));
    m_y = std::clamp(m_y, 0, std::max(screen.y - 1, 0));
    // Cleared even if the report was ignored, so that an old position cannot take effect once
    // ignoreReported is switched off.
    m_reportedPending = 0;
    m_forcedPending = 0;
}

void CCursor::OnMouseMove(int32_t x, int32_t y)
{
    // Must run before the reported position is overwritten, because RecordPathPoint reads it as
    // the previous mouse position.
    if (pathRecording)
        RecordPathPoint(x, y);
    m_reportedX = x;
    m_reportedY = y;
    m_reportedPending = 1;
}

void CCursor::OnWindowMouseMove(int32_t x, int32_t y)
{
    // In full screen Update gets the motion from its hook, and window messages would report the
    // same movement again. Without a fullScreen hook the game counts as windowed.
    if (!m_hooks.fullScreen || !m_hooks.fullScreen())
        OnMouseMove(x, y);
}

void CCursor::RecordPathPoint(int32_t x, int32_t y)
{
    const TVec2 point{static_cast<float>(x), static_cast<float>(y)};
    if (!m_lastPointAdded && !path.empty())
    {
        // The previous position was skipped as too close; when the mouse now turns back or
        // sideways from the line towards it, that turning point is kept.
        const TVec2 last = path.back();
        const TVec2 turn{static_cast<float>(m_reportedX), static_cast<float>(m_reportedY)};
        // With the last path point at (0, 0) and the skipped one at (4, 0), a new point (3, 2)
        // lies only three quarters of the way along, so (4, 0) is kept; (6, 0) lies beyond it, and
        // it is dropped. Equal points are excluded first because they give no direction.
        if ((turn.x != last.x || turn.y != last.y) && SegmentParam(last, turn, point) < 1.0f)
            path.push_back(turn);
    }
    m_lastPointAdded = AddPathPoint(point, path) ? 1 : 0;
}

// Does nothing while this class draws the cursor itself, neither setting nor lifting the
// confinement.
void CCursor::ClipToWindow(bool on)
{
    if (drawn || !m_hooks.confineSystemCursor)
        return;
    if (!on)
    {
        m_hooks.confineSystemCursor(nullptr);
        return;
    }
    // A rectangle of a single pixel leaves the system cursor no room to move.
    const Platform::TDesktopRect pixel{m_reportedX, m_reportedY - 1, 1, 1};
    m_hooks.confineSystemCursor(&pixel);
}

// Takes effect at the next Update, even with ignoreReported set; of several calls before that, the
// last one counts.
void CCursor::ForcePosition(int32_t x, int32_t y)
{
    m_forcedX = x;
    m_forcedY = y;
    m_forcedPending = 1;
}

// Restarts from the rise even if a flash is already running. The hold time counts from the end of
// the rise, not from here.
void CCursor::StartFlash(uint32_t holdMs)
{
    flashState = CURSOR_FLASH_RISING;
    flashHold = holdMs;
    flashStart = Clock();
}

// Returns false, with mergeColor untouched, when there is nothing to merge. Each change of phase
// resets flashStart, so elapsed time is measured per phase, and the unsigned difference stays
// right when the clock wraps around.
bool CCursor::AdvanceFlash(uint32_t& mergeColor)
{
    const uint32_t clock = Clock();
    const auto elapsed = static_cast<float>(clock - flashStart);
    switch (flashState)
    {
    case CURSOR_FLASH_RISING:
    {
        // After 10 ms t is 0.4 and the alpha 0.12. A slow frame can go far past 1, so t is capped
        // and the full alpha is shown at least once.
        float t = elapsed * kFlashRisePerMs;
        if (t >= 1.0f)
        {
            t = 1.0f;
            flashState = CURSOR_FLASH_HOLDING;
            flashStart = clock;
        }
        mergeColor = MergeColor(kFlashAlpha * t);
        return true;
    }
    case CURSOR_FLASH_HOLDING:
        if (clock - flashStart > flashHold)
        {
            flashState = CURSOR_FLASH_FALLING;
            flashStart = clock;
        }
        mergeColor = MergeColor(kFlashAlpha);
        return true;
    case CURSOR_FLASH_FALLING:
    {
        // The merge fades out over 100 ms, so the flash ends as softly as it began.
        const float t = elapsed * kFlashFallPerMs;
        // At 40 ms t is 0.4 and the alpha (1 - 0.4) * 0.3 = 0.18; from 100 ms on the flash is
        // over.
        if (t >= 1.0f)
        {
            flashState = CURSOR_FLASH_IDLE;
            return false;
        }
        mergeColor = MergeColor((1.0f - t) * kFlashAlpha);
        return true;
    }
    default:
        return false;
    }
}

void CCursor::Draw(CGraphicsMgr& graphics)
{
    if (!drawn)
        return;
    uint32_t merge = 0;
    // The merge begins only while a flash runs, and it is ended below only if it really began.
    const bool merging = AdvanceFlash(merge) && m_hooks.beginMerge && m_hooks.beginMerge(merge);
    const uint32_t clock = Clock();
    // Drawn first so that the current cursor lies on top; -1 means no underlay.
    if (underlay >= 0 && underlay < kCursorCount)
        DrawShape(graphics, underlay, clock);
    if (current >= 0 && current < kCursorCount)
        DrawShape(graphics, current, clock);
    if (merging && m_hooks.endMerge)
        m_hooks.endMerge();
    AdvanceFlash(merge);
}

// The id must already be in range, which Draw checks. A shape without pictures, or a picture
// without a block, draws nothing.
void CCursor::DrawShape(CGraphicsMgr& graphics, int32_t id, uint32_t clockMs)
{
    TTexEntry* entry = m_shapes[id].FrameAt(clockMs);
    if (!entry || !entry->block)
        return;
    TTexBlock& block = *entry->block;
    // A dynamic block may not have its texture yet, so it is uploaded the first time it is needed.
    if (!block.texture && block.dynamic)
        block.UploadImage(graphics.Device());
    // The hotspot is the picture's point that marks the position: at (100, 80) with a hotspot of
    // (5, 3) the quad starts at (95, 77).
    graphics.DrawScreenQuad(m_x - entry->hotspotX, m_y - entry->hotspotY, static_cast<int32_t>(entry->width),
                            static_cast<int32_t>(entry->height), block.texture, colour, entry->u0, entry->v0, entry->du,
                            entry->dv);
}

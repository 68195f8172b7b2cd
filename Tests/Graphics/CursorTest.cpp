/*
 * Exercises the mouse cursor from its data file to the pixels it puts on a device. TCursorRig
 * stands in for the cursor's surroundings: it supplies the screen size, full-screen flag and
 * device motion through hooks, records pointer confinements, and drives the global frame clock.
 * The plain tests feed a cursor reports or forced positions, call Update, and read back position,
 * path or flash state. The two fixtures first write block and cursor files into a data folder;
 * CursorLoad stops at loading, while CursorDraw renders through a graphics manager and reads the
 * frame back. File paths are relative, and the clock and application hooks are globals, so tests
 * put back what they change.
 */
#include "Graphics/Cursor.h"

#include "Base/Application.h"
#include "Base/FrameClock.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"
#include "GraphicsFixture.h"
#include "Platform/InputDevices.h"
#include "Platform/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace
{
using GraphicsTest::CursorSetText;
using GraphicsTest::Solid;
using GraphicsTest::WriteBytes;
using GraphicsTest::WriteText;

const char* const kPinkyBlock = ".BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS "
                                ".FORMAT A8R8G8B8 .TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } }";

// A CURSORS block of 4 x 4 pictures of one colour each, hotspot (1, 2).
std::string CursorBlock(const std::vector<std::pair<std::string, uint32_t>>& pictures)
{
    // Building the block text also writes the bitmaps it names, so this must run after the fixture
    // has set up the data folder and before the blocks are built. The files are 24-bit, so the
    // alpha byte of the colour is not stored.
    std::string list;
    for (const auto& [name, argb] : pictures)
    {
        WriteBytes("DATA/GRAPHICS/" + name + ".bmp", EncodeBmp24(Solid(4, 4, argb)));
        list += ".TEX { .FILE \"" + name + ".bmp\" .NAME \"" + name + "\" .HOTSPOT ( 1 2 ) } ";
    }
    return ".BLOCK { .NAME \"CURSORS\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
           ".GUTTER 1 .TEXLIST { " +
           list + "} }";
}

// The cursor file with entry `index` replaced by `entry`.
std::string WithEntry(int index, const std::string& entry)
{
    // The search runs index + 1 times, each from one past the previous match, so index 3 stops at
    // the fourth entry. The trailing space in the search text keeps .CURSOR_ID from counting as an
    // entry. Searching starts at offset 1, so the text must not open with an entry.
    std::string text = CursorSetText();
    size_t at = 0;
    for (int i = 0; i <= index; ++i)
        at = text.find(".CURSOR ", at + 1);
    // The entry ends at the first closing brace followed by a line break. Adding 1 takes in the
    // brace but leaves the line break, so the replacement keeps the file's line structure. An
    // index beyond the last entry is not handled.
    const size_t end = text.find("}\r\n", at) + 1;
    return text.replace(at, end - at, entry);
}

// A cursor whose hooks the test drives (back buffer, full screen, device motion), and the frame
// clock it reads, from zero.
struct TCursorRig
{
    // The clock is global, so it is zeroed on both sides of a rig's life; otherwise a time set by
    // one test would leak into the next. Assigning to the object in place keeps the clock
    // reference below valid.
    TCursorRig() { g_frameClock = TFrameClock{}; }
    ~TCursorRig() { g_frameClock = TFrameClock{}; }

    TPointI screen{1024, 768};
    bool fullScreen = false;
    int32_t dx = 0, dy = 0;
    // An alias of the global clock, not a copy: writing rig.clock changes the time the cursor
    // reads.
    int32_t& clock = g_frameClock.totalMilliseconds;
    // One entry per confinement call, in call order; an empty optional records a null rectangle,
    // which means the pointer was let go.
    std::vector<std::optional<Platform::TDesktopRect>> confinements;

    TCursorHooks Hooks()
    {
        // The lambdas capture this, so the rig must stay in place and outlive the cursor that uses
        // them; tests declare the rig first for that reason. They read the fields when called, so
        // changing a field later takes effect without new hooks. The merge hooks are left unset.
        TCursorHooks hooks;
        hooks.screenSize = [this] { return screen; };
        hooks.fullScreen = [this] { return fullScreen; };
        hooks.mouseMotion = [this](int32_t& x, int32_t& y)
        {
            x = dx;
            y = dy;
        };
        hooks.confineSystemCursor = [this](const Platform::TDesktopRect* rect)
        { confinements.push_back(rect ? std::optional(*rect) : std::nullopt); };
        return hooks;
    }
};

// Cursors loaded through a block manager on a device that is never opened.
class CursorLoad : public GraphicsTest::CDataFolderTest
{
protected:
    void SetUp() override
    {
        CDataFolderTest::SetUp();
        WriteText("DATA/GRAPHICS/TexBlocks.dtb",
                  std::string("[ ") + kPinkyBlock + " " +
                      CursorBlock({{"SELECT", 0xFFFFFFFFu}, {"MOVE", 0xFF00FF00u}, {"ATTACK", 0xFFFF0000u}}) + " ]");
        // With textures switched off, the blocks can be built although the device is never opened.
        TTexBlockOptions options;
        options.makeTextures = false;
        m_blocks = std::make_unique<CTexBlockMgr>(m_device, options);
        ASSERT_EQ(m_blocks->LoadDTB() | m_blocks->BuildOrLoadBlocks(), 0) << m_blocks->LastError();
    }

    // The block manager is given this device, so the device is declared first and destroyed last.
    CDevice3D m_device{TDevice3DSettings{}};
    std::unique_ptr<CTexBlockMgr> m_blocks;
};

// Checks both halves of use counting. CURSORS holds pictures for three of the shapes, so its count
// is 3 after loading; shapes without a picture there count on the default block instead. Release
// must bring both counts back to 0.
TEST_F(CursorLoad, TwentyThreeEntriesLoadEveryShapeAndReleaseGivesTheUsesBack)
{
    WriteText("DATA/INTERFACE/Cursors.DTB", CursorSetText());
    TCursorRig rig;
    CCursor cursor(rig.Hooks());
    ASSERT_EQ(cursor.Load(*m_blocks), 0) << cursor.LastError();
    const TTexBlock* block = m_blocks->FindBlock(MakeNameKey("CURSORS"));
    for (int32_t id = 0; id < kCursorCount; ++id)
    {
        ASSERT_EQ(cursor.Shape(id).frames.size(), 1u) << CursorName(id);
        EXPECT_EQ(cursor.Shape(id).timeFrame, 100);
    }
    EXPECT_EQ(cursor.Shape(CURSOR_MOVE).frames[0]->block, block);
    EXPECT_EQ(cursor.Shape(CURSOR_MOVE).frames[0]->hotspotY, 2);
    // A picture the block lacks is the placeholder.
    EXPECT_EQ(cursor.Shape(CURSOR_MINE).frames[0]->block, m_blocks->DefaultBlock());
    EXPECT_EQ(block->useCount, 3);
    // It starts as the arrow in the middle of the screen, drawn, in opaque white.
    EXPECT_EQ(cursor.current, CURSOR_SELECT);
    EXPECT_EQ(cursor.underlay, -1);
    EXPECT_EQ(cursor.X(), 512);
    EXPECT_EQ(cursor.Y(), 384);
    EXPECT_EQ(cursor.colour, 0xFFFFFFFFu);
    cursor.Release();
    EXPECT_EQ(block->useCount, 0);
    EXPECT_EQ(m_blocks->DefaultBlock()->useCount, 0);
}

// Runs one malformed file after another through Load. A failure returns 1, and the error text must
// name the file as well as the particular fault, so matching on a fragment is enough.
TEST_F(CursorLoad, AFaultyCursorFileFailsNamingWhatIsWrong)
{
    struct TCase
    {
        const char* name;
        std::string text;
        const char* message;
    };
    // Most rows spoil a single entry of an otherwise complete set, so the count check passes and
    // the intended check is reached. The duplicate row writes "move" in lower case to show that
    // ids are compared without regard to case.
    const TCase cases[] = {
        {"22 entries", CursorSetText(22), "22 cursors instead of 23"},
        {"24 entries", CursorSetText(24), "24 cursors instead of 23"},
        {"a list at the top", "( \"SELECT\" )", "block"},
        {"an entry that is a value", WithEntry(4, ".CURSOR \"MINE\""), "must be a block"},
        {"unknown id", WithEntry(3, ".CURSOR { .CURSOR_ID \"NUKE\" .BITMAPS ( \"A\" ) .TIME_FRAME 5 }"), "\"NUKE\""},
        {"no id", WithEntry(3, ".CURSOR { .BITMAPS ( \"A\" ) .TIME_FRAME 5 }"), "without CURSOR_ID"},
        {"an id twice", WithEntry(3, ".CURSOR { .CURSOR_ID \"move\" .BITMAPS ( \"A\" ) .TIME_FRAME 5 }"),
         "\"move\" is defined twice"},
        {"empty BITMAPS", WithEntry(3, ".CURSOR { .CURSOR_ID \"ATTACK\" .BITMAPS ( ) .TIME_FRAME 5 }"),
         "ATTACK: BITMAPS"},
        {"BITMAPS not a list", WithEntry(3, ".CURSOR { .CURSOR_ID \"ATTACK\" .BITMAPS \"A\" .TIME_FRAME 5 }"),
         "ATTACK: BITMAPS"},
        {"no TIME_FRAME", WithEntry(3, ".CURSOR { .CURSOR_ID \"ATTACK\" .BITMAPS ( \"A\" ) }"), "TIME_FRAME"},
        {"TIME_FRAME 0", WithEntry(3, ".CURSOR { .CURSOR_ID \"ATTACK\" .BITMAPS ( \"A\" ) .TIME_FRAME 0 }"),
         "TIME_FRAME must be"},
        {"TIME_FRAME below 0", WithEntry(3, ".CURSOR { .CURSOR_ID \"ATTACK\" .BITMAPS ( \"A\" ) .TIME_FRAME -40 }"),
         "TIME_FRAME must be"},
    };
    for (const TCase& c : cases)
    {
        WriteText("DATA/INTERFACE/Cursors.DTB", c.text);
        // A new cursor per row keeps an earlier error text from satisfying a later check.
        CCursor cursor;
        EXPECT_EQ(cursor.Load(*m_blocks), 1) << c.name;
        EXPECT_NE(cursor.LastError().find("DATA/INTERFACE/Cursors.DTB"), std::string::npos) << c.name;
        EXPECT_NE(cursor.LastError().find(c.message), std::string::npos) << c.name << ": " << cursor.LastError();
    }
    // With the file gone, Load must fail at reading, before any parsing.
    std::filesystem::remove("DATA/INTERFACE/Cursors.DTB");
    CCursor cursor;
    EXPECT_EQ(cursor.Load(*m_blocks), 1);
    EXPECT_NE(cursor.LastError().find("cannot be read"), std::string::npos);
}

// The frame is the clock divided by timeFrame, modulo the frame count: 1150 / 100 = 11, and 11 % 3
// = 2. The largest clock value gives 42949672 % 3 = 1, which holds only if the division is
// unsigned.
TEST(CursorShape, TheFrameShownFollowsTheClock)
{
    TTexEntry frames[3];
    TCursorShape shape;
    shape.frames = {&frames[0], &frames[1], &frames[2]};
    shape.timeFrame = 100;
    struct TCase
    {
        uint32_t clock;
        int frame;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {199, 1}, {200, 2}, {300, 0}, {1150, 2}, {4294967295u, 1}};
    for (const TCase& c : cases)
        EXPECT_EQ(shape.FrameAt(c.clock), &frames[c.frame]) << c.clock;
    // A shape without frames has nothing to index and must give null.
    EXPECT_EQ(TCursorShape{}.FrameAt(500), nullptr);
}

// Windowed mode takes window messages and ignores device motion; full screen does the reverse.
// Either way the result is clamped to 0 through size - 1, so 2000 becomes 1023 on a 1024-wide
// screen.
TEST(CursorPosition, TheMouseMovesTheCursorWithinTheBackBuffer)
{
    struct TCase
    {
        const char* name;
        bool fullScreen;
        int32_t windowX, windowY; // a window message, or -1
        int32_t dx, dy;           // device motion of the frame
        int32_t x, y;             // where the cursor is drawn, from (100, 100)
    } cases[] = {
        {"window message", false, 300, 40, 0, 0, 300, 40},
        {"past the right and bottom edges", false, 2000, 900, 0, 0, 1023, 767},
        {"past the left and top edges", false, -5, -70, 0, 0, 0, 0},
        {"device motion in a window", false, -1, -1, 5, -3, 100, 100},
        {"full screen, no motion", true, -1, -1, 0, 0, 100, 100},
        {"full screen motion", true, -1, -1, 5, -3, 105, 97},
        {"full screen ignores window messages", true, 300, 40, 0, 0, 100, 100},
        {"full screen past the edge", true, -1, -1, 5000, 0, 1023, 100},
    };
    for (const TCase& c : cases)
    {
        TCursorRig rig;
        CCursor cursor(rig.Hooks());
        // Settles the cursor at (100, 100) while the clock is still 0, so a move time of 777 can
        // only come from the second Update.
        cursor.ForcePosition(100, 100);
        cursor.Update();
        rig.fullScreen = c.fullScreen;
        rig.dx = c.dx;
        rig.dy = c.dy;
        rig.clock = 777;
        // Only -1 in windowX means no message, so the row with -5 does send one and tests clamping
        // at the left and top.
        if (c.windowX != -1)
            cursor.OnWindowMouseMove(c.windowX, c.windowY);
        cursor.Update();
        EXPECT_EQ(cursor.X(), c.x) << c.name;
        EXPECT_EQ(cursor.Y(), c.y) << c.name;
        const bool moved = c.x != 100 || c.y != 100;
        EXPECT_EQ(cursor.LastMoveTime(), moved ? 777u : 0u) << c.name;
    }
}

// Forced and reported positions both wait for Update. When both are pending the forced one is
// used, here (30, 40) over (10, 20).
TEST(CursorPosition, AForcedPositionWinsAndReportsCanBeIgnored)
{
    TCursorRig rig;
    CCursor cursor(rig.Hooks());
    cursor.OnMouseMove(10, 20);
    cursor.ForcePosition(30, 40);
    cursor.Update();
    EXPECT_EQ(cursor.X(), 30);
    EXPECT_EQ(cursor.Y(), 40);
    // A report is taken once.
    cursor.OnMouseMove(50, 60);
    cursor.Update();
    cursor.ForcePosition(1, 2);
    cursor.Update();
    EXPECT_EQ(cursor.X(), 1);
    // While this is set, reports are dropped but forced positions still work, as the (900, 700)
    // step below relies on.
    cursor.ignoreReported = 1;
    cursor.OnMouseMove(70, 80);
    cursor.Update();
    EXPECT_EQ(cursor.X(), 1);
    EXPECT_EQ(cursor.Y(), 2);
    // A smaller back buffer after a presentation change pulls the cursor in.
    cursor.ForcePosition(900, 700);
    rig.screen = {640, 480};
    cursor.Update();
    EXPECT_EQ(cursor.X(), 639);
    EXPECT_EQ(cursor.Y(), 479);
}

// Path points are recorded straight from OnMouseMove, with no Update needed. In the first row (10,
// 0) and (20, 0) are too close to the start, (30, 0) is kept, and later points on the same line
// add nothing. In the second, moving back to (5, 0) makes the skipped (20, 0) a recorded point. In
// the third, (60, 4) lies just 4 off the line through the last two points and is dropped.
TEST(CursorPath, PointsAreKeptApartAndTurningPointsAreNotLost)
{
    struct TCase
    {
        const char* name;
        std::vector<TVec2> moves;
        std::vector<TVec2> path;
    } cases[] = {
        {"points on the line already drawn add nothing",
         {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {60, 0}},
         {{0, 0}, {30, 0}}},
        {"turning back keeps the skipped turning point", {{0, 0}, {10, 0}, {20, 0}, {5, 0}}, {{0, 0}, {20, 0}}},
        {"a point near the line through the last two is skipped",
         {{0, 0}, {30, 0}, {60, 4}, {60, 30}},
         {{0, 0}, {30, 0}, {60, 30}}},
    };
    for (const TCase& c : cases)
    {
        CCursor cursor;
        cursor.pathRecording = 1;
        for (const TVec2& p : c.moves)
            cursor.OnMouseMove(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
        ASSERT_EQ(cursor.path.size(), c.path.size()) << c.name;
        for (size_t i = 0; i < c.path.size(); ++i)
        {
            EXPECT_EQ(cursor.path[i].x, c.path[i].x) << c.name << " point " << i;
            EXPECT_EQ(cursor.path[i].y, c.path[i].y) << c.name << " point " << i;
        }
    }
    // Recording is off by default, so a move leaves the path empty.
    CCursor idle;
    idle.OnMouseMove(100, 100);
    EXPECT_TRUE(idle.path.empty());
}

// The steps share one cursor and must run in time order, since each starts from the state the last
// one left. Full strength is 0.3 of 255, cut to 76, reached after 25 ms; at 10 ms it is 76.5 * 10
// / 25, cut to 30. The fade is counted from the step that leaves the hold, 1226, so 50 ms later
// alpha is 38 and after 100 ms the flash is idle.
TEST(CursorFlash, RisesHoldsAndFadesBackToIdle)
{
    TCursorRig rig;
    CCursor cursor(rig.Hooks());
    uint32_t merge = 0;
    EXPECT_FALSE(cursor.AdvanceFlash(merge));
    rig.clock = 1000;
    cursor.StartFlash(200);
    struct TStep
    {
        uint32_t clock;
        int32_t state; // after the step
        bool merging;
        uint32_t alpha;
    } steps[] = {
        {1000, CURSOR_FLASH_RISING, true, 0},   {1010, CURSOR_FLASH_RISING, true, 30},
        {1025, CURSOR_FLASH_HOLDING, true, 76}, {1200, CURSOR_FLASH_HOLDING, true, 76},
        {1226, CURSOR_FLASH_FALLING, true, 76}, {1276, CURSOR_FLASH_FALLING, true, 38},
        {1326, CURSOR_FLASH_IDLE, false, 0},    {2000, CURSOR_FLASH_IDLE, false, 0},
    };
    for (const TStep& s : steps)
    {
        rig.clock = s.clock;
        // Cleared before each step so that a colour left from the previous one cannot pass the
        // check.
        merge = 0;
        EXPECT_EQ(cursor.AdvanceFlash(merge), s.merging) << s.clock;
        EXPECT_EQ(cursor.flashState, s.state) << s.clock;
        if (s.merging)
        {
            EXPECT_EQ(merge >> 24, s.alpha) << s.clock;
            EXPECT_EQ(merge & 0xFFFFFF, 0xFFFFFFu) << s.clock; // white is merged
        }
    }
}

// No Update is called, so the one-pixel rectangle comes from the reported (40, 30), one row higher
// at y 29. While the program draws the cursor, ClipToWindow leaves the system pointer alone; once
// it does not, true confines and false releases.
TEST(CursorWindow, ThePointerIsPinnedOnlyWhileTheProgramDrawsNoCursor)
{
    TCursorRig rig;
    CCursor cursor(rig.Hooks());
    cursor.OnMouseMove(40, 30);
    cursor.ClipToWindow(true);
    EXPECT_TRUE(rig.confinements.empty());
    cursor.drawn = 0;
    cursor.ClipToWindow(true);
    cursor.ClipToWindow(false);
    ASSERT_EQ(rig.confinements.size(), 2u);
    ASSERT_TRUE(rig.confinements[0].has_value());
    EXPECT_EQ(rig.confinements[0]->x, 40);
    EXPECT_EQ(rig.confinements[0]->y, 29);
    EXPECT_EQ(rig.confinements[0]->width, 1);
    EXPECT_EQ(rig.confinements[0]->height, 1);
    EXPECT_FALSE(rig.confinements[1].has_value());
}

// The whole road of a mouse move in a window: an SDL motion event through the window's
// message pump and the window procedure to the cursor.
TEST(CursorWindow, ASyntheticMouseMotionMovesTheCursor)
{
    // Must come before the window is opened, so that the test needs no display.
    Platform::SetHeadless(true);
    std::string error;
    ASSERT_TRUE(Platform::OpenMainWindow("cursor test", 0, 0, 320, 240, &error)) << error;
    // Static so that the hook's lambda can reach the cursor without capturing anything.
    static CCursor* s_cursor = nullptr;
    TCursorRig rig;
    rig.screen = {320, 240};
    CCursor cursor(rig.Hooks());
    s_cursor = &cursor;
    g_appHooks.mouseMoved = [](int32_t x, int32_t y) { s_cursor->OnWindowMouseMove(x, y); };
    auto moveBy = [&cursor](int32_t dx, int32_t dy)
    {
        EXPECT_TRUE(Platform::PushSyntheticMouseMove(dx, dy));
        Platform::TWindowMsg msg;
        // Drains the whole queue, since opening the window may have left messages ahead of the
        // motion; Update then applies the last report.
        while (Platform::PeekWindowMessage(msg))
            MainWndProc(msg);
        cursor.Update();
        return TPointI{cursor.X(), cursor.Y()};
    };
    // Starts in the bottom-right corner, so the check on the first move can tell that the cursor
    // left it.
    cursor.ForcePosition(319, 239);
    cursor.Update();
    // Each synthetic event moves the pointer from where SDL last had it.
    const TPointI first = moveBy(40, 30);
    const TPointI second = moveBy(45, 27);
    // The hook would otherwise keep pointing at a cursor that dies with this test.
    g_appHooks.mouseMoved = nullptr;
    s_cursor = nullptr;
    EXPECT_FALSE(first.x == 319 && first.y == 239);
    // The expected step is the difference between the two arguments, 45 - 40 = 5 and 27 - 30 = -3,
    // not the second argument itself. Comparing results this way avoids depending on where the
    // pointer began.
    EXPECT_EQ(second.x - first.x, 5);
    EXPECT_EQ(second.y - first.y, -3);
}

// Drawing on a 64 x 48 device: the picture's hotspot pixel lands on the cursor's position.
class CursorDraw : public GraphicsTest::CDeviceTest
{
protected:
    void SetUp() override
    {
        CDeviceTest::SetUp();
        WriteText("DATA/GRAPHICS/TexBlocks.dtb",
                  std::string("[ ") + kPinkyBlock + " " +
                      CursorBlock({{"SELECT", 0xFFFFFFFFu}, {"RED", 0xFFFF0000u}, {"BLUE", 0xFF0000FFu}}) + " ]");
        // ATTACK gets two frames of 100 ms, red then blue, so the pixel colour tells which frame
        // was drawn.
        WriteText("DATA/INTERFACE/Cursors.DTB",
                  WithEntry(CURSOR_ATTACK, ".CURSOR { .CURSOR_ID \"ATTACK\" .BITMAPS ( \"RED\" \"BLUE\" ) "
                                           ".TIME_FRAME 100 }"));
        GraphicsTest::WriteFixtureFonts();
        GraphicsTest::WriteGameShaders();
        m_mgr = std::make_unique<CGraphicsMgr>(*m_device);
        ASSERT_EQ(m_mgr->Init(TTexBlockOptions{}), 0) << m_mgr->Cursor()->LastError();
        m_cursor = m_mgr->Cursor();
        // Init has already loaded the cursor with the manager's hooks. They are saved before the
        // rig's replace them, because the rig has no merge hooks and the flash test needs the real
        // ones.
        m_managerHooks = m_cursor->Hooks();
        m_cursor->Hooks() = m_rig.Hooks();
        m_rig.screen = {kWidth, kHeight};
        // Without filtering, picture pixels reach the frame unblended and can be compared exactly.
        m_device->SetSamplerFiltering(0, false);
    }
    void TearDown() override
    {
        // The manager works on the fixture's device, so it must go before the base class tears
        // that down.
        m_mgr.reset();
        CDeviceTest::TearDown();
    }

    std::vector<uint32_t> DrawAt(int32_t x, int32_t y)
    {
        // The position takes effect in Update, so both calls come before the frame is drawn. The
        // result is the finished frame's pixels.
        m_cursor->ForcePosition(x, y);
        m_cursor->Update();
        m_device->BeginFrame();
        m_cursor->Draw(*m_mgr);
        m_device->EndFrame();
        return Shown();
    }

    TCursorRig m_rig;
    std::unique_ptr<CGraphicsMgr> m_mgr;
    CCursor* m_cursor = nullptr;
    TCursorHooks m_managerHooks; // the hooks the graphics manager gave its cursor
};

TEST_F(CursorDraw, TheCurrentFrameIsDrawnWithItsHotspotOnThePosition)
{
    // The colour expected wherever the cursor has drawn nothing.
    const uint32_t clear = 0xFF080B0Au;
    m_cursor->current = CURSOR_ATTACK;
    m_rig.clock = 150; // the second frame
    auto frame = DrawAt(20, 10);
    EXPECT_EQ(At(frame, 19, 8), 0xFF0000FFu); // the picture's top-left, hotspot (1, 2) above-left of (20, 10)
    // The 4 x 4 picture starts at (20 - 1, 10 - 2) = (19, 8), so this is its last pixel; the three
    // checks that follow lie just outside its left, right and bottom edges.
    EXPECT_EQ(At(frame, 22, 11), 0xFF0000FFu);
    EXPECT_EQ(At(frame, 18, 10), clear);
    EXPECT_EQ(At(frame, 23, 10), clear);
    EXPECT_EQ(At(frame, 20, 12), clear);
    m_rig.clock = 250;
    EXPECT_EQ(At(DrawAt(20, 10), 20, 10), 0xFFFF0000u);

    // The underlay is drawn first, the current shape over it; a colour tints both.
    m_cursor->current = CURSOR_SELECT;
    m_cursor->underlay = CURSOR_ATTACK;
    m_cursor->colour = 0xFF00FFFFu;
    m_rig.clock = 0;
    frame = DrawAt(40, 30);
    // The red underlay tinted with this colour would come out black, so seeing the tint itself
    // shows that the white SELECT picture lies on top.
    EXPECT_EQ(At(frame, 40, 30), 0xFF00FFFFu);
    // At the bottom-right corner of the back buffer only the part inside shows.
    m_cursor->underlay = -1;
    frame = DrawAt(1000, 1000);
    // The position is clamped to (63, 47), which puts the picture's top-left at (62, 45), the
    // pixel checked next.
    EXPECT_EQ(m_cursor->X(), kWidth - 1);
    EXPECT_EQ(At(frame, kWidth - 2, kHeight - 3), 0xFF00FFFFu);
    // A cursor the program does not draw shows nothing.
    m_cursor->drawn = 0;
    frame = DrawAt(40, 30);
    EXPECT_EQ(At(frame, 40, 30), clear);
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}

TEST_F(CursorDraw, AFlashMergesWhiteOverThePictureThroughTheMergeShader)
{
    // The graphics manager's own merge hooks: its shader table's colour-merging shader.
    m_cursor->Hooks().beginMerge = m_managerHooks.beginMerge;
    m_cursor->Hooks().endMerge = m_managerHooks.endMerge;
    m_cursor->current = CURSOR_ATTACK;
    m_rig.clock = 250; // the red frame
    m_cursor->StartFlash(1000);
    m_rig.clock = 275; // risen: white merged at alpha 0.3
    const uint32_t flashed = At(DrawAt(20, 10), 20, 10);
    EXPECT_EQ(m_cursor->flashState, CURSOR_FLASH_HOLDING);
    // White at 0.3 over pure red leaves red at 255 and lifts green and blue to about 0.3 * 255 =
    // 77; the tolerances allow for rounding in the shader and blending.
    EXPECT_NEAR(static_cast<int>(flashed >> 16 & 255), 255, 2);
    EXPECT_NEAR(static_cast<int>(flashed >> 8 & 255), 77, 3);
    EXPECT_NEAR(static_cast<int>(flashed & 255), 77, 3);
    // The merge shader must not stay selected, or later drawing would go through it.
    EXPECT_EQ(m_mgr->Shaders()->current, nullptr);
    // Without a flash the picture is drawn as it is again.
    m_cursor->flashState = CURSOR_FLASH_IDLE;
    EXPECT_EQ(At(DrawAt(20, 10), 20, 10), 0xFFFF0000u);
    // Shader globals outlive the test, so values set for the merge are reset here.
    g_shaderGlobals = TShaderGlobals{};
    EXPECT_TRUE(GraphicsTest::Failures().empty());
}
} // namespace

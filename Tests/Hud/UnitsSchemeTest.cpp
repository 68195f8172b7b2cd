// The units scheme: which units it takes and how they nest, its layout and hit tests, the knob,
// the hover area, and the player's clicks through the real input manager on a stage with a
// selection, a graphic world on the recording device and 2D draw blocks without pictures.
#include "Game/Hud/UnitsScheme.h"
#include "../Graphics/DrawBlockRecorder.h"
#include "../World/RecordingWorldDevice.h"
#include "DevTools/DebugDrawMgr.h"
#include "EntFixture.h"
#include "Game/Ent/Brain/BR_Group.h"
#include "Game/Hud/UnitsSchemeTree.h"
#include "Game/Itf/MultiSelection.h"
#include "Game/Order.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/GRWorld.h"
#include "Input/InputManager.h"
#include "Input/KeyNames.h"
#include "Interface/ItfInputMgr.h"
#include "MapCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace
{
// The minimap's rectangle the scheme is placed beside (an 800 x 600 screen without a device).
constexpr TClickRect kMinimap{560, 340, 232, 252};

// Swaps three globals (input manager, draw block manager, selection) for objects of its own and
// keeps the old pointers so TearDown can put them back. A test first places its units, then calls
// Shown(), which builds the scheme from the world as it stands, and then drives it with Frame,
// Click, DoubleClick or Drag. Those go through DispatchInput, so a click has to find its way to
// the scheme and on to the selection just as a player's would.
class UnitsSchemeStage : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        WriteScript("MULTISELECTION", "GROUP", "");
        WriteScript("GROUP", "GROUP", "");
        m_previousInput = g_pItfInputMgr;
        g_pItfInputMgr = &input;
        m_previousBlocks = g_pDrawBlockMgr;
        g_pDrawBlockMgr = &drawBlocks;
        selection = std::make_unique<CMultiSelection>(SIDE_ALLIES);
        selection->CreateGroupEntities(*m_world);
        m_previousSelection = g_pMultiSelection;
        g_pMultiSelection = selection.get();
        // Ties the input manager to the selection by node id, so CreateGroupEntities and this line
        // both need the selection to exist already.
        input.SetSelectionNode(selection->Id());
        TestSupport::InitMapCamera(camera, m_setup);
        graphics = std::make_unique<CGRWorld>(device, camera, m_setup);
        // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so
        // TearDown must cope with a half-built stage.
        ASSERT_EQ(graphics->Init(), 0);
    }
    void TearDown() override
    {
        // The scheme goes first because its destructor still removes its clip group from the draw
        // block manager and its id from the world's watchers. Both must be alive at that point.
        scheme.reset();
        // The global is put back before the selection it points to is destroyed, so it never
        // dangles.
        g_pMultiSelection = m_previousSelection;
        selection.reset();
        graphics.reset();
        g_pDrawBlockMgr = m_previousBlocks;
        g_pItfInputMgr = m_previousInput;
        EntFixture::TearDown();
    }

    // A unit of a kind and side at (x, y).
    CEnt* Unit(const char* script, int32_t side = SIDE_ALLIES, float x = 1000.0f, float y = 2000.0f)
    {
        CEnt* unit = Place(script, x, y, side);
        if (unit)
            unit->gameEntity->SetFaction(side);
        return unit;
    }
    // A division of the Allies holding `regiments` regiments of `battalions` battalions each.
    CEnt* Division(int32_t regiments, int32_t battalions, float x = 1000.0f)
    {
        // Links the units only through childIds; the group brains know nothing of them, so a test
        // that sends group commands must call AdoptChildren itself. Battalions stand 100 apart
        // from x: with x = 1000 and two battalions they are at 1000 and 1100, centred at 1050,
        // while the regiment and the division both stand at 1000.
        CEnt* division = Unit("K_DIVISION", SIDE_ALLIES, x);
        for (int32_t r = 0; r < regiments; ++r)
        {
            CEnt* regiment = Unit("K_REGIMENT", SIDE_ALLIES, x);
            division->childIds.push_back(regiment->Id());
            for (int32_t b = 0; b < battalions; ++b)
                regiment->childIds.push_back(Unit("K_BATTALION", SIDE_ALLIES, x + 100.0f * b)->Id());
        }
        return division;
    }
    // The camera straight above the origin at the height that gives the zoom value.
    void SetZoom(float zoom)
    {
        // Inverts zoom = 0.1 + 0.00003 * height: a zoom of 1 needs a height of 30000, a zoom of 3
        // one of about 96667.
        camera.SetFromVectors({0.0f, 0.0f, (zoom - 0.1f) / 0.00003f}, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f},
                              {0.0f, 1.0f, 0.0f});
    }
    // The scheme made beside kMinimap and shown.
    CUnitsScheme& Shown()
    {
        m_registry.SetNextInSecondRange();
        scheme = std::make_unique<CUnitsScheme>();
        // EXPECT and not ASSERT, because GoogleTest's fatal macros return without a value and this
        // function has to return a reference.
        EXPECT_EQ(scheme->Init(kMinimap, 10), 0);
        scheme->SetShown(true);
        return *scheme;
    }
    // The item of an entity, null when the scheme has none.
    TSchemeItem* ItemOf(const CEnt& unit) const
    {
        TSchemeItem* found = nullptr;
        // The walk has no early exit, so the last match would win; ids are expected once each in
        // the tree. The pointer belongs to the scheme's current items, so tests look an item up
        // again after anything that rebuilds them.
        ForEachSchemeItem(scheme->Items(),
                          [&](TSchemeItem& item)
                          {
                              if (item.entityId == unit.Id())
                                  found = &item;
                          });
        return found;
    }
    // A point on the item's own line, on the screen.
    TPointI On(const TSchemeItem& item) const
    {
        // Three pixels in from the top left corner. Children are laid out below their superior's
        // own line, so this point hits the superior itself even when children fill the rest of its
        // rectangle.
        const TClickRect r = scheme->ScreenRectOf(item);
        return {r.x + 3, r.y + 3};
    }

    // One frame of input with the cursor at `at`.
    void Frame(const TPointI& at, std::vector<TRawInputEvent> events = {}, bool dragging = false, bool down = false)
    {
        TItfInputFrame frame;
        frame.cursor = at;
        frame.dragging = dragging;
        frame.dragButton = KEY_BUTTON_1;
        frame.buttonWentDown = down;
        // The frame only borrows the events: the pointer leads into the by-value parameter, which
        // lives until DispatchInput has returned. An empty list is passed as null with a count of
        // 0.
        frame.events = events.empty() ? nullptr : events.data();
        frame.eventCount = static_cast<int32_t>(events.size());
        input.DispatchInput(frame);
    }
    // A click is a single stroke event and a double click a single double-click event, with no
    // press or release around them. A handler that waited for a stroke before the double click
    // would therefore see nothing here.
    void Click(const TPointI& at) { Frame(at, {TRawInputEvent{RAWINPUT_STROKE, KEY_BUTTON_1, 0}}); }
    void DoubleClick(const TPointI& at) { Frame(at, {TRawInputEvent{RAWINPUT_DOUBLE_CLICK, KEY_BUTTON_1, 0}}); }
    // A left drag from one point to another, released there.
    void Drag(const TPointI& from, const TPointI& to)
    {
        // Four frames: the press at the start point, a dragging frame still at the start, a
        // dragging frame at the end point, and a frame without dragging as the release. The second
        // frame lets the drag begin before the cursor moves, so the whole distance from start to
        // end counts.
        Frame(from, {}, false, true);
        Frame(from, {}, true);
        Frame(to, {}, true);
        Frame(to);
    }

    // Declared before drawBlocks, which is constructed with it, and so destroyed after it. The
    // world device and the camera stand before graphics for the same reason.
    GraphicsTest::CRecordingDevice blockDevice;
    // The font lookup returns null for every font, so nothing in these tests may depend on real
    // glyphs.
    CDrawBlockMgr drawBlocks{blockDevice, [](int32_t) -> const CFont* { return nullptr; }, nullptr};
    CItfInputMgr input;
    std::unique_ptr<CMultiSelection> selection;
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    std::unique_ptr<CGRWorld> graphics;
    std::unique_ptr<CUnitsScheme> scheme;

private:
    CItfInputMgr* m_previousInput = nullptr;
    CDrawBlockMgr* m_previousBlocks = nullptr;
    CMultiSelection* m_previousSelection = nullptr;
};

// Every entity id of the items, in walking order.
std::vector<int32_t> IdsOf(const TSchemeItems& items)
{
    std::vector<int32_t> ids;
    // The walk goes through the whole tree, not just the top level, so the size of the result
    // counts superiors and their units together.
    ForEachSchemeItem(items, [&](const TSchemeItem& item) { ids.push_back(item.entityId); });
    return ids;
}

std::vector<int32_t> ChildIds(const TSchemeItem& item)
{
    // Direct children only, in the order the scheme holds them; the tests compare that order, not
    // just the set.
    std::vector<int32_t> ids;
    for (const auto& child : item.children)
        ids.push_back(child->entityId);
    return ids;
}

// A hand-made item at a rectangle, of a depth.
std::unique_ptr<TSchemeItem> Box(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, int32_t depth)
{
    // The layout tests pass zeros for the rectangle and let LayoutSchemeItems fill it in, while
    // the hit tests give final rectangles and run no layout.
    auto item = std::make_unique<TSchemeItem>();
    item->entityId = id;
    item->x = x;
    item->y = y;
    item->w = w;
    item->h = h;
    item->depth = depth;
    return item;
}
} // namespace

// Calls the builder directly, without a scheme object or a layout. The division, its regiment and
// five battalions are placed in that order, so the fifth battalion, over the limit of four, falls
// to the top level between the division and the second regiment.
TEST_F(UnitsSchemeStage, BuildTakesOwnUnitsInPlayOnceEachUnderTheirSuperiorFourAtMost)
{
    CEnt* division = Division(1, 5);
    CEnt* regiment = ById(division->childIds[0]);
    // A copy and not a reference, because the regiment's own list grows below when the dead
    // battalion is added.
    const std::vector<int32_t> battalions = regiment->childIds;
    // A second regiment names the first battalion too: it still shows once, under its first superior.
    CEnt* other = Unit("K_REGIMENT");
    other->childIds.push_back(battalions[0]);
    CEnt* dead = Unit("K_BATTALION");
    dead->gameEntity->destroyed = 1;
    // The dead unit is sixth in the list, past the limit of four. Alive it would move to the top
    // level like the fifth, so only its destroyed flag can keep it out of the items altogether.
    regiment->childIds.push_back(dead->Id());
    CEnt* enemy = Unit("K_BATTALION", SIDE_AXIS);
    CEnt* bunker = Unit("K_BUNKER");
    CEnt* group = selection->UnitGroup(SIDE_ALLIES, 2);
    group->childIds.push_back(battalions[1]);
    // The side's group entity has a unit as well, and yet it must get no item, unlike unit group
    // 2.
    selection->GroupEntity(SIDE_ALLIES)->childIds.push_back(battalions[2]);

    const TSchemeItems items = BuildSchemeItems(m_world->entities, SIDE_ALLIES, selection.get());

    std::vector<int32_t> top;
    for (const auto& item : items)
        top.push_back(item->entityId);
    EXPECT_EQ(top, (std::vector<int32_t>{group->Id(), division->Id(), battalions[4], other->Id()}))
        << "the unit group with a unit, the division, the fifth battalion and the other regiment, in world order";
    const TSchemeItem& divisionItem = *items[1];
    EXPECT_EQ(ChildIds(divisionItem), std::vector<int32_t>{regiment->Id()});
    EXPECT_EQ(ChildIds(*divisionItem.children[0]),
              (std::vector<int32_t>{battalions[0], battalions[1], battalions[2], battalions[3]}));
    EXPECT_TRUE(items[0]->children.empty()) << "a group's units stay under their regiment";
    EXPECT_TRUE(items[3]->children.empty()) << "a battalion already under a regiment is not taken twice";
    std::vector<int32_t> all = IdsOf(items);
    // Sorted because adjacent_find only sees equal ids that stand next to each other.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "every unit once";
    // Each of these is left out for its own reason: destroyed, on the other side, a bunker, the
    // side's group entity, and a unit group that holds no units.
    for (const CEnt* absent :
         {dead, enemy, bunker, selection->GroupEntity(SIDE_ALLIES), selection->UnitGroup(SIDE_ALLIES, 0)})
        EXPECT_EQ(std::count(all.begin(), all.end(), absent->Id()), 0) << absent->name;
}

// Works out sizes from the children up. An item's own line would be 28 + 4 + 40 = 72 wide, but its
// children need 104 with their indent of 12, so the children set the width; its height is its own
// line plus one line for each child.
TEST(UnitsSchemeLayout, ChildrenLieInsideTheirSuperiorAndRowsBreakAndPage)
{
    TSchemeMetrics metrics;
    TSchemeItems items;
    for (int32_t i = 0; i < 7; ++i)
    {
        items.push_back(Box(i, 0, 0, 0, 0, 0));
        items.back()->iconSize = {28, 20};
        items.back()->textWidth = 40;
        for (int32_t c = 0; c < 2; ++c)
        {
            items.back()->children.push_back(Box(100 + i * 10 + c, 0, 0, 0, 0, 0));
            items.back()->children.back()->iconSize = {28, 20};
            items.back()->children.back()->textWidth = 60;
        }
    }
    // Each item is 12 + 28 + 4 + 60 = 104 wide and 3 x 20 = 60 high: two to a 220-wide row, two
    // rows to a 130-high page.
    const int32_t content = LayoutSchemeItems(items, metrics, 220, 130);
    // The second item starts at 104 + 8 = 112 and ends at 216, within 220; a third would start at
    // 224, so it opens a row at 60 + 4 = 64. A third row would start at 128 and end at 188, past
    // 130, so the fifth item opens a new page at x = 220, again at the top.
    struct TCase
    {
        int32_t x, y;
    } cases[] = {{0, 0}, {112, 0}, {0, 64}, {112, 64}, {220, 0}, {332, 0}, {220, 64}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const TSchemeItem& item = *items[i];
        EXPECT_EQ(item.x, cases[i].x) << i;
        EXPECT_EQ(item.y, cases[i].y) << i;
        EXPECT_EQ(item.w, 104);
        EXPECT_EQ(item.h, 60);
        for (const auto& child : item.children)
        {
            // Box gave the children depth 0, so this 1 comes from the layout.
            EXPECT_EQ(child->depth, 1);
            EXPECT_GE(child->x, item.x);
            // A child begins below the 20-pixel line of its superior; On() relies on this to hit
            // the superior alone.
            EXPECT_GE(child->y, item.y + 20);
            EXPECT_LE(child->x + child->w, item.x + item.w);
            EXPECT_LE(child->y + child->h, item.y + item.h);
        }
    }
    EXPECT_EQ(content, 332 + 104) << "the right edge of the second page's second item";

    // Less than 5 pixels left after an item: the next one starts a new row although it would fit.
    TSchemeItems narrow;
    for (int32_t width : {14, 2})
    {
        narrow.push_back(Box(width, 0, 0, 0, 0, 0));
        narrow.back()->iconSize = {width, 10};
    }
    // With both gaps at zero, the widths 14 and 2 are all that counts in a row of 18: after the
    // first item 4 pixels are left, enough for the second but below the limit of 5.
    metrics.itemGap = 0;
    metrics.iconTextGap = 0;
    LayoutSchemeItems(narrow, metrics, 18, 100);
    EXPECT_EQ(narrow[1]->x, 0);
    // The second row starts 18 plus the row gap down, so the first line counts as 18 high although
    // its icon is only 10.
    EXPECT_EQ(narrow[1]->y, 18 + metrics.rowGap);
}

TEST(UnitsSchemeLayout, HitTestsTakeTheDeepestItemAndTheQueryOnlyTopLevelRectangles)
{
    TSchemeItems items;
    items.push_back(Box(1, 0, 0, 100, 60, 0));
    items[0]->children.push_back(Box(2, 10, 20, 80, 20, 1));
    // A child standing outside every top-level rectangle.
    items[0]->children.push_back(Box(3, 150, 100, 40, 20, 1));
    items.push_back(Box(4, 200, 0, 50, 20, 0));
    // Right and bottom edges are outside: the first item covers 0 to 99 and 0 to 59, so (99, 59)
    // hits and (100, 10) misses. At (15, 25) both the superior and its child match, and the child
    // wins. At (160, 110) the item search finds the stray child while the top-level query says no,
    // which shows that a child is searched even when the point lies outside its superior.
    struct TCase
    {
        TPointI at;
        int32_t item; // -1 for none
        bool overTop;
    } cases[] = {
        {{5, 5}, 1, true},   {{15, 25}, 2, true},  {{160, 110}, 3, false}, {{100, 10}, -1, false},
        {{99, 59}, 1, true}, {{249, 19}, 4, true}, {{250, 19}, -1, false},
    };
    for (const TCase& c : cases)
    {
        const TSchemeItem* found = SchemeItemAt(items, c.at);
        EXPECT_EQ(found ? found->entityId : -1, c.item) << c.at.x << "," << c.at.y;
        EXPECT_EQ(OverTopLevelSchemeItem(items, c.at), c.overTop) << c.at.x << "," << c.at.y;
    }
}

// The knob's left edge runs from the bar's left to the bar's right less the knob's width: 10 to 10
// + 200 - 36 = 174.
TEST(UnitsSchemeLayout, KnobStaysOnItsBarAndMapsOntoTheScroll)
{
    struct TCase
    {
        int32_t x, knob;
    } cases[] = {{-100000, 10}, {9, 10}, {10, 10}, {50, 50}, {174, 174}, {175, 174}, {100000, 174}};
    for (const TCase& c : cases)
        EXPECT_EQ(ClampSchemeKnobX(c.x, 10, 200, 36), c.knob) << c.x;
    // The right limit would be 10 + 20 - 36 = -6, below the left one, so the left limit must win.
    EXPECT_EQ(ClampSchemeKnobX(500, 10, 20, 36), 10) << "a knob wider than its bar stays at the left";
    EXPECT_EQ(SchemeScrollForKnob(10, 10, 200, 36, 1000, 264), 0);
    // The full travel of 164 pixels maps onto the 1000 - 264 = 736 that do not fit the view. At 92
    // the knob has gone 82 of 164, half the way, which gives 368.
    EXPECT_EQ(SchemeScrollForKnob(174, 10, 200, 36, 1000, 264), 736);
    EXPECT_EQ(SchemeScrollForKnob(92, 10, 200, 36, 1000, 264), 368);
    EXPECT_EQ(SchemeScrollForKnob(174, 10, 200, 36, 200, 264), 0) << "all fits";
}

TEST(UnitsSchemeLayout, ThePanelStandsBesideTheMinimapOnTheScreen)
{
    // The panel is tried on the right with a gap of 12, then on the left, and its bottom lines up
    // with the minimap's: 324 + 256 = 580. When neither side has room, the one with more space
    // wins even though the panel then runs over the screen's edge: a minimap from 200 to 700
    // leaves 200 on the left and 100 on the right, one from 40 to 540 leaves 40 and 260.
    struct TCase
    {
        TClickRect minimap;
        int32_t x, y;
    } cases[] = {
        {{528, 324, 256, 256}, 528 - 12 - kSchemePanelW, 580 - kSchemePanelH}, // no room on the right
        {{8, 324, 256, 256}, 8 + 256 + 12, 580 - kSchemePanelH},               // room on the right
        {{100, 0, 256, 100}, 100 + 256 + 12, 0},                               // kept below the top
        {{300, 300, 400, 100}, 0, 400 - kSchemePanelH},                        // just fits on the left
        {{200, 300, 500, 100}, 200 - 12 - kSchemePanelW, 400 - kSchemePanelH}, // neither: the wider side
        {{40, 300, 500, 100}, 40 + 500 + 12, 400 - kSchemePanelH},             // neither: the wider side
    };
    for (const TCase& c : cases)
    {
        const TSchemePanel p = PlaceSchemePanel(c.minimap, {800, 600});
        EXPECT_EQ(p.panel.x, c.x) << c.minimap.x;
        EXPECT_EQ(p.panel.y, c.y) << c.minimap.x;
        EXPECT_EQ(p.bar.y, p.panel.y + p.panel.h - kSchemeKnobRise) << "the knob's row: the bottom less 218";
        EXPECT_EQ(p.clip.w, p.panel.w - 12);
        EXPECT_EQ(p.clip.h, p.panel.h - 12);
        // Items start below the knob's bar, and a full view of them must end inside the clip
        // rectangle, or the lowest row would be cut off.
        EXPECT_GT(p.origin.y, p.bar.y + p.bar.h);
        EXPECT_LE(p.origin.y + p.view.y, p.clip.y + p.clip.h);
    }
}

TEST(UnitsSchemeLayout, HoverRadiiByKindAndZoomAndAColourEachPlayingSideCanSee)
{
    // Kinds without a place in the scheme, and a value that is no kind at all, get zero radii. The
    // zoomed flag picks the wider pair.
    struct TCase
    {
        int32_t kind;
        bool zoomed;
        float outer, inner;
    } cases[] = {
        {ENT_UNKNOWN, false, 0, 0},       {ENT_GROUP, false, 2000, 1000},
        {ENT_GROUP, true, 3000, 1500},    {ENT_DIVISION, true, 3000, 1500},
        {ENT_REGIMENT, false, 1000, 500}, {ENT_REGIMENT, true, 1500, 750},
        {ENT_BATTALION, false, 750, 400}, {ENT_BATTALION, true, 1000, 500},
        {ENT_CITY, true, 0, 0},           {-1, false, 0, 0},
    };
    for (const TCase& c : cases)
    {
        const THoverRadii r = SchemeHoverRadii(c.kind, c.zoomed);
        EXPECT_EQ(r.outer, c.outer) << c.kind << c.zoomed;
        EXPECT_EQ(r.inner, c.inner) << c.kind << c.zoomed;
        EXPECT_LE(r.inner, r.outer);
    }
    EXPECT_EQ(SchemeHoverColour(SIDE_ALLIES), 0x40FF0000u);
    EXPECT_EQ(SchemeHoverColour(SIDE_AXIS), 0x402828FFu);
    // The neutral side and a number that is no side both give 0 and not some default side's
    // colour.
    EXPECT_EQ(SchemeHoverColour(SIDE_NEUTRAL), 0u);
    EXPECT_EQ(SchemeHoverColour(7), 0u);
}

TEST_F(UnitsSchemeStage, TheQueryAnswersOverATopLevelItemOnly)
{
    CEnt* division = Division(1, 2);
    CUnitsScheme& shown = Shown();
    const TSchemeItem* item = ItemOf(*division);
    ASSERT_NE(item, nullptr);
    const TClickRect r = shown.ScreenRectOf(*item);
    // The corners are taken from the division's rectangle: its last pixel is x + w - 1, so x + w
    // already gets a no.
    struct TCase
    {
        TPointI at;
        uint8_t answer;
    } cases[] = {{{r.x, r.y}, 1}, {{r.x + r.w - 1, r.y + r.h - 1}, 1}, {{r.x + r.w, r.y}, 0}, {{r.x, r.y + r.h}, 0}};
    for (const TCase& c : cases)
    {
        TClickAreaCheck check{c.at.x, c.at.y, 7};
        SendNodeMessage(shown.Id(), MSGSC_ALL, MSG_CA_EXTRACHECK, -1, &check);
        // The reply is read from the struct passed with the message, so the scheme must have
        // handled it before SendNodeMessage returns.
        EXPECT_EQ(check.answer, c.answer) << c.at.x << "," << c.at.y;
    }
}

TEST_F(UnitsSchemeStage, PointingMarksTheUnitsAreaAndAVanishedUnitNothing)
{
    CEnt* division = Division(1, 2);
    CEnt* regiment = ById(division->childIds[0]);
    CEnt* battalion = ById(regiment->childIds[1]);
    CUnitsScheme& shown = Shown();
    // Taken once and used again after the zoom changes: zooming moves the map camera, not the
    // panel.
    const TPointI onRegiment = On(*ItemOf(*regiment));
    SetZoom(3.0f);
    Frame(onRegiment, {TRawInputEvent{RAWINPUT_MOUSE_MOVED, 0, 0}});
    CVI_Area* area = shown.HoverArea();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->visible, 1);
    EXPECT_EQ(area->colour, SchemeHoverColour(SIDE_ALLIES));
    EXPECT_EQ(area->radius, 1500.0f) << "zoomed out: the wider radii";
    EXPECT_EQ(area->CurrentRadius(), 750.0f);
    // The regiment itself stands at 1000, so 1050 can only come from its battalions at 1000 and
    // 1100.
    EXPECT_EQ(area->position.x, 1050.0f) << "the centre of the regiment's battalions";
    SetZoom(1.0f);
    // The same point on the same item, with only the zoom changed: a mouse move must read the
    // radii anew even if the hovered unit is the same.
    Frame(onRegiment, {TRawInputEvent{RAWINPUT_MOUSE_MOVED, 0, 0}});
    EXPECT_EQ(area->radius, 1000.0f);
    EXPECT_EQ(area->CurrentRadius(), 500.0f);
    EXPECT_EQ(shown.HoveredEntity(), regiment->Id());
    EXPECT_EQ(ItemOf(*regiment)->name->Color(), CUnitsScheme::kHighlightColour);
    EXPECT_EQ(ItemOf(*battalion)->name->Color(), CUnitsScheme::kHighlightColour) << "its children light up too";
    // The highlight runs down from the hovered item, never up to its superior.
    EXPECT_EQ(ItemOf(*division)->name->Color(), CUnitsScheme::kNormalColour);

    // The regiment vanishes without a rebuild: pointing at its item again marks nothing.
    std::erase_if(m_world->entities, [&](const auto& e) { return e.get() == regiment; });
    // The unit was erased straight from the entity list without RemoveFromWorld, so the scheme was
    // not told and still shows its item. The lookup by id now fails, which must clear the old mark
    // as well as set no new one. The regiment pointer is not used again from here on.
    Frame({onRegiment.x + 1, onRegiment.y}, {TRawInputEvent{RAWINPUT_MOUSE_MOVED, 0, 0}});
    EXPECT_EQ(area->visible, 0);
    EXPECT_EQ(shown.HoveredEntity(), -1);
    ForEachSchemeItem(shown.Items(),
                      [](const TSchemeItem& item) { EXPECT_EQ(item.name->Color(), CUnitsScheme::kNormalColour); });

    // A destroyed unit counts as gone; leaving the panel clears everything.
    Frame(On(*ItemOf(*battalion)), {TRawInputEvent{RAWINPUT_MOUSE_MOVED, 0, 0}});
    EXPECT_EQ(area->visible, 1);
    battalion->gameEntity->destroyed = 1;
    // No mouse event here: Update by itself must notice that the marked unit has been destroyed,
    // although its entity is still in the world.
    shown.Update();
    EXPECT_EQ(area->visible, 0) << "the area goes with its unit";
    Frame(On(*ItemOf(*battalion)), {TRawInputEvent{RAWINPUT_MOUSE_MOVED, 0, 0}});
    EXPECT_EQ(area->visible, 0);
}

TEST_F(UnitsSchemeStage, TheKnobStaysInsideItsBarForAnyDrag)
{
    // Enough divisions to make the content wider than the view; without that there would be
    // nothing to scroll, which the two ASSERTs below guard against.
    for (int32_t i = 0; i < 12; ++i)
        Division(2, 4, 1000.0f + 500.0f * static_cast<float>(i));
    CUnitsScheme& shown = Shown();
    ASSERT_TRUE(shown.Scrollable());
    ASSERT_TRUE(shown.KnobArea()->Enabled());
    const TClickRect bar = shown.Panel().bar;
    const int32_t knobW = shown.Panel().knobSize.x;
    // The cases build on each other and must stay in order: the knob goes to 40, then to the right
    // end, then 30 back from that end, then to the left end. The third shows that overshoot is not
    // stored up, since 100000 pixels too far to the right still answer to the next 30 to the left
    // at once.
    struct TCase
    {
        int32_t dx;
        int32_t knob; // where the knob ends, from the bar's left
    } cases[] = {{40, 40}, {100000, bar.w - knobW}, {-30, bar.w - knobW - 30}, {-100000, 0}};
    for (const TCase& c : cases)
    {
        const TPointI from{shown.KnobX() + 5, bar.y + 5};
        // The start point follows the knob's present place, and the 400 pixels downwards must have
        // no effect.
        Drag(from, {from.x + c.dx, from.y + 400});
        EXPECT_EQ(shown.KnobX() - bar.x, c.knob) << c.dx;
        EXPECT_GE(shown.KnobX(), bar.x);
        EXPECT_LE(shown.KnobX() + knobW, bar.x + bar.w);
        EXPECT_GE(shown.ScrollOffset(), 0);
        EXPECT_LE(shown.ScrollOffset(), shown.ContentWidth() - shown.Panel().view.x);
    }
    // A drag on the panel moves the knob the same way.
    const TPointI onPanel{shown.Panel().panel.x + 20, shown.Panel().panel.y + shown.Panel().panel.h - 8};
    // The last case left the knob at the left end, so a drag of 60 must end at exactly 60.
    Drag(onPanel, {onPanel.x + 60, onPanel.y});
    EXPECT_EQ(shown.KnobX() - bar.x, 60);
}

TEST_F(UnitsSchemeStage, AClickSelectsTheUnitAndADoubleClickAlsoLooksAtIt)
{
    CEnt* division = Division(1, 2);
    CEnt* regiment = ById(division->childIds[0]);
    CEnt* battalion = ById(regiment->childIds[1]);
    // The battalions go to (40000, 60000) and (44000, 64000), whose centre is (42000, 62000),
    // while the division stays where it was placed. The camera can then only reach that centre by
    // way of the battalions.
    ById(regiment->childIds[0])->SetPositionOnGround(40000.0f, 60000.0f);
    battalion->SetPositionOnGround(44000.0f, 64000.0f);
    CUnitsScheme& shown = Shown();
    // Puts the camera away from the units, so that an unwanted move after the single click would
    // show.
    camera.LookAtPoint(10000.0f, 10000.0f, 0.0f);
    const TVec3 before = camera.Position();

    Click(On(*ItemOf(*battalion)));
    EXPECT_EQ(selection->GetSingleEntity(), battalion);
    EXPECT_EQ(camera.Position().x, before.x) << "a click leaves the camera";
    EXPECT_EQ(camera.Position().y, before.y);

    // A division keeps no place of its own: the camera goes to the centre of its battalions.
    DoubleClick(On(*ItemOf(*division)));
    // Only a double-click event was sent, so that event has to select the unit as well as move the
    // camera.
    EXPECT_EQ(selection->GetSingleEntity(), division);
    EXPECT_NEAR(camera.LookAt().x, 42000.0f, 1.0f);
    EXPECT_NEAR(camera.LookAt().y, 62000.0f, 1.0f);

    // A click beside every item selects nothing new.
    Click({shown.Panel().panel.x + shown.Panel().panel.w - 10, shown.Panel().panel.y + shown.Panel().panel.h - 10});
    // The division is still selected: a click on empty panel neither selects nor clears.
    EXPECT_EQ(selection->GetSingleEntity(), division);
}

TEST_F(UnitsSchemeStage, ALostUnitRebuildsTheShownSchemeAndTheDestructorCleansUp)
{
    CEnt* division = Division(1, 2);
    CEnt* battalion = ById(ById(division->childIds[0])->childIds[0]);
    CUnitsScheme& shown = Shown();
    ASSERT_NE(ItemOf(*battalion), nullptr);
    battalion->gameEntity->destroyed = 1;
    // The flag alone does not rebuild the items; the removal sends the message that does. The
    // entity object outlives the call, since the next line still reads its id.
    battalion->RemoveFromWorld(0);
    EXPECT_EQ(ItemOf(*battalion), nullptr) << "message 17 rebuilt the scheme";
    // The division, the regiment and the battalion that is left.
    EXPECT_EQ(IdsOf(shown.Items()).size(), 3u);

    // The id and the area pointers are fetched now because the scheme cannot be asked after its
    // reset. The areas are only flagged by the destructor, not freed, so the flags can still be
    // read through these pointers.
    const int32_t id = shown.Id();
    CCA_2D_Box* panelArea = shown.PanelArea();
    CVI_Area* area = nullptr;
    // Pointing at an item first makes sure there is a hover area for the destructor to mark dead.
    Frame(On(*ItemOf(*division)), {TRawInputEvent{RAWINPUT_MOUSE_MOVED, 0, 0}});
    area = shown.HoverArea();
    ASSERT_NE(area, nullptr);
    const size_t clipsBefore = drawBlocks.ClipGroups().size();
    scheme.reset();
    EXPECT_EQ(panelArea->deleted, 1);
    EXPECT_EQ(area->dead, 1);
    EXPECT_EQ(drawBlocks.ClipGroups().size(), clipsBefore - 1);
    EXPECT_EQ(std::count(m_world->watchers.begin(), m_world->watchers.end(), id), 0);
    EXPECT_EQ(m_registry.GetNode(id), nullptr);
}

// The scheme follows the command as the group brains hold it: a regiment's new commander stands
// first among its battalions, and a regiment the player takes out of its division stands on its
// own until he puts it back; the shown scheme is rebuilt at each change.
TEST_F(UnitsSchemeStage, ACommanderChangeAndARegroupingRebuildTheShownScheme)
{
    CEnt* division = Division(2, 3);
    CEnt* first = ById(division->childIds[0]);
    CEnt* second = ById(division->childIds[1]);
    for (CEnt* regiment : {first, second})
        regiment->brain->AsGroup()->AdoptChildren(regiment->childIds);
    // Division only filled the childIds lists. The brains must adopt those units, or the commands
    // below would have no members to work on.
    division->brain->AsGroup()->AdoptChildren(division->childIds);
    const std::vector<int32_t> battalions = first->childIds;
    CUnitsScheme& shown = Shown();
    ASSERT_NE(ItemOf(*first), nullptr);
    ASSERT_EQ(ChildIds(*ItemOf(*first)), battalions);
    ASSERT_EQ(ChildIds(*ItemOf(*division)), (std::vector<int32_t>{first->Id(), second->Id()}));

    const std::unique_ptr<TOD_Command> commander =
        NewCmdChangeCommander(static_cast<uint32_t>(first->Id()), static_cast<uint32_t>(battalions[2]));
    first->brain->StartCommand(*commander);
    ASSERT_EQ(first->brain->AsGroup()->MemberIds().front(), battalions[2]);
    // The new commander changes places with the old one: the third and the first battalion swap
    // and the second stays, which is not the same as moving the third to the front and shifting
    // the rest.
    EXPECT_EQ(ChildIds(*ItemOf(*first)), (std::vector<int32_t>{battalions[2], battalions[1], battalions[0]}))
        << "the new commander first";

    // The same command works both ways: started once it takes the regiment out of its division,
    // started again below it puts it back. One command object serves for both.
    const std::unique_ptr<TOD_Command> regroup = NewCmd(static_cast<uint32_t>(second->Id()), CMD_GROUP_UNGROUP);
    second->brain->StartCommand(*regroup);
    EXPECT_EQ(ChildIds(*ItemOf(*division)), std::vector<int32_t>{first->Id()});
    const std::vector<int32_t> all = IdsOf(shown.Items());
    // Taken out, the regiment must neither disappear nor show twice; the check below then finds it
    // at the top level.
    ASSERT_EQ(std::count(all.begin(), all.end(), second->Id()), 1);
    std::vector<int32_t> top;
    for (const auto& item : shown.Items())
        top.push_back(item->entityId);
    EXPECT_NE(std::find(top.begin(), top.end(), second->Id()), top.end()) << "the regiment on its own";
    second->brain->StartCommand(*regroup);
    EXPECT_EQ(ChildIds(*ItemOf(*division)), (std::vector<int32_t>{first->Id(), second->Id()}))
        << "back in its division";
}

TEST_F(UnitsSchemeStage, TheDeveloperMarkOutlinesEveryItemInRed)
{
    CEnt* division = Division(1, 2);
    CUnitsScheme& shown = Shown();
    CDebugDrawMgr debug;
    CDebugDrawMgr* previous = g_pDebugDrawMgr;
    g_pDebugDrawMgr = &debug;
    shown.DrawDebug();
    // Put back before the first ASSERT, since a failing ASSERT leaves the test at once and the
    // global would then point to a destroyed local.
    g_pDebugDrawMgr = previous;
    ASSERT_EQ(debug.Lines2D().size(), 4u * 4u) << "four edges for each of the four items";
    for (const TDebugLine2D& line : debug.Lines2D())
        EXPECT_EQ(line.colour, CUnitsScheme::kDebugColour);
    const TClickRect r = shown.ScreenRectOf(*ItemOf(*division));
    // The walk starts at the division, so the first line begins at the top left corner of its
    // rectangle.
    EXPECT_EQ(debug.Lines2D()[0].x0, r.x);
    EXPECT_EQ(debug.Lines2D()[0].y0, r.y);
}

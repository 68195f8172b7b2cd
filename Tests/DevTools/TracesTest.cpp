/*
 * Checks the developer trace pages of CDebugDrawMgr: which pages and options exist, how key
 * presses switch them, what text they print and what is deleted with them. Each fixture test gets
 * a manager whose pages CreateTraces() has already made; the test of the start pages calls it
 * itself with a set-up. A test then hands one frame's keys to UpdateTraces() and reads back
 * Option(), TraceOn(), ActiveTraces() or Texts(). Page switches and option values stay in the
 * manager between those calls, so the steps within a test build on each other.
 */
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "DevTools/Trace.h"
#include "Input/KeyNames.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
int Key(const char* name)
{
    return FindKeyIndexByName(name);
}

// This frame's input: `key` went down with `modifiers` held.
TTraceKeys Press(const char* key, uint32_t modifiers = TRACEMOD_NONE)
{
    TTraceKeys keys;
    keys.modifiers = modifiers;
    // The index is used unchecked, so the name has to be one that the key table holds.
    keys.pressed[static_cast<size_t>(Key(key))] = true;
    return keys;
}

std::vector<std::string> TextsOf(const CDebugDrawMgr& debug)
{
    std::vector<std::string> texts;
    for (const TDebugText& text : debug.Texts())
        texts.push_back(text.text);
    return texts;
}

class Traces : public testing::Test
{
protected:
    // The member debug is constructed before this body runs, although it is declared below it.
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    Traces() { EXPECT_EQ(debug.CreateTraces(nullptr), 0); }
    CDebugDrawMgr debug;
};
} // namespace

TEST_F(Traces, ThePagesAndOptionsAreTheTablesOnes)
{
    EXPECT_NE(debug.CreateTraces(nullptr), 0) << "the pages are made once";
    // Options per page, as the option table gives them.
    const std::map<int32_t, size_t> perPage = {{12, 4}, {9, 1}, {2, 4},  {37, 12}, {19, 13}, {20, 4},
                                               {30, 4}, {5, 2}, {21, 8}, {13, 3},  {16, 1},  {28, 1}};
    size_t total = 0;
    for (int32_t id = 0; id < kTraceCount; ++id)
    {
        const auto it = perPage.find(id);
        // A page missing from the map must have no options at all, so an option added to the wrong
        // page fails here as well.
        const size_t expected = it == perPage.end() ? 0 : it->second;
        ASSERT_NE(debug.Trace(id), nullptr);
        EXPECT_EQ(debug.Trace(id)->Id(), id);
        EXPECT_EQ(debug.Trace(id)->Options().size(), expected) << "page " << id;
        total += debug.Trace(id)->Options().size();
        // PERF_MEASURE is left out because its key is null, and Key() would pass that null on to
        // the name lookup.
        if (id != TRACE_PERF_MEASURE)
            EXPECT_NE(Key(TracePageRow(id).key), kNoKeyIndex) << "page " << id << " has a key of the table";
    }
    // The map's counts add up to 57, so an option that belongs to no page would make the two sides
    // differ.
    EXPECT_EQ(total, static_cast<size_t>(kTraceOptionCount));
    EXPECT_EQ(TracePageRow(TRACE_PERF_MEASURE).key, nullptr) << "PERF_MEASURE has no switch";
    EXPECT_EQ(CDebugDrawMgr::FindTrace("PERF_MEASURE"), TRACE_PERF_MEASURE);
    EXPECT_EQ(CDebugDrawMgr::FindTrace("RELOAD SHADERS"), 7);
    EXPECT_STREQ(TracePageRow(26).title, "Hide cursor and icons for screenshot");
    EXPECT_STREQ(TracePageRow(23).className, "TTRZ_Particles");

    // Exactly five options start on.
    std::vector<std::string> on;
    // The names are gathered page by page, not by option index: "Draw roads" (index 22, page 19)
    // comes before "Only selected" (index 9, page 37).
    for (int32_t id = 0; id < kTraceCount; ++id)
        for (const TTraceOption& option : debug.Trace(id)->Options())
            if (debug.Option(static_cast<int32_t>(option.index)))
                on.push_back(option.name);
    EXPECT_EQ(on,
              (std::vector<std::string>{"Noise", "Print ent list", "Draw roads", "Show city names", "Only selected"}));
    // Options go to their page in table order: page 37's last one is "Ent counters", index 15.
    const TTraceOption& last = debug.Trace(TRACE_ENT)->Options().back();
    EXPECT_EQ(last.name, "Ent counters");
    EXPECT_EQ(last.index, 15u);
    EXPECT_EQ(last.key, static_cast<uint32_t>(Key("C")));
    EXPECT_EQ(debug.Trace(21)->Options()[1].key, static_cast<uint32_t>(Key("3")));
}

TEST_F(Traces, APageSwitchesOnlyWithExactlyItsModifiers)
{
    const struct
    {
        uint32_t modifiers;
        bool switches;
    } cases[] = {{TRACEMOD_ALT, true},
                 {TRACEMOD_NONE, false},
                 {TRACEMOD_ALT | TRACEMOD_SHIFT, false},
                 {TRACEMOD_CONTROL, false}};
    for (const auto& c : cases)
    {
        debug.UpdateTraces(Press("C", c.modifiers));
        EXPECT_EQ(debug.TraceOn(TRACE_CAMARA), c.switches) << c.modifiers;
        // Each case has to start with the page off, as the key toggles it.
        debug.AllTracesOff();
    }
    // The same key again switches it off; CONTROL+R switches both pages that share it.
    debug.UpdateTraces(Press("C", TRACEMOD_ALT));
    debug.UpdateTraces(Press("C", TRACEMOD_ALT));
    EXPECT_FALSE(debug.TraceOn(TRACE_CAMARA));
    debug.UpdateTraces(Press("R", TRACEMOD_CONTROL));
    EXPECT_TRUE(debug.TraceOn(TRACE_ROADS));
    EXPECT_TRUE(debug.TraceOn(TRACE_RUTAS));
    // Exactly the two pages sharing CONTROL+R are on, so the toggles of C above left nothing
    // behind.
    EXPECT_EQ(debug.ActiveTraces().size(), 2u);
}

TEST_F(Traces, ROnItsOwnFlipsTheROptionsOfTheActivePagesOnly)
{
    // Three pages with an option on R are switched on, while pages 2 and 20, which have one too,
    // stay off for contrast.
    debug.SwitchTrace(TRACE_MODELS, true);
    debug.SwitchTrace(TRACE_ENT, true);
    debug.SwitchTrace(TRACE_LOGICGRID, true);
    debug.UpdateTraces(Press("R"));
    EXPECT_EQ(debug.Option(3), 1) << "Reference meshes, page 12";
    EXPECT_EQ(debug.Option(11), 1) << "Airfields, page 37";
    // This option begins at 1, so the same flip that turns the others on turns it off.
    EXPECT_EQ(debug.Option(22), 0) << "Draw roads, page 19, started on";
    EXPECT_EQ(debug.Option(8), 0) << "Show Attributes: page 2 is off";
    EXPECT_EQ(debug.Option(36), 0) << "Show supply routes: page 20 is off";
    // With a modifier held no option flips (ALT+R is the rivers page's key).
    debug.UpdateTraces(Press("R", TRACEMOD_ALT));
    EXPECT_EQ(debug.Option(3), 1);
    EXPECT_TRUE(debug.TraceOn(6));
}

TEST_F(Traces, ActivePagesPrintTheirOptionLinesTwentyPixelsApart)
{
    debug.SwitchTrace(TRACE_SUPPLIES, true);
    // A frame without any key still draws the active pages.
    debug.UpdateTraces({});
    const std::vector<std::string> expected = {
        "A : Show supplies accesibility ON/OFF (OFF)", "C : Show supplies in cities ON/OFF (OFF)",
        "R : Show supply routes ON/OFF (OFF)", "L : Show city suppliers ON/OFF (OFF)"};
    EXPECT_EQ(TextsOf(debug), expected);
    for (size_t i = 0; i < debug.Texts().size(); ++i)
        EXPECT_EQ(debug.Texts()[i].y, kTraceOptionTop + kTraceOptionStep * static_cast<int32_t>(i));
    // Without this the lines of the frame before would still be in Texts(), and index 1 below
    // would find the old OFF line.
    debug.ClearFrame();
    debug.UpdateTraces(Press("C"));
    EXPECT_EQ(debug.Option(34), 1);
    // The state is read from a further frame without keys, so the test does not depend on whether
    // a page prints before or after it flips an option.
    debug.ClearFrame();
    debug.UpdateTraces({});
    EXPECT_EQ(TextsOf(debug)[1], "C : Show supplies in cities ON/OFF (ON)");
}

TEST_F(Traces, CapturedInputSwitchesNothing)
{
    debug.SwitchTrace(TRACE_MODELS, true);
    debug.captureInput = 1;
    // One press aims at a page switch and the next at an option, as both kinds must be held back
    // while captureInput is set.
    debug.UpdateTraces(Press("F", TRACEMOD_ALT));
    debug.UpdateTraces(Press("B"));
    EXPECT_FALSE(debug.TraceOn(TRACE_FPS));
    EXPECT_EQ(debug.Option(0), 0);
    EXPECT_FALSE(debug.Texts().empty()) << "the active pages still draw";
    debug.captureInput = 0;
    debug.UpdateTraces(Press("F", TRACEMOD_ALT));
    EXPECT_TRUE(debug.TraceOn(TRACE_FPS));
}

TEST_F(Traces, SwitchingOffDeletesThePagesObjects)
{
    debug.SwitchTrace(TRACE_ROADS, true);
    int32_t id = 0;
    ASSERT_NE(debug.CreateObject(SDO_3DLINES, &id), nullptr);
    // The page learns of the object by its id; whatever is listed in ownedObjects is deleted when
    // the page is switched off.
    debug.Trace(TRACE_ROADS)->ownedObjects.push_back(id);
    debug.SwitchTrace(TRACE_ROADS, false);
    EXPECT_EQ(debug.Object(id), nullptr);
    EXPECT_TRUE(debug.Trace(TRACE_ROADS)->ownedObjects.empty());
    EXPECT_TRUE(debug.ActiveTraces().empty());
}

TEST(TracesStart, TheSetUpsPagesStartOnAndAPageNamedTwiceStandsOnce)
{
    CSetup setup;
    // Four names give two pages: the second "FPS" and the unknown name are skipped without making
    // CreateTraces() fail, and the order of the list is kept.
    setup.traces.start = {"FPS", "PERFORMANCE", "FPS", "NO_SUCH_PAGE"};
    setup.traces.showKeys = 0;
    CDebugDrawMgr debug;
    ASSERT_EQ(debug.CreateTraces(&setup), 0);
    ASSERT_EQ(debug.ActiveTraces().size(), 2u);
    EXPECT_EQ(debug.ActiveTraces()[0]->Id(), TRACE_FPS);
    EXPECT_EQ(debug.ActiveTraces()[1]->Id(), TRACE_PERFORMANCE);
    // SHOW_KEYS_TRACES off hides the option lines, but the keys still flip the options.
    debug.SwitchTrace(TRACE_ENT, true);
    debug.UpdateTraces(Press("S"));
    EXPECT_EQ(debug.Option(9), 0) << "Only selected flipped off";
    for (const TDebugText& text : debug.Texts())
        EXPECT_EQ(text.text.find("ON/OFF"), std::string::npos) << text.text;
    debug.SwitchTrace(TRACE_FPS, true);
    EXPECT_EQ(debug.ActiveTraces().size(), 3u) << "switching a page on twice lists it once";
}

TEST_F(Traces, OwnPagesPrintTheirFacts)
{
    debug.SetFactsSource(
        []
        {
            TTraceFacts facts;
            facts.gameTicks = 12;
            facts.netState = 1;
            facts.playerId = 2;
            facts.totalEnts = 57;
            return facts;
        });
    debug.SwitchTrace(TRACE_NET, true);
    debug.SwitchTrace(TRACE_ENT, true);
    debug.UpdateTraces({});
    const std::vector<std::string> texts = TextsOf(debug);
    // The net page was switched on first and its three lines come first, followed by the first
    // line of the entity page.
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 4),
              (std::vector<std::string>{"CLIENT", "Connected to the Server", "Player ID: 2", "Total ents: 57"}));
    int drawn = 0;
    // The drawer adds the page's id, so the sum shows both that it ran for the right page and that
    // it ran once: two calls would give twice TRACE_ENT.
    debug.SetTraceDrawer(TRACE_ENT, [&drawn](TTrace& page, const TTraceKeys&) { drawn += page.Id(); });
    debug.UpdateTraces({});
    EXPECT_EQ(drawn, TRACE_ENT) << "the subsystem's drawer runs after the page";
}

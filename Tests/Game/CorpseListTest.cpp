// The corpse list: when a dead unit's looks hide and show again (its time, kept corpses, corpses
// switched off and on), and its saved section (the round trip, and an id naming no entity,
// which is skipped and fails the stream).
#include "Game/CorpseList.h"

#include "Base/Node.h"
#include "Game/Ent/Ent.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Installs the node registry before a test creates its entities, and makes a temporary folder
// current so that the bare name "C.DAT" is opened inside it.
class CorpseList : public testing::Test
{
protected:
    CorpseList() { g_pNodeRegistry = &registry; }
    ~CorpseList() override
    {
        // Destroys the entities while the global registry is still set. Left to the member
        // destructors, they would go after the pointer had become null.
        entities.clear();
        g_pNodeRegistry = nullptr;
    }

    // The returned reference survives later calls: growing the vector moves the owning pointers,
    // not the entities.
    CEnt& Dead()
    {
        entities.push_back(std::make_unique<CEnt>());
        entities.back()->reprCtr = std::make_unique<CReprCtr>();
        return *entities.back();
    }

    CNodeRegistry registry;
    std::vector<std::unique_ptr<CEnt>> entities;
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
};

TEST_F(CorpseList, ACorpseHidesOnceItsTimeIsUpUnlessCorpsesAreKept)
{
    // Death at 100 plus a time of 600 gives 700: at 699 the corpse still shows, at exactly 700 it
    // is hidden. `keepAll` outlasts the time but yields to `hideAll`.
    struct TCase
    {
        uint8_t keepAll;
        bool hideAll;
        float now;
        uint8_t shown;
    } cases[] = {
        {0, false, 699.0f, 1}, {0, false, 700.0f, 0}, {1, false, 5000.0f, 1},
        {0, true, 150.0f, 0},  {1, true, 150.0f, 0},
    };
    for (const TCase& c : cases)
    {
        CCorpseList list;
        list.keepAll = c.keepAll;
        CEnt& unit = Dead();
        list.Add(unit, 100.0f);
        EXPECT_EQ(unit.reprCtr->deadState, 1.0f);
        list.Update(c.now, 600.0f, c.hideAll);
        EXPECT_EQ(list.Corpses()[0].shown, c.shown) << c.keepAll << " " << c.hideAll << " " << c.now;
        EXPECT_EQ(unit.reprCtr->corpseHidden, c.shown ? 0 : 1);
        EXPECT_EQ(unit.reprCtr->refreshes, c.shown ? 0u : 1u) << "refreshed only when it changed";
    }
}

TEST_F(CorpseList, SwitchingCorpsesBackOnShowsOnlyThoseStillInTheirTime)
{
    CCorpseList list;
    CEnt& old = Dead();
    CEnt& recent = Dead();
    list.Add(old, 100.0f);
    list.Add(recent, 500.0f);
    // Hides both, though the recent corpse has until 500 + 600 = 1100. The next call, at the same
    // moment, can therefore bring back that one alone.
    list.Update(800.0f, 600.0f, true);
    EXPECT_EQ(list.Corpses()[0].shown + list.Corpses()[1].shown, 0);
    list.Update(800.0f, 600.0f, false);
    EXPECT_EQ(list.Corpses()[0].shown, 0) << "died at 100: its 600 s are over";
    EXPECT_EQ(list.Corpses()[1].shown, 1) << "died at 500";
    EXPECT_EQ(recent.reprCtr->corpseHidden, 0);
}

TEST_F(CorpseList, TheSavedSectionRoundTripsAndAnUnknownIdFailsTheStream)
{
    CCorpseList list;
    CEnt& first = Dead();
    CEnt& second = Dead();
    list.Add(first, 10.0f);
    list.Add(second, 200.0f);
    // At 700 the first corpse is over its limit (10 + 600 = 610) and the second is not (800), so
    // the section holds one hidden and one shown record.
    list.Update(700.0f, 600.0f, false);
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("C.DAT", nullptr, 0), 0);
        list.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    {
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("C.DAT"), 0);
        CCorpseList loaded;
        // A value other than 0 beforehand proves that loading resets it.
        loaded.lastUpdate = 50.0f;
        // The second argument ends up in `keepAll`, as checked below.
        loaded.Load(in, 1);
        EXPECT_FALSE(in.Failed());
        ASSERT_EQ(loaded.Corpses().size(), 2u);
        EXPECT_EQ(loaded.Corpses()[0].entity, &first);
        EXPECT_EQ(loaded.Corpses()[0].shown, 0);
        EXPECT_EQ(loaded.Corpses()[1].deathTime, 200.0f);
        EXPECT_EQ(loaded.Corpses()[1].shown, 1);
        EXPECT_EQ(loaded.keepAll, 1);
        EXPECT_EQ(loaded.lastUpdate, 0.0f);
    }
    // The first corpse's entity is gone: its record is skipped and the load fails.
    entities.erase(entities.begin());
    CSaveStream in;
    ASSERT_EQ(in.OpenRead("C.DAT"), 0);
    CCorpseList loaded;
    loaded.Load(in, 0);
    EXPECT_TRUE(in.Failed());
    for (const CCorpseList::TCorpse& corpse : loaded.Corpses())
        EXPECT_EQ(corpse.entity, &second);
}
} // namespace

/*
 * Checks how the interface manager makes, orders, drives and destroys its controllers, with
 * controllers that record what happens to them. MakeManager hands the manager a factory,
 * CreateControllers calls it for one id after another, and the controllers write into one shared
 * log that the tests compare line by line. Tests of a later step clear the log after setup, so
 * that only the lines of that step remain. The last test builds its own manager with a loaded
 * screen, to pin the order of widgets and controllers within one Update.
 */
#include "Interface/ItfManager.h"

#include "Input/KeyNames.h"
#include "ItfFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// A controller that writes its Init, Update and Render into a shared log, fails its Init with a
// given code, and joins the lists it is told to.
class CRecordingCtr final : public CItfCtr
{
public:
    CRecordingCtr(int32_t id, std::vector<std::string>& log, int32_t initResult)
        : CItfCtr(id), m_log(log), m_initResult(initResult)
    {
    }
    // Deletion is logged as well, so a test that destroys controllers has to clear the log before
    // it can expect silence.
    ~CRecordingCtr() override { Note("deleted"); }
    int32_t Init() override
    {
        Note("Init");
        return m_initResult;
    }
    void Update() override { Note("Update"); }
    void Render() override { Note("Render"); }
    void ReceiveMessage(TNodeMsg* msg) override
    {
        // The data is cast without looking at the message's kind, so these controllers may be sent
        // input events only. A null area leaves the suffix off, as in "0 event UIE_MOUSE_DRAG".
        const auto* input = static_cast<const TItfInputData*>(msg->data);
        Note(std::string("event ") + ItfEventName(input->event->type) + (input->area ? " with area" : ""));
    }

private:
    void Note(const std::string& what) { m_log.push_back(std::to_string(CtrId()) + " " + what); }

    std::vector<std::string>& m_log;
    int32_t m_initResult;
};

class ItfManager : public ::testing::Test
{
protected:
    void SetUp() override { g_pNodeRegistry = &m_registry; }
    void TearDown() override
    {
        // Both globals point at members of this fixture, which are destroyed soon after the test,
        // so they are cleared here.
        g_pItfManager = nullptr;
        g_pNodeRegistry = nullptr;
    }

    // A manager whose controllers log into m_log; `failures` gives an id's Init result and
    // `missing` the ids that cannot be made.
    CItfManager& MakeManager(std::map<int32_t, int32_t> failures = {}, std::vector<int32_t> missing = {})
    {
        // The factory runs later, inside CreateControllers, when the parameters of this function
        // are gone; both are therefore captured by value. The log is reached through `this`.
        m_manager = std::make_unique<CItfManager>(
            [this, failures, missing](int32_t id) -> std::unique_ptr<CItfCtr>
            {
                for (int32_t gone : missing)
                    if (gone == id)
                        return nullptr;
                // An id without an entry gets 0, which CreateControllers takes as success.
                const auto failure = failures.find(id);
                return std::make_unique<CRecordingCtr>(id, m_log, failure == failures.end() ? 0 : failure->second);
            });
        g_pItfManager = m_manager.get();
        return *m_manager;
    }

    CNodeRegistry m_registry;
    // Declared before m_manager and therefore destroyed after it: the controllers' destructors
    // still write here.
    std::vector<std::string> m_log;
    std::unique_ptr<CItfManager> m_manager;
};

TEST_F(ItfManager, CreateControllersMakesAllEightInOrder)
{
    CItfManager& manager = MakeManager();
    EXPECT_EQ(manager.CreateControllers(), 0);
    EXPECT_EQ(manager.ControllerCount(), 8u);
    for (int32_t id = 0; id < kItfCtrCount; ++id)
    {
        ASSERT_NE(manager.FindController(id), nullptr);
        // Index and id agree only if the controllers are made in id order and each one logs a
        // single line.
        EXPECT_EQ(m_log[id], std::to_string(id) + " Init");
    }
    EXPECT_EQ(manager.FirstController(), manager.FindController(ITFCTR_CAMERA));
    EXPECT_EQ(manager.FindController(8), nullptr);
}

TEST_F(ItfManager, CreateControllersStopsAtTheFirstFailureWithItsCode)
{
    struct TCase
    {
        const char* what;
        std::map<int32_t, int32_t> failures;
        std::vector<int32_t> missing;
        int32_t result;
        size_t kept;
    };
    // The header is id 2, so ids 0, 1 and 2 exist when its Init returns 7; the compass's 9 is not
    // reached. The compass is id 5: when the factory returns null for it, ids 0 to 4 remain and
    // kItfCtrNotMade is the result.
    const TCase cases[] = {
        {"Init of the header fails", {{ITFCTR_HEADER, 7}, {ITFCTR_COMPASS, 9}}, {}, 7, 3},
        {"the compass cannot be made", {}, {ITFCTR_COMPASS}, kItfCtrNotMade, 5},
        {"the camera fails", {{ITFCTR_CAMERA, 3}}, {}, 3, 1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The old manager goes before the log is cleared. If MakeManager replaced it instead, its
        // controllers would write their "deleted" lines into the log of the new case.
        m_manager.reset();
        m_log.clear();
        CItfManager& manager = MakeManager(c.failures, c.missing);
        EXPECT_EQ(manager.CreateControllers(), c.result);
        // A controller whose Init failed is kept (and deleted with the others); later ones are never made.
        EXPECT_EQ(manager.ControllerCount(), c.kept);
        // One Init line per kept controller, the failing one included.
        EXPECT_EQ(m_log.size(), c.kept);
        // Ids start at 0, so the count is also the first id that was not made.
        EXPECT_EQ(manager.FindController(static_cast<int32_t>(c.kept)), nullptr);
    }
}

TEST_F(ItfManager, WithoutAFactoryNoControllerIsMadeAndTheCameraIsReported)
{
    CItfManager manager;
    EXPECT_EQ(manager.CreateControllers(), kItfCtrNotMade);
    EXPECT_EQ(manager.ControllerCount(), 0u);
}

TEST_F(ItfManager, UpdateAndRenderRunTheirListsInJoiningOrder)
{
    CItfManager& manager = MakeManager();
    ASSERT_EQ(manager.CreateControllers(), 0);
    // Joining as 6, 0, 2 differs from both id order and creation order, so the expected log can
    // only come from the order of joining.
    manager.AddToUpdateList(*manager.FindController(6));
    manager.AddToUpdateList(*manager.FindController(0));
    manager.AddToUpdateList(*manager.FindController(2));
    manager.AddToRenderList(*manager.FindController(6));
    m_log.clear();

    manager.Update();
    manager.Render();
    EXPECT_EQ(m_log, (std::vector<std::string>{"6 Update", "0 Update", "2 Update", "6 Render"}));
}

TEST_F(ItfManager, DestroyedControllersLeaveEveryListAndReceiversGetEventsWithoutArea)
{
    CItfManager& manager = MakeManager();
    ASSERT_EQ(manager.CreateControllers(), 0);
    CItfCtr& camera = *manager.FindController(ITFCTR_CAMERA);
    CItfCtr& chat = *manager.FindController(ITFCTR_INGAME_CHAT);
    manager.AddToUpdateList(camera);
    manager.AddToRenderList(camera);
    // Receivers are registered by node id, while the log lines begin with the controller id.
    manager.AddDragReceiver(camera.Id());
    manager.AddInputReceiver(camera.Id());
    manager.AddInputReceiver(chat.Id());
    m_log.clear();

    TItfEvent drag;
    drag.type = UIE_MOUSE_DRAG;
    TItfEvent click;
    click.type = UIE_MOUSE_CLICK;
    // The two receiver lists are separate: the camera joined both and gets both events, the chat
    // joined only the input list and gets just the click.
    manager.SendDragToScreens(drag);
    manager.SendInputToScreens(click);
    EXPECT_EQ(m_log, (std::vector<std::string>{"0 event UIE_MOUSE_DRAG", "0 event UIE_MOUSE_CLICK",
                                               "7 event UIE_MOUSE_CLICK"}));

    manager.DestroyControllers();
    EXPECT_EQ(manager.ControllerCount(), 0u);
    EXPECT_TRUE(manager.UpdateList().empty());
    EXPECT_TRUE(manager.RenderList().empty());
    EXPECT_EQ(manager.FirstController(), nullptr);
    // Drops the "deleted" lines, so that anything logged below would come from a controller still
    // reached.
    m_log.clear();
    manager.Update();
    manager.SendInputToScreens(click);
    EXPECT_TRUE(m_log.empty());
}
// A node that writes the commands of its screen into the controllers' log.
class CLoggingOwner final : public CNode
{
public:
    explicit CLoggingOwner(std::vector<std::string>& log) : m_log(log) {}
    void ReceiveMessage(TNodeMsg* msg) override
    {
        // Kind and scope are both checked before the data is read as an interface command.
        if (msg->kind == MSG_INTERFACE && msg->scope == MSGSC_INTERFACE)
            m_log.push_back(std::string("owner ") + ItfCommandName(static_cast<TItfMsgData*>(msg->data)->command));
    }

private:
    std::vector<std::string>& m_log;
};

// The shown screens' widgets update before the controllers: a held button repeats its command
// in the screen update, ahead of the controllers of the update list.
TEST(ItfManagerFrame, ShownScreensUpdateBeforeTheControllers)
{
    ItfTest::TGlobals globals;
    std::vector<std::string> log;
    CLoggingOwner owner(log);
    CItfManager manager([&log](int32_t id) { return std::make_unique<CRecordingCtr>(id, log, 0); });
    g_pItfManager = &manager;
    // The screen list has to exist before ScreenList() is used to load a screen.
    manager.CreateScreenList();
    CGraphicItf* screen = manager.ScreenList()->LoadScreenFromText(
        "HOLD", ItfTest::ScreenText(".SIZE (800 600)\n.ELEMENTS\n(\n{\n.TYPE BUTTON\n.NAME \"B\"\n.SIZE (50 20)\n"
                                    ".ORDER GO_CREDITS\n.ALLOW_MOUSEHOLD TRUE\n}\n)\n"));
    ASSERT_NE(screen, nullptr) << manager.ScreenList()->LastError();
    screen->ShowWithOwner(owner.Id());
    ASSERT_EQ(manager.CreateControllers(), 0);
    manager.AddToUpdateList(*manager.FindController(ITFCTR_CAMERA));
    // The press has no matching release, so the button still counts as held when Update runs.
    ItfTest::ItfFixture::TestInput(*screen->MainBlock()->FindElem(MakeNameKey("B")), UIE_KEY_DOWN, KEY_BUTTON_1);
    // Removes the Init lines and anything the press itself logged; the command expected below is
    // the repeated one.
    log.clear();

    manager.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"owner GO_CREDITS", "0 Update"}));
    manager.DestroyControllers();
    g_pItfManager = nullptr;
}
} // namespace

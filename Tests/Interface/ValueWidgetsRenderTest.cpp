// The value widgets on the real device: the pixels a bar, a check box and the pictures of buttons,
// radio buttons and images leave on the screen.
#include "../Graphics/GraphicsFixture.h"
#include "Base/Node.h"
#include "Graphics/DrawBlockDevice3D.h"
#include "Graphics/DrawBlocks.h"
#include "Input/KeyNames.h"
#include "Interface/IE_Bar.h"
#include "Interface/IE_Checkbox.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using GraphicsTest::Solid;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
// The colour expected of pixels that no element covers.
constexpr uint32_t kClear = 0xFF080B0Au;

// Answers HEALTH_PERC with `share` and SHOWMINIMAP with `flag`.
class CRenderOwner final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->kind != MSG_INTERFACE || !msg->data)
            return;
        // The cast holds because the kind was checked first: other kinds carry other records, as
        // input events carry a TItfInputData.
        TItfMsgData& data = *static_cast<TItfMsgData*>(msg->data);
        if (msg->scope != MSGSC_REQUEST_ITFDATA)
        {
            commands.push_back(data.command);
            return;
        }
        // Other data ids stay unanswered. The check box relies on this: it asks for GET_CHECKBOX,
        // and an answer on the next update could undo the state its click has just set.
        if (data.data.dataId == FindDataId("HEALTH_PERC"))
            data.data.value.f = share, data.data.answered = 1;
    }
    float share = 0.5f;
    std::vector<int32_t> commands;
};

class ValueWidgetsRenderTest : public GraphicsTest::CDeviceTest
{
protected:
    void SetUp() override
    {
        CDeviceTest::SetUp();
        // The registry is set before the owner node is created and is cleared after the screens
        // and the owner are gone.
        g_pNodeRegistry = &m_registry;
        GraphicsTest::WriteFixtureFonts();
        GraphicsTest::WriteGameShaders();
        GraphicsTest::WriteText("DATA/INTERFACE/Cursors.DTB", GraphicsTest::CursorSetText());
        // Each picture is one solid colour, so a single pixel tells which of them was drawn.
        GraphicsTest::WriteBytes("DATA/GRAPHICS/On.bmp", EncodeBmp24(Solid(8, 8, kGreen)));
        GraphicsTest::WriteBytes("DATA/GRAPHICS/Off.bmp", EncodeBmp24(Solid(8, 8, kRed)));
        GraphicsTest::WriteBytes("DATA/GRAPHICS/Dim.bmp", EncodeBmp24(Solid(8, 8, kBlue)));
        // The block list and the pictures it names must be on disk before Init reads them.
        GraphicsTest::WriteText(
            "DATA/GRAPHICS/TexBlocks.dtb",
            "[ .BLOCK { .NAME \"PINKY\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
            ".TEXLIST { .TEX { .FILE \"PINKY.BMP\" .NAME \"PINKY\" } } } "
            ".BLOCK { .NAME \"BOXES\" .TEXDIR DIR_GRAPHICS .BLOCKDIR DIR_INTERFACE_GRAPHICS .FORMAT A8R8G8B8 "
            ".TEXLIST { .TEX { .FILE \"On.bmp\" .NAME \"ON\" } .TEX { .FILE \"Off.bmp\" .NAME \"OFF\" } "
            ".TEX { .FILE \"Dim.bmp\" .NAME \"DIM\" } } } ]");
        m_graphics = std::make_unique<CGraphicsMgr>(*m_device);
        ASSERT_EQ(m_graphics->Init(TTexBlockOptions{}), 0);
        m_blockDevice = std::make_unique<CDrawBlockDevice3D>(*m_graphics);
        // The manager is built after Init because it takes the graphics manager's texture blocks.
        // Its font callback looks the font up at each call.
        m_blocks = std::make_unique<CDrawBlockMgr>(
            *m_blockDevice, [this](int32_t slot) -> const CFont* { return m_graphics->Font(slot); },
            m_graphics->TexBlocks());
        g_pDrawBlockMgr = m_blocks.get();
        m_owner = std::make_unique<CRenderOwner>();
    }
    void TearDown() override
    {
        // Teardown runs against the order of creation. The screens and the owner go while the
        // registry and the draw blocks still exist, the global pointer is cleared before its
        // manager is destroyed, and each layer goes before the one it refers to.
        m_list.reset();
        m_owner.reset();
        g_pDrawBlockMgr = nullptr;
        m_blocks.reset();
        m_blockDevice.reset();
        m_graphics.reset();
        g_pNodeRegistry = nullptr;
        CDeviceTest::TearDown();
    }

    // Puts the elements in a main block of 64 x 48 and makes m_owner the receiver of their
    // requests and commands. A failed load is reported with the list's error and returns null, so
    // callers assert on the result before they use it.
    CGraphicItf* Show(const std::string& elements)
    {
        std::string text = "[\r\n.MAINBLOCK\r\n{\r\n.SIZE (64 48)\r\n.ELEMENTS\r\n(\r\n" + elements + ")\r\n}\r\n]\r\n";
        CGraphicItf* screen = m_list->LoadScreenFromText("RENDER", text);
        EXPECT_NE(screen, nullptr) << m_list->LastError();
        if (screen)
            screen->ShowWithOwner(m_owner->Id());
        return screen;
    }
    std::vector<uint32_t> DrawFrame(CGraphicItf& screen)
    {
        // The update comes first because it makes the elements ask the owner for their data. The
        // changed blocks are then flushed before the frame begins, so the pixels read back belong
        // to the values set just before this call.
        screen.MainBlock()->Update();
        m_blocks->FlushDirty();
        m_device->BeginFrame();
        m_blocks->Render();
        m_device->EndFrame();
        return Shown();
    }

    CNodeRegistry m_registry;
    std::unique_ptr<CGraphicsMgr> m_graphics;
    std::unique_ptr<CDrawBlockDevice3D> m_blockDevice;
    std::unique_ptr<CDrawBlockMgr> m_blocks;
    std::unique_ptr<CRenderOwner> m_owner;
    // Created with the fixture object, so a test can load screens as soon as SetUp is done.
    std::unique_ptr<CItfScreenList> m_list = std::make_unique<CItfScreenList>();
};
} // namespace

TEST_F(ValueWidgetsRenderTest, BarFillsItsShareInTheColourOfItsValue)
{
    // The border of 2 leaves an inner area 40 pixels wide, from x = 6 to x = 45.
    CGraphicItf* screen = Show("{\r\n.TYPE BAR\r\n.NAME \"HP\"\r\n.DATAID HEALTH_PERC\r\n.POS (4 4)\r\n"
                               ".SIZE (44 12)\r\n.BORDER 2\r\n.COLOR_BORDER (255 0 0 255)\r\n}\r\n");
    ASSERT_NE(screen, nullptr);
    m_owner->share = 1.0f;
    std::vector<uint32_t> frame = DrawFrame(*screen);
    // The border's edge, then the inner 40 pixels in the high colour.
    EXPECT_EQ(At(frame, 5, 10) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(At(frame, 6, 10), TBarColors{}.high);
    EXPECT_EQ(At(frame, 45, 10), TBarColors{}.high);

    // The screen stays loaded; the new share reaches the bar through the update inside DrawFrame.
    m_owner->share = 0.25f;
    frame = DrawFrame(*screen);
    const uint32_t quarter = BarColor(TBarColors{}, 0.25f, true);
    // Ten filled pixels from x = 6 end at x = 15, so 15 and 16 lie on either side of the fill's
    // edge.
    EXPECT_EQ(At(frame, 6, 10), quarter);
    EXPECT_EQ(At(frame, 15, 10), quarter);
    EXPECT_NE(At(frame, 16, 10), quarter) << "a quarter of 40 pixels is 10";
}

TEST_F(ValueWidgetsRenderTest, CheckBoxShowsItsOtherPictureAfterAClick)
{
    // Without a SIZE the box takes its size from its picture, here 8 x 8, and so covers 8 to 15 on
    // both axes.
    CGraphicItf* screen = Show("{\r\n.TYPE CHECKBOX\r\n.NAME \"MAP\"\r\n.DATAID GET_CHECKBOX\r\n.ORDER SET_CHECKBOX\r\n"
                               ".POS (8 8)\r\n.IMAGE\r\n{\r\n.TEXBLOCK \"BOXES\"\r\n.CHECKED \"ON\"\r\n"
                               ".UNCHECKED \"OFF\"\r\n}\r\n}\r\n");
    ASSERT_NE(screen, nullptr);
    auto* box = dynamic_cast<CIE_Checkbox*>(screen->MainBlock()->FindElem(MakeNameKey("MAP")));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSize().x, 8) << "the unchecked picture's size";
    std::vector<uint32_t> frame = DrawFrame(*screen);
    // The owner gives no answer for this data id, so the box starts unchecked and shows the red
    // picture.
    EXPECT_EQ(At(frame, 11, 11), kRed);

    TItfEvent click;
    click.type = UIE_MOUSE_CLICK;
    click.key = KEY_BUTTON_1;
    // The message carries pointers to these locals, so they must live until the send returns.
    TItfInputData input{&click, nullptr};
    // The event goes straight to the box by its id, so no pointer position or hit test takes part.
    SendNodeMessage(box->Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &input);
    frame = DrawFrame(*screen);
    EXPECT_EQ(At(frame, 11, 11), kGreen);
    EXPECT_EQ(At(frame, 7, 11), kClear);
    ASSERT_EQ(m_owner->commands.size(), 1u);
    EXPECT_EQ(m_owner->commands[0], ITFCMD_SET_CHECKBOX);
}

namespace
{
// A widget of 40 x 12 at (8, 8) whose pictures are 8 x 8, the input that brings up one of its
// looks, and the colour of that look's picture (before the widget's tint).
struct TLookCase
{
    const char* what;
    const char* element;
    // -1 sends no input event.
    int32_t eventType;
    // 0 sends no command.
    int32_t command;
    uint32_t picture;
};

// The pressed and disabled looks share the blue picture and differ only in the tint put over it.
constexpr const char* kButton = "{\r\n.TYPE BUTTON\r\n.NAME \"W\"\r\n.POS (8 8)\r\n.SIZE (40 12)\r\n.IMAGE\r\n{\r\n"
                                ".TEXBLOCK \"BOXES\"\r\n.IDLE \"OFF\"\r\n.MOUSEIN \"ON\"\r\n.PRESSED \"DIM\"\r\n"
                                ".DISABLED \"DIM\"\r\n}\r\n}\r\n";
// No value is answered for this widget, so it stays unchecked and hovering brings up its
// UNCHECKED_MOUSEIN picture.
constexpr const char* kCheckBox =
    "{\r\n.TYPE CHECKBOX\r\n.NAME \"W\"\r\n.DATAID GET_CHECKBOX\r\n.POS (8 8)\r\n"
    ".SIZE (40 12)\r\n.IMAGE\r\n{\r\n.TEXBLOCK \"BOXES\"\r\n.CHECKED \"ON\"\r\n"
    ".UNCHECKED \"OFF\"\r\n.CHECKED_MOUSEIN \"ON\"\r\n.UNCHECKED_MOUSEIN \"DIM\"\r\n}\r\n}\r\n";
constexpr const char* kRadio =
    "{\r\n.TYPE RADIO_BUTTON\r\n.NAME \"W\"\r\n.DATAID GET_CHECKBOX\r\n.POS (8 8)\r\n"
    ".SIZE (40 12)\r\n.IMAGE\r\n{\r\n.TEXBLOCK \"BOXES\"\r\n.CHECKED \"ON\"\r\n"
    ".UNCHECKED \"OFF\"\r\n.CHECKED_MOUSEIN \"ON\"\r\n.UNCHECKED_MOUSEIN \"DIM\"\r\n}\r\n}\r\n";
constexpr const char* kImage = "{\r\n.TYPE IMAGE\r\n.NAME \"W\"\r\n.POS (8 8)\r\n.SIZE (40 12)\r\n"
                               ".TEXBLOCK \"BOXES\"\r\n.IMAGE \"ON\"\r\n}\r\n";

// The picture's colour under a tint: each channel scaled by the tint's.
uint32_t Tinted(uint32_t picture, uint32_t tint)
{
    // The loop covers blue, green and red; alpha is set opaque here. Adding 127 rounds the
    // division to the nearest value: a full channel under a tint of 0x80 gives (255 * 128 + 127) /
    // 255 = 128.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((picture >> shift) & 0xFFu) * ((tint >> shift) & 0xFFu) + 127) / 255) << shift;
    return out;
}
} // namespace

TEST_F(ValueWidgetsRenderTest, EveryLookOfAPictureWidgetCoversTheWholeElement)
{
    // Blue under the pressed tint stays plain blue, since that tint's blue channel is full and the
    // picture has no red or green. The radio button's hover tint halves blue instead, which gives
    // 0xFF000080.
    const TLookCase cases[] = {
        {"idle button", kButton, -1, 0, kRed},
        {"hovered button", kButton, UIE_MOUSE_IN, 0, kGreen},
        {"pressed button", kButton, UIE_KEY_DOWN, 0, Tinted(kBlue, 0xFFC0C0FFu)},
        {"deactivated button", kButton, -1, ITFCMD_DEACTIVATE, kBlue},
        {"hovered check box", kCheckBox, UIE_MOUSE_IN, 0, kBlue},
        {"hovered radio button", kRadio, UIE_MOUSE_IN, 0, Tinted(kBlue, 0xFFFFFF80u)},
        {"image", kImage, -1, 0, kGreen},
    };
    for (const TLookCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new list drops the previous case's screen, so no hover or pressed state carries over
        // and the name W finds this case's widget.
        m_list = std::make_unique<CItfScreenList>();
        CGraphicItf* screen = Show(c.element);
        ASSERT_NE(screen, nullptr);
        const CItfElem* widget = screen->MainBlock()->FindElem(MakeNameKey("W"));
        ASSERT_NE(widget, nullptr);
        // A case uses an event, a command or neither; with neither, the widget is drawn in the
        // look it has after loading.
        if (c.eventType >= 0)
        {
            TItfEvent event;
            event.type = c.eventType;
            event.key = KEY_BUTTON_1;
            TItfInputData input{&event, nullptr};
            SendNodeMessage(widget->Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &input);
        }
        if (c.command != 0)
        {
            TItfMsgData command;
            command.command = c.command;
            SendNodeMessage(widget->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &command);
        }
        const std::vector<uint32_t> frame = DrawFrame(*screen);
        // The picture is 8 x 8; the look must be stretched over all 40 x 12 pixels.
        for (const auto& [x, y] : {std::pair{8, 8}, std::pair{47, 8}, std::pair{47, 19}, std::pair{27, 14}})
            EXPECT_EQ(At(frame, x, y), c.picture) << "at " << x << ", " << y;
        // The element covers x 8 to 47 and y 8 to 19, so this pixel and the next one lie just past
        // its edges.
        EXPECT_EQ(At(frame, 48, 14), kClear) << "right of the element";
        EXPECT_EQ(At(frame, 27, 20), kClear) << "below the element";
    }
}

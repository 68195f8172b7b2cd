// Screen files of any text: loaded whole, placed, shown, routed and released, or refused with a
// message naming the screen's file, and then nothing is kept. Every element of a loaded screen
// gets pointer and key events and the commands addressed to its name, and every block the
// ACTIVATE and DEACTIVATE of its own name; the tree is deleted with the list, and the click
// areas and listeners it left with the input manager.
#include "Base/Node.h"
#include "FuzzTexBlocks.h"
#include "Graphics/DrawBlocks.h"
#include "Input/KeyNames.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{
// A device that builds and draws nothing: the visuals of the screens are made, moved and freed.
class CSilentDevice final : public CDrawBlockDevice
{
public:
    std::unique_ptr<CDrawBlockBuffer> CreateBuffer(const TDrawBlock&, uint32_t, uint32_t, uint32_t) override
    {
        return nullptr;
    }
    int Fill(const TDrawBlock&, CDrawBlockBuffer&, const void*, uint32_t) override { return 0; }
    int ReserveQuads(int32_t) override { return 0; }
    void BeginBlocks() override {}
    void EndBlocks() override {}
    int SetClip(const TClipGroup*) override { return 0; }
    void SetFiltering(bool) override {}
    void RestoreTexture(TTexBlock&) override {}
    int Draw(const TDrawBlock&, EDrawBlockPrimitive, Platform::CRenderTexture*) override { return 0; }
};

class COwner final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->scope == MSGSC_REQUEST_ITFDATA && msg->data)
        {
            TItfMsgData& data = *static_cast<TItfMsgData*>(msg->data);
            data.data.value.text = "answer";
            data.data.answered = 1;
        }
    }
};

void SendEvent(CItfElem& elem, int32_t type, int32_t key)
{
    TItfEvent event;
    event.type = type;
    event.key = key;
    TItfInputData data{&event, nullptr};
    SendNodeMessage(elem.Id(), MSGSC_INTERFACE, MSG_INPUT_EVENT, -1, &data);
}

void Exercise(CGraphicItf& screen, CItfBlock& block)
{
    for (int32_t command : {ITFCMD_DEACTIVATE, ITFCMD_ACTIVATE})
    {
        TItfMsgData data = MakeItfCommand(command, NameKeyText(block.Name()).c_str());
        SendNodeMessage(screen.Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
    }
    for (size_t i = 0; i < block.ElemCount(); ++i)
    {
        CItfElem& elem = *block.Elem(i);
        for (int32_t type : {UIE_MOUSE_IN, UIE_KEY_DOWN, UIE_KEY_UP, UIE_MOUSE_CLICK, UIE_MOUSE_MOVE, UIE_MOUSE_OUT})
            SendEvent(elem, type, KEY_BUTTON_1);
        for (int32_t command : {ITFCMD_DEACTIVATE, ITFCMD_CHANGE_TEXT, ITFCMD_DISABLE, ITFCMD_ACTIVATE})
        {
            TItfMsgData data = MakeItfCommand(command, NameKeyText(elem.Name()).c_str());
            data.text = "changed";
            SendNodeMessage(screen.Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
        }
    }
    for (size_t i = 0; i < block.SubBlockCount(); ++i)
        Exercise(screen, *block.SubBlock(i));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CTexBlockMgr* blocks = MakeFuzzTexBlocks("velmarra-fuzz-screens");
    static CSilentDevice device;
    static CDrawBlockMgr drawBlocks(
        device, [](int32_t) -> const CFont* { return nullptr; }, blocks);
    g_pDrawBlockMgr = &drawBlocks;
    CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    CItfInputMgr inputMgr;
    g_pItfInputMgr = &inputMgr;
    {
        COwner owner;
        CItfScreenList list;
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        CGraphicItf* screen = list.LoadScreenFromText("FUZZ", text);
        if (!screen)
        {
            if (list.LoadedCount() != 0 || list.LastError().rfind("DATA/INTERFACE/ITF_FUZZ.DTB", 0) != 0)
                __builtin_trap();
        }
        else
        {
            screen->ShowWithOwner(owner.Id());
            Exercise(*screen, *screen->MainBlock());
            list.UpdateShown();
            screen->MainBlock()->SetFade(0.5f);
            screen->MainBlock()->FrameHook();
            screen->HideAndDetach();
            if (!list.Shown().empty())
                __builtin_trap();
            list.ReleaseScreen(screen);
            if (list.LoadedCount() != 0)
                __builtin_trap();
        }
    }
    drawBlocks.FlushDirty();
    g_pItfInputMgr = nullptr;
    g_pNodeRegistry = nullptr;
    return 0;
}

// The interface element: the base of every widget of a screen file. An element belongs to one
// block (CItfBlock), which creates it by type name through CItfElem::Create, initialises it from
// its DTB node and deletes it. The base reads the keywords common to all elements, places the
// element against its block by alignment and anchor, shows a hover help text after half a
// second, owns the element's click area and routes ACTIVATE and DEACTIVATE. Widgets talk to the
// owner of their block with interface messages (TItfMsgData), delivered before the send returns.
// The virtual operations below are the contract of every widget: new ones are only ever added.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Base/Node.h"

#include <cstdint>
#include <memory>

class CCA_2D_Box;
class CItfBlock;
class CItfElem;
class CItfReader;
class CV2D_NoTexQuad;
class CV2D_Text;
struct TDtbNode;
struct TItfMsgData;

// The developer trace option that draws the elements' marks.
inline constexpr int32_t kItfDevMarkOption = 43;

// The top-left corner of a hover help's box of w x h pixels (its text's size; the box adds 5 pixels
// on each side) for the pointer at `pointer` on a screen of `screen` pixels: over the pointer,
// else at its height to its left, moved left when it would run past the right edge, and in every
// case held whole on the screen.
TPointI HelpBoxCorner(const TPointI& pointer, int32_t w, int32_t h, const TPointI& screen);

// Makes a new element of one type; registered by type name in the element factory.
using TItfElemMaker = std::unique_ptr<CItfElem> (*)();

class CItfElem : public CNode
{
public:
    // Seconds the pointer rests on an element before its help text shows.
    static constexpr float kHelpDelay = 0.5f;

    CItfElem();
    // Deletes the help visuals and the click area; the node leaves the registry.
    ~CItfElem() override;

    using CNode::Init;
    // Raw input (pointer in, out, move: the hover help) and ACTIVATE / DEACTIVATE.
    void ReceiveMessage(TNodeMsg* msg) override;
    // Interface elements answer 1.
    int32_t NodeKind() const override { return 1; }

    // Reads the common keywords of `node` for `block`; 0, or 1 with the failure in `reader`.
    virtual int32_t Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader);
    // Runs once for every element of a block after the whole block is read (links by name).
    virtual int32_t AfterLoadLink() { return 0; }
    // Once per frame while the screen is shown and owned: the help timer and the developer mark.
    virtual void Update();
    // The owner of the block changed or its data did: the element refreshes what it shows.
    virtual void OwnerChanged() { Update(); }
    // A per-frame hook that runs for every element of a shown screen, owned or not.
    virtual void FrameHook() {}
    // Places the element against its block by alignment and anchor; the click area follows.
    virtual void Place();
    // Shows or hides the element; its click area takes part in input only while shown.
    virtual void SetVisible(bool visible);
    // Stores the fade level, kept in 0..1.
    virtual void SetFade(float fade);
    // Stores the factor that some widgets scale what they show by.
    virtual void SetFactor(float factor) { m_factor = factor; }
    // The element's size in pixels.
    virtual TPointI GetSize() const { return m_size; }
    // Draws the developer cross on the element's anchor point while option 43 is on.
    virtual void DrawDevMark();

    // A new element of the type named `typeName` (case-insensitive), registered in the second
    // node-id range; null for a name that no maker is registered for.
    static std::unique_ptr<CItfElem> Create(const char* typeName);
    // Registers (or replaces) the maker of an element type of the type table; false for a name
    // that is not one of the 20 type names.
    static bool RegisterType(const char* typeName, TItfElemMaker maker);

    const TNameKey& Name() const { return m_name; }
    CItfBlock* Block() const { return m_block; }
    const TPointI& Position() const { return m_pos; }
    const TPointI& RelativePosition() const { return m_relPos; }
    bool IsVisible() const { return m_visible != 0; }
    float Fade() const { return m_fade; }
    float Factor() const { return m_factor; }
    int32_t Layer() const { return m_layer; }
    int32_t Align() const { return m_align; }
    int32_t Anchor() const { return m_anchor; }
    bool Filtered() const { return m_filtered != 0; }
    bool HasHelp() const { return m_hasHelp != 0; }
    bool HelpShown() const { return m_helpShown != 0; }
    bool PointerInside() const { return m_pointerInside != 0; }
    bool UsesClickArea() const { return m_useClickArea != 0; }
    CCA_2D_Box* ClickArea() const { return m_clickArea; }
    const CV2D_Text* HelpText() const { return m_helpText; }
    const CV2D_NoTexQuad* HelpQuad() const { return m_helpQuad; }
    // The node id of the block's owner, -1 when the block has none.
    int32_t OwnerId() const;

    // Sends an interface message (scope MSGSC_INTERFACE) with the element's id as parameter to
    // `target`, at once.
    void SendItfMessage(int32_t target, TItfMsgData& data) const;
    // Sends `command` to the block's owner; nothing for command 0 (NONE).
    void SendCommandToOwner(int32_t command) const;
    // Asks the block's owner for data id `dataId` (REQUEST_DATA, answered before the call
    // returns); true when the owner answered, the value then in `out`.
    bool RequestData(int32_t dataId, TItfMsgData& out) const;

protected:
    // Gives the element its click area (when it uses one and has none yet), at its position
    // and size in its layer; taken into input at once when the element is visible.
    void CreateClickArea();
    // Starts or stops delivering key events to the element (hot keys) through the input manager.
    void ListenForKeys(bool on);
    // Sets the element's size; the click area follows.
    void SetSize(int32_t width, int32_t height);
    // The extent of `text` in font slot `font` and, in `offset`, where its pen starts from its
    // top left (x offset, ascent); 0 x 0 without that font.
    static TPointI MeasureText(int32_t font, const char* text, TPointI* offset = nullptr);
    // The distance from one line's top to the next in font slot `font`; 0 without that font.
    static int32_t FontLineHeight(int32_t font);

    TPointI m_size;
    TPointI m_pos;
    uint8_t m_visible = 0;
    float m_fade = 0.0f;
    TNameKey m_name;
    CItfBlock* m_block = nullptr;
    TPointI m_relPos;
    int32_t m_align = 0;
    int32_t m_anchor = 0;
    float m_factor = 1.0f;
    int32_t m_layer = 0;
    uint8_t m_filtered = 0;

private:
    // Shows the help text beside the pointer, kept on the screen.
    void ShowHelp();
    void HideHelp();
    void UpdateClickAreaBox();

    uint8_t m_hasHelp = 0;
    CV2D_Text* m_helpText = nullptr;
    CV2D_NoTexQuad* m_helpQuad = nullptr;
    uint8_t m_pointerInside = 0;
    uint8_t m_helpShown = 0;
    float m_enterTime = 0.0f;
    TPointI m_pointer; // where the last pointer event saw the cursor
    uint8_t m_useClickArea = 1;
    CCA_2D_Box* m_clickArea = nullptr;
};

// Interface screens read from the screen files "DATA/INTERFACE/ITF_%s.DTB". A screen
// (CGraphicItf) owns one main block; a block (CItfBlock) owns its sub-blocks, its elements
// (CItfElem widgets) and its background quad, and is placed against its parent by pixel or
// percentage position, alignment and anchor. A block that says USE_CLICKAREA TRUE takes the
// pointer over its whole rectangle while shown, beneath every element's area, so that a click on
// its empty background stays with the screen and never reaches the map behind it (drags and the
// wheel still go by to the map's camera). A shown screen has an owner node that receives its
// widgets' interface messages and answers their data requests. Screens, blocks and elements are
// nodes of the second id range. The screen list keeps the loaded screens (reference counted;
// a screen whose file fails is never kept) and the shown ones. Reads report 0 or 1 and keep the
// first failure as a text naming the file, the line and the keyword.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Base/Node.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDtbReader;
class CGraphicItf;
class CItfElem;
class CItfReader;
class CItfScreenList;
class CV2D_NoTexQuad;
struct TDtbNode;

// The defaults the main block gives the blocks that do not set their own.
inline constexpr const char* kItfDefaultTexBlock = "PINKY";
inline constexpr int32_t kItfDefaultFont = 9;
inline constexpr int32_t kItfDefaultHelpFont = 7;
inline constexpr int32_t kItfDefaultHelpWidth = 200;

// The path of a screen file from the screen's name.
std::string ItfScreenPath(const char* name);
// The size of the screen the main blocks are placed in: the device's back buffer, or 800 x 600
// without a device.
TPointI ItfScreenSize();

class CItfBlock : public CNode
{
public:
    // REF_BLOCK hops a block may follow: reaching this depth fails the read.
    static constexpr int32_t kMaxRefDepth = 5;
    // Sub-blocks a screen may nest: deeper files are refused before they exhaust the stack.
    static constexpr int32_t kMaxNesting = 64;

    CItfBlock();
    // Deletes the elements, then the sub-blocks, then the background quad and the click area.
    ~CItfBlock() override;

    using CNode::Init;
    // Interface messages: ACTIVATE / DEACTIVATE of the block's own name show or hide it; any
    // other item name goes to the elements of that name, then to every sub-block.
    void ReceiveMessage(TNodeMsg* msg) override;

    // Reads the block of `node` as a block of `screen` under `parent` (null for the main block),
    // then links its elements; 0, or 1 with the failure in `reader`.
    int32_t Init(CGraphicItf* screen, const TDtbNode* node, CItfBlock* parent, CItfReader& reader);
    // Reads the keywords of one block node (a reference first); 0 or 1.
    int32_t ReadDTB(const TDtbNode* node, CItfReader& reader);
    // Places the block, its elements and its sub-blocks; the background quad follows.
    void Place();
    // Shows or hides the tree; a block without owner stays hidden; nothing for no change.
    void SetVisible(bool show);
    // Gives the tree an owner; with a real owner every element refreshes from it.
    void SetOwner(int32_t ownerId);
    // Every element of an owned block refreshes from its owner (the owner's data changed).
    void RefreshFromOwner();
    // Sets the owner id through the tree without touching the elements.
    void SetOwnerId(int32_t ownerId);
    // Once per frame for a shown screen: the visible elements of owned blocks update.
    void Update();
    // Fades the tree: the level is kept in 0..1 and given to every element.
    void SetFade(float level);
    // The per-frame hook of every element of the tree, sub-blocks first.
    void FrameHook();
    // This block or the first of its sub-blocks, depth first, named `name`; null when none.
    CItfBlock* FindBlock(const TNameKey& name);
    // The first element named `name` of this block, then of its sub-blocks depth first.
    CItfElem* FindElem(const TNameKey& name);
    // Puts every block and element of the tree back into the registry at its own id.
    void PutBackNodes();

    bool IsShown() const { return m_shown != 0; }
    float Fade() const { return m_fade; }
    const TNameKey& Name() const { return m_name; }
    CGraphicItf* Screen() const { return m_screen; }
    int32_t OwnerId() const { return m_owner; }
    CItfBlock* Parent() const { return m_parent; }
    size_t SubBlockCount() const { return m_subBlocks.size(); }
    CItfBlock* SubBlock(size_t i) const { return m_subBlocks[i].get(); }
    size_t ElemCount() const { return m_elems.size(); }
    CItfElem* Elem(size_t i) const { return m_elems[i].get(); }
    int32_t Layer() const { return m_layer; }
    const TPointI& Size() const { return m_size; }
    const TPointI& Position() const { return m_pos; }
    const TPointI& RelativePosition() const { return m_relPos; }
    const CV2D_NoTexQuad* Background() const { return m_background; }
    // The area that takes the pointer over the block's rectangle; null unless USE_CLICKAREA.
    const CCA_2D_Box* ClickArea() const { return m_clickArea; }
    int32_t Align() const { return m_align; }
    int32_t Anchor() const { return m_anchor; }
    const TNameKey& TexBlock() const { return m_texBlock; }
    int32_t Font() const { return m_font; }
    int32_t HelpFont() const { return m_helpFont; }
    int32_t HelpWidth() const { return m_helpWidth; }
    int32_t RefDepth() const { return m_refDepth; }

private:
    // Reads the entry of REF_BLOCKS named `name` into this block; 0 or 1.
    int32_t ReadRefBlock(const TDtbNode* refNode, const char* name, CItfReader& reader);
    int32_t ReadPlacement(const TDtbNode* node, CItfReader& reader);
    int32_t ReadInherited(const TDtbNode* node, CItfReader& reader);
    int32_t ReadSubBlocks(const TDtbNode* node, CItfReader& reader);
    int32_t ReadElements(const TDtbNode* node, CItfReader& reader);
    int32_t ReadSize(const TDtbNode* node, CItfReader& reader);
    int32_t ReadBackground(const TDtbNode* node, CItfReader& reader);
    int32_t ReadClickArea(const TDtbNode* node, CItfReader& reader);
    void DeleteBackground();
    void DeleteClickArea();

    uint8_t m_shown = 0;
    float m_fade = 0.0f;
    TNameKey m_name;
    CGraphicItf* m_screen = nullptr;
    int32_t m_owner = -1;
    CItfBlock* m_parent = nullptr;
    std::vector<std::unique_ptr<CItfBlock>> m_subBlocks;
    std::vector<std::unique_ptr<CItfElem>> m_elems;
    int32_t m_layer = 0;
    TPointI m_size;
    TPointI m_pos;
    CV2D_NoTexQuad* m_background = nullptr;
    CCA_2D_Box* m_clickArea = nullptr;
    TPointI m_relPos;
    float m_posPerc[2] = {0.0f, 0.0f};
    uint8_t m_usesPosPerc = 0;
    int32_t m_align = 0;
    int32_t m_anchor = 0;
    TNameKey m_texBlock = MakeNameKey(kItfDefaultTexBlock);
    int32_t m_font = -1;
    int32_t m_helpFont = -1;
    int32_t m_helpWidth = 0;
    int32_t m_refDepth = 0;
    int32_t m_nesting = 0; // how many parents the block has
};

class CGraphicItf : public CNode
{
public:
    CGraphicItf();
    // Leaves the shown list of its screen list and deletes the main block.
    ~CGraphicItf() override;

    using CNode::Init;
    // Reads the screen file of `name`, builds the main block and places it; 0 or 1, the failure
    // in LastError().
    int32_t Init(const char* name);
    // The same from the text of a screen file (the path is still the one of `name`).
    int32_t InitFromText(const char* name, std::string_view text);
    // Hands every interface message to the main block.
    void ReceiveMessage(TNodeMsg* msg) override;

    // Gives the screen its owner and shows it (once in the shown list).
    void ShowWithOwner(int32_t ownerId);
    // Shows or hides the screen, keeping its owner.
    void SetShown(bool shown);
    // Hides the screen and forgets its owner.
    void HideAndDetach();
    // Puts the screen and its whole tree back into the registry at their own ids.
    void PutBackNodes();

    int32_t RefCount() const { return m_refCount; }
    const TNameKey& Name() const { return m_name; }
    CItfBlock* MainBlock() const { return m_mainBlock.get(); }
    int32_t OwnerId() const { return m_owner; }
    bool IsShown() const { return m_shown != 0; }
    const std::string& LastError() const { return m_error; }

private:
    friend class CItfScreenList;
    int32_t Build(CDtbReader& dtb, CItfReader& reader);
    void ApplyShown(bool shown);

    int32_t m_refCount = 0;
    TNameKey m_name;
    std::unique_ptr<CItfBlock> m_mainBlock;
    int32_t m_owner = -1;
    uint8_t m_shown = 0;
    CItfScreenList* m_list = nullptr; // the list whose shown list the screen joins and leaves
    std::string m_error;
};

class CItfScreenList
{
public:
    CItfScreenList() = default;
    ~CItfScreenList();
    CItfScreenList(const CItfScreenList&) = delete;
    CItfScreenList& operator=(const CItfScreenList&) = delete;

    // The loaded screen of that name with one more reference, else LoadScreen; null when its
    // file fails (the failure in LastError()).
    CGraphicItf* AcquireScreen(const char* name);
    // The loaded screen of that name, or null.
    CGraphicItf* FindScreen(const char* name) const;
    // Loads a new screen with one reference; a screen whose file fails is deleted, not kept,
    // and null returned.
    CGraphicItf* LoadScreen(const char* name);
    // The same from the text of a screen file.
    CGraphicItf* LoadScreenFromText(const char* name, std::string_view text);
    // Drops one reference (null ignored); the last one deletes the screen.
    void ReleaseScreen(CGraphicItf* screen);
    // Adds the screen to the shown list or removes it.
    void ShowScreen(CGraphicItf* screen, bool on);
    // Once per frame: every shown screen's main block updates, in the order they were shown.
    void UpdateShown();
    // Puts every loaded screen's tree back into the registry at its own ids (after a load).
    void PutBackNodes();

    const std::string& LastError() const { return m_error; }
    size_t LoadedCount() const { return m_loaded.size(); }
    CGraphicItf* Loaded(size_t i) const { return m_loaded[i].get(); }
    const std::vector<CGraphicItf*>& Shown() const { return m_shown; }

private:
    CGraphicItf* Keep(std::unique_ptr<CGraphicItf> screen, int32_t result);

    std::vector<std::unique_ptr<CGraphicItf>> m_loaded;
    std::vector<CGraphicItf*> m_shown;
    std::string m_error;
};

/*
 * Loads interface screens from their text files and runs them. Loading goes from the screen list
 * through a graphic interface's Init and Build into its main block, which reads its keywords,
 * sub-blocks and elements recursively; only a tree read without failure is placed and kept.
 * Placement, visibility, owner ids and fades then travel from parent to children, while messages
 * go down by name. The order matters: a parent's layer, fonts and texture block must be set before
 * its children read them, an owner must be set before a tree can be shown, and a shown screen must
 * leave the shown list before it dies.
 */
#include "Interface/ItfScreen.h"

#include "Base/Dtb.h"
#include "Graphics/Device3D.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual2D.h"
#include "Interface/ClickArea.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfInputMgr.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr TPointI kScreenWithoutDevice{800, 600};

// Makes the next node registration land in the second id range.
void NextNodeInSecondRange()
{
    // The setting applies to one registration, so each caller does this directly before
    // constructing its node; any node built in between would take the second-range id instead.
    if (g_pNodeRegistry)
        g_pNodeRegistry->SetNextInSecondRange();
}

void PutBackNode(CNode& node)
{
    // An id of -1 marks a node without a registration, which has no place to go back to.
    if (g_pNodeRegistry && node.Id() != -1)
        g_pNodeRegistry->PutBack(node, node.Id());
}

// The file's root: the top-most parent of a node.
const TDtbNode* RootOf(const TDtbNode* node)
{
    while (node->parent)
        node = node->parent;
    return node;
}

// The block nodes of a SUB_BLOCKS, ELEMENTS or REF_BLOCKS entry: a list of blocks, or a block
// of keyword-named blocks. 1 and a failure when an item is not a block.
int32_t BlockItems(const TDtbNode* node, const char* keyword, CItfReader& reader, std::vector<const TDtbNode*>& out)
{
    // An empty list is accepted and adds nothing. On failure `out` may already hold the items
    // before the bad one, so callers use it only after a 0.
    if (node->kind == DTB_VALUE)
        return reader.Fail(node, keyword, "must be a list of blocks");
    for (uint32_t i = 0; i < node->childCount; ++i)
    {
        const TDtbNode* item = node->Child(i);
        if (item->kind != DTB_BLOCK)
            return reader.Fail(item, keyword, "must hold only blocks");
        out.push_back(item);
    }
    return 0;
}
} // namespace

std::string ItfScreenPath(const char* name)
{
    char path[300];
    // A name too long for the buffer is cut off, not overrun, and null counts as an empty name.
    // The name "MAIN" gives "DATA/INTERFACE/ITF_MAIN.DTB".
    std::snprintf(path, sizeof path, "DATA/INTERFACE/ITF_%s.DTB", name ? name : "");
    return path;
}

TPointI ItfScreenSize()
{
    // Both sides must be positive: a device reporting 1024 x 0 still yields 800 x 600, so
    // percentage positions never work from an empty frame.
    if (g_pDevice3D && g_pDevice3D->BackBufferWidth() > 0 && g_pDevice3D->BackBufferHeight() > 0)
        return {g_pDevice3D->BackBufferWidth(), g_pDevice3D->BackBufferHeight()};
    return kScreenWithoutDevice;
}

// ---- CItfBlock ----------------------------------------------------------------------------

CItfBlock::CItfBlock() = default;

CItfBlock::~CItfBlock()
{
    m_elems.clear();
    m_subBlocks.clear();
    DeleteBackground();
    DeleteClickArea();
}

void CItfBlock::DeleteBackground()
{
    // The draw block manager destroys the quad, so without a manager the pointer is only
    // forgotten. Clearing it lets this run again harmlessly, as ReadBackground does before each
    // new quad.
    if (m_background && g_pDrawBlockMgr)
        g_pDrawBlockMgr->DeleteVisual(m_background);
    m_background = nullptr;
}

void CItfBlock::DeleteClickArea()
{
    // The manager is taken from the area itself and not from the global, so the area goes back to
    // the one it belongs to.
    if (m_clickArea && m_clickArea->Manager())
        m_clickArea->Manager()->DeleteClickArea(m_clickArea);
    m_clickArea = nullptr;
}

int32_t CItfBlock::Init(CGraphicItf* screen, const TDtbNode* node, CItfBlock* parent, CItfReader& reader)
{
    m_screen = screen;
    m_parent = parent;
    m_nesting = parent ? parent->m_nesting + 1 : 0;
    // The main block has nesting 0, so a block at level 64 is read and one at level 65 is refused.
    // This also ends a REF_BLOCKS entry whose own SUB_BLOCKS refer back to it: every new sub-block
    // starts with m_refDepth 0, so the reference limit alone would not stop that recursion.
    if (m_nesting > kMaxNesting)
        return reader.Fail(node, "SUB_BLOCKS", "nest deeper than " + std::to_string(kMaxNesting) + " blocks");
    if (!reader.CountBlock(node))
        return 1;
    if (ReadDTB(node, reader) != 0)
        return 1;
    // Linking waits until all of the block's elements and sub-blocks exist. It is done here and
    // not in ReadDTB because ReadDTB runs again for each reference, while Init runs once per
    // block. Sub-blocks have linked their own elements by now, since their Init ran inside
    // ReadSubBlocks.
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        if (elem->AfterLoadLink() != 0)
            return reader.Fail(node, "ELEMENTS", "could not be linked");
    return 0;
}

int32_t CItfBlock::ReadDTB(const TDtbNode* node, CItfReader& reader)
{
    CItfReadScope scope(reader, "CItfBlock::ReadDTB");
    if (node->kind != DTB_BLOCK)
        return reader.Fail(node, node->name, "must be a block");
    // The referenced entry is read into this same block first, so that the block's own keywords
    // then override it. Sub-blocks and elements are appended instead: those of the entry come
    // first, followed by the block's own.
    const char* ref = nullptr;
    if (reader.ReadString(node, "REF_BLOCK", ref) != 0 || (ref && ReadRefBlock(node, ref, reader) != 0))
        return 1;
    const char* name = nullptr;
    if (reader.ReadString(node, "NAME", name) != 0)
        return 1;
    // Without a NAME of its own, a block that uses REF_BLOCK keeps the name of the entry it refers
    // to.
    if (name)
        m_name = MakeNameKey(name);
    // The order is fixed by what each step uses. Sub-blocks copy this block's layer, fonts and
    // texture block, so placement and inheritance come first; SIZE_FROM_ELE looks up an element,
    // so ReadSize follows ReadElements; the background quad is created on the final layer.
    if (ReadPlacement(node, reader) != 0 || ReadInherited(node, reader) != 0 || ReadSubBlocks(node, reader) != 0 ||
        ReadElements(node, reader) != 0 || ReadSize(node, reader) != 0 || ReadBackground(node, reader) != 0 ||
        ReadClickArea(node, reader) != 0)
        return 1;
    // A block with a reference may leave out its size because the entry is checked by this same
    // line: the last entry of a chain has no REF_BLOCK and must therefore give one.
    if (!ref && !reader.Find(node, "SIZE", false) && !reader.Find(node, "SIZE_FROM_ELE", false))
        return reader.Fail(node, "SIZE", "is required (or SIZE_FROM_ELE, or REF_BLOCK)");
    return 0;
}

int32_t CItfBlock::ReadRefBlock(const TDtbNode* node, const char* name, CItfReader& reader)
{
    CItfReadScope scope(reader, "CItfBlock::ReadRefBlock");
    const TDtbNode* refNode = reader.Find(node, "REF_BLOCK", false);
    // The count belongs to the block and grows over the whole chain, so four references pass and
    // the fifth fails. An entry that refers to itself ends here too.
    if (++m_refDepth >= kMaxRefDepth)
        return reader.Fail(refNode, "REF_BLOCK",
                           "\"" + std::string(name) + "\" goes deeper than " + std::to_string(kMaxRefDepth - 1) +
                               " references");
    // REF_BLOCKS is looked up at the root of the file, so a deeply nested block or another entry
    // can use the same definitions.
    const TDtbNode* list = reader.Find(RootOf(node), "REF_BLOCKS", false);
    if (!list)
        return reader.Fail(refNode, "REF_BLOCK", "\"" + std::string(name) + "\" needs REF_BLOCKS in the file");
    std::vector<const TDtbNode*> entries;
    if (BlockItems(list, "REF_BLOCKS", reader, entries) != 0)
        return 1;
    // The first entry of that name wins. Entries before it must have a NAME or the read fails;
    // those after it are not looked at.
    for (const TDtbNode* entry : entries)
    {
        const char* entryName = nullptr;
        if (reader.ReadString(entry, "NAME", entryName) != 0)
            return 1;
        if (!entryName)
            return reader.Fail(entry, "NAME", "is required in every entry of REF_BLOCKS");
        if (StringsEqual(entryName, name))
            return ReadDTB(entry, reader);
    }
    return reader.Fail(refNode, "REF_BLOCK", "\"" + std::string(name) + "\" is no entry of REF_BLOCKS");
}

int32_t CItfBlock::ReadPlacement(const TDtbNode* node, CItfReader& reader)
{
    // The current values are the starting point, so a keyword missing from this node leaves what a
    // referenced entry has set.
    int32_t pos[2] = {m_relPos.x, m_relPos.y};
    if (reader.ReadInt2(node, "POS", pos) != 0 || reader.ReadFloat2(node, "POS_PERC", m_posPerc) != 0)
        return 1;
    m_relPos = {pos[0], pos[1]};
    const TDtbNode* perc = reader.Find(node, "POS_PERC", false);
    // The two exclude each other only within one node. An entry may use POS_PERC and the block
    // referring to it POS: the later read then switches m_usesPosPerc back to 0.
    if (perc && reader.Find(node, "POS", false))
        return reader.Fail(perc, "POS_PERC", "cannot stand beside POS");
    if (perc)
        m_usesPosPerc = 1;
    else if (reader.Find(node, "POS", false))
        m_usesPosPerc = 0;
    int32_t size[2] = {m_size.x, m_size.y};
    if (reader.ReadInt2(node, "SIZE", size) != 0)
        return 1;
    m_size = {size[0], size[1]};
    int32_t align = m_align;
    if (reader.ReadAlign(node, "ALIGN", align) != 0)
        return 1;
    // ALIGN sets the anchor as well, and ANCHOR, read afterwards, can part the two again. An ALIGN
    // in a referring block thus also replaces an ANCHOR from its entry, unless the block repeats
    // it.
    if (reader.Find(node, "ALIGN", false))
        m_align = m_anchor = align;
    if (reader.ReadAlign(node, "ANCHOR", m_anchor) != 0 || reader.ReadInt(node, "LAYER", m_layer) != 0)
        return 1;
    // The parent's layer is added after every read, so that layers accumulate down the tree.
    if (m_parent)
        m_layer = ItfSaturatingAdd(m_layer, m_parent->m_layer);
    return 0;
}

int32_t CItfBlock::ReadInherited(const TDtbNode* node, CItfReader& reader)
{
    const char* texBlock = nullptr;
    if (reader.ReadString(node, "TEXBLOCK", texBlock) != 0)
        return 1;
    // The choice runs from the block's own TEXBLOCK to the parent's and then to the default. The
    // fonts and help width follow the same way: a main block without FONT gets 9, and so does a
    // sub-block that names none.
    m_texBlock = texBlock ? MakeNameKey(texBlock) : m_parent ? m_parent->m_texBlock : MakeNameKey(kItfDefaultTexBlock);
    m_font = m_parent ? m_parent->m_font : kItfDefaultFont;
    m_helpFont = m_parent ? m_parent->m_helpFont : kItfDefaultHelpFont;
    m_helpWidth = m_parent ? m_parent->m_helpWidth : kItfDefaultHelpWidth;
    return reader.ReadFont(node, "FONT", m_font) != 0 || reader.ReadFont(node, "HELP_FONT", m_helpFont) != 0 ||
                   reader.ReadInt(node, "HELP_WIDTH", m_helpWidth) != 0
               ? 1
               : 0;
}

int32_t CItfBlock::ReadSubBlocks(const TDtbNode* node, CItfReader& reader)
{
    const TDtbNode* list = reader.Find(node, "SUB_BLOCKS", false);
    std::vector<const TDtbNode*> items;
    // A missing list is fine and gives 0; with a list present, this branch can only mean that
    // BlockItems failed.
    if (!list || BlockItems(list, "SUB_BLOCKS", reader, items) != 0)
        return list ? 1 : 0;
    for (const TDtbNode* item : items)
    {
        NextNodeInSecondRange();
        // The block joins its parent before it is read, so the parent owns it even when its Init
        // fails halfway, and it is deleted along with the rest of the tree.
        m_subBlocks.push_back(std::make_unique<CItfBlock>());
        if (m_subBlocks.back()->Init(m_screen, item, this, reader) != 0)
            return 1;
    }
    return 0;
}

int32_t CItfBlock::ReadElements(const TDtbNode* node, CItfReader& reader)
{
    const TDtbNode* list = reader.Find(node, "ELEMENTS", false);
    std::vector<const TDtbNode*> items;
    if (!list || BlockItems(list, "ELEMENTS", reader, items) != 0)
        return list ? 1 : 0;
    for (const TDtbNode* item : items)
    {
        CItfReadScope scope(reader, "CItfElem::Create");
        if (!reader.CountElem(item))
            return 1;
        const char* type = nullptr;
        // The first call makes TYPE required and reports its absence; the second reads its text,
        // so `type` is set from here on.
        if (!reader.Find(item, "TYPE", true) || reader.ReadString(item, "TYPE", type) != 0)
            return 1;
        std::unique_ptr<CItfElem> elem = CItfElem::Create(type);
        if (!elem)
        {
            const TDtbNode* typeNode = reader.Find(item, "TYPE", false);
            const std::string quoted = "\"" + std::string(type) + "\"";
            // Create gives null in two cases, which the message tells apart: a negative index
            // means the name is unknown, any other that the type is known but not built.
            return reader.Fail(typeNode, "TYPE",
                               FindItfElemType(type) < 0 ? quoted + " is no element type"
                                                         : quoted + " is an element type this program does not build");
        }
        m_elems.push_back(std::move(elem));
        // The reader keeps the first failure, so this general text shows only when the element
        // failed without reporting a reason itself.
        if (m_elems.back()->Init(item, this, reader) != 0)
            return reader.Fail(item, "ELEMENTS", "holds an element that cannot be read");
    }
    return 0;
}

int32_t CItfBlock::ReadSize(const TDtbNode* node, CItfReader& reader)
{
    const char* fromElem = nullptr;
    if (reader.ReadString(node, "SIZE_FROM_ELE", fromElem) != 0)
        return 1;
    if (!fromElem)
        return 0;
    const TDtbNode* fromNode = reader.Find(node, "SIZE_FROM_ELE", false);
    if (reader.Find(node, "SIZE", false))
        return reader.Fail(fromNode, "SIZE_FROM_ELE", "cannot stand beside SIZE");
    // FindElem also goes into the sub-blocks, so the size may come from an element of a nested
    // block; the block's own elements are tried first. The size is copied once, before the
    // elements are linked, and does not follow later changes of the element.
    const CItfElem* elem = FindElem(MakeNameKey(fromElem));
    if (!elem)
        return reader.Fail(fromNode, "SIZE_FROM_ELE", "\"" + std::string(fromElem) + "\" is no element of the block");
    m_size = elem->GetSize();
    return 0;
}

int32_t CItfBlock::ReadBackground(const TDtbNode* node, CItfReader& reader)
{
    if (!reader.Find(node, "COLOR_BACKGROUND", false))
        return 0;
    uint32_t colour = 0;
    if (reader.ReadColor(node, "COLOR_BACKGROUND", colour) != 0)
        return 1;
    // A referenced entry may already have made a quad for this block. It goes first, so that the
    // block's own colour replaces it and does not add a second quad.
    DeleteBackground();
    if (!g_pDrawBlockMgr)
        return 0;
    m_background = g_pDrawBlockMgr->CreateNoTexQuad(m_layer, nullptr);
    m_background->SetColor(colour);
    // While loading, the quad gets only its layer, colour and visibility; its position and size
    // come from Place.
    m_background->SetVisible(IsShown());
    return 0;
}

int32_t CItfBlock::ReadClickArea(const TDtbNode* node, CItfReader& reader)
{
    // Starting from whether an area exists keeps the one a referenced entry asked for when this
    // node has no USE_CLICKAREA, while an explicit false removes it.
    bool use = m_clickArea != nullptr;
    if (reader.ReadBool(node, "USE_CLICKAREA", use) != 0)
        return 1;
    if (!use)
    {
        DeleteClickArea();
        return 0;
    }
    // An area from an entry is reused. Without an input manager the block still loads, only with
    // no area, and every later use of m_clickArea checks for null.
    if (m_clickArea || !g_pItfInputMgr)
        return 0;
    m_clickArea = g_pItfInputMgr->CreateClickArea(this);
    if (!m_clickArea)
        return 0;
    // Beneath the elements of every screen: a background only takes what nothing else does, and
    // lets drags and the wheel by to the map's camera.
    m_clickArea->priority = kClickAreaPriorityBackground;
    m_clickArea->background = 1;
    // The block has not been placed yet at load time; Place sets this rectangle again with the
    // final position.
    m_clickArea->SetRect(m_pos.x, m_pos.y, m_size.x, m_size.y);
    m_clickArea->SetEnabled(IsShown());
    return 0;
}

void CItfBlock::Place()
{
    // Children read the position and size of their parent here, so a block must fix its own m_pos
    // before it places its elements and sub-blocks.
    const TPointI origin = m_parent ? m_parent->m_pos : TPointI{};
    const TPointI frame = m_parent ? m_parent->m_size : ItfScreenSize();
    // The percentage is applied to the frame at every call, overwriting m_relPos. A main block
    // therefore follows a new back buffer size only when Place runs again.
    if (m_usesPosPerc)
        m_relPos = {ItfScaledPosition(frame.x, m_posPerc[0]), ItfScaledPosition(frame.y, m_posPerc[1])};
    m_pos = ItfAlignedPosition(origin, frame, m_relPos, m_align, m_anchor, m_size);
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        elem->Place();
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        sub->Place();
    if (m_background)
    {
        m_background->SetPosition(m_pos.x, m_pos.y);
        m_background->SetSize(m_size);
    }
    if (m_clickArea)
        m_clickArea->SetRect(m_pos.x, m_pos.y, m_size.x, m_size.y);
}

void CItfBlock::SetVisible(bool show)
{
    // Without an owner a request to show turns into a request to hide, which does nothing to a
    // block already hidden. Callers must set the owner first.
    if (m_owner == -1)
        show = false;
    // An unchanged block ends the walk, so showing a parent that is already shown does not bring
    // back a sub-block hidden on its own. Hiding the parent and showing it again does, because the
    // new state is passed to every child without remembering the old one.
    if (IsShown() == show)
        return;
    m_shown = show ? 1 : 0;
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        sub->SetVisible(show);
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        elem->SetVisible(show);
    if (m_background)
        m_background->SetVisible(show);
    if (m_clickArea)
        m_clickArea->SetEnabled(show);
}

void CItfBlock::SetOwner(int32_t ownerId)
{
    // The id goes through the whole tree before any element refreshes, so that no block still
    // holds the old owner while elements ask for data. An id of -1 is stored without a refresh.
    SetOwnerId(ownerId);
    if (ownerId != -1)
        RefreshFromOwner();
}

void CItfBlock::RefreshFromOwner()
{
    if (m_owner == -1)
        return;
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        elem->OwnerChanged();
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        sub->RefreshFromOwner();
}

void CItfBlock::SetOwnerId(int32_t ownerId)
{
    m_owner = ownerId;
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        sub->SetOwnerId(ownerId);
}

void CItfBlock::Update()
{
    if (m_owner == -1)
        return;
    // The block's own elements update before its sub-blocks, and a hidden sub-block is skipped
    // with everything below it.
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        if (elem->IsVisible())
            elem->Update();
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        if (sub->IsShown())
            sub->Update();
}

void CItfBlock::SetFade(float level)
{
    // Out-of-range levels are clamped before they are passed on: 1.5 reaches every element as 1.0.
    m_fade = std::clamp(level, 0.0f, 1.0f);
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        sub->SetFade(m_fade);
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        elem->SetFade(m_fade);
}

void CItfBlock::FrameHook()
{
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        sub->FrameHook();
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        elem->FrameHook();
}

CItfBlock* CItfBlock::FindBlock(const TNameKey& name)
{
    // The block tests itself before its children, so among equal names the outermost on a path
    // wins.
    if (m_name == name)
        return this;
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        if (CItfBlock* found = sub->FindBlock(name))
            return found;
    return nullptr;
}

CItfElem* CItfBlock::FindElem(const TNameKey& name)
{
    // Own elements come before nested ones, so with duplicate names a sub-block's element is found
    // only if this block has none of that name.
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        if (elem->Name() == name)
            return elem.get();
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        if (CItfElem* found = sub->FindElem(name))
            return found;
    return nullptr;
}

void CItfBlock::PutBackNodes()
{
    PutBackNode(*this);
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        sub->PutBackNodes();
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        PutBackNode(*elem);
}

void CItfBlock::ReceiveMessage(TNodeMsg* msg)
{
    // The message kind is what says that `data` points to a TItfMsgData, so this test must stay
    // ahead of the cast.
    if (!msg || msg->kind != MSG_INTERFACE || !msg->data)
        return;
    const TItfMsgData& data = *static_cast<const TItfMsgData*>(msg->data);
    // A match on the block's name ends the message here, whatever its command: elements and
    // sub-blocks with the same name do not get it. ACTIVATE goes through SetVisible and so has no
    // effect on a block without owner.
    if (data.name == m_name)
    {
        if (data.command == ITFCMD_ACTIVATE)
            SetVisible(true);
        else if (data.command == ITFCMD_DEACTIVATE)
            SetVisible(false);
        return;
    }
    // Unlike a block, a matching element does not stop the search: every element of that name
    // receives the message, here and in the sub-blocks below.
    for (const std::unique_ptr<CItfElem>& elem : m_elems)
        if (elem->Name() == data.name)
            elem->ReceiveMessage(msg);
    for (const std::unique_ptr<CItfBlock>& sub : m_subBlocks)
        sub->ReceiveMessage(msg);
}

// ---- CGraphicItf --------------------------------------------------------------------------

CGraphicItf::CGraphicItf() = default;

CGraphicItf::~CGraphicItf()
{
    // The shown list holds plain pointers, so the screen must be taken out before it is gone. A
    // list that deletes the screen itself clears m_list beforehand and skips this step.
    if (m_list && m_shown)
        m_list->ShowScreen(this, false);
    m_mainBlock.reset();
}

int32_t CGraphicItf::Init(const char* name)
{
    m_name = MakeNameKey(name);
    const std::string path = ItfScreenPath(name);
    CItfReader reader(path);
    CDtbReader dtb;
    if (OpenDtbFile(dtb, path.c_str(), false, true) != 0)
    {
        // An empty syntax error means the file could not be opened or read at all; otherwise the
        // parser's text follows the path.
        m_error = path + (dtb.SyntaxError().empty() ? ": cannot be read" : ": " + dtb.SyntaxError());
        return 1;
    }
    // Build walks the nodes of the open file, so the file is closed only after the tree is
    // finished.
    const int32_t result = Build(dtb, reader);
    CloseDtbFile(dtb);
    return result;
}

int32_t CGraphicItf::InitFromText(const char* name, std::string_view text)
{
    m_name = MakeNameKey(name);
    const std::string path = ItfScreenPath(name);
    CItfReader reader(path);
    CDtbReader dtb;
    if (dtb.ParseText(text) != 0)
    {
        m_error = path + ": " + dtb.SyntaxError();
        return 1;
    }
    return Build(dtb, reader);
}

int32_t CGraphicItf::Build(CDtbReader& dtb, CItfReader& reader)
{
    // MAINBLOCK is required, so its absence is recorded in the reader and turns into the failure
    // returned below.
    const TDtbNode* main = reader.Find(dtb.Root(), "MAINBLOCK", true);
    if (main)
    {
        NextNodeInSecondRange();
        m_mainBlock = std::make_unique<CItfBlock>();
        // Only a fully read tree is placed, because alignment needs the final sizes, including
        // those taken from elements.
        if (m_mainBlock->Init(this, main, nullptr, reader) == 0)
            m_mainBlock->Place();
    }
    m_error = reader.Error();
    return reader.Failed() ? 1 : 0;
}

void CGraphicItf::ReceiveMessage(TNodeMsg* msg)
{
    if (m_mainBlock)
        m_mainBlock->ReceiveMessage(msg);
}

void CGraphicItf::ShowWithOwner(int32_t ownerId)
{
    m_owner = ownerId;
    // The owner goes into the tree before it is shown, since SetVisible refuses to show a block
    // without one.
    if (m_mainBlock)
        m_mainBlock->SetOwner(ownerId);
    if (!m_shown)
        return ApplyShown(true);
    // Shown before it had an owner, the tree stayed hidden: it shows now.
    if (m_mainBlock)
        m_mainBlock->SetVisible(true);
}

void CGraphicItf::SetShown(bool shown)
{
    // Calling only on a change keeps the screen from entering the shown list twice, as ShowScreen
    // adds without looking for duplicates.
    if (IsShown() != shown)
        ApplyShown(shown);
}

void CGraphicItf::HideAndDetach()
{
    m_owner = -1;
    if (m_shown)
        ApplyShown(false);
}

void CGraphicItf::ApplyShown(bool shown)
{
    m_shown = shown ? 1 : 0;
    if (m_mainBlock)
        m_mainBlock->SetVisible(shown);
    // A screen that no list keeps, such as one still loading, is shown or hidden without being
    // listed.
    if (m_list)
        m_list->ShowScreen(this, shown);
}

void CGraphicItf::PutBackNodes()
{
    PutBackNode(*this);
    if (m_mainBlock)
        m_mainBlock->PutBackNodes();
}

// ---- CItfScreenList -----------------------------------------------------------------------

CItfScreenList::~CItfScreenList()
{
    // The screens are cut off from the list before they are deleted; otherwise the destructor of a
    // shown screen would call ShowScreen on a list that is itself being destroyed.
    m_shown.clear();
    for (const std::unique_ptr<CGraphicItf>& screen : m_loaded)
        screen->m_list = nullptr;
    m_loaded.clear();
}

CGraphicItf* CItfScreenList::AcquireScreen(const char* name)
{
    // A loaded screen is shared and not read again: all holders get the same object, and each must
    // release it once.
    if (CGraphicItf* screen = FindScreen(name))
    {
        ++screen->m_refCount;
        return screen;
    }
    return LoadScreen(name);
}

CGraphicItf* CItfScreenList::FindScreen(const char* name) const
{
    const TNameKey key = MakeNameKey(name);
    for (const std::unique_ptr<CGraphicItf>& screen : m_loaded)
        if (screen->m_name == key)
            return screen.get();
    return nullptr;
}

CGraphicItf* CItfScreenList::LoadScreen(const char* name)
{
    // Loading does not check for a screen of the same name. A second one is kept beside the first,
    // and FindScreen then returns the one loaded earlier.
    NextNodeInSecondRange();
    auto screen = std::make_unique<CGraphicItf>();
    const int32_t result = screen->Init(name);
    return Keep(std::move(screen), result);
}

CGraphicItf* CItfScreenList::LoadScreenFromText(const char* name, std::string_view text)
{
    NextNodeInSecondRange();
    auto screen = std::make_unique<CGraphicItf>();
    const int32_t result = screen->InitFromText(name, text);
    return Keep(std::move(screen), result);
}

CGraphicItf* CItfScreenList::Keep(std::unique_ptr<CGraphicItf> screen, int32_t result)
{
    // The error is copied out first, because the screen that holds it is deleted with the
    // parameter. Its m_list is still null, so its destructor leaves the shown list alone.
    if (result != 0)
    {
        // A broken screen file is neither kept nor shown: its half-built tree goes at once.
        m_error = screen->LastError();
        return nullptr;
    }
    m_error.clear();
    screen->m_refCount = 1;
    screen->m_list = this;
    m_loaded.push_back(std::move(screen));
    return m_loaded.back().get();
}

void CItfScreenList::ReleaseScreen(CGraphicItf* screen)
{
    // With two references the first release only lowers the count to 1; the second brings it to 0
    // and goes on to delete the screen.
    if (!screen || --screen->m_refCount > 0)
        return;
    ShowScreen(screen, false);
    const auto it = std::find_if(m_loaded.begin(), m_loaded.end(),
                                 [screen](const std::unique_ptr<CGraphicItf>& p) { return p.get() == screen; });
    if (it == m_loaded.end())
        return;
    // The screen is moved out and its slot erased before it dies at the end of the function, so
    // the list is already consistent when its destructor runs. With m_list null, that destructor
    // does not call back into the list.
    std::unique_ptr<CGraphicItf> gone = std::move(*it);
    m_loaded.erase(it);
    gone->m_list = nullptr;
}

void CItfScreenList::ShowScreen(CGraphicItf* screen, bool on)
{
    // Screens are added at the end, which gives UpdateShown its order. Hiding erases every entry
    // of the screen and does nothing if there is none.
    if (on)
        m_shown.push_back(screen);
    else
        std::erase(m_shown, screen);
}

void CItfScreenList::UpdateShown()
{
    // A screen may be hidden by what an update sends: walk a copy.
    const std::vector<CGraphicItf*> shown = m_shown;
    // Each pointer is looked up in the live list before it is used, so a screen hidden or released
    // by an earlier update is skipped without being touched. A screen shown during the walk is not
    // in the copy and first updates on the next call.
    for (CGraphicItf* screen : shown)
        if (std::find(m_shown.begin(), m_shown.end(), screen) != m_shown.end() && screen->MainBlock())
            screen->MainBlock()->Update();
}

void CItfScreenList::PutBackNodes()
{
    for (const std::unique_ptr<CGraphicItf>& screen : m_loaded)
        screen->PutBackNodes();
}

/*
 * Draws one picture in the element's rectangle and turns a click or a hot key into a command for
 * the owner. Init reads the keywords and either shows a fixed picture at once or leaves the choice
 * to Update, which asks for the unit's picture. Both ways end in SetImage, which swaps the texture
 * entry, resizes the element if no SIZE was given and places the quad. Key listening is tied to
 * visibility, so showing, hiding and destruction have to agree on it.
 */
#include "Interface/IE_Image.h"

#include "Base/Dtb.h"
#include "Graphics/TexBlockMgr.h"
#include "Input/KeyNames.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfReader.h"
#include "Interface/ItfScreen.h"
#include "Interface/UnitImage.h"

CIE_Image::~CIE_Image()
{
    // SetVisible starts listening when an image with a hot key is shown, so only that state is
    // undone here.
    if (m_hotKey != 0 && IsVisible())
        ListenForKeys(false);
}

int32_t CIE_Image::Init(const TDtbNode* node, CItfBlock* block, CItfReader& reader)
{
    if (CItfElem::Init(node, block, reader) != 0)
        return 1;
    CItfReadScope scope(reader, "CIE_Image::Init");
    const char* kind = nullptr;
    const char* texBlock = nullptr;
    const char* picture = nullptr;
    if (reader.ReadString(node, "SUBTYPE", kind) != 0)
        return 1;
    m_kind = kind ? FindImageKind(kind) : IMAGEKIND_STATIC;
    if (m_kind < 0)
        return reader.Fail(reader.Find(node, "SUBTYPE", false), "SUBTYPE",
                           "\"" + std::string(kind) + "\" is no image kind");
    // The unit pictures come from their own block; their picture follows the owner's unit.
    if (m_kind != IMAGEKIND_STATIC)
        texBlock = kUnitImageTexBlock;
    else if (reader.ReadString(node, "TEXBLOCK", texBlock) != 0 || reader.ReadString(node, "IMAGE", picture) != 0)
        return 1;
    int32_t size[2] = {0, 0};
    if (reader.ReadInt2(node, "SIZE", size) != 0 || reader.ReadCommand(node, "ORDER", m_command) != 0 ||
        reader.ReadKey(node, "KEY", m_hotKey) != 0)
        return 1;
    if (reader.Find(node, "SIZE", false))
    {
        m_sizeFromPicture = 0;
        SetSize(size[0], size[1]);
    }
    if (picture)
        SetImage(texBlock ? MakeNameKey(texBlock) : block->TexBlock(), MakeNameKey(picture));
    CreateClickArea();
    return 0;
}

void CIE_Image::SetImage(const TNameKey& block, const TNameKey& picture)
{
    m_texBlock = block;
    m_picture = picture;
    TTexEntry* entry = m_image.Acquire(block, picture);
    // The quad moves to the new entry before the old one is released, so it is not left pointing
    // at an entry already given back.
    m_image.Show(0, entry, m_layer);
    m_image.Release(m_entry);
    m_entry = entry;
    m_image.SetVisible(IsVisible());
    if (m_sizeFromPicture && entry)
        SetSize(static_cast<int32_t>(entry->width), static_cast<int32_t>(entry->height));
    Place();
}

void CIE_Image::Update()
{
    CItfElem::Update();
    TNameKey picture;
    // A picture already on show is skipped, otherwise each update would acquire and release it
    // again.
    if (m_kind != IMAGEKIND_STATIC && AskUnitPicture(*this, m_kind, picture) && !(picture == m_picture))
        SetImage(MakeNameKey(kUnitImageTexBlock), picture);
}

void CIE_Image::ReceiveMessage(TNodeMsg* msg)
{
    if (!msg || !msg->data)
        return;
    if (msg->kind == MSG_INTERFACE)
    {
        const int32_t command = static_cast<const TItfMsgData*>(msg->data)->command;
        if (command == ITFCMD_ACTIVATE || command == ITFCMD_DISABLE)
            SetVisible(command == ITFCMD_ACTIVATE);
        return;
    }
    CItfElem::ReceiveMessage(msg);
    // The data is cast only once the kind is known, because each kind carries its own structure.
    const TItfEvent* event =
        msg->kind == MSG_INPUT_EVENT ? static_cast<const TItfInputData*>(msg->data)->event : nullptr;
    if (!event)
        return;
    if ((event->type == UIE_MOUSE_CLICK && event->key == KEY_BUTTON_1) ||
        (event->type == UIE_KEY_DOWN && m_hotKey != 0 && event->key == m_hotKey))
        SendCommandToOwner(m_command);
}

void CIE_Image::Place()
{
    CItfElem::Place();
    m_image.Place(m_pos, m_size);
}

void CIE_Image::SetVisible(bool visible)
{
    // Taken before the base call, which overwrites the old state. A repeated call with the same
    // value therefore does not start or stop listening twice.
    const bool changed = IsVisible() != visible;
    CItfElem::SetVisible(visible);
    m_image.SetVisible(visible);
    if (changed && m_hotKey != 0)
        ListenForKeys(visible);
}

void CIE_Image::SetFade(float fade)
{
    CItfElem::SetFade(fade);
    m_image.SetColour(CItfImageQuad::FadedColour(m_fade, CItfImageQuad::kWhite));
}

/*
 * Pairs each successful acquire of a screen with one release to the same list, so a holder can
 * drop its screen by going out of scope. While no screen is held, showing, hiding, finding and
 * sending do nothing.
 */
#include "Interface/ItfScreenRef.h"

#include "Interface/ItfEvent.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfScreen.h"

CItfScreenRef::~CItfScreenRef()
{
    Release();
}

int32_t CItfScreenRef::Acquire(const char* name)
{
    Release();
    CItfScreenList* list = g_pItfManager ? g_pItfManager->ScreenList() : nullptr;
    if (!list)
    {
        m_error = std::string("no screen list to load the screen ") + name + " into";
        return 1;
    }
    m_screen = list->AcquireScreen(name);
    if (m_screen)
    {
        m_list = list;
        return 0;
    }
    m_error = list->LastError();
    return 1;
}

void CItfScreenRef::Release()
{
    // m_screen and m_list are set and cleared together, so this test also covers the list pointer
    // used below.
    if (!m_screen)
        return;
    // A screen still shown for this holder must not send to an owner that is going away.
    if (m_ownerId != -1 && m_screen->OwnerId() == m_ownerId)
        m_screen->HideAndDetach();
    m_list->ReleaseScreen(m_screen);
    m_screen = nullptr;
    m_list = nullptr;
    m_ownerId = -1;
}

void CItfScreenRef::Show(int32_t ownerId)
{
    if (!m_screen)
        return;
    // Remembered so that Release can tell its own showing from one made later for another owner.
    m_ownerId = ownerId;
    m_screen->ShowWithOwner(ownerId);
}

void CItfScreenRef::Hide()
{
    if (m_screen)
        m_screen->HideAndDetach();
}

CItfElem* CItfScreenRef::FindElem(const char* name) const
{
    if (!m_screen || !m_screen->MainBlock())
        return nullptr;
    return m_screen->MainBlock()->FindElem(MakeNameKey(name));
}

void CItfScreenRef::SendCommand(int32_t command, const char* item) const
{
    if (!m_screen)
        return;
    TItfMsgData data = MakeItfCommand(command, item);
    SendNodeMessage(m_screen->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &data);
}

/*
 * Changes a handle's pointer and its target's list together, so neither side keeps a dangling link
 * when the other dies.
 */
#include "Graphics/Visual/Pointed.h"

CGPointed::~CGPointed()
{
    for (CGPointer* handle : m_handles)
        handle->m_target = nullptr;
    m_handles.clear();
}

CGPointer::~CGPointer()
{
    Set(nullptr);
}

void CGPointer::Set(CGPointed* target)
{
    if (m_target)
        m_target->m_handles.erase(m_node);
    m_target = target;
    if (m_target)
        m_node = m_target->m_handles.insert(m_target->m_handles.end(), this);
}

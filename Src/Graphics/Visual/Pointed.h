// Weak handles to objects that may be deleted while others still name them. A `CGPointed`
// knows every `CGPointer` that currently points at it and nulls them all when it dies, so a
// holder only tests its handle for null before each use. A handle is in the list of exactly the
// object it points at and in no other. No allocation beyond the list nodes; main thread only.
#pragma once

#include <cstddef>
#include <list>

class CGPointer;
class CVisual;

class CGPointed
{
public:
    CGPointed() = default;
    // Nulls every handle that still points here.
    virtual ~CGPointed();
    CGPointed(const CGPointed&) = delete;
    CGPointed& operator=(const CGPointed&) = delete;

    // The handles pointing here, in the order they were set.
    size_t HandleCount() const { return m_handles.size(); }

private:
    friend class CGPointer;
    std::list<CGPointer*> m_handles;
};

class CGPointer
{
public:
    CGPointer() = default;
    // Leaves the target's list when it has a target.
    virtual ~CGPointer();
    CGPointer(const CGPointer&) = delete;
    CGPointer& operator=(const CGPointer&) = delete;

    // Leaves the old target's list, then joins the new one's (null: points nowhere).
    virtual void Set(CGPointed* target);
    CGPointed* Get() const { return m_target; }

private:
    friend class CGPointed;
    CGPointed* m_target = nullptr;
    std::list<CGPointer*>::iterator m_node;
};

// A handle read as a visual; Get is inline in Visual.h, as the looks read it for every
// representation at every frame.
class CGPointer_Visual : public CGPointer
{
public:
    inline CVisual* Get() const;
};

// A handle to an object of a known type: it keeps the object's own pointer beside the handle, so
// that reading it costs no cast nor any look at the object, only the test that it still lives.
template <class T> class CGPointerTo
{
public:
    // Points at `target` (null: nowhere).
    void Set(T* target)
    {
        m_handle.Set(target);
        m_target = target;
    }
    // The object, or null (never set, set to null, or deleted since).
    T* Get() const { return m_handle.Get() ? m_target : nullptr; }

private:
    CGPointer m_handle;
    T* m_target = nullptr;
};

#pragma once
// Reference links and reference counts.
//
// TRef is a weak link: it points at a target and is cleared when the target
// dies. Every target keeps the chain of links that point at it, reached either
// through the IRefTarget interface or held by the TRefTarget base class. Links
// belong to the target's thread.
//
// IRefCount and CRefObject keep shared objects alive; their counts change
// atomically, so the last reference may be released on any thread.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Atomic.h"
#include "Core/Platform/Common/Error.h"

#include <cstddef>

//============================================================================
// Reference links
//============================================================================

// A weak link to a T. T gives access to the first link of its chain through
// GetRefFirst and SetRefFirst (IRefTarget or TRefTarget).
template <typename T>
class TRef {
public:
    TRef() = default;
    explicit TRef(T* target) { Set(target); }
    // A link leaves its chain when it goes away, so no chain keeps a dangling link.
    ~TRef() { Set(nullptr); }
    TRef(const TRef&) = delete;
    TRef& operator=(const TRef&) = delete;
    // The new link takes the old one's target (so arrays of links can move
    // their storage); the old link is left empty.
    TRef(TRef&& other) noexcept {
        Set(other.m_target);
        other.Set(nullptr);
    }

    // Takes the link off its current chain and, with a target, puts it first
    // on the target's chain.
    void Set(T* target) {
        if (m_target) {
            if (m_next)
                m_next->m_prev = m_prev;
            if (m_prev)
                m_prev->m_next = m_next;
            else
                m_target->SetRefFirst(m_next);
            m_target = nullptr;
            m_next = nullptr;
            m_prev = nullptr;
        }
        if (target) {
            m_target = target;
            m_prev = nullptr;
            m_next = target->GetRefFirst();
            if (m_next)
                m_next->m_prev = this;
            target->SetRefFirst(this);
        }
    }

    T* Get() const { return m_target; }
    T* operator->() const { return m_target; }
    explicit operator bool() const { return m_target != nullptr; }
    TRef* GetNext() const { return m_next; }
    TRef* GetPrev() const { return m_prev; }

    // Empties every link of the chain that starts at first. The caller then
    // clears the target's first link.
    static void ClearChain(TRef* first) {
        if (!first)
            return;
        ASSERTMSG(!first->m_prev, "!m_prev");
        for (TRef* link = first; link;) {
            TRef* next = link->m_next;
            link->m_target = nullptr;
            link->m_next = nullptr;
            link->m_prev = nullptr;
            link = next;
        }
    }

private:
    T* m_target = nullptr;
    TRef* m_next = nullptr;
    TRef* m_prev = nullptr;
};

// The interface of a link target. An implementation stores the first link
// (null at construction) and, when it is destroyed, calls TRef<I>::ClearChain
// on it and sets it to null.
template <typename I>
class IRefTarget {
public:
    virtual TRef<I>* GetRefFirst() = 0;
    virtual void SetRefFirst(TRef<I>* first) = 0;

protected:
    ~IRefTarget() = default;
};

// A base class that holds the first link of its chain and empties the chain
// when the object dies.
template <typename C>
class TRefTarget {
public:
    TRefTarget() = default;
    // A copy starts with no links; the links stay with the original.
    TRefTarget(const TRefTarget&) {}
    TRefTarget& operator=(const TRefTarget&) { return *this; }
    virtual ~TRefTarget() {
        if (m_refFirst) {
            TRef<C>::ClearChain(m_refFirst);
            m_refFirst = nullptr;
        }
    }

    TRef<C>* GetRefFirst() const { return m_refFirst; }
    void SetRefFirst(TRef<C>* first) { m_refFirst = first; }

private:
    TRef<C>* m_refFirst = nullptr;
};

//============================================================================
// Reference counts
//============================================================================

// The counting interface. Implementations keep a RefCount m_refCount.
class IRefCount {
public:
    // Drops one reference; the object is destroyed when none is left.
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() const = 0;
    virtual ~IRefCount() = default;
};

// The count of an IRefCount implementation.
struct RefCount {
    volatile uint32_t count = 0;
};

// The new count.
inline uint32_t RefCountIncrement(RefCount* refCount) {
    return AtomicIncrement(&refCount->count);
}

// The new count; 0 means the caller destroys the object. A count that is
// already 0 is a failed assertion.
inline uint32_t RefCountDecrement(RefCount* refCount) {
    ASSERTMSG(refCount->count, "m_refCount.count");
    return AtomicDecrement(&refCount->count);
}

// Releases the object the variable holds, if any, and sets it to null.
template <typename T>
inline void RefCountPtrRelease(T*& ptr) {
    if (T* object = ptr) {
        ptr = nullptr;
        object->Release();
    }
}

// The counted base of graphics objects and handles. Objects come from
// MEM_NEW (or new); the one virtual operation is the deleting destructor,
// called by the last Release. A class that keeps its objects elsewhere (a
// pool) declares its own operator delete.
class CRefObject {
public:
    CRefObject() = default;
    CRefObject(const CRefObject&) = delete;
    CRefObject& operator=(const CRefObject&) = delete;
    virtual ~CRefObject() { ASSERTMSG(!m_refCount, "!m_refCount"); }

    void AddRef() { AtomicIncrement(&m_refCount); }
    void Release() {
        ASSERTMSG(m_refCount, "m_refCount");
        if (!AtomicDecrement(&m_refCount))
            delete this;
    }
    uint32_t GetRefCount() const { return m_refCount; }

    // Arena 2; the deleting destructor frees through MemFree.
    static void* operator new(size_t bytes);
    static void operator delete(void* ptr);
    static void* operator new(size_t, void* where) { return where; }
    static void operator delete(void*, void*) {}

protected:
    volatile uint32_t m_refCount = 0;
};

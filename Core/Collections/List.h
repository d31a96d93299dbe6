#pragma once
// The intrusive doubly linked list.
//
// A node embeds one TLink per list it can be on; the list knows at which
// offset inside the node its link lies. Links and the list's terminator form
// one ring. Backwards each link points to the previous link; forwards it holds
// the next node, or, with bit 0 set, an end mark from which the terminator is
// found by adding the link offset. A lone link points back to itself.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Error.h"

#include <bit>
#include <cstddef>

constexpr int32_t LINK_OFFSET_UNINIT = static_cast<int32_t>(0xdddddddd);

enum EListLinkType : uint32_t {
    LIST_LINK_AFTER = 1,   // after the existing node; at the head when there is none
    LIST_LINK_BEFORE = 2,  // before the existing node; at the tail when there is none
};

// True when ptr cannot carry the end mark in bit 0.
inline bool TermCheck(unsigned_ptr ptr) {
    return (ptr & 1) != 0;
}

// The byte offset of a link member inside its class.
template <typename C, typename M>
inline int32_t ListLinkOffset(M C::*member) {
    static_assert(sizeof(member) == sizeof(ptrdiff_t));
    return static_cast<int32_t>(std::bit_cast<ptrdiff_t>(member));
}

template <typename T>
class TList;

template <typename T>
class TLink {
    friend class TList<T>;

public:
    TLink() {
        InitLone(reinterpret_cast<unsigned_ptr>(this));
    }
    // A copied node starts on no list.
    TLink(const TLink&) : TLink() {
    }
    TLink& operator=(const TLink&) {
        return *this;
    }
    ~TLink() {
        Unlink();
    }

    bool IsLinked() const {
        return m_prevLink != this;
    }

    // The offset of this link inside its node, found from the link before it.
    int32_t CalcLinkOffset() const {
        return static_cast<int32_t>(reinterpret_cast<unsigned_ptr>(this) -
                                    (m_prevLink->m_nextNode & ~static_cast<unsigned_ptr>(1)));
    }

    // The next node, or null at the end.
    T* Next() const {
        return TermCheck(m_nextNode) ? nullptr : reinterpret_cast<T*>(m_nextNode);
    }

    void Unlink() {
        ASSERTMSG(!((unsigned_ptr)this & 3), "!((unsigned_ptr)this & 3)");
        if (m_prevLink != this) {
            TLink* next = NextLink(CalcLinkOffset());
            next->m_prevLink = m_prevLink;
            m_prevLink->m_nextNode = m_nextNode;
            const unsigned_ptr ptr = reinterpret_cast<unsigned_ptr>(this);
            ASSERT(!TermCheck(ptr));
            InitLone(ptr);
        }
    }

    // Links this link (of node, at linkOffset) directly after prevLink.
    void InsertAfter(T* node, TLink* prevLink, int32_t linkOffset) {
        ASSERTMSG(linkOffset == static_cast<int32_t>(reinterpret_cast<unsigned_ptr>(this) -
                                                     reinterpret_cast<unsigned_ptr>(node)),
                  "linkOffset == CalcLinkOffset()");
        Unlink();
        TLink* next = prevLink->NextLink(linkOffset);
        m_prevLink = prevLink;
        m_nextNode = prevLink->m_nextNode;
        next->m_prevLink = this;
        prevLink->m_nextNode = reinterpret_cast<unsigned_ptr>(node);
    }

    // Links this link (of node, at linkOffset) directly before nextLink.
    void InsertBefore(T* node, TLink* nextLink, int32_t linkOffset) {
        ASSERTMSG(linkOffset == static_cast<int32_t>(reinterpret_cast<unsigned_ptr>(this) -
                                                     reinterpret_cast<unsigned_ptr>(node)),
                  "linkOffset == CalcLinkOffset()");
        Unlink();
        InsertAfter(node, nextLink->m_prevLink, linkOffset);
    }

private:
    void InitLone(unsigned_ptr self) {
        m_prevLink = this;
        m_nextNode = self | 1;
    }

    TLink* NextLink(int32_t linkOffset) const {
        return reinterpret_cast<TLink*>((m_nextNode & ~static_cast<unsigned_ptr>(1)) + linkOffset);
    }

    TLink* m_prevLink;
    unsigned_ptr m_nextNode;
};

template <typename T>
class TList {
public:
    TList() {
        ASSERTMSG(!((unsigned_ptr)&m_terminator & 3), "!((unsigned_ptr)this & 3)");
        const unsigned_ptr ptr = reinterpret_cast<unsigned_ptr>(&m_terminator);
        ASSERT(!TermCheck(ptr));
        m_terminator.InitLone(ptr);
    }
    explicit TList(int32_t linkOffset) : TList() {
        SetLinkOffset(linkOffset);
    }
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;

    // Takes the terminator out of the ring; nodes still linked stay linked to
    // one another, so owners unlink them first.
    ~TList() {
        m_terminator.Unlink();
    }

    // Only on an empty list.
    void SetLinkOffset(int32_t linkOffset) {
        ASSERT(!Head());
        m_linkOffset = linkOffset;
        const unsigned_ptr ptr = reinterpret_cast<unsigned_ptr>(&m_terminator) - linkOffset;
        ASSERT(!TermCheck(ptr));
        m_terminator.m_prevLink = &m_terminator;
        m_terminator.m_nextNode = ptr | 1;
    }
    int32_t LinkOffset() const {
        return m_linkOffset;
    }

    T* Head() const {
        return m_terminator.Next();
    }

    T* Tail() const {
        const TLink<T>* last = m_terminator.m_prevLink;
        if (last == &m_terminator)
            return nullptr;
        return reinterpret_cast<T*>(reinterpret_cast<unsigned_ptr>(last) - m_linkOffset);
    }

    bool IsEmpty() const {
        return !Head();
    }

    T* Next(const T* node) const {
        ASSERT(node);
        return GetLink(node)->Next();
    }

    T* Prev(const T* node) const {
        ASSERT(node);
        return GetLink(node)->m_prevLink->m_prevLink->Next();
    }

    bool IsLinked(const T* node) const {
        ASSERT(node);
        return GetLink(node)->IsLinked();
    }

    TLink<T>* GetLink(const T* node) const {
        return reinterpret_cast<TLink<T>*>(reinterpret_cast<unsigned_ptr>(node) + m_linkOffset);
    }

    // Moves node (from wherever it is) after or before existingNode, or to
    // the head or tail when there is none.
    void Insert(T* node, uint32_t linkType, T* existingNode) {
        ASSERT(node);
        ASSERT(node != existingNode);
        ASSERT(m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT));
        ASSERT((linkType == LIST_LINK_AFTER) || (linkType == LIST_LINK_BEFORE));
        TLink<T>* link = GetLink(node);
        TLink<T>* existing = existingNode ? GetLink(existingNode) : &m_terminator;
        if (linkType == LIST_LINK_AFTER)
            link->InsertAfter(node, existing, m_linkOffset);
        else
            link->InsertBefore(node, existing, m_linkOffset);
    }

    void InsertHead(T* node) {
        Insert(node, LIST_LINK_AFTER, nullptr);
    }
    void InsertTail(T* node) {
        Insert(node, LIST_LINK_BEFORE, nullptr);
    }
    void InsertAfter(T* node, T* existingNode) {
        Insert(node, LIST_LINK_AFTER, existingNode);
    }
    void InsertBefore(T* node, T* existingNode) {
        Insert(node, LIST_LINK_BEFORE, existingNode);
    }

    void Unlink(T* node) {
        ASSERT(node);
        GetLink(node)->Unlink();
    }

    // Leaves every node lone and the list empty.
    void UnlinkAll() {
        TLink<T>* link = m_terminator.m_prevLink;
        while (link != &m_terminator) {
            TLink<T>* prev = link->m_prevLink;
            link->m_prevLink = link;
            link->m_nextNode = (reinterpret_cast<unsigned_ptr>(link) - m_linkOffset) | 1;
            link = prev;
        }
        const unsigned_ptr ptr = reinterpret_cast<unsigned_ptr>(&m_terminator) - m_linkOffset;
        ASSERT(!TermCheck(ptr));
        m_terminator.m_prevLink = &m_terminator;
        m_terminator.m_nextNode = ptr | 1;
    }

    // Moves the nodes of list that lie strictly between afterNode and
    // beforeNode (null: the source's ends) next to existingNode, in order.
    void InsertRange(TList* list, T* afterNode, T* beforeNode, uint32_t linkType, T* existingNode) {
        ASSERT(m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT));
        ASSERT(m_linkOffset == list->m_linkOffset);
        TLink<T>* sourceTerminator = &list->m_terminator;
        ASSERT(sourceTerminator != &m_terminator);
        TLink<T>* afterLink = afterNode ? GetLink(afterNode) : sourceTerminator;
        TLink<T>* beforeLink = beforeNode ? GetLink(beforeNode) : sourceTerminator;
        if (beforeLink->m_prevLink == afterLink)
            return;

        TLink<T>* firstLink = afterLink->NextLink(m_linkOffset);
        ASSERT(firstLink != beforeLink);
        T* firstNode = afterLink->Next();
        ASSERT(firstNode);
        TLink<T>* lastLink = beforeLink->m_prevLink;
        const unsigned_ptr lastNextNode = lastLink->m_nextNode;
        ASSERT(lastNextNode);

        TLink<T>* p;
        TLink<T>* q;
        switch (linkType) {
            case LIST_LINK_AFTER:
                p = existingNode ? GetLink(existingNode) : &m_terminator;
                q = p->NextLink(m_linkOffset);
                break;
            case LIST_LINK_BEFORE:
                q = existingNode ? GetLink(existingNode) : &m_terminator;
                p = q->m_prevLink;
                break;
            default:
                DEFAULT_FATAL(linkType);
                return;
        }

        firstLink->m_prevLink = p;
        lastLink->m_nextNode = p->m_nextNode;
        q->m_prevLink = lastLink;
        p->m_nextNode = reinterpret_cast<unsigned_ptr>(firstNode);
        afterLink->m_nextNode = lastNextNode;
        beforeLink->m_prevLink = afterLink;
    }

    // The first node from the head for which match holds, or null.
    template <typename Match>
    T* FindFirst(Match match) const {
        for (unsigned_ptr word = m_terminator.m_nextNode; !TermCheck(word);) {
            T* node = reinterpret_cast<T*>(word);
            if (match(node))
                return node;
            word = GetLink(node)->m_nextNode;
        }
        return nullptr;
    }

    // UnlinkAll on each of count lists, the last first.
    static void DestroyArray(uint32_t count, TList* lists) {
        for (uint32_t i = count; i-- > 0;)
            lists[i].UnlinkAll();
    }

private:
    int32_t m_linkOffset = LINK_OFFSET_UNINIT;
    TLink<T> m_terminator;
};

#pragma once
// The observer list: a doubly linked list of pointers with pooled nodes.
//
// Modules keep the notify interfaces of their observers in a TTagList and
// call one member function on each of them with ForEach or Notify. The walk
// moves a marker node (data null) along the list, so an observer may add or
// remove itself or others while it is called: a node removed ahead of the
// marker is not reached, one added at the tail is. Each list belongs to its
// owner's thread.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Mem.h"

struct TagListNode {
    void* data;  // null marks a walk's marker
    TagListNode* next;
    TagListNode* prev;
};

// A position in the list; null for none.
struct TagListIterator {
    TagListNode* m_ptr = nullptr;

    bool IsValid() const { return m_ptr != nullptr; }
};

// Block sizes, in nodes: doubled for each new block within these bounds.
constexpr uint32_t TAGLIST_BLOCK_NODES_MIN = 21;
constexpr uint32_t TAGLIST_BLOCK_NODES_MAX = 2730;

// The untyped list.
class CTagList {
public:
    explicit CTagList(int32_t arena = MEM_ARENA_DEFAULT) : memArena(arena) {}
    ~CTagList() { Destroy(); }
    CTagList(const CTagList&) = delete;
    CTagList& operator=(const CTagList&) = delete;

    // Links data before position, or at the head when position is null.
    TagListIterator InsertBefore(void* data, TagListNode* position);
    // Links data after position, or at the tail when position is null.
    TagListIterator InsertAfter(void* data, TagListNode* position);
    // Unlinks the node and returns the one that followed it.
    TagListIterator Erase(TagListIterator iterator);
    // The first node holding data, or an invalid iterator.
    TagListIterator Find(const void* data) const;
    // Erases the first node holding data; false when there is none.
    bool Remove(const void* data);
    bool IsEmpty() const { return m_head == nullptr; }
    // The node count of the last block allocated (1 before the first).
    uint32_t GetBlockNodes() const { return m_blockNodes; }
    TagListIterator Head() const { return {m_head}; }
    // The list must be empty; frees every node block.
    void Destroy();
    // Frees every node block when the list is empty, for an owner that
    // stops while it may still have observers; true when it did. Static
    // owners call it as they stop: their destructors run after the memory
    // system has stopped, when frees no longer reach the heap.
    bool FreeBlocksIfEmpty();

    // Calls visit(data) on every observer, head to tail, with the marker walk.
    template <typename F>
    void Walk(F&& visit) {
        // An empty list takes no cursor node (and so never allocates).
        if (!m_head)
            return;
        TagListIterator marker = InsertBefore(nullptr, m_head);
        while (TagListNode* node = marker.m_ptr->next) {
            TagListIterator next = InsertAfter(nullptr, node);
            if (node->data)
                visit(node->data);
            Erase(marker);
            marker = next;
        }
        Erase(marker);
    }

    int32_t memArena;

protected:
    TagListNode* TakeNode(void* data);
    void Grow();

    TagListNode* m_head = nullptr;
    TagListNode* m_tail = nullptr;
    TagListNode* m_free = nullptr;
    void* m_blocks = nullptr;
    uint32_t m_blockNodes = 1;  // node count of the last block
};

// A list of T pointers. The walks take a member function of T (or of a base
// of T) and its arguments; the arguments are passed by reference, so each
// call sees their current values.
template <typename T>
class TTagList : public CTagList {
public:
    using CTagList::CTagList;

    TagListIterator InsertBefore(T* data, TagListNode* position) { return CTagList::InsertBefore(data, position); }
    TagListIterator InsertAfter(T* data, TagListNode* position) { return CTagList::InsertAfter(data, position); }
    static T* Get(TagListIterator iterator) { return static_cast<T*>(iterator.m_ptr->data); }

    template <typename F, typename... A>
    void ForEach(F func, A&&... args) {
        Walk([&](void* data) { (static_cast<T*>(data)->*func)(args...); });
    }
    template <typename F, typename A1>
    void Notify(F func, A1&& a1) {
        ForEach(func, a1);
    }
    template <typename F, typename A1, typename A2>
    void Notify2(F func, A1&& a1, A2&& a2) {
        ForEach(func, a1, a2);
    }
    template <typename F, typename A1, typename A2, typename A3>
    void Notify3(F func, A1&& a1, A2&& a2, A3&& a3) {
        ForEach(func, a1, a2, a3);
    }
};

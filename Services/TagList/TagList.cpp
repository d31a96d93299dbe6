/*
 * Links nodes taken from a free list, which TakeNode refills through Grow one block at a time.
 * Erase puts nodes back on that list, so memory goes back to the allocator only in Destroy, by
 * whole blocks. A null link marks an end of the list, and the inserts and Erase then update m_head
 * or m_tail instead of a neighbour.
 */
#include "Services/TagList/TagList.h"

#include "Core/Platform/Common/Error.h"

namespace {

// The head of a node block: the link to the block allocated before it. The
// block's nodes follow it.
struct TagListBlock {
    TagListBlock* prev;
};
// The nodes start directly behind the block head, so its size must keep them aligned.
static_assert(sizeof(TagListBlock) % alignof(TagListNode) == 0);

TagListNode* BlockNodes(TagListBlock* block) {
    return reinterpret_cast<TagListNode*>(block + 1);
}

}  // namespace

// From the initial 1, doubling gives 2, which is raised to 21; later 2688 doubles to 5376 and is
// cut to 2730.
void CTagList::Grow() {
    uint32_t count = m_blockNodes * 2;
    if (count < TAGLIST_BLOCK_NODES_MIN)
        count = TAGLIST_BLOCK_NODES_MIN;
    if (count > TAGLIST_BLOCK_NODES_MAX)
        count = TAGLIST_BLOCK_NODES_MAX;
    const uint32_t bytes = static_cast<uint32_t>(sizeof(TagListBlock) + count * sizeof(TagListNode));
    TagListBlock* block = static_cast<TagListBlock*>(MemAlloc(static_cast<uint32_t>(memArena), bytes, 0, 0,
                                                              "TagList/TagList", __LINE__, MEM_CATEGORY_COLLECTIONS, 0));
    block->prev = static_cast<TagListBlock*>(m_blocks);
    m_blocks = block;
    m_blockNodes = count;
    // The first node of the block is handed out first.
    TagListNode* nodes = BlockNodes(block);
    // Counting down pushes nodes[0] last, which leaves it at the front of the free list.
    for (uint32_t i = count; i-- > 0;) {
        nodes[i].data = nullptr;
        nodes[i].prev = nullptr;
        nodes[i].next = m_free;
        m_free = &nodes[i];
    }
}

// The node's links are left over from the free list; the caller must set both.
TagListNode* CTagList::TakeNode(void* data) {
    if (!m_free)
        Grow();
    TagListNode* node = m_free;
    m_free = node->next;
    node->data = data;
    return node;
}

TagListIterator CTagList::InsertBefore(void* data, TagListNode* position) {
    TagListNode* node = TakeNode(data);
    // In an empty list m_head is null too, so the node becomes both head and tail.
    if (!position)
        position = m_head;
    node->next = position;
    if (position) {
        node->prev = position->prev;
        position->prev = node;
    } else {
        node->prev = nullptr;
        m_tail = node;
    }
    if (node->prev)
        node->prev->next = node;
    else
        m_head = node;
    return {node};
}

TagListIterator CTagList::InsertAfter(void* data, TagListNode* position) {
    TagListNode* node = TakeNode(data);
    if (!position)
        position = m_tail;
    node->prev = position;
    if (position) {
        node->next = position->next;
        position->next = node;
    } else {
        node->next = nullptr;
        m_head = node;
    }
    if (node->next)
        node->next->prev = node;
    else
        m_tail = node;
    return {node};
}

TagListIterator CTagList::Erase(TagListIterator iterator) {
    ASSERTMSG(iterator.m_ptr, "iterator.m_ptr");
    TagListNode* node = iterator.m_ptr;
    if (!node)
        return {};
    // Read now, because node->next becomes the free-list link below.
    TagListNode* next = node->next;
    if (node->prev)
        node->prev->next = next;
    else
        m_head = next;
    if (next)
        next->prev = node->prev;
    else
        m_tail = node->prev;
    node->data = nullptr;
    node->prev = nullptr;
    node->next = m_free;
    m_free = node;
    return {next};
}

TagListIterator CTagList::Find(const void* data) const {
    // Null data marks the walks' markers, which belong to the walks.
    if (!data)
        return {};
    for (TagListNode* node = m_head; node; node = node->next) {
        if (node->data == data)
            return {node};
    }
    return {};
}

bool CTagList::Remove(const void* data) {
    TagListIterator iterator = Find(data);
    if (!iterator.IsValid())
        return false;
    Erase(iterator);
    return true;
}

void CTagList::Destroy() {
    ASSERTMSG(!m_head, "!m_head");
    TagListBlock* block = static_cast<TagListBlock*>(m_blocks);
    while (block) {
        // The link lies inside the block, so it is read before the block is freed.
        TagListBlock* prev = block->prev;
        MemFree(block);
        block = prev;
    }
    m_head = nullptr;
    m_tail = nullptr;
    m_free = nullptr;
    m_blocks = nullptr;
    // Back to the initial state: the list can be used again and its next block has 21 nodes.
    m_blockNodes = 1;
}

// Testing m_head first keeps the assert in Destroy from firing.
bool CTagList::FreeBlocksIfEmpty() {
    if (m_head)
        return false;
    Destroy();
    return true;
}

/*
 * Packs rectangles by walking a binary tree of regions and cutting a free leaf until one piece
 * matches the request exactly. Alloc first rejects by free area, then lets Search find or cut the
 * leaf; the node it returns is the handle that Free later takes to undo the cuts. Nodes come from
 * the sheet's own spare list, and the free texel count changes only when a leaf is taken or given
 * back.
 */
#include "Services/RectSheet/RectSheet.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <new>

namespace NRectSheet {

// The count starts at 0 because RectSheetCreate adds the caller's reference. The node list must be
// set up before NewNode draws the root from it.
CIGrRectangleSheet::CIGrRectangleSheet(const RectSheetSize& size) {
    m_refCount.count = 0;
    SpareListInit(&m_nodes, MEM_ARENA_DEFAULT, MEM_CATEGORY_COLLECTIONS);
    // Widened before multiplying: 65536 x 65536 texels would wrap to 0 in 32 bits.
    m_totalTexels = static_cast<uint64_t>(size.width) * size.height;
    m_freeTexels = m_totalTexels;
    m_root = NewNode(nullptr, 0, 0, size.width, size.height);
}

CIGrRectangleSheet::~CIGrRectangleSheet() {
    // Post-order walk over the parent links: children go before their parent.
    Node* node = m_root;
    while (node) {
        ASSERTMSG(node->guardValue == Node::GUARD_VALUE, "node->guardValue == Node::GUARD_VALUE");
        if (node->child[0]) {
            node = node->child[0];
            continue;
        }
        if (node->child[1]) {
            node = node->child[1];
            continue;
        }
        Node* parent = node->parent;
        // Unlinking the node lets the walk, once back at the parent, go on to the other child or
        // free the parent itself.
        if (parent)
            parent->child[parent->child[0] == node ? 0 : 1] = nullptr;
        FreeNode(node);
        node = parent;
    }
    m_root = nullptr;
    SpareListDestroy(&m_nodes, __FILE__, __LINE__);
}

void CIGrRectangleSheet::Release() {
    ASSERTMSG(m_refCount.count, "m_refCount.count");
    if (--m_refCount.count)
        return;
    // RectSheetCreate builds the object with placement new in MemAlloc memory, so it is destroyed
    // by hand before the block goes back.
    this->~CIGrRectangleSheet();
    MemFree(this);
}

void CIGrRectangleSheet::AddRef() {
    ++m_refCount.count;
}

uint32_t CIGrRectangleSheet::GetRefCount() const {
    return m_refCount.count;
}

Node* CIGrRectangleSheet::NewNode(Node* parent, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    Node* node = static_cast<Node*>(SpareListAlloc(&m_nodes, static_cast<uint32_t>(sizeof(Node)), __FILE__));
    node->guardValue = Node::GUARD_VALUE;
    node->parent = parent;
    node->child[0] = nullptr;
    node->child[1] = nullptr;
    node->used = 0;
    node->x0 = x0;
    node->y0 = y0;
    node->x1 = x1;
    node->y1 = y1;
    return node;
}

void CIGrRectangleSheet::FreeNode(Node* node) {
    node->guardValue = 0;
    SpareListFree(&m_nodes, node);
}

// Only a leaf big enough for the request is split, so a failed search leaves the tree as it was.
// For 64 x 32 in an empty 256 x 256 sheet, the root is cut into a 256 x 32 row and the rest, then
// the row into 64 x 32 and 192 x 32.
Node* CIGrRectangleSheet::Search(uint32_t w, uint32_t h, Node* node) {
    ASSERT(node);
    if (node->child[0]) {
        ASSERT(node->child[1]);
        // Prefer the side whose first child already has the requested height.
        const uint32_t first = h == node->child[0]->y1 - node->child[0]->y0 ? 0 : 1;
        if (Node* found = Search(w, h, node->child[first]))
            return found;
        return Search(w, h, node->child[first ^ 1]);
    }

    const uint32_t width = node->x1 - node->x0;
    const uint32_t height = node->y1 - node->y0;
    if (node->used || width < w || height < h)
        return nullptr;
    if (width == w && height == h) {
        node->used = 1;
        return node;
    }

    // With the height already right, one cut at w is exact. Otherwise a first child that is too
    // wide is cut into a column of width w, and other leaves into a row of height h.
    const bool isFirstChild = node->parent && node->parent->child[0] == node;
    if (h == height || (isFirstChild && w != width)) {
        node->child[0] = NewNode(node, node->x0, node->y0, node->x0 + w, node->y1);
        node->child[1] = NewNode(node, node->x0 + w, node->y0, node->x1, node->y1);
    } else {
        node->child[0] = NewNode(node, node->x0, node->y0, node->x1, node->y0 + h);
        node->child[1] = NewNode(node, node->x0, node->y0 + h, node->x1, node->y1);
    }
    // The first child now matches at least one side; one more split makes it exact.
    return Search(w, h, node->child[0]);
}

Node* CIGrRectangleSheet::Alloc(const RectSheetSize& size, RectSheetRect* rect) {
    *rect = RectSheetRect{};
    const uint64_t area = static_cast<uint64_t>(size.width) * size.height;
    if (m_freeTexels < area)
        return nullptr;
    Node* node = Search(size.width, size.height, m_root);
    if (!node)
        return nullptr;
    rect->x0 = node->x0;
    rect->y0 = node->y0;
    rect->x1 = node->x1;
    rect->y1 = node->y1;
    m_freeTexels -= area;
    return node;
}

void CIGrRectangleSheet::Free(Node* node) {
    ASSERT(node);
    for (;;) {
        ASSERTMSG(node->guardValue == Node::GUARD_VALUE, "node->guardValue == Node::GUARD_VALUE");
        ASSERTMSG(!node->child[0] && !node->child[1], "!node->child[0] && !node->child[1]");
        // Only the first pass can find a used node, since Search never marks or splits a used leaf
        // as an inner node, so the area is added once however many merges follow.
        if (node->used) {
            m_freeTexels += static_cast<uint64_t>(node->x1 - node->x0) * (node->y1 - node->y0);
            ASSERTMSG(m_freeTexels <= m_totalTexels, "m_freeTexels <= rootWidth * rootHeight");
            node->used = 0;
        }
        Node* parent = node->parent;
        if (!parent)
            return;
        Node* sibling = parent->child[parent->child[0] == node ? 1 : 0];
        // A sibling that is used or split still depends on the parent's cut, so merging stops
        // here.
        if (sibling->used || sibling->child[0] || sibling->child[1])
            return;
        FreeNode(parent->child[0]);
        FreeNode(parent->child[1]);
        parent->child[0] = nullptr;
        parent->child[1] = nullptr;
        node = parent;
    }
}

void CIGrRectangleSheet::GetSize(RectSheetSize* size) const {
    size->width = m_root->x1 - m_root->x0;
    size->height = m_root->y1 - m_root->y0;
}

uint32_t CIGrRectangleSheet::IsFull() const {
    return m_freeTexels == 0 ? 1u : 0u;
}

}  // namespace NRectSheet

IRectSheet* RectSheetCreate(const RectSheetSize& size) {
    void* mem = MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(NRectSheet::CIGrRectangleSheet)), 0, 1,
                         __FILE__, __LINE__, MEM_CATEGORY_SERVICES, 0);
    auto* sheet = ::new (mem) NRectSheet::CIGrRectangleSheet(size);
    sheet->AddRef();
    return sheet;
}

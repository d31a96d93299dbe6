#pragma once
// The rectangle sheet: packs rectangles into a fixed-size sheet (a texture
// shared by many small images) and releases them again. A binary
// space-partition tree: each split cuts a free leaf in two, each used leaf
// holds exactly one allocation, and freeing merges free sibling leaves back
// into their parent. Sizes are in texels. A sheet belongs to one thread.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Services/SpareList/SpareList.h"

struct RectSheetSize {
    uint32_t width;
    uint32_t height;
};

// x1 and y1 are exclusive.
struct RectSheetRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

namespace NRectSheet {
struct Node;
}

class IRectSheet : public IRefCount {
public:
    // Zeroes rect, then places a rectangle of size: its node (the handle for
    // Free) and its place in rect, or null when it does not fit.
    virtual NRectSheet::Node* Alloc(const RectSheetSize& size, RectSheetRect* rect) = 0;
    // Releases the allocation of a node that Alloc returned.
    virtual void Free(NRectSheet::Node* node) = 0;
    virtual void GetSize(RectSheetSize* size) const = 0;
    // 1 when no texel is free.
    virtual uint32_t IsFull() const = 0;
};

// A sheet of size with one reference held by the caller.
IRectSheet* RectSheetCreate(const RectSheetSize& size);

namespace NRectSheet {

struct Node {
    static constexpr uint32_t GUARD_VALUE = 0xC4EE1C4Eu;

    uint32_t guardValue;
    Node* parent;    // null for the root
    Node* child[2];  // both null in a leaf, both set in an inner node
    uint32_t used;   // 1 when the leaf holds an allocation
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

class CIGrRectangleSheet final : public IRectSheet {
public:
    explicit CIGrRectangleSheet(const RectSheetSize& size);
    ~CIGrRectangleSheet() override;
    CIGrRectangleSheet(const CIGrRectangleSheet&) = delete;
    CIGrRectangleSheet& operator=(const CIGrRectangleSheet&) = delete;

    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;

    Node* Alloc(const RectSheetSize& size, RectSheetRect* rect) override;
    void Free(Node* node) override;
    void GetSize(RectSheetSize* size) const override;
    uint32_t IsFull() const override;

    uint64_t GetFreeTexels() const {
        return m_freeTexels;
    }
    const Node* GetRoot() const {
        return m_root;
    }

private:
    Node* NewNode(Node* parent, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    void FreeNode(Node* node);
    Node* Search(uint32_t w, uint32_t h, Node* node);

    struct {
        uint32_t count;  // not atomic: the sheet's thread only
    } m_refCount;
    uint64_t m_totalTexels;
    uint64_t m_freeTexels;
    Node* m_root;
    SpareList m_nodes;
};

}  // namespace NRectSheet

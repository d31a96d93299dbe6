#pragma once
// CPartition: a uniform grid of square cells over a rectangle of the plane,
// recording for every cell which items cover it. Items are the user's own
// objects; the partition reaches each through a PartitionItem embedded at
// m_itemOffset. Columns run from the world's x0 upward, rows from its y1
// downward (row 0 holds the highest y). An item has exactly one node in every
// cell of its cell rectangle and no others. No lock: one owner thread.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Services/SpareList/SpareList.h"

// Cell coordinates; x1 and y1 are exclusive.
struct PartitionCellRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

struct PartitionNode;

struct PartitionCell {
    PartitionCell();
    TList<PartitionNode> nodes;  // linked through each node's cellLink
    RectF rect;                  // the cell's world rectangle
};

struct PartitionNode {
    void* item;
    uint8_t x;  // cell column
    uint8_t y;  // cell row
    TLink<PartitionNode> itemLink;
    TLink<PartitionNode> cellLink;
};

// Embedded in every item; constructed by the item's owner. The item must be
// removed (or the partition cleared) before its memory goes away.
struct PartitionItem {
    PartitionItem();
    TList<PartitionNode> nodes;  // linked through each node's itemLink
    uint8_t x0 = 0;              // cell rectangle; all 0 when in no cell
    uint8_t y0 = 0;
    uint8_t x1 = 0;
    uint8_t y1 = 0;
    uint32_t userWord = 0;       // the owner's; set to 0 whenever the cell rectangle is cleared
};

class CPartition {
public:
    CPartition() = default;
    ~CPartition();
    CPartition(const CPartition&) = delete;
    CPartition& operator=(const CPartition&) = delete;

    void Init(uint32_t memArena, uint32_t memCategory);
    // chunkSize must be a power of two; the cell size is chunkSize x scale.
    // Rebuilding drops every item.
    void Create(const RectF& world, uint32_t chunkSize, float scale);
    void Clear();
    void SetItemRect(void* item, const RectF& rect);
    void RemoveItem(void* item);
    // The cells under a world rectangle (not clipped to the grid), all 0
    // when it covers none.
    PartitionCellRect RectToCells(const RectF& rect) const;
    // Appends to m_cellResults every non-empty cell of the rectangle
    // (clipped to the grid), row by row.
    void CollectCells(const PartitionCellRect& cells);

    PartitionItem* GetItem(void* item) const {
        return reinterpret_cast<PartitionItem*>(static_cast<uint8_t*>(item) + m_itemOffset);
    }
    PartitionCell* GetCell(uint32_t x, uint32_t y) const;

    uint32_t m_created = 0;
    struct {
        uint32_t x;
        uint32_t y;
    } m_dims = {0, 0};
    float m_invCellSize = 0.0f;
    PartitionCellRect m_gridBounds = {0, 0, 0, 0};
    RectF m_worldRect = {0, 0, 0, 0};
    PartitionCell* m_cells = nullptr;
    uint32_t m_cellCount = 0;
    uint32_t m_cellArena = MEM_ARENA_DEFAULT;
    uint32_t m_cellCategory = MEM_CATEGORY_UNCATEGORIZED;
    TSpareList<PartitionNode> m_nodeSpare;
    uint32_t m_itemOffset = 0;  // byte offset of the PartitionItem in every item; set before Create
    TFArray<PartitionCell*> m_cellResults;  // the user empties it before each CollectCells

private:
    PartitionCellRect ClipToGrid(const PartitionCellRect& cells) const;
    void AddNodes(void* item, PartitionItem* record, const PartitionCellRect& cells, const PartitionCellRect* skip);
    void DestroyCells();
};

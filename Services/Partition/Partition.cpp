/*
 * Records which items cover which grid cells, using one node for each pair of item and cell. A
 * node sits in two lists at once, its item's and its cell's, so removal can start from either side
 * but must unlink both before the node returns to the spare list. SetItemRect converts a world
 * rectangle to cells and adjusts the nodes, and CollectCells reads the cell lists back. The item
 * offset and Init come before Create, and Create before any item is placed.
 */
#include "Services/Partition/Partition.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <new>

namespace {

// Also true for an inverted rectangle, which clipping can produce.
bool CellRectIsEmpty(const PartitionCellRect& r) {
    return r.x0 >= r.x1 || r.y0 >= r.y1;
}

bool CellRectEqual(const PartitionCellRect& a, const PartitionCellRect& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Rectangles that only touch do not overlap: columns 0 to 2 and 2 to 4 give 2 < 2, which is false.
bool CellRectOverlaps(const PartitionCellRect& a, const PartitionCellRect& b) {
    return (a.x0 > b.x0 ? a.x0 : b.x0) < (a.x1 < b.x1 ? a.x1 : b.x1) &&
           (a.y0 > b.y0 ? a.y0 : b.y0) < (a.y1 < b.y1 ? a.y1 : b.y1);
}

// a lies wholly inside b.
bool CellRectInside(const PartitionCellRect& a, const PartitionCellRect& b) {
    return a.x0 >= b.x0 && a.x1 <= b.x1 && a.y0 >= b.y0 && a.y1 <= b.y1;
}

bool CellRectContains(const PartitionCellRect& r, uint32_t x, uint32_t y) {
    return x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
}

// A NaN bound counts as empty.
bool WorldRectIsEmpty(const RectF& r) {
    return !(r.x0 < r.x1 && r.y0 < r.y1);
}

PartitionCellRect ItemCells(const PartitionItem* record) {
    return {record->x0, record->y0, record->x1, record->y1};
}

void ClearItemCells(PartitionItem* record) {
    record->x0 = record->y0 = record->x1 = record->y1 = 0;
    record->userWord = 0;
}

}  // namespace

// A node carries two links; the offset tells this list to use cellLink, leaving itemLink free for
// the item's list.
PartitionCell::PartitionCell() : nodes(ListLinkOffset(&PartitionNode::cellLink)), rect{0, 0, 0, 0} {
}

PartitionItem::PartitionItem() : nodes(ListLinkOffset(&PartitionNode::itemLink)) {
}

// Clear writes to the records of items still in the grid, so those items must be alive here. It
// also needs the cells and the spare list, hence the order.
CPartition::~CPartition() {
    Clear();
    DestroyCells();
    m_nodeSpare.Destroy();
}

// Call it with no items linked, because the cells are destroyed without visiting the items'
// records. The cell count drops to 0, so the next Create allocates from the new arena.
void CPartition::Init(uint32_t memArena, uint32_t memCategory) {
    m_created = 0;
    DestroyCells();
    m_cellArena = memArena;
    m_cellCategory = memCategory;
    m_cellResults.Free();
    m_cellResults.memArena = static_cast<int32_t>(memArena);
    m_cellResults.SetGrowStep(64);
    m_nodeSpare.Init(memArena, memCategory);
}

void CPartition::DestroyCells() {
    // The cells were constructed in raw memory, so their destructors must be called by hand.
    for (uint32_t i = 0; i < m_cellCount; ++i)
        m_cells[i].~PartitionCell();
    MemFree(m_cells);
    m_cells = nullptr;
    m_cellCount = 0;
}

void CPartition::Create(const RectF& world, uint32_t chunkSize, float scale) {
    ASSERTMSG(MathIsPow2(chunkSize), "MathIsPow2(chunkSize)");
    if (m_created)
        Clear();
    else
        m_created = 1;

    m_worldRect = world;
    const float cellSize = scale * static_cast<float>(chunkSize);
    m_invCellSize = 1.0f / cellSize;
    // Rounds to the nearest whole cell. With cells of 16, a width of 100 gives 6 columns and
    // leaves the last 4 units in no cell, while 108 gives 7 columns that reach past the world.
    m_dims.x = MathRoundToUnsigned((world.x1 - world.x0) * m_invCellSize);
    m_dims.y = MathRoundToUnsigned((world.y1 - world.y0) * m_invCellSize);
    m_gridBounds = {0, 0, m_dims.x, m_dims.y};
    // Nodes and items keep cell coordinates in bytes. An exclusive end of 255 still fits; 256
    // would wrap to 0.
    ASSERTMSG(m_dims.x < 256, "m_dims.x < 256");
    ASSERTMSG(m_dims.y < 256, "m_dims.y < 256");

    const uint32_t count = m_dims.x * m_dims.y;
    // Only the total matters: going from 4 x 6 to 8 x 3 keeps the 24 cells, and the loop below
    // gives them new rectangles.
    if (count != m_cellCount) {
        // Every node list is empty here.
        DestroyCells();
        if (count) {
            m_cells = static_cast<PartitionCell*>(
                MEM_ALLOC(m_cellArena, count * static_cast<uint32_t>(sizeof(PartitionCell)), m_cellCategory));
            for (uint32_t i = 0; i < count; ++i)
                ::new (static_cast<void*>(m_cells + i)) PartitionCell();
        }
        m_cellCount = count;
    }
    for (uint32_t y = 0; y < m_dims.y; ++y) {
        for (uint32_t x = 0; x < m_dims.x; ++x) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            // Rows count downward from y1: with y1 = 100 and cells of 16, row 0 spans 84 to 100
            // and row 1 spans 68 to 84.
            m_cells[y * m_dims.x + x].rect = {world.x0 + fx * cellSize, world.y1 - (fy + 1.0f) * cellSize,
                                              world.x0 + (fx + 1.0f) * cellSize, world.y1 - fy * cellSize};
        }
    }
}

void CPartition::Clear() {
    if (!m_created)
        return;
    // Every node is in some cell's list, so walking the cells reaches all of them. An item
    // covering several cells has its record cleared once per node, which changes nothing after the
    // first.
    for (uint32_t i = 0; i < m_cellCount; ++i) {
        TList<PartitionNode>& list = m_cells[i].nodes;
        while (PartitionNode* node = list.Head()) {
            PartitionItem* record = GetItem(node->item);
            ClearItemCells(record);
            record->nodes.Unlink(node);
            list.Unlink(node);
            node->~PartitionNode();
            m_nodeSpare.Free(node);
        }
    }
}

PartitionCell* CPartition::GetCell(uint32_t x, uint32_t y) const {
    ASSERT(x < m_dims.x && y < m_dims.y);
    return m_cells + y * m_dims.x + x;
}

PartitionCellRect CPartition::RectToCells(const RectF& rect) const {
    const RectF r = MathRectIntersect(rect, m_worldRect);
    if (WorldRectIsEmpty(r))
        return {0, 0, 0, 0};
    const RectF& w = m_worldRect;
    // Starts round down and ends round up, so a partly covered cell counts. The upper edge gives
    // the first row. With x0 = 0, y1 = 100 and cells of 16, x 10 to 40 and y 60 to 90 give columns
    // 0 to 3 and rows 0 to 3, ends exclusive.
    return {MathFloorToUnsigned((r.x0 - w.x0) * m_invCellSize), MathFloorToUnsigned((w.y1 - r.y1) * m_invCellSize),
            MathCeilToUnsigned((r.x1 - w.x0) * m_invCellSize), MathCeilToUnsigned((w.y1 - r.y0) * m_invCellSize)};
}

PartitionCellRect CPartition::ClipToGrid(const PartitionCellRect& cells) const {
    const PartitionCellRect& g = m_gridBounds;
    // With 6 columns, a rectangle from column 6 to 7 becomes 6 to 6, which is empty.
    return {cells.x0 > g.x0 ? cells.x0 : g.x0, cells.y0 > g.y0 ? cells.y0 : g.y0, cells.x1 < g.x1 ? cells.x1 : g.x1,
            cells.y1 < g.y1 ? cells.y1 : g.y1};
}

void CPartition::AddNodes(void* item, PartitionItem* record, const PartitionCellRect& cells,
                          const PartitionCellRect* skip) {
    for (uint32_t y = cells.y0; y < cells.y1; ++y) {
        for (uint32_t x = cells.x0; x < cells.x1; ++x) {
            // Cells in skip already hold a node for this item; linking them again would list the
            // item twice.
            if (skip && CellRectContains(*skip, x, y))
                continue;
            PartitionNode* node = ::new (static_cast<void*>(m_nodeSpare.Alloc())) PartitionNode();
            node->item = item;
            node->x = static_cast<uint8_t>(x);
            node->y = static_cast<uint8_t>(y);
            record->nodes.InsertTail(node);
            GetCell(x, y)->nodes.InsertTail(node);
        }
    }
}

void CPartition::SetItemRect(void* item, const RectF& rect) {
    ASSERTMSG(m_created, "m_created");
    PartitionItem* record = GetItem(item);
    if (WorldRectIsEmpty(MathRectIntersect(rect, m_worldRect))) {
        RemoveItem(item);
        return;
    }
    const PartitionCellRect cells = ClipToGrid(RectToCells(rect));
    if (CellRectIsEmpty(cells)) {
        // Only the sliver past the last whole cell: in no cell.
        RemoveItem(item);
        return;
    }
    const PartitionCellRect old = ItemCells(record);
    // Movement within the same cells costs no list work and leaves userWord alone.
    if (CellRectEqual(cells, old))
        return;

    // Taken when the item shifts or shrinks but keeps some cells. Moving from columns 0 to 3 to
    // columns 1 to 4 drops column 0, adds column 3 and keeps the rest, userWord included. An item
    // that only grows, or jumps clear, is rebuilt below, which zeroes userWord.
    if (!CellRectIsEmpty(old) && CellRectOverlaps(old, cells) && !CellRectInside(old, cells)) {
        // Keep the common cells; drop the lost ones, link the gained ones.
        PartitionNode* node = record->nodes.Head();
        while (node) {
            // Fetched first, because the node may be unlinked and freed before the loop moves on.
            PartitionNode* next = record->nodes.Next(node);
            if (!CellRectContains(cells, node->x, node->y)) {
                record->nodes.Unlink(node);
                GetCell(node->x, node->y)->nodes.Unlink(node);
                node->~PartitionNode();
                m_nodeSpare.Free(node);
            }
            node = next;
        }
        if (record->nodes.IsEmpty())
            ClearItemCells(record);
        AddNodes(item, record, cells, &old);
    } else {
        if (!CellRectIsEmpty(old))
            RemoveItem(item);
        AddNodes(item, record, cells, nullptr);
    }
    // Stored after the nodes are in place, since RemoveItem above zeroes these fields.
    record->x0 = static_cast<uint8_t>(cells.x0);
    record->y0 = static_cast<uint8_t>(cells.y0);
    record->x1 = static_cast<uint8_t>(cells.x1);
    record->y1 = static_cast<uint8_t>(cells.y1);
}

void CPartition::RemoveItem(void* item) {
    ASSERTMSG(m_created, "m_created");
    PartitionItem* record = GetItem(item);
    ClearItemCells(record);
    // Follows the item's own list, so the cost depends on the cells it covers, not on the grid's
    // size.
    while (PartitionNode* node = record->nodes.Head()) {
        record->nodes.Unlink(node);
        GetCell(node->x, node->y)->nodes.Unlink(node);
        node->~PartitionNode();
        m_nodeSpare.Free(node);
    }
}

void CPartition::CollectCells(const PartitionCellRect& cells) {
    ASSERTMSG(m_created, "m_created");
    const PartitionCellRect r = ClipToGrid(cells);
    for (uint32_t y = r.y0; y < r.y1; ++y) {
        for (uint32_t x = r.x0; x < r.x1; ++x) {
            PartitionCell* cell = GetCell(x, y);
            // An item spanning several cells is reachable from each of them, so a reader of the
            // results can meet it more than once.
            if (!cell->nodes.IsEmpty())
                m_cellResults.Add(cell);
        }
    }
}

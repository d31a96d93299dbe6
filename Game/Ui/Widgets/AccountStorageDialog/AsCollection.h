#pragma once
// The collections tab: a sidebar of the account's collections, a header
// naming the shown one with its count of stored entries, and a grid of its
// entries, each withdrawn into the bags by a double-click.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Char/CharCollection.h"

namespace Content {
struct CCollectionDef;
struct CCollectible;
struct CItemDef;
}  // namespace Content
namespace ItemClient {
class IItem;
}

namespace Ui {

class ICollectionSlotFrame {
public:
    virtual void SetHighlight(bool flag) = 0;

protected:
    ~ICollectionSlotFrame() = default;
};

namespace Collection {

enum : int32_t {
    COLLECTION_PAGE_CHILD_SIDEBAR = 0,
    COLLECTION_PAGE_CHILD_HEADER = 1,
    COLLECTION_PAGE_CHILD_ENTRIES = 2,
};
enum : int32_t {
    COLLECTION_SLOT_CHILD_ICON = 0,
    COLLECTION_SLOT_CHILD_COUNT = 1,
    COLLECTION_SLOT_CHILD_OVERLAY = 2,
};
constexpr float COLLECTION_GRID_MARGIN = 20.0f;
constexpr float COLLECTION_GRID_GAP = 10.0f;
constexpr uint32_t COLLECTION_GRID_MIN_COLUMNS = 5;
constexpr float COLLECTION_CELL_SIZE = 54.0f;
constexpr uint32_t COLLECTION_EMPTY_ALPHA = 0x26;
constexpr uint32_t COLLECTION_STACK_MAX = 255;

// The controlled player's collections, or null.
CharClient::CCollectionMgr* CollectionMgr();
// The collectible id a collection keeps an item definition under, or -1.
int32_t CollectionEntryFor(const Content::CCollectionDef* collection, const Content::CItemDef* itemDef);
// Whether the collections take the whole item into that entry, and the
// deposit itself.
bool CollectionCanDepositItem(const CharClient::CCollectionMgr* mgr, const Content::CCollectionDef* collection,
                              uint32_t collectibleId, const ItemClient::IItem* item);
bool CollectionDepositItem(CharClient::CCollectionMgr* mgr, const Content::CCollectionDef* collection,
                           uint32_t collectibleId, const ItemClient::IItem* item);
// The columns of the grid for a width: round((w + 10 - 40) / (cw + 10)),
// at most the entry count, at least 5.
uint32_t CollectionGridColumns(float width, float cellWidth, uint32_t entries);

class ICollectionPageFrame {
protected:
    ~ICollectionPageFrame() = default;
};
class ICollectionFrame {
protected:
    ~ICollectionFrame() = default;
};
class ICollectionHeaderFrame {
protected:
    ~ICollectionHeaderFrame() = default;
};

class CCollectionSlotFrame final : public TFrame<CCollectionSlotFrame, ICollectionSlotFrame>,
                                   public CharClient::ICollectionMgrNotify {
public:
    CCollectionSlotFrame();
    ~CCollectionSlotFrame();
    CCollectionSlotFrame(const CCollectionSlotFrame&) = delete;
    CCollectionSlotFrame& operator=(const CCollectionSlotFrame&) = delete;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetHighlight(bool flag) override;
    void OnQuantityChanged(const Content::IContentDef* collection, const Content::IContentDef* collectible,
                           uint32_t previousQuantity, uint32_t newQuantity) override;
    uint32_t GetQuantity() const { return m_quantity; }
    // Withdraws into a free bag slot: the stored quantity up to 255 for
    // stackables, else 1. False when nothing was asked.
    bool Withdraw();
    // Whether a withdrawal would be taken now.
    bool CanWithdraw() const;
    bool IsHighlighted() const { return m_highlight; }

private:
    void StartDrag();
    void Refresh();
    uint32_t WithdrawQuantity() const;

    uint32_t m_quantity = 0;
    const Content::CCollectionDef* m_collectionDef = nullptr;
    uint32_t m_collectionId = 0;
    Vec2 m_press = {0.0f, 0.0f};
    uint32_t m_state = 0;
    bool m_highlight = false;
    const Content::CItemDef* m_itemDef = nullptr;
};

class CCollectionFrame final : public TFrame<CCollectionFrame, ICollectionFrame>,
                               public CharClient::ICollectionMgrNotify {
public:
    CCollectionFrame();
    ~CCollectionFrame();
    CCollectionFrame(const CCollectionFrame&) = delete;
    CCollectionFrame& operator=(const CCollectionFrame&) = delete;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnCurrentCollectionChanged(uint32_t collectionId) override { Show(collectionId); }
    const Content::CCollectionDef* GetCollectionDef() const { return m_collectionDef; }
    // The entry a dragged item belongs to, or -1; *accepts tells whether the
    // collection takes it.
    int32_t DragEntry(uint32_t type, const void* data, bool* accepts) const;
    CCollectionSlotFrame* GetSlot(uint32_t collectibleId) const;

private:
    void Show(uint32_t collectionId);
    uint32_t EntryCount() const;

    const Content::CCollectionDef* m_collectionDef = nullptr;
};

class CCollectionHeaderFrame final : public TFrame<CCollectionHeaderFrame, ICollectionHeaderFrame>,
                                     public ICtlTextNotify,
                                     public CharClient::ICollectionMgrNotify {
public:
    CCollectionHeaderFrame();
    ~CCollectionHeaderFrame();
    CCollectionHeaderFrame(const CCollectionHeaderFrame&) = delete;
    CCollectionHeaderFrame& operator=(const CCollectionHeaderFrame&) = delete;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnCurrentCollectionChanged(uint32_t collectionId) override;
    void OnQuantityChanged(const Content::IContentDef* collection, const Content::IContentDef* collectible,
                           uint32_t previousQuantity, uint32_t newQuantity) override;
    uint32_t GetStoredCount() const { return m_stored; }

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

private:
    void Refresh();

    const Content::CCollectionDef* m_collectionDef = nullptr;
    uint32_t m_stored = 0;
};

class ICollectionSidebar {
protected:
    ~ICollectionSidebar() = default;
};
class ICollectionSidebarItem {
protected:
    ~ICollectionSidebarItem() = default;
};

// One collection of the sidebar; its child code is the collection id.
class CCollectionSidebarItem final : public TFrame<CCollectionSidebarItem, ICollectionSidebarItem>,
                                     public CharClient::ICollectionMgrNotify {
public:
    CCollectionSidebarItem();
    ~CCollectionSidebarItem();
    CCollectionSidebarItem(const CCollectionSidebarItem&) = delete;
    CCollectionSidebarItem& operator=(const CCollectionSidebarItem&) = delete;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void OnCurrentCollectionChanged(uint32_t collectionId) override;
    bool IsHighlighted() const;

private:
    void Highlight(bool on);
};

// Every collection of the content whose flag bit 0 is clear, in the
// content's order.
class CCollectionSidebar final : public TFrame<CCollectionSidebar, ICollectionSidebar> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // The item of the collection, or null.
    CCollectionSidebarItem* GetItem(uint32_t collectionId) const;
};

class CCollectionPageFrame final : public TFrame<CCollectionPageFrame, ICollectionPageFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    CCollectionFrame* GetEntries() const;
    CCollectionSidebar* GetSidebar() const;
};

}  // namespace Collection
}  // namespace Ui

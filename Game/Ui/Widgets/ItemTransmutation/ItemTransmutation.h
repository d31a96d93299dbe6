/*
 * Splits the dialog from its children by small interfaces that run both ways. Drag targets and
 * part panels report upward through IDragTargetNotify and IPartNotify, giving their child code so
 * that side A can be told from side B, while items are handed down through IDragTarget and IPart.
 * The dialog keeps the state of a transmutation: both items, and for each part kind which side
 * gives it.
 */
#pragma once
// Item transmutation: the dialog that combines two pieces of equipment, the
// result taking its look, statistics and upgrade each from one of them, the
// two drag targets the items are dropped on and the clickable part panels
// that show each item's parts.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

namespace Ui::ItemTransmutation {

// Each item's three panels follow one another in the order of EPartKind, so subtracting 2 and
// taking the remainder by 3 gives the kind: CHILD_ITEM_B_STATS is 6, (6 - 2) % 3 = 1, PART_STATS.
// A code added or moved inside 2 to 7 breaks that match.
enum : int32_t {
    CHILD_DRAG_TARGET_A = 0,
    CHILD_DRAG_TARGET_B = 1,
    CHILD_ITEM_A_ART = 2,
    CHILD_ITEM_A_STATS = 3,
    CHILD_ITEM_A_UPGRADE = 4,
    CHILD_ITEM_B_ART = 5,
    CHILD_ITEM_B_STATS = 6,
    CHILD_ITEM_B_UPGRADE = 7,
    CHILD_MESSAGE = 8,
    CHILD_TRANSMUTE = 9,
};

// Zero means no choice. These values are not child codes: side A is 1 here, but its drag target is
// child 0.
enum ESelection : uint32_t {
    SELECTION_UNKNOWN = 0,
    SELECTION_A = 1,
    SELECTION_B = 2,
};

constexpr uint32_t TRANSMUTATION_DIALOG_ID = 48;
constexpr uint32_t TRANSMUTATION_TEXT_TITLE = 90640;
constexpr uint32_t TRANSMUTATION_TEXT_EMPTY_TARGET = 90642;
constexpr uint32_t TRANSMUTATION_TEXT_NONE = 49789;
constexpr float TRANSMUTATION_WIDTH = 500.0f;
constexpr float TRANSMUTATION_MIN_HEIGHT = 300.0f;
constexpr float TRANSMUTATION_AUTO_SELECT_SECONDS = 0.5f;

class IDragTargetNotify {
public:
    virtual bool CanAcceptItem(int32_t childCode, ItemClient::IItem* item) = 0;
    virtual void ItemDropped(int32_t childCode, ItemClient::IItem* item) = 0;

protected:
    // Protected and not virtual, so outside code cannot delete the implementing object through
    // this interface.
    ~IDragTargetNotify() = default;
};

class IPartNotify {
public:
    virtual void PartClicked(int32_t childCode) = 0;

protected:
    ~IPartNotify() = default;
};

class IDragTarget {
public:
    virtual void SetHasItem(ItemClient::IItem* item) = 0;

protected:
    ~IDragTarget() = default;
};

class IPart {
public:
    virtual void SetItem(ItemClient::IItem* item) = 0;

protected:
    ~IPart() = default;
};

class CDragTarget final : public TFrame<CDragTarget, IDragTarget> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void SetHasItem(ItemClient::IItem* item) override;

    // Bit 0: the hovering item is refused; bit 1: accepted.
    uint32_t GetHoverFlags() const { return m_hover; }

private:
    IDragTargetNotify* Notify() const { return static_cast<IDragTargetNotify*>(GetNotify()); }
    int32_t Code() const;

    uint32_t m_hover = 0;
    ItemClient::IItem* m_item = nullptr;
};

// Indexes m_select and m_springs, so the values have to stay 0 to 2 and both arrays have to grow
// with a new kind.
enum EPartKind : uint32_t {
    PART_ART = 0,
    PART_STATS = 1,
    PART_UPGRADE = 2,
};

// One panel of an item's part; the kind is the panel's position in its
// item's column (art, statistics, upgrade).
class CPart final : public TFrame<CPart, IPart> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetItem(ItemClient::IItem* item) override;

private:
    EPartKind Kind() const;
    IPartNotify* Notify() const { return static_cast<IPartNotify*>(GetNotify()); }
};

class IItemTrasmutationDialog {
protected:
    ~IItemTrasmutationDialog() = default;
};

class CItemTrasmutationDialog final : public TFrame<CItemTrasmutationDialog, IItemTrasmutationDialog>,
                                      public ItemClient::IItemNotify,
                                      public IDragTargetNotify,
                                      public IPartNotify,
                                      public CDialogBase {
public:
    CItemTrasmutationDialog() : CDialogBase(TRANSMUTATION_DIALOG_ID) {}
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    bool CanAcceptItem(int32_t childCode, ItemClient::IItem* item) override;
    void ItemDropped(int32_t childCode, ItemClient::IItem* item) override;
    void PartClicked(int32_t childCode) override;
    // The item members are raw pointers, which would dangle once an item is gone; this callback is
    // the dialog's chance to let go of them.
    void OnItemDestroyed(ItemClient::IItem* item) override;

    ItemClient::IItem* GetItemA() const { return m_itemA; }
    ItemClient::IItem* GetItemB() const { return m_itemB; }
    uint32_t GetSelection(EPartKind kind) const { return m_select[kind]; }
    float GetSpring(EPartKind kind) const { return m_springs[kind].m_value; }
    // The item that gives the part now (null: none chosen).
    ItemClient::IItem* PartItem(EPartKind kind) const;

private:
    bool CarriesAppearance() const;
    // Testing m_itemA first matters while the dialog holds no items: two null pointers compare
    // equal, and an empty side A would pass for the consumable.
    bool ConsumableIsA() const { return m_itemA && m_itemA == m_transmuteItem; }
    void SetSideItem(uint32_t which, ItemClient::IItem* item);
    void Select(EPartKind kind, uint32_t selection);
    void Refresh();
    void Transmute();
    void Layout(float w, float h);
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    ItemClient::IItem* m_transmuteItem = nullptr;
    ItemClient::IItem* m_itemA = nullptr;
    ItemClient::IItem* m_itemB = nullptr;
    // Indexed by EPartKind and holding ESelection values. Each part has its own entry, so the look
    // can come from A while the statistics come from B.
    uint32_t m_select[3] = {SELECTION_UNKNOWN, SELECTION_UNKNOWN, SELECTION_UNKNOWN};
    CSpringDamper m_springs[3];
    float m_nativeHeight = 0.0f;
};

// Whether the item has an upgrade (a suffix upgrade component).
bool ItemHasUpgrade(const ItemClient::IItem* item);

}  // namespace Ui::ItemTransmutation

#pragma once
// The vendor pages' list: one row per ware of the vendor's current tab,
// each with its icon, name and price, marked when the player cannot pay,
// and kept current as the player's coins, balance, karma and items change.

#include "Engine/Controls/CtlInstance.h"
#include "Core/Basics/Vector.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Widgets/Vendor/VndPurseWatch.h"

struct FrameNotifyRec;

namespace Ui::VendorDialog {

// The create parameter of a row.
struct VndEntryData {
    int32_t key;
    const wchar* name;
    ItemClient::IItem* item;
    const Content::CItemDef* itemDef;
    uint32_t price;
    uint32_t currency;
    const Content::CItemDef* currencyItem;
    uint32_t count;
};

// Messages to a row (and on through the list to every row).
constexpr uint32_t VENDOR_ROW_MSG_DESELECT = 71;
constexpr uint32_t VENDOR_ROW_MSG_SELECT = 72;
constexpr uint32_t VENDOR_ROW_MSG_ITEM_GONE = 75;
constexpr uint32_t VENDOR_ROW_MSG_SELECT_KEY = 76;
constexpr uint32_t VENDOR_ROW_MSG_USABILITY = 79;
constexpr uint32_t VENDOR_ROW_MSG_AFFORD = 80;
// Row notifications to the list.
constexpr uint32_t VENDOR_ROW_NOTIFY_SELECT_ME = 5;
constexpr uint32_t VENDOR_ROW_NOTIFY_ACTIVATE = 8;
constexpr uint32_t VENDOR_ROW_NOTIFY_REMOVE_ME = 10;
// The name's link notification, passed on.
constexpr uint32_t VENDOR_ROW_NOTIFY_NAME_LINK = 11;
constexpr uint32_t VENDOR_ROW_NOTIFY_MAKE_VISIBLE = 13;
// Row flags.
constexpr uint32_t VENDOR_ROW_PRESSED = 1u << 0;
constexpr uint32_t VENDOR_ROW_HOVER = 1u << 1;
constexpr uint32_t VENDOR_ROW_SELECTED = 1u << 2;
constexpr uint32_t VENDOR_ROW_AFFORDABLE = 1u << 3;
// Row usability.
constexpr uint32_t VENDOR_ROW_UNUSABLE = 3;
constexpr uint32_t VENDOR_PRICE_WHITE = 0xFFFFFFFFu;
constexpr uint32_t VENDOR_PRICE_RED = 0xFFFF0000u;

enum : int32_t {
    VENDOR_ROW_CHILD_ICON = 0,
    VENDOR_ROW_CHILD_NAME = 1,
    VENDOR_ROW_CHILD_ELLIPSIS = 2,
    VENDOR_ROW_CHILD_PRICE = 5,
    VENDOR_ROW_CHILD_TOOLTIP = 7,
};

// Draws a nine-part image of an archive texture over the rect.
void VndDrawNineSlice(FrameId frameId, uint32_t fileId, uint32_t layer, uint32_t color, const RectF& rect);

// An item's icon with its usable, affordable and selected marks.
class CVndItemIconFrame final : public TCtlInstance<CVndItemIconFrame> {
public:
    struct Setup {
        const Content::CItemDef* itemDef;
        float width, height;
    };
    void Create(const FrameParam*) {}
    void Teardown() {}
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    uint32_t GetFlags() const { return m_flags; }
    const Content::CItemDef* GetItemDef() const { return m_itemDef; }

private:
    void DrawIcon(const RectF& rect) const;

    const Content::CItemDef* m_itemDef = nullptr;
    uint32_t m_flags = 0;
    float m_width = 32.0f;
    float m_height = 32.0f;
};

class CVndItemListEntryFrame final : public TCtlInstance<CVndItemListEntryFrame>, public ItemClient::IItemNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void OnItemDestroyed(ItemClient::IItem* item) override;

    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetPriceColor() const { return m_priceColor; }
    uint32_t GetUsability() const { return m_usability; }
    // The background's texture file (0 for none) and whether the red
    // warning border is drawn over the row.
    uint32_t BackgroundTexture() const;
    bool WarningShown() const;

private:
    void Draw(const RectF& rect) const;
    void ShowTooltip();
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Affordability(uint32_t low, uint32_t high);
    void SetFlag(uint32_t flag, bool on);
    void Usability(CharClient::ICharacter* character);

    uint32_t m_flags = 0;
    // 0 usable, 3 not usable.
    uint32_t m_usability = 0;
    ItemClient::IItem* m_item = nullptr;
    const Content::CItemDef* m_itemDef = nullptr;
    const Content::CItemDef* m_iconDef = nullptr;
    // The upgrade component applied to the item.
    const Content::CItemDef* m_upgradeDef = nullptr;
    uint32_t m_price = 0;
    uint32_t m_currency = 0;
    const Content::CItemDef* m_currencyItem = nullptr;
    uint32_t m_count = 0;
    uint32_t m_priceColor = VENDOR_PRICE_WHITE;
};

class CVndItemListFrame final : public TCtlInstance<CVndItemListFrame>, public CVndPurseWatch {
public:
    CVndItemListFrame();
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnItemAdded(CharClient::ICharacter*, ItemClient::IItem*, uint32_t, uint32_t, uint32_t) override;
    void OnItemRemoved(CharClient::ICharacter*, ItemClient::IItem* item, uint32_t, uint32_t) override;
    void OnItemMoved(CharClient::ICharacter*, uint32_t, uint32_t, uint32_t, uint32_t) override;
    void OnItemsSwapped(CharClient::ICharacter*, uint32_t, uint32_t, uint32_t, uint32_t) override;
    void OnBagChanged(CharClient::ICharacter* character, ItemClient::IItem* bagItem, uint32_t bagSlot) override;
    void OnLevelChanged(CharClient::ICharacter*, uint32_t) override;
    void OnEffectiveLevelChanged(CharClient::ICharacter*, uint32_t) override;

    // The frame list that holds the rows (the groups on the sell side).
    FrameId GetPage() const;

private:
    void Rebuild();
    void BuildBuyList(FrameId page);
    void BuildSellList(FrameId page);
    bool SellSideNow() const;
    bool WaresNow() const;
    void GroupSelection(int32_t group, const int32_t* key);
    void MakeVisible(FrameId pageItem, RectF rect);
    void MoveSelectionOn(int32_t group, const struct VndSelectionLost& lost);
    FrameId NeighbourGroup(int32_t group, uint32_t relation) const;
    void PurseChanged(uint32_t currency) override;
    void SendToRows(uint32_t msgId, FrameParam p1);
    void UsabilityPass();
    void ChildNotify(const FrameNotifyRec& rec);

    // The group holding the selected row on the sell side.
    int32_t m_selectedGroup = -1;
};

int32_t VndItemListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t VndItemListEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t VndItemIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::VendorDialog

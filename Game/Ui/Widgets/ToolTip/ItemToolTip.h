#pragma once
// The item tooltip: the panel describing one live item or one bare item
// definition (name, type-specific lines, notices, time left, binding, coin
// value and a minipet's battle skill). It follows a live item and rebuilds
// itself when the item changes.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Item/ItemClientContext.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Content {
struct CItemCrestDef;
struct CItemDef;
struct CItemUpgradeDef;
}

namespace ToolTip {

enum : uint32_t {
    ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED = 1,
    ITEM_TOOL_TIP_FLAG_NAME_ONLY = 2,
    ITEM_TOOL_TIP_FLAG_COMPACT = 4,
    ITEM_TOOL_TIP_FLAG_NO_MINIPET_SKILL = 8,
};

// The value shown is eight times the sell value, even for NoSell items.
constexpr uint32_t ITEM_TOOL_TIP_STYLE_BUY_VALUE = 0x100;

enum : int32_t {
    ITEM_TOOL_TIP_CHILD_VALUE = 0,
    ITEM_TOOL_TIP_CHILD_MINIPET_SKILL = 1,
    ITEM_TOOL_TIP_CHILD_HEADER = 2,
    ITEM_TOOL_TIP_CHILD_BODY_FIRST = 3,
    ITEM_TOOL_TIP_CHILD_NAME = 1004,
    ITEM_TOOL_TIP_CHILD_TRADE_NOTICE = 1005,
    ITEM_TOOL_TIP_CHILD_TIME = 1006,
    ITEM_TOOL_TIP_CHILD_BINDING = 1007,
};

enum : int32_t {
    ITEM_TOOL_TIP_UPGRADE_ROW_IMAGE = 0,
    ITEM_TOOL_TIP_UPGRADE_ROW_TEXT = 1,
};

}  // namespace ToolTip

struct ItemToolTipCreateParams {
    TFArray<const Content::CItemDef*> comparisonDefs;
    uint32_t count = 1;
    uint32_t flags = 0;
    ItemClient::IItem* item = nullptr;
    const Content::CItemDef* itemDef = nullptr;
    const Content::CItemDef* artItemDef = nullptr;
    const Content::CItemDef* suffixUpgrade = nullptr;
};

namespace Ui::ToolTip {

// The upgrade set of a component, or null.
const Content::CItemCrestDef* ItemToolTipCrestOf(const Content::CItemDef* component);
// The set line of a component: its name with the count of the set's items
// the controlled character wears against the set's tiers (red above them).
const wchar* ItemToolTipCrestRowText(const Content::CItemDef* component, const Content::CItemCrestDef* crest);
// A tier's line, coloured by whether the character's set reaches it.
const wchar* ItemToolTipCrestTierText(const Content::CItemCrestDef* crest, uint32_t tier);

// A body line for an upgrade component (or an empty upgrade slot): its
// icon and its text.
class ItemToolTipUpgradeRow final : public TCtlInstance<ItemToolTipUpgradeRow> {
public:
    // The create parameter points to the upgrade definition pointer.
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    const Content::CItemDef* GetUpgrade() const { return m_itemDef; }

private:
    const Content::CItemDef* m_itemDef = nullptr;
};

class CItemToolTipFrame final : public TCtlInstance<CItemToolTipFrame>, public ItemClient::IItemNotify {
public:
    // The instance proc, which also hands out the object (FromFrameId).
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CItemToolTipFrame>::Proc(hdr, p1, p2);
    }
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    uint32_t GetBodyLineCount() const { return m_childTextFramesCount; }
    ItemClient::IItem* GetItem() const { return m_item; }
    const Content::CItemDef* GetItemDef() const { return m_itemDef; }
    uint32_t GetCount() const { return m_count; }
    float GetWidestLine() const { return m_widestLine; }
    const TFArray<const Content::CItemDef*>& GetComparisonDefs() const { return m_comparisonDefs; }

    // IItemNotify
    void OnItemChanged(ItemClient::IItem* item) override;
    void OnItemQuantityChanged(ItemClient::IItem* item, uint32_t oldQuantity) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;
    void OnItemUpgradeChanged(ItemClient::IItem* item, const Content::CItemDef* newSuffix,
                              const Content::CItemDef* oldSuffix) override;
    void OnItemUsesChanged(ItemClient::IItem* item, uint32_t oldUses) override;

private:
    bool Init(const ItemToolTipCreateParams* params);
    void CreateHeader();
    void CreateValue();
    void CreateTradeNotice();
    void CreateMinipetSkill(uint32_t flags);
    void Rebuild();
    void ClearBody();
    void AddLine(const wchar* codedText);
    void AddUpgradeRow(const Content::CItemDef* upgrade);
    void AddNameLine();
    void AddEquipmentLines();
    void AddOtherLines();
    void AddAttributeLines(bool compare);
    void AddUpgradeLines(bool rows);
    void AddCrestLines(bool rows);
    // The item's built-in upgrade and its suffix upgrade component.
    void Upgrades(const Content::CItemUpgradeDef** upgrade, const Content::CItemDef** suffix) const;
    void RefreshTime();
    void StopTicking();
    void RefreshBinding();
    void Layout(const FrameLayoutRec& rec);
    void BuildIcon(const FrameBuildContentRec& content) const;
    bool IsOurs(const ItemClient::IItem* item) const;
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    uint32_t m_childTextFramesCount = 0;
    TFArray<const Content::CItemDef*> m_comparisonDefs;
    uint32_t m_count = 1;
    ItemClient::IItem* m_item = nullptr;
    const Content::CItemDef* m_artItemDef = nullptr;
    const Content::CItemDef* m_itemDef = nullptr;
    float m_widestLine = 0.0f;
    const Content::CItemDef* m_suffixUpgrade = nullptr;
    uint32_t m_flags = 0;
    bool m_ticking = false;
    float m_nameMiddle = 0.0f;
};

}  // namespace Ui::ToolTip

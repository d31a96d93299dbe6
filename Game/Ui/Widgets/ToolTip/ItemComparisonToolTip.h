#pragma once
// The item comparison tooltip: the hovered item's tooltip beside the
// tooltips of the equipped items it would replace, arranged by where the
// pointer is. It rebuilds when the character switches weapon sets, until
// the hovered item goes away.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

namespace Ui::ToolTip {

constexpr float ITEM_COMPARISON_MEASURE_WIDTH = 350.0f;
constexpr float ITEM_COMPARISON_GAP = 20.0f;
constexpr uint32_t ITEM_COMPARISON_LAYOUTS = 4;

// The equipped items a definition (or live item) would be compared with.
void ItemComparableItems(const Content::CItemDef* itemDef, TFArray<ItemClient::IItem*>* outItems);
void ItemComparableItemsOf(ItemClient::IItem* item, TFArray<ItemClient::IItem*>* outItems);

class CItemComparisonToolTipFrame final : public TCtlInstance<CItemComparisonToolTipFrame>,
                                          public CharClient::IInventoryNotify,
                                          public ItemClient::IItemNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CItemComparisonToolTipFrame>::Proc(hdr, p1, p2);
    }
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetComparisonCount() const { return m_comparisonCount; }
    uint32_t GetLayout() const { return m_layout; }

    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnItemDestroyed(ItemClient::IItem* item) override;

private:
    void Build();
    FrameId AddDialog(int32_t code, ItemToolTipCreateParams* params, bool firstBuild);
    void Layout(const FrameLayoutRec& rec);

    CharClient::ICharacter* m_character = nullptr;
    bool m_itemGone = false;
    ItemToolTipCreateParams m_createParams;
    uint32_t m_layout = ITEM_COMPARISON_LAYOUTS;
    uint32_t m_comparisonCount = 0;
};

}  // namespace Ui::ToolTip

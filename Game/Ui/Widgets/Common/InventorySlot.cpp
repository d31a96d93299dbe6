/*
 * Binds a frame to one inventory place and hands the item found there to an image child that does
 * the drawing. The lookup happens once, in Create; after that the image listens to the item
 * itself, and the slot only fits the child to its rectangle and reports a fixed size.
 */
#include "Game/Ui/Widgets/Common/InventorySlot.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharInventory.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

namespace {

class CInventorySlot final : public TCtlInstance<CInventorySlot> {
public:
    void Create(const FrameParam* createParam) {
        const InventorySlotParam* param = createParam ? createParam->As<const InventorySlotParam>() : nullptr;
        ASSERTMSG(param && param->inventory, "inventory");
        // Without an inventory there is nothing to look up, so the slot is left without a child.
        if (!param || !param->inventory)
            return;
        // Copied by value, so the caller's parameter block need not outlive the creation.
        m_binding = *param;
        const FrameId image = FrameCreate(ThisFrame(), FRAME_STYLE_PARENT_LAYOUT, 0, Ui::ItemImage::CItemImage::Proc,
                                          nullptr);
        ItemClient::IItem* item = m_binding.inventory->GetItemAt(m_binding.locationType, m_binding.index);
        if (auto* object = Ui::ItemImage::CItemImage::FromFrameId(image))
            object->SetItem(item);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }

    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {INVENTORY_SLOT_SIZE, INVENTORY_SLOT_SIZE};
        return 0;
    }

private:
    InventorySlotParam m_binding = {};
};

}  // namespace

int32_t InventorySlotProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CInventorySlot::Proc(hdr, p1, p2);
}

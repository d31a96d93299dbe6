#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventory.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

namespace Ui::Equipment {

class CSlotFrame final : public TCtlInstance<CSlotFrame> {
public:
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId != EQP_SLOT_MSG_SETUP)
            return;
        if (const EqpSlotSetup* setup = p1.As<const EqpSlotSetup>()) {
            m_inventory = setup->inventory;
            m_equipSlot = setup->equipSlot;
        }
    }
    uint32_t GetEquipSlot() const { return m_equipSlot; }

private:
    CharClient::CInventory* m_inventory = nullptr;
    uint32_t m_equipSlot = CHAR_EQUIP_SLOTS;
};

}  // namespace Ui::Equipment

int32_t EqpSlotProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<Ui::Equipment::CSlotFrame>(hdr, p1, p2);
}

uint32_t EqpSlotGetEquipSlot(FrameId slot) {
    void* object = slot ? FrameGetObject(slot) : nullptr;
    return object ? static_cast<const Ui::Equipment::CSlotFrame*>(object)->GetEquipSlot()
                  : CHAR_EQUIP_SLOTS;
}

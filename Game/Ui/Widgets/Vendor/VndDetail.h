#pragma once
// The strip of a vendor page that describes the selected entry: icon, name
// and description, and at its right the price beside what the player
// holds of the tab's currency, the price red while the player cannot pay.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/Vendor/VndPurseWatch.h"

namespace Ui::VendorDialog {

enum : int32_t {
    VENDOR_DETAIL_CHILD_ICON = 0,
    VENDOR_DETAIL_CHILD_NAME = 1,
    VENDOR_DETAIL_CHILD_DESCRIPTION = 2,
    VENDOR_DETAIL_CHILD_REQUIREMENTS = 3,
    VENDOR_DETAIL_CHILD_PRICE_CAPTION = 4,
    VENDOR_DETAIL_CHILD_PRICE = 5,
    VENDOR_DETAIL_CHILD_AMOUNT_CAPTION = 6,
    VENDOR_DETAIL_CHILD_AMOUNT = 7,
};

class CVndItemDetailFrame final : public TCtlInstance<CVndItemDetailFrame>, public CVndPurseWatch {
public:
    CVndItemDetailFrame();
    void Create(const FrameParam* createParam);
    void Teardown() { Unwatch(); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetPrice() const { return m_price; }
    uint32_t GetPriceColor() const { return m_priceColor; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Clear();
    void Show(int32_t key);
    void ShowParts(const Content::CItemDef* def, const Content::CItemDef* artDef, uint32_t count);
    void RebuildMeters();
    void SetPriceColor(uint32_t color);
    void PurseChanged(uint32_t currency) override;

    uint32_t m_price = 0;
    uint32_t m_priceColor = 0xFFFFFFFFu;
};

int32_t VndItemDetailProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::VendorDialog

/*
 * Implements the two frames behind the page's doll and equipment list, plus the free functions
 * other code uses to reach them. Each frame builds its children in Create, places them when a
 * layout message arrives and answers size queries through NativeSize. The doll holder forwards a
 * character to its child and hands back that child's composite. The list keeps the id of an
 * inventory view nested in a scrolling dialog, and compares the view's item count with its empty
 * note on each advance, asking for a new layout when they disagree.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPageParts.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharInventory.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"
#include "Game/Ui/Widgets/HeroDialog/HdPaperDoll.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Inventory/InvView.h"

namespace {

constexpr uint32_t DOLL_STYLES = 0x28;
constexpr uint32_t LIST_DIALOG_STYLES = 0x210;
constexpr uint32_t LIST_PAGE_STYLES = 0x5010;
constexpr uint32_t LIST_VIEW_PAGE_STYLES = 0x18;
constexpr uint32_t LIST_TEXT_STYLES = 0x10;

}  // namespace

namespace Ui::Equipment {

class CPaperDollFrame final : public TCtlInstance<CPaperDollFrame> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        // Registers the frame for the composite request, which ControlMessage answers from the
        // doll created on the next line.
        FrameRegisterMsg(ThisFrame(), DYE_MSG_GET_DOLL_COMPOSITE);
        FrameCreate(ThisFrame(), DOLL_STYLES, EQP_DOLL_FRAME_CHILD_DOLL, &HeroDialog::CPaperDoll::Proc, nullptr);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        // The doll gets the whole holder, starting at 0, 0. Nothing is placed when the layout
        // record or the child is absent.
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (const FrameId doll = FrameGetChild(ThisFrame(), EQP_DOLL_FRAME_CHILD_DOLL); doll && rec)
            FrameSetPlacement(doll, {0.0f, 0.0f}, {rec->width, rec->height});
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const FrameId doll = FrameGetChild(ThisFrame(), EQP_DOLL_FRAME_CHILD_DOLL);
        // The holder has no size of its own: it passes the available space to the doll and reports
        // the doll's measure. Without a doll the caller's output is left as it was.
        if (query && query->nativeSize && doll)
            *query->nativeSize = FrameMeasureNativeSize(doll, {query->availableWidth, query->availableHeight});
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        // Looked up for each message, not stored, so the result can be null and both branches
        // below check it.
        HeroDialog::CPaperDoll* doll =
            HeroDialog::CPaperDoll::FromFrameId(FrameGetChild(ThisFrame(), EQP_DOLL_FRAME_CHILD_DOLL));
        if (hdr.msgId == EQP_DOLL_FRAME_MSG_SET_CHARACTER) {
            auto* character = p1.As<CharClient::ICharacter>();
            if (doll && character)
                doll->SetCharacter(character);
        } else if (hdr.msgId == DYE_MSG_GET_DOLL_COMPOSITE) {
            if (!doll)
                LogPrintf(LOG_ERROR, "Ui: the paper-doll frame has no doll (paperDoll)");
            // On a missing doll the error is logged and the output pointer is not written, so a
            // caller should set it to a known value before asking.
            if (auto** out = p1.As<Composite::IComposite*>(); out && doll)
                *out = doll->GetComposite();
        } else if (hdr.msgId >= FRAME_MSG_EX) {
            LogPrintf(LOG_ERROR, "Ui: the paper-doll frame has no message %u (hdr.msgId)", hdr.msgId);
        }
    }
};

class IEquipmentListFrame {
public:
    virtual void SetInventory(CharClient::IInventory* inventory) = 0;

protected:
    // Protected and non-virtual, so a list cannot be deleted through this interface.
    ~IEquipmentListFrame() = default;
};

class CEquipmentListFrame final : public TFrame<CEquipmentListFrame, IEquipmentListFrame> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // The view sits three levels down: dialog, page frame, view. If the dialog or its page
        // frame is missing, m_view stays 0 and the list behaves as an empty one.
        const FrameId dialog =
            CtlDialogCreate(self, LIST_DIALOG_STYLES, EQP_LIST_CHILD_DIALOG, LIST_PAGE_STYLES, CtlViewSkinProc, nullptr);
        if (dialog) {
            CtlDialogSetMargins(dialog, 0.0f, 0.0f, 0.0f, 0.0f);
            if (const FrameId scroller = CtlDialogGetPageFrame(dialog)) {
                m_view = CtlViewSetPage(scroller, LIST_VIEW_PAGE_STYLES, &Inventory::CViewFrame::Proc, nullptr);
                if (Inventory::CViewFrame* view = View())
                    view->SetFilterFlags(Inventory::ITEM_FILTER_EQUIPMENT);
            }
        }
        FrameCreate(self, LIST_TEXT_STYLES, EQP_LIST_CHILD_EMPTY_TEXT, CtlTextProc, TextEncodeId(EQP_LIST_TEXT_EMPTY));
        // The view's items come and go with the inventory: the note follows each frame.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_ADVANCE) {
            const Inventory::CViewFrame* view = View();
            const FrameId text = FrameGetChild(ThisFrame(), EQP_LIST_CHILD_EMPTY_TEXT);
            // Compares what the note shows with what it should show, and asks for a layout only on
            // a mismatch. With the note visible and one item in the view, true differs from false,
            // so the next layout hides it; after that the two agree and no further layouts are
            // requested.
            if (text && FrameIsShown(text) != (!view || view->GetVisibleCount() == 0))
                FrameInvalidateLayout(ThisFrame());
            return;
        }
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        if (const FrameId dialog = FrameGetChild(ThisFrame(), EQP_LIST_CHILD_DIALOG))
            FrameSetPlacement(dialog, {0.0f, 0.0f}, {rec->width, rec->height});
        if (const FrameId text = FrameGetChild(ThisFrame(), EQP_LIST_CHILD_EMPTY_TEXT)) {
            const Inventory::CViewFrame* view = View();
            // A missing view counts as empty, by the same test as in the advance branch. The two
            // conditions must stay equal, or the list would ask for a new layout on every advance.
            FrameShow(text, !view || view->GetVisibleCount() == 0);
            const Vec2 size = FrameMeasureNativeSize(text, {rec->width, rec->height});
            // Centres the note: in a list 250 wide, a text 100 wide starts at x 75.
            FrameSetPlacement(text, {(rec->width - size.x) / 2.0f, (rec->height - size.y) / 2.0f}, size);
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        // Claims all the space offered, since the contents scroll inside the dialog.
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }

    void SetInventory(CharClient::IInventory* inventory) override {
        // Setting the same inventory again does nothing, so the view keeps its state. A change to
        // null still goes through and reaches the view.
        if (inventory == m_inventory)
            return;
        m_inventory = inventory;
        if (Inventory::CViewFrame* view = View()) {
            view->SetInventory(inventory);
            // Applied after each change of inventory, together with the new pointer, so the view
            // covers the bag slots from 0 to EQP_LIST_LAST_BAG_SLOT.
            view->SetRange(0, EQP_LIST_LAST_BAG_SLOT, ConstItem::LOCATION_INVENTORY);
        }
        FrameInvalidateLayout(ThisFrame());
    }

    FrameId GetView() const { return m_view; }

private:
    // Resolves the id on each use and gives null when there is no view, which callers must check.
    Inventory::CViewFrame* View() const { return Inventory::CViewFrame::FromFrameId(m_view); }

    // Kept only to detect a change in SetInventory; items are read through the view.
    CharClient::IInventory* m_inventory = nullptr;
    FrameId m_view = 0;
};

}  // namespace Ui::Equipment

int32_t EqpPaperDollFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<Ui::Equipment::CPaperDollFrame>(hdr, p1, p2);
}

int32_t EqpEquipmentListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CEquipmentListFrame::Proc(hdr, p1, p2);
}

void EqpEquipmentListSetInventory(FrameId list, CharClient::IInventory* inventory) {
    // An id that does not resolve to a list object is ignored.
    if (Ui::Equipment::CEquipmentListFrame* object = Ui::Equipment::CEquipmentListFrame::FromFrameId(list))
        object->SetInventory(inventory);
}

FrameId EqpEquipmentListGetView(FrameId list) {
    const Ui::Equipment::CEquipmentListFrame* object = Ui::Equipment::CEquipmentListFrame::FromFrameId(list);
    return object ? object->GetView() : 0;
}

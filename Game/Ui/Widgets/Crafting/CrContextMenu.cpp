/*
 * Wraps an inner context menu, held as child 0, in a frame of its own. CraftingMenuOpen destroys
 * any frame already under the child code, creates the wrapper, builds the inner menu, adds the
 * entry if asked and places the result. The wrapper gives layout and measuring over to child 0,
 * passes a choice of entry 0 on to its parent, and destroys itself once the inner menu is gone.
 * Build has to run before AddEntries, which looks child 0 up.
 */
#include "Game/Ui/Widgets/Crafting/CrContextMenu.h"

#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

namespace Ui::ContextMenu {

void CCraftingMenuFrame::Build(ItemClient::IItem*) {
    if (const FrameId old = FrameGetChild(ThisFrame(), 0))
        FrameDestroy(old);
    ContextMenuCreateInner(ThisFrame(), 0);
}

void CCraftingMenuFrame::AddEntries(bool skip) {
    const FrameId menu = FrameGetChild(ThisFrame(), 0);
    ASSERTMSG(menu, "frameId");
    if (menu && !skip)
        ContextMenuAddEntry(menu, 0, TextEncodeId(CRAFTING_MENU_TEXT_REMOVE), 0);
}

void CCraftingMenuFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        const FrameId menu = FrameGetChild(ThisFrame(), 0);
        ASSERTMSG(menu, "frameId");
        if (rec && menu) {
            RectF m = rec->content;
            FramePlaceInMargins(menu, FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
        }
        return;
    }
    const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
    // Only child 0, the inner menu, is listened to; notifications from other children and records
    // that are null end here.
    if (msgId != FRAME_MSG_CHILD_NOTIFY || !rec || rec->childCode != 0)
        return;
    if (rec->notifyId == FRAME_NOTIFY_DESTROYED)
        FrameDestroy(ThisFrame());
    else if (rec->notifyId == CONTEXT_MENU_NOTIFY_CHOSEN && rec->value == 0)
        FrameNotifyParent(ThisFrame(), FRAME_NOTIFY_EX, 0, nullptr);
}

int32_t CCraftingMenuFrame::NativeSize(FrameParam p1) {
    // The size goes out through rec->nativeSize, so a query without that pointer is skipped; the
    // return value is 0 either way.
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        WidgetMeasureFirstChild(ThisFrame(), rec);
    return 0;
}

}  // namespace Ui::ContextMenu

FrameId CraftingMenuOpen(FrameId parent, int32_t childCode, Vec2 point, ItemClient::IItem* item, bool addEntries) {
    if (const FrameId old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
    const FrameId menu = FrameCreate(parent, 0x05, childCode, &Ui::ContextMenu::CCraftingMenuFrame::Proc, nullptr);
    if (auto* object = Ui::ContextMenu::CCraftingMenuFrame::FromFrameId(menu)) {
        object->Build(item);
        if (addEntries)
            object->AddEntries(false);
    }
    ContextMenuPlaceAt(menu, point);
    return menu;
}

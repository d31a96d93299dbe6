/*
 * Lets the player write one line and sends it through the chat context with the id of the item
 * that pays for it. Create checks the item, builds the prompt, edit box and send button, and
 * starts a per-frame message that shows the remaining cooldown. The send button is on when the box
 * holds text and the blocked flag is clear; cooldown changes and sending both set that flag.
 * Sending disables the input and closes the dialog, and a second flag keeps the cooldown code from
 * opening it up again while it wipes out. Chat is observed for the object's whole life, the item
 * from the moment it is accepted.
 */
#include "Game/Ui/Widgets/Dialog/DlgMegaphone.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace {

using ItemClient::IItem;

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t EDIT_STYLES = 0x16010;
constexpr int32_t TEXT_STYLE = 9;
constexpr float GAP = 5.0f;
// Space kept free on the left and right of the edit box: a content width of 360 leaves 330.
constexpr float EDIT_INSET = 15.0f;
constexpr Vec2 NATURAL_SIZE = {360.0f, 280.0f};
constexpr uint32_t CORNER_ICON = 12;
constexpr uint32_t BACKGROUND_BASE = 22;
constexpr uint32_t TEXT_TITLE = 46414;
constexpr uint32_t TEXT_PROMPT = 49343;
constexpr uint32_t TEXT_HINT = 49373;
constexpr uint32_t TEXT_SEND = 48866;
constexpr uint32_t TEXT_BLOCKED = 49211;
constexpr uint32_t TEXT_COOLDOWN = 47068;
constexpr uint32_t TEXT_SENT = 46555;
// Set while a cooldown runs and from the moment a line is sent; either one keeps the send button
// off.
constexpr uint32_t FLAG_BLOCKED = 1u << 0;
constexpr uint32_t MS_PER_HOUR = 3600000;
constexpr uint32_t MS_PER_MINUTE = 60000;
constexpr uint32_t MS_PER_SECOND = 1000;
// Ample for any uint32_t: the longest result, for 4294967295 ms, is 1193:02:47, ten characters and
// the terminator.
constexpr uint32_t TIME_CHARS = 32;

}  // namespace

// Hours appear only from one hour on. 3725000 ms gives 1, 2 and 5, written 1:02:05, and 65000 ms
// gives 01:05.
void DlgMegaphoneFormatCooldown(uint32_t ms, wchar* out, uint32_t chars) {
    const uint32_t h = ms / MS_PER_HOUR;
    // Divides first and then takes the rest: 3725000 / 60000 is 62, and 62 % 60 is 2. Parts of a
    // second are dropped, so 999 ms already reads 00:00.
    const uint32_t m = ms / MS_PER_MINUTE % 60;
    const uint32_t s = ms / MS_PER_SECOND % 60;
    if (h > 0)
        StrPrintf(out, chars, u"%d:%02d:%02d", h, m, s);
    else
        StrPrintf(out, chars, u"%02d:%02d", m, s);
}

namespace Ui::DialogMegaphone {

// The item pointer is non-null exactly while this object is registered on the item; keep the two
// together.
class CMegaphoneDialogFrame final : public TCtlInstance<CMegaphoneDialogFrame>,
                                    public ItemClient::IItemNotify,
                                    public ChatClient::IContextNotify {
public:
    CMegaphoneDialogFrame() : m_dialog(DIALOG_MEGAPHONE) {
        // Registered here and not in Create, so the destructor can undo it without knowing how far
        // Create got.
        if (ChatClient::IContext* chat = ChatClientContext())
            chat->AddNotify(this);
    }
    ~CMegaphoneDialogFrame() {
        if (m_megaphoneItem)
            m_megaphoneItem->RemoveNotify(this);
        if (ChatClient::IContext* chat = ChatClientContext())
            chat->RemoveNotify(this);
    }
    CMegaphoneDialogFrame(const CMegaphoneDialogFrame&) = delete;
    CMegaphoneDialogFrame& operator=(const CMegaphoneDialogFrame&) = delete;

    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        const void* const* param = createParam ? createParam->As<const void* const>() : nullptr;
        ASSERTMSG(param, "msg.createParam");
        IItem* item = param ? static_cast<IItem*>(const_cast<void*>(*param)) : nullptr;
        ASSERTMSG(item, "m_megaphoneItem");
        if (!item) {
            FrameClose(self);
            return;
        }
        // This frame is the page; icon, background and title belong to the dialog around it, so
        // they are set on the parent.
        const FrameId dialog = FrameGetParent(self);
        CtlDialogSetCornerIcon(dialog, CORNER_ICON);
        CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
        CtlDialogSetBackgroundMask(dialog, 0);
        CtlDialogSetBackgroundMask2(dialog, 0);
        CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), CTL_DIALOG_NO_KEY);

        // The item comes from the inventory the server fills: one that is
        // not a megaphone is logged and the dialog is left out.
        const Content::CItemDef* def = item->GetDef();
        const Content::CItemConsumable* consumable = def ? def->GetItemConsumable() : nullptr;
        // The order of the tests matters: the definition and the consumable part are each checked
        // for null before their type is read.
        if (!def || def->GetType() != ConstItem::ITEM_TYPE_CONSUMABLE || !consumable ||
            consumable->GetType() != ConstItem::CONSUMABLE_TYPE_MEGAPHONE) {
            LogPrintf(LOG_ERROR,
                      "Ui: item %u is not a megaphone "
                      "(itemDef->GetItemConsumable()->GetConsumableType() == "
                      "Content::ITEM_CONSUMABLE_TYPE_MEGAPHONE)",
                      item->GetId());
            FrameClose(self);
            return;
        }
        // Kept and observed only after the item has passed, so the early returns above leave no
        // item registration behind.
        m_megaphoneItem = item;
        m_megaphoneItem->AddNotify(this);

        CtlTextSetStyle(FrameCreate(self, CHILD_STYLES, MEGAPHONE_CHILD_TEXT, CtlTextProc, TextEncodeId(TEXT_PROMPT)),
                        TEXT_STYLE);
        const FrameId edit = FrameCreate(self, EDIT_STYLES, MEGAPHONE_CHILD_EDIT, CtlEditBoxProc, nullptr);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, TextEncodeId(TEXT_HINT), 0);
        // Send's buffer is sized from the same constant, plus one for the terminator. Change the
        // limit in that one constant.
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, MEGAPHONE_MAX_CHARS, 0);
        FrameSetFocus(edit);
        FrameCreate(self, CHILD_STYLES, MEGAPHONE_CHILD_SEND, CtlBtnStandardProc, TextEncodeId(TEXT_SEND));
        // Needs both the edit box and the button, so it comes after they are created. The box
        // starts empty, which leaves the button off.
        UpdateSendEnabled();
        // Picks up a cooldown that was already running when the dialog opened. If there is none,
        // the first Advance ends these messages again.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_ADVANCE)
            Advance();
        else
            WidgetRouteChildAndLayout(this, msgId, p1);
    }

    int32_t NativeSize(FrameParam p1) {
        // The size is fixed and does not depend on the children, so the cooldown line coming and
        // going leaves it alone.
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = NATURAL_SIZE;
        return 0;
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode == MEGAPHONE_CHILD_EDIT) {
            // Typing and deleting both come here, so the button follows the box between empty and
            // filled. Enter is turned into a click on the button, and sending then runs through
            // the same notification as a mouse click.
            if (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                UpdateSendEnabled();
            else if (rec.notifyId == CTL_EDIT_NOTIFY_ENTER)
                FrameSendMsg(Child(MEGAPHONE_CHILD_SEND), CTL_BTN_MSG_CLICK, 0, 0);
        } else if (rec.childCode == MEGAPHONE_CHILD_SEND && rec.notifyId == CTL_BTN_NOTIFY_CLICKED) {
            Send();
        }
    }

    // Each placement takes its height out of m, so the order decides the result: the prompt at the
    // top, the button at the bottom, the cooldown line above the button, and the edit box in
    // whatever is left.
    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, GAP);
        FramePlaceInMargins(Child(MEGAPHONE_CHILD_TEXT),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &m, nullptr);
        constexpr uint32_t BOTTOM =
            FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
        FramePlaceInMargins(Child(MEGAPHONE_CHILD_SEND), BOTTOM, &m, nullptr);
        // This child exists only while a cooldown is shown, and its gap is taken only then, so the
        // edit box gets the space back afterwards.
        if (const FrameId cooldown = Child(MEGAPHONE_CHILD_COOLDOWN)) {
            FramePlaceInMargins(cooldown, BOTTOM, &m, nullptr);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, GAP);
        }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, GAP);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, EDIT_INSET);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, EDIT_INSET);
        FrameSetRect(Child(MEGAPHONE_CHILD_EDIT), m);
    }

    // Item notification 9.
    void OnItemDestroyed(IItem* item) override {
        ASSERTMSG(item == m_megaphoneItem, "item == m_megaphoneItem");
        if (item != m_megaphoneItem)
            return;
        m_megaphoneItem->RemoveNotify(this);
        // Send returns early on a null item, so nothing goes out for an item that is gone while
        // the dialog closes.
        m_megaphoneItem = nullptr;
        FrameClose(ThisFrame());
    }

    // Chat notification 7: a cooldown started.
    void MegaphoneCooldownChanged() override {
        // After a line was sent the flag is already set, so the button is left as Send put it.
        if (!(m_flags & FLAG_BLOCKED))
            SetBlocked(true);
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    // Runs per frame while registered. No chat context counts as no cooldown. With 65000 ms left,
    // the line is created or updated with 01:05; at 0 it is removed and the messages stop.
    void Advance() {
        ChatClient::IContext* chat = ChatClientContext();
        const uint32_t ms = chat ? chat->GetMegaphoneCooldown() : 0;
        const FrameId self = ThisFrame();
        if (ms > 0) {
            wchar time[TIME_CHARS];
            DlgMegaphoneFormatCooldown(ms, time, TIME_CHARS);
            const wchar* text = TextEncodeIdArgs(TEXT_COOLDOWN, {TextParamString(TEXT_PARAM_LITERAL_FIRST, time)});
            // An existing line just gets new text. A new layout is asked for when the line appears
            // or goes, not on each tick.
            if (const FrameId cooldown = Child(MEGAPHONE_CHILD_COOLDOWN)) {
                CtlTextSetText(cooldown, text);
            } else {
                CtlTextSetStyle(FrameCreate(self, CHILD_STYLES, MEGAPHONE_CHILD_COOLDOWN, CtlTextProc, text),
                                TEXT_STYLE);
                FrameInvalidateLayout(self);
            }
        } else {
            if (const FrameId cooldown = Child(MEGAPHONE_CHILD_COOLDOWN)) {
                FrameDestroy(cooldown);
                FrameInvalidateLayout(self);
            }
            // Nothing is left to count down, so the per-frame work ends here.
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        }
        // A sent line keeps the dialog blocked whatever the cooldown does.
        if (!m_sent && (ms > 0) != ((m_flags & FLAG_BLOCKED) != 0))
            SetBlocked(ms > 0);
    }

    void SetBlocked(bool blocked) {
        // The flag has to change before UpdateSendEnabled runs, because that reads it to decide on
        // the button.
        m_flags = blocked ? (m_flags | FLAG_BLOCKED) : (m_flags & ~FLAG_BLOCKED);
        const FrameId send = Child(MEGAPHONE_CHILD_SEND);
        FrameSendMsg(send, CTL_BTN_MSG_SET_LABEL, TextEncodeId(blocked ? TEXT_BLOCKED : TEXT_SEND), 0);
        UpdateSendEnabled();
    }

    // Two characters are enough: the first and the terminator tell an empty box from a filled one
    // without copying the whole line.
    void UpdateSendEnabled() {
        wchar first[2] = {};
        CtlEditGetText(Child(MEGAPHONE_CHILD_EDIT), 2, first);
        FrameEnable(Child(MEGAPHONE_CHILD_SEND), !(m_flags & FLAG_BLOCKED) && first[0] != 0);
    }

    void Send() {
        ChatClient::IContext* chat = ChatClientContext();
        // Checked here as well as through the button's state, so a second click or Enter cannot
        // send the line twice.
        if (!m_megaphoneItem || (m_flags & FLAG_BLOCKED) || !chat)
            return;
        wchar text[MEGAPHONE_MAX_CHARS + 1] = {};
        CtlEditGetText(Child(MEGAPHONE_CHILD_EDIT), MEGAPHONE_MAX_CHARS + 1, text);
        chat->SendMegaphone(m_megaphoneItem->GetId(), text);
        // Set along with the flag so that Advance, seeing no cooldown yet, does not clear the flag
        // and turn the button on again while the dialog closes.
        m_sent = true;
        // The flag is set directly and not through SetBlocked, which would also change the
        // button's label to the blocked text.
        m_flags |= FLAG_BLOCKED;
        FrameEnable(Child(MEGAPHONE_CHILD_EDIT), false);
        FrameEnable(Child(MEGAPHONE_CHILD_SEND), false);
        // The prompt's place is reused for the notice that the line was sent, visible while the
        // dialog wipes out.
        CtlTextSetText(Child(MEGAPHONE_CHILD_TEXT), TextEncodeId(TEXT_SENT));
        FrameClose(ThisFrame());
    }

    Ui::CDialogBase m_dialog;
    uint32_t m_flags = 0;
    // Goes from false to true once and is not reset: one dialog sends at most one line.
    bool m_sent = false;
    // Null before Create accepts the item and again after the item is destroyed.
    IItem* m_megaphoneItem = nullptr;
};

}  // namespace Ui::DialogMegaphone

int32_t DlgMegaphoneProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogMegaphone::CMegaphoneDialogFrame::Proc(hdr, p1, p2);
}

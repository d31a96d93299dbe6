/*
 * Builds and runs the page on which a mail is written: text fields, a coin amount and a row of
 * slots that each point at one inventory item. Slots take items by drag and drop or by message and
 * report a change to the page, which then empties another slot holding the same item. Send gathers
 * the fields into one mail and keeps the request number; MailResponse matches the answer against
 * it and empties the page on success. Page and slots register with the controlled character's
 * inventory when constructed, and must drop that pointer when the inventory announces its end.
 */
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"

#include "Core/Basics/Ref.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Game/Ui/Widgets/Money/ErrorResponse.h"
#include "Game/Ui/Widgets/Money/MoneyEdit.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Mail {

namespace {

using Inventory::MOUSE_OP_CODE_MOVE_ITEM;
using Inventory::MOUSE_OP_EFFECT_MOVE;
using Inventory::MOUSE_OP_EFFECT_NONE;

constexpr const wchar* LABEL_PAGE = u"Mail Compose";
constexpr const wchar* LABEL_SLOT = u"ComposeMailSlot";
// ChildNotify tests for this notice with a plain 3, so the two have to change together.
constexpr uint32_t SLOT_NOTIFY_ITEM = 3;
constexpr uint32_t DIVIDER_ART = 110864;
constexpr uint32_t COIN_MARKER_ART = 111597;
constexpr float COIN_MARKER_SIZE = 48.0f;
constexpr uint32_t EMPTY_SLOT_CURSOR = 110964;
constexpr int32_t SLOT_CHILD_IMAGE = 0;
constexpr int32_t SLOT_CHILD_OVERLAY = 1;
constexpr int32_t SLOT_CHILD_TOOLTIP = 2;
constexpr uint32_t DIALOG_INVENTORY_ID = 26;

// Either link may be missing (no context, no controlled character), and the result is then null.
// The frames here ask once, in their constructors, and keep the pointer, so a null found there
// stays null for the life of the frame.
CharClient::IInventory* ControlledInventory() {
    const CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    return character ? character->GetInventory() : nullptr;
}

// The limit passed in is the same constant that sizes the matching buffer in Send, so a field and
// its buffer grow together.
FrameId MakeEdit(FrameId parent, uint32_t styles, int32_t code, uint32_t maxChars, uint32_t hint) {
    const FrameId edit = FrameCreate(parent, styles, code, CtlEditBoxProc, nullptr);
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, maxChars, nullptr);
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, TextEncodeId(hint), nullptr);
    return edit;
}

}  // namespace

// CSendItemSlotFrame

CSendItemSlotFrame::CSendItemSlotFrame() : m_inventory(ControlledInventory()) {
    // Without a controlled character the slot is still created, but it gets no notice when an item
    // is removed.
    if (m_inventory)
        m_inventory->RegisterNotify(this, LABEL_SLOT);
}

// OnInventoryDestroyed sets the pointer to null, so a slot that outlives its inventory makes no
// call here.
CSendItemSlotFrame::~CSendItemSlotFrame() {
    if (m_inventory)
        m_inventory->UnregisterNotify(this, LABEL_SLOT);
}

void CSendItemSlotFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    const FrameId image = FrameCreate(self, 0x30, SLOT_CHILD_IMAGE, &ItemImage::CItemImage::Proc, nullptr);
    // The mouse is switched off for both children so that presses, hovers and drags reach the slot
    // itself, whose FrameMessage handles them.
    FrameMouseEnable(image, 0);
    FrameSetZOrder(image, 0);
    const FrameId overlay = FrameCreate(self, 0x8, SLOT_CHILD_OVERLAY, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    FrameSetZOrder(overlay, 1);
    FrameMouseEnable(overlay, 0);
    if (auto* art = SimpleImage::CSimpleImageFrame::FromFrameId(overlay))
        art->SetArtworkDims({64.0f, 64.0f});
}

// Each change of the held item passes through here, which keeps pointer, picture and page in step.
// Null empties the slot. The item already held returns at once, so clearing an empty slot sends no
// notice.
void CSendItemSlotFrame::SetItem(ItemClient::IItem* item) {
    if (item == m_item)
        return;
    // Stored before the page is told, because the page reacts by sending messages to its slots,
    // and their handlers answer from m_item.
    m_item = item;
    if (auto* image = ItemImage::CItemImage::FromFrameId(FrameGetChild(ThisFrame(), SLOT_CHILD_IMAGE)))
        image->SetItem(item);
    // The page ignores a notice whose item is null. That ends the chain when the page clears a
    // duplicate and the cleared slot reports back from here.
    FrameNotifyParent(ThisFrame(), SLOT_NOTIFY_ITEM, 0, item);
    FrameInvalidateContent(ThisFrame());
}

// A drag over the slot outranks a plain hover. During a drag the art follows the drag's accept
// state, otherwise it depends on whether the slot is filled. With neither, art stays 0 and the
// overlay gets a null file name.
void CSendItemSlotFrame::UpdateOverlay() {
    uint32_t art = 0;
    if (m_dragOver)
        art = FrameDragGetAccept() ? Inventory::ITEM_SLOT_ART_DROP_ACCEPTED : Inventory::ITEM_SLOT_ART_DROP_REFUSED;
    else if (FrameIsMouseOver(ThisFrame()))
        art = m_item ? Inventory::ITEM_SLOT_ART_HOVER_FILLED : Inventory::ITEM_SLOT_ART_HOVER_EMPTY;
    auto* overlay = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(ThisFrame(), SLOT_CHILD_OVERLAY));
    wchar path[FILE_ID_PATH_CHARS];
    if (overlay)
        overlay->SetFileName(art && FileMakeIdPath(art, path) ? path : nullptr);
}

// Answers both the query and the drop, so the two follow one rule. Refused are a missing item, the
// item already in this slot, and one that is not mailable, is soulbound or lies outside the
// inventory. An item held by another slot passes, since attaching does not move it; the page then
// clears the other slot.
int32_t CSendItemSlotFrame::DragQuery(const FrameDragMsg& msg) const {
    const auto* op = static_cast<const Inventory::MouseOpMoveItem*>(msg.data);
    ASSERTMSG(op, "msg.userData");
    ItemClient::IItem* item = op ? op->item : nullptr;
    if (!item || item == m_item || !item->IsItemMailable() || item->GetLocationType() != ConstItem::LOCATION_INVENTORY ||
        item->IsSoulbound())
        return MOUSE_OP_EFFECT_NONE;
    return MOUSE_OP_EFFECT_MOVE;
}

void CSendItemSlotFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                WidgetDrawFileArt(self, Inventory::ITEM_SLOT_ART_BACKGROUND, 64.0f, {5, 5, 59, 59}, rec->content, 0);
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>()) {
                // This point is the origin for the drag distance measured in the mouse move case.
                // A press on an empty slot also opens the inventory, where an item can be picked
                // up.
                m_pressPoint = {msg->x, msg->y};
                m_pressed = true;
                if (!m_item)
                    UiGetDialogMgr()->OpenInventory();
            }
            break;
        case FRAME_MSG_MOUSE_OVER: {
            const bool over = p1.U32() != 0;
            if (over && m_item)
                if (auto* image = ItemImage::CItemImage::FromFrameId(FrameGetChild(self, SLOT_CHILD_IMAGE)))
                    ItemImageShowTooltip(self, SLOT_CHILD_TOOLTIP, image, false);
            wchar path[FILE_ID_PATH_CHARS];
            // The special cursor appears when the pointer enters an empty slot while the inventory
            // dialog is closed. FileMakeIdPath has to stay the last test: the else branch is
            // reached only after it has succeeded in filling path.
            if (!over || m_item || UiGetDialogMgr()->IsDialogOpen(DIALOG_INVENTORY_ID) ||
                !FileMakeIdPath(EMPTY_SLOT_CURSOR, path))
                FrameSetCursor(self, 0);
            else
                FrameSetCursorFile(self, path, 0, 0);
            UpdateOverlay();
            break;
        }
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && m_pressed && m_item) {
                const float dx = msg->x - m_pressPoint.x, dy = msg->y - m_pressPoint.y;
                // Squared lengths are compared, which needs no square root: a move of 3 by 4 gives
                // 9 + 16 = 25, tested against the squared threshold. A shorter move leaves the
                // press as it was.
                if (dx * dx + dy * dy > Inventory::ITEM_DRAG_START_DISTANCE_SQ) {
                    // Reset before the drag begins, so that further mouse moves do not start a
                    // second one.
                    m_pressed = false;
                    const float size = Inventory::ITEM_DRAG_IMAGE_SIZE;
                    const FrameId drag =
                        FrameDragFrameCreate(0, &ItemImage::CItemImage::Proc, nullptr, {size, size}, {size / 2, size / 2});
                    if (auto* image = ItemImage::CItemImage::FromFrameId(drag))
                        image->SetItem(m_item);
                    // The receiving side reads this record back through msg->data, guarded by the
                    // same operation code, so both ends must agree on its layout.
                    const Inventory::MouseOpMoveItem op = {0, m_item, 0};
                    FrameDragStart(self, 0, 0, MOUSE_OP_CODE_MOVE_ITEM, &op, sizeof(op));
                }
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            m_pressed = false;
            break;
        case FRAME_MSG_DRAG_END:
            FrameSetCursor(self, 0);
            // The item leaves this slot only if a target accepted it. When the target was another
            // slot of the page, this one may already be empty, and SetItem then returns without a
            // notice.
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->accept != MOUSE_OP_EFFECT_NONE)
                SetItem(nullptr);
            break;
        case FRAME_MSG_DRAG_ACCEPT_CHANGED:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->type == MOUSE_OP_CODE_MOVE_ITEM) {
                ASSERTMSG(msg->data, "msg.userData");
                FrameSetCursor(self, msg->accept == MOUSE_OP_EFFECT_MOVE ? 2 : 0);
            }
            break;
        case FRAME_MSG_DRAG_OVER:
            m_dragOver = p1.U32() != 0;
            UpdateOverlay();
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->type == MOUSE_OP_CODE_MOVE_ITEM) {
                const int32_t effect = DragQuery(*msg);
                // Only an acceptance is written. A refusal leaves the value as the sender of the
                // query set it.
                if (effect != MOUSE_OP_EFFECT_NONE && msg->acceptOut)
                    *msg->acceptOut = effect;
            }
            // Comes after the answer is written, because UpdateOverlay reads the drag's accept
            // state to choose between the accepted and the refused art.
            UpdateOverlay();
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>()) {
                const auto* op = static_cast<const Inventory::MouseOpMoveItem*>(msg->data);
                // Only a move the query accepted reaches a drop.
                if (msg->type != MOUSE_OP_CODE_MOVE_ITEM || !op || !op->item || DragQuery(*msg) != MOUSE_OP_EFFECT_MOVE)
                    break;
                // An item already in the slot is simply replaced. Nothing has to be put back,
                // since the slot only pointed at it.
                SetItem(op->item);
                UiPlayItemSound(op->item->GetDef(), 0);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                const RectF& r = rec->content;
                const float s = Inventory::ITEM_SLOT_SIZE;
                // The item image is a centred square, while the overlay covers the whole content.
                // For content from 0 to 64 and a slot size of 50, x would be (0 + 64 - 50) / 2 = 7
                // and the image would reach to 57.
                const float x = (r.x0 + r.x1 - s) / 2.0f, y = (r.y0 + r.y1 - s) / 2.0f;
                FrameSetRect(FrameGetChild(self, SLOT_CHILD_IMAGE), {x, y, x + s, y + s});
                FrameSetRect(FrameGetChild(self, SLOT_CHILD_OVERLAY), r);
            }
            break;
        default:
            break;
    }
}

// The size travels through the record's pointer; the return value is 0 whether or not a size was
// written.
int32_t CSendItemSlotFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {Inventory::ITEM_SLOT_SIZE, Inventory::ITEM_SLOT_SIZE};
    return 0;
}

void CSendItemSlotFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case SEND_SLOT_MSG_GET_ITEM:
            // An empty slot writes null, so the asker's variable is set in both cases.
            if (ItemClient::IItem** out = p2.As<ItemClient::IItem*>())
                *out = m_item;
            break;
        case SEND_SLOT_MSG_CLEAR:
            SetItem(nullptr);
            break;
        case SEND_SLOT_MSG_SET_ITEM:
            // A null item is ignored here; emptying the slot takes SEND_SLOT_MSG_CLEAR.
            if (ItemClient::IItem* item = p1.As<ItemClient::IItem>())
                SetItem(item);
            break;
        default:
            break;
    }
}

// The slot does not own its item, so it lets go as soon as the item leaves the inventory.
// Otherwise Send would pass on an item the character no longer carries there.
void CSendItemSlotFrame::OnItemRemoved(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t,
                                       uint32_t) {
    ASSERTMSG(character->GetInventory() == m_inventory, "character->GetInventory() == m_inventory");
    if (item == m_item)
        SetItem(nullptr);
}

// Unregisters while the inventory can still be called, then forgets it, so the destructor does not
// reach into a destroyed object.
void CSendItemSlotFrame::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(character->GetInventory() == m_inventory, "character->GetInventory() == m_inventory");
    if (m_inventory)
        m_inventory->UnregisterNotify(this, LABEL_SLOT);
    m_inventory = nullptr;
}

// CComposePageFrame

CComposePageFrame::CComposePageFrame() : m_mailContext(MailClientContext()), m_inventory(ControlledInventory()) {
    if (m_mailContext)
        m_mailContext->AddNotify(this);
    if (m_inventory)
        m_inventory->RegisterNotify(this, LABEL_PAGE);
}

// Shutdown and OnInventoryDestroyed null these pointers after unregistering, so no registration is
// removed twice.
CComposePageFrame::~CComposePageFrame() {
    if (m_mailContext)
        m_mailContext->RemoveNotify(this);
    if (m_inventory)
        m_inventory->UnregisterNotify(this, LABEL_PAGE);
}

// No FrameId is stored. The other methods find a child again by its code through FrameGetChild, so
// each code used there must be created here.
void CComposePageFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x130, COMPOSE_CHILD_CLEAR, CtlBtnStandardProc, TextEncodeId(47825));
    FrameCreate(self, 0x30, COMPOSE_CHILD_SEND, CtlBtnStandardProc, TextEncodeId(46611));
    MakeEdit(self, 0x6030, COMPOSE_CHILD_BODY, MailClient::MAIL_SEND_BODY_CHARS, 49389);
    FrameShow(FrameCreate(self, 0x30, COMPOSE_CHILD_COD_ON, CtlBtnStandardProc, TextEncodeId(49519)), false);
    FrameShow(FrameCreate(self, 0x30, COMPOSE_CHILD_COD_OFF, CtlBtnStandardProc, TextEncodeId(46622)), false);
    wchar divider[FILE_ID_PATH_CHARS];
    // One path serves all three dividers. If it cannot be made, the frames are still created for
    // Layout to place, only without a picture.
    const bool dividerArt = FileMakeIdPath(DIVIDER_ART, divider);
    for (int32_t code = COMPOSE_CHILD_DIVIDER_FIRST; code < COMPOSE_CHILD_DIVIDER_FIRST + 3; ++code) {
        const FrameId frame = FrameCreate(self, 0x30, code, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(frame); image && dividerArt)
            image->SetImage(divider, {512.0f, 16.0f});
    }
    FrameCreate(self, 0x30, COMPOSE_CHILD_COINS, &MoneyEditMeter::Proc, nullptr);
    const FrameId wallet = FrameCreate(self, 0x130, COMPOSE_CHILD_WALLET, &MoneyMeter::Proc, nullptr);
    // This is just the starting value; OnCoinsChanged keeps the wallet current from then on.
    FrameSendMsg(wallet, METER_MSG_SET_VALUE, m_inventory ? m_inventory->GetCoins() : 0, nullptr);
    MakeEdit(self, 0x49730, COMPOSE_CHILD_RECIPIENT, MailClient::MAIL_SENDER_CHARS, 49222);
    MakeEdit(self, 0x30, COMPOSE_CHILD_SUBJECT, MailClient::MAIL_SEND_SUBJECT_CHARS, 46443);
    // Slot codes count up from COMPOSE_CHILD_SLOT_FIRST: 12 for the first slot, 13 for the second.
    // AddItem, Clear, Send, ChildNotify and Layout repeat this arithmetic.
    for (uint32_t i = 0; i < MailClient::MAIL_ITEM_SLOTS; ++i)
        FrameCreate(self, 0x30, COMPOSE_CHILD_SLOT_FIRST + static_cast<int32_t>(i), &CSendItemSlotFrame::Proc, nullptr);
    FrameShow(FrameCreate(self, 0x30, COMPOSE_CHILD_NOTE, CtlTextProc, TextEncodeId(49458)), false);
}

void CComposePageFrame::Focus(int32_t childCode) const {
    if (const FrameId child = FrameGetChild(ThisFrame(), childCode))
        FrameSetFocus(child);
}

// Looks through the whole row before filling the first empty slot. With A, empty, B in the slots,
// adding B changes nothing and adding C fills the second slot. When no slot is empty, the item is
// not attached and the caller is not told.
void CComposePageFrame::AddItem(ItemClient::IItem* item) {
    ASSERTMSG(item, "item");
    if (!item)
        return;
    // An item attached in any slot, also behind an empty one, stays where it is.
    FrameId empty = 0;
    for (uint32_t i = 0; i < MailClient::MAIL_ITEM_SLOTS; ++i) {
        const FrameId slot = FrameGetChild(ThisFrame(), COMPOSE_CHILD_SLOT_FIRST + static_cast<int32_t>(i));
        ItemClient::IItem* held = nullptr;
        FrameSendMsg(slot, SEND_SLOT_MSG_GET_ITEM, nullptr, &held);
        if (held == item)
            return;
        if (!held && !empty)
            empty = slot;
    }
    if (empty)
        FrameSendMsg(empty, SEND_SLOT_MSG_SET_ITEM, item, nullptr);
}

void CComposePageFrame::Reply(MailClient::IParcel* parcel) {
    ASSERTMSG(parcel, "parcel");
    if (!parcel)
        return;
    // Has to come first, because Clear also empties the recipient field. Only the sender's name is
    // taken from the parcel; the subject stays empty.
    Clear();
    SetRecipientName(parcel->GetSenderRaw());
}

void CComposePageFrame::SetRecipient(const Guid& recipientId, const wchar* name) {
    // The name goes in before the id. A change of the recipient text makes ChildNotify empty
    // m_recipientId, so an id stored first could be wiped by setting its own name.
    SetRecipientName(name);
    m_recipientId = recipientId;
}

void CComposePageFrame::SetRecipientName(const wchar* name) {
    CtlEditSetText(FrameGetChild(ThisFrame(), COMPOSE_CHILD_RECIPIENT), name ? name : u"");
}

// Leaves m_recipientId to ChildNotify, which resets it when the recipient field reports a change.
// Slots are emptied by message, so each filled one runs through its SetItem.
void CComposePageFrame::Clear() {
    const FrameId self = ThisFrame();
    for (const int32_t code : {COMPOSE_CHILD_RECIPIENT, COMPOSE_CHILD_SUBJECT, COMPOSE_CHILD_BODY})
        CtlEditSetText(FrameGetChild(self, code), u"");
    FrameSendMsg(FrameGetChild(self, COMPOSE_CHILD_COINS), EDIT_METER_MSG_SET_VALUE, 0u, nullptr);
    for (uint32_t i = 0; i < MailClient::MAIL_ITEM_SLOTS; ++i)
        FrameSendMsg(FrameGetChild(self, COMPOSE_CHILD_SLOT_FIRST + static_cast<int32_t>(i)), SEND_SLOT_MSG_CLEAR,
                     nullptr, nullptr);
    Focus(COMPOSE_CHILD_RECIPIENT);
}

// Only collects and submits. The fields stay filled until MailResponse reports success, so after a
// failure the player still has the text and items for another try.
void CComposePageFrame::Send() {
    const FrameId self = ThisFrame();
    wchar recipient[MailClient::MAIL_SENDER_CHARS] = {};
    wchar subject[MailClient::MAIL_SEND_SUBJECT_CHARS] = {};
    wchar body[MailClient::MAIL_SEND_BODY_CHARS] = {};
    CtlEditGetText(FrameGetChild(self, COMPOSE_CHILD_RECIPIENT), MailClient::MAIL_SENDER_CHARS, recipient);
    CtlEditGetText(FrameGetChild(self, COMPOSE_CHILD_SUBJECT), MailClient::MAIL_SEND_SUBJECT_CHARS, subject);
    CtlEditGetText(FrameGetChild(self, COMPOSE_CHILD_BODY), MailClient::MAIL_SEND_BODY_CHARS, body);
    MailClient::Mail mail = {};
    // A name typed by hand goes out with an empty id, since editing the recipient field resets it.
    mail.recipientId = m_recipientId;
    mail.recipientName = recipient;
    mail.subject = subject;
    mail.body = body;
    FrameSendMsg(FrameGetChild(self, COMPOSE_CHILD_COINS), EDIT_METER_MSG_GET_VALUE, nullptr, &mail.coins);
    mail.cashOnDelivery = false;
    m_codToggle = 0;
    for (uint32_t i = 0; i < MailClient::MAIL_ITEM_SLOTS; ++i)
        FrameSendMsg(FrameGetChild(self, COMPOSE_CHILD_SLOT_FIRST + static_cast<int32_t>(i)), SEND_SLOT_MSG_GET_ITEM,
                     nullptr, &mail.items[i]);
    // Each send overwrites the number. If a second mail goes out before the first is answered,
    // only the second answer is shown. Without a context the old number stays.
    if (m_mailContext)
        m_requestId = m_mailContext->SendMail(mail);
}

void CComposePageFrame::ChildNotify(const FrameNotifyRec& rec) {
    const FrameId self = ThisFrame();
    // On a tab notice a non-zero value means moving backwards. The chain is recipient, subject,
    // body, coins; tabbing back from the recipient or forward from the coins does nothing here.
    const bool back = rec.value != 0;
    switch (rec.childCode) {
        case COMPOSE_CHILD_CLEAR:
            if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                Clear();
            break;
        case COMPOSE_CHILD_COD_ON:
        case COMPOSE_CHILD_COD_OFF:
            if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED) {
                // The two buttons swap: clicking one hides it and shows the other. The page
                // content is invalidated because the coin marker is drawn from m_codToggle.
                const bool on = rec.childCode == COMPOSE_CHILD_COD_ON;
                FrameShow(FrameGetChild(self, COMPOSE_CHILD_COD_ON), !on);
                FrameShow(FrameGetChild(self, COMPOSE_CHILD_COD_OFF), on);
                FrameInvalidateContent(self);
                m_codToggle = on ? 1 : 0;
            }
            break;
        case COMPOSE_CHILD_SEND:
            if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                Send();
            break;
        case COMPOSE_CHILD_BODY:
            if (rec.notifyId == CTL_EDIT_NOTIFY_TAB) {
                // The coin field is a meter and takes focus through its own message instead of
                // through Focus.
                if (back)
                    Focus(COMPOSE_CHILD_SUBJECT);
                else
                    FrameSendMsg(FrameGetChild(self, COMPOSE_CHILD_COINS), EDIT_METER_MSG_FOCUS, nullptr, nullptr);
            }
            break;
        case COMPOSE_CHILD_COINS:
            if (rec.notifyId == EDIT_METER_NOTIFY_TAB && back)
                Focus(COMPOSE_CHILD_BODY);
            break;
        // The stored id belongs to the name it came with, so an edit of the text discards it and
        // the mail then relies on the name.
        case COMPOSE_CHILD_RECIPIENT:
            if (rec.notifyId == CTL_EDIT_NOTIFY_TAB && !back)
                Focus(COMPOSE_CHILD_SUBJECT);
            else if (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                m_recipientId = {};
            break;
        case COMPOSE_CHILD_SUBJECT:
            if (rec.notifyId == CTL_EDIT_NOTIFY_TAB)
                Focus(back ? COMPOSE_CHILD_RECIPIENT : COMPOSE_CHILD_BODY);
            break;
        default:
            // Suppose slot 14 takes the item slot 12 holds. Code 14 is skipped as the sender, slot
            // 12 answers with the same pointer and is cleared. Its own notice then carries null
            // data and is turned away by this test.
            if (rec.childCode >= COMPOSE_CHILD_SLOT_FIRST && rec.childCode <= COMPOSE_CHILD_SLOT_FIRST + 5 &&
                rec.notifyId == 3 && rec.data) {
                // An item is attached at most once.
                for (uint32_t i = 0; i < MailClient::MAIL_ITEM_SLOTS; ++i) {
                    const int32_t code = COMPOSE_CHILD_SLOT_FIRST + static_cast<int32_t>(i);
                    if (code == rec.childCode)
                        continue;
                    const FrameId slot = FrameGetChild(self, code);
                    ItemClient::IItem* held = nullptr;
                    FrameSendMsg(slot, SEND_SLOT_MSG_GET_ITEM, nullptr, &held);
                    if (held == rec.data)
                        FrameSendMsg(slot, SEND_SLOT_MSG_CLEAR, nullptr, nullptr);
                }
            }
            break;
    }
}

RectF CComposePageFrame::GetCoinMarkerRect() const {
    // The coin input's rect in the page's own coordinates, where content is drawn.
    const RectF input = FrameRectToClient(ThisFrame(), FrameGetRect(FrameGetChild(ThisFrame(), COMPOSE_CHILD_COINS)));
    // An input of {10, 100, 210, 130} gives {210, 82, 258, 130}. The y axis grows upwards, so y1
    // is the top edge and the quad hangs down from it.
    return {input.x1, input.y1 - COIN_MARKER_SIZE, input.x1 + COIN_MARKER_SIZE, input.y1};
}

void CComposePageFrame::DrawCoinMarker() const {
    const FrameId self = ThisFrame();
    const FrameId coins = FrameGetChild(self, COMPOSE_CHILD_COINS);
    wchar path[FILE_ID_PATH_CHARS];
    if (!coins || !FileMakeIdPath(COIN_MARKER_ART, path))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(0);
    params.SetMaterial(material, {64.0f, 64.0f});
    params.SetModelRect(GetCoinMarkerRect());
    // Both states use one picture. Swapping the vertical texture coordinates, 1 to 0 instead of 0
    // to 1, turns it upside down, and the colour changes with it.
    if (m_codToggle == 1) {
        params.SetColor(0xFF00FF00);
        params.SetTextureRect({0.0f, 1.0f, 1.0f, 0.0f});
    } else {
        params.SetColor(0xFFFF0000);
        params.SetTextureRect({0.0f, 0.0f, 1.0f, 1.0f});
    }
    FrameAddContent(self, params);
    // Gives back the reference obtained from GetMaterial once the content has been added. The
    // early returns above happen before there is one to release.
    RefCountPtrRelease(material);
}

void CComposePageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        DrawCoinMarker();
    else
        WidgetRouteChildAndLayout(this, msgId, p1);
}

// Works inwards on one shrinking rectangle, so the order of the calls is the layout. Recipient,
// subject and a divider come off the top; buttons, divider, wallet row, coin row, divider and
// slots come off the bottom.
void CComposePageFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    auto child = [self](int32_t code) { return FrameGetChild(self, code); };
    RectF margins = rec.content;
    FramePlaceInMargins(child(COMPOSE_CHILD_RECIPIENT), 0x130, &margins, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 4.0f);
    FramePlaceInMargins(child(COMPOSE_CHILD_SUBJECT), 0x130, &margins, nullptr);
    FramePlaceInMargins(child(COMPOSE_CHILD_DIVIDER_FIRST), 0x130, &margins, nullptr);

    const int32_t buttons[] = {COMPOSE_CHILD_CLEAR, COMPOSE_CHILD_SEND};
    const Vec2 buttonRow = SizingPlaceRow(self, margins, buttons, 2, FRAME_MARGINS_PLACE_BOTTOM,
                                          FRAME_MARGINS_PLACE_RIGHT, 0.0f, true, nullptr);
    // SizingPlaceRow reports the row's size, and its height is taken off the margins by hand. The
    // slot row below does the same with 4 added as a gap.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, buttonRow.y);
    FramePlaceInMargins(child(COMPOSE_CHILD_DIVIDER_FIRST + 2), 0x121, &margins, nullptr);

    // Places one child left and others right in a band as tall as the taller of left and right.
    // With native heights of 20 and 26 and margins starting at y0 = 100, the band runs from 100 to
    // 126, and what follows starts at 126.
    auto row = [&](int32_t left, int32_t right, float rightInset, std::initializer_list<int32_t> rights) {
        const float height = std::max(FrameGetNativeSize(child(left)).y, FrameGetNativeSize(child(right)).y);
        RectF band = margins;
        band.y1 = band.y0 + height;
        RectF l = band;
        FramePlaceInMargins(child(left), 6, &l, nullptr);
        RectF r = band;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &r, rightInset);
        for (const int32_t code : rights) {
            // A fresh copy for each child puts the on and off buttons in the same spot, where they
            // take turns being shown.
            RectF place = r;
            FramePlaceInMargins(child(code), 10, &place, nullptr);
        }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, height);
    };
    // Rows stack upwards from the bottom, so the wallet row ends up below the coin row.
    row(COMPOSE_CHILD_WALLET, COMPOSE_CHILD_NOTE, 15.0f, {COMPOSE_CHILD_NOTE});
    row(COMPOSE_CHILD_COINS, COMPOSE_CHILD_COD_ON, 0.0f, {COMPOSE_CHILD_COD_ON, COMPOSE_CHILD_COD_OFF});

    FramePlaceInMargins(child(COMPOSE_CHILD_DIVIDER_FIRST + 1), 0x121, &margins, nullptr);
    int32_t slots[MailClient::MAIL_ITEM_SLOTS];
    for (uint32_t i = 0; i < MailClient::MAIL_ITEM_SLOTS; ++i)
        slots[i] = COMPOSE_CHILD_SLOT_FIRST + static_cast<int32_t>(i);
    const Vec2 slotRow = SizingPlaceRow(self, margins, slots, MailClient::MAIL_ITEM_SLOTS, FRAME_MARGINS_PLACE_BOTTOM,
                                        FRAME_MARGINS_PLACE_LEFT, 8.0f, false, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, slotRow.y + 4.0f);
    // Placed last, so the body gets the space the other children left over.
    FramePlaceInMargins(child(COMPOSE_CHILD_BODY), 0x60, &margins, nullptr);
}

// Unregisters and forgets the context. From then on Send makes no request and the destructor has
// nothing left to remove.
void CComposePageFrame::Shutdown() {
    ASSERTMSG(m_mailContext, "m_mailContext");
    if (m_mailContext)
        m_mailContext->RemoveNotify(this);
    m_mailContext = nullptr;
}

void CComposePageFrame::MailResponse(uint32_t requestId, uint32_t response, uint32_t) {
    // Answers to other requests, such as an earlier send, are dropped here.
    if (requestId != m_requestId)
        return;
    const bool success = response == MailClient::MAIL_RESPONSE_SUCCESS;
    // Success is announced as well: ComposeResultText gives a non-zero text id for every code.
    const wchar* text = TextEncodeId(ComposeResultText(response));
    ASSERTMSG(text, "codedResponseText");
    if (success) {
        Clear();
        AuPlayUiSound(MAIL_SOUND_SENT);
    } else {
        AuPlayUiSound(MAIL_SOUND_FAILED);
    }
    ErrorResponseFrameCreate(ThisFrame(), COMPOSE_CHILD_ERROR, success, text);
}

// The amount is read afresh from the inventory; the second argument is not needed.
void CComposePageFrame::OnCoinsChanged(CharClient::ICharacter* character, uint32_t) {
    ASSERTMSG(m_inventory && character == m_inventory->GetOwnerCharacter(),
              "character == m_inventory->GetOwnerCharacter()");
    if (m_inventory)
        FrameSendMsg(FrameGetChild(ThisFrame(), COMPOSE_CHILD_WALLET), METER_MSG_SET_VALUE, m_inventory->GetCoins(),
                     nullptr);
}

// Must let go before the inventory is gone, as the destructor and OnCoinsChanged would otherwise
// still use the pointer.
void CComposePageFrame::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_inventory && character == m_inventory->GetOwnerCharacter(),
              "character == m_inventory->GetOwnerCharacter()");
    if (m_inventory)
        m_inventory->UnregisterNotify(this, LABEL_PAGE);
    m_inventory = nullptr;
}

}  // namespace Ui::Mail

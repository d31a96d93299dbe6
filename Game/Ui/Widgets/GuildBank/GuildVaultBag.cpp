#include "Game/Ui/Widgets/GuildBank/GuildVaultBag.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Game/Ui/Widgets/Inventory/InvItemSlot.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <string>

namespace Ui::GuildBank {
namespace {

constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t PARAM_LITERAL = 7;
constexpr int32_t STYLE_NAME = 4;
constexpr int32_t STYLE_COUNT = 3;
constexpr float SLOT_INNER = Inventory::ITEM_SLOT_SIZE - 4.0f;
constexpr Vec2 SLOT_CELL = {Inventory::ITEM_SLOT_SIZE, Inventory::ITEM_SLOT_SIZE};

// The note as literal text, written by a guild member: quoted against
// markup; control characters from the server show as spaces instead of
// breaking the coded text.
const wchar* LiteralText(const wchar* text) {
    std::u16string shown = text ? text : u"";
    for (char16_t& c : shown)
        if (c < STRING_CHAR_FIRST)
            c = u' ';
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(PARAM_LITERAL, MarkupQuoted(shown.c_str()).c_str())});
}

FrameId CreateText(FrameId parent, int32_t code, int32_t style, void* notify) {
    const FrameId text = FrameCreate(parent, 0xB0, code, CtlTextProc, notify);
    CtlTextSetStyle(text, style);
    return text;
}

}  // namespace

uint32_t VaultCoinsForDisplay(uint64_t coins) {
    return coins > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(coins);
}

// Session follower

void CVaultSessionFollower::Follow() {
    const GuildClient::IContext* guilds = GuildClientContext();
    m_bankSession = guilds ? guilds->GetBankSession() : nullptr;
    if (m_bankSession)
        m_bankSession->AddNotify(this);
}

void CVaultSessionFollower::Leave() {
    if (m_bankSession)
        m_bankSession->RemoveNotify(this);
    m_bankSession = nullptr;
}

bool CVaultSessionFollower::FromOwnSession(GuildClient::IBankSession* session) const {
    if (m_bankSession && session == m_bankSession)
        return true;
    LogPrintf(LOG_ERROR, "GuildBank: vault told by another session (bankSession == m_bankSession)");
    return false;
}

bool CVaultSessionFollower::StoreBag(uint32_t bagSlotIndex) {
    if (m_bagIndex != VAULT_BAG_NONE || !m_bankSession) {
        LogPrintf(LOG_ERROR, "GuildBank: bag %u set twice or without a session (m_bagIndex == MAX_UNSIGNED)",
                  bagSlotIndex);
        return false;
    }
    m_bagIndex = bagSlotIndex;
    return true;
}

void CVaultSessionFollower::OnSessionEnding(GuildClient::IBankSession* session) {
    if (FromOwnSession(session))
        Leave();
}

// Bag

void CVaultBag::Create(const FrameParam* createParam) {
    (void)createParam;
    Follow();
    FrameMouseEnable(ThisFrame(), 8);
}

uint32_t CVaultBag::SlotCount() const {
    const Content::CGuildUpgradeBankBag* bag = m_bankSession ? m_bankSession->GetBagUpgrade(m_bagIndex) : nullptr;
    return bag && bag->GetMaxItems() > 0 ? static_cast<uint32_t>(bag->GetMaxItems()) : 0;
}

void CVaultBag::SetBag(uint32_t bagSlotIndex) {
    if (!StoreBag(bagSlotIndex))
        return;
    const FrameId self = ThisFrame();
    const FrameId note = FrameCreate(self, 0xB0, VAULT_BAG_CHILD_NOTE, &CVaultBagNote::Proc, nullptr);
    if (CVaultBagNote* object = CVaultBagNote::FromFrameId(note))
        object->SetBag(m_bagIndex);
    const FrameId coins = FrameCreate(self, 0xB0 | FRAME_STYLE_NOTIFY_PARAM, VAULT_BAG_CHILD_CURRENCY,
                                      &CCurrency::Proc, static_cast<ICurrencyNotify*>(this));
    if (CCurrency* currency = CCurrency::FromFrameId(coins)) {
        currency->SetAmount(VaultCoinsForDisplay(m_bankSession->GetBagCoins(m_bagIndex)));
        currency->SetDepositAllowed(m_bankSession->CanDepositToBag(m_bagIndex));
        currency->SetWithdrawAllowed(m_bankSession->CanWithdrawFromBag(m_bagIndex));
    }
    if (!m_bankSession->GetBagUpgrade(m_bagIndex)) {
        LogPrintf(LOG_ERROR, "GuildBank: bag %u without an upgrade record (bankBag)", m_bagIndex);
        return;
    }
    const uint32_t slots = SlotCount();
    for (uint32_t i = 0; i < slots; ++i) {
        const FrameId slot = FrameCreate(self, 0xB0, VAULT_BAG_CHILD_FIRST_SLOT + static_cast<int32_t>(i),
                                         &CVaultItemSlot::Proc, nullptr);
        if (CVaultItemSlot* object = CVaultItemSlot::FromFrameId(slot))
            object->SetSlot(m_bagIndex, i);
    }
    FrameInvalidateNativeSize(self);
}

void CVaultBag::OnBagCoinsChanged(GuildClient::IBankSession* session, uint32_t bagSlot) {
    if (!FromOwnSession(session) || bagSlot != m_bagIndex)
        return;
    if (CCurrency* currency = CCurrency::FromFrameId(FrameGetChild(ThisFrame(), VAULT_BAG_CHILD_CURRENCY)))
        currency->SetAmount(VaultCoinsForDisplay(m_bankSession->GetBagCoins(m_bagIndex)));
}

void CVaultBag::Deposit(uint32_t amount) {
    if (!m_bankSession)
        return;
    if (m_bankSession->CanDepositCoins(VAULT_CURRENCY_COINS, amount, m_bagIndex))
        m_bankSession->DepositCoins(VAULT_CURRENCY_COINS, amount, m_bagIndex);
}

void CVaultBag::Withdraw(uint32_t amount) {
    if (!m_bankSession)
        return;
    if (m_bankSession->CanWithdrawCoins(m_bagIndex, amount, VAULT_CURRENCY_COINS))
        m_bankSession->WithdrawCoins(m_bagIndex, amount, VAULT_CURRENCY_COINS);
}

void CVaultBag::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

void CVaultBag::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF m = rec.content;
    m = {m.x0 + VAULT_SLOT_SPACING, m.y0 + VAULT_SLOT_SPACING, m.x1 - VAULT_SLOT_SPACING, m.y1 - VAULT_SLOT_SPACING};
    FramePlaceInMargins(FrameGetChild(self, VAULT_BAG_CHILD_NOTE), 0x114, &m, nullptr);
    const int32_t end = VAULT_BAG_CHILD_FIRST_SLOT + static_cast<int32_t>(SlotCount());
    const Vec2 grid = SizingPlaceGrid(self, VAULT_BAG_CHILD_FIRST_SLOT, end, SLOT_CELL, m, VAULT_SLOT_SPACING,
                                      VAULT_SLOT_SPACING, true, false);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, grid.y);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 4.0f);
    FramePlaceInMargins(FrameGetChild(self, VAULT_BAG_CHILD_CURRENCY), 0x118, &m, nullptr);
}

int32_t CVaultBag::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize || m_bagIndex == VAULT_BAG_NONE)
        return 0;
    const FrameId self = ThisFrame();
    const float inner = std::max(0.0f, query->availableWidth - 2.0f * VAULT_SLOT_SPACING);
    const Vec2 note = FrameMeasureNativeSize(FrameGetChild(self, VAULT_BAG_CHILD_NOTE), {inner, 0.0f});
    const int32_t end = VAULT_BAG_CHILD_FIRST_SLOT + static_cast<int32_t>(SlotCount());
    const Vec2 grid = SizingMeasureGrid(self, VAULT_BAG_CHILD_FIRST_SLOT, end, SLOT_CELL, {0.0f, 0.0f, inner, 0.0f},
                                        VAULT_SLOT_SPACING, VAULT_SLOT_SPACING, true);
    const Vec2 coins = FrameMeasureNativeSize(FrameGetChild(self, VAULT_BAG_CHILD_CURRENCY),
                                              {query->availableWidth, query->availableHeight});
    *query->nativeSize = {std::max(std::max(note.x, grid.x) + 2.0f * VAULT_SLOT_SPACING, coins.x),
                          note.y + grid.y + 4.0f + coins.y};
    return 0;
}

// Header

void CVaultBagHeader::Create(const FrameParam* createParam) {
    (void)createParam;
    Follow();
    CreateText(ThisFrame(), VAULT_HEADER_CHILD_NAME, STYLE_NAME, static_cast<ICtlTextNotify*>(this));
    CreateText(ThisFrame(), VAULT_HEADER_CHILD_COUNT, STYLE_COUNT, static_cast<ICtlTextNotify*>(this));
}

void CVaultBagHeader::SetBag(uint32_t bagSlotIndex) {
    if (!StoreBag(bagSlotIndex))
        return;
    OnBagItemChanged(m_bankSession, m_bagIndex, VAULT_BAG_NONE);
    const Content::CGuildUpgradeBankBag* bag = m_bankSession ? m_bankSession->GetBagUpgrade(m_bagIndex) : nullptr;
    if (!bag) {
        LogPrintf(LOG_ERROR, "GuildBank: bag %u without an upgrade record (bankBag)", m_bagIndex);
        return;
    }
    CtlTextSetText(FrameGetChild(ThisFrame(), VAULT_HEADER_CHILD_NAME), TextEncodeId(bag->m_TextName));
}

void CVaultBagHeader::OnBagItemChanged(GuildClient::IBankSession* session, uint32_t bagSlot, uint32_t itemSlot) {
    (void)itemSlot;
    if (!FromOwnSession(session) || bagSlot != m_bagIndex)
        return;
    const Content::CGuildUpgradeBankBag* bag = m_bankSession->GetBagUpgrade(m_bagIndex);
    if (!bag) {
        LogPrintf(LOG_ERROR, "GuildBank: bag %u without an upgrade record (bankBag)", m_bagIndex);
        return;
    }
    uint32_t used = 0, index = 0, slot = 0;
    while (m_bankSession->EnumBagItems(m_bagIndex, &index, &slot))
        ++used;
    const uint32_t slots = bag->GetMaxItems() > 0 ? static_cast<uint32_t>(bag->GetMaxItems()) : 0;
    CtlTextSetText(FrameGetChild(ThisFrame(), VAULT_HEADER_CHILD_COUNT),
                   TextEncodeIdArgs(VAULT_TEXT_SLOT_COUNT, {TextParamNumber(1, used), TextParamNumber(2, slots)}));
}

void CVaultBagHeader::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        RectF m = rec->content;
        FramePlaceInMargins(FrameGetChild(ThisFrame(), VAULT_HEADER_CHILD_NAME), 0x86, &m, nullptr);
        FramePlaceInMargins(FrameGetChild(ThisFrame(), VAULT_HEADER_CHILD_COUNT), 0x8A, &m, nullptr);
    }
}

int32_t CVaultBagHeader::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize || m_bagIndex == VAULT_BAG_NONE)
        return 0;
    const Vec2 name = FrameGetNativeSize(FrameGetChild(ThisFrame(), VAULT_HEADER_CHILD_NAME));
    const Vec2 count = FrameGetNativeSize(FrameGetChild(ThisFrame(), VAULT_HEADER_CHILD_COUNT));
    *query->nativeSize = {query->availableWidth, std::max(name.y, count.y)};
    return 0;
}

// Note

void CVaultBagNote::Create(const FrameParam* createParam) {
    (void)createParam;
    Follow();
}

void CVaultBagNote::SetBag(uint32_t bagSlotIndex) {
    if (!StoreBag(bagSlotIndex))
        return;
    CreateText(ThisFrame(), VAULT_NOTE_CHILD_TEXT, STYLE_NAME, static_cast<ICtlTextNotify*>(this));
    ShowNote();
    FrameMouseEnable(ThisFrame(), 1);
}

void CVaultBagNote::ShowNote() {
    const wchar* note = m_bankSession ? m_bankSession->GetBagNote(m_bagIndex) : nullptr;
    if (!note) {
        LogPrintf(LOG_ERROR, "GuildBank: bag %u without a note (bagNote)", m_bagIndex);
        return;
    }
    CtlTextSetText(FrameGetChild(ThisFrame(), VAULT_NOTE_CHILD_TEXT), LiteralText(note));
    FrameInvalidateNativeSize(ThisFrame());
}

void CVaultBagNote::StartEdit() {
    const wchar* note = m_bankSession ? m_bankSession->GetBagNote(m_bagIndex) : nullptr;
    if (!note) {
        LogPrintf(LOG_ERROR, "GuildBank: bag %u without a note (bagNote)", m_bagIndex);
        return;
    }
    const FrameId self = ThisFrame();
    const FrameId edit = FrameCreate(self, 0x31, VAULT_NOTE_CHILD_EDIT, CtlEditBoxProc, nullptr);
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, GuildClient::BANK_BAG_NOTE_MAX_LENGTH, 0);
    CtlEditSetText(edit, note);
    FrameSetFocus(edit);
    FrameShow(FrameGetChild(self, VAULT_NOTE_CHILD_TEXT), false);
    FrameInvalidateLayout(self);
}

void CVaultBagNote::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.childCode != VAULT_NOTE_CHILD_EDIT)
        return;
    if (rec.notifyId == CTL_EDIT_NOTIFY_ENTER || rec.notifyId == CTL_EDIT_NOTIFY_ESCAPE) {
        FrameClose(rec.childId);
    } else if (rec.notifyId == FRAME_NOTIFY_DESTROYED) {
        TFArray<wchar> text;
        CtlEditGetTextToArray(rec.childId, &text);
        if (m_bankSession)
            m_bankSession->SetBagNote(m_bagIndex, text.Count() ? text.Ptr() : u"");
        FrameShow(FrameGetChild(ThisFrame(), VAULT_NOTE_CHILD_TEXT), true);
    }
}

void CVaultBagNote::OnBagNoteChanged(GuildClient::IBankSession* session, uint32_t bagSlot) {
    if (FromOwnSession(session) && bagSlot == m_bagIndex)
        ShowNote();
}

void CVaultBagNote::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_MOUSE_DOWN) {
        if (m_bagIndex != VAULT_BAG_NONE && !FrameGetChild(self, VAULT_NOTE_CHILD_EDIT))
            StartEdit();
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            ChildNotify(*rec);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            FramePlaceInMargins(FrameGetChild(self, VAULT_NOTE_CHILD_TEXT), 6, &m, nullptr);
            if (const FrameId edit = FrameGetChild(self, VAULT_NOTE_CHILD_EDIT)) {
                RectF e = rec->content;
                const Vec2 size = FrameGetNativeSize(edit);
                const float width = std::max(size.x, VAULT_NOTE_MIN_WIDTH);
                const float cy = (e.y0 + e.y1) / 2.0f;
                FrameSetRect(edit, {e.x0, cy - size.y / 2.0f, e.x0 + width, cy + size.y / 2.0f});
            }
        }
    }
}

int32_t CVaultBagNote::NativeSize(FrameParam p1) {
    Vec2* out = WidgetNativeSizeOut(p1);
    if (!out)
        return 0;
    float width = std::max(FrameGetNativeSize(FrameGetChild(ThisFrame(), VAULT_NOTE_CHILD_TEXT)).x,
                           VAULT_NOTE_MIN_WIDTH);
    if (const FrameId edit = FrameGetChild(ThisFrame(), VAULT_NOTE_CHILD_EDIT))
        width = std::max(width, FrameGetNativeSize(edit).x);
    *out = {width, VAULT_NOTE_HEIGHT};
    return 0;
}

// Item slot

void CVaultItemSlot::Create(const FrameParam* createParam) {
    (void)createParam;
    Follow();
    const FrameId self = ThisFrame();
    const FrameId overlay = FrameCreate(self, 0x88, VAULT_SLOT_CHILD_OVERLAY, &SimpleImage::CSimpleImageFrame::Proc,
                                        nullptr);
    FrameSetZOrder(overlay, 1);
    FrameCreate(self, 0x90, VAULT_SLOT_CHILD_IMAGE, &ItemImage::CItemDefImage::Proc, nullptr);
    FrameMouseEnable(self, 31);
}

void CVaultItemSlot::SetSlot(uint32_t bagSlotIndex, uint32_t itemSlotIndex) {
    m_bagIndex = bagSlotIndex;
    m_itemSlotIndex = itemSlotIndex;
    if (m_bankSession)
        OnBagItemChanged(m_bankSession, m_bagIndex, m_itemSlotIndex);
}

void CVaultItemSlot::OnBagItemChanged(GuildClient::IBankSession* session, uint32_t bagSlot, uint32_t itemSlot) {
    if (!FromOwnSession(session) || bagSlot != m_bagIndex || itemSlot != m_itemSlotIndex)
        return;
    m_itemDef = m_bankSession->GetBagItemDef(m_bagIndex, m_itemSlotIndex);
    if (auto* image = ItemImage::CItemDefImage::FromFrameId(FrameGetChild(ThisFrame(), VAULT_SLOT_CHILD_IMAGE))) {
        image->SetItemDef(m_itemDef, nullptr);
        image->SetCount(m_itemDef ? m_bankSession->GetBagItemQuantity(m_bagIndex, m_itemSlotIndex) : 0);
    }
    RefreshOverlay();
}

void CVaultItemSlot::RefreshOverlay() {
    uint32_t art = 0;
    if (m_dragOver)
        art = FrameDragGetAccept() ? Inventory::ITEM_SLOT_ART_DROP_ACCEPTED : Inventory::ITEM_SLOT_ART_DROP_REFUSED;
    else if (FrameIsMouseOver(ThisFrame()))
        art = m_itemDef ? Inventory::ITEM_SLOT_ART_HOVER_FILLED : Inventory::ITEM_SLOT_ART_HOVER_EMPTY;
    auto* overlay = SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(ThisFrame(), VAULT_SLOT_CHILD_OVERLAY));
    if (!overlay)
        return;
    wchar path[FILE_ID_PATH_CHARS];
    overlay->SetFileName(art && FileMakeIdPath(art, path) ? path : nullptr);
}

void CVaultItemSlot::StartDrag() {
    const Vec2 size = {SLOT_INNER, SLOT_INNER};
    const FrameId frame =
        FrameDragFrameCreate(0, &ItemImage::CItemDefImage::Proc, nullptr, size, {size.x / 2.0f, size.y / 2.0f});
    if (auto* image = ItemImage::CItemDefImage::FromFrameId(frame))
        image->SetItemDef(m_itemDef, nullptr);
    const Inventory::MouseOpGuildBankItem data = {m_itemDef, m_bagIndex, m_itemSlotIndex};
    FrameDragStart(ThisFrame(), 0, 0, Inventory::MOUSE_OP_CODE_GUILD_BANK_ITEM, &data, sizeof(data));
}

int32_t CVaultItemSlot::DragQuery(const FrameDragMsg& msg) const {
    if (!m_bankSession || !msg.data)
        return Inventory::MOUSE_OP_EFFECT_NONE;
    if (msg.type == Inventory::MOUSE_OP_CODE_GUILD_BANK_ITEM) {
        const Inventory::MouseOpGuildBankItem* from = static_cast<const Inventory::MouseOpGuildBankItem*>(msg.data);
        if (!from->itemDef)
            return Inventory::MOUSE_OP_EFFECT_NONE;
        return m_bankSession->CanSwapItems(from->bagSlotIndex, from->itemSlotIndex, m_bagIndex, m_itemSlotIndex)
                   ? Inventory::MOUSE_OP_EFFECT_SWAP
                   : Inventory::MOUSE_OP_EFFECT_NONE;
    }
    if (msg.type == Inventory::MOUSE_OP_CODE_MOVE_ITEM) {
        const ItemClient::IItem* item = static_cast<const Inventory::MouseOpMoveItem*>(msg.data)->item;
        if (!item)
            return Inventory::MOUSE_OP_EFFECT_NONE;
        return m_bankSession->CanDepositItem(item->GetLocationType(), item->GetLocationInventory().slot, m_bagIndex,
                                             m_itemSlotIndex)
                   ? Inventory::MOUSE_OP_EFFECT_MOVE
                   : Inventory::MOUSE_OP_EFFECT_NONE;
    }
    return Inventory::MOUSE_OP_EFFECT_NONE;
}

void CVaultItemSlot::Drop(const FrameDragMsg& msg) {
    const int32_t effect = msg.acceptOut ? *msg.acceptOut : msg.accept;
    if (!m_bankSession || !msg.data)
        return;
    if (msg.type == Inventory::MOUSE_OP_CODE_GUILD_BANK_ITEM && effect == Inventory::MOUSE_OP_EFFECT_SWAP) {
        const Inventory::MouseOpGuildBankItem* from = static_cast<const Inventory::MouseOpGuildBankItem*>(msg.data);
        if (from->itemDef)
            m_bankSession->SwapItems(from->bagSlotIndex, from->itemSlotIndex, m_bagIndex, m_itemSlotIndex);
    } else if (msg.type == Inventory::MOUSE_OP_CODE_MOVE_ITEM && effect == Inventory::MOUSE_OP_EFFECT_MOVE) {
        const ItemClient::IItem* item = static_cast<const Inventory::MouseOpMoveItem*>(msg.data)->item;
        if (item)
            m_bankSession->DepositItem(item->GetLocationType(), item->GetLocationInventory().slot, m_bagIndex,
                                       m_itemSlotIndex);
    }
}

void CVaultItemSlot::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                WidgetDrawFileArt(self, Inventory::ITEM_SLOT_ART_BACKGROUND, 64.0f, {5, 5, 59, 59}, rec->content, 0);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.U32() && m_itemDef) {
                if (auto* image = ItemImage::CItemDefImage::FromFrameId(FrameGetChild(self, VAULT_SLOT_CHILD_IMAGE)))
                    ItemDefImageShowTooltip(self, VAULT_SLOT_CHILD_TOOLTIP, image, false);
            } else if (const FrameId tip = FrameGetChild(self, VAULT_SLOT_CHILD_TOOLTIP)) {
                FrameDestroy(tip);
            }
            RefreshOverlay();
            break;
        case FRAME_MSG_MOUSE_DOWN:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>()) {
                m_pressPoint = {msg->x, msg->y};
                m_pressed = true;
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            m_pressed = false;
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && m_pressed && m_itemDef) {
                const float dx = msg->x - m_pressPoint.x, dy = msg->y - m_pressPoint.y;
                if (dx * dx + dy * dy > Inventory::ITEM_DRAG_START_DISTANCE_SQ) {
                    m_pressed = false;
                    StartDrag();
                }
            }
            break;
        case FRAME_MSG_DRAG_QUERY:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->acceptOut) {
                const int32_t effect = DragQuery(*msg);
                if (effect != Inventory::MOUSE_OP_EFFECT_NONE)
                    *msg->acceptOut = effect;
            }
            RefreshOverlay();
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                Drop(*msg);
            RefreshOverlay();
            break;
        case FRAME_MSG_DRAG_OVER:
            m_dragOver = p1.U32() != 0;
            RefreshOverlay();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                const RectF& r = rec->content;
                const float cx = (r.x0 + r.x1) / 2.0f, cy = (r.y0 + r.y1) / 2.0f, h = SLOT_INNER / 2.0f;
                FrameSetRect(FrameGetChild(self, VAULT_SLOT_CHILD_IMAGE), {cx - h, cy - h, cx + h, cy + h});
                FrameSetRect(FrameGetChild(self, VAULT_SLOT_CHILD_OVERLAY), r);
            }
            break;
        default:
            break;
    }
}

int32_t CVaultItemSlot::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = SLOT_CELL;
    return 0;
}

}  // namespace Ui::GuildBank

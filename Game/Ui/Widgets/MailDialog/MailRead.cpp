/*
 * Shows one parcel at a time, with its texts, amounts and attachments, and turns button clicks
 * into requests on that parcel. The page creates its child frames up front; Refresh then fills,
 * shows or hides them from m_parcel, and Layout places them. Request ids wait in m_pendingRequests
 * until MailResponse matches them, while the display itself changes when the mailbox reports a
 * removal, a taken item or a new amount. Each attachment slot is a frame of its own that keeps
 * only a parcel id and an item id and looks the item up again whenever it updates.
 */
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Scene/SceneContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/SimpleTime.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Money/ErrorResponse.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::Mail {

namespace {

constexpr uint32_t TEXT_MISSING = 49789;
constexpr uint32_t TEXT_COUNTER = 48571;
constexpr uint32_t DIVIDER_ART = 110864;
constexpr float DIVIDER_TURN = 1.5707964f;
constexpr float ARROW_SIZE = 20.0f;
constexpr float STRIP_HEIGHT = 20.0f;
constexpr float SLOT_ROW_HEIGHT = 48.0f;
constexpr float VDIVIDER_WIDTH = 8.0f;
constexpr float VDIVIDER_HEIGHT = 45.0f;

struct ButtonDef {
    int32_t code;
    uint32_t text;
};
// Pairs a button's child code with its text id. The same codes come back in ChildNotify, which
// decides there what a click does.
constexpr ButtonDef BUTTONS[] = {{READ_CHILD_PAY, 46521},    {READ_CHILD_REPLY, 47442},
                                 {READ_CHILD_RETURN, 49212}, {READ_CHILD_TAKE_ALL, 46368},
                                 {READ_CHILD_DELETE, 48043}};

void MakeDivider(FrameId parent, int32_t code, bool turned) {
    const FrameId frame = FrameCreate(parent, 0x30, code, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(frame);
    wchar path[FILE_ID_PATH_CHARS];
    // The frame exists by now even if the image can't be set, so Layout and Refresh still find a
    // child under this code.
    if (!image || !FileMakeIdPath(DIVIDER_ART, path))
        return;
    image->SetImage(path, {512.0f, 16.0f});
    // The art lies flat, 512 by 16; a quarter turn (pi / 2 radians) makes it a vertical divider.
    if (turned)
        image->SetRotation(DIVIDER_TURN);
}

void MakeArrow(FrameId parent, int32_t code, uint32_t normal, uint32_t pushed) {
    const FrameId button = FrameCreate(parent, 0x30, code, CtlBtnIconProc, nullptr);
    const uint32_t files[4] = {normal, pushed, pushed, 0};
    CtlBtnIconSetFiles(button, files);
}

// Null gives the placeholder text and so replaces what an earlier parcel left in the frame.
// Refresh relies on this when it runs without a parcel.
void SetText(FrameId frame, const wchar* text) {
    CtlTextSetText(frame, text ? text : TextEncodeId(TEXT_MISSING));
}

uint32_t NowSeconds() {
    return TimeFileTimeToSeconds(TimeGetFileTime());
}

}  // namespace

// CReceiveItemSlotFrame

CReceiveItemSlotFrame::CReceiveItemSlotFrame() : m_mailContext(MailClientContext()) {
    if (m_mailContext)
        m_mailContext->AddNotify(this);
}

CReceiveItemSlotFrame::~CReceiveItemSlotFrame() {
    Shutdown();
}

void CReceiveItemSlotFrame::Create(const FrameParam*) {
    FrameMouseEnable(ThisFrame(), 0x11);
    FrameCreate(ThisFrame(), 0x90, 0, &ItemImage::CItemDefImage::Proc, nullptr);
}

// Value 2 in m_flags is the plain state, value 1 the mouse state. The background colour depends on
// the plain state, so the content has to be built again.
void CReceiveItemSlotFrame::SetPlain(bool plain) {
    m_flags = plain ? (m_flags | 2u) : (m_flags & ~2u);
    FrameInvalidateContent(ThisFrame());
}

// An unchanged pair returns early and leaves the plain state alone; a new pair clears it. A caller
// that wants a plain slot must therefore call SetPlain(true) after SetItem, as Refresh does.
void CReceiveItemSlotFrame::SetItem(uint32_t parcelId, uint32_t itemId) {
    if (parcelId == m_parcelId && itemId == m_itemId)
        return;
    m_parcelId = parcelId;
    m_itemId = itemId;
    Update();
    m_flags &= ~2u;
}

void CReceiveItemSlotFrame::Update() {
    MailClient::IParcel* parcel = m_mailContext ? m_mailContext->GetParcel(m_parcelId) : nullptr;
    const MailClient::MailItem* record = nullptr;
    // The parcel test in the loop condition also covers a missing mailbox or an unknown parcel id:
    // the loop doesn't run and record stays null.
    for (uint32_t i = 0; parcel && i < parcel->GetItemCount(); ++i)
        if (parcel->GetItemId(i) == m_itemId)
            record = parcel->GetItem(i);
    m_itemDef = nullptr;
    // Used when no record is found. An emptied slot then passes a null definition and a count of 1
    // to the image, which replaces the previous item.
    uint32_t count = 1;
    if (record) {
        Content::IContext* content = ContentContext();
        m_itemDef = content ? Content::ContentDefCast<Content::CItemDef>(content->GetItemDef(record->itemDefId))
                            : nullptr;
        count = record->count;
    }
    if (auto* image = ItemImage::CItemDefImage::FromFrameId(FrameGetChild(ThisFrame(), 0))) {
        image->SetItemDef(m_itemDef, nullptr);
        image->SetCount(count);
    }
    FrameInvalidateContent(ThisFrame());
}

void CReceiveItemSlotFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                // A slot that isn't plain gets the red-tinted colour; Refresh leaves only slots
                // with an attachment of a COD parcel in that state. Plain slots use one grey in
                // two strengths, depending on whether an item definition was found.
                const uint32_t color = !IsPlain() ? 0x80FF4040u : (m_itemDef ? 0x00C0C0C0u : 0x14C0C0C0u);
                WidgetDrawSolid(ThisFrame(), color, rec->content, 0, {4.0f, 4.0f});
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            m_flags = p1.U32() ? (m_flags | 1u) : (m_flags & ~1u);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                WidgetFitFirstChild(ThisFrame(), rec);
            break;
        default:
            break;
    }
}

int32_t CReceiveItemSlotFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        WidgetNativeSizeOfFirstChild(ThisFrame(), query);
    return 0;
}

// Runs on shutdown and again from the destructor. Clearing the pointer keeps RemoveNotify from
// being called twice, and Update then finds no parcel.
void CReceiveItemSlotFrame::Shutdown() {
    if (m_mailContext)
        m_mailContext->RemoveNotify(this);
    m_mailContext = nullptr;
}

void CReceiveItemSlotFrame::ParcelItemTaken(MailClient::IParcel* parcel, uint32_t itemId) {
    if (parcel->GetParcelId() != m_parcelId || itemId != m_itemId)
        return;
    // Only the item id is dropped. Update then finds no matching record and draws the slot as
    // empty.
    m_itemId = 0;
    Update();
}

// The new count isn't taken from the arguments: Update reads it from the parcel's own record.
void CReceiveItemSlotFrame::ParcelItemCountChanged(MailClient::IParcel* parcel, uint32_t itemId, uint32_t) {
    if (parcel->GetParcelId() == m_parcelId && itemId == m_itemId)
        Update();
}

// CReadPageFrame

CReadPageFrame::CReadPageFrame() : m_mailContext(MailClientContext()) {
    m_pendingRequests.SetGrowStep(64);
    if (m_mailContext)
        m_mailContext->AddNotify(this);
}

CReadPageFrame::~CReadPageFrame() {
    Shutdown();
}

void CReadPageFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    FrameCreate(self, 0x30, READ_CHILD_SENDER, CtlTextProc, TextEncodeId(TEXT_MISSING));
    FrameCreate(self, 0x30, READ_CHILD_SUBJECT, CtlTextProc, TextEncodeId(TEXT_MISSING));
    const FrameId body = FrameCreate(self, 0x1030, READ_CHILD_BODY, CtlViewSkinProc, nullptr);
    CtlViewSetPage(body, 0x30, CtlTextProc, TextEncodeId(TEXT_MISSING));
    for (const ButtonDef& b : BUTTONS)
        if (b.code != READ_CHILD_DELETE)
            FrameCreate(self, 0x30, b.code, CtlBtnStandardProc, TextEncodeId(b.text));
    FrameCreate(self, 0x130, READ_CHILD_COINS, &MoneyMeter::Proc, nullptr);
    FrameCreate(self, 0x130, READ_CHILD_SECOND_AMOUNT, &RewardIconMeter::Proc, nullptr);
    FrameCreate(self, 0x30, READ_CHILD_DELETE, CtlBtnStandardProc, TextEncodeId(48043));
    for (const int32_t code : {10, 11, 9, 8})
        MakeDivider(self, code, false);
    for (uint32_t i = 0; i < MAIL_ITEM_SLOTS_SHOWN; ++i)
        CreateChild<CReceiveItemSlotFrame>(self, 0xB0, READ_CHILD_SLOT_FIRST + static_cast<int32_t>(i),
                                           static_cast<IReadPageFrame*>(this), static_cast<IReadPageFrame*>(this));
    // Layout asks for one divider fewer than there are slots, so four are enough for up to five
    // slots. A larger MAIL_ITEM_SLOTS_SHOWN needs more of them here and in Refresh.
    for (int32_t code = READ_CHILD_VDIVIDER_FIRST; code < READ_CHILD_VDIVIDER_FIRST + 4; ++code)
        MakeDivider(self, code, true);
    FrameCreate(self, 0x30, READ_CHILD_AGE, &CSimpleTime::Proc, nullptr);
    MakeArrow(self, READ_CHILD_NEXT, 111600, 111601);
    FrameCreate(self, 0x30, READ_CHILD_NEXT_LABEL, CtlTextProc, TextEncodeId(49371));
    MakeArrow(self, READ_CHILD_PREVIOUS, 111598, 111599);
    FrameCreate(self, 0x30, READ_CHILD_PREVIOUS_LABEL, CtlTextProc, TextEncodeId(47607));
    FrameCreate(self, 0x30, READ_CHILD_COUNTER, CtlTextProc, nullptr);
    // Needs the children made above. If m_parcel is still null at this point, Refresh also asks
    // the owner to close the page.
    Refresh();
}

void CReadPageFrame::Teardown() {
    // Only a page that started a scene stops one, so a scene begun elsewhere isn't cut off by
    // closing a parcel that had none.
    if (m_scenePlaying)
        if (Scene::IContext* scenes = SceneContext())
            scenes->StopScene();
    Shutdown();
    m_pendingRequests.SetCount(0);
}

// The sound and the scene belong to a change of parcel, but Refresh runs even for the same one, so
// calling this again rereads its data. Step and ParcelRemoved assign m_parcel directly and don't
// pass through the scene start.
void CReadPageFrame::SetParcel(MailClient::IParcel* parcel) {
    if (parcel != m_parcel) {
        AuPlayUiSound(MAIL_SOUND_OPEN);
        m_parcel = parcel;
        const Content::CMailDef* mailDef = parcel ? parcel->GetMailDef() : nullptr;
        if (mailDef && mailDef->m_header.m_name.full)
            if (Scene::IContext* scenes = SceneContext()) {
                scenes->PlayScene(mailDef->m_header.m_name.full);
                m_scenePlaying = true;
            }
    }
    Refresh();
}

void CReadPageFrame::Refresh() {
    const FrameId self = ThisFrame();
    MailClient::IParcel* parcel = m_parcel;
    // Without a parcel these values are all 0, so the code below can run unchanged and hides
    // whatever depends on them.
    const uint32_t flags = parcel ? parcel->GetFlags() : 0;
    const uint32_t itemCount = parcel ? parcel->GetItemCount() : 0;
    const uint32_t coins = parcel ? parcel->GetCoins() : 0;
    const uint32_t second = parcel ? parcel->GetSecondAmount() : 0;
    const bool attachments = itemCount || coins || second;
    const bool cod = parcel && parcel->IsCod();

    SetText(FrameGetChild(self, READ_CHILD_SENDER), parcel ? parcel->GetSenderText() : nullptr);
    SetText(FrameGetChild(self, READ_CHILD_SUBJECT), parcel ? parcel->GetSubjectText() : nullptr);
    SetText(CtlViewGetPageFrameId(FrameGetChild(self, READ_CHILD_BODY)), parcel ? parcel->GetBodyText() : nullptr);

    // With a parcel, exactly one of pay, take all and delete is shown. A parcel with no items but
    // 50 coins shows take all; once the coins are gone, ParcelAmountsChanged leads back here and
    // delete takes its place. Mail can't be deleted from here while something is still attached.
    FrameShow(FrameGetChild(self, READ_CHILD_PAY), cod);
    FrameShow(FrameGetChild(self, READ_CHILD_REPLY), parcel && !(flags & MailClient::PARCEL_FLAG_NO_REPLY));
    FrameShow(FrameGetChild(self, READ_CHILD_RETURN),
              parcel && !(flags & MailClient::PARCEL_FLAG_NO_RETURN) && attachments);
    FrameShow(FrameGetChild(self, READ_CHILD_TAKE_ALL), parcel && !cod && attachments);
    FrameShow(FrameGetChild(self, READ_CHILD_DELETE), parcel && !cod && !attachments);
    const FrameId coinMeter = FrameGetChild(self, READ_CHILD_COINS);
    FrameSendMsg(coinMeter, METER_MSG_SET_VALUE, coins, nullptr);
    FrameShow(coinMeter, coins != 0);
    const FrameId secondMeter = FrameGetChild(self, READ_CHILD_SECOND_AMOUNT);
    FrameSendMsg(secondMeter, METER_MSG_SET_VALUE, second, nullptr);
    FrameShow(secondMeter, second != 0);

    // Server data may name more attachments than there are slots: the rest
    // are still taken by take all.
    const uint32_t shown = std::min(itemCount, MAIL_ITEM_SLOTS_SHOWN);
    if (itemCount > MAIL_ITEM_SLOTS_SHOWN)
        LogPrintf(LOG_ERROR, "Mail: parcel %u has %u attachments, showing %u", parcel->GetParcelId(), itemCount,
                  shown);
    for (uint32_t i = 0; i < MAIL_ITEM_SLOTS_SHOWN; ++i) {
        const FrameId frame = FrameGetChild(self, READ_CHILD_SLOT_FIRST + static_cast<int32_t>(i));
        CReceiveItemSlotFrame* slot = CReceiveItemSlotFrame::FromFrameId(frame);
        if (!slot)
            continue;
        // Resetting to 0, 0 first makes the SetItem below see a new pair. Without it, a slot
        // keeping the same ids would return early and not look its item up again.
        slot->SetItem(0, 0);
        slot->SetPlain(!parcel);
        FrameShow(frame, itemCount != 0);
        if (i < shown)
            slot->SetItem(parcel->GetParcelId(), parcel->GetItemId(i));
        // Must follow SetItem, which clears the plain state. For a COD parcel with two items,
        // slots 0 and 1 stay highlighted and the rest become plain; for other mail all slots
        // become plain.
        if (!cod || i >= shown)
            slot->SetPlain(true);
    }
    for (int32_t code = READ_CHILD_VDIVIDER_FIRST; code < READ_CHILD_VDIVIDER_FIRST + 4; ++code)
        FrameShow(FrameGetChild(self, code), itemCount != 0);
    FrameShow(FrameGetChild(self, READ_CHILD_DIVIDER_FIRST + 1), itemCount != 0);

    const FrameId ageFrame = FrameGetChild(self, READ_CHILD_AGE);
    if (CSimpleTime* age = CSimpleTime::FromFrameId(ageFrame); age && parcel)
        age->StartCountUp(SimpleTimeElapsedMs(parcel->GetSendTime(), NowSeconds()));
    FrameShow(ageFrame, parcel != nullptr);

    if (parcel && m_mailContext) {
        // The index counts from 0 and the label from 1, so the first of 12 parcels gives the
        // numbers 1 and 12.
        const int32_t index = m_mailContext->FindParcelIndex(parcel->GetParcelId());
        CtlTextSetText(FrameGetChild(self, READ_CHILD_COUNTER),
                       TextEncodeIdArgs(TEXT_COUNTER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, index + 1),
                                                       TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1,
                                                                       m_mailContext->GetParcelCount())}));
    }

    // Showing a parcel is what marks it as read; there is no separate step for it.
    if (m_parcel)
        m_parcel->MarkRead();
    if (!m_parcel)
        if (IReadPageFrameNotify* owner = Owner())
            owner->ClosePage();
    // ClosePage may have ended this frame, so the id saved at the top is tested before use, and no
    // member is read after that call.
    if (FrameIsValid(self)) {
        FrameInvalidateContent(self);
        FrameInvalidateLayout(self);
    }
}

// Id 0 isn't recorded, so MailResponse has nothing to match for it. Each other id stays in the
// list until its response arrives or Teardown empties it.
void CReadPageFrame::Pend(uint32_t requestId) {
    if (requestId)
        m_pendingRequests.Add(requestId);
}

void CReadPageFrame::Step(int32_t delta) {
    ASSERTMSG(m_parcel, "m_parcel");
    if (!m_parcel || !m_mailContext)
        return;
    // Signed on purpose: the sum in the index calculation mixes in a negative delta.
    const int32_t count = static_cast<int32_t>(m_mailContext->GetParcelCount());
    if (!count)
        return;
    const int32_t index = m_mailContext->FindParcelIndex(m_parcel->GetParcelId());
    // Adding count keeps the left side of % from going negative, and the steps wrap at both ends.
    // With 5 parcels, index 0 and delta -1 give 4 % 5 = 4; index 4 and delta 1 give 10 % 5 = 0. A
    // lone parcel steps onto itself.
    m_parcel = m_mailContext->GetParcelByIndex(static_cast<uint32_t>((index + delta + count) % count));
    Refresh();
    AuPlayUiSound(MAIL_SOUND_OPEN);
}

void CReadPageFrame::TakeAll() {
    ASSERTMSG(m_parcel, "m_parcel");
    if (!m_parcel)
        return;
    // Goes by the parcel's own item count, not by the slots shown. Each item and each amount is a
    // separate request with its own id, so one can fail and raise an error while the others
    // succeed.
    for (uint32_t i = 0; i < m_parcel->GetItemCount(); ++i)
        Pend(m_parcel->TakeItem(i));
    if (m_parcel->GetCoins())
        Pend(m_parcel->TakeCoins());
    if (m_parcel->GetSecondAmount())
        Pend(m_parcel->TakeSecondAmount());
}

// Requests don't touch the display here; it follows the mailbox notices later. Pay and return
// repeat the test behind their button's visibility, as the parcel's state may have changed since
// the last Refresh.
void CReadPageFrame::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED || !m_parcel)
        return;
    switch (rec.childCode) {
        case READ_CHILD_DELETE:
            Pend(m_parcel->Delete());
            break;
        case READ_CHILD_NEXT:
            Step(1);
            break;
        case READ_CHILD_PAY:
            if (m_parcel->IsCod())
                Pend(m_parcel->PayCod());
            break;
        case READ_CHILD_PREVIOUS:
            Step(-1);
            break;
        case READ_CHILD_REPLY:
            if (IReadPageFrameNotify* owner = Owner())
                owner->Reply(m_parcel);
            break;
        case READ_CHILD_RETURN:
            if (!(m_parcel->GetFlags() & MailClient::PARCEL_FLAG_NO_RETURN))
                Pend(m_parcel->ReturnToSender());
            break;
        case READ_CHILD_TAKE_ALL:
            TakeAll();
            break;
        default:
            break;
    }
}

void CReadPageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    WidgetRouteChildAndLayout(this, msgId, p1);
}

void CReadPageFrame::Layout(const FrameLayoutRec& rec) {
    if (!m_parcel)
        return;
    const FrameId self = ThisFrame();
    auto child = [self](int32_t code) { return FrameGetChild(self, code); };
    RectF margins = rec.content;

    RectF strip = margins;
    // y1 is the upper edge, so the strip lies along the top. With content from 0 to 400 it covers
    // 380 to 400, and the consume call below leaves 0 to 380 for the rest.
    strip.y0 = strip.y1 - STRIP_HEIGHT;
    FrameMarginsParams arrow = {};
    arrow.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
    arrow.width = ARROW_SIZE;
    arrow.height = ARROW_SIZE;
    FramePlaceInMargins(child(READ_CHILD_PREVIOUS), 0x86, &strip, &arrow);
    FramePlaceInMargins(child(READ_CHILD_PREVIOUS_LABEL), 0x86, &strip, nullptr);
    FramePlaceInMargins(child(READ_CHILD_NEXT), 0x8A, &strip, &arrow);
    FramePlaceInMargins(child(READ_CHILD_NEXT_LABEL), 0x8A, &strip, nullptr);
    FramePlaceInMargins(child(READ_CHILD_COUNTER), FRAME_MARGINS_PLACE_CENTER, &strip, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, STRIP_HEIGHT);

    FramePlaceInMargins(child(10), 0x130, &margins, nullptr);
    // Age and sender share one line and are placed in a copy. Only its upper edge is carried back
    // into margins, so the width used by the age isn't lost to the subject and the body.
    RectF line = margins;
    FramePlaceInMargins(child(READ_CHILD_AGE), 0x98, &line, nullptr);
    FramePlaceInMargins(child(READ_CHILD_SENDER), 0x130, &line, nullptr);
    margins.y1 = line.y1;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 4.0f);
    FramePlaceInMargins(child(READ_CHILD_SUBJECT), 0x130, &margins, nullptr);
    FramePlaceInMargins(child(11), 0x130, &margins, nullptr);

    const int32_t buttons[] = {READ_CHILD_REPLY, READ_CHILD_RETURN, READ_CHILD_DELETE};
    const Vec2 row = SizingPlaceRow(self, margins, buttons, 3, FRAME_MARGINS_PLACE_BOTTOM, FRAME_MARGINS_PLACE_RIGHT,
                                    0.0f, true, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, row.y);
    FramePlaceInMargins(child(8), 0x121, &margins, nullptr);
    const FrameId takeAll = child(READ_CHILD_TAKE_ALL);
    const bool takeAllShown = FrameIsShown(takeAll);
    // A hidden button must not reserve space. It is placed in a copy of the margins because it
    // shares its band with the meters, and the band takes the larger height: meters of 24 and a
    // button of 30 use up 30.
    const float takeAllHeight = takeAllShown ? FrameGetNativeSize(takeAll).y : 0.0f;
    if (takeAllShown) {
        RectF place = margins;
        FramePlaceInMargins(takeAll, 9, &place, nullptr);
    }
    const int32_t meters[] = {READ_CHILD_COINS, READ_CHILD_SECOND_AMOUNT};
    const Vec2 meterRow = SizingPlaceRow(self, margins, meters, 2, FRAME_MARGINS_PLACE_BOTTOM,
                                         FRAME_MARGINS_PLACE_LEFT, 20.0f, true, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, std::max(meterRow.y, takeAllHeight));

    // Space for the slots is taken only when there are items; otherwise the body text gets it.
    if (m_parcel->GetItemCount()) {
        const float height = std::max(SLOT_ROW_HEIGHT, VDIVIDER_HEIGHT);
        RectF slots = margins;
        // y0 is the lower edge, so the row sits at the bottom of what is left. The height is
        // max(48, 45) = 48, which means a lower edge of 100 gives an upper edge of 148.
        slots.y1 = slots.y0 + height;
        FrameMarginsParams divider = {};
        divider.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
        divider.width = VDIVIDER_WIDTH;
        divider.height = VDIVIDER_HEIGHT;
        for (uint32_t i = 0; i < MAIL_ITEM_SLOTS_SHOWN; ++i) {
            FramePlaceInMargins(child(READ_CHILD_SLOT_FIRST + static_cast<int32_t>(i)), 0x86, &slots, nullptr);
            if (i + 1 < MAIL_ITEM_SLOTS_SHOWN)
                FramePlaceInMargins(child(READ_CHILD_VDIVIDER_FIRST + static_cast<int32_t>(i)), 0x86, &slots,
                                    &divider);
        }
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, height);
        FramePlaceInMargins(child(9), 0x121, &margins, nullptr);
    }
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 4.0f);
    // Placed last, so that the body fills whatever the other parts have left over.
    FramePlaceInMargins(child(READ_CHILD_BODY), 0x60, &margins, nullptr);
}

void CReadPageFrame::Shutdown() {
    if (m_mailContext)
        m_mailContext->RemoveNotify(this);
    m_mailContext = nullptr;
}

void CReadPageFrame::ParcelRemoved(MailClient::IParcel* parcel, uint32_t index) {
    if (parcel != m_parcel)
        return;
    // The mailbox no longer holds the parcel: show the one now at its place.
    const uint32_t count = m_mailContext ? m_mailContext->GetParcelCount() : 0;
    if (count) {
        // m_parcel must be replaced before Refresh reads through it. Clamping covers the end of
        // the list: if the last of 5 parcels goes, index 4 becomes min(4, 3) = 3, while a removal
        // at index 1 stays at 1 and shows the parcel that moved up.
        m_parcel = m_mailContext->GetParcelByIndex(std::min(index, count - 1));
        AuPlayUiSound(MAIL_SOUND_OPEN);
    } else {
        // With the mailbox empty, Refresh sees no parcel and asks the owner to close the page.
        m_parcel = nullptr;
    }
    Refresh();
}

void CReadPageFrame::ParcelAmountsChanged(MailClient::IParcel* parcel) {
    if (parcel == m_parcel)
        Refresh();
}

void CReadPageFrame::ParcelItemTaken(MailClient::IParcel* parcel, uint32_t) {
    if (parcel == m_parcel)
        Refresh();
}

void CReadPageFrame::MailResponse(uint32_t requestId, uint32_t response, uint32_t) {
    // Count() stands for not found. A response to a request this page didn't make keeps that value
    // and is ignored below.
    uint32_t at = m_pendingRequests.Count();
    for (uint32_t i = 0; i < m_pendingRequests.Count(); ++i)
        if (m_pendingRequests[i] == requestId)
            at = i;
    if (at == m_pendingRequests.Count())
        return;
    // The last id fills the gap, so the order isn't kept: 11, 12, 13 without 11 becomes 13, 12.
    // That is enough, since ids are looked up by value.
    m_pendingRequests[at] = m_pendingRequests[m_pendingRequests.Count() - 1];
    m_pendingRequests.SetCount(m_pendingRequests.Count() - 1);
    // The id is removed before this return, so finished requests don't pile up. Success shows
    // nothing here; the parcel notices update the page.
    if (response == MailClient::MAIL_RESPONSE_SUCCESS)
        return;
    ErrorResponseFrameCreate(ThisFrame(), READ_CHILD_ERROR, false, TextEncodeId(ReadResultText(response)));
    AuPlayUiSound(MAIL_SOUND_FAILED);
}

}  // namespace Ui::Mail

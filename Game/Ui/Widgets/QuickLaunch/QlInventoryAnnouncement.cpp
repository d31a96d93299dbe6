/*
 * Turns inventory notifications into a column of short-lived child frames, one for each announced
 * item or gain of money. The callbacks filter what is news, AddEntry appends a record to
 * m_entries, and the caller then creates the frame under the record's child code. The vector is
 * ordered by age and split in two: the last m_activeCount records are active, those before them
 * are retired and fading. Advance ages the records, retires old ones and erases finished ones, and
 * Layout places the frames from the records. Measuring the column also sets how many active
 * entries fit, and retires the surplus.
 */
#include "Game/Ui/Widgets/QuickLaunch/QlInventoryAnnouncement.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharQuest.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::QuickLaunch {

namespace {

constexpr uint32_t PREF_FLAG_ANNOUNCE = 3;
constexpr uint32_t LOCATION_INVENTORY = 3;
constexpr const wchar* MODULE = u"QlInventoryAnnouncement";
constexpr uint32_t ART_BACKGROUND = 110330;
constexpr uint32_t SHADER_NINE_SLICE = 35;
constexpr Vec2 BACKGROUND_SIZE = {32.0f, 32.0f};
constexpr float BACKGROUND_BORDER = 8.0f;
constexpr Vec2 MONEY_SIZE = {64.0f, 64.0f};
constexpr float LABEL_GAP = 4.0f;
constexpr int32_t ITEM_CHILD_IMAGE = 0;
constexpr int32_t ITEM_CHILD_LABEL = 1;
constexpr int32_t MONEY_CHILD_TOOLTIP = 0;
constexpr uint32_t MONEY_TIP_PAGE_STYLES = 0x100;

// Whether the item is a reward of the player's completed active quest (the
// quest's reward shows it instead).
bool IsQuestReward(CharClient::ICharacter* character, const ItemClient::IItem* item) {
    // A missing character, or one that is not a player, has no quest to compare with, so the item
    // counts as ordinary news.
    const CharClient::CPlayer* player = character && character->IsPlayer() ? character->GetPlayer() : nullptr;
    // The quest manager is asked for its quest only after it has been reported; until then no item
    // is held back.
    if (!player || !player->IsQuestMgrReported())
        return false;
    const CharClient::CQuest* quest = player->GetQuestMgr()->GetActiveQuest();
    const Content::CQuestDef* def = quest && quest->IsComplete() ? quest->GetQuestDef() : nullptr;
    const Content::CItemDef* itemDef = item ? item->GetDef() : nullptr;
    if (!def || !itemDef)
        return false;
    // Rewards are matched by the address of the definition's header, so another item with the same
    // definition matches too, whatever its own identity.
    for (uint32_t i = 0; i < def->GetItemRewardCount(); ++i)
        if (const Content::CQuestItemReward* reward = def->GetItemReward(i);
            reward && reward->GetItem() == &itemDef->m_header)
            return true;
    return false;
}

// The nine-slice background of an entry over its rect.
void DrawBackground(FrameId frame, const RectF& rect) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar path[FILE_ID_PATH_CHARS];
    // Without a cache or a path the entry is drawn with no background; the rest of the entry
    // doesn't depend on it.
    if (!cache || !FileMakeIdPath(ART_BACKGROUND, path))
        return;
    if (CIGrMaterial* material = cache->GetMaterial(path, SHADER_NINE_SLICE)) {
        FrameContentParams content;
        content.Init();
        content.SetLayer(0);
        content.SetMaterial(material, BACKGROUND_SIZE);
        content.SetModelRect(rect);
        UiCommonDrawNineSlice(frame, content, BACKGROUND_BORDER, BACKGROUND_BORDER);
        // Gives back the reference that GetMaterial handed out, after the content has been
        // submitted. Leaving it out would leak one reference on each rebuild.
        RefCountPtrRelease(material);
    }
}

bool IsMouseDown(uint32_t msgId) {
    return msgId == FRAME_MSG_MOUSE_DOWN;
}

// One announced item: its image, and its name to its left.
class IItemFrame {
public:
    virtual void SetItem(ItemClient::IItem* item, uint32_t count) = 0;

protected:
    ~IItemFrame() = default;
};

// The frame is created empty and filled afterwards through SetItem, which AnnounceItem calls as
// soon as it has the object. A mouse press anywhere on it opens the inventory.
class CItemFrame final : public TFrame<CItemFrame, IItemFrame> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        const FrameId label = FrameCreate(self, 0x10, ITEM_CHILD_LABEL, CtlTextProc, nullptr);
        CtlTextSetStyle(label, 6);
        CtlSetMsg83(label, 0x10);
        FrameCreate(self, 0x88, ITEM_CHILD_IMAGE, &Ui::ItemImage::CItemDefImage::Proc, nullptr);
        FrameMouseEnable(self, 0x10);
    }
    // The label is the item's coloured name with the count; the image
    // shows the definition and the count too.
    void SetItem(ItemClient::IItem* item, uint32_t count) override {
        // An item without a definition leaves the label and the image as they were created.
        if (!item || !item->GetDef())
            return;
        const ItemClient::IItemUpgradeable* upgradeable = item->GetItemUpgradeable();
        const Content::CItemDef* upgrade = upgradeable ? upgradeable->GetSuffixUpgrade() : nullptr;
        // The name is encoded with a count of at least 1, so a quantity of 0 reads like a single
        // item. The image below is given the count unchanged.
        CtlTextSetText(FrameGetChild(ThisFrame(), ITEM_CHILD_LABEL),
                       IsTextEncodeItemNameEx(item->GetDef(), item->GetArtDef(), upgrade, std::max(count, 1u),
                                              IS_TEXT_COLOR_FORM_NORMAL));
        if (auto* image = Ui::ItemImage::CItemDefImage::FromFrameId(FrameGetChild(ThisFrame(), ITEM_CHILD_IMAGE))) {
            image->SetItemDef(item->GetDef(), item->GetArtDef());
            image->SetCount(count);
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                DrawBackground(self, rec->content);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                FrameSetRect(FrameGetChild(self, ITEM_CHILD_IMAGE), {0.0f, 0.0f, rec->width, rec->height});
                const FrameId label = FrameGetChild(self, ITEM_CHILD_LABEL);
                const Vec2 size = FrameGetNativeSize(label);
                // The negative x puts the label outside the entry's own rect: a label 80 wide
                // starts at -84 and ends at -4, LABEL_GAP before the image. It is centred
                // vertically, so in an entry 48 high a label of 16 sits at y = 16, and it stays
                // centred while the entry shrinks.
                FrameSetPlacement(label, {-size.x - LABEL_GAP, (rec->height - size.y) / 2.0f}, size);
            }
        } else if (IsMouseDown(msgId)) {
            UiGetDialogMgr()->OpenInventory();
        }
    }
};

// One announced amount of money.
class CMoneyFrame final : public TCtlInstance<CMoneyFrame> {
public:
    void Create(const FrameParam* createParam) {
        // The parameter points at a variable of the caller, AnnounceMoney, which ends soon after.
        // The value is copied here and the pointer is not kept.
        const uint32_t* amount = createParam ? createParam->As<const uint32_t>() : nullptr;
        m_amount = amount ? *amount : 0;
        FrameMouseEnable(ThisFrame(), 0x10);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId self = ThisFrame();
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
            if (!rec)
                return;
            DrawBackground(self, rec->content);
            Ui::IMaterialCache* cache = UiGetMaterialCache();
            wchar path[FILE_ID_PATH_CHARS];
            if (!cache || !FileMakeIdPath(QuickLaunchMoneyArt(m_amount), path))
                return;
            if (CIGrMaterial* material = cache->GetMaterial(path, UI_SHADER_TEXTURED)) {
                FrameContentParams content;
                content.Init();
                // Layer 2 sets the picture apart from the background, which DrawBackground puts on
                // layer 0 of the same frame.
                content.SetLayer(2);
                content.SetMaterial(material, MONEY_SIZE);
                content.SetModelRect(rec->content);
                FrameAddContent(self, content);
                RefCountPtrRelease(material);
            }
        } else if (IsMouseDown(msgId)) {
            UiGetDialogMgr()->OpenInventory();
        } else if (msgId == FRAME_MSG_MOUSE_OVER) {
            const FrameMouseMsg* mouse = FrameMouseOverRecord(p1);
            // The old tooltip is removed on both entering and leaving, and a new one is made only
            // on entering. Repeated messages with the mouse inside therefore can't stack up
            // several tooltips under one child code.
            if (const FrameId tip = FrameGetChild(self, MONEY_CHILD_TOOLTIP))
                FrameDestroy(tip);
            if (mouse && mouse->inside) {
                const FrameId dialog = CtlDialogCreateDefault(self, MONEY_CHILD_TOOLTIP, MONEY_TIP_PAGE_STYLES,
                                                              &MoneyMeter::Proc, nullptr);
                // The meter sits inside the dialog's page, not directly below the tooltip, and has
                // to be reached through it. It is created without a value, so the amount is sent
                // as a message; if any step yields no frame, the sending is skipped.
                const FrameId host = dialog ? CtlDialogGetPageFrame(dialog) : 0;
                if (const FrameId meter = host ? FrameGetChild(host, 0) : 0)
                    FrameSendMsg(meter, METER_MSG_SET_VALUE, FrameParam(m_amount), nullptr);
            }
        }
    }

private:
    uint32_t m_amount = 0;
};

}  // namespace

float QuickLaunchSmoothStep(float t) {
    // The clamp lets callers pass an unfinished or overrun ratio: below 0 gives 0, above 1 gives
    // 1. In between, the curve starts and ends with no speed; t = 0.25 gives 0.0625 * 2.5 =
    // 0.15625.
    const float c = std::clamp(t, 0.0f, 1.0f);
    return c * c * (3.0f - 2.0f * c);
}

uint32_t QuickLaunchMoneyArt(uint32_t amount) {
    // The limits belong to the higher picture: 99 is still in the first range, 100 to 9999 use the
    // second, and 10000 starts the third.
    if (amount < 100)
        return 111569;
    return amount < 10000 ? 111574 : 111571;
}

CAnnouncerFrame::CAnnouncerFrame() {
    // The inventory is looked up once, here. The controlled character and its inventory must
    // therefore exist before the frame is created; otherwise m_invReg stays null and no inventory
    // event reaches this object.
    CharClient::CContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetControlledCharacter() : nullptr;
    m_invReg = character ? character->GetInventory() : nullptr;
    if (m_invReg)
        m_invReg->RegisterNotify(this, MODULE);
}

CAnnouncerFrame::~CAnnouncerFrame() {
    // m_invReg is null here if OnInventoryDestroyed has run, and then nothing may be unregistered
    // any more.
    if (m_invReg)
        m_invReg->UnregisterNotify(this, MODULE);
}

void CAnnouncerFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

bool CAnnouncerFrame::IsOn(CharClient::ICharacter* character) const {
    // An event for a character other than the inventory's owner is logged and treated as switched
    // off. The null test comes first because the owner is read through the same pointer.
    if (!m_invReg || character != m_invReg->GetOwnerCharacter()) {
        LogPrintf(LOG_ERROR, "character == m_invReg->GetOwnerCharacter()");
        return false;
    }
    return PrefGetFlag(PREF_FLAG_ANNOUNCE);
}

void CAnnouncerFrame::OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                                  uint32_t slotIndex, uint32_t sourceLocationType) {
    (void)slotIndex;
    // Lets through an item that lands in the inventory with source location 0, so moves from
    // another location are not announced. Stackable items are left out here, since this callback
    // has no quantity; OnItemAcquired carries one.
    if (!IsOn(character) || locationType != LOCATION_INVENTORY || sourceLocationType != 0 || !item ||
        item->GetItemStackable() || IsQuestReward(character, item))
        return;
    AnnounceItem(item, 1);
}

void CAnnouncerFrame::OnItemAcquired(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t quantity) {
    if (IsOn(character) && item && !IsQuestReward(character, item))
        AnnounceItem(item, quantity);
}

void CAnnouncerFrame::OnCoinsChanged(CharClient::ICharacter* character, uint32_t oldCoins) {
    if (!IsOn(character))
        return;
    const uint32_t coins = m_invReg->GetCoins();
    // The notification brings the old balance, and the new one is read from the inventory. Going
    // from 100 to 250 announces 150; a drop is ignored, which also keeps the unsigned subtraction
    // from wrapping.
    if (coins > oldCoins)
        AnnounceMoney(coins - oldCoins);
}

void CAnnouncerFrame::OnInventoryDestroyed(CharClient::ICharacter* character) {
    (void)character;
    if (m_invReg)
        m_invReg->UnregisterNotify(this, MODULE);
    // Clearing the pointer stops the destructor from unregistering on a destroyed inventory, and
    // makes IsOn refuse later events. Entries already in the column live on and run out normally.
    m_invReg = nullptr;
}

int32_t CAnnouncerFrame::AddEntry() {
    // The new entry takes the slot after the active ones: with two active it starts at y = 96.
    // Start and target are equal, so it doesn't move until an older entry retires.
    const float y = QL_ANNOUNCE_SLOT * static_cast<float>(m_activeCount);
    // Codes only count up and are not reused, so a fading frame and a new one can't clash. The
    // code is also used as the z-order.
    const int32_t code = m_nextChildCode++;
    m_entries.push_back({0.0f, code, 0.0f, y, y});
    ++m_activeCount;
    // At most one entry is over the limit here. With ten slots in use the eleventh starts at 480,
    // and retiring the oldest at once gives it the target 432. Since at least one slot is always
    // visible, the new entry itself is not the one retired.
    if (m_activeCount > m_visibleSlots)
        RetireOldestActive();
    // An entry calls for the tray when none did, also while an older one
    // still fades out (its retirement called it off).
    Ui::CController* controller = UiGetAnimController();
    if (!controller->IsAnnouncementShown())
        controller->SetAnnouncementShown(true);
    FrameInvalidateNativeSize(ThisFrame());
    return code;
}

void CAnnouncerFrame::AnnounceItem(ItemClient::IItem* item, uint32_t count) {
    // The record comes first because it supplies the child code for the frame. The preference and
    // the quest are not checked here; the callbacks do that before they call.
    const int32_t code = AddEntry();
    const FrameId frame = FrameCreate(ThisFrame(), 0x10, code, &CItemFrame::Proc, nullptr);
    FrameSetZOrder(frame, code);
    if (CItemFrame* entry = CItemFrame::FromFrameId(frame))
        entry->SetItem(item, count);
}

void CAnnouncerFrame::AnnounceMoney(uint32_t amount) {
    const int32_t code = AddEntry();
    // Passes the address of the local parameter; CMoneyFrame::Create copies the amount from it.
    const FrameId frame = FrameCreate(ThisFrame(), 0x10, code, &CMoneyFrame::Proc, FrameParam(&amount));
    FrameSetZOrder(frame, code);
}

float CAnnouncerFrame::CurrentY(const Entry& entry) const {
    // A move from 48 to 0 that is halfway through its time, tween 0.375 of 0.75, is at 24.
    const float s = QuickLaunchSmoothStep(entry.tween / QL_ANNOUNCE_ANIM_TIME);
    return entry.startY + (entry.targetY - entry.startY) * s;
}

// Active entries keep the full slot size. A retired one shrinks from 48 to 16 on the same tween
// that moves it. The record doesn't store which kind it is, so the caller has to tell from its
// position in the vector.
void CAnnouncerFrame::GetPlacement(const Entry& entry, bool active, float* y, float* size) const {
    *y = CurrentY(entry);
    *size = active ? QL_ANNOUNCE_SLOT
                   : QL_ANNOUNCE_SLOT - 32.0f * QuickLaunchSmoothStep(entry.tween / QL_ANNOUNCE_ANIM_TIME);
}

void CAnnouncerFrame::Retire(uint32_t index) {
    // The index must be that of the oldest active entry. Lowering m_activeCount moves the border
    // between retired and active by exactly one record, so any other index would mark the wrong
    // entry as retired.
    Entry& entry = m_entries[index];
    // The present position is read before target and tween change, as CurrentY depends on both. An
    // entry caught in mid-move then goes on from where it is seen and doesn't jump.
    entry.startY = CurrentY(entry);
    entry.targetY = 0.0f;
    entry.tween = 0.0f;
    if (const FrameId frame = FrameGetChild(ThisFrame(), entry.childCode))
        FrameFadeOpacity(frame, 0, 1.0f, 0.0f, QL_ANNOUNCE_ANIM_TIME);
    --m_activeCount;
    // With five records and three active, index 2 retires, the count drops to two and first
    // becomes 3. Records 3 and 4 then head for y = 0 and 48.
    const size_t first = m_entries.size() - m_activeCount;
    for (size_t i = first, k = 0; i < m_entries.size(); ++i, ++k) {
        Entry& active = m_entries[i];
        active.startY = CurrentY(active);
        active.targetY = QL_ANNOUNCE_SLOT * static_cast<float>(k);
        active.tween = 0.0f;
    }
    // The tray is called off as soon as the last active entry retires, while its frame is still
    // fading.
    if (!m_activeCount)
        UiGetAnimController()->SetAnnouncementShown(false);
}

void CAnnouncerFrame::RetireOldestActive() {
    if (m_activeCount)
        Retire(static_cast<uint32_t>(m_entries.size() - m_activeCount));
}

void CAnnouncerFrame::Advance(float dt) {
    for (Entry& entry : m_entries) {
        entry.age += dt;
        entry.tween = std::clamp(entry.tween + dt, 0.0f, QL_ANNOUNCE_ANIM_TIME);
    }
    // Testing the oldest active entry is enough: records are appended with age 0 and all age by
    // the same dt, so none behind it can be older. The loop handles several that expire in the
    // same step.
    while (m_activeCount && m_entries[m_entries.size() - m_activeCount].age >= QL_ANNOUNCE_AGE)
        RetireOldestActive();
    // An entry that was retired early because of space stays in the list, faded out, until it also
    // reaches QL_ANNOUNCE_AGE. One retired by age goes about 0.75 later, when its tween is
    // complete.
    const size_t done = static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) {
        return e.age >= QL_ANNOUNCE_AGE && e.tween >= QL_ANNOUNCE_ANIM_TIME;
    }));
    // Finished records form the front of the vector, since an older entry never retires after a
    // younger one, so a count is enough to erase them. The limit keeps active records out of the
    // range.
    const size_t removable = std::min(done, m_entries.size() - m_activeCount);
    if (removable) {
        // The frames are destroyed before the records are erased, because the child codes that
        // find them are lost with the records.
        for (size_t i = 0; i < removable; ++i)
            if (const FrameId frame = FrameGetChild(ThisFrame(), m_entries[i].childCode))
                FrameDestroy(frame);
        m_entries.erase(m_entries.begin(), m_entries.begin() + static_cast<std::ptrdiff_t>(removable));
        // Sent only in a step that removed something, so the message goes out once when the column
        // runs empty and not in each idle step.
        if (m_entries.empty())
            FrameBroadcastMsg(QL_MSG_ANNOUNCEMENT_EMPTY, nullptr, nullptr);
    }
    // The tweens have moved on, and the frames follow only when Layout reads them again.
    FrameInvalidateLayout(ThisFrame());
}

void CAnnouncerFrame::Layout() {
    const size_t firstActive = m_entries.size() - m_activeCount;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const FrameId frame = FrameGetChild(ThisFrame(), m_entries[i].childCode);
        // A record can be without a frame, for instance between AddEntry and the creation of the
        // frame.
        if (!frame)
            continue;
        float y = 0.0f, size = 0.0f;
        GetPlacement(m_entries[i], i >= firstActive, &y, &size);
        FrameSetPlacement(frame, {0.0f, y}, {size, size});
    }
}

void CAnnouncerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* seconds = p1.As<const float>())
            Advance(*seconds);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        Layout();
    }
}

int32_t CAnnouncerFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The height is kept between one slot and ten, 48 to 480. An available height of 100 gives 100
    // / 48, cut to 2 slots; 10 is raised to 48 and gives 1, so m_visibleSlots is never 0.
    const float height = std::clamp(query->availableHeight, QL_ANNOUNCE_SLOT,
                                    QL_ANNOUNCE_SLOT * static_cast<float>(QL_ANNOUNCE_SLOTS_MAX));
    m_visibleSlots = static_cast<uint32_t>(height / QL_ANNOUNCE_SLOT);
    // Measuring changes state: entries that no longer fit retire at once, and more room later
    // doesn't bring them back.
    while (m_activeCount > m_visibleSlots)
        RetireOldestActive();
    *query->nativeSize = {QL_ANNOUNCE_WIDTH, height};
    return 0;
}

}  // namespace Ui::QuickLaunch

int32_t UiQuickLaunchAnnouncerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::QuickLaunch::CAnnouncerFrame::Proc(hdr, p1, p2);
}

/*
 * Runs one equipment slot as a frame: it displays the item in one slot of an inventory and turns
 * presses, drags and menu choices into requests. EQP_SLOT_MSG_SETUP binds it to an inventory and a
 * slot; ReadItem and SetItem then fetch the item and move the registration, and Refresh derives
 * the visible parts from m_item and m_flags. Requests do not touch m_item; the display follows
 * when a notice makes the slot read its item again. Lookups by slot number serve the frame and
 * other callers, and the functions at the end read a frame's state by its id.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/CfgTableRows.h"
#include "Game/Content/ConstTables.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Engine/Frame/FrContent.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/ItemImage.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlChatLink.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Game/Ui/Widgets/HeroDialog/Dye/DyeSlotTray.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Services/File3/FileArchive.h"

namespace {

using ItemClient::IItem;
using namespace Ui::Inventory;

constexpr float SLOT_SIZE = 64.0f;
constexpr float ART_SIZE = 128.0f;
// Within the 128-unit art this is a square of 62 units, 33 in from each edge.
constexpr RectF ART_INNER = {33.0f, 33.0f, 95.0f, 95.0f};
constexpr uint32_t MOUSE_BUTTONS = 0x1F;
constexpr uint32_t CHILD_STYLES = 0x10;
constexpr uint32_t BORDER_STYLES = 8;
constexpr uint32_t BORDER_SHADER = 35;
constexpr uint32_t TEXT_EQUIP_FROM_BAG = 48281;
constexpr uint32_t TEXT_UNEQUIP = 49420;
constexpr uint32_t TEXT_HIDE = 35236;
constexpr uint32_t TEXT_COUNT = 49780;
constexpr uint32_t NOTIFY_MENU_CHOSEN = 3;
constexpr uint32_t CONFIRM_KIND_EQUIP = 2;
constexpr uint32_t ITEM_SOUND_REMOVED = 0;
constexpr uint32_t ITEM_SOUND_EQUIPPED = 1;
constexpr uint32_t ITEM_SOUND_USED = 2;
constexpr uint32_t ITEM_TYPE_GIZMO = 7;
constexpr uint32_t ITEM_TYPE_TOOL = 13;
constexpr uint32_t ITEM_TYPE_UPGRADE = 17;
constexpr uint32_t ARMOR_PIECE_HEAD = 4;
// The weapon sets that open only at a level; EqpSlotUnlockLevel gives every other set level 0.
constexpr uint32_t LOCKABLE_SETS[] = {1, 5, 8, 10};
constexpr const wchar* TAG = u"Equip Slot";

enum : uint32_t {
    ART_DRAG_ACCEPTED = 157296,
    ART_DRAG_REFUSED = 157297,
    ART_HOVER_EMPTY = 157298,
    ART_HOVER_FILLED = 157299,
    ART_DROP_HIGHLIGHT = 157300,
};

// Several of these can be set at once, and UpdateBorder decides which one shows. FLAG_ARMED means
// a press on the item may still become a drag. FLAG_ANCHOR_SETTLED is set once by a timer and is
// not cleared again.
enum : uint32_t {
    FLAG_ARMED = 0x1,
    FLAG_MOUSE_OVER = 0x2,
    FLAG_DRAG_OVER = 0x4,
    FLAG_DYE_MGR_REGD = 0x8,
    FLAG_DROP_HIGHLIGHT = 0x10,
    FLAG_ANCHOR_SETTLED = 0x20,
};

// Timer id 0 belongs to the countdown, so this one needs another id.
constexpr uint32_t TIMER_ANCHOR = 1;
constexpr float ANCHOR_SETTLE_SECONDS = 1.5f;
constexpr float DYE_TRAY_FADE_SECONDS = 0.25f;
constexpr uint32_t DYE_TRAY_STYLES = 0x10;
constexpr uint32_t MODIFIER_INSERT_LINK = 2;
constexpr uint32_t MODIFIER_SEND_LINK = 4;

struct SlotRow {
    uint32_t text;
    uint32_t emptyArt;
};

// Indexed by equipment slot; {0, 0} for the slots no widget shows.
constexpr SlotRow SLOT_ROWS[CHAR_EQUIP_SLOTS] = {
    {47887, 157165}, {46197, 54226}, {49143, 54230}, {46879, 54233}, {47881, 54236},  // 0..4
    {48925, 54237}, {47261, 54238}, {46916, 54240}, {0, 0}, {0, 0},                   // 5..9
    {0, 0}, {0, 0}, {0, 0}, {0, 0}, {48183, 54230},                                   // 10..14
    {46329, 54233}, {47275, 54236}, {47305, 54237}, {47369, 54238}, {48112, 54231},   // 15..19
    {48112, 54232}, {49071, 54234}, {49071, 54235}, {47438, 54239}, {46345, 111075},  // 20..24
    {46901, 111075}, {0, 0}, {0, 0}, {0, 0}, {48473, 54241},                          // 25..29
    {47709, 54244}, {48458, 54241}, {47708, 54244}, {47327, 157166}, {47778, 111067}, // 30..34
    {48682, 111068}, {47712, 111069}, {0, 0}, {0, 0}, {0, 0},                         // 35..39
    {47887, 157165}, {46197, 54226}, {49143, 54230}, {46879, 54233}, {47881, 54236},  // 40..44
    {48925, 54237}, {47261, 54238}, {46916, 54240}, {46345, 111075}, {46901, 111075}, // 45..49
    {48473, 54241}, {47709, 54244}, {48458, 54241}, {47708, 54244}, {48112, 54231},   // 50..54
    {48112, 54232}, {49071, 54234}, {49071, 54235}, {47438, 54239},                   // 55..58
};

// A text of 0 marks a slot without a widget, so slot 8 is logged and gives null just as a number
// past the table does.
const SlotRow* RowOf(uint32_t equipSlot) {
    if (equipSlot < CHAR_EQUIP_SLOTS && SLOT_ROWS[equipSlot].text)
        return &SLOT_ROWS[equipSlot];
    LogPrintf(LOG_ERROR, "Ui: equipment slot %u has no slot widget", equipSlot);
    return nullptr;
}

bool IsLockable(uint32_t weaponSet) {
    for (uint32_t set : LOCKABLE_SETS)
        if (set == weaponSet)
            return true;
    return false;
}

// Of the lockable sets, 5 and 10 count as land here and 1 and 8 do not, which selects the
// configuration key in EqpSlotUnlockLevel.
bool IsLandSet(uint32_t weaponSet) {
    return weaponSet == 4 || weaponSet == 5 || weaponSet == 9 || weaponSet == 10;
}

// A missing context, character or stats gives level 0, so until a character is controlled a
// lockable slot with an unlock level above 0 reads as locked.
uint32_t ControlledLevel() {
    const CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    const CharClient::ICoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? stats->GetLevel() : 0;
}

// A missing item or definition gives a number that matches none of the item types tested here, so
// callers need no null check before comparing kinds.
uint32_t TypeOf(const IItem* item) {
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    return def ? def->m_Type : 0xFFFFFFFFu;
}

void SetFileImage(FrameId frame, uint32_t fileId) {
    auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(frame);
    if (!image)
        return;
    wchar path[FILE_ID_PATH_CHARS];
    // Id 0, or an id without a path, passes a null name; UpdateBorder uses this to ask for no
    // border.
    image->SetFileName(fileId && FileMakeIdPath(fileId, path) ? path : nullptr);
}

}  // namespace

uint32_t EqpSlotNameText(uint32_t equipSlot) {
    const SlotRow* row = RowOf(equipSlot);
    return row ? row->text : 0;
}

uint32_t EqpSlotEmptyArt(uint32_t equipSlot) {
    const SlotRow* row = RowOf(equipSlot);
    return row ? row->emptyArt : 0;
}

// Weapon slots have two pictures, for the active set and for the others: slot 24 gives 111076 or
// 111077. The remaining slots share one picture and ignore activeSet.
uint32_t EqpSlotFilledArt(uint32_t equipSlot, bool activeSet) {
    switch (equipSlot) {
        case 24: case 25: case 48: case 49: return activeSet ? 111076 : 111077;
        case 29: case 31: case 50: case 52: return activeSet ? 54242 : 54243;
        case 30: case 32: case 51: case 53: return activeSet ? 54245 : 54246;
        default: return 54225;
    }
}

uint32_t EqpSlotUnlockLevel(uint32_t weaponSet) {
    if (!IsLockable(weaponSet))
        return 0;
    return IsLandSet(weaponSet) ? ConfigGetInt(Content::CfgKey(u"Configuration.Weapon Slot Unlock Terrestrial B"))
                                : ConfigGetInt(Content::CfgKey(u"Configuration.Weapon Slot Unlock Aquatic B"));
}

bool EqpSlotIsLocked(uint32_t equipSlot, uint32_t level) {
    const uint32_t weaponSet = ConstCharSlotWeaponSet(equipSlot);
    // The unlock level itself is enough: with an unlock level of 10, level 9 is locked and level
    // 10 is open.
    return IsLockable(weaponSet) && level < EqpSlotUnlockLevel(weaponSet);
}

const wchar* EqpSlotTooltipText(uint32_t equipSlot, uint32_t level) {
    // The lock message takes the place of the slot's name. A slot without a name gives null, and
    // the caller then opens no tooltip.
    if (EqpSlotIsLocked(equipSlot, level)) {
        const uint32_t unlock = EqpSlotUnlockLevel(ConstCharSlotWeaponSet(equipSlot));
        return TextEncodeIdArgs(EQP_SLOT_TEXT_LOCKED, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, unlock)});
    }
    const uint32_t text = EqpSlotNameText(equipSlot);
    return text ? TextEncodeId(text) : nullptr;
}

namespace Ui::Equipment {

// The inventory, the item and the dye manager each hold a pointer to this object as a listener,
// and none of them is owned by it. Each registration must end before the object goes or before the
// pointer to that source is dropped.
class CSlotFrame final : public TCtlInstance<CSlotFrame>,
                         public CharClient::IInventoryNotify,
                         public ItemClient::IItemNotify,
                         public IDyeManagerNotify {
public:
    // The manager may not exist yet. The flag records whether the registration took place, so the
    // destructor and the shutdown notice do not remove it twice.
    CSlotFrame() {
        if (CManager* dyes = UiGetDyeManager()) {
            dyes->AddNotify(this);
            m_flags |= FLAG_DYE_MGR_REGD;
        }
    }
    ~CSlotFrame() {
        if (m_inventory)
            m_inventory->UnregisterNotify(this, TAG);
        if (m_item)
            m_item->RemoveNotify(this);
        if (m_flags & FLAG_DYE_MGR_REGD)
            if (CManager* dyes = UiGetDyeManager())
                dyes->RemoveNotify(this);
        // Puts the anchor's flags back to 0, as this slot will no longer supply its position.
        if (m_anchorPoint < EQP_SLOT_ANCHOR_NONE)
            AnchorPointSetFlags(m_anchorPoint, 0);
    }
    // The registrations refer to this address, so a copy would hold the pointers without being
    // registered itself.
    CSlotFrame(const CSlotFrame&) = delete;
    CSlotFrame& operator=(const CSlotFrame&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        const FrameId border = FrameCreate(self, BORDER_STYLES, EQP_SLOT_CHILD_BORDER,
                                           &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        // The z orders rank the children as image 0, charges 1, lifetime 2 and border 4; a new
        // child needs its own place in this ranking.
        FrameSetZOrder(border, 4);
        if (auto* art = SimpleImage::CSimpleImageFrame::FromFrameId(border)) {
            art->SetArtworkDims({64.0f, 64.0f});
            art->SetContentRect({5.0f, 5.0f, 59.0f, 59.0f});
            art->SetShader(BORDER_SHADER);
        }
        const FrameId image =
            FrameCreate(self, CHILD_STYLES, EQP_SLOT_CHILD_IMAGE, &ItemImage::CItemImage::Proc, nullptr);
        // The image takes no mouse input of its own, since the slot handles presses, hover and
        // drags itself.
        FrameMouseEnable(image, 0);
        FrameSetZOrder(image, 0);
        const FrameId lifetime = FrameCreate(self, CHILD_STYLES, EQP_SLOT_CHILD_LIFETIME, CtlTextProc, nullptr);
        FrameSetZOrder(lifetime, 2);
        FrameSendMsg(lifetime, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x10u, nullptr);
        FrameShow(lifetime, false);
        const FrameId charges = FrameCreate(self, CHILD_STYLES, EQP_SLOT_CHILD_CHARGES, CtlTextProc, nullptr);
        FrameSetZOrder(charges, 1);
        FrameMouseEnable(charges, 0);
        FrameShow(charges, false);
        FrameMouseEnable(self, MOUSE_BUTTONS);
        // Until this timer fires, changes of the slot's rectangle do not release the anchor, so
        // the first layouts can move the slot freely.
        FrameTimerSet(self, TIMER_ANCHOR, ANCHOR_SETTLE_SECONDS);
        // Runs last because it looks up the children made above. The slot then shows nothing until
        // a setup message names an inventory and a slot.
        Refresh();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    if (const uint32_t art = BackgroundArt())
                        WidgetDrawFileArt(ThisFrame(), art, ART_SIZE, ART_INNER, rec->content, 0);
                break;
            case FRAME_MSG_MOUSE_DOWN:
                if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                    OnMouseButton(*msg);
                break;
            case FRAME_MSG_MOUSE_OVER:
                SetFlag(FLAG_MOUSE_OVER, p1.U32() != 0);
                // Crossing the edge in either direction disarms the press, so a drag has to pass
                // the start distance while the pointer is still inside the slot.
                m_flags &= ~FLAG_ARMED;
                ApplyHover();
                Refresh();
                break;
            case FRAME_MSG_DRAG_STATE:
                if (const FrameDragStateMsg* msg = p1.As<const FrameDragStateMsg>()) {
                    // Every slot that would take the running drag is highlighted, not just the one
                    // under the pointer. DropEffect answers this as well as the query, so a
                    // highlight and an accepted drop follow the same rule.
                    const bool on = msg->running && DropEffect(msg->type, msg->data) != MOUSE_OP_EFFECT_NONE;
                    SetFlag(FLAG_DROP_HIGHLIGHT, on);
                    Refresh();
                }
                break;
            case FRAME_MSG_DRAG_END:
                FrameSetCursor(ThisFrame(), 0);
                break;
            case FRAME_MSG_DRAG_ACCEPT_CHANGED:
                // Cursor 2 is used for an accepted move; any other answer goes back to cursor 0.
                if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                    FrameSetCursor(ThisFrame(), msg->accept == MOUSE_OP_EFFECT_MOVE ? 2 : 0);
                break;
            case FRAME_MSG_DROP:
                if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                    Drop(*msg);
                Refresh();
                break;
            case FRAME_MSG_DRAG_OVER:
                SetFlag(FLAG_DRAG_OVER, p1.U32() != 0);
                // While an item is being applied, the tooltip shows what it would be applied to.
                // Drags that move an item do not open it.
                if ((m_flags & FLAG_DRAG_OVER) && m_item && FrameDragGetType() == MOUSE_OP_CODE_APPLY_ITEM)
                    ShowItemTooltip();
                Refresh();
                break;
            case FRAME_MSG_DRAG_QUERY:
                // acceptOut is written only when there is an effect, so a refusal leaves the value
                // that was already there.
                if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->acceptOut)
                    if (const int32_t effect = DropEffect(msg->type, msg->data))
                        *msg->acceptOut = effect;
                break;
            case FRAME_MSG_MOUSE_MOVE:
                if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>())
                    OnMouseMove(*msg);
                break;
            case FRAME_MSG_MOUSE_UP:
                // Once the button is up, later movement must not start a drag.
                m_flags &= ~FLAG_ARMED;
                // The right button let go over the slot opens its menu.
                if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>();
                    msg && msg->button == 2 && msg->inside && !msg->buttonState)
                    OpenMenu();
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->childCode == EQP_SLOT_CHILD_MENU && rec->notifyId == NOTIFY_MENU_CHOSEN)
                    OnMenuChosen(static_cast<int32_t>(rec->value));
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(*rec);
                break;
            case FRAME_MSG_TIMER:
                // Timer 0 is the countdown's wake-up, which UpdateCountdown sets again itself
                // while the lifetime is long.
                if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == 0)
                    UpdateCountdown();
                else if (timer && timer->timerId == TIMER_ANCHOR)
                    m_flags |= FLAG_ANCHOR_SETTLED;
                break;
            case FRAME_MSG_RECT_CHANGED:
                // Once the page has settled, a moved slot lets its anchor go.
                if ((m_flags & FLAG_ANCHOR_SETTLED) && m_anchorPoint < EQP_SLOT_ANCHOR_NONE)
                    AnchorPointSetFlags(m_anchorPoint, 0);
                break;
            case FRAME_MSG_ADVANCE:
                // This message comes only while UpdateCountdown has registered for it, during the
                // last two minutes of a lifetime.
                UpdateCountdown();
                break;
            default:
                break;
        }
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        // The anchor can be set before or after the setup message; neither depends on the other.
        if (hdr.msgId == EQP_SLOT_MSG_SET_ANCHOR) {
            SetAnchorPoint(p1.U32());
            return;
        }
        if (hdr.msgId != EQP_SLOT_MSG_SETUP) {
            LogPrintf(LOG_ERROR, "Ui: the equipment slot has no message %u", hdr.msgId);
            return;
        }
        if (const EqpSlotSetup* setup = p1.As<const EqpSlotSetup>())
            SetSlot(setup->inventory, setup->equipSlot);
    }

    // IDyeManagerNotify
    void OnPreviewStarted() override { ShowDyeTray(true); }
    // Fading leaves the tray in place as a child. It is destroyed later, when the item changes or
    // a new tray is made.
    void OnPreviewStopped() override {
        if (const FrameId tray = Child(EQP_SLOT_CHILD_DYE_TRAY))
            FrameFadeOpacity(tray, FRAME_FADE_FROM_SOURCE, 1.0f, 0.0f, DYE_TRAY_FADE_SECONDS);
    }
    void OnDyeManagerShutdown() override {
        if (!(m_flags & FLAG_DYE_MGR_REGD))
            return;
        // Cleared before the removal, so the destructor will not try to remove the registration a
        // second time.
        m_flags &= ~FLAG_DYE_MGR_REGD;
        if (CManager* dyes = UiGetDyeManager())
            dyes->RemoveNotify(this);
    }

    uint32_t GetAnchorPoint() const { return m_anchorPoint; }

    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {SLOT_SIZE, SLOT_SIZE};
        return 0;
    }

    // IInventoryNotify
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override {
        if (!Concerns(character) || equipSlot != m_equipSlot)
            return;
        // The item is read from the inventory rather than taken from the notice, so the sound
        // plays only if the slot really holds something now.
        ReadItem();
        if (m_item)
            UiPlayItemSound(m_item->GetDef(), ITEM_SOUND_EQUIPPED);
    }
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override {
        if (!Concerns(character) || equipSlot != m_equipSlot)
            return;
        ReadItem();
        // Plays only if the slot is empty after the reading. When another item has already taken
        // its place, the removal is silent.
        if (!m_item && item)
            UiPlayItemSound(item->GetDef(), ITEM_SOUND_REMOVED);
    }
    void OnSelectedWeaponSetChanged(CharClient::ICharacter* character, uint32_t, uint32_t) override {
        // Only weapon slots have a background that depends on the selected set, so the others skip
        // the redraw.
        if (Concerns(character) && ConstCharSlotWeaponSet(m_equipSlot) != CHAR_WEAPON_SET_NONE)
            Refresh();
    }
    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t, uint32_t) override {
        if (Concerns(character) && ConstCharSlotWeaponSet(m_equipSlot) != CHAR_WEAPON_SET_NONE)
            Refresh();
    }
    void OnInventoryDestroyed(CharClient::ICharacter* character) override {
        if (!Concerns(character))
            return;
        // Concerns has already returned false for a null inventory, so the pointer can be used
        // here. It is cleared before SetItem so that nothing below reads from the dying inventory.
        m_inventory->UnregisterNotify(this, TAG);
        m_inventory = nullptr;
        SetItem(nullptr);
    }

    // IItemNotify
    void OnItemChanged(ItemClient::IItem* item) override {
        if (item != m_item)
            return;
        // An item change can begin or end the state in which the tray is allowed, so the tray is
        // made anew with a fade, or faded out.
        if (m_item->IsNotExpired())
            ShowDyeTray(true);
        else if (const FrameId tray = Child(EQP_SLOT_CHILD_DYE_TRAY))
            FrameFadeOpacity(tray, FRAME_FADE_FROM_SOURCE, 1.0f, 0.0f, DYE_TRAY_FADE_SECONDS);
        Refresh();
    }
    void OnItemDestroyed(ItemClient::IItem* item) override {
        if (item != m_item)
            return;
        // Cleared before ReadItem, because SetItem would otherwise call RemoveNotify on the item
        // that is being destroyed.
        m_item = nullptr;
        ReadItem();
    }

    uint32_t GetEquipSlot() const { return m_equipSlot; }
    uint32_t BorderArt() const { return m_borderArt; }
    uint32_t LifetimeColor() const { return m_lifetimeColor; }

    uint32_t BackgroundArt() const {
        if (m_equipSlot >= CHAR_EQUIP_SLOTS)
            return 0;
        // The lock comes before the item, so a locked slot shows the lock even when it holds
        // something.
        if (IsLocked())
            return EQP_SLOT_ART_LOCKED;
        if (!m_item)
            return EqpSlotEmptyArt(m_equipSlot);
        // This is the selected weapon set, which is why the slot also redraws when the selection
        // changes.
        const bool active = m_inventory && m_inventory->IsEquipSlotInSelectedWeaponSet(m_equipSlot);
        return EqpSlotFilledArt(m_equipSlot, active);
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void SetFlag(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }

    // Notices of another character are the sender's fault; they are logged.
    bool Concerns(CharClient::ICharacter* character) const {
        // After the inventory is gone, notices are dropped without a log line. Callers that get
        // true may use m_inventory without a further check.
        if (!m_inventory)
            return false;
        if (character == m_inventory->GetOwnerCharacter())
            return true;
        LogPrintf(LOG_ERROR, "Ui: an equipment slot heard of another character's inventory");
        return false;
    }

    bool IsLocked() const { return EqpSlotIsLocked(m_equipSlot, ControlledLevel()); }

    void SetSlot(CharClient::CInventory* inventory, uint32_t equipSlot) {
        // The same pair again changes nothing, so repeating the setup does not disturb a drag or a
        // tooltip.
        if (inventory == m_inventory && equipSlot == m_equipSlot)
            return;
        if (m_inventory)
            m_inventory->UnregisterNotify(this, TAG);
        // The old item is let go while the old slot number still stands. ReadItem then fetches the
        // new item once both fields are set and the new registration is in place.
        SetItem(nullptr);
        m_inventory = inventory;
        m_equipSlot = equipSlot;
        if (m_inventory)
            m_inventory->RegisterNotify(this, TAG);
        ReadItem();
        Refresh();
    }

    void ReadItem() {
        SetItem(m_inventory && m_equipSlot < CHAR_EQUIP_SLOTS ? m_inventory->GetEquipmentSlotItem(m_equipSlot)
                                                              : nullptr);
        // SetItem returns early when the pointer is unchanged, yet the quantity or lock state of
        // that same item may differ, so the slot is refreshed in any case.
        Refresh();
    }

    // Moves the slot from one item to another: registration, tray, image and tooltip change
    // together. Assigning m_item directly would leave the old item calling this slot.
    void SetItem(IItem* item) {
        if (item == m_item)
            return;
        // A drag begun here carries the old item's pointer, so it ends before that item is
        // released.
        if (FrameIsDragSource(ThisFrame()))
            FrameDragCancel();
        if (m_item)
            m_item->RemoveNotify(this);
        // Removed here because ShowDyeTray returns early when the new item has no tray, and would
        // then leave the old one standing.
        if (const FrameId tray = Child(EQP_SLOT_CHILD_DYE_TRAY))
            FrameDestroy(tray);
        m_item = item;
        if (m_item)
            m_item->AddNotify(this);
        // Must follow the assignment, since ShowDyeTray tests m_item.
        ShowDyeTray(false);
        if (auto* image = ItemImage::CItemImage::FromFrameId(Child(EQP_SLOT_CHILD_IMAGE)))
            image->SetItem(m_item);
        Refresh();
        // Replaces a tooltip that is open under a resting pointer, which would otherwise go on
        // describing the old item.
        ApplyHover();
    }

    // Brings everything visible in line with the current state and can be called at any time. It
    // changes neither the item nor the tooltip.
    void Refresh() {
        FrameInvalidateContent(ThisFrame());
        if (const FrameId image = Child(EQP_SLOT_CHILD_IMAGE))
            FrameShow(image, m_item != nullptr);
        if (const FrameId charges = Child(EQP_SLOT_CHILD_CHARGES)) {
            // Any stackable item shows its count, even a count of one; other items hide the text.
            const ItemClient::IItemStackable* stack = m_item ? m_item->GetItemStackable() : nullptr;
            FrameShow(charges, stack != nullptr);
            if (stack)
                CtlTextSetText(charges, TextEncodeIdArgs(TEXT_COUNT, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                                      stack->GetQuantity())}));
        }
        UpdateBorder();
        UpdateCountdown();
    }

    void UpdateBorder() {
        uint32_t art = 0;
        // The drag over the slot ranks first, then the pointer, then the highlight for possible
        // drops. A highlighted slot under a drag therefore shows accepted or refused instead.
        if (m_flags & FLAG_DRAG_OVER)
            art = FrameDragGetAccept() ? ART_DRAG_ACCEPTED : ART_DRAG_REFUSED;
        else if (m_flags & FLAG_MOUSE_OVER)
            art = m_item ? ART_HOVER_FILLED : ART_HOVER_EMPTY;
        else if (m_flags & FLAG_DROP_HIGHLIGHT)
            art = ART_DROP_HIGHLIGHT;
        // Refresh runs on many messages, so the picture is set only when the choice has changed.
        if (art == m_borderArt)
            return;
        m_borderArt = art;
        SetFileImage(Child(EQP_SLOT_CHILD_BORDER), art);
    }

    // Above two minutes a timer wakes the slot when the shown minute
    // changes; below that every frame does; below one minute the text blinks.
    void UpdateCountdown() {
        const FrameId text = Child(EQP_SLOT_CHILD_LIFETIME);
        if (!text)
            return;
        // In milliseconds; 0 stands for an empty slot as well as for an item without a lifetime,
        // and both hide the text and stop the updates.
        const uint32_t remaining = m_item ? m_item->GetTimeRemaining() : 0;
        FrameShow(text, remaining != 0);
        if (!remaining) {
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            return;
        }
        const uint32_t seconds = remaining / 1000;
        CtlTextSetText(text, ConstTimeFormatDuration(seconds));
        // In the last minute even seconds take the alert color and odd ones the normal color: 58
        // is alert, 59 is normal, and 60 does not blink yet.
        m_lifetimeColor = seconds < 60 && seconds % 2 == 0 ? EQP_SLOT_COLOR_ALERT : EQP_SLOT_COLOR_NORMAL;
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &m_lifetimeColor, nullptr);
        // With 125 seconds left the timer is set for 125 % 60 = 5 seconds. At 120 the slot
        // registers for every frame instead and needs no timer.
        if (seconds <= 120) {
            FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        } else {
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            FrameTimerSet(ThisFrame(), 0, static_cast<float>(seconds % 60));
        }
    }

    void SetAnchorPoint(uint32_t id) {
        // EQP_SLOT_ANCHOR_NONE is both the value for no anchor and the upper limit: lower ids are
        // real anchors, and passing the value itself releases the current one.
        if (id > EQP_SLOT_ANCHOR_NONE) {
            LogPrintf(LOG_ERROR, "Ui: an equipment slot was given anchor point %u", id);
            return;
        }
        if (id == m_anchorPoint)
            return;
        // The old anchor is released before the new one is taken, so this slot never holds two.
        if (m_anchorPoint < EQP_SLOT_ANCHOR_NONE)
            AnchorPointSetFlags(m_anchorPoint, 0);
        if (id < EQP_SLOT_ANCHOR_NONE)
            AnchorPointSetFlags(id, 1);
        m_anchorPoint = id;
        // Layout is where the position of the anchor is sent, so a new anchor has none from this
        // slot until the layout runs.
        FrameInvalidateLayout(ThisFrame());
    }

    // In dye mode, the channels of an active dyeable item in a dyeable slot.
    void ShowDyeTray(bool fade) {
        // The item is looked up in the controlled character's inventory, which need not be the one
        // this slot shows. That item and m_item must both qualify.
        const CManager* dyes = UiGetDyeManager();
        const CharClient::CContext* chars = CharClientContext();
        const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
        const CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
        IItem* controlled = inventory && m_equipSlot < CHAR_EQUIP_SLOTS ? inventory->GetEquipmentSlotItem(m_equipSlot)
                                                                        : nullptr;
        if (!dyes || !dyes->IsPreviewing() || !DyeIsEquipSlotDyeable(m_equipSlot) || !controlled ||
            !DyeCountItemChannels(controlled) || !m_item || !m_item->IsNotExpired())
            return;
        // Reached only when a new tray is certain to be wanted. The early return above leaves an
        // existing tray alone, which lets it finish fading out.
        if (const FrameId old = Child(EQP_SLOT_CHILD_DYE_TRAY))
            FrameDestroy(old);
        const FrameId tray =
            FrameCreate(ThisFrame(), DYE_TRAY_STYLES, EQP_SLOT_CHILD_DYE_TRAY, Ui::DyeUi::DyeSlotTrayProc, nullptr);
        if (!tray)
            return;
        if (fade)
            FrameFadeOpacity(tray, FRAME_FADE_FROM_SOURCE, 0.0f, 1.0f, DYE_TRAY_FADE_SECONDS);
        // The tray is created without a slot and learns its number here, so this must follow the
        // creation.
        Ui::DyeUi::DyeSlotTraySetEquipSlot(tray, m_equipSlot);
    }

    void Layout(const FrameLayoutRec& rec) {
        const float w = rec.width, h = rec.height;
        // The anchor sits at the center of the slot: 32, 32 for a slot of 64 by 64.
        if (m_anchorPoint < EQP_SLOT_ANCHOR_NONE)
            AnchorPointSetFromFrame(ThisFrame(), m_anchorPoint, {w / 2.0f, h / 2.0f});
        if (const FrameId charges = Child(EQP_SLOT_CHILD_CHARGES)) {
            const Vec2 size = FrameMeasureNativeSize(charges, {w, h});
            // Holds the text against the far corner in both directions, so a longer number grows
            // toward the origin.
            FrameSetRect(charges, {w - size.x, h - size.y, w, h});
        }
        if (const FrameId tray = Child(EQP_SLOT_CHILD_DYE_TRAY)) {
            const Vec2 size = FrameMeasureNativeSize(tray, {w, h});
            // The tray lies outside the slot, 5 units beyond its right edge and centered on its
            // height. For a slot of 64 and a tray of 20 by 40 that is x 69 to 89 and y 12 to 52.
            const float y = (h - size.y) / 2.0f;
            FrameSetRect(tray, {w + 5.0f, y, w + 5.0f + size.x, y + size.y});
        }
        if (const FrameId lifetime = Child(EQP_SLOT_CHILD_LIFETIME)) {
            RectF margins = rec.content;
            FramePlaceInMargins(lifetime, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
        }
        // One unit is left free on each side of the image, while the border covers the whole slot.
        FrameSetRect(Child(EQP_SLOT_CHILD_IMAGE), {1.0f, 1.0f, w - 1.0f, h - 1.0f});
        FrameSetRect(Child(EQP_SLOT_CHILD_BORDER), {0.0f, 0.0f, w, h});
    }

    void ShowItemTooltip() {
        if (auto* image = ItemImage::CItemImage::FromFrameId(Child(EQP_SLOT_CHILD_IMAGE)))
            ItemImageShowTooltip(ThisFrame(), EQP_SLOT_CHILD_TOOLTIP, image, false);
    }

    // Rebuilds the tooltip from the current state. The old one always goes first, so this also
    // closes it when the pointer has left or the slot has no number yet.
    void ApplyHover() {
        if (const FrameId tip = Child(EQP_SLOT_CHILD_TOOLTIP))
            FrameDestroy(tip);
        if (!(m_flags & FLAG_MOUSE_OVER) || m_equipSlot >= CHAR_EQUIP_SLOTS)
            return;
        if (m_item) {
            ShowItemTooltip();
            return;
        }
        // An empty slot explains itself by its name or its lock level, and text that is null opens
        // nothing.
        if (const wchar* text = TooltipText())
            CtlDialogCreateDefault(ThisFrame(), EQP_SLOT_CHILD_TOOLTIP, 0, CtlTextProc, text);
    }

    const wchar* TooltipText() const { return EqpSlotTooltipText(m_equipSlot, ControlledLevel()); }

    void OnMouseButton(const FrameMouseMsg& msg) {
        // Only a press of button 0 on a filled slot counts. It does not start the drag; it records
        // where the press was, and OnMouseMove starts the drag later.
        if (msg.button != 0 || !msg.buttonState || !m_item)
            return;
        const Content::CItemDef* def = m_item->GetDef();
        // The three low bits are compared as a whole, so holding both link modifiers gives 6,
        // matches neither and arms a drag as usual.
        const uint32_t modifiers = msg.modifiers & 7u;
        if (def && modifiers == MODIFIER_INSERT_LINK) {
            ChatInsertItemLink(def->m_DataId);
            return;
        }
        if (def && modifiers == MODIFIER_SEND_LINK) {
            ChatSendItemLink(def->m_DataId);
            return;
        }
        m_flags |= FLAG_ARMED;
        m_press = {msg.x, msg.y};
    }

    void OnMouseMove(const FrameMouseMsg& msg) {
        if (!(m_flags & FLAG_ARMED) || !m_item)
            return;
        const float dx = msg.x - m_press.x, dy = msg.y - m_press.y;
        // Both sides are squared, which saves the root. A movement of exactly the start distance
        // is not yet a drag.
        if (dx * dx + dy * dy <= ITEM_DRAG_START_DISTANCE_SQ)
            return;
        // One press starts at most one drag; without this, each further movement would start
        // another.
        m_flags &= ~FLAG_ARMED;
        const RectF rect = FrameGetRect(ThisFrame());
        // Two units less than the slot, the same size Layout gives the image. A slot of 64 drags a
        // picture of 62, held at its middle, 31, 31.
        const Vec2 size = {rect.x1 - rect.x0 - 2.0f, rect.y1 - rect.y0 - 2.0f};
        const FrameId drag = FrameDragFrameCreate(0, &ItemImage::CItemImage::Proc, nullptr, size,
                                                  {size.x / 2.0f, size.y / 2.0f});
        if (auto* image = ItemImage::CItemImage::FromFrameId(drag))
            image->SetItem(m_item);
        const MouseOpMoveItem op = {0, m_item, 0};
        FrameDragStart(ThisFrame(), 0, 0, MOUSE_OP_CODE_MOVE_ITEM, &op, sizeof(op));
    }

    // Judges a drag without changing anything, so it can run for each query and each drag state
    // message. Missing data, an empty slot for an applied item, or an unknown type gives no
    // effect.
    int32_t DropEffect(uint32_t type, const void* data) const {
        if (!data)
            return MOUSE_OP_EFFECT_NONE;
        if (type == MOUSE_OP_CODE_APPLY_ITEM) {
            IItem* tool = static_cast<const MouseOpApplyItem*>(data)->item;
            if (!tool || !m_item || !m_inventory)
                return MOUSE_OP_EFFECT_NONE;
            const uint32_t kind = TypeOf(tool);
            if (kind == ITEM_TYPE_GIZMO && m_inventory->CanSalvageItem(tool, m_item))
                return MOUSE_OP_EFFECT_APPLY;
            if (kind == ITEM_TYPE_UPGRADE && ConstItem::ItemCanTakeUpgrade(m_item->GetDef(), tool->GetDef()))
                return MOUSE_OP_EFFECT_APPLY;
            return MOUSE_OP_EFFECT_NONE;
        }
        if (type == MOUSE_OP_CODE_MOVE_ITEM) {
            IItem* item = static_cast<const MouseOpMoveItem*>(data)->item;
            // Putting the item back where it already is counts as no move. The lock is tested here
            // too, so a locked slot is neither highlighted nor accepting.
            if (item && item != m_item && m_inventory && !IsLocked() &&
                m_inventory->CanEquipItem(item, m_equipSlot))
                return MOUSE_OP_EFFECT_MOVE;
        }
        return MOUSE_OP_EFFECT_NONE;
    }

    void Drop(const FrameDragMsg& msg) {
        // The answer written by the query, when there is one, takes precedence over the accept
        // value in the message.
        const int32_t effect = msg.acceptOut ? *msg.acceptOut : msg.accept;
        if (!msg.data || !m_inventory)
            return;
        if (msg.type == MOUSE_OP_CODE_APPLY_ITEM && effect == MOUSE_OP_EFFECT_APPLY) {
            IItem* tool = static_cast<const MouseOpApplyItem*>(msg.data)->item;
            // A null tool gets a kind that matches none of the types below, so the branches that
            // use the tool's definition are not entered with null.
            const uint32_t kind = TypeOf(tool);
            if ((kind == ITEM_TYPE_GIZMO || kind == ITEM_TYPE_TOOL) && m_item &&
                m_inventory->CanSalvageItem(tool, m_item)) {
                // The salvage is only requested; the item stays in the slot until a notice says
                // otherwise, though the sound plays at once.
                m_inventory->RequestSalvage(tool, m_item);
                UiPlayItemSound(m_item->GetDef(), ITEM_SOUND_USED);
            } else if (kind == ITEM_TYPE_UPGRADE) {
                if (m_item && ConstItem::ItemCanTakeUpgrade(m_item->GetDef(), tool->GetDef()))
                    UiGetDialogMgr()->OpenItemUpgrade(m_item, tool);
            } else if (kind != ITEM_TYPE_GIZMO && kind != ITEM_TYPE_TOOL) {
                LogPrintf(LOG_ERROR, "Ui: item type %u cannot be used on an equipment slot", kind);
            }
            return;
        }
        if (msg.type == MOUSE_OP_CODE_MOVE_ITEM && effect == MOUSE_OP_EFFECT_MOVE) {
            IItem* item = static_cast<const MouseOpMoveItem*>(msg.data)->item;
            // The drop is checked again: the inventory may have changed since the query.
            if (!item || IsLocked() || !m_inventory->CanEquipItem(item, m_equipSlot))
                return;
            Equip(item);
        }
    }

    void Equip(IItem* item) {
        // An item that must be bound first is not requested here; the dialog receives the slot so
        // that the equip can be completed from there. Drops and menu choices both come through
        // this method.
        if (item->RequiresSoulbindBeforeUse())
            UiGetDialogMgr()->OpenItemSoulbind(item, CONFIRM_KIND_EQUIP, static_cast<int32_t>(m_equipSlot));
        else
            m_inventory->RequestEquipItem(item, m_equipSlot);
    }

    bool IsHideable() const { return m_equipSlot != 0 && ConstCharSlotArmorPiece(m_equipSlot) == ARMOR_PIECE_HEAD; }

    void OpenMenu() {
        if (!m_inventory)
            return;
        // Only one menu can exist under this child code, so a second right click replaces the
        // first.
        if (const FrameId old = Child(EQP_SLOT_CHILD_MENU))
            FrameDestroy(old);
        const FrameId menu = ContextMenuCreate(ThisFrame(), EQP_SLOT_CHILD_MENU);
        if (!menu)
            return;
        uint32_t index = 0;
        // The enumeration advances index itself and ends with null, so skipping an item with
        // continue cannot stall the loop.
        while (IItem* item = m_inventory->EnumInventoryItems(&index)) {
            if (!m_inventory->CanEquipItem(item, m_equipSlot))
                continue;
            const uint32_t slot = item->GetLocationInventory().slot;
            const wchar* name = IsTextEncodeItemName(item->GetDef(), item->GetArtDef(), 1);
            // The entry carries the bag slot, not the item pointer, because the item may be gone
            // when the choice arrives. Bag slot 12 becomes EQP_SLOT_MENU_EQUIP_FIRST + 12, and
            // OnMenuChosen subtracts the base again.
            ContextMenuAddEntry(menu, EQP_SLOT_MENU_EQUIP_FIRST + static_cast<int32_t>(slot),
                                TextEncodeIdArgs(TEXT_EQUIP_FROM_BAG,
                                                 {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)}),
                                0);
        }
        // Unequipping needs somewhere to put the item, so the entry is left out when the bags are
        // full.
        if (m_item && m_inventory->GetFreeInventorySlotCount() != 0) {
            const wchar* name = IsTextEncodeItemName(m_item->GetDef(), m_item->GetArtDef(), 1);
            ContextMenuAddEntry(menu, EQP_SLOT_MENU_UNEQUIP,
                                TextEncodeIdArgs(TEXT_UNEQUIP, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, name)}), 0);
        }
        if (m_item && IsHideable())
            ContextMenuAddEntry(menu, EQP_SLOT_MENU_HIDE, TextEncodeId(TEXT_HIDE), 0);
    }

    // The item of the bag slot; null when the slot is gone or empty.
    IItem* BagItem(uint32_t slot) const {
        uint32_t index = 0;
        while (IItem* item = m_inventory->EnumInventoryItems(&index))
            if (item->GetLocationInventory().slot == slot)
                return item;
        return nullptr;
    }

    void OnMenuChosen(int32_t code) {
        if (!m_inventory)
            return;
        if (code == EQP_SLOT_MENU_UNEQUIP) {
            // The item may have left the slot while the menu was open, and then the choice does
            // nothing.
            if (m_item)
                m_inventory->RequestUnequipToFreeSlot(m_item);
        } else if (code == EQP_SLOT_MENU_HIDE) {
            // One entry serves both directions, since it asks for the opposite of the present
            // state.
            m_inventory->RequestSetEquipSlotHidden(m_equipSlot, !m_inventory->IsEquipSlotHidden(m_equipSlot));
        } else if (code >= EQP_SLOT_MENU_EQUIP_FIRST) {
            IItem* item = BagItem(static_cast<uint32_t>(code - EQP_SLOT_MENU_EQUIP_FIRST));
            // Tested again because the bag slot may by now hold another item, or the slot may no
            // longer take it. The lock is tested only here, so a locked slot can still list items
            // in its menu.
            if (item && m_inventory->CanEquipItem(item, m_equipSlot) && !IsLocked())
                Equip(item);
        }
    }

    CharClient::CInventory* m_inventory = nullptr;
    // CHAR_EQUIP_SLOTS, one past the last slot, means that no setup has arrived; the background,
    // tooltip and item lookups all test for it.
    uint32_t m_equipSlot = CHAR_EQUIP_SLOTS;
    IItem* m_item = nullptr;
    // Meaningful only while FLAG_ARMED is set.
    Vec2 m_press = {};
    uint32_t m_flags = 0;
    // The border picture now in place, compared by UpdateBorder to skip needless loading and also
    // reported to callers.
    uint32_t m_borderArt = 0;
    uint32_t m_lifetimeColor = EQP_SLOT_COLOR_NORMAL;
    uint32_t m_anchorPoint = EQP_SLOT_ANCHOR_NONE;
};

}  // namespace Ui::Equipment

namespace {

// The id must belong to a frame made with EqpSlotProc, because the object is cast without a check
// of its type. A zero or dead id gives null, and each reader below turns that into its own
// default.
const Ui::Equipment::CSlotFrame* SlotOf(FrameId slot) {
    void* object = slot && FrameIsValid(slot) ? FrameGetObject(slot) : nullptr;
    return static_cast<const Ui::Equipment::CSlotFrame*>(object);
}

}  // namespace

int32_t EqpSlotProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<Ui::Equipment::CSlotFrame>(hdr, p1, p2);
}

uint32_t EqpSlotGetEquipSlot(FrameId slot) {
    const auto* object = SlotOf(slot);
    // A frame that is gone and a slot that was never set up give the same answer,
    // CHAR_EQUIP_SLOTS.
    return object ? object->GetEquipSlot() : CHAR_EQUIP_SLOTS;
}

uint32_t EqpSlotGetBackgroundArt(FrameId slot) {
    const auto* object = SlotOf(slot);
    return object ? object->BackgroundArt() : 0;
}

uint32_t EqpSlotGetBorderArt(FrameId slot) {
    const auto* object = SlotOf(slot);
    return object ? object->BorderArt() : 0;
}

uint32_t EqpSlotGetAnchorPoint(FrameId slot) {
    const auto* object = SlotOf(slot);
    return object ? object->GetAnchorPoint() : EQP_SLOT_ANCHOR_NONE;
}

uint32_t EqpSlotGetLifetimeColor(FrameId slot) {
    const auto* object = SlotOf(slot);
    // 0 means that there is no such frame; a living slot reports the normal color even when it
    // shows no countdown.
    return object ? object->LifetimeColor() : 0;
}

/*
 * Asks the player to confirm two item actions and, on a yes, sends the matching request through
 * the controlled character's inventory. The upgrade page builds a question and two buttons of its
 * own and closes itself after either button. The soulbind frame only hosts a message box: it acts
 * on the box's first button and goes when the box is destroyed. Both hold raw item pointers, so
 * they register as observers of those items in Create, and their destructors take off whatever
 * registration is left. Create may give up half way, and the later callbacks rely on null members
 * to tell how far it got.
 */
#include "Game/Ui/Widgets/Dialog/DlgItemConfirm.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharNotify.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemClientContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Dialog/DlgLayout.h"

#include <algorithm>

namespace {

using ItemClient::IItem;

constexpr uint32_t DIALOG_ITEM_SOULBIND = 27;
constexpr uint32_t DIALOG_ITEM_UPGRADE = 28;
constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
// The mouse value given to the two upgrade buttons; the question text is given 0 instead.
constexpr uint32_t BUTTON_MOUSE = 23;
// Must stay the gap that DlgPlaceTextOverButtons uses, or the size reported by NativeSize and the
// placed children no longer agree.
constexpr float GAP = DLG_GAP;
constexpr uint32_t TEXT_APPLY = 47387;
constexpr uint32_t TEXT_CANCEL = 46707;
constexpr uint32_t TEXT_UPGRADE = 48277;
constexpr uint32_t TEXT_REPLACE_UPGRADE = 47392;
constexpr uint32_t TEXT_SOULBIND = 49486;
constexpr uint32_t TEXT_CONFIRM = 47921;
constexpr uint32_t TEXT_DECLINE = 49370;
constexpr uint32_t SOULBIND_BOX_STYLES = 0x4000;

// Null also when there is no character context at all, so callers test one pointer for both cases.
CharClient::CCharacter* ControlledCharacter() {
    const CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

// The result is coded text, passed on as a parameter of a question. The component and the
// soulbound item are named with single set, the upgrade's target without it.
const wchar* ItemName(IItem* item, bool single) {
    return Ui::IsTextEncodeItemInstanceName(item, Ui::IS_TEXT_COLOR_FORM_NORMAL, single);
}

}  // namespace

//============================================================================
// Upgrade
//============================================================================

namespace Ui::DialogItemUpgrade {

// Every non-null pointer member has this object registered on it: setting a member goes with
// AddNotify, clearing it goes with RemoveNotify. A change that breaks the pairing leaves an
// observer pointing at a dead frame, or calls into an item that is gone.
class CItemUpgradeDialogFrame final : public TCtlInstance<CItemUpgradeDialogFrame>,
                                      public CharClient::ICharacterNotify,
                                      public ItemClient::IItemNotify {
public:
    CItemUpgradeDialogFrame() : m_dialog(DIALOG_ITEM_UPGRADE) {}
    // Covers each way out of the dialog: members never set by Create, or cleared by a destroy
    // callback, are null and skipped.
    ~CItemUpgradeDialogFrame() {
        if (m_character)
            m_character->RemoveNotify(this);
        for (IItem* item : {m_targetItem, m_upgradeItem})
            if (item)
                item->RemoveNotify(this);
    }
    CItemUpgradeDialogFrame(const CItemUpgradeDialogFrame&) = delete;
    CItemUpgradeDialogFrame& operator=(const CItemUpgradeDialogFrame&) = delete;

    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        // The array holds the target first and the component second. It is read during Create
        // alone; what the members keep are the item pointers, not the array.
        const void* const* items = createParam ? createParam->As<const void* const>() : nullptr;
        ASSERTMSG(items, "msg.createParam");
        IItem* target = items ? static_cast<IItem*>(const_cast<void*>(items[0])) : nullptr;
        IItem* upgrade = items ? static_cast<IItem*>(const_cast<void*>(items[1])) : nullptr;
        ASSERTMSG(target, "m_targetItem");
        ASSERTMSG(upgrade, "m_upgradeItem");
        ASSERTMSG(target != upgrade, "m_targetItem != m_upgradeItem");
        CharClient::CCharacter* character = ControlledCharacter();
        ASSERTMSG(character, "m_character");
        // The asserted conditions are tested again as plain code, so the frame still closes where
        // an assert lets execution go on. Nothing is registered at this point, so the destructor
        // has nothing to undo.
        if (!target || !upgrade || target == upgrade || !character) {
            FrameClose(self);
            return;
        }
        m_targetItem = target;
        m_upgradeItem = upgrade;
        m_character = character;
        // Registration comes before the definition checks below. Their early returns therefore
        // leave three observers behind, which the destructor removes when the closing frame is
        // destroyed.
        m_targetItem->AddNotify(this);
        m_upgradeItem->AddNotify(this);
        m_character->AddNotify(this);

        // Which items are offered comes from their definitions: a pair that
        // is not a component and an upgradeable item is logged and the
        // dialog is left out.
        const Content::CItemDef* upgradeDef = upgrade->GetDef();
        // A missing definition counts as the wrong type, and the test for it has to come first
        // because GetType is called on the pointer.
        if (!upgradeDef || upgradeDef->GetType() != ConstItem::ITEM_TYPE_UPGRADE_COMPONENT) {
            LogPrintf(LOG_ERROR,
                      "Ui: upgrade item %u is not a component "
                      "(upgradeItemDef->GetItemType() == Content::ITEM_TYPE_UPGRADE_COMPONENT)",
                      upgrade->GetId());
            FrameClose(self);
            return;
        }
        const ItemClient::IItemUpgradeable* upgradeable = target->GetItemUpgradeable();
        if (!upgradeable) {
            LogPrintf(LOG_ERROR, "Ui: item %u takes no upgrade (upgradeable)", target->GetId());
            FrameClose(self);
            return;
        }
        Button(ITEM_UPGRADE_CHILD_APPLY, TEXT_APPLY);
        Button(ITEM_UPGRADE_CHILD_CANCEL, TEXT_CANCEL);
        // An upgrade already in the suffix place changes the wording from adding to replacing. The
        // parameters keep their order in both texts: the component first, the target second.
        const uint32_t textId = upgradeable->GetSuffixUpgrade() ? TEXT_REPLACE_UPGRADE : TEXT_UPGRADE;
        const wchar* question =
            TextEncodeIdArgs(textId, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, ItemName(upgrade, true)),
                                      TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, ItemName(target, false))});
        FrameMouseEnable(FrameCreate(self, CHILD_STYLES, ITEM_UPGRADE_CHILD_QUESTION, CtlTextProc, question), 0);
    }

    // Child notifications and layout requests end up in ChildNotify and Layout below.
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        // Nothing is changed locally: the inventory sends a request. The page closes whether or
        // not an inventory was found, so the player has to open the dialog again for another try.
        if (rec.childCode == ITEM_UPGRADE_CHILD_APPLY) {
            if (CharClient::CInventory* inventory = m_character ? m_character->GetInventory() : nullptr)
                inventory->RequestApplyUpgrade(m_targetItem, m_upgradeItem);
            else
                LogPrintf(LOG_ERROR, "Ui: the upgrade dialog's character has no inventory (inventory)");
            FrameClose(ThisFrame());
        } else if (rec.childCode == ITEM_UPGRADE_CHILD_CANCEL) {
            FrameClose(ThisFrame());
        }
    }

    void Layout(const FrameLayoutRec& rec) {
        // Cancel is passed as the right button and Apply as the left. In a width of 300 with two
        // buttons of 80, the excess is 300 - (80 + 80 + 5) = 135, and half of it, 67.5, is taken
        // off the right side: Cancel spans 152.5 to 232.5 and Apply 67.5 to 147.5. Without excess
        // the pair stays against the right edge.
        DlgPlaceTextOverButtons(ThisFrame(), rec.content, ITEM_UPGRADE_CHILD_QUESTION, ITEM_UPGRADE_CHILD_CANCEL,
                                ITEM_UPGRADE_CHILD_APPLY, true);
    }

    // The answer goes out through the query's pointer; the return value is 0 in either case.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The measured button width is the plain sum of both, so the gap between them is added
        // here, and the height needs one more gap under the text. A text of 300 by 40 over buttons
        // of 200 by 25 in sum gives max(300, 205) = 300 by 40 + 25 + 5 = 70.
        const DlgTextOverButtonsSizes sizes = DlgMeasureTextOverButtons(
            ThisFrame(), ITEM_UPGRADE_CHILD_QUESTION, ITEM_UPGRADE_CHILD_CANCEL, ITEM_UPGRADE_CHILD_APPLY);
        *query->nativeSize = {std::max(sizes.text.x, sizes.buttons.x + GAP), sizes.text.y + sizes.buttons.y + GAP};
        return 0;
    }

    // Item notification 9: selling or destroying either item ends the question.
    void OnItemDestroyed(IItem* item) override {
        ASSERTMSG(item == m_targetItem || item == m_upgradeItem, "item == m_targetItem || item == m_upgradeItem");
        if (item != m_targetItem && item != m_upgradeItem)
            return;
        // Unregister first, then clear: the member that matches the item is the one set to null,
        // which keeps the destructor from calling RemoveNotify a second time.
        item->RemoveNotify(this);
        (item == m_targetItem ? m_targetItem : m_upgradeItem) = nullptr;
        // The page closes with a wipe, so this object lives on for a while with one item pointer
        // null.
        FrameClose(ThisFrame());
    }

    // From here on m_character is null, and a click on Apply logs an error in place of sending a
    // request.
    void OnDestroy(CharClient::ICharacter* character) override {
        ASSERTMSG(m_character == character, "m_character == character");
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = nullptr;
        FrameClose(ThisFrame());
    }

private:
    // The child code doubles as the button's identity: a click comes back to ChildNotify with it
    // as rec.childCode.
    void Button(int32_t code, uint32_t textId) {
        FrameMouseEnable(FrameCreate(ThisFrame(), CHILD_STYLES, code, CtlBtnStandardProc, TextEncodeId(textId)),
                         BUTTON_MOUSE);
    }

    // Ties the dialog's id to the life of this object: the dialog manager reports the id as open
    // from creation until the frame is destroyed.
    Ui::CDialogBase m_dialog;
    CharClient::CCharacter* m_character = nullptr;
    IItem* m_targetItem = nullptr;
    IItem* m_upgradeItem = nullptr;
};

}  // namespace Ui::DialogItemUpgrade

int32_t DlgItemUpgradeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogItemUpgrade::CItemUpgradeDialogFrame::Proc(hdr, p1, p2);
}

//============================================================================
// Soulbind
//============================================================================

namespace Ui::DialogItemSoulbind {

// Observes the item but keeps no character: Create merely checks that one is there, and Confirm
// looks it up again when the answer comes, so a character that went in between is not touched.
class CDialogItemSoulbind final : public TCtlInstance<CDialogItemSoulbind>, public ItemClient::IItemNotify {
public:
    CDialogItemSoulbind() : m_dialog(DIALOG_ITEM_SOULBIND) {}
    ~CDialogItemSoulbind() {
        if (m_item)
            m_item->RemoveNotify(this);
    }
    CDialogItemSoulbind(const CDialogItemSoulbind&) = delete;
    CDialogItemSoulbind& operator=(const CDialogItemSoulbind&) = delete;

    void Create(const FrameParam* createParam) {
        const FrameId self = ThisFrame();
        const DlgItemSoulbindParam* param = createParam ? createParam->As<const DlgItemSoulbindParam>() : nullptr;
        ASSERTMSG(param, "msg.createParam");
        IItem* item = param ? static_cast<IItem*>(const_cast<void*>(param->item)) : nullptr;
        ASSERTMSG(item, "m_item");
        if (!item) {
            // No box exists on this path, so no box notification would ever end the frame; it has
            // to arrange its own end.
            LeaveNextFrame();
            return;
        }
        m_destLocationType = param->destLocationType;
        m_destSlotIndex = param->destSlot;
        // These are the three destinations Confirm has a branch for. Adding one means changing
        // both places.
        const bool known = m_destLocationType == ConstItem::LOCATIONS ||
                           m_destLocationType == ConstItem::LOCATION_EQUIPMENT ||
                           m_destLocationType == ConstItem::LOCATION_INVENTORY_BAG_SLOT;
        ASSERTMSG(known,
                  "m_destLocationType == ConstItem::LOCATIONS || m_destLocationType == "
                  "ConstItem::LOCATION_EQUIPMENT || m_destLocationType == ConstItem::LOCATION_INVENTORY_BAG_SLOT");
        m_item = item;
        // Registered before the remaining checks; if they fail, the destructor takes the observer
        // off again.
        m_item->AddNotify(this);
        CharClient::CCharacter* character = ControlledCharacter();
        ASSERTMSG(character, "character");
        ASSERTMSG(!character || character->GetCoreStats(), "coreStats");
        if (!known || !character || !character->GetCoreStats()) {
            LeaveNextFrame();
            return;
        }
        // The first button confirms and the second declines. The box reports to this frame under
        // ITEM_SOULBIND_CHILD_BOX, which is what FrameMessage filters on.
        CtlMessageBoxCreate3(
            self, SOULBIND_BOX_STYLES, ITEM_SOULBIND_CHILD_BOX,
            TextEncodeIdArgs(TEXT_SOULBIND, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, ItemName(item, true))}),
            TextEncodeId(TEXT_CONFIRM), TextEncodeId(TEXT_DECLINE));
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // This message is registered by LeaveNextFrame alone, so its arrival means that Create
        // gave up. Return right after the destroy and use no member.
        if (msgId == FRAME_MSG_ADVANCE) {
            FrameDestroy(ThisFrame());
            return;
        }
        if (msgId != FRAME_MSG_CHILD_NOTIFY)
            return;
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (!rec || rec->childCode != ITEM_SOULBIND_CHILD_BOX)
            return;
        // The box going is the common end of both answers. Declining needs no branch for that
        // reason, and confirming leaves the frame alive until the box has gone.
        if (rec->notifyId == FRAME_NOTIFY_DESTROYED)
            FrameDestroy(ThisFrame());
        else if (rec->notifyId == CTL_MESSAGE_BOX_NOTIFY_BTN_1)
            Confirm();
    }

    // Item notification 9.
    void OnItemDestroyed(IItem* item) override {
        ASSERTMSG(item == m_item, "item == m_item");
        if (item != m_item)
            return;
        m_item->RemoveNotify(this);
        m_item = nullptr;
        // Destroyed at once, without the wipe the upgrade page goes through.
        FrameDestroy(ThisFrame());
    }

private:
    // A frame cannot go while it is being created: one without its box
    // goes on the next frame.
    void LeaveNextFrame() { FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE); }

    void Confirm() {
        CharClient::CCharacter* character = ControlledCharacter();
        CharClient::CInventory* inventory = character ? character->GetInventory() : nullptr;
        ASSERTMSG(inventory, "inventory");
        if (!inventory || !m_item)
            return;
        // What is requested depends on the destination the caller gave, not on the item alone.
        switch (m_destLocationType) {
            case ConstItem::LOCATIONS:
                // With no slot named by the caller, an item that can be worn is equipped where
                // FindEquipSlotFor says. If it names no slot, nothing is sent: the soulbind branch
                // belongs to items that cannot be equipped anywhere.
                if (inventory->CanEquipItemDefAnywhere(m_item->GetDef())) {
                    const uint32_t slot = inventory->FindEquipSlotFor(m_item);
                    if (slot != CHAR_EQUIP_SLOT_NONE)
                        inventory->RequestEquipItem(m_item, slot);
                } else if (m_item->RequiresSoulbindBeforeUse()) {
                    // An item with no place on the character that must be bound before use is
                    // bound directly. One without that need sends nothing.
                    inventory->RequestSoulbind(m_item);
                }
                break;
            case ConstItem::LOCATION_EQUIPMENT:
                // Here and for the bag slot the caller's index is used as it came. The automatic
                // case ignores it, so -1 will do there.
                inventory->RequestEquipItem(m_item, static_cast<uint32_t>(m_destSlotIndex));
                break;
            case ConstItem::LOCATION_INVENTORY_BAG_SLOT:
                inventory->RequestEquipBag(m_item, static_cast<uint32_t>(m_destSlotIndex));
                break;
            // Create shows no box for other destinations, so no answer can lead here.
            default:
                ASSERTMSG(false, "No valid case for switch variable 'm_destSlotIndex'");
                break;
        }
    }

    Ui::CDialogBase m_dialog;
    IItem* m_item = nullptr;
    uint32_t m_destLocationType = ConstItem::LOCATIONS;
    // Read for the equipment and bag slot destinations alone; -1 stands for no slot chosen.
    int32_t m_destSlotIndex = -1;
};

}  // namespace Ui::DialogItemSoulbind

int32_t DlgItemSoulbindProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogItemSoulbind::CDialogItemSoulbind::Proc(hdr, p1, p2);
}

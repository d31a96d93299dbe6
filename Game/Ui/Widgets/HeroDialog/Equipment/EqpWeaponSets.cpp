/*
 * Two equipment widgets show a character's weapon slots in sets A and B, with a swap button
 * between them. Create makes the empty child frames, and a setup message then supplies the
 * inventory, on which the shared template registers for notifications before Setup assigns
 * equipment slots and shows or hides set B. Later inventory notifications refresh only the swap
 * button; slots are chosen again only by another setup message. A click on the button does not
 * change the set here but sends a request through the owner's order manager. When the inventory is
 * destroyed, the widget drops its pointer and destroys its own frame.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpWeaponSets.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Hint/HintContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Registering and unregistering both pass this name, so the calls stay paired.
constexpr const wchar* NOTIFY_NAME = u"Equipment Weapon Sets";
constexpr uint32_t CHILD_STYLES = 0x30;
constexpr uint32_t SWAP_ART[4] = {111088, 111090, 111088, 111089};
constexpr uint32_t TEXT_SWAP_ON = 48364;
constexpr uint32_t TEXT_SWAP_OFF = 46462;
// HasSetB asks about these two sets; either one being unlocked is enough to show set B.
constexpr uint32_t SET_B = 5;
constexpr uint32_t SET_PVP_B = 10;
constexpr float MAIN_SIZE = 50.0f;
constexpr float OFF_SIZE = 40.0f;
constexpr float GAP = 4.0f;
constexpr float SWAP_SIZE = 32.0f;
constexpr float AQUATIC_SIZE = 40.0f;
constexpr float LAND_WIDTH = 50.0f;
constexpr float LAND_HEIGHT = 424.0f;
// Equals slot 40, gap 4, button 32, gap 4 and slot 40. It is not computed from those constants, so
// a change to one of them has to be carried over here.
constexpr float AQUATIC_WIDE = 120.0f;
constexpr float LABEL_SIZE = 32.0f;
constexpr float LABEL_DROP = 16.0f;
constexpr uint32_t LABEL_STYLES = 0x10;
constexpr uint32_t ANCHOR_SET_B_MAIN = 50;

// A set's label: its art at 32 x 32 above the slots.
void MakeLabel(FrameId parent, int32_t code, uint32_t fileId) {
    const FrameId label = FrameCreate(parent, LABEL_STYLES, code, &Ui::SimpleImage::CSimpleImageFrame::Proc, nullptr);
    FrameSetZOrder(label, 1);
    wchar path[FILE_ID_PATH_CHARS] = {};
    // If the file id gives no path, the label frame still exists and is placed, but gets no image.
    if (auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(label); image && FileMakeIdPath(fileId, path))
        image->SetImage(path, {LABEL_SIZE, LABEL_SIZE});
}

// A label centred on x, straddling the edge at y.
void PlaceLabel(FrameId label, float x, float y) {
    // The drop is half the label's size, so y runs through its middle: x 25 and y 374 give a label
    // from 9 to 41 across and from 358 to 390 in height.
    if (label)
        FrameSetPlacement(label, {x - LABEL_SIZE / 2.0f, y - LABEL_DROP}, {LABEL_SIZE, LABEL_SIZE});
}

bool In(uint32_t value, std::initializer_list<uint32_t> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}
bool IsPvpSet(uint32_t set) {
    // Covers the aquatic sets 7 and 8 as well as the land sets 9 and 10, so callers test for
    // aquatic separately.
    return set >= 7 && set <= 10;
}
bool IsAquaticSet(uint32_t set) {
    return In(set, {0, 1, 7, 8});
}

// Set B by the equipment rules; the PvP set has no level gate, so a young
// character sees the land set's slots locked.
bool HasSetB(const CharClient::CInventory* inventory) {
    return inventory->IsWeaponSetUnlocked(SET_B) || inventory->IsWeaponSetUnlocked(SET_PVP_B);
}

bool Holds(const CharClient::CInventory* inventory, uint32_t slot) {
    return inventory->GetEquipmentSlotItem(slot) != nullptr;
}

void SetSlot(FrameId parent, int32_t code, CharClient::CInventory* inventory, uint32_t equipSlot) {
    // The setup record is a local and ends with this call, so a slot has to copy what it wants to
    // keep.
    const EqpSlotSetup setup = {inventory, equipSlot};
    if (const FrameId slot = FrameGetChild(parent, code))
        FrameSendMsg(slot, EQP_SLOT_MSG_SETUP, &setup, nullptr);
}

// Both widgets' swap button: enabled when the sets it swaps between hold
// weapons.
void UpdateSwap(FrameId parent, int32_t code, const CharClient::CInventory* inventory) {
    const FrameId button = FrameGetChild(parent, code);
    if (!button || !inventory)
        return;
    // Reads the active set afresh on each call, so the result can differ from the slots picked at
    // the last Setup until setup is sent again.
    const uint32_t active = inventory->GetActiveWeaponSet();
    const bool pvp = IsPvpSet(active);
    bool enabled;
    if (IsAquaticSet(active)) {
        // Each aquatic set has a single slot, so both must be filled: 48 and 49 for PvP sets, 24
        // and 25 otherwise.
        enabled = pvp ? Holds(inventory, 48) && Holds(inventory, 49) : Holds(inventory, 24) && Holds(inventory, 25);
    } else {
        // Four consecutive slots hold A main, A off, B main and B off. For set 4 these are 29 to
        // 32, so weapons in 30 and 31 alone enable the button: one hand of each set is enough.
        // Sets 2 and 3 also take this branch.
        const uint32_t first = pvp ? 50 : 29;
        enabled = (Holds(inventory, first) || Holds(inventory, first + 1)) &&
                  (Holds(inventory, first + 2) || Holds(inventory, first + 3));
    }
    FrameEnable(button, enabled);
    CtlBtnIconSetFiles(button, SWAP_ART, SWAP_SIZE);
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(enabled ? TEXT_SWAP_ON : TEXT_SWAP_OFF), nullptr);
}

void Swap(const CharClient::CInventory* inventory) {
    // Sets 2 and 3 have nothing to swap to here, so a click during them sends no order.
    if (!inventory || In(inventory->GetActiveWeaponSet(), {2, 3}))
        return;
    // The owner or its order manager may be null, and the click then does nothing. The button is
    // refreshed later, when OnActiveWeaponSetChanged reports the new set.
    CharClient::ICharacter* owner = inventory->GetOwnerCharacter();
    if (CharClient::IOrderMgr* orders = owner ? owner->GetOrderMgr() : nullptr)
        orders->RequestOp2();
}

// The shared part of both widgets: the inventory they follow.
template <typename CX>
class TWeaponSets : public TCtlInstance<CX>, public CharClient::IInventoryNotify {
public:
    // The pointer is null before the first setup and after OnInventoryDestroyed, and in both cases
    // there is no registration left to remove.
    ~TWeaponSets() {
        if (m_inventory)
            m_inventory->UnregisterNotify(this, NOTIFY_NAME);
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId == EQP_WEAPONS_MSG_SETUP) {
            CharClient::CInventory* inventory = p1.As<CharClient::CInventory>();
            ASSERTMSG(inventory, "inventory != NULL");
            // A null inventory leaves the earlier one and its registration untouched if execution
            // gets past the assert.
            if (!inventory)
                return;
            // Leaving the old inventory first keeps a single registration, even when setup is sent
            // again with the same inventory.
            if (m_inventory)
                m_inventory->UnregisterNotify(this, NOTIFY_NAME);
            m_inventory = inventory;
            m_inventory->RegisterNotify(this, NOTIFY_NAME);
            // Resolved at compile time, so each derived widget must supply its own Setup. It reads
            // m_inventory, which therefore has to be set before this call.
            static_cast<CX*>(this)->Setup();
            // Registration reports only later changes, so the button's first state has to be set
            // here.
            UpdateSwap(this->ThisFrame(), EQP_WEAPONS_CHILD_SWAP, m_inventory);
        } else if (hdr.msgId >= FRAME_MSG_EX) {
            LogPrintf(LOG_ERROR, "Ui: the weapon sets have no message %u", hdr.msgId);
        }
    }

    void ChildNotify(const FrameNotifyRec& rec) const {
        // Both widgets are served by this one code: the land and aquatic swap children both have
        // the value 2. Renumbering either enum alone would break clicks and refreshes in the other
        // widget.
        if (rec.childCode == EQP_WEAPONS_CHILD_SWAP && rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
            Swap(m_inventory);
    }

    // IInventoryNotify
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override {
        (void)equipSlot;
        Changed(character);
    }
    void OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override {
        (void)item, (void)equipSlot;
        Changed(character);
    }
    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMain, uint32_t oldOff) override {
        (void)oldMain, (void)oldOff;
        Changed(character);
    }
    void OnInventoryDestroyed(CharClient::ICharacter* character) override {
        // A notification about another character's inventory must not close this widget.
        if (!m_inventory || character != m_inventory->GetOwnerCharacter())
            return;
        m_inventory->UnregisterNotify(this, NOTIFY_NAME);
        // Cleared before the frame goes, so that the destructor does not unregister a second time
        // if destroying the frame also deletes this object. For the same reason nothing may follow
        // FrameDestroy.
        m_inventory = nullptr;
        FrameDestroy(this->ThisFrame());
    }

protected:
    void Changed(const CharClient::ICharacter* character) const {
        // Equip, unequip and set changes all end here, and those of other characters are ignored.
        if (m_inventory && character == m_inventory->GetOwnerCharacter())
            UpdateSwap(this->ThisFrame(), EQP_WEAPONS_CHILD_SWAP, m_inventory);
    }
    FrameId Child(int32_t code) const { return FrameGetChild(this->ThisFrame(), code); }

    CharClient::CInventory* m_inventory = nullptr;
};

void Place(FrameId child, float x, float y, float size) {
    if (child)
        FrameSetPlacement(child, {x, y}, {size, size});
}

}  // namespace

namespace Ui::Equipment {

// The land widget, a column of A main, A off, swap button, B main and B off.
class CWeaponSets final : public TWeaponSets<CWeaponSets> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        for (int32_t code : {EQP_WEAPONS_CHILD_A_MAIN, EQP_WEAPONS_CHILD_A_OFF, EQP_WEAPONS_CHILD_B_MAIN,
                             EQP_WEAPONS_CHILD_B_OFF})
            FrameCreate(ThisFrame(), CHILD_STYLES, code, EqpSlotProc, nullptr);
        FrameCreate(ThisFrame(), CHILD_STYLES, EQP_WEAPONS_CHILD_SWAP, CtlBtnIconProc, nullptr);
        MakeLabel(ThisFrame(), EQP_WEAPONS_CHILD_A_LABEL, 111084);
        MakeLabel(ThisFrame(), EQP_WEAPONS_CHILD_B_LABEL, 111085);
    }

    void Setup() {
        // The land slots follow the active set, not the map: set 9 gives 50 to 53 even on a map
        // that is not PvP.
        const bool pvp = IsPvpSet(m_inventory->GetActiveWeaponSet());
        const uint32_t first = pvp ? 50 : 29;
        SetSlot(ThisFrame(), EQP_WEAPONS_CHILD_A_MAIN, m_inventory, first);
        SetSlot(ThisFrame(), EQP_WEAPONS_CHILD_A_OFF, m_inventory, first + 1);
        SetSlot(ThisFrame(), EQP_WEAPONS_CHILD_B_MAIN, m_inventory, first + 2);
        SetSlot(ThisFrame(), EQP_WEAPONS_CHILD_B_OFF, m_inventory, first + 3);
        const bool b = HasSetB(m_inventory);
        // The swap button goes with set B, since without it there is nothing to swap to. Set A and
        // its label stay visible.
        for (int32_t code : {EQP_WEAPONS_CHILD_B_MAIN, EQP_WEAPONS_CHILD_B_OFF, EQP_WEAPONS_CHILD_B_LABEL,
                             EQP_WEAPONS_CHILD_SWAP})
            FrameShow(Child(code), b);
        // Only set B's main hand gets an anchor; the other slots keep their default.
        if (const FrameId mainB = Child(EQP_WEAPONS_CHILD_B_MAIN))
            FrameSendMsg(mainB, EQP_SLOT_MSG_SET_ANCHOR, ANCHOR_SET_B_MAIN, nullptr);
        if (HintClient::IContext* hints = HintClientContext())
            hints->OnWeaponSetsShown();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void Layout(const FrameLayoutRec& rec) const {
        const float centre = (rec.content.x0 + rec.content.x1) / 2.0f;
        // Heights grow upwards, so the column starts at the upper edge and top moves down past
        // each child and its gap.
        float top = rec.content.y1;
        const auto column = [&](int32_t code, float size) {
            Place(Child(code), centre - size / 2.0f, top - size, size);
            top -= size + GAP;
        };
        column(EQP_WEAPONS_CHILD_A_MAIN, MAIN_SIZE);
        // The column step has already subtracted the gap, so adding it back gives the lower edge
        // of the main-hand slot: with a content top of 424, top is 370 and the label is centred on
        // 374.
        PlaceLabel(Child(EQP_WEAPONS_CHILD_A_LABEL), centre, top + GAP);
        column(EQP_WEAPONS_CHILD_A_OFF, OFF_SIZE);
        if (const FrameId swap = Child(EQP_WEAPONS_CHILD_SWAP)) {
            // The button is measured rather than assumed, and what follows moves with its height.
            // At 32 high it takes 294 to 326, and set B's main hand starts below 290.
            const Vec2 size = FrameMeasureNativeSize(swap, {rec.width, rec.height});
            FrameSetPlacement(swap, {centre - size.x / 2.0f, top - size.y}, size);
            top -= size.y + GAP;
        }
        column(EQP_WEAPONS_CHILD_B_MAIN, MAIN_SIZE);
        PlaceLabel(Child(EQP_WEAPONS_CHILD_B_LABEL), centre, top + GAP);
        column(EQP_WEAPONS_CHILD_B_OFF, OFF_SIZE);
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize)
            *query->nativeSize = {LAND_WIDTH, LAND_HEIGHT};
        return 0;
    }
};

// The aquatic widget, a row of slot A, swap button and slot B.
class CWeaponSetsAquatic final : public TWeaponSets<CWeaponSetsAquatic> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameCreate(ThisFrame(), CHILD_STYLES, EQP_AQUATIC_CHILD_A, EqpSlotProc, nullptr);
        FrameCreate(ThisFrame(), CHILD_STYLES, EQP_AQUATIC_CHILD_B, EqpSlotProc, nullptr);
        FrameCreate(ThisFrame(), CHILD_STYLES, EQP_AQUATIC_CHILD_SWAP, CtlBtnIconProc, nullptr);
        MakeLabel(ThisFrame(), EQP_AQUATIC_CHILD_A_LABEL, 111086);
        MakeLabel(ThisFrame(), EQP_AQUATIC_CHILD_B_LABEL, 111087);
        FrameMouseEnable(ThisFrame(), 0);
    }

    void Setup() {
        // Here the map decides between PvP and ordinary slots, because the active set may be a
        // land set while this widget is shown.
        const bool pvp = MissionIsPvpMap();
        SetSlot(ThisFrame(), EQP_AQUATIC_CHILD_A, m_inventory, pvp ? 48 : 24);
        SetSlot(ThisFrame(), EQP_AQUATIC_CHILD_B, m_inventory, pvp ? 49 : 25);
        const bool b = HasSetB(m_inventory);
        for (int32_t code : {EQP_AQUATIC_CHILD_B, EQP_AQUATIC_CHILD_SWAP, EQP_AQUATIC_CHILD_B_LABEL})
            FrameShow(Child(code), b);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void Layout(const FrameLayoutRec& rec) const {
        const RectF& r = rec.content;
        const float middle = (r.y0 + r.y1) / 2.0f;
        float x = r.x0;
        Place(Child(EQP_AQUATIC_CHILD_A), x, middle - AQUATIC_SIZE / 2.0f, AQUATIC_SIZE);
        // The label is centred on the content's lower edge, which is also the slot's lower edge
        // when the content is 40 high.
        PlaceLabel(Child(EQP_AQUATIC_CHILD_A_LABEL), x + AQUATIC_SIZE / 2.0f, r.y0);
        x += AQUATIC_SIZE + GAP;
        if (const FrameId swap = Child(EQP_AQUATIC_CHILD_SWAP)) {
            const Vec2 size = FrameMeasureNativeSize(swap, {rec.width, rec.height});
            FrameSetPlacement(swap, {x, middle - size.y / 2.0f}, size);
            // Without a swap child x stays put and slot B follows slot A directly.
            x += size.x + GAP;
        }
        Place(Child(EQP_AQUATIC_CHILD_B), x, middle - AQUATIC_SIZE / 2.0f, AQUATIC_SIZE);
        PlaceLabel(Child(EQP_AQUATIC_CHILD_B_LABEL), x + AQUATIC_SIZE / 2.0f, r.y0);
    }

    int32_t NativeSize(FrameParam p1) const {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // Visibility set by the last Setup decides the width: 120 with set B, 40 for slot A alone.
        // A parent that measures before setup may get a different width than after it.
        const bool wide = FrameIsShown(Child(EQP_AQUATIC_CHILD_B));
        *query->nativeSize = {wide ? AQUATIC_WIDE : AQUATIC_SIZE, AQUATIC_SIZE};
        return 0;
    }
};

}  // namespace Ui::Equipment

// The classes are defined only in this source file, so other code creates the widgets through
// these two functions.
int32_t EqpWeaponSetsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CWeaponSets::Proc(hdr, p1, p2);
}

int32_t EqpWeaponSetsAquaticProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CWeaponSetsAquatic::Proc(hdr, p1, p2);
}
